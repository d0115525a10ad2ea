#include "data/typed_fields.h"

#include "data/data_set.h"
#include "data/format_float.h"
#include "data/mem_data_set.h"
#include "data/record_store.h"
#include "core/util/format_settings.h"

namespace lorvane::core {

// -- Text ----------------------------------------------------------------------

StringField::StringField(QObject* AOwner)
    : Field(AOwner)
{
    SetDataType(ftString);
    SetSize(20);
}

bool StringField::GetAsBoolean() const
{
    const QString s = GetAsString();
    if (s.isEmpty())
        return false;
    const QChar c = s.at(0).toUpper();
    return c == QLatin1Char('T') || c == QLatin1Char('Y');
}

void StringField::SetAsBooleanValue(bool AValue)
{
    SetAsString(AValue ? QStringLiteral("T") : QStringLiteral("F"));
}

WideStringField::WideStringField(QObject* AOwner)
    : StringField(AOwner)
{
    SetDataType(ftWideString);
}

// -- Numbers ---------------------------------------------------------------------

NumericField::NumericField(QObject* AOwner)
    : Field(AOwner)
{
    SetAlignment(taRightJustify);
}

QString NumericField::PlainText() const
{
    return GetAsString();
}

void NumericField::GetText(QString& AText, bool ADisplayText) const
{
    if (IsNull()) {
        AText.clear();
        return;
    }
    const QString& format = ADisplayText ? fDisplayFormat : fEditFormat;
    if (format.isEmpty()) {
        AText = PlainText();
        return;
    }
    if (DataType() == ftBCD || DataType() == ftCurrency)
        AText = FormatCurr(format, GetAsCurrency());
    else
        AText = FormatFloat(format, GetAsFloat());
}

IntegerField::IntegerField(QObject* AOwner)
    : NumericField(AOwner)
{
    SetDataType(ftInteger);
}

SmallintField::SmallintField(QObject* AOwner)
    : IntegerField(AOwner)
{
    SetDataType(ftSmallint);
}

WordField::WordField(QObject* AOwner)
    : IntegerField(AOwner)
{
    SetDataType(ftWord);
}

AutoIncField::AutoIncField(QObject* AOwner)
    : IntegerField(AOwner)
{
    SetDataType(ftAutoInc);
}

LargeintField::LargeintField(QObject* AOwner)
    : NumericField(AOwner)
{
    SetDataType(ftLargeint);
}

FloatField::FloatField(QObject* AOwner)
    : NumericField(AOwner)
{
    SetDataType(ftFloat);
}

QString FloatField::PlainText() const
{
    if (fCurrency)
        return FormatFloat(u"#,##0.00", GetAsFloat());
    return FloatToStr(GetAsFloat());
}

CurrencyField::CurrencyField(QObject* AOwner)
    : FloatField(AOwner)
{
    SetDataType(ftCurrency);
    SetCurrency(true);
}

BCDField::BCDField(QObject* AOwner)
    : NumericField(AOwner)
{
    SetDataType(ftBCD);
}

QString BCDField::PlainText() const
{
    if (fCurrency)
        return FormatCurr(u"#,##0.00", GetAsCurrency());
    return FormatCurr(u"", GetAsCurrency());
}

FMTBCDField::FMTBCDField(QObject* AOwner)
    : FloatField(AOwner)
{
    SetDataType(ftFMTBcd);
}

// -- Booleans --------------------------------------------------------------------

BooleanField::BooleanField(QObject* AOwner)
    : Field(AOwner)
{
    SetDataType(ftBoolean);
}

void BooleanField::SetDisplayValues(const QString& AValues)
{
    fDisplayValues = AValues;
    const int sep = AValues.indexOf(QLatin1Char(';'));
    if (AValues.isEmpty()) {
        fTrueText = QStringLiteral("True");
        fFalseText = QStringLiteral("False");
    } else if (sep < 0) {
        fTrueText = AValues;
        fFalseText.clear();
    } else {
        fTrueText = AValues.left(sep);
        fFalseText = AValues.mid(sep + 1);
    }
}

QString BooleanField::GetAsString() const
{
    if (IsNull())
        return {};
    return GetAsBoolean() ? fTrueText : fFalseText;
}

void BooleanField::GetText(QString& AText, bool) const
{
    AText = GetAsString();
}

void BooleanField::SetTextValue(const QString& AText)
{
    if (OnSetText) {
        OnSetText(this, AText);
        return;
    }
    const QString t = AText.trimmed();
    if (t.isEmpty()) {
        Clear();
        return;
    }
    auto matches = [&](const QString& word) {
        return !word.isEmpty() && word.startsWith(t, Qt::CaseInsensitive);
    };
    if (matches(fTrueText))
        SetAsBoolean(true);
    else if (matches(fFalseText))
        SetAsBoolean(false);
    else
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(AText, DisplayName()));
}

