#include "core/util/variant.h"

#include "core/util/format_settings.h"
#include "core/util/integer_text.h"
#include "core/util/text.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <cfloat>
#include <cmath>
#include <ostream>

namespace lorvane::core {

struct Variant::ArrayData {
    QList<Variant> items;
};

// Reaches the storage from the helpers below without widening the class.
struct VariantAccess {
    static double date(const Variant& v) { return std::get<Variant::DateBox>(v.fData).value; }
    static bool boolean(const Variant& v) { return std::get<bool>(v.fData); }
    static int32_t int32(const Variant& v) { return std::get<int32_t>(v.fData); }
    static int64_t int64(const Variant& v) { return std::get<int64_t>(v.fData); }
    static double dbl(const Variant& v) { return std::get<double>(v.fData); }
    static Currency curr(const Variant& v) { return std::get<Currency>(v.fData); }
    static const QString& str(const Variant& v) { return std::get<QString>(v.fData); }
    static const QByteArray& bytes(const Variant& v) { return std::get<QByteArray>(v.fData); }
    static const QList<Variant>& items(const Variant& v)
    {
        return std::get<std::shared_ptr<Variant::ArrayData>>(v.fData)->items;
    }
    static QList<Variant>& mutableItems(Variant& v)
    {
        auto& p = std::get<std::shared_ptr<Variant::ArrayData>>(v.fData);
        if (p.use_count() > 1)
            p = std::make_shared<Variant::ArrayData>(*p);
        return p->items;
    }
    static Variant makeArray(QList<Variant> items)
    {
        Variant v;
        v.fData = std::make_shared<Variant::ArrayData>(Variant::ArrayData{std::move(items)});
        return v;
    }
};

namespace {

using K = Variant::Kind;
using A = VariantAccess;

[[noreturn]] void castError(const Variant& v, VarType to)
{
    throw EVariantTypeCastError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                    .arg(VarTypeAsText(v.varType()), VarTypeAsText(to)));
}

[[noreturn]] void overflowError(const Variant& v, VarType to)
{
    throw EVariantOverflowError(QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
                                    .arg(VarTypeAsText(v.varType()), VarTypeAsText(to)));
}

[[noreturn]] void invalidOp()
{
    throw EVariantInvalidOpError(QStringLiteral("Invalid variant operation"));
}

[[noreturn]] void badIndex()
{
    throw EVariantBadIndexError(QStringLiteral("Variant or safe array index out of bounds"));
}

// Whole numbers as the framework's integer reading accepts them: blanks
// around, a sign, decimal digits or "$"/"0x" hexadecimal. False on overflow.
bool parseInt64(QStringView text, int64_t& out)
{
    return TryReadInteger(QStringView(Trim(text)), out, true);
}

// Round half to even, the rule of every double-to-integer conversion here,
// so 2.5 and 3.5 do not both round up.
int64_t roundToInt64(double d, const Variant& from, VarType to)
{
    if (std::isnan(d))
        overflowError(from, to);
    const double r = std::nearbyint(d);
    if (r < -9223372036854775808.0 || r >= 9223372036854775808.0)
        overflowError(from, to);
    return int64_t(r);
}

int64_t roundCurrency(Currency c)
{
    const int64_t raw = c.raw();
    int64_t q = raw / Currency::Scale;
    const int64_t r = raw % Currency::Scale;
    const int64_t half = Currency::Scale / 2;
    if (r > half || (r == half && (q & 1)))
        ++q;
    else if (r < -half || (r == -half && (q & 1)))
        --q;
    return q;
}

int64_t toInt64As(const Variant& v, VarType to)
{
    switch (v.kind()) {
    case K::Empty: return 0;
    case K::Bool: return A::boolean(v) ? -1 : 0;
    case K::Int32: return A::int32(v);
    case K::Int64: return A::int64(v);
    case K::Double: return roundToInt64(A::dbl(v), v, to);
    case K::Currency: return roundCurrency(A::curr(v));
    case K::DateTime: return roundToInt64(A::date(v), v, to);
    case K::String: {
        int64_t i = 0;
        if (parseInt64(A::str(v), i))
            return i;
        double d = 0;
        if (TryStrToFloat(A::str(v), d))
            return roundToInt64(d, v, to);
        castError(v, to);
    }
    default: castError(v, to);
    }
}

int64_t checkedRange(const Variant& v, VarType to, int64_t lo, int64_t hi)
{
    const int64_t i = toInt64As(v, to);
    if (i < lo || i > hi)
        overflowError(v, to);
    return i;
}

QString currToStr(Currency c, const FormatSettings& fs)
{
    QString s = c.toString(Currency::Decimals, fs.decimalSeparator);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(fs.decimalSeparator))
        s.chop(1);
    return s;
}

