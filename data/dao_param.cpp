#include "data/dao_param.h"

#include "data/field.h"
#include "core/util/exception.h"
#include "core/util/var_routines.h"

namespace lorvane::core {

TDAOParam::TDAOParam(IDAOOwner* ADAO, const QString& AName, const Variant& AValue, TFieldType ADataType)
    : fDAO(ADAO)
    , fDataType(ADataType)
    , fName(AName)
{
    ResetValue(AValue);
}

void TDAOParam::ResetValue(const Variant& ANewValue)
{
    fValue = ANewValue;
    if (fDataType == ftUnknown)
        fDataType = VarTypeToDataType(ANewValue.varType());
}

void TDAOParam::SetValue(const Variant& AValue)
{
    if (VarEquals(AValue, fValue))
        return;
    ResetValue(AValue);
    if (fDAO)
        fDAO->ParamChanged(this);
}

void TDAOParam::AssignField(const Field* AField)
{
    if (!AField) {
        SetValue(Variant::null());
        return;
    }
    fDataType = AField->DataType();
    SetValue(AField->Value());
}

bool TDAOParam::IsValue(const Variant& V) const
{
    return VarEquals(fValue, V);
}

void TDAOParam::AssignTo(TDAOParam& ADest) const
{
    ADest.fAutoRefresh = fAutoRefresh;
    ADest.fDataType = fDataType;
    ADest.fValue = fValue;
}

TDAOParam* TDAOParams::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return fItems[size_t(AIndex)].get();
}

TDAOParam* TDAOParams::Add(std::unique_ptr<TDAOParam> AParam)
{
    if (!AParam)
        return nullptr;
    fItems.push_back(std::move(AParam));
    return fItems.back().get();
}

TDAOParam* TDAOParams::FindByName(const QString& AParamName) const
{
    for (const auto& param : fItems)
        if (param->Name().compare(AParamName, Qt::CaseInsensitive) == 0)
            return param.get();
    return nullptr;
}

bool TDAOParams::HasParam(const QString& AParamName, TDAOParam*& AParam) const
{
    AParam = FindByName(AParamName);
    return AParam != nullptr;
}

void TDAOParams::Assign(const TDAOParams* ASrc)
{
    if (!ASrc || ASrc == this)
        return;
    for (const auto& source : ASrc->fItems)
        if (TDAOParam* own = FindByName(source->Name()))
            source->AssignTo(*own);
}

} // namespace lorvane::core
