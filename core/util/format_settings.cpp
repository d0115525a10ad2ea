#include "core/util/format_settings.h"

#include "core/util/exception.h"

#include <QDate>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

namespace lorvane::core {

namespace {

std::unique_ptr<FormatSettings>& currentSlot()
{
    static std::unique_ptr<FormatSettings> slot;
    return slot;
}

bool isBlank(QChar c) { return c.unicode() <= 0x20; }

// Parses a run of ASCII digits; -1 when there is none.
int readNumber(QStringView s, qsizetype& i, int maxDigits = 9)
{
    qsizetype start = i;
    int v = 0;
    while (i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9' && i - start < maxDigits)
        v = v * 10 + (s[i++].unicode() - '0');
    return i == start ? -1 : v;
}

void skipBlanks(QStringView s, qsizetype& i)
{
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
}

int expandYear(int year, qsizetype digits)
{
    if (digits > 2)
        return year;
    // Two-digit years fall within 50 years of the current one.
    const int now = QDate::currentDate().year();
    int century = now - now % 100;
    int y = century + year;
    if (y > now + 50)
        y -= 100;
    else if (y <= now - 50)
        y += 100;
    return y;
}

bool scanDate(QStringView s, qsizetype& i, const FormatSettings& fs, TDateTime& date)
{
    int n[3] = {-1, -1, -1};
    qsizetype digits[3] = {0, 0, 0};
    int count = 0;
    qsizetype p = i;
    skipBlanks(s, p);
    while (count < 3) {
        qsizetype start = p;
        n[count] = readNumber(s, p);
        if (n[count] < 0)
            return false;
        digits[count] = p - start;
        ++count;
        if (count < 3 && p < s.size() && s[p] == fs.dateSeparator)
            ++p;
        else
            break;
    }
    if (count < 2)
        return false;
    int y, m, d;
    qsizetype yd;
    if (count == 2) {
        y = QDate::currentDate().year();
        yd = 4;
        if (fs.dateOrder == FormatSettings::DateOrder::MDY) {
            m = n[0]; d = n[1];
        } else if (fs.dateOrder == FormatSettings::DateOrder::DMY) {
            d = n[0]; m = n[1];
        } else {
            m = n[0]; d = n[1];
        }
    } else {
        switch (fs.dateOrder) {
        case FormatSettings::DateOrder::DMY: d = n[0]; m = n[1]; y = n[2]; yd = digits[2]; break;
        case FormatSettings::DateOrder::MDY: m = n[0]; d = n[1]; y = n[2]; yd = digits[2]; break;
        default: y = n[0]; m = n[1]; d = n[2]; yd = digits[0]; break;
        }
    }
    y = expandYear(y, yd);
    QDate qd(y, m, d);
    if (!qd.isValid())
        return false;
    date = ToDateTime(qd);
    i = p;
    return true;
}

bool scanTime(QStringView s, qsizetype& i, const FormatSettings& fs, TDateTime& time)
{
    qsizetype p = i;
    skipBlanks(s, p);
    int h = readNumber(s, p, 4);
    if (h < 0)
        return false;
    int mi = 0, se = 0, ms = 0;
    bool hasMinutes = false;
    if (p < s.size() && s[p] == fs.timeSeparator) {
        ++p;
        mi = readNumber(s, p, 4);
        if (mi < 0)
            return false;
        hasMinutes = true;
        if (p < s.size() && s[p] == fs.timeSeparator) {
            ++p;
            se = readNumber(s, p, 4);
            if (se < 0)
                return false;
            if (p < s.size() && (s[p] == fs.decimalSeparator || s[p] == QLatin1Char('.'))) {
                ++p;
                qsizetype st = p;
                int z = readNumber(s, p, 3);
                if (z < 0)
                    return false;
                for (qsizetype k = p - st; k < 3; ++k)
                    z *= 10;
                ms = z;
            }
        }
    }
    skipBlanks(s, p);
    bool hasAmPm = false, pm = false;
    auto matchWord = [&](const QString& w) {
        return !w.isEmpty() && s.mid(p).startsWith(w, Qt::CaseInsensitive);
    };
    if (matchWord(fs.timeAMString)) {
        hasAmPm = true; p += fs.timeAMString.size();
    } else if (matchWord(fs.timePMString)) {
        hasAmPm = pm = true; p += fs.timePMString.size();
    } else if (matchWord(QStringLiteral("AM"))) {
        hasAmPm = true; p += 2;
    } else if (matchWord(QStringLiteral("PM"))) {
        hasAmPm = pm = true; p += 2;
    }
    if (!hasMinutes && !hasAmPm)
        return false;
    if (hasAmPm) {
        if (h < 1 || h > 12)
            return false;
        h = h % 12 + (pm ? 12 : 0);
    }
    if (h > 23 || mi > 59 || se > 59)
        return false;
    time = EncodeTime(h, mi, se, ms);
    i = p;
    return true;
}

} // namespace

FormatSettings FormatSettings::brazilian()
{
    return FormatSettings{};
}

FormatSettings FormatSettings::fromLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return brazilian();
    FormatSettings fs;
    const QString dec = locale.decimalPoint();
    const QString grp = locale.groupSeparator();
    fs.decimalSeparator = dec.isEmpty() ? QLatin1Char('.') : dec.at(0);
    fs.thousandSeparator = grp.isEmpty() ? QLatin1Char(' ') : grp.at(0);
    if (fs.thousandSeparator.unicode() == 0x202F || fs.thousandSeparator.unicode() == 0xA0)
        fs.thousandSeparator = QChar(0xA0);
    fs.listSeparator = fs.decimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
    const QString qtFormat = locale.dateFormat(QLocale::ShortFormat);
    qsizetype pd = qtFormat.indexOf(QLatin1Char('d'));
    qsizetype pm = qtFormat.indexOf(QLatin1Char('M'));
    qsizetype py = qtFormat.indexOf(QLatin1Char('y'));
    if (py >= 0 && py < pm && py < pd)
        fs.dateOrder = DateOrder::YMD;
    else if (pm >= 0 && pm < pd)
        fs.dateOrder = DateOrder::MDY;
    else
        fs.dateOrder = DateOrder::DMY;
    for (QChar c : qtFormat) {
        if (!c.isLetter()) {
            fs.dateSeparator = c;
            break;
        }
    }
    const QString sep(fs.dateSeparator);
    switch (fs.dateOrder) {
    case DateOrder::DMY: fs.shortDateFormat = QStringLiteral("dd") + sep + QStringLiteral("mm") + sep + QStringLiteral("yyyy"); break;
    case DateOrder::MDY: fs.shortDateFormat = QStringLiteral("m") + sep + QStringLiteral("d") + sep + QStringLiteral("yyyy"); break;
    case DateOrder::YMD: fs.shortDateFormat = QStringLiteral("yyyy") + sep + QStringLiteral("mm") + sep + QStringLiteral("dd"); break;
    }
    const QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    for (QChar c : timeFormat) {
        if (!c.isLetter() && c != QLatin1Char(' ')) {
            fs.timeSeparator = c;
            break;
        }
    }
    fs.longTimeFormat = QStringLiteral("hh") + fs.timeSeparator + QStringLiteral("nn") + fs.timeSeparator + QStringLiteral("ss");
    if (!locale.amText().isEmpty())
        fs.timeAMString = locale.amText();
    if (!locale.pmText().isEmpty())
        fs.timePMString = locale.pmText();
    return fs;
}

FormatSettings FormatSettings::system()
{
    return fromLocale(QLocale::system());
}

const FormatSettings& FormatSettings::current()
{
    auto& slot = currentSlot();
    if (!slot)
        slot = std::make_unique<FormatSettings>(system());
    return *slot;
}

void FormatSettings::setCurrent(const FormatSettings& settings)
{
    currentSlot() = std::make_unique<FormatSettings>(settings);
}

void FormatSettings::resetCurrent()
{
    currentSlot().reset();
}

bool TryStrToFloat(QStringView text, double& value, const FormatSettings& fs)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    std::string ascii;
    ascii.reserve(size_t(e - b));
    qsizetype i = b;
    if (i < e && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        if (text[i] == QLatin1Char('-'))
            ascii.push_back('-');
        ++i;
    }
    bool digits = false;
    while (i < e && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
        ascii.push_back(char(text[i++].unicode()));
        digits = true;
    }
    if (i < e && text[i] == fs.decimalSeparator) {
        ascii.push_back('.');
        ++i;
        while (i < e && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            ascii.push_back(char(text[i++].unicode()));
            digits = true;
        }
    }
    if (!digits)
        return false;
    if (i < e && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ascii.push_back('e');
        ++i;
        if (i < e && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ascii.push_back(char(text[i++].unicode()));
        bool expDigits = false;
        while (i < e && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            ascii.push_back(char(text[i++].unicode()));
            expDigits = true;
        }
        if (!expDigits)
            return false;
    }
    if (i != e)
        return false;
    double v = 0;
    auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as 0; overflow is no number.
        if (std::isinf(std::strtod(ascii.c_str(), nullptr)))
            return false;
        v = 0;
    } else if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size()) {
        return false;
    }
    value = v;
    return true;
}