bool isIntegral(K k) { return k == K::Bool || k == K::Int32 || k == K::Int64; }
bool isNumberKind(K k) { return isIntegral(k) || k == K::Double || k == K::Currency || k == K::DateTime; }

Variant zeroOf(K k)
{
    switch (k) {
    case K::String: return Variant(QString());
    case K::Bool: return Variant(false);
    case K::Int32: return Variant(0);
    case K::Int64: return Variant(int64_t(0));
    case K::Double: return Variant(0.0);
    case K::Currency: return Variant(Currency());
    case K::DateTime: return Variant::fromDateTime(0);
    default: return Variant();
    }
}

int64_t ordinalOf(const Variant& v)
{
    switch (v.kind()) {
    case K::Bool: return A::boolean(v) ? -1 : 0;
    case K::Int32: return A::int32(v);
    default: return A::int64(v);
    }
}

double numberOf(const Variant& v)
{
    switch (v.kind()) {
    case K::Double: return A::dbl(v);
    case K::DateTime: return A::date(v);
    case K::Currency: return A::curr(v).toDouble();
    default: return double(ordinalOf(v));
    }
}

// Empty as 0, numbers and dates as their double, text through the reader;
// the other kinds cannot become the target type.
template <typename Reader>
double numberOrText(const Variant& v, VarType target, Reader read)
{
    switch (v.kind()) {
    case K::Empty: return 0;
    case K::Bool:
    case K::Int32:
    case K::Int64:
    case K::Double:
    case K::Currency:
    case K::DateTime: return numberOf(v);
    case K::String: {
        double d = 0;
        if (read(A::str(v), d))
            return d;
        castError(v, target);
    }
    default: castError(v, target);
    }
}

__int128 scaledOf(const Variant& v)
{
    if (v.kind() == K::Currency)
        return A::curr(v).raw();
    return __int128(ordinalOf(v)) * Currency::Scale;
}

// A text read as a value of the other side's kind, for comparing and arithmetic.
Variant textAs(const Variant& text, K k)
{
    const QString& s = A::str(text);
    switch (k) {
    case K::Bool: return Variant(text.toBool());
    case K::Int32:
    case K::Int64: {
        int64_t i = 0;
        if (parseInt64(s, i))
            return Variant(i);
        return Variant(text.toDouble());
    }
    case K::Currency: {
        if (auto c = Currency::fromText(s, FormatSettings::current().decimalSeparator))
            return Variant(*c);
        return Variant(text.toDouble());
    }
    case K::DateTime: {
        TDateTime d = 0;
        double f = 0;
        if (TryStrToDateTime(s, d))
            return Variant::fromDateTime(d);
        if (TryStrToFloat(s, f))
            return Variant::fromDateTime(f);
        castError(text, varDate);
    }
    default: return Variant(text.toDouble());
    }
}

std::partial_ordering compareValues(const Variant& a, const Variant& b, bool forEquality)
{
    const K ka = a.kind(), kb = b.kind();
    if (ka == K::Null || kb == K::Null) {
        if (ka == kb)
            return std::partial_ordering::equivalent;
        return ka == K::Null ? std::partial_ordering::less : std::partial_ordering::greater;
    }
    if (a.isArray() || b.isArray()) {
        if (ka == K::Bytes && kb == K::Bytes) {
            const int c = A::bytes(a).compare(A::bytes(b));
            return c <=> 0;
        }
        if (!forEquality || !a.isArray() || !b.isArray())
            invalidOp();
        const qsizetype n = a.arrayLength();
        if (n != b.arrayLength())
            return std::partial_ordering::unordered;
        for (qsizetype i = 0; i < n; ++i)
            if (compareValues(a.at(i), b.at(i), true) != 0)
                return std::partial_ordering::unordered;
        return std::partial_ordering::equivalent;
    }
    if (ka == K::Empty || kb == K::Empty) {
        if (ka == kb)
            return std::partial_ordering::equivalent;
        return ka == K::Empty ? compareValues(zeroOf(kb), b, forEquality) : compareValues(a, zeroOf(ka), forEquality);
    }
    if (ka == K::String && kb == K::String)
        return A::str(a).compare(A::str(b), Qt::CaseSensitive) <=> 0;
    if (ka == K::String)
        return compareValues(textAs(a, kb), b, forEquality);
    if (kb == K::String)
        return compareValues(a, textAs(b, ka), forEquality);
    if (!isNumberKind(ka) || !isNumberKind(kb))
        invalidOp();
    if (isIntegral(ka) && isIntegral(kb))
        return ordinalOf(a) <=> ordinalOf(b);
    if (ka == K::Double || kb == K::Double || ka == K::DateTime || kb == K::DateTime)
        return numberOf(a) <=> numberOf(b);
    return scaledOf(a) <=> scaledOf(b);
}

