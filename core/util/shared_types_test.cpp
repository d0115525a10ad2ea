#include "core/util/currency.h"
#include "core/util/date_time.h"
#include "core/util/exception.h"
#include "core/util/format_settings.h"
#include "core/util/text.h"
#include "core/util/win1252.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

using namespace lorvane::core;

TEST(Trim, StripsControlsAndBlanksOnly)
{
    EXPECT_EQ(Trim(QStringLiteral("\t\r\n  a b \x01")), QStringLiteral("a b"));
    // A no-break space is not trimmed, unlike QString::trimmed().
    EXPECT_EQ(Trim(QString(QChar(0xA0)) + QStringLiteral("x ")), QString(QChar(0xA0)) + QStringLiteral("x"));
    EXPECT_EQ(TrimLeft(QStringLiteral("  x  ")), QStringLiteral("x  "));
    EXPECT_EQ(TrimRight(QStringLiteral("  x  ")), QStringLiteral("  x"));
    EXPECT_TRUE(SameText(QStringLiteral("Ação"), QStringLiteral("AÇÃO")));
}

TEST(Trim, WholeStringAgreesWithViewIncludingNullAndEmpty)
{
    // The whole-string form hands back its input when nothing is stripped;
    // it must still strip either end alone and keep null apart from empty.
    const QString cases[] = {
        QString(), QStringLiteral(""), QStringLiteral("abc"), QStringLiteral(" abc"), QStringLiteral("abc\n"),
        QStringLiteral("\x01"), QStringLiteral("a b"), QStringLiteral("  "),
    };
    for (const QString& s : cases) {
        const QString whole = Trim(s);
        const QString viewed = Trim(QStringView(s));
        EXPECT_EQ(whole, viewed) << s.toStdString();
        EXPECT_EQ(whole.isNull(), viewed.isNull()) << s.toStdString();
    }
}

TEST(Currency, ReadsAndFormatsExactly)
{
    struct Case { const char* text; QChar sep; int64_t raw; };
    const Case cases[] = {
        {"2.675", '.', 26750}, {"1234,56", ',', 12345600}, {"-0.00005", '.', -1},
        {"0.00004", '.', 0}, {" +12 ", '.', 120000}, {"1e3", '.', 10000000},
        {"1.99995", '.', 20000}, {"922337203685477.5807", '.', INT64_MAX},
        {"-922337203685477.5808", '.', INT64_MIN}, {"-922337203685477.58075", '.', INT64_MIN},
    };
    for (const auto& c : cases) {
        auto v = Currency::fromText(QString::fromUtf8(c.text), c.sep);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->raw(), c.raw) << c.text;
    }
    for (const char* bad : {"", "abc", "1,5", "1e", "--1", "922337203685478", "922337203685477.5808",
                            "-922337203685477.5809"})
        EXPECT_FALSE(Currency::fromText(QString::fromUtf8(bad)).has_value()) << bad;

    EXPECT_EQ(Currency::fromDouble(2.675).toString(2), QStringLiteral("2.68"));
    EXPECT_EQ(Currency::fromDouble(1.00005).raw(), 10001);
    EXPECT_EQ(Currency::fromDouble(-1.00005).raw(), -10001);
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).toString(), QStringLiteral("0.3000"));
    EXPECT_EQ(Currency::fromRaw(-5).toString(3), QStringLiteral("-0.001"));
    EXPECT_EQ(Currency::fromRaw(12345).toString(6, QLatin1Char(',')), QStringLiteral("1,234500"));
    EXPECT_EQ(Currency::fromRaw(15000).toString(0), QStringLiteral("2"));
    EXPECT_THROW(Currency::fromDouble(1e300), EOverflow);
    EXPECT_THROW(Currency::fromInt(1) / Currency(), EZeroDivide);
    EXPECT_EQ((Currency::fromDouble(1.5) * Currency::fromDouble(0.3333)).raw(), 5000); // 0.49995 rounds up
    EXPECT_EQ((Currency::fromInt(1) / Currency::fromInt(3)).raw(), 3333);
}