namespace {

// A reading that must succeed: the value, or EConvertError naming the text
// and what it is not.
template <typename TryRead>
double readOrRaise(QStringView text, const FormatSettings& fs, TryRead tryRead, const char* notA)
{
    double v;
    if (!tryRead(text, v, fs))
        throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text.toString(), QLatin1String(notA)));
    return v;
}

} // namespace

double StrToFloatDef(QStringView text, double def, const FormatSettings& fs)
{
    double v;
    return TryStrToFloat(text, v, fs) ? v : def;
}

double StrToFloat(QStringView text, const FormatSettings& fs)
{
    return readOrRaise(text, fs, TryStrToFloat, "floating point value");
}

bool TryStrToDateTime(QStringView text, TDateTime& value, const FormatSettings& fs)
{
    const QString t = text.toString();
    QStringView s(t);
    qsizetype i = 0;
    TDateTime date = 0, time = 0;
    bool hasDate = scanDate(s, i, fs, date);
    bool hasTime = false;
    if (hasDate) {
        qsizetype j = i;
        skipBlanks(s, j);
        if (j < s.size()) {
            hasTime = scanTime(s, j, fs, time);
            if (!hasTime)
                return false;
            i = j;
        }
    } else {
        i = 0;
        hasTime = scanTime(s, i, fs, time);
        if (!hasTime)
            return false;
    }
    skipBlanks(s, i);
    if (i != s.size())
        return false;
    value = date >= 0 ? date + time : date - time;
    return true;
}

