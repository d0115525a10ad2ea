#pragma once

#include "core/util/currency.h"
#include "core/util/date_time.h"
#include "core/util/exception.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <type_traits>
#include <variant>

namespace lorvane::core {

// A value that does not fit the type it is converted to.
LORVANE_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError)
// An array position outside the array.
LORVANE_DECLARE_EXCEPTION(EVariantBadIndexError, EVariantError)
// An operation the values' types do not support ("Invalid variant operation").
LORVANE_DECLARE_EXCEPTION(EVariantInvalidOpError, EVariantError)

// Type codes with fixed numbers, so codes stored or exchanged by the data
// layer keep their meaning. Several codes only name a conversion
// target: a value converted to varSmallint is range-checked and held as an
// Int32, one converted to varLongWord is held as an Int64, varSingle as a Double.
enum VarType : uint16_t {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varSmallint = 0x0002,
    varInteger = 0x0003,
    varSingle = 0x0004,
    varDouble = 0x0005,
    varCurrency = 0x0006,
    varDate = 0x0007,
    varOleStr = 0x0008,
    varBoolean = 0x000B,
    varVariant = 0x000C,
    varShortInt = 0x0010,
    varByte = 0x0011,
    varWord = 0x0012,
    varLongWord = 0x0013,
    varInt64 = 0x0014,
    varUInt64 = 0x0015,
    varString = 0x0100,
    varUString = 0x0102,
    varArray = 0x2000,
    varArrayOfVariant = varArray | varVariant,
    varBytes = varArray | varByte,
};

// The name of a type in conversion messages ("Integer", "String",
// "Array Variant", ...).
QString VarTypeAsText(VarType type);

// The framework's dynamic value: Empty (unassigned), Null, Boolean,
// Int32, Int64, Double, Currency, DateTime, String, Bytes and a one-dimension,
// 0-based Array of Variants. Copies are cheap: strings, bytes and arrays are
// shared until written.
//
// Conversions: Empty reads as 0, false or empty text;
// Null raises EVariantTypeCastError for every conversion (VarToStr gives the
// empty text instead); True is -1 as a number; text is read as a number with
// FormatSettings::current(); doubles become integers by rounding half to even.
class Variant {
public:
    enum class Kind : uint8_t { Empty, Null, Bool, Int32, Int64, Double, Currency, DateTime, String, Bytes, Array };
    using Array = QList<Variant>;

    Variant() = default; // Empty
    Variant(bool v) : fData(v) {}
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    Variant(T v)
    {
        if constexpr (std::is_signed_v<T> ? sizeof(T) <= 4 : sizeof(T) < 4)
            fData = int32_t(v);
        else if constexpr (std::is_signed_v<T> || sizeof(T) < 8)
            fData = int64_t(v);
        else if (v <= uint64_t(INT64_MAX))
            fData = int64_t(v);
        else
            fData = double(v);
    }
    Variant(double v) : fData(v) {}
    Variant(float v) : fData(double(v)) {}
    Variant(Currency v) : fData(v) {}
    Variant(const QString& v) : fData(v) {}
    Variant(QString&& v) : fData(std::move(v)) {}
    Variant(const char* utf8) : fData(QString::fromUtf8(utf8)) {}
    Variant(QLatin1StringView v) : fData(QString(v)) {}
    Variant(QStringView v) : fData(v.toString()) {}
    Variant(const QByteArray& v) : fData(v) {}
    Variant(const Array& items);

    static Variant null() { Variant v; v.fData = NullTag{}; return v; }
    static Variant empty() { return Variant(); }
    static Variant fromDateTime(TDateTime value) { Variant v; v.fData = DateBox{value}; return v; }
    static Variant fromQVariant(const QVariant& value);
    static Variant arrayOf(std::initializer_list<Variant> items);

