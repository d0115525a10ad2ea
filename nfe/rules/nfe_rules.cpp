#include "nfe/rules/nfe_rules.h"

#include "core/util/exception.h"
#include "core/util/string_routines.h"
#include "core/util/text.h"
#include "core/util/win1252.h"
#include "nfe/rules/document_validators.h"

namespace lorvane::nfe {

namespace {

// ---- the built-in lists ----

constexpr QStringView kUFCodes = u".12.27.16.13.29.23.53.32.52.21.51.50.31.15.25.41.26.22.33.24.43.11.14.42.35.28.17.90.91.";
constexpr QStringView kUFAbbrevs = u".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.EX.";
constexpr QStringView kExemptMunicipalities = u"|2201919|2202251|2201988|2611533|3117836|3152131|4305871|5203939|5203962|";

constexpr QStringView kCountryCodes =
    u"|9946|0132|7560|0175|0230|0370|0400|0418|0434|0477|0531|0590|0639|0647|0655|0698|0728|0736|0779|"
    "0809|9950|0817|0833|0850|0876|0884|2291|0906|0973|0990|0981|1015|1058|1082|1112|0310|1155|1198|1"
    "279|1457|1414|1490|1511|1546|1376|1538|7889|1589|1600|1635|5118|7412|1651|1694|1732|1775|8885|18"
    "30|1872|1902|1937|1961|1988|1953|1996|2003|2321|7838|2356|2402|6874|2445|2399|2437|2470|2461|245"
    "3|2496|2518|7544|2534|2550|2593|8702|2674|2712|1619|2755|2810|2852|2895|2917|2933|2976|3018|3050"
    "|3093|3131|3174|1504|3379|3255|3298|3344|3310|3417|3450|3514|3557|3573|3611|3654|3727|3697|3751|"
    "3794|3832|3867|3913|3999|1508|3964|4030|4111|4200|4235|4260|4278|4316|4340|4383|4405|4421|4456|4"
    "472|4499|4502|4525|4553|4588|4618|4642|4677|3595|4723|4740|4766|4774|4855|4880|4885|4936|0930|49"
    "95|4901|5053|4944|4952|4979|4985|5010|5070|5088|5177|5215|5258|5282|5312|5355|5380|5428|5487|556"
    "8|9970|5665|5738|5754|5780|5800|5452|5762|5860|5894|5932|5991|6033|6114|6076|9903|6238|6254|6289"
    "|6408|6475|6602|6700|6750|6769|6858|6781|6777|6904|6912|6971|7102|7153|6955|6980|6998|0699|7005|"
    "7200|7056|7285|7358|7370|7315|7447|7480|7501|7595|7600|7641|7676|7706|7722|7765|7803|7919|7820|7"
    "951|8001|8109|8052|8150|8206|8230|8249|8273|8281|8311|8338|8451|8478|5517|8486|8508|8583|8630|86"
    "64|8737|8907|6653|8958|";

constexpr QStringView kServiceListCodes =
    u"|101|102|103|104|105|106|107|108|201|302|303||304|305|401|402|403|404|405|406|407|408|409||410|4"
    "11|412|413|414|415|416|417|418|419|420||421|422|423|501|502|503|504|505|506|507|508||509|601|602"
    "|603|604|605|701|702|703|704|705||706|707|708|709|710|711|712|713|716|717|718||719|720|721|722|8"
    "01|802|901|902|903||1001|1002|1003|1004|1005|1006|1007|1008|1009|1010|1101||1102|1103|1104|1201|"
    "1202|1203|1204|1205|1206|1207|1208||1209|1210|1211|1212|1213|1214|1215|1216|1217|1302|1303||1304"
    "|1305|1401|1402|1403|1404|1405|1406|1407|1408|1409||1410|1411|1412|1413|1501|1502|1503|1504|1505"
    "|1506|1507||1508|1509|1510|1511|1512|1513|1514|1515|1516|1517|1518||1601|1701|1702|1703|1704|170"
    "5|1706|1708|1709|1710|1711||1712|1713|1714|1715|1716|1717|1718|1719|1720|1721|1722||1723|1724|18"
    "01|1901|2001|2002|2003|2101|2201|2301|2401||2501|2502|2503|2504|2601|2701|2801|2901|3001|3101|32"
    "01||3301|3401|3501|3601|3701|3801|3901|4001|";

const char kAccessKeyWeights[] = "4329876543298765432987654329876543298765432";

struct StateEntry {
    const char* uf;
    int code;
};

const StateEntry kStates[] = {
    {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53},
    {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15},
    {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22}, {"RJ", 33}, {"RN", 24}, {"RS", 43},
    {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17},
};

// A whole entry of a separator-delimited list. A probe holding the separator
// would match several entries at once, so it matches none.
bool InList(QStringView list, QChar separator, const QString& probe)
{
    if (probe.isEmpty() || probe.contains(separator))
        return false;
    return list.contains(separator + probe + separator);
}

// A whole number from a 1-based stretch of the text; 0 when there is nothing
// there or it is not a number.
int ReadIntAt(const QString& text, int pos, int len)
{
    bool ok = false;
    const int value = text.mid(pos - 1, len).toInt(&ok);
    return ok ? value : 0;
}

// Unguarded read of one digit, as a string-to-integer conversion would do.
int DigitOrRaise(QChar c)
{
    if (!core::IsAsciiDigit(c))
        throw core::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(c));
    return c.unicode() - '0';
}

// Accented Latin letters of the Windows-1252 repertoire and their base letters.
QChar FoldAccent(QChar c)
{
    static const QString accented = QStringLiteral(
        "ÀÁÂÃÄÅàáâãäåÇçÈÉÊËèéêëÌÍÎÏìíîïÑñÒÓÔÕÖØòóôõöøÙÚÛÜùúûüÝýÿŸŠšŽž");
    static const QString plain = QStringLiteral(
        "AAAAAAaaaaaaCcEEEEeeeeIIIIiiiiNnOOOOOOooooooUUUUuuuuYyyYSsZz");
    const qsizetype i = accented.indexOf(c);
    return i < 0 ? QChar() : plain.at(i);
}

// Characters XML 1.0 forbids even as references: the C0 controls other than
// tab, LF and CR.
bool IsForbiddenInXml(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D;
}

} // namespace