Variant arithmetic(const Variant& a, const Variant& b, char op)
{
    K ka = a.kind(), kb = b.kind();
    if (ka == K::Null || kb == K::Null)
        return Variant::null();
    if (a.isArray() || b.isArray())
        invalidOp();
    if (ka == K::Empty && kb == K::Empty)
        return Variant();
    if (ka == K::Empty)
        return arithmetic(zeroOf(kb), b, op);
    if (kb == K::Empty)
        return arithmetic(a, zeroOf(ka), op);
    if (ka == K::String && kb == K::String) {
        if (op == '+')
            return Variant(A::str(a) + A::str(b));
        return arithmetic(Variant(a.toDouble()), Variant(b.toDouble()), op);
    }
    if (ka == K::String)
        return arithmetic(textAs(a, kb == K::Bool ? K::Int32 : kb), b, op);
    if (kb == K::String)
        return arithmetic(a, textAs(b, ka == K::Bool ? K::Int32 : ka), op);
    if (!isNumberKind(ka) || !isNumberKind(kb))
        invalidOp();

    auto apply = [op](auto x, auto y) { return op == '+' ? x + y : op == '-' ? x - y : x * y; };
    if (isIntegral(ka) && isIntegral(kb)) {
        const __int128 r = apply(__int128(ordinalOf(a)), __int128(ordinalOf(b)));
        // Int32 operands keep Int32 while the result fits; Int64 stays Int64.
        if (ka != K::Int64 && kb != K::Int64 && r >= INT32_MIN && r <= INT32_MAX)
            return Variant(int32_t(r));
        if (r >= INT64_MIN && r <= INT64_MAX)
            return Variant(int64_t(r));
        return Variant(double(r));
    }
    if (ka == K::DateTime || kb == K::DateTime) {
        const double r = apply(numberOf(a), numberOf(b));
        if (op == '*' || (op == '-' && ka == K::DateTime && kb == K::DateTime))
            return Variant(r);
        return Variant::fromDateTime(r);
    }
    if (ka == K::Double || kb == K::Double)
        return Variant(apply(numberOf(a), numberOf(b)));
    // Currency with a whole number or another Currency stays exact.
    __int128 r;
    if (op == '*') {
        if (ka == K::Currency && kb == K::Currency)
            return Variant(A::curr(a) * A::curr(b));
        // One side is whole: its value times the other's ten-thousandths, which
        // fits 128 bits (scaling both sides first would not).
        r = ka == K::Currency ? __int128(A::curr(a).raw()) * ordinalOf(b) : __int128(ordinalOf(a)) * A::curr(b).raw();
    } else {
        r = apply(scaledOf(a), scaledOf(b));
    }
    if (r < INT64_MIN || r > INT64_MAX)
        throw EVariantOverflowError(QStringLiteral("Variant overflow"));
    return Variant(Currency::fromRaw(int64_t(r)));
}

} // namespace

QString VarTypeAsText(VarType type)
{
    const uint16_t code = type;
    QString base;
    switch (code & 0x0FFF) {
    case varEmpty: base = QStringLiteral("Empty"); break;
    case varNull: base = QStringLiteral("Null"); break;
    case varSmallint: base = QStringLiteral("Smallint"); break;
    case varInteger: base = QStringLiteral("Integer"); break;
    case varSingle: base = QStringLiteral("Single"); break;
    case varDouble: base = QStringLiteral("Double"); break;
    case varCurrency: base = QStringLiteral("Currency"); break;
    case varDate: base = QStringLiteral("Date"); break;
    case varOleStr: base = QStringLiteral("OleStr"); break;
    case varBoolean: base = QStringLiteral("Boolean"); break;
    case varVariant: base = QStringLiteral("Variant"); break;
    case varShortInt: base = QStringLiteral("ShortInt"); break;
    case varByte: base = QStringLiteral("Byte"); break;
    case varWord: base = QStringLiteral("Word"); break;
    case varLongWord: base = QStringLiteral("LongWord"); break;
    case varInt64: base = QStringLiteral("Int64"); break;
    case varUInt64: base = QStringLiteral("UInt64"); break;
    case varString: base = QStringLiteral("String"); break;
    case varUString: base = QStringLiteral("UnicodeString"); break;
    default: base = QStringLiteral("$%1").arg(code & 0x0FFF, 4, 16, QLatin1Char('0')).toUpper(); break;
    }
    return (code & varArray) ? QStringLiteral("Array ") + base : base;
}