// -- Dates and times -------------------------------------------------------------

DateTimeField::DateTimeField(QObject* AOwner)
    : Field(AOwner)
{
    SetDataType(ftDateTime);
}

QString DateTimeField::DefaultText(TDateTime AValue) const
{
    return DateTimeToStr(AValue);
}

QString DateTimeField::GetAsString() const
{
    if (IsNull())
        return {};
    return DefaultText(GetAsDateTime());
}

void DateTimeField::GetText(QString& AText, bool ADisplayText) const
{
    if (IsNull()) {
        AText.clear();
        return;
    }
    if (ADisplayText && !fDisplayFormat.isEmpty())
        AText = FormatDateTime(fDisplayFormat, GetAsDateTime());
    else
        AText = DefaultText(GetAsDateTime());
}

void DateTimeField::SetTextValue(const QString& AText)
{
    if (OnSetText) {
        OnSetText(this, AText);
        return;
    }
    if (AText.trimmed().isEmpty()) {
        Clear();
        return;
    }
    TDateTime value = 0;
    if (!TryStrToDateTime(AText, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(AText));
    if (DataType() == ftDate)
        value = DateOf(value);
    else if (DataType() == ftTime)
        value = TimeOf(value);
    SetAsDateTime(value);
}

DateField::DateField(QObject* AOwner)
    : DateTimeField(AOwner)
{
    SetDataType(ftDate);
}

QString DateField::DefaultText(TDateTime AValue) const
{
    return DateToStr(AValue);
}

TimeField::TimeField(QObject* AOwner)
    : DateTimeField(AOwner)
{
    SetDataType(ftTime);
}

QString TimeField::DefaultText(TDateTime AValue) const
{
    return TimeToStr(AValue);
}

SQLTimeStampField::SQLTimeStampField(QObject* AOwner)
    : DateTimeField(AOwner)
{
    SetDataType(ftTimeStamp);
}

// -- Blobs and bytes ---------------------------------------------------------------

BlobField::BlobField(QObject* AOwner)
    : Field(AOwner)
{
    SetDataType(ftBlob);
    SetSize(0);
}

void BlobField::GetText(QString& AText, bool ADisplayText) const
{
    if (!ADisplayText) {
        AText = GetAsString();
        return;
    }
    const bool memo = DataType() == ftMemo || DataType() == ftWideMemo;
    QString name = memo ? QStringLiteral("memo") : DataType() == ftGraphic ? QStringLiteral("graphic")
                                                                           : QStringLiteral("blob");
    if (!IsNull())
        name = name.toUpper();
    else
        name[0] = name[0].toUpper();
    AText = QLatin1Char('(') + name + QLatin1Char(')');
}

MemoField::MemoField(QObject* AOwner)
    : BlobField(AOwner)
{
    SetDataType(ftMemo);
}

WideMemoField::WideMemoField(QObject* AOwner)
    : MemoField(AOwner)
{
    SetDataType(ftWideMemo);
}

GraphicField::GraphicField(QObject* AOwner)
    : BlobField(AOwner)
{
    SetDataType(ftGraphic);
}

BytesField::BytesField(QObject* AOwner)
    : Field(AOwner)
{
    SetDataType(ftBytes);
    SetSize(16);
}

VarBytesField::VarBytesField(QObject* AOwner)
    : BytesField(AOwner)
{
    SetDataType(ftVarBytes);
}

// -- Aggregates --------------------------------------------------------------------

AggregateField::AggregateField(QObject* AOwner)
    : Field(AOwner)
{
    SetDataType(ftFloat);
    SetFieldKind(fkAggregate);
    SetAlignment(taRightJustify);
}

void AggregateField::SetResultType(TFieldType AType)
{
    fResultType = AType;
    SetDataType(AType);
}

Variant AggregateField::GetAsVariant() const
{
    auto* ds = qobject_cast<MemDataSet*>(GetDataSet());
    if (!fActive || !ds || !ds->Active() || !ds->AggregatesActive())
        return Variant::null();
    const QString expr = fExpression.trimmed();
    const int open = expr.indexOf(QLatin1Char('('));
    if (open <= 0 || !expr.endsWith(QLatin1Char(')')))
        return Variant::null();
    const QString fn = expr.left(open).trimmed().toUpper();
    const QString arg = expr.mid(open + 1, expr.size() - open - 2).trimmed();
    const Field* source = arg == QLatin1String("*") ? nullptr : ds->FindField(arg);
    if (!source && fn != QLatin1String("COUNT"))
        return Variant::null();
    Variant v = ds->Aggregate(fn, source);
    if (v.isEmptyOrNull())
        return Variant::null();
    try {
        return ConvertValue(v);
    } catch (const Exception&) {
        return v;
    }
}

void AggregateField::SetVarValue(const Variant&)
{
    throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(DisplayName()));
}

