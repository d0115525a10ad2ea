#include "core/util/variant.h"

#include "core/util/format_settings.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

using namespace lorvane::core;

namespace {

Variant S(const char* s) { return Variant(QString::fromUtf8(s)); }
Variant D(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return Variant::fromDateTime(EncodeDateTime(y, m, d, h, n, s)); }
Variant C(const char* text) { return Variant(*Currency::fromText(QString::fromUtf8(text))); }

class VariantTest : public ::testing::Test {
protected:
    void SetUp() override { FormatSettings::setCurrent(FormatSettings::brazilian()); }
    void TearDown() override
    {
        FormatSettings::resetCurrent();
        SetNullAsStringValue(QString());
    }

    static FormatSettings american()
    {
        FormatSettings fs;
        fs.decimalSeparator = QLatin1Char('.');
        fs.thousandSeparator = QLatin1Char(',');
        fs.dateOrder = FormatSettings::DateOrder::MDY;
        fs.shortDateFormat = QStringLiteral("m/d/yyyy");
        fs.longTimeFormat = QStringLiteral("h:nn:ss am/pm");
        return fs;
    }
};

template <typename E>
void expectThrowWithMessage(const std::function<void()>& f, const char* message)
{
    try {
        f();
        ADD_FAILURE() << "nothing raised, expected: " << message;
    } catch (const E& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(message));
    }
}

} // namespace

TEST_F(VariantTest, ConstructorsPickTheNaturalKind)
{
    struct Case { Variant v; Variant::Kind kind; VarType type; };
    const Case cases[] = {
        {Variant(), Variant::Kind::Empty, varEmpty},
        {Null(), Variant::Kind::Null, varNull},
        {Variant(true), Variant::Kind::Bool, varBoolean},
        {Variant(short(3)), Variant::Kind::Int32, varInteger},
        {Variant(7), Variant::Kind::Int32, varInteger},
        {Variant(uint32_t(4000000000u)), Variant::Kind::Int64, varInt64},
        {Variant(qlonglong(5)), Variant::Kind::Int64, varInt64},
        {Variant(int64_t(5)), Variant::Kind::Int64, varInt64},
        {Variant(UINT64_MAX), Variant::Kind::Double, varDouble},
        {Variant(1.5f), Variant::Kind::Double, varDouble},
        {C("1.5"), Variant::Kind::Currency, varCurrency},
        {D(2025, 1, 2), Variant::Kind::DateTime, varDate},
        {Variant("texto"), Variant::Kind::String, varString},
        {Variant(QByteArray("\x01\x02", 2)), Variant::Kind::Bytes, varBytes},
        {Variant::arrayOf({1, "a"}), Variant::Kind::Array, varArrayOfVariant},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.kind(), c.kind) << VarDebugText(c.v).toStdString();
        EXPECT_EQ(c.v.varType(), c.type) << VarDebugText(c.v).toStdString();
    }
    EXPECT_EQ(Variant(UINT64_MAX).toDouble(), 18446744073709551615.0);
    EXPECT_EQ(VarTypeAsText(varArrayOfVariant), QStringLiteral("Array Variant"));
    EXPECT_TRUE(Variant(true).isNumeric());
    EXPECT_FALSE(D(2025, 1, 2).isNumeric());
    EXPECT_TRUE(Variant(QByteArray("x")).isArray());
}

