#pragma once

#include "ui/controls/drawers.h"
#include "ui/controls/ux_edit_mask.h"

#include <QFont>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <memory>

class QListWidget;
class QPainter;
class QToolButton;

namespace lorvane::ui {

// Grid options, combined as bits.
enum TGridOption : unsigned {
    goFixedVertLine = 0x0001,
    goFixedHorzLine = 0x0002,
    goVertLine = 0x0004,
    goHorzLine = 0x0008,
    goDrawFocusSelected = 0x0010,
    goRowMoving = 0x0020,
    goEditing = 0x0040,
    goTabs = 0x0080,
    goRowSelect = 0x0100,
    goAlwaysShowEditor = 0x0200,
};
using TGridOptions = unsigned;

// State of a painted cell, combined as bits.
enum TGridDrawStateFlag : unsigned { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
using TGridDrawState = unsigned;

// How the cell editor looks: plain, with an ellipsis button, with a pick list.
enum TEditStyle { esSimple, esEllipsis, esPickList };

using TDrawCellEvent = std::function<void(QObject* Sender, int ACol, int ARow, const QRect& Rect, TGridDrawState State)>;
using TDrawIndicatorEvent = std::function<void(QObject* Sender, int Row, const QRect& Rect)>;
using TDrawTitleEvent = std::function<void(QObject* Sender, int Col, const QRect& Rect)>;
using TCellClickEvent = std::function<void(QObject* Sender, int ACol, int ARow)>;

class TUxCustomGrid;
class TUxGridModel;

// The cell editor of the grids: a line edit over the current cell, with an
// optional button (ellipsis or pick list) at its right.
class TUxInplaceEdit : public QLineEdit {
    Q_OBJECT
    friend class TUxCustomGrid;

public:
    explicit TUxInplaceEdit(TUxCustomGrid* AGrid);
    ~TUxInplaceEdit() override;

    TUxCustomGrid* Grid() const { return fGrid; }
    TEditStyle EditStyle() const { return fEditStyle; }
    void SetEditStyle(TEditStyle AValue);
    TEditCharCase CharCase() const { return fCharCase; }
    void SetCharCase(TEditCharCase AValue);
    // The pick list's items; loaded from the grid when it first drops down.
    QStringList PickListItems() const { return fPickItems; }
    bool PickListLoaded() const { return !fPickItems.isEmpty(); }
    // Forgets the pick list, so the next drop-down asks the grid again.
    void ResetPickList() { fPickItems.clear(); }
    bool ListVisible() const;
    void DropDown();
    void CloseUp(bool AAccept);
    QToolButton* Button() const { return fButton; }

    // Takes the contents of the grid's current cell.
    virtual void UpdateContents();

protected:
    // The ellipsis button was pressed.
    virtual void EditButtonClick();

    bool event(QEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void buttonClicked();
    void placeButton();

    TUxCustomGrid* fGrid;
    TEditStyle fEditStyle = esSimple;
    TEditCharCase fCharCase = ecNormal;
    QToolButton* fButton = nullptr;
    QListWidget* fPickList = nullptr;
    QStringList fPickItems;
};

// A grid that paints its cells in the colours of the global colour scheme,
// draws its fixed cells (titles above, indicators at the left) in a font of
// their own with flat borders, and reports clicks on titles, indicators and
// data cells. Cells are addressed as (column, row) counting the fixed ones.
//
// The cells live in a table view over an empty model: the grid paints every
// cell itself, title and indicator cells through header views of its own,
// and keeps its own current cell and editor, so descendants decide every
// move and every edit.
class TUxCustomGrid : public QTableView {
    Q_OBJECT
    friend class TUxInplaceEdit;
    friend class TUxGridHeader;
    friend class TUxGridDelegate;

public:
    explicit TUxCustomGrid(QWidget* AOwner = nullptr);
    ~TUxCustomGrid() override;

