#pragma once

#include "core/util/field_type.h"
#include "ui/controls/ux_db_grid_panel.h"
#include "ui/controls/ux_db_edit.h"

#include <QPointer>

class QCheckBox;

namespace lorvane::core {
class Field;
}

namespace lorvane::ui {

// Whose filter syntax the conditions are written in: a Firebird WHERE
// clause, or the dataset's own filter expression.
enum TFilterDialect { fdSQL, fdNative };

// A flat, borderless edit over one grid column: typing a value filters the
// column. The column's field, assigned directly, chooses the kind (numbers,
// dates, times) and the mask; the grid, not the edit, sets the width.
class TUxDBGridFilterEdit : public TUxDBEdit {
    Q_OBJECT
public:
    explicit TUxDBGridFilterEdit(QWidget* AOwner = nullptr);
};

// The condition one filter edit adds for a column named AName (empty when
// there is nothing to filter by). Every value is a literal the statement
// cannot be changed by: text in quotes with each inner quote doubled,
// numbers and dates in their fixed forms.
QString FilterColumnCondition(const QString& AName, const core::Field* AField, const TUxCustomEdit& AEdit,
                              TFilterDialect ADialect);

using TEditChangeFilter = std::function<void(TUxDBGridFilterEdit* AEdit)>;
using TOnGetColumnCondition =
    std::function<void(QObject* Sender, TUxDBGridColumn* Column, const QString& EditText, QString& Condition)>;

// A grid panel whose header holds one filter edit per column (a check box
// over a checkable column): leaving an edit turns the edits' texts into one
// condition, the columns' conditions joined with AND, for the host to apply.
class TUxDBGridFilterPanel : public TUxDBGridPanel {
    Q_OBJECT
public:
    explicit TUxDBGridFilterPanel(QWidget* AOwner = nullptr);

    TEditCharCase CharCase() const { return fCharCase; }
    void SetCharCase(TEditCharCase AValue);
    const QString& Filter() const { return fFilter; }
    TFilterDialect FilterDialect() const { return fFilterDialect; }
    void SetFilterDialect(TFilterDialect AValue) { fFilterDialect = AValue; }
    // Filter by the column's sort field (its name in the statement) rather
    // than by its field's name.
    bool FilterBySortField() const { return fFilterBySortField; }
    void SetFilterBySortField(bool AValue);

    TControlClass GetHeaderChildClass(TUxDBGridColumn* AColumn) override;
    void UpdateHeaderControl(TUxDBGridColumn* AColumn, QWidget* AControl) override;
    // The filter edit over a column (null when the column has none).
    TUxDBGridFilterEdit* FilterEdit(int AColumn) const;
    // Builds the filter again from every edit.
    void RebuildFilter();

    TEditChangeFilter OnEditChange;
    std::function<void(QObject* ASender)> OnFilterChange;
    TOnGetColumnCondition OnGetColumnCondition;

protected:
    virtual void EditChange(TUxDBGridFilterEdit* AEdit);
    QString ColumnCondition(TUxDBGridColumn* AColumn, TUxDBGridFilterEdit* AEdit);

private:
    void editExit(TUxDBGridFilterEdit* AEdit);
    void checkAll(QCheckBox* ABox);

    TEditCharCase fCharCase = ecUpperCase;
    QString fFilter;
    TFilterDialect fFilterDialect = fdSQL;
    bool fFilterBySortField = true;
};

} // namespace lorvane::ui
