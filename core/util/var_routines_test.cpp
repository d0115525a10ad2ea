#include "core/util/var_routines.h"

#include "core/util/format_settings.h"

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {

Variant S(const char* s) { return Variant(QString::fromUtf8(s)); }
Variant C(const char* text) { return Variant(*Currency::fromText(QString::fromUtf8(text))); }

void expectSame(const Variant& actual, const Variant& expected, const std::string& what = {})
{
    EXPECT_TRUE(actual.identical(expected)) << what << ": " << VarDebugText(actual).toStdString() << " expected "
                                            << VarDebugText(expected).toStdString();
}

class VarRoutines : public ::testing::Test {
protected:
    void SetUp() override { FormatSettings::setCurrent(FormatSettings::brazilian()); }
    void TearDown() override
    {
        FormatSettings::resetCurrent();
        SetNullAsStringValue(QString());
    }
};

} // namespace

TEST_F(VarRoutines, VarEqualsIsDeepAndNeverRaises)
{
    struct Case { Variant a; Variant b; bool equal; };
    const Case cases[] = {
        {Null(), Unassigned(), true},
        {Unassigned(), Unassigned(), true},
        {Null(), Null(), true},
        {Null(), Variant(0), false},
        {Null(), S(""), false},
        {Unassigned(), Variant(0), true}, // the plain comparison reads Unassigned as 0
        {Variant(1), Variant(1.0), true},
        {S("12"), Variant(12), true},
        {S("a"), S("A"), false},
        {S("abc"), Variant(1), false},                   // cannot be compared
        {S("x"), Variant::fromDateTime(45000), false},   // cannot be compared
        {Variant::arrayOf({1, "a"}), Variant::arrayOf({1, "a"}), true},
        {Variant::arrayOf({1}), Variant::arrayOf({1, 2}), false},
        {Variant(1), Variant::arrayOf({1}), false},
        {Variant::arrayOf({1}), Variant(1), false},
        {Variant::arrayOf({Null()}), Variant::arrayOf({Unassigned()}), true}, // elements deep too
        {Variant::arrayOf({S("12"), C("1.5")}), Variant::arrayOf({12, 1.5}), true},
        {Variant::arrayOf({Variant::arrayOf({1, 2}), 3}), Variant::arrayOf({Variant::arrayOf({1, 2}), 3}), true},
        {Variant::arrayOf({Variant::arrayOf({1, 2}), 3}), Variant::arrayOf({Variant::arrayOf({1, 4}), 3}), false},
        {Variant::arrayOf({S("abc"), 1}), Variant::arrayOf({1, 1}), false},
        {Variant(QByteArray("ab")), Variant::arrayOf({97, 98}), true},
        {Null(), Variant::arrayOf({1}), false},
    };
    for (const auto& c : cases) {
        const std::string what = VarDebugText(c.a).toStdString() + " vs " + VarDebugText(c.b).toStdString();
        EXPECT_EQ(VarEquals(c.a, c.b), c.equal) << what;
        EXPECT_EQ(VarEquals(c.b, c.a), c.equal) << what << " (swapped)";
    }

    expectSame(VarNullIf(Variant(0), Variant(0)), Null());
    expectSame(VarNullIf(Variant(5), Variant(0)), Variant(5));
    expectSame(VarNullIf(S("abc"), Variant(0)), S("abc"));
    expectSame(VarIfThen(true, 1, S("no")), Variant(1));
    expectSame(VarIfThen(false, 1, S("no")), S("no"));
}

TEST_F(VarRoutines, ArrayBuilders)
{
    EXPECT_TRUE(VarArrayFrom({}).isNull());
    EXPECT_TRUE(VarArrayFrom(QList<Variant>()).isNull());
    expectSame(VarArrayFrom({1, S("b")}), Variant::arrayOf({1, S("b")}));
    EXPECT_EQ(VarArrayLength(VarArrayFrom({1, 2, 3})), 3);
    EXPECT_EQ(VarArrayLength(Variant(3)), -1);
    EXPECT_EQ(VarArrayLength(Null()), -1);
    EXPECT_EQ(VarArrayLength(Variant(QByteArray("abcd"))), 4);

    Variant zeros;
    VarZeroArray(3, zeros);
    expectSame(zeros, Variant::arrayOf({0.0, 0.0, 0.0}));
    for (int n : {1, 0, -2}) {
        Variant single = S("stale");
        VarZeroArray(n, single);
        expectSame(single, Variant(0), "n=" + std::to_string(n));
    }
    // A sum starts from it, element by element.
    VarZeroArray(2, zeros);
    zeros.setAt(0, zeros.at(0) + Variant(2));
    zeros.setAt(1, zeros.at(1) + C("1.25"));
    expectSame(zeros, Variant::arrayOf({2.0, 1.25}));
}