// ---- conversions and formatting ----

QString UFCodeToAbbrev(int code)
{
    if (!IsValidUFCode(code))
        return {};
    if (code == 90 || code == 91)
        return QStringLiteral("DF");
    for (const StateEntry& s : kStates) {
        if (s.code == code)
            return QString::fromLatin1(s.uf);
    }
    return {};
}

int UFAbbrevToCode(const QString& uf)
{
    if (!IsValidUF(uf))
        return 0;
    for (const StateEntry& s : kStates) {
        if (uf == QLatin1String(s.uf))
            return s.code;
    }
    return 0;
}

QString DateTimeToXmlText(core::TDateTime value)
{
    int y, m, d, h, n, s, ms;
    core::DecodeDate(value, y, m, d);
    core::DecodeTime(value, h, n, s, ms);
    auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    return QString::number(y).rightJustified(4, u'0') + u'-' + two(m) + u'-' + two(d) + u'T' + two(h) + u':'
        + two(n) + u':' + two(s);
}

QString IntToZeroPadded(qint64 value, int n)
{
    if (n <= 0)
        return {};
    return (QString(n, u'0') + QString::number(value)).right(n);
}

QString RemoveAccents(const QString& text)
{
    // Through the ANSI repertoire first: what it cannot hold is already "?".
    const QString ansi = core::FromWin1252(core::ToWin1252(text));
    QString out;
    out.reserve(ansi.size());
    for (QChar c : ansi) {
        const char16_t u = c.unicode();
        if ((u >= 0x20 && u <= 0x7E) || u == 0x08 || u == 0x0A || u == 0x0D) {
            out.append(c);
            continue;
        }
        const QChar base = FoldAccent(c);
        out.append(base.isNull() ? QChar(u' ') : base);
    }
    return out;
}

