#include "ui/controls/ux_db_grid_filter_panel.h"

#include "data/field.h"
#include "data/data_set.h"
#include "data/row_expression.h"
#include "data/sql.h"
#include "core/util/exception_hook.h"

#include <QCheckBox>
#include <QTimer>

namespace lorvane::ui {

using core::TFieldType;

namespace {

// How a column's value is written into its condition.
enum class Literal { None, Like, Number, Date, Time, DateTime };

struct TypeRow {
    TFieldType type;
    Literal literal;
};

// Field types that can be filtered; any other type adds no condition.
constexpr TypeRow kTypes[] = {
    {core::ftString, Literal::Like},
    {core::ftFixedChar, Literal::Like},
    {core::ftWideString, Literal::Like},
    {core::ftFixedWideChar, Literal::Like},
    {core::ftMemo, Literal::Like},
    {core::ftWideMemo, Literal::Like},
    {core::ftSmallint, Literal::Number},
    {core::ftInteger, Literal::Number},
    {core::ftLargeint, Literal::Number},
    {core::ftFloat, Literal::Number},
    {core::ftCurrency, Literal::Number},
    {core::ftDate, Literal::Date},
    {core::ftTime, Literal::Time},
    {core::ftDateTime, Literal::DateTime},
    {core::ftTimeStamp, Literal::DateTime},
};

const TypeRow* typeRow(TFieldType AType)
{
    for (const TypeRow& row : kTypes)
        if (row.type == AType)
            return &row;
    return nullptr;
}

} // namespace

TUxDBGridFilterEdit::TUxDBGridFilterEdit(QWidget* AOwner) : TUxDBEdit(AOwner)
{
    SetAutoSize(false);
    // No raised frame, only the thin flat line that tells one column's edit
    // from the next.
    setFrame(false);
    setStyleSheet(QStringLiteral("border: 1px solid palette(mid);"));
    setFocusPolicy(Qt::ClickFocus);
}

QString FilterColumnCondition(const QString& AName, const core::Field* AField, const TUxCustomEdit& AEdit,
                              TFilterDialect ADialect)
{
    if (AEdit.IsNull() || !AField || AField->FieldKind() != core::fkData)
        return {};
    const TypeRow* row = typeRow(AField->DataType());
    switch (row ? row->literal : Literal::None) {
    case Literal::Like:
        // The data keeps its own letter case whatever case the edit types
        // in, and the database's LIKE tells cases apart: the server's
        // CONTAINING does not (and takes "%" and "_" as plain characters);
        // the dataset's own filter has no CONTAINING, so it matches the
        // same way with an escaped LIKE.
        if (ADialect == fdSQL)
            return AName + QStringLiteral(" CONTAINING ") + core::SQLQuoted(AEdit.text());
        return core::RowExpressionContaining(AName, AEdit.text());
    case Literal::Number:
        return AName + QStringLiteral(" = ")
               + (ADialect == fdSQL ? core::TSQL::SQLNumber(AEdit.AsFloat())
                                    : QString::number(AEdit.AsFloat(), 'g', 15));
    case Literal::Date:
        return AName + QStringLiteral(" = ") + core::TSQL::SQLDate(AEdit.AsDateTime());
    case Literal::Time:
        return AName + QStringLiteral(" = ") + core::TSQL::SQLTime(AEdit.AsDateTime());
    case Literal::DateTime:
        return AName + QStringLiteral(" = ") + core::TSQL::SQLDateTime(AEdit.AsDateTime());
    case Literal::None:
        break;
    }
    return {};
}

// ---- TUxDBGridFilterPanel ----------------------------------------------------

namespace {
const char* const kColumnProperty = "lorvaneFilterColumn";
const char* const kWiredProperty = "lorvaneFilterWired";
} // namespace

TUxDBGridFilterPanel::TUxDBGridFilterPanel(QWidget* AOwner) : TUxDBGridPanel(AOwner)
{
    Header()->SetVisible(true);
}

void TUxDBGridFilterPanel::SetCharCase(TEditCharCase AValue)
{
    fCharCase = AValue;
    Header()->Refresh();
}

void TUxDBGridFilterPanel::SetFilterBySortField(bool AValue)
{
    fFilterBySortField = AValue;
    RebuildFilter();
}

TControlClass TUxDBGridFilterPanel::GetHeaderChildClass(TUxDBGridColumn* AColumn)
{
    TControlClass result = TUxDBGridPanel::GetHeaderChildClass(AColumn);
    if (result)
        return result;
    if (AColumn->Checkable())
        return [](QWidget* AOwner) -> QWidget* { return new QCheckBox(AOwner); };
    return [](QWidget* AOwner) -> QWidget* { return new TUxDBGridFilterEdit(AOwner); };
}

void TUxDBGridFilterPanel::UpdateHeaderControl(TUxDBGridColumn* AColumn, QWidget* AControl)
{
    if (auto* box = qobject_cast<QCheckBox*>(AControl)) {
        box->setContentsMargins(3, 0, 0, 0);
        box->setProperty(kColumnProperty, AColumn->Index());
        if (!box->property(kWiredProperty).toBool()) {
            box->setProperty(kWiredProperty, true);
            connect(box, &QCheckBox::clicked, this, [this, box] {
                try {
                    checkAll(box);
                } catch (...) {
                    core::HandleCurrentException();
                }
            });
        }
    } else if (auto* edit = qobject_cast<TUxDBGridFilterEdit*>(AControl)) {
        edit->SetCharCase(fCharCase);
        if (edit->Field() != AColumn->Field())
            edit->SetField(AColumn->Field());
        edit->setEnabled(AColumn->Field() != nullptr);
        edit->setProperty(kColumnProperty, AColumn->Index());
        edit->SetOnExit([this, edit](QObject*) { editExit(edit); });
    }
    TUxDBGridPanel::UpdateHeaderControl(AColumn, AControl);
}

TUxDBGridFilterEdit* TUxDBGridFilterPanel::FilterEdit(int AColumn) const
{
    return qobject_cast<TUxDBGridFilterEdit*>(Header()->Controls(AColumn));
}

void TUxDBGridFilterPanel::checkAll(QCheckBox* ABox)
{
    TUxDBGrid* grid = Grid();
    core::DataSet* ds = grid ? grid->GetDataSet() : nullptr;
    const int column = ABox->property(kColumnProperty).toInt();
    if (!ds || !ds->Active() || column < 0 || column >= grid->ColumnCount())
        return;
    TUxDBGridColumn* col = grid->Columns(column);
    const bool checked = ABox->isChecked();
    ds->DisableControls();
    try {
        ds->First();
        while (!ds->Eof()) {
            grid->SetChecked(col, checked);
            ds->Next();
        }
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
}

void TUxDBGridFilterPanel::editExit(TUxDBGridFilterEdit* AEdit)
{
    if (!AEdit->isModified())
        return;
    try {
        RebuildFilter();
        EditChange(AEdit);
        AEdit->setModified(false);
    } catch (...) {
        // The edit whose text could not be used keeps the focus.
        QPointer<TUxDBGridFilterEdit> edit(AEdit);
        QTimer::singleShot(0, AEdit, [edit] {
            if (edit)
                edit->setFocus(Qt::OtherFocusReason);
        });
        core::HandleCurrentException();
    }
}

void TUxDBGridFilterPanel::EditChange(TUxDBGridFilterEdit* AEdit)
{
    if (OnEditChange)
        OnEditChange(AEdit);
}

QString TUxDBGridFilterPanel::ColumnCondition(TUxDBGridColumn* AColumn, TUxDBGridFilterEdit* AEdit)
{
    core::Field* field = AColumn->Field();
    if (AEdit->IsNull() || !field || field->FieldKind() != core::fkData)
        return {};
    if (OnGetColumnCondition) {
        QString condition;
        OnGetColumnCondition(this, AColumn, AEdit->text(), condition);
        if (!condition.isEmpty())
            return condition;
    }
    const QString name = fFilterBySortField ? AColumn->SortField() : field->FieldName();
    return FilterColumnCondition(name, field, *AEdit, fFilterDialect);
}

void TUxDBGridFilterPanel::RebuildFilter()
{
    TUxDBGrid* grid = Grid();
    QStringList conditions;
    for (int i = 0; grid && i < grid->ColumnCount(); ++i)
        if (TUxDBGridFilterEdit* edit = FilterEdit(i)) {
            const QString condition = ColumnCondition(grid->Columns(i), edit);
            if (!condition.isEmpty())
                conditions << condition;
        }
    const QString filter = conditions.join(QStringLiteral(" AND "));
    if (filter == fFilter)
        return;
    fFilter = filter;
    if (OnFilterChange)
        OnFilterChange(this);
}

} // namespace lorvane::ui
