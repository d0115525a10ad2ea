#include "data/virtual_field.h"

#include "data/data_set.h"

namespace lorvane::core {

namespace {

bool textIsEmpty(const Variant& v)
{
    if (v.isEmptyOrNull())
        return true;
    if (v.isArray())
        return false;
    return VarToStr(v).isEmpty();
}

} // namespace

TVirtualField::TVirtualField(QObject* AOwner)
    : StringField(AOwner)
{
    SetFieldKind(fkInternalCalc);
}

void TVirtualField::DoGetValue(Variant& AValue) const
{
    AValue = Variant::null();
    if (OnGetValue)
        OnGetValue(const_cast<TVirtualField*>(this), AValue);
    if (!textIsEmpty(AValue))
        return;
    switch (DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord: AValue = Variant(0); break;
    case ftBoolean: AValue = Variant(false); break;
    case ftFloat:
    case ftCurrency: AValue = Variant(0.0); break;
    case ftDate:
    case ftTime:
    case ftDateTime: AValue = Variant::fromDateTime(0.0); break;
    default: break;
    }
}

void TVirtualField::DoSetValue(const Variant& AValue)
{
    if (OnSetValue)
        OnSetValue(this, AValue);
}

Variant TVirtualField::GetAsVariant() const
{
    Variant v;
    DoGetValue(v);
    return v;
}

void TVirtualField::SetVarValue(const Variant& AValue)
{
    DataSet* ds = GetDataSet();
    if (!ds)
        return;
    DoSetValue(AValue);
    switch (ds->State()) {
    case dsCalcFields:
    case dsFilter:
    case dsNewValue:
    case dsInternalCalc: break;
    default: DataChanged(); break;
    }
}

bool TVirtualField::GetIsNull() const
{
    return GetAsVariant().isNull();
}

QString TVirtualField::GetAsString() const
{
    return VarToStr(GetAsVariant());
}

void TVirtualField::SetAsStringValue(const QString& AValue)
{
    SetVarValue(Variant(AValue));
}

int32_t TVirtualField::GetAsInteger() const
{
    const Variant v = GetAsVariant();
    return v.isEmptyOrNull() ? 0 : v.toInt();
}

double TVirtualField::GetAsFloat() const
{
    const Variant v = GetAsVariant();
    return v.isEmptyOrNull() ? 0.0 : v.toDouble();
}

bool TVirtualField::GetAsBoolean() const
{
    const Variant v = GetAsVariant();
    if (v.kind() == Variant::Kind::Bool)
        return v.toBool();
    return StringField::GetAsBoolean();
}

TDateTime TVirtualField::GetAsDateTime() const
{
    const Variant v = GetAsVariant();
    return v.isEmptyOrNull() ? 0.0 : v.toDateTime();
}

TVirtFlagField::TVirtFlagField(QObject* AOwner)
    : TVirtualField(AOwner)
{
    SetFieldType(ftBoolean);
}

void TVirtFlagField::DoGetValue(Variant& AValue) const
{
    AValue = Variant(fState);
}

void TVirtFlagField::DoSetValue(const Variant& AValue)
{
    fState = !AValue.isArray() && VarToStr(AValue) == QLatin1String("T");
    TVirtualField::DoSetValue(AValue);
}

} // namespace lorvane::core