QString FilterXmlText(bool collapseSpaces, const QString& text, bool removeAccents, bool replaceLineBreaks,
                      const QString& lineBreak)
{
    QString s = removeAccents ? RemoveAccents(text) : text;

    const QString ansi = core::FromWin1252(core::ToWin1252(s));
    s.clear();
    s.reserve(ansi.size());
    for (QChar c : ansi) {
        switch (c.unicode()) {
        case u'&': s.append(QLatin1String("&amp;")); break;
        case u'<': s.append(QLatin1String("&lt;")); break;
        case u'>': s.append(QLatin1String("&gt;")); break;
        case u'"': s.append(QLatin1String("&quot;")); break;
        case u'\'': s.append(QLatin1String("&#39;")); break;
        default:
            // A character XML cannot carry would make the whole file
            // unreadable; it is dropped here.
            if (!IsForbiddenInXml(c))
                s.append(c);
        }
    }

    if (collapseSpaces) {
        while (s.contains(QLatin1String("  ")))
            s.replace(QLatin1String("  "), QLatin1String(" "));
    }

    if (replaceLineBreaks && !core::Trim(s).isEmpty()) {
        s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        s.replace(u'\r', u'\n');
        if (lineBreak != QLatin1String("\n"))
            s.replace(QLatin1String("\n"), lineBreak);
    }

    return core::Trim(s);
}

bool IsNumericText(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!core::IsAsciiDigit(c))
            return false;
    }
    return true;
}

bool StartsWithListItem(const QString& text, const QString& list)
{
    const QString probe = u'|' + text;
    qsizetype start = list.startsWith(u'|') ? 1 : 0;
    while (true) {
        const qsizetype end = list.indexOf(u'|', start);
        if (end < 0)
            return false; // an item after the last "|" does not count
        const QString item = list.mid(start, end - start);
        if (!item.isEmpty() && probe.contains(u'|' + item))
            return true;
        start = end + 1;
    }
}

// ---- checks ----

bool AccessKeyCheckDigit(int& digit, const QString& text)
{
    digit = 0;
    const QString d = core::OnlyDigits(text);
    if (d.size() < 43)
        return false;
    int sum = 0;
    for (int i = 0; i < 43; ++i)
        sum += (d.at(i).unicode() - '0') * (kAccessKeyWeights[i] - '0');
    const int r = sum % 11;
    digit = r < 2 ? 0 : 11 - r;
    return d.size() == 43;
}

bool IsValidAccessKey(const QString& key)
{
    const QString d = core::OnlyDigits(key);
    if (d.size() != 44)
        return false;
    int digit = 0;
    if (!AccessKeyCheckDigit(digit, d.left(43)) || digit != d.at(43).unicode() - '0')
        return false;
    if (!IsValidUFCode(d.left(2).toInt()))
        return false;
    if (!IsValidYearMonth(d.mid(2, 4)))
        return false;
    const QString issuer = AccessKeyIssuerId(d);
    return issuer.size() == 11 ? IsValidCPF(issuer) : IsValidCNPJ(issuer);
}

bool IsValidYearMonth(const QString& aamm)
{
    if (aamm.size() != 4 || !IsNumericText(aamm))
        return false;
    const int month = aamm.mid(2, 2).toInt();
    return month >= 1 && month <= 12;
}

int IsValidCountryCode(int code)
{
    const QString four = (QStringLiteral("0000") + QString::number(code)).right(4);
    if (InList(kCountryCodes, u'|', four))
        return 1;
    const int s = DigitOrRaise(four.at(0)) * 4 + DigitOrRaise(four.at(1)) * 3 + DigitOrRaise(four.at(2)) * 2;
    const int r = s % 11;
    const QChar fourth = four.at(3);
    if (r < 2 && fourth == u'0')
        return 0;
    return QString::number(11 - r) == QString(fourth) ? 0 : -1;
}

bool IsValidServiceListCode(int code)
{
    return InList(kServiceListCodes, u'|', QString::number(code));
}

bool IsValidUFCode(int code)
{
    return InList(kUFCodes, u'.', QString::number(code));
}

bool IsValidUF(const QString& uf)
{
    return InList(kUFAbbrevs, u'.', uf);
}

bool IsValidCNPJ(const QString& cnpj)
{
    return TDocValidator::Validate(TDocKind::CNPJ, cnpj).isEmpty();
}

