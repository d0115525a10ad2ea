#include "nfe/rules/access_key.h"

#include "core/util/clock.h"
#include "core/util/exception.h"
#include "core/util/random_source.h"
#include "core/util/win1252.h"
#include "nfe/rules/nfe_rules.h"

#include <QCryptographicHash>
#include <QSet>

#include <gtest/gtest.h>

using namespace lorvane;
using namespace lorvane::nfe;

namespace {

// A function, not a constant: encoding dates needs the date library's own
// statics, which may not exist yet while this file's are made.
core::TDateTime june2023()
{
    return core::EncodeDateTime(2023, 6, 14, 10, 30);
}

QString build(int code, int extraDigit = -1, int number = 123)
{
    return BuildAccessKey(35, june2023(), QStringLiteral("12.345.678/0001-95"), 55, 1, number, 1, code, extraDigit);
}

// Every forbidden code, written out as the rule states them.
const int kForbidden8[] = {0,        11111111, 22222222, 33333333, 44444444, 55555555, 66666666,
                           77777777, 88888888, 99999999, 12345678, 23456789, 34567890, 45678901,
                           56789012, 67890123, 78901234, 89012345, 90123456, 1234567};
const int kForbidden7[] = {0,       1111111, 2222222, 3333333, 4444444, 5555555, 6666666,
                           7777777, 8888888, 9999999, 1234567, 2345678, 3456789, 4567890,
                           5678901, 6789012, 7890123, 8901234, 9012345, 123456};

} // namespace

TEST(AccessKey, BuildsTheDocumentedKey)
{
    const QString key = build(12345678);
    EXPECT_EQ(key, QStringLiteral("35230612345678000195550010000001231123456788"));
    EXPECT_TRUE(IsValidAccessKey(key));
    int digit = -1;
    ASSERT_TRUE(AccessKeyCheckDigit(digit, key.left(43)));
    EXPECT_EQ(digit, key.back().unicode() - '0');

    // Extra digit 3 and a seven-digit code.
    const QString extra = build(1234567, 3);
    EXPECT_EQ(extra.mid(34, 9), QStringLiteral("131234567"));
    EXPECT_TRUE(IsValidAccessKey(extra));

    // A code below -1 becomes zeros and is kept.
    EXPECT_EQ(build(-5).mid(35, 8), QStringLiteral("00000000"));

    // Parts wider than their place keep their leftmost digits; narrower ones
    // are zero-filled.
    const QString wide = BuildAccessKey(135, june2023(), QStringLiteral("123456780001951"), 155, 1234, 1234567890, 12,
                                        123456789);
    EXPECT_EQ(wide.size(), 44);
    EXPECT_EQ(wide.left(43), QStringLiteral("1323061234567800019515123123456789112345678"));
    const QString narrow = BuildAccessKey(5, core::EncodeDate(2009, 1, 2), QStringLiteral("191"), 1, 2, 3, 4, 5);
    EXPECT_EQ(narrow.left(43), QStringLiteral("0509010000000000019101002000000003400000005"));
    // Not validated: a negative number still gives 44 characters.
    EXPECT_EQ(build(12345678, -1, -5).size(), 44);
}

TEST(AccessKey, ZeroCodeIsDrawnAndNeverForbidden)
{
    // The source hands out forbidden codes and the document number first.
    core::SequenceRandomSource source({0, 12345678, 123, 11111111, 1234567, 87654321});
    core::ScopedRandomSource use(source);
    const QString key = build(0);
    EXPECT_EQ(key.mid(35, 8), QStringLiteral("87654321"));
    EXPECT_EQ(source.Calls(), 6);
    EXPECT_TRUE(IsValidAccessKey(key));
    // -1 draws too.
    EXPECT_EQ(build(-1).mid(35, 8), QStringLiteral("87654321"));
}

TEST(AccessKey, SystemRandomCodes)
{
    QSet<int> seen;
    for (int i = 0; i < 300; ++i) {
        const int code = RandomDocumentCode(4242, 8);
        EXPECT_GE(code, 0);
        EXPECT_LT(code, 99999999);
        EXPECT_TRUE(IsAllowedDocumentCode(code, 4242, 8));
        seen.insert(code);
    }
    // Drawn from a real generator: practically no repeats.
    EXPECT_GT(seen.size(), 290);

    EXPECT_THROW(RandomDocumentCode(1, 0), core::EArgumentError);
    EXPECT_THROW(RandomDocumentCode(1, 10), core::EArgumentError);
    // A source that only yields forbidden codes fails instead of hanging.
    core::SequenceRandomSource stuck({0});
    core::ScopedRandomSource use(stuck);
    EXPECT_THROW(RandomDocumentCode(5, 8), core::Exception);
}