TEST_F(VariantTest, TextReadsAsNumbersWithTheRegionalSettings)
{
    EXPECT_EQ(S("12").toInt(), 12);
    EXPECT_EQ(S(" -12 ").toInt64(), -12);
    EXPECT_EQ(S("$1F").toInt(), 31);
    EXPECT_EQ(S("1,5").toDouble(), 1.5);
    EXPECT_EQ(S("1,5").toCurrency(), Currency::fromRaw(15000));
    EXPECT_EQ(S("1,5").toInt(), 2);  // rounded half to even
    EXPECT_EQ(S("2,5").toInt(), 2);
    EXPECT_EQ(S("-2,5").toInt64(), -2);
    EXPECT_EQ(S("9223372036854775807").toInt64(), INT64_MAX); // exact, not through a double
    EXPECT_EQ(S("12/10/2025 10:08").toDateTime(), EncodeDateTime(2025, 10, 12, 10, 8));

    FormatSettings::setCurrent(american());
    EXPECT_EQ(S("1.5").toDouble(), 1.5);
    EXPECT_THROW(S("1,5").toDouble(), EVariantTypeCastError);

    FormatSettings::setCurrent(FormatSettings::brazilian());
    expectThrowWithMessage<EVariantTypeCastError>([] { S("abc").toDouble(); },
                                                  "Could not convert variant of type (String) into type (Double)");
    expectThrowWithMessage<EVariantTypeCastError>([] { S("1.5").toInt(); },
                                                  "Could not convert variant of type (String) into type (Integer)");
    expectThrowWithMessage<EVariantTypeCastError>([] { Null().toInt(); },
                                                  "Could not convert variant of type (Null) into type (Integer)");
    EXPECT_THROW(S("abc").toCurrency(), EVariantTypeCastError);
    EXPECT_THROW(S("31/02/2025").toDateTime(), EVariantTypeCastError);
    EXPECT_THROW(Null().toDouble(), EVariantError);
    EXPECT_THROW(Null().toString(), EVariantTypeCastError);
    EXPECT_THROW(Variant::arrayOf({1}).toInt(), EVariantTypeCastError);
}

TEST_F(VariantTest, EmptyReadsAsZeroAndBooleansAsMinusOne)
{
    const Variant e;
    EXPECT_EQ(e.toInt(), 0);
    EXPECT_EQ(e.toDouble(), 0.0);
    EXPECT_EQ(e.toString(), QString());
    EXPECT_FALSE(e.toBool());
    EXPECT_EQ(e.toCurrency(), Currency());

    EXPECT_EQ(Variant(true).toInt(), -1);
    EXPECT_EQ(Variant(true).toDouble(), -1.0);
    EXPECT_EQ(Variant(false).toInt(), 0);

    struct BoolCase { Variant v; bool expected; };
    const BoolCase bools[] = {
        {S("true"), true}, {S(" FALSE "), false}, {S("0"), false}, {S("2"), true},
        {S("0,0"), false}, {Variant(0.1), true}, {C("0"), false}, {Variant(-3), true},
    };
    for (const auto& c : bools)
        EXPECT_EQ(c.v.toBool(), c.expected) << VarDebugText(c.v).toStdString();
    EXPECT_THROW(S("yes").toBool(), EVariantTypeCastError);
}

TEST_F(VariantTest, ValuesOutsideTheTargetRangeOverflow)
{
    EXPECT_THROW(Variant(int64_t(1) << 40).toInt(), EVariantOverflowError);
    EXPECT_THROW(Variant(1e300).toInt64(), EVariantOverflowError);
    EXPECT_THROW(Variant(std::nan("")).toInt64(), EVariantOverflowError);
    EXPECT_THROW(Variant(1e300).toCurrency(), EVariantOverflowError);
    EXPECT_THROW(Variant(INT64_MAX).toCurrency(), EVariantOverflowError);
    EXPECT_EQ(Variant(INT32_MAX).toInt(), INT32_MAX);
    EXPECT_EQ(Variant(2147483647.4).toInt(), INT32_MAX);
    EXPECT_THROW(Variant(2147483647.6).toInt(), EVariantOverflowError);
    EXPECT_EQ(C("2.5").toInt(), 2);
    EXPECT_EQ(C("3.5").toInt(), 4);
    EXPECT_EQ(C("-3.5").toInt(), -4);
    EXPECT_EQ(C("-2.5001").toInt(), -3);
}

