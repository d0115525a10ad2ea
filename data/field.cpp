#include "data/field.h"

#include "data/data_set.h"
#include "core/util/format_settings.h"

namespace lorvane::core {

Field::Field(QObject* AOwner)
    : QObject(AOwner)
{
}

Field::~Field()
{
    if (fDataSet) {
        DataSet* ds = fDataSet;
        fDataSet = nullptr;
        ds->fFields.fItems.removeOne(this);
    }
}

void Field::SetDataSet(DataSet* ADataSet)
{
    if (ADataSet == fDataSet)
        return;
    if (fDataSet)
        fDataSet->RemoveField(this);
    if (ADataSet)
        ADataSet->AddField(this);
}

void Field::SetFieldName(const QString& AName)
{
    if (fDataSet && fDataSet->Active())
        fDataSet->CheckInactive();
    fFieldName = AName;
}

int Field::Index() const
{
    return fDataSet ? fDataSet->Fields().IndexOf(this) : -1;
}

void Field::SetFieldKind(TFieldKind AKind)
{
    if (fDataSet && fDataSet->Active())
        fDataSet->CheckInactive();
    fFieldKind = AKind;
}

void Field::SetSize(int ASize)
{
    if (fDataSet && fDataSet->Active())
        fDataSet->CheckInactive();
    fSize = ASize;
}

int Field::DisplayWidth() const
{
    if (fDisplayWidth > 0)
        return fDisplayWidth;
    switch (fDataType) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar: return fSize > 0 ? fSize : 20;
    case ftSmallint:
    case ftShortint:
    case ftByte:
    case ftWord: return 6;
    case ftInteger:
    case ftAutoInc:
    case ftLongWord: return 11;
    case ftLargeint: return 15;
    case ftBoolean: return 5;
    case ftDate: return 10;
    case ftTime: return 8;
    case ftDateTime:
    case ftTimeStamp: return 19;
    default: return 10;
    }
}

void Field::SetVisible(bool AVisible)
{
    if (fVisible == AVisible)
        return;
    fVisible = AVisible;
    if (fDataSet)
        fDataSet->DataEvent(deLayoutChange);
}

bool Field::IsValidChar(QChar AChar) const
{
    return fValidChars.isEmpty() || fValidChars.contains(AChar);
}

// -- Value -------------------------------------------------------------------

Variant Field::GetAsVariant() const
{
    if (!fDataSet)
        return Variant::null();
    return fDataSet->GetFieldValue(this);
}

bool Field::GetIsNull() const
{
    return GetAsVariant().isEmptyOrNull();
}

Variant Field::ConvertValue(const Variant& AValue) const
{
    if (AValue.isEmptyOrNull())
        return Variant::null();
    const VarType target = FieldTypeVarType(fDataType);
    if (target == varVariant)
        return AValue;
    // A text that means nothing in a typed field is no value.
    if (AValue.isString() && target != varString && AValue.toString().trimmed().isEmpty())
        return Variant::null();
    try {
        return AValue.asType(target);
    } catch (const EVariantError&) {
        if (AValue.isString()) {
            static const char* const kinds[] = {"integer", "floating point", "date and time", "boolean"};
            const char* kind = "valid";
            switch (target) {
            case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
            case varInt64: kind = kinds[0]; break;
            case varDouble: case varSingle: case varCurrency: kind = kinds[1]; break;
            case varDate: kind = kinds[2]; break;
            case varBoolean: kind = kinds[3]; break;
            default: break;
            }
            throw EConvertError(QStringLiteral("'%1' is not a valid %2 value").arg(AValue.toString(), QLatin1String(kind)));
        }
        throw;
    }
}

void Field::CheckEditable() const
{
    if (!fDataSet)
        return;
    const TDataSetState st = fDataSet->State();
    if (fReadOnly && st != dsCalcFields && st != dsInternalCalc && st != dsSetKey && st != dsFilter)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(DisplayName()));
}

void Field::StoreValue(const Variant& AValue)
{
    if (!fDataSet)
        throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayName()));
    CheckEditable();
    if (OnValidate) {
        // The handler sees the new value and may refuse it by raising.
        const Variant old = fDataSet->GetFieldValue(this);
        fDataSet->SetFieldValue(this, AValue);
        try {
            OnValidate(this);
        } catch (...) {
            fDataSet->SetFieldValue(this, old);
            throw;
        }
    } else {
        fDataSet->SetFieldValue(this, AValue);
    }
    DataChanged();
}

