#include "data/params.h"

#include "data/field.h"

namespace lorvane::core {

void Param::SetValue(const Variant& AValue)
{
    fValue = AValue;
    if (fDataType == ftUnknown)
        fDataType = VarTypeToDataType(AValue.varType());
}

void Param::AssignField(const Field* AField)
{
    if (!AField) {
        fValue = Variant::null();
        return;
    }
    fDataType = AField->DataType();
    fValue = AField->AsVariant();
}

Param& Params::Items(int AIndex)
{
    if (AIndex < 0 || AIndex >= fItems.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return fItems[AIndex];
}

const Param& Params::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= fItems.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return fItems[AIndex];
}

Param& Params::CreateParam(TFieldType ADataType, const QString& AName, TParamType AParamType)
{
    fItems.append(Param(AName, ADataType, AParamType));
    return fItems.last();
}

Param* Params::FindParam(const QString& AName)
{
    for (Param& p : fItems)
        if (p.Name().compare(AName, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const Param* Params::FindParam(const QString& AName) const
{
    return const_cast<Params*>(this)->FindParam(AName);
}

Param& Params::ParamByName(const QString& AName)
{
    if (Param* p = FindParam(AName))
        return *p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(AName));
}

void Params::Delete(int AIndex)
{
    Items(AIndex);
    fItems.removeAt(AIndex);
}

void Params::AssignValues(const Params& ASource)
{
    for (const Param& src : ASource.fItems)
        if (Param* p = FindParam(src.Name())) {
            p->SetDataType(src.DataType());
            p->SetValue(src.Value());
        }
}

Variant Params::ParamValues(const QString& ANames) const
{
    const QStringList names = ANames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    auto valueOf = [this](const QString& name) -> Variant {
        const Param* p = FindParam(name.trimmed());
        if (!p)
            throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name.trimmed()));
        return p->Value();
    };
    if (names.size() == 1)
        return valueOf(names.first());
    Variant::Array values;
    for (const QString& n : names)
        values << valueOf(n);
    return Variant(values);
}

void Params::SetParamValues(const QString& ANames, const Variant& AValues)
{
    const QStringList names = ANames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() == 1 && AValues.kind() != Variant::Kind::Array) {
        ParamByName(names.first().trimmed()).SetValue(AValues);
        return;
    }
    for (int i = 0; i < names.size(); ++i)
        ParamByName(names[i].trimmed()).SetValue(AValues.at(i));
}

bool Params::IsEqual(const Params& AOther) const
{
    if (Count() != AOther.Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        const Param& a = fItems[i];
        const Param& b = AOther.fItems[i];
        if (a.Name() != b.Name() || a.DataType() != b.DataType() || !a.Value().identical(b.Value()))
            return false;
    }
    return true;
}

} // namespace lorvane::core
