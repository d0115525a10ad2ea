#pragma once

// The grid header holds a guarded pointer to a DAO, which needs the whole class.
#include "data/dao.h"
#include "ui/controls/ux_db_grid.h"

namespace lorvane::ui {

// The list a lookup combo drops down: a data grid over the list dataset
// whose current row is the list's cursor. It floats as a thin-bordered tool
// window that never takes the focus, so the combo keeps the keyboard and
// hands the grid the keys meant for the list. Typing searches the shown
// field (SearchField): the search text grows upper-cased, Backspace
// shortens it.
class TLookupGrid : public TUxDBGrid {
    Q_OBJECT
public:
    explicit TLookupGrid(QWidget* AOwner = nullptr);

    const QString& ListSearchText() const { return fSearchText; }
    void ClearListSearchText() { fSearchText.clear(); }

    // A key the combo passes on while the list is open.
    virtual void HandleKey(QKeyEvent* AEvent);
    // Scrolls by whole columns (negative: to the left).
    void ScrollColumns(int ACount);

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    void searchKey(const QString& AText, bool ABackspace);
    // Rows that fit in the view, for page movement.
    int pageRows() const;

    QString fSearchText;
};

} // namespace lorvane::ui