Variant::Variant(const Array& items)
{
    *this = VariantAccess::makeArray(items);
}

Variant Variant::arrayOf(std::initializer_list<Variant> items)
{
    return VariantAccess::makeArray(QList<Variant>(items));
}

VarType Variant::varType() const
{
    switch (kind()) {
    case K::Empty: return varEmpty;
    case K::Null: return varNull;
    case K::Bool: return varBoolean;
    case K::Int32: return varInteger;
    case K::Int64: return varInt64;
    case K::Double: return varDouble;
    case K::Currency: return varCurrency;
    case K::DateTime: return varDate;
    case K::String: return varString;
    case K::Bytes: return varBytes;
    case K::Array: return varArrayOfVariant;
    }
    return varEmpty;
}

bool Variant::isOrdinal() const
{
    return isIntegral(kind());
}

bool Variant::isFloat() const
{
    return kind() == K::Double || kind() == K::Currency;
}

bool Variant::toBool() const
{
    switch (kind()) {
    case K::Empty: return false;
    case K::Bool: return A::boolean(*this);
    case K::Int32:
    case K::Int64:
    case K::Double:
    case K::Currency:
    case K::DateTime: return numberOf(*this) != 0;
    case K::String: {
        const QString t = Trim(A::str(*this));
        if (SameText(t, u"True"))
            return true;
        if (SameText(t, u"False"))
            return false;
        int64_t i = 0;
        if (parseInt64(t, i))
            return i != 0;
        double d = 0;
        if (TryStrToFloat(t, d))
            return d != 0;
        castError(*this, varBoolean);
    }
    default: castError(*this, varBoolean);
    }
}

int32_t Variant::toInt() const
{
    return int32_t(checkedRange(*this, varInteger, INT32_MIN, INT32_MAX));
}

int64_t Variant::toInt64() const
{
    return toInt64As(*this, varInt64);
}

double Variant::toDouble() const
{
    return numberOrText(*this, varDouble, [](QStringView text, double& d) { return TryStrToFloat(text, d); });
}

Currency Variant::toCurrency() const
{
    switch (kind()) {
    case K::Empty: return Currency();
    case K::Bool:
    case K::Int32:
    case K::Int64: {
        const int64_t i = ordinalOf(*this);
        if (i > INT64_MAX / Currency::Scale || i < INT64_MIN / Currency::Scale)
            overflowError(*this, varCurrency);
        return Currency::fromInt(i);
    }
    case K::Currency: return A::curr(*this);
    case K::Double:
    case K::DateTime:
        try {
            return Currency::fromDouble(numberOf(*this));
        } catch (const EMathError&) {
            overflowError(*this, varCurrency);
        }
    case K::String:
        if (auto c = Currency::fromText(A::str(*this), FormatSettings::current().decimalSeparator))
            return *c;
        castError(*this, varCurrency);
    default: castError(*this, varCurrency);
    }
}

TDateTime Variant::toDateTime() const
{
    return numberOrText(*this, varDate, [](QStringView text, TDateTime& d) { return TryStrToDateTime(text, d); });
}

QString Variant::toString() const
{
    const FormatSettings& fs = FormatSettings::current();
    switch (kind()) {
    case K::Empty: return QString();
    case K::Bool: return A::boolean(*this) ? QStringLiteral("True") : QStringLiteral("False");
    case K::Int32: return QString::number(A::int32(*this));
    case K::Int64: return QString::number(A::int64(*this));
    case K::Double: return FloatToStr(A::dbl(*this), fs);
    case K::Currency: return currToStr(A::curr(*this), fs);
    case K::DateTime: return DateTimeToStr(A::date(*this), fs);
    case K::String: return A::str(*this);
    case K::Bytes: return QString::fromUtf8(A::bytes(*this));
    default: castError(*this, varString);
    }
}

