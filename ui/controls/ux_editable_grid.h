#pragma once

#include "ui/controls/ux_grid.h"

namespace lorvane::ui {

// A grid edited cell by cell: its descendants supply and store the cell
// texts through hooks, Tab and Enter move from cell to cell and wrap from
// row to row, and an edit is stored only when it is posted (before a move,
// on leaving the grid, before a click outside the data cells), never when
// the text was emptied.
class TUxEditableGrid : public TUxCustomGrid {
    Q_OBJECT
public:
    explicit TUxEditableGrid(QWidget* AOwner = nullptr);
    ~TUxEditableGrid() override;

    // Posts the edit, then moves (when the hooks allow it).
    void MoveCol(int ACol);
    void MoveRow(int ARow);
    // Stores a modified, non-empty edit; false when storing failed (the old
    // value stays and the cursor does not move).
    bool PostEdit();

protected:
    virtual bool ValidateCol(int& ACol);
    virtual bool ValidateRow(int& ARow);
    virtual QString GetCellText(int ACol, int ARow) = 0;
    virtual bool IsValidKey(QChar AKey);
    virtual void SetCellText(int ACol, int ARow, const QString& AValue) = 0;
    virtual bool CellAction();
    virtual void AfterColChange() {}
    virtual void BeforeColChange() {}
    TEditCharCase GetEditCharCase() override { return ecNormal; }
    bool EditorKeyAllowed(QChar AKey) override;
    void GetPickListItems(int ACol, int ARow, QStringList& AItems) override;
    virtual void AfterRowChange() {}
    virtual void BeforeRowChange() {}

    QString GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const QString& AValue) override;
    void KeyDown(QKeyEvent* AEvent) override;
    void DoExit() override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;

    // The next tab-stop cell forward or backward, wrapping to the next or
    // previous row.
    void MoveToNextTabStop(bool AForward);

    QString fEditText;
    // Set by SetCellText when it refused the text: the move that posted it
    // stops there.
    bool fPostRefused = false;
};

} // namespace lorvane::ui