TEST_F(VarRoutines, ConversionsWithDefaults)
{
    EXPECT_EQ(VarToIntDef(Null(), 7), 7);
    EXPECT_EQ(VarToIntDef(S("12"), 7), 12);
    EXPECT_EQ(VarToIntDef(Unassigned(), 7), 0); // only Null takes the default
    EXPECT_EQ(VarToInt(Null()), 0);
    EXPECT_EQ(VarToInt(2.5), 2);
    EXPECT_EQ(VarToInt64Def(Null(), -1), -1);
    EXPECT_EQ(VarToInt64Def(S("9223372036854775807"), -1), INT64_MAX);
    EXPECT_EQ(VarToInt64(Variant(true)), -1);
    EXPECT_EQ(VarToFloatDef(Null(), 9.5), 9.5);
    EXPECT_EQ(VarToFloatDef(S("1,5"), 9.5), 1.5);
    EXPECT_EQ(VarToFloatDef(C("0.1"), 9.5), 0.1);
    expectSame(VarAsTypeDef(Unassigned(), S("def"), varString), S(""));
    expectSame(VarAsTypeDef(Null(), S("def"), varString), S("def"));
    expectSame(VarAsTypeDef(Variant(3), S("def"), varString), S("3"));

    EXPECT_THROW(VarToIntDef(S("abc"), 7), EVariantTypeCastError);
    EXPECT_THROW(VarToFloatDef(S("1.5"), 0), EVariantTypeCastError); // "." is no decimal separator here
    EXPECT_THROW(VarToInt(S("3000000000")), EVariantOverflowError);
    EXPECT_THROW(VarToInt64(Variant::arrayOf({1})), EVariantTypeCastError);
}

TEST_F(VarRoutines, VarAsFieldTypeConvertsToTheFieldsVariantType)
{
    struct Case { Variant v; TFieldType type; Variant expected; };
    const Case cases[] = {
        {S(""), ftInteger, Null()},
        {Null(), ftString, Null()},
        {Unassigned(), ftFloat, Null()},
        {S("12"), ftInteger, Variant(12)},
        {S("12"), ftAutoInc, Variant(12)},
        {S("12"), ftLargeint, Variant(int64_t(12))},
        {S("12"), ftSmallint, Variant(12)},
        {S("1,5"), ftFloat, Variant(1.5)},
        {S("1,5"), ftBCD, C("1.5")},
        {S("1,5"), ftCurrency, C("1.5")},
        {S("12/10/2025"), ftDate, Variant::fromDateTime(EncodeDate(2025, 10, 12))},
        {S("12/10/2025 10:08"), ftTimeStamp, Variant::fromDateTime(EncodeDateTime(2025, 10, 12, 10, 8))},
        {Variant(12), ftString, S("12")},
        {Variant(1.5), ftWideMemo, S("1,5")},
        {S("1"), ftBoolean, Variant(true)},
        {S("abc"), ftBlob, Variant(QByteArray("abc"))},
        {S("x"), ftUnknown, S("x")},
        {Variant(0), ftString, S("0")},
    };
    for (const auto& c : cases) {
        Variant out = S("stale");
        VarAsFieldType(c.v, c.type, out);
        expectSame(out, c.expected, VarDebugText(c.v).toStdString() + " as " + FieldTypeName(c.type).toStdString());
    }
    EXPECT_THROW(VarAsFieldType(S("300"), ftByte), EVariantOverflowError);
    EXPECT_THROW(VarAsFieldType(S("abc"), ftInteger), EVariantTypeCastError);

    SetNullAsStringValue(QStringLiteral("NULL"));
    expectSame(VarAsFieldType(S("NULL"), ftInteger), Null());
    expectSame(VarAsFieldType(Null(), ftInteger), Null());
    expectSame(VarAsFieldType(S(""), ftString), S(""));
}

TEST(FieldType, VariantTypesBothWays)
{
    struct Case { TFieldType field; VarType var; TFieldType back; };
    const Case cases[] = {
        {ftString, varString, ftWideString},   {ftFixedWideChar, varString, ftWideString},
        {ftSmallint, varSmallint, ftSmallint}, {ftInteger, varInteger, ftInteger},
        {ftAutoInc, varInteger, ftInteger},    {ftWord, varWord, ftWord},
        {ftLongWord, varLongWord, ftLongWord}, {ftLargeint, varInt64, ftLargeint},
        {ftBoolean, varBoolean, ftBoolean},    {ftFloat, varDouble, ftFloat},
        {ftFMTBcd, varDouble, ftFloat},        {ftSingle, varSingle, ftSingle},
        {ftBCD, varCurrency, ftBCD},           {ftCurrency, varCurrency, ftBCD},
        {ftDate, varDate, ftDateTime},         {ftTime, varDate, ftDateTime},
        {ftBlob, varBytes, ftBlob},            {ftGraphic, varBytes, ftBlob},
        {ftUnknown, varVariant, ftUnknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FieldTypeVarType(c.field), c.var) << FieldTypeName(c.field).toStdString();
        EXPECT_EQ(VarTypeToDataType(c.var), c.back) << FieldTypeName(c.field).toStdString();
    }
    // Parameters take their kind from the value.
    EXPECT_EQ(VarTypeToDataType(Variant(int64_t(1)).varType()), ftLargeint);
    EXPECT_EQ(VarTypeToDataType(Null().varType()), ftUnknown);
    EXPECT_EQ(VarTypeToDataType(Variant::arrayOf({1}).varType()), ftUnknown);
    EXPECT_EQ(FieldTypeName(ftFMTBcd), QStringLiteral("FMTBcd"));
    EXPECT_EQ(FieldTypeName(ftSingle), QStringLiteral("Single"));
}
