#pragma once

#include "core/util/field_type.h"
#include "core/util/variant.h"

#include <QList>

#include <cstdint>
#include <initializer_list>

namespace lorvane::core {

bool VarIsEmptyOrNull(const Variant& v);

// Deep equality: Empty and Null count as equal to each other, arrays are
// equal when their lengths and elements are, everything else compares as the
// Variant comparison does. Values that cannot be compared are unequal: this
// never raises.
bool VarEquals(const Variant& a, const Variant& b) noexcept;

Variant VarNullIf(const Variant& v, const Variant& other); // Null when VarEquals
Variant VarIfThen(bool condition, const Variant& ifTrue, const Variant& ifFalse);

// An array of the values; Null when there are none.
Variant VarArrayFrom(std::initializer_list<Variant> values);
Variant VarArrayFrom(const QList<Variant>& values);
// The number of elements of an array, -1 for anything else.
qsizetype VarArrayLength(const Variant& v);

// The default for Null; otherwise the value converted to the type (Empty
// converts to 0 or the empty text; text that does not convert raises
// EVariantTypeCastError).
Variant VarAsTypeDef(const Variant& v, const Variant& def, VarType type);
double VarToFloatDef(const Variant& v, double def);
int32_t VarToIntDef(const Variant& v, int32_t def);
int32_t VarToInt(const Variant& v);
int64_t VarToInt64Def(const Variant& v, int64_t def);
int64_t VarToInt64(const Variant& v);

// Null when the value's text is the text for Null (NullAsStringValue(), empty
// by default, so Empty, Null and the empty text all give Null); otherwise the
// value converted to the Variant type of the field kind (FieldTypeVarType).
void VarAsFieldType(const Variant& v, TFieldType fieldType, Variant& result);
Variant VarAsFieldType(const Variant& v, TFieldType fieldType);

// The starting value of a sum over n fields: for n < 2 the single whole
// number 0, otherwise an array of n Double zeros.
void VarZeroArray(int n, Variant& result);

} // namespace lorvane::core