TEST(DateTime, CountsDaysSinceTheLastDayOf1899)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
    EXPECT_EQ(EncodeDate(2023, 2, 30), 0.0);
    TDateTime t = EncodeDateTime(2025, 10, 12, 10, 8, 20);
    int y, m, d, h, n, s, ms;
    DecodeDate(t, y, m, d);
    DecodeTime(t, h, n, s, ms);
    EXPECT_EQ(QList<int>({y, m, d, h, n, s, ms}), QList<int>({2025, 10, 12, 10, 8, 20, 0}));
    EXPECT_EQ(ToQDateTime(t), QDateTime(QDate(2025, 10, 12), QTime(10, 8, 20)));
    EXPECT_EQ(ToDateTime(QDateTime(QDate(2025, 10, 12), QTime(10, 8, 20))), t);
    // Before the epoch the fraction still counts forward from midnight.
    EXPECT_EQ(ToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
}

TEST(DateTime, ValuesWithoutACalendarDayAreRefused)
{
    // Years 1 to 9999 decode; beyond them, and infinities or NaN, raise
    // rather than pass through an integer conversion they do not fit.
    const struct {
        TDateTime value;
        bool valid;
        const char* shows; // yyyy-MM-dd hh:mm when valid
    } cases[] = {
        {EncodeDate(1, 1, 1), true, "0001-01-01 00:00"},
        {EncodeDate(1, 1, 1) - 0.5, true, "0001-01-01 12:00"},
        {EncodeDateTime(9999, 12, 31, 23, 59), true, "9999-12-31 23:59"},
        {EncodeDate(1, 1, 1) - 1, false, ""},
        {EncodeDate(9999, 12, 31) + 1, false, ""},
        {1e300, false, ""},
        {-1e300, false, ""},
        {std::numeric_limits<double>::infinity(), false, ""},
        {std::numeric_limits<double>::quiet_NaN(), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(IsValidDateTime(c.value), c.valid);
        if (c.valid) {
            EXPECT_EQ(ToQDateTime(c.value).toString(QStringLiteral("yyyy-MM-dd hh:mm")), QLatin1String(c.shows));
            continue;
        }
        int y, m, d;
        EXPECT_THROW(DecodeDate(c.value, y, m, d), EConvertError);
        EXPECT_THROW(DecodeTime(c.value, y, m, d, y), EConvertError);
        EXPECT_THROW(ToQDate(c.value), EConvertError);
        EXPECT_THROW(DateOf(c.value), EConvertError);
        EXPECT_THROW(TimeOf(c.value), EConvertError);
        try {
            ToQTime(c.value);
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Data e hora fora do intervalo"))) << e.what();
        }
    }
}

TEST(DateTime, WallClockFieldsInAnHourTheZoneSkips)
{
    // Midnight of a daylight-saving start in Brazil does not exist as a
    // local instant; its date and time are still the value meant.
    const QTimeZone saoPaulo("America/Sao_Paulo");
    ASSERT_TRUE(saoPaulo.isValid());
    for (const QDate day : {QDate(2018, 11, 4), QDate(1985, 11, 2), QDate(2017, 10, 15)}) {
        const QDateTime skipped(day, QTime(0, 30, 15, 250), saoPaulo);
        EXPECT_EQ(ToDateTime(skipped), EncodeDateTime(day.year(), day.month(), day.day(), 0, 30, 15, 250))
            << day.toString(Qt::ISODate).toStdString();
    }
}

TEST(FormatSettings, BrazilianFallbackUnderTheCLocale)
{
    const FormatSettings c = FormatSettings::fromLocale(QLocale::c());
    EXPECT_EQ(c, FormatSettings::brazilian());
    EXPECT_EQ(c.decimalSeparator, QLatin1Char(','));
    EXPECT_EQ(c.thousandSeparator, QLatin1Char('.'));

    const FormatSettings us = FormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.decimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(us.thousandSeparator, QLatin1Char(','));
    EXPECT_EQ(us.dateOrder, FormatSettings::DateOrder::MDY);

    const FormatSettings br = FormatSettings::fromLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(br.decimalSeparator, QLatin1Char(','));
    EXPECT_EQ(br.dateOrder, FormatSettings::DateOrder::DMY);
    EXPECT_EQ(br.dateSeparator, QLatin1Char('/'));
}

TEST(FormatSettings, ReadsNumbersAndDatesWithTheGivenSettings)
{
    const FormatSettings br = FormatSettings::brazilian();
    const FormatSettings us = FormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral(" 12,5 "), br), 12.5);
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("-1,5E2"), br), -150.0);
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("12.5"), us), 12.5);
    EXPECT_EQ(StrToFloatDef(QStringLiteral("1.234,5"), -1, br), -1); // no thousands separators
    EXPECT_EQ(StrToFloatDef(QStringLiteral(""), -1, br), -1);
    EXPECT_THROW(StrToFloat(QStringLiteral("x"), br), EConvertError);

    EXPECT_EQ(StrToDateTime(QStringLiteral("12/10/2025 10:08:20"), br), EncodeDateTime(2025, 10, 12, 10, 8, 20));
    EXPECT_EQ(StrToDateTime(QStringLiteral("10/12/2025 10:08 PM"), us), EncodeDateTime(2025, 10, 12, 22, 8, 0));
    EXPECT_EQ(StrToDateTime(QStringLiteral("01/02/2003"), br), EncodeDate(2003, 2, 1));
    EXPECT_EQ(StrToDateTime(QStringLiteral("14:30"), br), EncodeTime(14, 30));
    EXPECT_EQ(StrToDateTimeDef(QStringLiteral("31/02/2003"), -1, br), -1);
    EXPECT_EQ(StrToDateTimeDef(QStringLiteral("12/10/2025 25:00"), -1, br), -1);
    EXPECT_EQ(StrToDateTimeDef(QStringLiteral("12/10/2025x"), -1, br), -1);
    EXPECT_THROW(StrToDateTime(QStringLiteral("abc"), br), EConvertError);

    EXPECT_EQ(FloatToStr(2.5, br), QStringLiteral("2,5"));
    EXPECT_EQ(FloatToStr(0.1 + 0.2, us), QStringLiteral("0.3"));
    EXPECT_EQ(FloatToStr(1e20, us), QStringLiteral("1E20"));
    EXPECT_EQ(FloatToStr(-3, us), QStringLiteral("-3"));
}