QByteArray Variant::toBytes() const
{
    switch (kind()) {
    case K::Bytes: return A::bytes(*this);
    case K::Array: {
        QByteArray out;
        for (const Variant& e : A::items(*this)) {
            const int64_t b = e.toInt64();
            if (b < 0 || b > 255)
                overflowError(e, varByte);
            out.append(char(b));
        }
        return out;
    }
    case K::Null: castError(*this, varBytes);
    default: return toString().toUtf8();
    }
}

Variant::Array Variant::toArray() const
{
    if (kind() == K::Array)
        return A::items(*this);
    if (kind() == K::Bytes) {
        QList<Variant> out;
        out.reserve(A::bytes(*this).size());
        for (char c : A::bytes(*this))
            out.append(Variant(int32_t(uint8_t(c))));
        return out;
    }
    castError(*this, varArrayOfVariant);
}

Variant Variant::asType(VarType type) const
{
    switch (type) {
    case varEmpty: return Variant();
    case varNull: return Variant::null();
    case varVariant: return *this;
    default: break;
    }
    if (isNull())
        castError(*this, type);
    switch (type) {
    case varBoolean: return Variant(toBool());
    case varInteger: return Variant(toInt());
    case varSmallint: return Variant(int32_t(checkedRange(*this, type, INT16_MIN, INT16_MAX)));
    case varShortInt: return Variant(int32_t(checkedRange(*this, type, INT8_MIN, INT8_MAX)));
    case varByte: return Variant(int32_t(checkedRange(*this, type, 0, UINT8_MAX)));
    case varWord: return Variant(int32_t(checkedRange(*this, type, 0, UINT16_MAX)));
    case varLongWord: return Variant(int64_t(checkedRange(*this, type, 0, UINT32_MAX)));
    case varUInt64: return Variant(int64_t(checkedRange(*this, type, 0, INT64_MAX)));
    case varInt64: return Variant(toInt64());
    case varDouble: return Variant(toDouble());
    case varSingle: {
        const double d = toDouble();
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX)
            overflowError(*this, type);
        return Variant(double(float(d)));
    }
    case varCurrency: return Variant(toCurrency());
    case varDate: return Variant::fromDateTime(toDateTime());
    case varString:
    case varUString:
    case varOleStr: return Variant(toString());
    case varBytes: return Variant(toBytes());
    case varArrayOfVariant:
        if (isArray())
            return Variant(toArray());
        castError(*this, type);
    default:
        throw EVariantTypeCastError(QStringLiteral("Invalid variant type conversion"));
    }
}

qsizetype Variant::arrayLength() const
{
    if (kind() == K::Array)
        return A::items(*this).size();
    if (kind() == K::Bytes)
        return A::bytes(*this).size();
    return -1;
}

Variant Variant::at(qsizetype index) const
{
    if (!isArray())
        invalidOp();
    if (index < 0 || index >= arrayLength())
        badIndex();
    if (kind() == K::Bytes)
        return Variant(int32_t(uint8_t(A::bytes(*this)[index])));
    return A::items(*this)[index];
}

void Variant::setAt(qsizetype index, const Variant& value)
{
    if (!isArray())
        invalidOp();
    if (index < 0 || index >= arrayLength())
        badIndex();
    if (kind() == K::Bytes) {
        const int64_t b = value.toInt64();
        if (b < 0 || b > 255)
            overflowError(value, varByte);
        std::get<QByteArray>(fData)[index] = char(b);
        return;
    }
    const Variant copy = value; // value may live inside this array
    VariantAccess::mutableItems(*this)[index] = copy;
}

bool Variant::equals(const Variant& other) const
{
    return compareValues(*this, other, true) == 0;
}

int Variant::compare(const Variant& a, const Variant& b)
{
    const auto r = compareValues(a, b, false);
    if (r == std::partial_ordering::unordered)
        invalidOp();
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

bool Variant::identical(const Variant& other) const
{
    if (kind() != other.kind())
        return false;
    switch (kind()) {
    case K::Empty:
    case K::Null: return true;
    case K::Bool: return A::boolean(*this) == A::boolean(other);
    case K::Int32: return A::int32(*this) == A::int32(other);
    case K::Int64: return A::int64(*this) == A::int64(other);
    case K::Double: return A::dbl(*this) == A::dbl(other) || (std::isnan(A::dbl(*this)) && std::isnan(A::dbl(other)));
    case K::Currency: return A::curr(*this) == A::curr(other);
    case K::DateTime: return A::date(*this) == A::date(other);
    case K::String: return A::str(*this) == A::str(other);
    case K::Bytes: return A::bytes(*this) == A::bytes(other);
    case K::Array: {
        const auto& x = A::items(*this);
        const auto& y = A::items(other);
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!x[i].identical(y[i]))
                return false;
        return true;
    }
    }
    return false;
}