    // ---- the platform grid ----
    int ColCount() const { return fColCount; }
    void SetColCount(int AValue);
    int RowCount() const { return fRowCount; }
    void SetRowCount(int AValue);
    int FixedCols() const { return fFixedCols; }
    virtual void SetFixedCols(int AValue);
    int FixedRows() const { return fFixedRows; }
    virtual void SetFixedRows(int AValue);
    int Col() const { return fCol; }
    void SetCol(int AValue) { FocusCell(AValue, fRow); }
    int Row() const { return fRow; }
    void SetRow(int AValue) { FocusCell(fCol, AValue); }
    int ColWidths(int ACol) const;
    void SetColWidths(int ACol, int AValue);
    int DefaultColWidth() const { return fDefaultColWidth; }
    void SetDefaultColWidth(int AValue);
    int DefaultRowHeight() const { return fDefaultRowHeight; }
    void SetDefaultRowHeight(int AValue);
    bool TabStops(int ACol) const;
    void SetTabStops(int ACol, bool AValue);
    TGridOptions Options() const { return fOptions; }
    void SetOptions(TGridOptions AValue);
    QColor Color() const { return fColor; }
    void SetColor(const QColor& AValue);
    QColor FixedColor() const { return fFixedColor; }
    void SetFixedColor(const QColor& AValue);
    // The rectangle of a cell in the viewport (fixed cells: in their header);
    // empty when the cell is not shown.
    QRect CellRect(int ACol, int ARow) const;
    // The cell under a point of the viewport; false outside the cells.
    bool MouseToCell(const QPoint& APos, int& ACol, int& ARow) const;
    void InvalidateCell(int ACol, int ARow);
    void InvalidateRow(int ARow);
    void InvalidateGrid();
    // The painter of the cell being painted; null outside painting.
    QPainter* Canvas() const { return fCanvas; }

    // ---- the framework's grid ----
    bool CustomDrawing() const { return fCustomDrawing; }
    void SetCustomDrawing(bool AValue);
    bool EditorMode() const;
    void SetEditorMode(bool AValue);
    const QFont& FixedFont() const { return fFixedFont; }
    void SetFixedFont(const QFont& AValue);
    TUxInplaceEdit* InplaceEditor() const { return fInplaceEdit; }

    void SetOnDrawCell(TDrawCellEvent AEvent) { fOnDrawCell = std::move(AEvent); }
    void SetOnDrawIndicator(TDrawIndicatorEvent AEvent) { fOnDrawIndicator = std::move(AEvent); }
    void SetOnDrawTitle(TDrawTitleEvent AEvent) { fOnDrawTitle = std::move(AEvent); }
    void SetOnCellClick(TCellClickEvent AEvent) { fOnCellClick = std::move(AEvent); }
    void SetOnIndicatorClick(TCellClickEvent AEvent) { fOnIndicatorClick = std::move(AEvent); }
    void SetOnTitleClick(TCellClickEvent AEvent) { fOnTitleClick = std::move(AEvent); }

    // The edge of a fixed cell: sunken when pressed, raised otherwise, with
    // short separators between neighbouring title cells.
    void DrawFixedBorder(int ACol, int ARow, bool APressed, const QRect& ARect);
    void InvalidateTitles();
    void InvalidateIndicators();
    // The grid or its cell editor has the focus.
    bool Focused() const;
    // Hands the focus to the next control of the form.
    void LeaveGrid();

    // How many times titles and indicators were repainted on request.
    int FixedRepaintRequests() const { return fFixedRepaints; }

protected:
    // ---- the framework's hooks ----
    virtual void CellClick(int ACol, int ARow);
    virtual void DrawIndicator(int ARow, const QRect& ARect);
    virtual void DrawCellText(const QRect& ARect, const QString& AText, TAlignment AAlignment);
    virtual void DrawTitle(int ACol, const QRect& ARect);
    virtual void IndicatorClick(int ACol, int ARow);
    virtual void TitleClick(int ACol, int ARow);
    virtual void DefaultDrawCell(int ACol, int ARow, TGridDrawState AState, const QRect& ARect);
    virtual void DefaultDrawIndicator(int ARow, const QRect& ARect);
    virtual void DefaultDrawTitle(int ACol, const QRect& ARect);
    virtual bool TabStopCell(int ACol, int ARow);