TEST(Win1252, EveryDefinedByteRoundTrips)
{
    int defined = 0;
    for (int b = 0; b < 256; ++b) {
        const char16_t ch = Win1252ToUnicode(static_cast<unsigned char>(b));
        if (ch == 0xFFFD) {
            EXPECT_TRUE(b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) << b;
            continue;
        }
        ++defined;
        EXPECT_EQ(UnicodeToWin1252(ch), b);
        // No byte of the high range decodes to a C1 control character.
        EXPECT_FALSE(ch >= 0x80 && ch <= 0x9F) << b;
    }
    EXPECT_EQ(defined, 251);
    const QString text = QStringLiteral("Ação € “x” ") + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("Ω");
    const QByteArray bytes = ToWin1252(text);
    EXPECT_EQ(bytes, QByteArray("A\xE7\xE3o \x80 \x93x\x94 ??"));
    EXPECT_EQ(FromWin1252(bytes), QStringLiteral("Ação € “x” ??"));
    EXPECT_EQ(UnicodeToWin1252(0x3A9), -1);
}

TEST(Exception, CarriesMessageAndClassName)
{
    try {
        throw EZeroDivide(QStringLiteral("divisão"));
    } catch (const EMathError& e) {
        EXPECT_EQ(e.className(), QStringLiteral("EZeroDivide"));
        EXPECT_EQ(e.message(), QStringLiteral("divisão"));
        EXPECT_STREQ(e.what(), "divis\xC3\xA3o");
    }
}
