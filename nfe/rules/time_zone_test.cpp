#include "nfe/rules/time_zone.h"

#include "core/util/clock.h"
#include "core/util/exception.h"

#include <gtest/gtest.h>

using namespace lorvane;
using namespace lorvane::nfe;

namespace {

core::TDateTime at(int y, int m, int d, int h = 0, int n = 0)
{
    return core::EncodeDateTime(y, m, d, h, n);
}

// A clock whose local time is `offsetSeconds` away from UTC.
QDateTime momentWithOffset(int offsetSeconds)
{
    return QDateTime(QDate(2024, 5, 6), QTime(10, 0), Qt::OffsetFromUTC, offsetSeconds);
}

class TimeZone : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedTimeZoneConf(); }
    void TearDown() override { ResetSharedTimeZoneConf(); }
};

} // namespace

TEST_F(TimeZone, StateTableWithDaylightSavingPeriods)
{
    SharedTimeZoneConf().SetModoDeteccao(TTimeZoneModoDeteccao::tzEstado);
    const struct {
        const char* uf;
        core::TDateTime when;
        const char* offset;
    } cases[] = {
        {"SP", at(2018, 1, 10, 12), "-02:00"},
        {"SP", at(2018, 3, 1), "-03:00"},
        {"SP", at(2020, 1, 15), "-03:00"},
        {"AM", at(2018, 1, 10), "-04:00"}, // no daylight-saving time there
        {"RR", at(2018, 1, 10), "-04:00"},
        {"MT", at(2018, 1, 10), "-03:00"},
        {"MS", at(2018, 7, 10), "-04:00"},
        {"BA", at(2018, 1, 10), "-03:00"},
        {"AC", at(2018, 1, 10), "-05:00"},
        {"AC", at(2024, 7, 1), "-05:00"},
        {"EX", at(2018, 1, 10), "-03:00"},
        {"sp", at(2018, 1, 10), "-03:00"}, // found in no group
        {"", at(2018, 1, 10), "-02:00"},   // taken as DF
        {"90", at(2018, 1, 10), "-02:00"},
        {"91", at(2018, 7, 10), "-03:00"},
        // The 2018 period starts on 4 November at midnight.
        {"SP", at(2018, 11, 3, 23, 59), "-03:00"},
        {"SP", at(2018, 11, 4), "-02:00"},
        // It ends with the day of 17 February 2019, midnight included.
        {"RJ", at(2019, 2, 17), "-02:00"},
        {"RJ", at(2019, 2, 17, 0, 1), "-03:00"},
        {"RJ", at(2019, 11, 10), "-03:00"},
        // Earlier periods: third Sunday of October to third Sunday of
        // February (2017-10-15 to 2018-02-18).
        {"PR", at(2017, 10, 14, 23), "-03:00"},
        {"PR", at(2017, 10, 15), "-02:00"},
        {"PR", at(2018, 2, 18), "-02:00"},
        {"PR", at(2018, 2, 18, 1), "-03:00"},
        // 2012 ended a week late because of Carnival.
        {"GO", at(2012, 2, 20), "-02:00"},
        {"GO", at(2012, 2, 26), "-02:00"},
        {"GO", at(2012, 2, 27), "-03:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UTCOffsetText(QString::fromLatin1(c.uf), c.when), QString::fromLatin1(c.offset))
            << c.uf << " " << qPrintable(core::ToQDateTime(c.when).toString(Qt::ISODate));

    EXPECT_FALSE(IsDaylightSavingTime(QString(), at(2018, 1, 10)));
    EXPECT_TRUE(IsDaylightSavingTime(QStringLiteral("DF"), at(2018, 1, 10)));
    EXPECT_FALSE(IsDaylightSavingTime(QStringLiteral("BA"), at(2018, 1, 10)));
}

TEST_F(TimeZone, DaylightSavingDates)
{
    EXPECT_EQ(DaylightSavingEnd(2012), core::EncodeDate(2012, 2, 26));
    EXPECT_EQ(DaylightSavingEnd(2013), core::EncodeDate(2013, 2, 17));
    EXPECT_EQ(DaylightSavingEnd(2019), core::EncodeDate(2019, 2, 17));
    EXPECT_EQ(DaylightSavingEnd(2020), 0.0);
    EXPECT_EQ(DaylightSavingStart(2017), core::EncodeDate(2017, 10, 15));
    EXPECT_EQ(DaylightSavingStart(2018), core::EncodeDate(2018, 11, 4));
    EXPECT_EQ(DaylightSavingStart(2019), 0.0);
    EXPECT_EQ(FirstSundayOf(2023, 10), core::EncodeDate(2023, 10, 1));
    EXPECT_EQ(FirstSundayOf(2023, 11), core::EncodeDate(2023, 11, 5));
    EXPECT_EQ(ThirdSundayOf(2023, 10), core::EncodeDate(2023, 10, 15));
    EXPECT_EQ(CarnivalTuesday(2024), core::EncodeDate(2024, 2, 13));

    const struct {
        int year, month, day;
    } easters[] = {
        {2019, 4, 21}, {2012, 4, 8},  {2024, 3, 31}, {2000, 4, 23}, {2018, 4, 1}, {2025, 4, 20},
        {2008, 3, 23}, {2011, 4, 24},
        // The two exceptions of Gauss's rule.
        {1981, 4, 19}, {2076, 4, 19}, {1954, 4, 18}, {2049, 4, 18},
    };
    for (const auto& e : easters)
        EXPECT_EQ(EasterSunday(e.year), core::EncodeDate(e.year, e.month, e.day)) << e.year;
}

TEST_F(TimeZone, SystemOffsetComesFromTheClock)
{
    const struct {
        int seconds;
        const char* text;
    } offsets[] = {{-10800, "-03:00"}, {-7200, "-02:00"}, {0, "+00:00"}, {19800, "+05:30"}, {-12600, "-03:30"},
                   {50400, "+14:00"}};
    for (const auto& o : offsets) {
        core::ScopedFixedClock clock(momentWithOffset(o.seconds));
        EXPECT_EQ(SystemUTCOffsetText(), QString::fromLatin1(o.text));
        // The system mode answers the same for every state and moment.
        EXPECT_EQ(UTCOffsetText(QStringLiteral("AC"), at(2018, 1, 10)), QString::fromLatin1(o.text));
    }
}

TEST_F(TimeZone, ModeAndManualText)
{
    core::ScopedFixedClock clock(momentWithOffset(-10800));
    TTimeZoneConf conf;
    EXPECT_EQ(conf.ModoDeteccao(), TTimeZoneModoDeteccao::tzSistema);
    EXPECT_EQ(conf.TimeZoneStr(), QString());
    // Outside the manual mode any text is discarded.
    conf.SetTimeZoneStr(QStringLiteral("-05:00"));
    EXPECT_EQ(conf.TimeZoneStr(), QString());
    // Switching to manual with no text takes the computer's offset.
    conf.SetModoDeteccao(TTimeZoneModoDeteccao::tzManual);
    EXPECT_EQ(conf.TimeZoneStr(), QStringLiteral("-03:00"));

    conf.SetTimeZoneStr(QStringLiteral("+14:00"));
    EXPECT_EQ(conf.TimeZoneStr(), QStringLiteral("+14:00"));
    conf.SetTimeZoneStr(QStringLiteral("-11:59"));
    EXPECT_EQ(conf.TimeZoneStr(), QStringLiteral("-11:59"));

    const QString length = QStringLiteral("Tamanho de TimeZone deve ser 6. Ex: -03:00");
    const QString sign = QStringLiteral("Primeiro caractere deve ser \"+,-\". Ex: -03:00");
    const QString colon = QStringLiteral("Quarto caractere deve ser \":\". Ex: -03:00");
    const QString hour = QStringLiteral("Hora deve estar entre -11 a +14. Ex: -03:00");
    const QString minute = QStringLiteral("Minuto deve estar entre 0 a 59. Ex: -03:00");
    const struct {
        const char* value;
        const QString& message;
    } bad[] = {
        {"-3:00", length}, {"-03:000", length}, {" -03:00", length}, {"*03:00", sign}, {"03:00 ", sign},
        {"-03-00", colon}, {"+15:00", hour},    {"-12:00", hour},    {"+aa:00", hour}, {"-03:60", minute},
        {"-03:5x", minute},
    };
    for (const auto& b : bad) {
        try {
            conf.SetTimeZoneStr(QString::fromLatin1(b.value));
            ADD_FAILURE() << b.value << " was accepted";
        } catch (const core::Exception& e) {
            EXPECT_EQ(e.message(), b.message) << b.value;
        }
        EXPECT_EQ(conf.TimeZoneStr(), QStringLiteral("-11:59")) << b.value;
    }

    // A blank text stores the computer's offset.
    conf.SetTimeZoneStr(QStringLiteral("   "));
    EXPECT_EQ(conf.TimeZoneStr(), QStringLiteral("-03:00"));

    // Leaving the manual mode clears the text.
    conf.SetModoDeteccao(TTimeZoneModoDeteccao::tzEstado);
    EXPECT_EQ(conf.TimeZoneStr(), QString());
}

TEST_F(TimeZone, AssignAndSharedInstance)
{
    TTimeZoneConf source;
    source.SetModoDeteccao(TTimeZoneModoDeteccao::tzManual);
    source.SetTimeZoneStr(QStringLiteral("+01:00"));

    SharedTimeZoneConf().Assign(source);
    EXPECT_EQ(SharedTimeZoneConf().ModoDeteccao(), TTimeZoneModoDeteccao::tzManual);
    EXPECT_EQ(UTCOffsetText(QStringLiteral("SP"), at(2018, 1, 10)), QStringLiteral("+01:00"));

    ResetSharedTimeZoneConf();
    EXPECT_EQ(SharedTimeZoneConf().ModoDeteccao(), TTimeZoneModoDeteccao::tzSistema);
    EXPECT_EQ(SharedTimeZoneConf().TimeZoneStr(), QString());
}