    Kind kind() const { return Kind(fData.index()); }
    VarType varType() const;
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isEmptyOrNull() const { return isEmpty() || isNull(); }
    // Bytes count as an array of bytes, so array code handles both alike.
    bool isArray() const { return kind() == Kind::Array || kind() == Kind::Bytes; }
    bool isString() const { return kind() == Kind::String; }
    // Ordinals (Boolean included, as True is -1 as a number) and floats (Currency
    // included); dates are not numeric.
    bool isOrdinal() const;
    bool isFloat() const;
    bool isNumeric() const { return isOrdinal() || isFloat(); }

    // Strict conversions: raise EVariantTypeCastError when the value cannot
    // take the type (Null, arrays, text that is no number) and
    // EVariantOverflowError when it does not fit.
    bool toBool() const;
    int32_t toInt() const;
    int64_t toInt64() const;
    double toDouble() const;
    Currency toCurrency() const;
    TDateTime toDateTime() const;
    QString toString() const;
    QByteArray toBytes() const; // text as UTF-8
    Array toArray() const;      // bytes as Int32 elements
    // The value converted to a type code (as VarAsType does). Empty
    // and Null convert only to themselves (Null to varVariant stays Null).
    Variant asType(VarType type) const;

    // Arrays: length -1 for a value that is no array; positions are 0-based
    // and an outside position raises EVariantBadIndexError.
    qsizetype arrayLength() const;
    Variant at(qsizetype index) const;
    void setAt(qsizetype index, const Variant& value);

    // Comparison: numbers against numbers across their types,
    // text against text case-sensitively, text against a number or date by
    // reading the text as one (EVariantTypeCastError when it is none), Empty
    // as the other side's zero or empty text, Null equal only to Null and below
    // everything else. Arrays are equal element by element; ordering them, or
    // comparing incomparable kinds, raises EVariantInvalidOpError.
    bool equals(const Variant& other) const;
    static int compare(const Variant& a, const Variant& b); // -1, 0, 1
    bool operator==(const Variant& other) const { return equals(other); }
    // Same kind and same value, never raising: Int32 1 and Int64 1 differ.
    bool identical(const Variant& other) const;

    // Arithmetic: Null absorbs, Empty acts as zero, integers
    // widen to Int64 on overflow, Currency stays exact, a date plus a number is
    // a date, text joins text and reads as a number otherwise.
    Variant operator+(const Variant& other) const;
    Variant operator-(const Variant& other) const;
    Variant operator*(const Variant& other) const;
    Variant& operator+=(const Variant& other) { return *this = *this + other; }

    // Qt boundaries: Empty becomes an invalid QVariant, Null a null one
    // (std::nullptr_t), Currency a double, DateTime a QDateTime, Array a
    // QVariantList. Back: invalid is Empty, null values are Null, small
    // integers Int32, QDate/QTime/QDateTime DateTime; other types convertible
    // to text are String, the rest raise EVariantTypeCastError.
    QVariant toQVariant() const;

private:
    struct NullTag { };
    struct DateBox { double value; };
    struct ArrayData;
    using Storage = std::variant<std::monostate, NullTag, bool, int32_t, int64_t, double, Currency, DateBox,
                                 QString, QByteArray, std::shared_ptr<ArrayData>>;
    Storage fData;

    friend struct VariantAccess;
};

inline Variant Null() { return Variant::null(); }
inline Variant Unassigned() { return Variant(); }

// The text for Null in text conversions (VarToStr, VarAsFieldType):
// empty unless changed. Process-wide, main thread only.
const QString& NullAsStringValue();
void SetNullAsStringValue(const QString& value);

// Text of a value with Null as NullAsStringValue(); raises for arrays.
QString VarToStr(const Variant& v);
QString VarToStrDef(const Variant& v, const QString& def); // def for Empty and Null
Variant VarAsType(const Variant& v, VarType type);

// Test output ("Int32 12", "String \"a\"", "Array [1, 2]").
QString VarDebugText(const Variant& v);
void PrintTo(const Variant& v, std::ostream* os);

} // namespace lorvane::core
