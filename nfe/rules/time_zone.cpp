#include "nfe/rules/time_zone.h"

#include "core/util/clock.h"
#include "core/util/exception.h"
#include "core/util/text.h"

#include <QDate>

#include <cstdlib>
#include <memory>

namespace lorvane::nfe {

namespace {

constexpr QStringView kStandardMinus4 = u".AM.RR.RO.MT.MS.";
constexpr QStringView kStandardMinus3 = u".AP.PA.MA.PI.TO.GO.CE.RN.PB.PE.AL.SE.BA.MG.ES.RJ.SP.PR.SC.RS.DF.";
constexpr QStringView kDaylightSavingStates = u".MT.MS.GO.MG.ES.RJ.SP.PR.SC.RS.DF.";

std::unique_ptr<TTimeZoneConf>& sharedSlot()
{
    static std::unique_ptr<TTimeZoneConf> conf;
    return conf;
}

bool inGroup(QStringView group, const QString& uf)
{
    return group.contains(u'.' + uf + u'.');
}

// Two characters read as a whole number, -99 when they are not one.
int readTwo(const QString& text, int pos)
{
    const QString part = text.mid(pos, 2);
    for (QChar c : part) {
        if (c < u'0' || c > u'9')
            return -99;
    }
    if (part.size() != 2)
        return -99;
    return part.toInt();
}

} // namespace

void TTimeZoneConf::Assign(const TTimeZoneConf& source)
{
    fModoDeteccao = source.fModoDeteccao;
    fTimeZoneStr = source.fTimeZoneStr;
}

void TTimeZoneConf::SetModoDeteccao(TTimeZoneModoDeteccao value)
{
    if (value == fModoDeteccao)
        return;
    fModoDeteccao = value;
    if (fModoDeteccao != TTimeZoneModoDeteccao::tzManual)
        fTimeZoneStr.clear();
    else if (fTimeZoneStr.isEmpty())
        fTimeZoneStr = SystemUTCOffsetText();
}

void TTimeZoneConf::SetTimeZoneStr(const QString& value)
{
    if (value == fTimeZoneStr)
        return;
    if (fModoDeteccao != TTimeZoneModoDeteccao::tzManual) {
        fTimeZoneStr.clear();
        return;
    }
    if (core::Trim(value).isEmpty()) {
        fTimeZoneStr = SystemUTCOffsetText();
        return;
    }
    if (value.size() != 6)
        throw core::Exception(QStringLiteral("Tamanho de TimeZone deve ser 6. Ex: -03:00"));
    const QChar sign = value.at(0);
    if (sign != u'+' && sign != u'-')
        throw core::Exception(QStringLiteral("Primeiro caractere deve ser \"+,-\". Ex: -03:00"));
    if (value.at(3) != u':')
        throw core::Exception(QStringLiteral("Quarto caractere deve ser \":\". Ex: -03:00"));
    int hour = readTwo(value, 1);
    if (hour != -99 && sign == u'-')
        hour = -hour;
    if (hour < -11 || hour > 14)
        throw core::Exception(QStringLiteral("Hora deve estar entre -11 a +14. Ex: -03:00"));
    const int minute = readTwo(value, 4);
    if (minute < 0 || minute > 59)
        throw core::Exception(QStringLiteral("Minuto deve estar entre 0 a 59. Ex: -03:00"));
    fTimeZoneStr = value;
}

TTimeZoneConf& SharedTimeZoneConf()
{
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<TTimeZoneConf>();
    return *slot;
}

void ResetSharedTimeZoneConf()
{
    sharedSlot().reset();
}

QString SystemUTCOffsetText()
{
    const int seconds = core::CurrentDateTime().offsetFromUtc();
    const int minutes = std::abs(seconds) / 60;
    return QString(seconds < 0 ? u'-' : u'+') + QString::number(minutes / 60).rightJustified(2, u'0') + u':'
        + QString::number(minutes % 60).rightJustified(2, u'0');
}

QString UTCOffsetText(const QString& uf, core::TDateTime value)
{
    TTimeZoneConf& conf = SharedTimeZoneConf();
    switch (conf.ModoDeteccao()) {
    case TTimeZoneModoDeteccao::tzSistema:
        return SystemUTCOffsetText();
    case TTimeZoneModoDeteccao::tzManual:
        return conf.TimeZoneStr();
    case TTimeZoneModoDeteccao::tzEstado:
        break;
    }
    QString state = uf;
    if (state.isEmpty() || state == QLatin1String("90") || state == QLatin1String("91"))
        state = QStringLiteral("DF");
    const bool dst = IsDaylightSavingTime(state, value);
    if (inGroup(kStandardMinus4, state))
        return dst ? QStringLiteral("-03:00") : QStringLiteral("-04:00");
    if (inGroup(kStandardMinus3, state))
        return dst ? QStringLiteral("-02:00") : QStringLiteral("-03:00");
    if (inGroup(QStringLiteral(".AC."), state))
        return QStringLiteral("-05:00");
    return QStringLiteral("-03:00");
}

bool IsDaylightSavingTime(const QString& uf, core::TDateTime value)
{
    // An empty text is found nowhere.
    if (uf.isEmpty() || !kDaylightSavingStates.contains(uf))
        return false;
    int year, month, day;
    core::DecodeDate(value, year, month, day);
    const int startYear = month >= 10 ? year : year - 1;
    const core::TDateTime start = DaylightSavingStart(startYear);
    const core::TDateTime end = DaylightSavingEnd(startYear + 1);
    return start <= value && value <= end;
}

core::TDateTime DaylightSavingStart(int year)
{
    if (year >= 2019)
        return 0;
    if (year == 2018)
        return FirstSundayOf(year, 11);
    return ThirdSundayOf(year, 10);
}

core::TDateTime DaylightSavingEnd(int year)
{
    if (year >= 2020)
        return 0;
    core::TDateTime end = ThirdSundayOf(year, 2);
    if (end == CarnivalTuesday(year) - 2)
        end += 7;
    return end;
}

core::TDateTime FirstSundayOf(int year, int month)
{
    for (int day = 1; day <= 7; ++day) {
        const QDate date(year, month, day);
        if (date.dayOfWeek() == Qt::Sunday)
            return core::ToDateTime(date);
    }
    return 0;
}

core::TDateTime ThirdSundayOf(int year, int month)
{
    return FirstSundayOf(year, month) + 14;
}

core::TDateTime CarnivalTuesday(int year)
{
    return EasterSunday(year) - 47;
}

core::TDateTime EasterSunday(int year)
{
    const int a = year % 19;
    const int b = year % 4;
    const int c = year % 7;
    const int d = (19 * a + 24) % 30;
    const int e = (2 * b + 4 * c + 6 * d + 5) % 7;
    if (d + e <= 9)
        return core::EncodeDate(year, 3, d + e + 22);
    int day = d + e - 9;
    // Without these two corrections the rule gives 26 April (1981, 2076) and
    // 25 April (1954, 2049), a week after the true Easter.
    if (day == 26)
        day = 19;
    else if (day == 25 && d == 28 && e == 6 && a > 10)
        day = 18;
    return core::EncodeDate(year, 4, day);
}

} // namespace lorvane::nfe
