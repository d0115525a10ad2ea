#include "data/dataset_routines.h"

#include "data/field_factory.h"
#include "data/virtual_field.h"
#include "core/util/win1252.h"

#include <QCryptographicHash>

namespace lorvane::core {

Field* FieldOfLine(const StringList& AList, int AIndex)
{
    return dynamic_cast<Field*>(AList.Objects(AIndex));
}

QString QualifyFieldName(const QString& AOrigin, const QString& AFieldName)
{
    if (AOrigin.isEmpty())
        return AFieldName;
    if (!AOrigin.contains(QLatin1Char('.')))
        return AOrigin + QLatin1Char('.') + AFieldName;
    return AOrigin;
}

void FieldSQLName(const Field* AField, QString& AName)
{
    AName = QualifyFieldName(AField->Origin(), AField->FieldName());
}

QString FieldSQLName(const Field* AField)
{
    QString name;
    FieldSQLName(AField, name);
    return name;
}

bool IsStringField(const Field* AField)
{
    return AField && (AField->DataType() == ftString || AField->DataType() == ftWideString);
}

bool IsMemoField(const Field* AField)
{
    if (!AField)
        return false;
    if (AField->DataType() == ftMemo || AField->DataType() == ftWideMemo)
        return true;
    if (auto* blob = qobject_cast<const BlobField*>(AField))
        return blob->BlobType() == ftMemo || blob->BlobType() == ftWideMemo;
    return false;
}

bool NeedsQuotes(const Field* AField)
{
    if (!AField)
        return false;
    switch (AField->DataType()) {
    case ftDate:
    case ftTime:
    case ftDateTime: return true;
    default: return IsStringField(AField) || IsMemoField(AField);
    }
}

bool IsDataSetActive(const DataSet* ADataSet)
{
    return ADataSet && ADataSet->Active();
}

bool IsDataSetEditing(const DataSet* ADataSet)
{
    return ADataSet && (ADataSet->State() == dsEdit || ADataSet->State() == dsInsert);
}

int DataSetRecordCount(const DataSet* ADataSet)
{
    return IsDataSetActive(ADataSet) ? ADataSet->RecordCount() : 0;
}

void GotoAndFreeBookmark(DataSet* ADataSet, TBookmark& ABookmark)
{
    if (!ADataSet || ABookmark.isEmpty() || !ADataSet->BookmarkValid(ABookmark))
        return;
    try {
        ADataSet->GotoBookmark(ABookmark);
    } catch (...) {
        ADataSet->FreeBookmark(ABookmark);
        ABookmark.clear();
        throw;
    }
    ADataSet->FreeBookmark(ABookmark);
    ABookmark.clear();
}

void ForEachDataLink(DataSource* ADataSource, const std::function<void(DataLink*)>& AProc)
{
    if (!ADataSource)
        return;
    const QList<DataLink*> links = ADataSource->DataLinks();
    for (DataLink* link : links)
        AProc(link);
}

Field* NewField(DataSet* ADataSet, FieldClass AFieldClass, const QString& AName, int ASize)
{
    Field* f = AFieldClass(ADataSet);
    f->SetFieldName(AName);
    f->setObjectName(AName);
    f->SetSize(ASize);
    f->SetProviderFlags(0);
    f->SetDataSet(ADataSet);
    return f;
}

Field* NewDataField(DataSet* ADataSet, const QString& AName, TFieldType AFieldType, int ASize)
{
    Field* f = NewField(ADataSet, CheckedFieldClass(AFieldType), AName, ASize);
    f->SetDataTypeInternal(AFieldType);
    return f;
}

Field* NewCalcField(DataSet* ADataSet, const QString& AName, TFieldType AFieldType, bool AInternal, int ASize)
{
    Field* f = NewDataField(ADataSet, AName, AFieldType, ASize);
    f->SetFieldKind(AInternal ? fkInternalCalc : fkCalculated);
    return f;
}

Field* NewVirtualField(DataSet* ADataSet, const QString& AName)
{
    return NewField(ADataSet, &CreateFieldOf<TVirtualField>, AName, 1);
}

Field* NewFlagField(DataSet* ADataSet, const QString& AName)
{
    return NewField(ADataSet, &CreateFieldOf<TVirtFlagField>, AName, 1);
}

AggregateField* NewAggregateField(DataSet* ADataSet, const QString& AName, const QString& AExpression,
                                  TFieldType AResultType)
{
    auto* f = new AggregateField(ADataSet);
    f->SetAlignment(taRightJustify);
    f->SetFieldName(AName);
    f->setObjectName(AName);
    f->SetExpression(AExpression);
    f->SetResultType(AResultType);
    f->SetCurrency(AResultType == ftCurrency);
    f->SetActive(true);
    f->SetProviderFlags(0);
    f->SetDataSet(ADataSet);
    return f;
}

void BuildFieldList(DataSet* ADataSet, StringList& AList, const QString& AFields, const TFieldTypes& ATypes,
                    const TFieldKinds& AKinds)
{
    if (!ADataSet)
        return;
    QList<Field*> candidates;
    const QString wanted = AFields.trimmed();
    if (!wanted.isEmpty() && wanted != QLatin1String("*")) {
        for (const QString& part : AFields.split(QLatin1Char(';'))) {
            const QString name = part.trimmed();
            if (name.isEmpty())
                continue;
            if (Field* f = ADataSet->FindField(name))
                candidates << f;
        }
    } else {
        for (Field* f : ADataSet->Fields())
            candidates << f;
    }
    for (Field* f : std::as_const(candidates)) {
        if (!f->Visible())
            continue;
        if (!AKinds.isEmpty() && !AKinds.contains(f->FieldKind()))
            continue;
        if (!ATypes.isEmpty() && !ATypes.contains(f->DataType()))
            continue;
        AList.AddObject(f->DisplayLabel(), f);
    }
}

void GetFieldValues(DataSet* ADataSet, const QString& AFieldNames, Variant& AValues)
{
    if (!AFieldNames.contains(QLatin1Char(';'))) {
        AValues = ADataSet->FieldByName(AFieldNames.trimmed())->AsVariant();
        return;
    }
    Variant::Array values;
    for (const QString& part : AFieldNames.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        Field* f = ADataSet->FieldByName(name);
        values << (f->IsNull() ? Variant::null() : f->AsVariant());
    }
    AValues = Variant(values);
}

bool SetFieldValue(Field* AField, const Variant& AValue)
{
    bool same = false;
    try {
        same = AField->AsVariant().equals(AValue);
    } catch (const Exception&) {
        same = false; // values that cannot be compared differ
    }
    if (same)
        return false;
    AField->SetAsVariant(AValue);
    return true;
}

namespace {
bool carriesDisplayFormat(const Field* f)
{
    return qobject_cast<const NumericField*>(f) || qobject_cast<const DateTimeField*>(f)
        || qobject_cast<const AggregateField*>(f);
}
} // namespace

QString GetFieldDisplayFormat(const Field* AField)
{
    return AField && carriesDisplayFormat(AField) ? AField->DisplayFormat() : QString();
}

void SetFieldDisplayFormat(Field* AField, const QString& AFormat)
{
    if (AField && carriesDisplayFormat(AField))
        AField->SetDisplayFormat(AFormat);
}

void SetFieldsDisplayFormat(DataSet*, const QList<Field*>& AFields, const QString& AFormat)
{
    for (Field* f : AFields)
        SetFieldDisplayFormat(f, AFormat);
}

void CopyFieldFormat(Field* ADest, const Field* ASource)
{
    if (!ADest || !ASource)
        return;
    SetFieldDisplayFormat(ADest, GetFieldDisplayFormat(ASource));
    ADest->SetEditMask(ASource->EditMask());
    ADest->SetDisplayWidth(ASource->DisplayWidth());
    ADest->SetVisible(ASource->Visible());
}

void VariantMD5(DataSet*, const Variant& AValue, QString& AHash)
{
    QString text;
    if (AValue.isArray() && AValue.kind() == Variant::Kind::Array) {
        for (qsizetype i = 0; i < AValue.arrayLength(); ++i)
            text += VarToStr(AValue.at(i));
    } else {
        text = VarToStr(AValue);
    }
    // Hashes are compared with ones computed over the Windows-1252 bytes of
    // the text, so the same bytes are hashed here. Text that Windows-1252
    // cannot hold would collapse to "?" and share its digest with other
    // text: its UTF-8 bytes are hashed instead.
    bool win1252 = true;
    for (const char32_t ch : text.toUcs4())
        if (!IsWin1252Char(ch)) {
            win1252 = false;
            break;
        }
    const QByteArray bytes = win1252 ? ToWin1252(text) : text.toUtf8();
    AHash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

void FieldListMD5(DataSet* ADataSet, const QList<Field*>& AList, QString& AHash)
{
    Variant::Array values;
    for (Field* f : AList)
        values << f->AsVariant();
    VariantMD5(ADataSet, Variant(values), AHash);
}

void FieldsMD5(DataSet* ADataSet, const QString& AFieldNames, QString& AHash)
{
    FieldListMD5(ADataSet, ADataSet->GetFieldList(AFieldNames), AHash);
}

} // namespace lorvane::core