bool IsValidCPF(const QString& cpf)
{
    return TDocValidator::Validate(TDocKind::CPF, cpf).isEmpty();
}

bool IsValidStateRegistration(const QString& ie, const QString& uf)
{
    return TDocValidator::Validate(TDocKind::StateRegistration, ie, uf).isEmpty();
}

bool IsValidRefDocModel(int model, double version)
{
    // Layout versions carry two decimals; compared in hundredths so that a
    // version read as 3.9999... is not taken for 4.00.
    const bool from400 = qRound64(version * 100) >= 400;
    return InList(from400 ? QStringLiteral("|1|2|") : QStringLiteral("|1|"), u'|', QString::number(model));
}

bool IsValidMunicipalityCode(int code)
{
    if (code == 9999999)
        return true;
    const QString text = QString::number(code);
    if (kExemptMunicipalities.contains(u'|' + text.left(6)))
        return InList(kExemptMunicipalities, u'|', text);
    if (text.size() != 7 || !IsNumericText(text))
        return false;
    if (!IsValidUFCode(text.left(2).toInt()) || text.mid(2, 4) == QLatin1String("0000"))
        return false;
    static const char weights[] = "1212120";
    int total = 0;
    for (int i = 0; i < 7; ++i) {
        const int product = (text.at(i).unicode() - '0') * (weights[i] - '0');
        total += product < 10 ? product : product / 10 + product % 10;
    }
    const int s = total % 10;
    const int digit = s == 0 ? 0 : 10 - s;
    return digit == text.at(6).unicode() - '0';
}

bool IsValidSuframa(const QString& text)
{
    const QString d = core::OnlyDigits(text);
    if (d.size() < 9)
        return false;
    int sum = 0;
    for (int i = 1; i <= 8; ++i)
        sum += (d.at(i - 1).unicode() - '0') * (10 - i);
    int digit = 11 - sum % 11;
    if (digit > 9)
        digit = 0;
    return digit == d.at(8).unicode() - '0';
}

// ---- access-key parts ----

QString AccessKeyModel(const QString& key)
{
    // Read from the digits, like every other part, so that the ID form
    // ("NFe" + key) gives the model too.
    return core::OnlyDigits(key).mid(20, 2);
}

int AccessKeySeries(const QString& key)
{
    const QString d = core::OnlyDigits(key);
    return d.mid(20, 2) == QLatin1String("59") ? ReadIntAt(d, 23, 9) : ReadIntAt(d, 23, 3);
}

int AccessKeyEmissionType(const QString& key)
{
    const QString d = core::OnlyDigits(key);
    return d.mid(20, 2) == QLatin1String("59") ? 0 : ReadIntAt(d, 35, 1);
}

int AccessKeyDocCode(const QString& key)
{
    const QString d = core::OnlyDigits(key);
    const QString model = d.mid(20, 2);
    if (model == QLatin1String("59"))
        return ReadIntAt(d, 38, 6);
    if (model == QLatin1String("66"))
        return ReadIntAt(d, 37, 7);
    return ReadIntAt(d, 36, 8);
}

int AccessKeyLastDigit(const QString& key)
{
    const QString d = core::OnlyDigits(key);
    return d.isEmpty() ? 0 : d.back().unicode() - '0';
}

QString AccessKeyIssuerId(const QString& key)
{
    const QString d = core::OnlyDigits(key);
    const QString model = d.mid(20, 2);
    const QString cpf = d.mid(9, 11);
    const QString cnpj = d.mid(6, 14);
    if (model == QLatin1String("55") || model == QLatin1String("65")) {
        const int series = ReadIntAt(d, 23, 3);
        return series >= 910 && series <= 969 ? cpf : cnpj;
    }
    if (model == QLatin1String("57"))
        return d.mid(34, 1) == QLatin1String("3") ? cpf : cnpj;
    if (model == QLatin1String("58")) {
        const int series = ReadIntAt(d, 23, 3);
        return series >= 920 && series <= 969 ? cpf : cnpj;
    }
    return cnpj;
}

} // namespace lorvane::nfe
