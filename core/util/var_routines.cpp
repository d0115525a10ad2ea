#include "core/util/var_routines.h"

namespace lorvane::core {

bool VarIsEmptyOrNull(const Variant& v)
{
    return v.isEmptyOrNull();
}

bool VarEquals(const Variant& a, const Variant& b) noexcept
{
    try {
        if (VarIsEmptyOrNull(a) && VarIsEmptyOrNull(b))
            return true;
        const qsizetype la = VarArrayLength(a);
        const qsizetype lb = VarArrayLength(b);
        if (la < 0 && lb < 0)
            return a == b;
        if (la != lb || la < 0 || lb < 0)
            return false;
        for (qsizetype i = 0; i < la; ++i)
            if (!VarEquals(a.at(i), b.at(i)))
                return false;
        return true;
    } catch (...) {
        return false;
    }
}

Variant VarNullIf(const Variant& v, const Variant& other)
{
    return VarEquals(v, other) ? Null() : v;
}

Variant VarIfThen(bool condition, const Variant& ifTrue, const Variant& ifFalse)
{
    return condition ? ifTrue : ifFalse;
}

Variant VarArrayFrom(std::initializer_list<Variant> values)
{
    return values.size() == 0 ? Null() : Variant::arrayOf(values);
}

Variant VarArrayFrom(const QList<Variant>& values)
{
    return values.isEmpty() ? Null() : Variant(values);
}

qsizetype VarArrayLength(const Variant& v)
{
    return v.arrayLength();
}

Variant VarAsTypeDef(const Variant& v, const Variant& def, VarType type)
{
    return v.isNull() ? def : v.asType(type);
}

double VarToFloatDef(const Variant& v, double def)
{
    return VarAsTypeDef(v, def, varDouble).toDouble();
}

int32_t VarToIntDef(const Variant& v, int32_t def)
{
    return VarAsTypeDef(v, def, varInteger).toInt();
}

int32_t VarToInt(const Variant& v)
{
    return VarToIntDef(v, 0);
}

int64_t VarToInt64Def(const Variant& v, int64_t def)
{
    return VarAsTypeDef(v, def, varInt64).toInt64();
}

int64_t VarToInt64(const Variant& v)
{
    return VarToInt64Def(v, 0);
}

void VarAsFieldType(const Variant& v, TFieldType fieldType, Variant& result)
{
    if (VarToStr(v) == NullAsStringValue())
        result = Null();
    else
        result = v.asType(FieldTypeVarType(fieldType));
}

Variant VarAsFieldType(const Variant& v, TFieldType fieldType)
{
    Variant result;
    VarAsFieldType(v, fieldType, result);
    return result;
}

void VarZeroArray(int n, Variant& result)
{
    if (n < 2) {
        result = Variant(0);
        return;
    }
    Variant::Array zeros(n, Variant(0.0));
    result = Variant(zeros);
}

} // namespace lorvane::core