bool AggregateField::GetIsNull() const
{
    return GetAsVariant().isEmptyOrNull();
}

void AggregateField::GetText(QString& AText, bool) const
{
    const Variant v = GetAsVariant();
    if (v.isEmptyOrNull()) {
        AText.clear();
        return;
    }
    if (!fDisplayFormat.isEmpty()) {
        if (fResultType == ftDate || fResultType == ftTime || fResultType == ftDateTime
            || fResultType == ftTimeStamp)
            AText = FormatDateTime(fDisplayFormat, v.toDateTime());
        else
            AText = FormatFloat(fDisplayFormat, v.toDouble());
    } else if (fCurrency) {
        AText = FormatFloat(u"#,##0.00", v.toDouble());
    } else {
        AText = v.toString();
    }
}

// -- Nested rows ---------------------------------------------------------------------

DataSetField::DataSetField(QObject* AOwner)
    : Field(AOwner)
{
    SetDataType(ftDataSet);
    SetSize(0);
}

DataSetField::~DataSetField()
{
    if (fNested && fNested->GetDataSetField() == this)
        fNested->fDataSetField = nullptr;
    if (fOwnsNested)
        delete fNested;
}

MemDataSet* DataSetField::NestedDataSet()
{
    if (!fNested) {
        auto* ds = new MemDataSet(nullptr);
        fOwnsNested = true;
        ds->SetDataSetField(this);
    }
    return fNested;
}

Variant DataSetField::GetAsVariant() const
{
    auto* master = qobject_cast<MemDataSet*>(GetDataSet());
    if (!master || !master->Active())
        return Variant::null();
    StoredRecord* rec = master->CurrentRecord();
    if (!rec || master->State() == dsInsert)
        return Variant(0);
    const int col = FieldNo() - 1;
    if (col < 0 || col >= rec->nested.size() || !rec->nested[col])
        return Variant(0);
    int count = 0;
    for (const auto& r : rec->nested[col]->Rows())
        if (r->status != usDeleted)
            ++count;
    return Variant(count);
}

void DataSetField::SetVarValue(const Variant&)
{
    throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(DisplayName()));
}

bool DataSetField::GetIsNull() const
{
    return false;
}

void DataSetField::GetText(QString& AText, bool) const
{
    AText = QStringLiteral("(DATASET)");
}

ReferenceField::ReferenceField(QObject* AOwner)
    : DataSetField(AOwner)
{
    SetDataType(ftReference);
}

} // namespace lorvane::core