void Field::DataChanged()
{
    if (fDataSet)
        fDataSet->FieldDataChanged(this);
}

void Field::SetVarValue(const Variant& AValue)
{
    StoreValue(ConvertValue(AValue));
}

QString Field::GetAsString() const
{
    const Variant v = GetAsVariant();
    if (v.isEmptyOrNull())
        return {};
    return v.toString();
}

void Field::SetAsStringValue(const QString& AValue)
{
    if (AValue.isEmpty() && FieldTypeVarType(fDataType) != varString) {
        SetVarValue(Variant::null());
        return;
    }
    SetVarValue(Variant(AValue));
}

int32_t Field::GetAsInteger() const
{
    const Variant v = GetAsVariant();
    return v.isEmptyOrNull() ? 0 : v.toInt();
}
void Field::SetAsIntegerValue(int32_t AValue) { SetVarValue(Variant(AValue)); }

int64_t Field::GetAsLargeInt() const
{
    const Variant v = GetAsVariant();
    return v.isEmptyOrNull() ? 0 : v.toInt64();
}
void Field::SetAsLargeIntValue(int64_t AValue) { SetVarValue(Variant(AValue)); }

double Field::GetAsFloat() const
{
    const Variant v = GetAsVariant();
    return v.isEmptyOrNull() ? 0.0 : v.toDouble();
}
void Field::SetAsFloatValue(double AValue) { SetVarValue(Variant(AValue)); }

Currency Field::GetAsCurrency() const
{
    const Variant v = GetAsVariant();
    return v.isEmptyOrNull() ? Currency() : v.toCurrency();
}
void Field::SetAsCurrencyValue(Currency AValue) { SetVarValue(Variant(AValue)); }

bool Field::GetAsBoolean() const
{
    const Variant v = GetAsVariant();
    return v.isEmptyOrNull() ? false : v.toBool();
}
void Field::SetAsBooleanValue(bool AValue) { SetVarValue(Variant(AValue)); }

TDateTime Field::GetAsDateTime() const
{
    const Variant v = GetAsVariant();
    return v.isEmptyOrNull() ? 0.0 : v.toDateTime();
}
void Field::SetAsDateTimeValue(TDateTime AValue) { SetVarValue(Variant::fromDateTime(AValue)); }

QByteArray Field::GetAsBytes() const
{
    const Variant v = GetAsVariant();
    return v.isEmptyOrNull() ? QByteArray() : v.toBytes();
}

void Field::GetText(QString& AText, bool) const
{
    AText = GetAsString();
}

void Field::SetTextValue(const QString& AText)
{
    if (OnSetText) {
        OnSetText(this, AText);
        return;
    }
    SetAsStringValue(AText);
}

QString Field::DisplayText() const
{
    QString text;
    if (OnGetText)
        OnGetText(const_cast<Field*>(this), text, true);
    else
        GetText(text, true);
    return text;
}

QString Field::Text() const
{
    QString text;
    if (OnGetText)
        OnGetText(const_cast<Field*>(this), text, false);
    else
        GetText(text, false);
    return text;
}

namespace {
Variant readInState(const Field* f, TDataSetState state)
{
    DataSet* ds = f->GetDataSet();
    if (!ds || !ds->Active())
        return Variant::null();
    const TDataSetState old = ds->SetTempState(state);
    Variant v;
    try {
        v = f->AsVariant();
    } catch (...) {
        ds->RestoreState(old);
        throw;
    }
    ds->RestoreState(old);
    return v;
}
} // namespace

Variant Field::OldValue() const { return readInState(this, dsOldValue); }
Variant Field::NewValue() const { return readInState(this, dsNewValue); }
Variant Field::CurValue() const { return readInState(this, dsCurValue); }

void Field::Validate()
{
    if (fRequired && fFieldKind == fkData && IsNull())
        throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(DisplayName()));
    if (OnValidate)
        OnValidate(this);
}

void Field::FocusControl()
{
    if (fDataSet)
        fDataSet->DataEvent(deFocusControl, reinterpret_cast<intptr_t>(this));
}

} // namespace lorvane::core