TEST(AccessKey, ForbiddenCodes)
{
    for (int code : kForbidden8)
        EXPECT_FALSE(IsAllowedDocumentCode(code, -1, 8)) << code;
    for (int code : kForbidden7)
        EXPECT_FALSE(IsAllowedDocumentCode(code, -1, 7)) << code;
    for (int code : {12345679, 1, 10, 22222221, 98765432, 1234568, 123456})
        EXPECT_TRUE(IsAllowedDocumentCode(code, -1, 8)) << code;
    for (int code : {1234568, 11111112, 12345678})
        EXPECT_TRUE(IsAllowedDocumentCode(code, -1, 7)) << code;
    // Equal to the document number.
    EXPECT_FALSE(IsAllowedDocumentCode(555, 555, 8));
    EXPECT_TRUE(IsAllowedDocumentCode(555, 556, 8));
    // No row for other lengths: only the number is excluded.
    EXPECT_TRUE(IsAllowedDocumentCode(0, 1, 6));
}

TEST(AccessKey, NumberFormats)
{
    core::ScopedFixedClock clock(QDateTime(QDate(2023, 8, 1), QTime(9, 0)));

    const struct {
        const char* text;
        bool valid;
    } re[] = {
        {"", true},           {"000000000000", true}, {"230000000001", true},  {"220000000999", true},
        {"240123456500", true}, {"210000000001", false}, {"250000000001", false}, {"230000000000", false},
        {"23000000001", false}, {"2300000000010", false}, {"23000000000a", false}, {"23.000000001", false},
    };
    for (const auto& c : re)
        EXPECT_EQ(CheckRENumber(QString::fromLatin1(c.text)), c.valid) << "RE " << c.text;

    const struct {
        const char* text;
        bool valid;
    } drawback[] = {
        {"231234562", true},   {"20231234562", true}, {"23.123456-2", true}, {"211234567", true},
        {"231234563", false},  {"201234564", false},  {"2312345620", false}, {"23123456", false},
    };
    for (const auto& c : drawback)
        EXPECT_EQ(CheckDrawbackNumber(QString::fromLatin1(c.text)), c.valid) << "drawback " << c.text;

    const struct {
        const char* text;
        bool valid;
    } recopi[] = {
        {"12345678901234567837", true}, {"20101234567890123408", true}, {"2010.1234.5678.9012.3408", true},
        {"12345678901234567838", false}, {"12345678901234567847", false}, {"1234567890123456783", false},
        {"123456789012345678370", false},
    };
    for (const auto& c : recopi)
        EXPECT_EQ(CheckRECOPINumber(QString::fromLatin1(c.text)), c.valid) << "RECOPI " << c.text;

    for (const char* ok : {"AB1234", "xy0000", "Zz9999"})
        EXPECT_TRUE(CheckNVECode(QString::fromLatin1(ok))) << ok;
    for (const char* bad : {"ABC123", "AB123", "AB12345", "1B1234", "AB12C4", "", "ÁB1234"})
        EXPECT_FALSE(CheckNVECode(QString::fromUtf8(bad))) << bad;
}

TEST(AccessKey, CSRTHash)
{
    // The example of the technical note that introduced the hash.
    const QString csrt = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    const QString key = QStringLiteral("41180678393592000146558900000006041028190697");
    EXPECT_TRUE(CSRTHash(csrt, key) == QStringLiteral("aWv6LeEM4X6u4+qBI2OYZ8grigw="));

    // Non-ASCII secrets are hashed in the Windows-1252 repertoire (checked
    // outside the program with iconv, sha1sum and base64).
    const QString accented = QStringLiteral("Ação");
    const QString key2 = QStringLiteral("35230612345678000195550010000001231123456788");
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash(core::ToWin1252(accented + key2), QCryptographicHash::Sha1).toBase64());
    EXPECT_TRUE(CSRTHash(accented, key2) == expected);
    EXPECT_TRUE(CSRTHash(accented, key2) == QStringLiteral("JZ5OP4tz58aW6oZGqhaNczhLWRk="));

    for (const QString& secret : {QString(), QStringLiteral("x"), QString(300, u'z')})
        EXPECT_EQ(CSRTHash(secret, key).size(), 28);
    // The order counts: CSRT first, key after.
    EXPECT_FALSE(CSRTHash(csrt, key) == CSRTHash(key, csrt));
}