Variant Variant::operator+(const Variant& other) const { return arithmetic(*this, other, '+'); }
Variant Variant::operator-(const Variant& other) const { return arithmetic(*this, other, '-'); }
Variant Variant::operator*(const Variant& other) const { return arithmetic(*this, other, '*'); }

QVariant Variant::toQVariant() const
{
    switch (kind()) {
    case K::Empty: return QVariant();
    case K::Null: return QVariant::fromValue(nullptr);
    case K::Bool: return QVariant(A::boolean(*this));
    case K::Int32: return QVariant(int(A::int32(*this)));
    case K::Int64: return QVariant(qlonglong(A::int64(*this)));
    case K::Double: return QVariant(A::dbl(*this));
    case K::Currency: return QVariant(A::curr(*this).toDouble());
    case K::DateTime: return QVariant(ToQDateTime(A::date(*this)));
    case K::String: return QVariant(A::str(*this));
    case K::Bytes: return QVariant(A::bytes(*this));
    case K::Array: {
        QVariantList list;
        for (const Variant& e : A::items(*this))
            list.append(e.toQVariant());
        return list;
    }
    }
    return QVariant();
}

Variant Variant::fromQVariant(const QVariant& value)
{
    if (!value.isValid())
        return Variant();
    if (value.isNull())
        return Variant::null();
    switch (value.typeId()) {
    case QMetaType::Nullptr: return Variant::null();
    case QMetaType::Bool: return Variant(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return Variant(int32_t(value.toInt()));
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong: return Variant(int64_t(value.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong: return Variant(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: return Variant(value.toDouble());
    case QMetaType::QString:
    case QMetaType::QChar: return Variant(value.toString());
    case QMetaType::QByteArray: return Variant(value.toByteArray());
    case QMetaType::QDate: return Variant::fromDateTime(ToDateTime(value.toDate()));
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        return Variant::fromDateTime(EncodeTime(t.hour(), t.minute(), t.second(), t.msec()));
    }
    case QMetaType::QDateTime: return Variant::fromDateTime(ToDateTime(value.toDateTime()));
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QList<Variant> items;
        for (const QVariant& e : value.toList())
            items.append(fromQVariant(e));
        return Variant(items);
    }
    default: break;
    }
    if (value.canConvert<QString>())
        return Variant(value.toString());
    throw EVariantTypeCastError(QStringLiteral("Could not convert variant of type (%1) into type (Variant)")
                                    .arg(QString::fromLatin1(value.typeName())));
}

namespace {
QString& nullText()
{
    static QString text;
    return text;
}
} // namespace

const QString& NullAsStringValue() { return nullText(); }
void SetNullAsStringValue(const QString& value) { nullText() = value; }

QString VarToStr(const Variant& v)
{
    return v.isNull() ? NullAsStringValue() : v.toString();
}

QString VarToStrDef(const Variant& v, const QString& def)
{
    return v.isEmptyOrNull() ? def : v.toString();
}

Variant VarAsType(const Variant& v, VarType type)
{
    return v.asType(type);
}

QString VarDebugText(const Variant& v)
{
    switch (v.kind()) {
    case K::Empty: return QStringLiteral("Empty");
    case K::Null: return QStringLiteral("Null");
    case K::String: return QStringLiteral("String \"%1\"").arg(A::str(v));
    case K::Bytes: return QStringLiteral("Bytes %1").arg(QString::fromLatin1(A::bytes(v).toHex()));
    case K::Double: return QStringLiteral("Double %1").arg(QString::number(A::dbl(v), 'g', 17));
    case K::DateTime: return QStringLiteral("Date %1").arg(QString::number(A::date(v), 'g', 17));
    case K::Currency: return QStringLiteral("Currency %1").arg(A::curr(v).toString());
    case K::Array: {
        QStringList parts;
        for (const Variant& e : A::items(v))
            parts.append(VarDebugText(e));
        return QStringLiteral("Array [%1]").arg(parts.join(QStringLiteral(", ")));
    }
    default: return VarTypeAsText(v.varType()) + QLatin1Char(' ') + v.toString();
    }
}

void PrintTo(const Variant& v, std::ostream* os)
{
    *os << VarDebugText(v).toStdString();
}

} // namespace lorvane::core