TEST_F(VariantTest, TextOfEveryKind)
{
    struct Case { Variant v; const char* brazilian; const char* american; };
    const Case cases[] = {
        {Variant(true), "True", "True"},
        {Variant(false), "False", "False"},
        {Variant(-42), "-42", "-42"},
        {Variant(INT64_MIN), "-9223372036854775808", "-9223372036854775808"},
        {Variant(1.5), "1,5", "1.5"},
        {Variant(0.1 + 0.2), "0,3", "0.3"},
        {C("2.5"), "2,5", "2.5"},
        {C("3"), "3", "3"},
        {C("-0.0001"), "-0,0001", "-0.0001"},
        {D(2025, 10, 12, 10, 8, 20), "12/10/2025 10:08:20", "10/12/2025 10:08:20 AM"},
        {D(2025, 10, 2, 15, 0, 0), "02/10/2025 15:00:00", "10/2/2025 3:00:00 PM"},
        {D(2025, 10, 12), "12/10/2025", "10/12/2025"},
        {Variant::fromDateTime(0.5), "12:00:00", "12:00:00 PM"},
        {Variant::fromDateTime(0), "30/12/1899", "12/30/1899"},
        {Variant(QByteArray("ol\xc3\xa1")), "olá", "olá"},
        {Variant(), "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.v.toString(), QString::fromUtf8(c.brazilian)) << VarDebugText(c.v).toStdString();
    FormatSettings::setCurrent(american());
    for (const auto& c : cases)
        EXPECT_EQ(c.v.toString(), QString::fromUtf8(c.american)) << VarDebugText(c.v).toStdString();

    EXPECT_EQ(VarToStr(Null()), QString());
    SetNullAsStringValue(QStringLiteral("<null>"));
    EXPECT_EQ(VarToStr(Null()), QStringLiteral("<null>"));
    EXPECT_EQ(VarToStrDef(Variant(), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(VarToStrDef(Variant(3), QStringLiteral("x")), QStringLiteral("3"));
}

TEST_F(VariantTest, EqualityAcrossTypes)
{
    struct Case { Variant a; Variant b; bool equal; };
    const Case cases[] = {
        {Variant(1), Variant(int64_t(1)), true},
        {Variant(1), Variant(1.0), true},
        {Variant(1), Variant(1.25), false},
        {C("1.5"), Variant(1.5), true},
        {C("1.5"), Variant(2), false},
        {C("2"), Variant(int64_t(2)), true},
        {S("12"), Variant(12), true},
        {Variant(12), S(" 12 "), true},
        {S("1,5"), Variant(1.5), true},
        {S("1,5"), C("1.5"), true},
        {S("12"), Variant(13), false},
        {S("a"), S("a"), true},
        {S("a"), S("A"), false},
        {S("12"), S("12,0"), false}, // text against text stays text
        {Null(), Null(), true},
        {Null(), Variant(), false},
        {Null(), Variant(0), false},
        {Null(), S(""), false},
        {Variant(), Variant(), true},
        {Variant(), Variant(0), true},
        {Variant(), S(""), true},
        {Variant(), Variant(false), true},
        {Variant(), S("x"), false},
        {Variant(true), Variant(-1), true},
        {Variant(true), Variant(1), false},
        {S("True"), Variant(true), true},
        {D(2025, 10, 12), S("12/10/2025"), true},
        {D(2025, 10, 12), Variant(EncodeDate(2025, 10, 12)), true},
        {Variant(INT64_MAX), Variant(INT64_MAX - 1), false}, // exact, not through a double
        {Variant::arrayOf({1, "a"}), Variant::arrayOf({int64_t(1), "a"}), true},
        {Variant::arrayOf({1}), Variant::arrayOf({1, 2}), false},
        {Variant::arrayOf({1, "a"}), Variant::arrayOf({1, "b"}), false},
        {Variant(QByteArray("ab")), Variant(QByteArray("ab")), true},
        {Variant(QByteArray("ab")), Variant::arrayOf({97, 98}), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << VarDebugText(c.a).toStdString() << " vs " << VarDebugText(c.b).toStdString();
        EXPECT_EQ(c.b == c.a, c.equal) << VarDebugText(c.b).toStdString() << " vs " << VarDebugText(c.a).toStdString();
    }
    EXPECT_THROW((void)(S("abc") == Variant(1)), EVariantTypeCastError);
    EXPECT_THROW((void)(Variant::arrayOf({1}) == Variant(1)), EVariantInvalidOpError);
    EXPECT_THROW((void)(S("x") == D(2025, 1, 1)), EVariantTypeCastError);
}

TEST_F(VariantTest, OrderingAndIdentity)
{
    EXPECT_EQ(Variant::compare(Variant(2), Variant(10)), -1);
    EXPECT_EQ(Variant::compare(S("2"), S("10")), 1); // text order
    EXPECT_EQ(Variant::compare(S("2"), Variant(10)), -1); // numeric order
    EXPECT_EQ(Variant::compare(Null(), Variant(-5)), -1);
    EXPECT_EQ(Variant::compare(Variant(-5), Null()), 1);
    EXPECT_EQ(Variant::compare(C("0.0001"), Variant(0)), 1);
    EXPECT_EQ(Variant::compare(C("-3"), Variant(int64_t(-3))), 0);
    EXPECT_EQ(Variant::compare(Variant(), Variant(-1)), 1);
    EXPECT_THROW(Variant::compare(Variant::arrayOf({1}), Variant::arrayOf({1})), EVariantInvalidOpError);
    EXPECT_THROW(Variant::compare(Variant(std::nan("")), Variant(1.0)), EVariantInvalidOpError);

    EXPECT_FALSE(Variant(1).identical(Variant(int64_t(1))));
    EXPECT_TRUE(Variant::arrayOf({1, "a"}).identical(Variant::arrayOf({1, "a"})));
    EXPECT_FALSE(Null().identical(Variant()));
    EXPECT_TRUE(Variant(std::nan("")).identical(Variant(std::nan(""))));
}

TEST_F(VariantTest, Arithmetic)
{
    struct Case { Variant result; Variant expected; };
    const Case cases[] = {
        {Variant(2) + Variant(3), Variant(5)},
        {Variant(INT32_MAX) + Variant(1), Variant(int64_t(INT32_MAX) + 1)},
        {Variant(int64_t(2)) + Variant(3), Variant(int64_t(5))},
        {Variant(INT64_MAX) + Variant(1), Variant(9223372036854775808.0)},
        {C("0.1") + Variant(2), C("2.1")},
        {C("0.1") * Variant(3), C("0.3")},
        {C("1.5") * C("0.3333"), C("0.5")},
        {C("0.1") + Variant(0.5), Variant(0.6)},
        {S("1,5") + Variant(1), Variant(2.5)},
        {S("a") + S("b"), S("ab")},
        {S("5") - S("2"), Variant(3.0)},
        {Null() + Variant(1), Null()},
        {Variant() + Variant(3), Variant(3)},
        {D(2025, 1, 31) + Variant(1), D(2025, 2, 1)},
        {D(2025, 2, 1) - D(2025, 1, 31), Variant(1.0)},
        {Variant(true) + Variant(1), Variant(0)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.result.identical(c.expected))
            << VarDebugText(c.result).toStdString() << " expected " << VarDebugText(c.expected).toStdString();
    EXPECT_THROW(Variant::arrayOf({1}) + Variant(1), EVariantInvalidOpError);
    EXPECT_THROW(S("x") + Variant(1), EVariantTypeCastError);
    EXPECT_THROW(Variant(Currency::fromRaw(INT64_MAX)) + C("1"), EVariantOverflowError);
    // 2^62 x 737869762948.3821: a product past 128 bits if both sides were
    // scaled, whose wrapped remainder would fit a Currency.
    const Variant big(int64_t(1) << 62);
    const Variant amount(Currency::fromRaw(7378697629483821));
    EXPECT_THROW(amount * big, EVariantOverflowError);
    EXPECT_THROW(big * amount, EVariantOverflowError);
    EXPECT_TRUE((amount * Variant(int64_t(-1000))).identical(Variant(Currency::fromRaw(-7378697629483821000))));

    Variant sum = 0;
    for (int i = 1; i <= 3; ++i)
        sum += Variant(double(i));
    EXPECT_TRUE(sum.identical(Variant(6.0)));
}

TEST_F(VariantTest, ArraysAreCopiedOnWrite)
{
    Variant a = Variant::arrayOf({1, "b", Null()});
    const Variant copy = a;
    a.setAt(1, S("x"));
    EXPECT_EQ(a.at(1), S("x"));
    EXPECT_EQ(copy.at(1), S("b"));
    EXPECT_EQ(a.arrayLength(), 3);
    EXPECT_EQ(Variant(5).arrayLength(), -1);
    EXPECT_TRUE(a.at(2).isNull());
    a.setAt(0, a); // an array may hold a copy of itself
    EXPECT_EQ(a.at(0).arrayLength(), 3);
    EXPECT_EQ(a.at(0).at(1), S("x"));

    EXPECT_THROW(a.at(3), EVariantBadIndexError);
    EXPECT_THROW(a.at(-1), EVariantBadIndexError);
    EXPECT_THROW(a.setAt(3, 1), EVariantBadIndexError);
    EXPECT_THROW(Variant(1).at(0), EVariantInvalidOpError);

    Variant bytes(QByteArray("\x00\xff", 2));
    EXPECT_EQ(bytes.at(1).toInt(), 255);
    bytes.setAt(0, 65);
    EXPECT_EQ(bytes.toBytes(), QByteArray("A\xff"));
    EXPECT_THROW(bytes.setAt(0, 256), EVariantOverflowError);
    EXPECT_EQ(Variant::arrayOf({65, 66}).toBytes(), QByteArray("AB"));
    EXPECT_EQ(S("é").toBytes(), QByteArray("\xc3\xa9"));
}

TEST_F(VariantTest, AsTypeChecksTheTargetRange)
{
    struct Case { Variant v; VarType type; Variant expected; };
    const Case cases[] = {
        {S("12"), varInteger, Variant(12)},
        {Variant(12), varString, S("12")},
        {Variant(), varInteger, Variant(0)},
        {Variant(), varString, S("")},
        {Variant(-32768), varSmallint, Variant(-32768)},
        {Variant(255), varByte, Variant(255)},
        {Variant(4294967295.0), varLongWord, Variant(int64_t(4294967295))},
        {S("1,5"), varCurrency, C("1.5")},
        {Variant(45000), varDate, Variant::fromDateTime(45000)},
        {Variant(0.1), varSingle, Variant(double(0.1f))},
        {Null(), varVariant, Null()},
        {Variant(3), varNull, Null()},
        {Variant(QByteArray("A")), varArrayOfVariant, Variant::arrayOf({65})},
    };
    for (const auto& c : cases) {
        const Variant r = c.v.asType(c.type);
        EXPECT_TRUE(r.identical(c.expected)) << VarDebugText(c.v).toStdString() << " as " << VarTypeAsText(c.type).toStdString()
                                             << " gave " << VarDebugText(r).toStdString();
    }
    EXPECT_THROW(Variant(32768).asType(varSmallint), EVariantOverflowError);
    EXPECT_THROW(Variant(-1).asType(varByte), EVariantOverflowError);
    EXPECT_THROW(Variant(1e39).asType(varSingle), EVariantOverflowError);
    expectThrowWithMessage<EVariantTypeCastError>([] { Null().asType(varWord); },
                                                  "Could not convert variant of type (Null) into type (Word)");
    EXPECT_THROW(Variant(1).asType(varArrayOfVariant), EVariantTypeCastError);
}

TEST_F(VariantTest, QtBoundaryRoundTrips)
{
    const Variant same[] = {
        Variant(), Null(), Variant(true), Variant(7), Variant(int64_t(1) << 40), Variant(2.25), S("ação"),
        Variant(QByteArray("\x00\x01", 2)), D(2025, 10, 12, 10, 8, 20), Variant::arrayOf({1, S("x"), Null()}),
    };
    for (const auto& v : same) {
        const Variant back = Variant::fromQVariant(v.toQVariant());
        EXPECT_TRUE(back.identical(v)) << VarDebugText(v).toStdString() << " came back as " << VarDebugText(back).toStdString();
    }
    EXPECT_TRUE(Variant::fromQVariant(C("1.5").toQVariant()).identical(Variant(1.5)));

    struct Case { QVariant q; Variant expected; };
    const Case cases[] = {
        {QVariant(QMetaType::fromType<int>()), Null()}, // how QtSql hands a null column
        {QVariant(QMetaType::fromType<QString>()), Null()},
        {QVariant(uint(4000000000u)), Variant(int64_t(4000000000))},
        {QVariant(short(-3)), Variant(-3)},
        {QVariant(qulonglong(5)), Variant(int64_t(5))},
        {QVariant(QDate(2025, 10, 12)), D(2025, 10, 12)},
        {QVariant(QTime(12, 0)), Variant::fromDateTime(0.5)},
        {QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}), Variant::arrayOf({"a", "b"})},
        {QVariant(QChar(u'x')), S("x")},
    };
    for (const auto& c : cases) {
        const Variant v = Variant::fromQVariant(c.q);
        EXPECT_TRUE(v.identical(c.expected)) << c.q.typeName() << " gave " << VarDebugText(v).toStdString();
    }
    EXPECT_TRUE(Null().toQVariant().isNull());
    EXPECT_FALSE(Variant().toQVariant().isValid());
}
