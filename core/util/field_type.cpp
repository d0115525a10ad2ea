#include "core/util/field_type.h"

namespace lorvane::core {

VarType FieldTypeVarType(TFieldType type)
{
    switch (type) {
    case ftUnknown: return varVariant;
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftMemo:
    case ftWideMemo: return varString;
    case ftSmallint: return varSmallint;
    case ftInteger:
    case ftAutoInc: return varInteger;
    case ftWord: return varWord;
    case ftShortint: return varShortInt;
    case ftByte: return varByte;
    case ftLongWord: return varLongWord;
    case ftLargeint: return varInt64;
    case ftBoolean: return varBoolean;
    // Decimals past the fourth would be lost in a Currency.
    case ftFMTBcd:
    case ftFloat:
    case ftExtended: return varDouble;
    case ftSingle: return varSingle;
    case ftCurrency:
    case ftBCD: return varCurrency;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: return varDate;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic: return varBytes;
    case ftDataSet:
    case ftReference: return varVariant;
    }
    return varVariant;
}

TFieldType VarTypeToDataType(VarType type)
{
    switch (type) {
    case varSmallint: return ftSmallint;
    case varInteger: return ftInteger;
    case varSingle: return ftSingle;
    case varDouble: return ftFloat;
    case varCurrency: return ftBCD;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    case varShortInt: return ftShortint;
    case varByte: return ftByte;
    case varWord: return ftWord;
    case varLongWord: return ftLongWord;
    case varInt64:
    case varUInt64: return ftLargeint;
    case varOleStr:
    case varString:
    case varUString: return ftWideString;
    case varBytes: return ftBlob;
    default: return ftUnknown;
    }
}

QString FieldTypeName(TFieldType type)
{
    static const char* const names[] = {
        "Unknown", "String", "Smallint", "Integer", "Word", "Boolean", "Float", "Currency", "BCD", "Date",
        "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic", "FixedChar", "WideString",
        "Largeint", "TimeStamp", "FMTBcd", "FixedWideChar", "WideMemo", "Shortint", "Byte", "Extended", "LongWord",
        "Single", "DataSet", "Reference",
    };
    static_assert(sizeof(names) / sizeof(names[0]) == ftReference + 1);
    return type <= ftReference ? QString::fromLatin1(names[type]) : QStringLiteral("Unknown");
}

} // namespace lorvane::core
