#include "data/filter.h"

#include "data/data_set.h"
#include "data/dataset_routines.h"
#include "data/field.h"
#include "core/util/exception.h"
#include "core/util/string_list.h"

namespace lorvane::core {

TFilter::TFilter() = default;

TFilter::~TFilter() = default;

TCriterium* TFilter::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= ItemCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return fCriteria[size_t(AIndex)].get();
}

void TFilter::DoChange()
{
    if (fOnChange)
        fOnChange(this);
}

TCriterium* TFilter::AddCriterium()
{
    fCriteria.push_back(std::make_unique<TCriterium>(this));
    TCriterium* added = fCriteria.back().get();
    if (fUpdateCount == 0)
        DoChange();
    return added;
}

int TFilter::AddCriterium(std::unique_ptr<TCriterium> ACriterium)
{
    if (!ACriterium)
        return -1;
    fCriteria.push_back(std::move(ACriterium));
    return ItemCount() - 1;
}

void TFilter::Clear()
{
    fCriteria.clear();
}

void TFilter::Delete(int AIndex)
{
    Items(AIndex); // range check
    fCriteria.erase(fCriteria.begin() + AIndex);
}

void TFilter::Remove(TCriterium* ACriterium)
{
    for (auto it = fCriteria.begin(); it != fCriteria.end(); ++it)
        if (it->get() == ACriterium) {
            fCriteria.erase(it);
            return;
        }
}

void TFilter::EndUpdate()
{
    if (fUpdateCount == 0)
        return;
    if (--fUpdateCount == 0)
        DoChange();
}

void TFilter::Assign(const TFilter& AFilter)
{
    if (&AFilter == this)
        return;
    BeginUpdate();
    try {
        Clear();
        for (const auto& criterium : AFilter.fCriteria)
            AddCriterium()->Assign(*criterium);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

QString TFilter::GetWhereClause()
{
    QString out;
    for (const auto& criterium : fCriteria) {
        if (!out.isEmpty())
            out += QStringLiteral("AND ");
        out += criterium->ToSQL();
    }
    return out;
}

void TFilter::GetStrings(StringList& AStrs) const
{
    AStrs.Clear();
    for (const auto& criterium : fCriteria)
        AStrs.Add(criterium->Encode());
}

void TFilter::SetStrings(const StringList& AStrs)
{
    Clear();
    for (int i = 0; i < AStrs.Count(); ++i)
        AddCriterium()->Decode(AStrs.Strings(i));
}

QString TFilter::Text() const
{
    StringList lines;
    GetStrings(lines);
    return lines.Text();
}

void TFilter::SetText(const QString& AText)
{
    StringList lines;
    lines.SetText(AText);
    SetStrings(lines);
}

QString TFilter::ToString()
{
    StringList lines;
    for (const auto& criterium : fCriteria)
        lines.Add(criterium->ToString());
    return lines.Text();
}

void TFilter::GetFieldOperators(const Field* AField, StringList& AOperators)
{
    AOperators.Clear();
    if (!AField)
        return;
    QList<TOperator> offered;
    switch (AField->DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
        offered = {opIsNull, opEquals, opContaining, opStarting, opEnding};
        break;
    case ftBoolean:
        offered = {opIsNull, opEquals};
        break;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftLargeint:
        offered = {opIsNull, opEquals, opLessThan, opLessOrEquals, opGreaterThan, opGreaterOrEquals};
        break;
    default:
        if (IsMemoField(AField))
            offered = {opIsNull, opEquals, opContaining, opStarting, opEnding};
        break;
    }
    for (TOperator op : offered)
        AOperators.AddObject(OperatorText(op), reinterpret_cast<TObject*>(quintptr(op)));
}

TOperator TFilter::OperatorOfLine(const StringList& AOperators, int AIndex)
{
    return TOperator(quintptr(AOperators.Objects(AIndex)));
}

Field* TFilter::FindFieldByName(const QString& AFieldName) const
{
    const DataSet* dataSet = GetDataSet();
    return dataSet ? dataSet->FieldByName(AFieldName) : nullptr;
}

} // namespace lorvane::core
