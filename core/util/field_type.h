#pragma once

#include "core/util/variant.h"

#include <QString>

#include <cstdint>

namespace lorvane::core {

// The kinds of dataset field the data layer knows, with the original's names.
enum TFieldType : uint8_t {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftTimeStamp,
    ftFMTBcd,
    ftFixedWideChar,
    ftWideMemo,
    ftShortint,
    ftByte,
    ftExtended,
    ftLongWord,
    ftSingle,
    // Nested rows of a master row, and a reference to one row of another
    // dataset: their values live outside the record's Variants.
    ftDataSet,
    ftReference,
};

// The Variant type a field of the kind holds: texts and memos varString,
// small integers their range-checked codes (held as Int32, varLongWord as
// Int64), BCD and currency varCurrency, FMT BCD and the floats varDouble
// (varSingle for ftSingle), every date and time kind varDate, binary kinds
// varBytes. ftUnknown gives varVariant: a value converted to it stays as it is.
VarType FieldTypeVarType(TFieldType type);

// The field kind for a Variant type, as parameters take it from their value:
// ftUnknown for Empty, Null, Variant and arrays of Variants; ftBCD for
// Currency; ftDateTime for dates; ftWideString for text; ftBlob for bytes.
TFieldType VarTypeToDataType(VarType type);

// The kind's name without the "ft" prefix ("String", "Largeint").
QString FieldTypeName(TFieldType type);

} // namespace lorvane::core