    // ---- the platform grid's hooks ----
    // Paints one cell with Canvas() ready.
    virtual void DrawCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState);
    // Whether a cell may become the current one.
    virtual bool SelectCell(int ACol, int ARow);
    // Whether the editor may show on the current cell.
    virtual bool CanEditShow();
    virtual void FixedCellClick(int ACol, int ARow);
    // Text the editor takes for a cell, and each change typed in it.
    virtual QString GetEditText(int ACol, int ARow);
    virtual void SetEditText(int ACol, int ARow, const QString& AValue);
    virtual int GetEditLimit() { return 0; }
    virtual QString GetEditMask(int /*ACol*/, int /*ARow*/) { return {}; }
    virtual TEditStyle GetEditStyle(int /*ACol*/, int /*ARow*/) { return esSimple; }
    virtual TEditCharCase GetEditCharCase() { return ecNormal; }
    // Whether a character typed in the cell editor may go in.
    virtual bool EditorKeyAllowed(QChar /*AKey*/) { return true; }
    virtual void GetPickListItems(int /*ACol*/, int /*ARow*/, QStringList& /*AItems*/) {}
    // Makes the cell editor; called once, when it first shows.
    virtual TUxInplaceEdit* CreateEditor();
    // A key pressed on the grid or passed on by its editor; the platform's
    // handling moves with the arrows and shows the editor on typing.
    virtual void KeyDown(QKeyEvent* AEvent);
    // The platform grid's own key handling.
    void PlatformKeyDown(QKeyEvent* AEvent);
    virtual void DoEnter();
    virtual void DoExit();
    // A row dragged to another place (with goRowMoving); row numbers count
    // the fixed rows.
    virtual void RowMoved(int /*AFromIndex*/, int /*AToIndex*/) {}
    // Makes a cell current when SelectCell allows it; the editor follows.
    bool FocusCell(int ACol, int ARow);
    void ShowEditor();
    void HideEditor();
    // Refreshes the editor for the current cell when it is shown.
    void UpdateEditor();
    // The row count of the model or column count changed.
    void ResetLayout();

    void keyPressEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    // The grid decides every move on the press; the view's own release and
    // drag handling would move the current cell behind its back.
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious) override;
    void scrollContentsBy(int ADx, int ADy) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void paintDataCell(QPainter* APainter, const QRect& ARect, int ACol, int ARow);
    void paintFixedCell(QPainter* APainter, const QRect& ARect, int ACol, int ARow);
    void placeEditor();
    void focusChanged(QWidget* AOld, QWidget* ANow);
    bool ownsWidget(QWidget* AWidget) const;
    void applyGeometry();

    TUxGridModel* fModel;
    class TUxGridHeader* fTitles;
    class TUxGridHeader* fIndicators;
    int fColCount = 5;
    int fRowCount = 5;
    int fFixedCols = 1;
    int fFixedRows = 1;
    int fCol = 1;
    int fRow = 1;
    int fDefaultColWidth = 64;
    int fDefaultRowHeight = 24;
    QList<int> fColWidths;
    QList<bool> fTabStops;
    TGridOptions fOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
    QColor fColor;
    QColor fFixedColor;
    bool fSyncing = false;
    bool fInside = false;
    int fFixedRepaints = 0;
    QPainter* fCanvas = nullptr;
    QPointer<TUxInplaceEdit> fInplaceEdit;

    bool fCustomDrawing = true;
    QFont fFixedFont;
    TDrawCellEvent fOnDrawCell;
    TDrawIndicatorEvent fOnDrawIndicator;
    TDrawTitleEvent fOnDrawTitle;
    TCellClickEvent fOnCellClick;
    TCellClickEvent fOnIndicatorClick;
    TCellClickEvent fOnTitleClick;
};

} // namespace lorvane::ui