TDateTime StrToDateTimeDef(QStringView text, TDateTime def, const FormatSettings& fs)
{
    TDateTime v;
    return TryStrToDateTime(text, v, fs) ? v : def;
}

TDateTime StrToDateTime(QStringView text, const FormatSettings& fs)
{
    return readOrRaise(text, fs, TryStrToDateTime, "date and time");
}

QString FloatToStr(double value, const FormatSettings& fs)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s(buf, res.ptr);
    // Mantissa without trailing zeros, exponent as "E" with its sign only when negative.
    std::string mant = s, exp;
    auto epos = s.find('e');
    if (epos != std::string::npos) {
        mant = s.substr(0, epos);
        int e = std::stoi(s.substr(epos + 1));
        exp = "E" + std::to_string(e);
    }
    if (mant.find('.') != std::string::npos) {
        while (!mant.empty() && mant.back() == '0')
            mant.pop_back();
        if (!mant.empty() && mant.back() == '.')
            mant.pop_back();
    }
    QString out = QString::fromLatin1(mant + exp);
    out.replace(QLatin1Char('.'), fs.decimalSeparator);
    return out;
}

// The few patterns of the regional short date and long time formats:
// d dd m mm yy yyyy h hh n nn s ss z zzz am/pm, "/" and ":" as the settings'
// separators, quoted literals; any other character stands for itself.
QString FormatDateTime(QStringView format, TDateTime value, const FormatSettings& fs)
{
    int year, month, day, hour, minute, second, msec;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    const bool twelve = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
                        || format.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
    QString out;
    bool lastWasHour = false;
    auto pad = [](int v, int width) { return QString::number(v).rightJustified(width, QLatin1Char('0')); };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        const QChar lc = c.toLower();
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run].toLower() == lc)
            ++run;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < format.size() && format[j] != c)
                out += format[j++];
            i = j + 1;
            continue;
        }
        if (lc == QLatin1Char('a') && format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += hour < 12 ? fs.timeAMString : fs.timePMString;
            i += 5;
            continue;
        }
        if (lc == QLatin1Char('a') && format.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            out += hour < 12 ? fs.timeAMString : fs.timePMString;
            i += 4;
            continue;
        }
        bool hourToken = false;
        if (lc == QLatin1Char('d')) {
            out += pad(day, run >= 2 ? 2 : 1);
        } else if (lc == QLatin1Char('m')) {
            out += lastWasHour ? pad(minute, run >= 2 ? 2 : 1) : pad(month, run >= 2 ? 2 : 1);
        } else if (lc == QLatin1Char('y')) {
            out += run <= 2 ? pad(year % 100, 2) : pad(year, 4);
        } else if (lc == QLatin1Char('h')) {
            int h = hour;
            if (twelve) {
                h = hour % 12;
                if (h == 0)
                    h = 12;
            }
            out += pad(h, run >= 2 ? 2 : 1);
            hourToken = true;
        } else if (lc == QLatin1Char('n')) {
            out += pad(minute, run >= 2 ? 2 : 1);
        } else if (lc == QLatin1Char('s')) {
            out += pad(second, run >= 2 ? 2 : 1);
        } else if (lc == QLatin1Char('z')) {
            out += pad(msec, run >= 3 ? 3 : 1);
        } else if (c == QLatin1Char('/')) {
            out += QString(fs.dateSeparator).repeated(run);
        } else if (c == QLatin1Char(':')) {
            out += QString(fs.timeSeparator).repeated(run);
        } else {
            out += format.mid(i, run).toString();
        }
        if (lc.isLetter())
            lastWasHour = hourToken;
        i += run;
    }
    return out;
}

// The date in the short format, followed by the time unless it is midnight;
// a value with no date part shows the time alone.
QString DateTimeToStr(TDateTime value, const FormatSettings& fs)
{
    int hour, minute, second, msec;
    DecodeTime(value, hour, minute, second, msec);
    const bool hasTime = hour || minute || second || msec;
    if (hasTime && std::trunc(value) == 0)
        return FormatDateTime(fs.longTimeFormat, value, fs);
    QString out = FormatDateTime(fs.shortDateFormat, value, fs);
    if (hasTime)
        out += QLatin1Char(' ') + FormatDateTime(fs.longTimeFormat, value, fs);
    return out;
}


QString DateToStr(TDateTime value, const FormatSettings& fs)
{
    return FormatDateTime(fs.shortDateFormat, value, fs);
}

QString TimeToStr(TDateTime value, const FormatSettings& fs)
{
    return FormatDateTime(fs.longTimeFormat, value, fs);
}

} // namespace lorvane::core
