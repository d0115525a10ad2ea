#include "nfe/xml/gerador.h"
#include "core/util/integer_text.h"

#include "core/util/date_time.h"
#include "core/util/exception.h"
#include "core/util/text.h"
#include "nfe/rules/nfe_rules.h"

#include <QDir>
#include <QSaveFile>

#include <charconv>
#include <cmath>
#include <limits>

namespace lorvane::nfe {

using core::Variant;

namespace {

const QString kCRLF = QStringLiteral("\r\n");

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

QString digitsOf(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (isAsciiDigit(c))
            out.append(c);
    }
    return out;
}

bool isForbiddenCodePoint(char32_t cp)
{
    if (cp < 0x20)
        return cp != 0x09 && cp != 0x0A && cp != 0x0D;
    return cp == 0xFFFE || cp == 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF);
}

// Appends text[from, to) to out without the characters XML cannot carry;
// a surrogate pair passes whole, a lone surrogate is dropped.
void appendXmlChars(QString& out, QStringView text, bool attribute)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append(c);
            out.append(text[i + 1]);
            ++i;
            continue;
        }
        switch (c.unicode()) {
        case u'&': out.append(QLatin1String("&amp;")); break;
        case u'<': out.append(QLatin1String("&lt;")); break;
        case u'>': out.append(QLatin1String("&gt;")); break;
        case u'"':
            if (attribute)
                out.append(QLatin1String("&quot;"));
            else
                out.append(c);
            break;
        case u'\'':
            if (attribute)
                out.append(QLatin1String("&#39;"));
            else
                out.append(c);
            break;
        default:
            if (!isForbiddenCodePoint(c.unicode()))
                out.append(c);
        }
    }
}

void appendCdataChars(QString& out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append(c);
            out.append(text[i + 1]);
            ++i;
        } else if (!isForbiddenCodePoint(c.unicode())) {
            out.append(c);
        }
    }
}

// The shortest fixed-notation text that reads back as the same double.
QString shortestFixed(double value)
{
    char buffer[1200];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        return QString();
    return QString::fromLatin1(buffer, res.ptr - buffer);
}

// A number held as exact decimal text: sign, integer digits, fraction digits.
struct DecimalText {
    bool negative = false;
    QString whole;
    QString fraction;

    bool isZero() const
    {
        for (QChar c : whole)
            if (c != u'0')
                return false;
        for (QChar c : fraction)
            if (c != u'0')
                return false;
        return true;
    }
    bool isWhole() const
    {
        for (QChar c : fraction)
            if (c != u'0')
                return false;
        return true;
    }
};

DecimalText parseFixed(const QString& text)
{
    DecimalText d;
    QStringView s(text);
    if (s.startsWith(u'-')) {
        d.negative = true;
        s = s.mid(1);
    }
    const qsizetype dot = s.indexOf(u'.');
    if (dot < 0) {
        d.whole = s.toString();
    } else {
        d.whole = s.left(dot).toString();
        d.fraction = s.mid(dot + 1).toString();
    }
    if (d.whole.isEmpty())
        d.whole = QStringLiteral("0");
    return d;
}

// Rounds half away from zero to `decimals` places, in decimal.
QString roundDecimal(const DecimalText& d, int decimals, QChar separator)
{
    QString digits = d.whole + d.fraction.left(decimals);
    if (d.fraction.size() < decimals)
        digits += QString(decimals - d.fraction.size(), QLatin1Char('0'));
    if (d.fraction.size() > decimals && d.fraction[decimals] >= u'5') {
        qsizetype i = digits.size() - 1;
        while (i >= 0) {
            if (digits[i] == u'9') {
                digits[i] = u'0';
                --i;
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digits.prepend(u'1');
    }
    QString whole = digits.left(digits.size() - decimals);
    const QString fraction = digits.right(decimals);
    qsizetype lead = 0;
    while (lead < whole.size() - 1 && whole[lead] == u'0')
        ++lead;
    whole = whole.mid(lead);
    bool zero = true;
    for (QChar c : digits)
        if (c != u'0')
            zero = false;
    QString out;
    if (d.negative && !zero)
        out += u'-';
    out += whole;
    if (decimals > 0) {
        out += separator;
        out += fraction;
    }
    return out;
}

// The exact decimal text of a number value; false when it is no number.
bool exactDecimalOf(const Variant& value, DecimalText& out)
{
    switch (value.kind()) {
    case Variant::Kind::Empty:
        out = parseFixed(QStringLiteral("0"));
        return true;
    case Variant::Kind::Null:
    case Variant::Kind::Array:
    case Variant::Kind::Bytes:
        return false;
    case Variant::Kind::Currency:
        out = parseFixed(value.toCurrency().toString(core::Currency::Decimals));
        return true;
    case Variant::Kind::Int32:
    case Variant::Kind::Int64:
        out = parseFixed(QString::number(value.toInt64()));
        return true;
    default:
        break;
    }
    double number = 0;
    try {
        number = value.toDouble();
    } catch (const core::Exception&) {
        return false;
    }
    if (!std::isfinite(number))
        return false;
    out = parseFixed(shortestFixed(number));
    return true;
}

// A value as the alerts show it: numbers with "." as in the XML, exactly.
QString valueAsText(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Int32:
    case Variant::Kind::Int64:
        return QString::number(value.toInt64());
    case Variant::Kind::Currency: {
        QString s = value.toCurrency().toString(core::Currency::Decimals);
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
        return s;
    }
    case Variant::Kind::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return core::VarToStr(value);
        QString s = shortestFixed(d);
        if (s.size() > 40) {
            char buffer[64];
            const auto res = std::to_chars(buffer, buffer + sizeof buffer, d);
            s = QString::fromLatin1(buffer, res.ptr - buffer);
        }
        return s;
    }
    default:
        return core::VarToStr(value);
    }
}


QString pad2(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }
QString pad4(int n) { return QString::number(n).rightJustified(4, QLatin1Char('0')); }

// The value's point in time; a value outside the years 1 to 9999 cannot be
// written as a date.
core::TDateTime dateTimeOf(const Variant& value)
{
    const core::TDateTime v = value.toDateTime();
    if (!std::isfinite(v) || v < -693593.0 || v >= 2958466.0)
        throw core::EConvertError(QStringLiteral("Invalid argument to date encode"));
    return v;
}

QString dateText(core::TDateTime v, int& year, int& month, int& day)
{
    core::DecodeDate(v, year, month, day);
    return pad4(year) + u'-' + pad2(month) + u'-' + pad2(day);
}

QString timeText(core::TDateTime v, int& hour, int& minute, int& second)
{
    int msec;
    core::DecodeTime(v, hour, minute, second, msec);
    return pad2(hour) + u':' + pad2(minute) + u':' + pad2(second);
}

bool isZeroDate(int year, int month, int day) { return year == 1899 && month == 12 && day == 30; }

int decimalsOf(TnfeTipoCampo kind)
{
    switch (kind) {
    case tcDe2: return 2;
    case tcDe3: return 3;
    case tcDe4: return 4;
    case tcDe5: return 5;
    case tcDe6: return 6;
    case tcDe8: return 8;
    case tcDe10: return 10;
    default: return -1;
    }
}

QString replaceFirst(const QString& text, const QString& what, const QString& with, Qt::CaseSensitivity cs)
{
    const qsizetype i = text.indexOf(what, 0, cs);
    if (i < 0)
        return text;
    QString out = text;
    out.replace(i, what.size(), with);
    return out;
}

QString upper(const QString& s) { return s.toUpper(); }

} // namespace

QString EscapeXmlContent(const QString& text)
{
    static const QString open = QStringLiteral("<![CDATA[");
    static const QString close = QStringLiteral("]]>");
    QString out;
    out.reserve(text.size() + 16);
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype start = text.indexOf(open, pos);
        const qsizetype end = start < 0 ? -1 : text.indexOf(close, start + open.size());
        if (start < 0 || end < 0) {
            appendXmlChars(out, QStringView(text).mid(pos), false);
            break;
        }
        appendXmlChars(out, QStringView(text).mid(pos, start - pos), false);
        appendCdataChars(out, QStringView(text).mid(start, end + close.size() - start));
        pos = end + close.size();
    }
    return out;
}

QString EscapeXmlAttribute(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    appendXmlChars(out, text, true);
    return out;
}

bool FormatDecimalExact(double value, int decimals, QChar separator, QString& text)
{
    if (!std::isfinite(value))
        return false;
    text = roundDecimal(parseFixed(shortestFixed(value)), decimals < 0 ? 0 : decimals, separator);
    return true;
}

// ---------------------------------------------------------------------------

void TGeradorOpcoes::Assign(const TGeradorOpcoes& source)
{
    *this = source;
}

TGerador::TGerador() = default;
TGerador::~TGerador() = default;

void TGerador::writeLine(const QString& text)
{
    if (fOpcoes.IdentarXML()) {
        const int blanks = fOpcoes.TamanhoIdentacao() * fOpcoes.NivelIdentacao;
        if (blanks > 0)
            fArquivoFormatoXML += QString(blanks, QLatin1Char(' '));
        fArquivoFormatoXML += text;
        fArquivoFormatoXML += kCRLF;
    } else {
        fArquivoFormatoXML += text;
    }
}

void TGerador::wGrupo(const QString& TAG, const QString& ID, bool Identar)
{
    const bool closing = TAG.startsWith(u'/');
    const QString text = closing ? u'/' + fPrefixo + TAG.mid(1) : fPrefixo + TAG;

    gtNivel(ID);

    // The first attribute of the group feeds its TXT record.
    if (text.contains(QLatin1String("=\"")) || text.contains(QLatin1String("= \""))) {
        const qsizetype blank = text.indexOf(u' ');
        const qsizetype nameStart = blank + 1;
        const qsizetype equals = text.indexOf(u'=', nameStart);
        const qsizetype q1 = text.indexOf(u'"');
        const qsizetype q2 = q1 < 0 ? -1 : text.indexOf(u'"', q1 + 1);
        const QString name = equals < 0 ? QString() : text.mid(nameStart, equals - nameStart);
        const QString value = q2 < 0 ? QString() : text.mid(q1 + 1, q2 - q1 - 1);
        gtCampo(name, value);
    }

    if (!StartsWithListItem(text, IgnorarTagNivel)) {
        if (!closing)
            fTagNivel += u'<' + text + u'>';
        if (text.startsWith(QLatin1String("/det"))) {
            const qsizetype at = fTagNivel.indexOf(QLatin1String("<det"));
            if (at >= 0)
                fTagNivel.truncate(at);
        } else {
            fTagNivel = replaceFirst(fTagNivel, u'<' + text.mid(1) + u'>', QString(), Qt::CaseSensitive);
        }
    }

    if (Identar && closing)
        --fOpcoes.NivelIdentacao;
    if (StartsWithListItem(text, IgnorarTagIdentacao))
        --fOpcoes.NivelIdentacao;

    writeLine(u'<' + text + u'>');

    if (Identar && !closing)
        ++fOpcoes.NivelIdentacao;
}

void TGerador::wCampo(TnfeTipoCampo Tipo, const QString& ID, const QString& TAG, int16_t min, int16_t max,
                      int16_t ocorrencias, const Variant& valor, const QString& Descricao, bool ParseTextoXML,
                      const QString& Atributo)
{
    if (ocorrencias < 0)
        return;

    const QString id = core::Trim(ID);
    const QString tag = fPrefixo + core::Trim(TAG);
    QString atributo = core::Trim(Atributo);
    int minLen = min;
    int maxLen = max;

    QString v;
    bool empty = false;

    switch (Tipo) {
    case tcStr:
        v = core::Trim(valueAsText(valor));
        empty = v.isEmpty();
        break;
    case tcStrOrig:
        v = valueAsText(valor);
        empty = v.isEmpty();
        break;
    case tcNumStr:
        v = core::Trim(valueAsText(valor));
        empty = v.isEmpty();
        if (v.size() < minLen)
            v = v.rightJustified(minLen, QLatin1Char('0'));
        break;
    case tcEsp:
        v = valor.isNull() ? QString() : core::Trim(valueAsText(valor));
        empty = v.isEmpty();
        if (!IsNumericText(v))
            wAlerta(id, tag, Descricao, QStringLiteral("Conteúdo inválido"));
        break;
    case tcInt: {
        int32_t n = 0;
        v = core::TryReadDecimalInteger(valueAsText(valor), n) ? QString::number(n) : QStringLiteral("0");
        empty = v == QLatin1String("0") && ocorrencias == 0;
        if (v.size() < minLen)
            v = v.rightJustified(minLen, QLatin1Char('0'));
        break;
    }
    case tcInt64: {
        int64_t n = 0;
        v = core::TryReadDecimalInteger(valueAsText(valor), n) ? QString::number(n) : QStringLiteral("0");
        empty = v == QLatin1String("0") && ocorrencias == 0;
        if (v.size() < minLen)
            v = v.rightJustified(minLen, QLatin1Char('0'));
        break;
    }
    case tcDat:
    case tcDatCFe:
    case tcDatVcto: {
        int y, m, d;
        const QString iso = dateText(dateTimeOf(valor), y, m, d);
        if (Tipo == tcDat)
            v = iso;
        else if (Tipo == tcDatCFe)
            v = digitsOf(iso);
        else
            v = pad2(d) + u'/' + pad2(m) + u'/' + pad4(y);
        empty = isZeroDate(y, m, d);
        break;
    }
    case tcDatHor:
    case tcDatHorCFe: {
        const core::TDateTime when = dateTimeOf(valor);
        int y, m, d, h, n, s;
        v = dateText(when, y, m, d) + u'T' + timeText(when, h, n, s);
        if (Tipo == tcDatHorCFe)
            v = digitsOf(v);
        empty = isZeroDate(y, m, d);
        break;
    }
    case tcHor:
    case tcHorCFe: {
        int h, n, s;
        v = timeText(dateTimeOf(valor), h, n, s);
        if (Tipo == tcHorCFe)
            v = digitsOf(v);
        empty = h == 0 && n == 0 && s == 0;
        break;
    }
    case tcBoolStr:
        v = valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        empty = false;
        break;
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe5:
    case tcDe6:
    case tcDe8:
    case tcDe10: {
        const int decimals = decimalsOf(Tipo);
        const bool suppress = fOpcoes.SuprimirDecimais();
        const QChar sep = fOpcoes.DecimalChar();
        if (!suppress) {
            ++minLen;
            ++maxLen;
        }
        DecimalText number;
        bool isNumber = exactDecimalOf(valor, number);
        if (isNumber) {
            v = roundDecimal(number, decimals, sep);
        } else {
            v = QStringLiteral("0.00");
            number = parseFixed(QStringLiteral("0"));
        }
        empty = number.isZero() && ocorrencias == 0;
        // Decimals beyond the kind's own cannot come out of the formatting
        // above; the check stays for a separator the text does not hold.
        const qsizetype sepAt = v.indexOf(sep) + 1; // 1-based, 0 when absent
        int32_t extra = 0;
        if (!core::TryReadDecimalInteger(v.mid(sepAt + decimals, 10), extra))
            extra = 0;
        if (extra > 0)
            wAlerta(id, tag, Descricao, QStringLiteral("Numero máximo de casas decimais permitidas ") +
                                            QString::number(decimals));
        if (suppress && number.isWhole())
            v = roundDecimal(number, 0, sep);
        if (v.size() < minLen)
            v = v.rightJustified(minLen, QLatin1Char('0'));
        break;
    }
    default:
        // tcDe7 and unknown kinds carry no formatting rule.
        v.clear();
        empty = false;
        break;
    }

    QString message;
    bool missing = false;
    if (ocorrencias == 1 && empty && minLen > 0) {
        message = QStringLiteral("Nenhum valor informado");
        missing = true;
    } else if (!v.isEmpty() && v.size() < minLen) {
        message = QStringLiteral("Tamanho menor que o mínimo permitido");
    }
    if (v.size() > maxLen) {
        message = QStringLiteral("Tamanho maior que o máximo permitido");
        missing = false;
    }
    if (!message.isEmpty() && !missing && !empty)
        message += QStringLiteral(" [") + valueAsText(valor) + u']';

    wAlerta(id, tag, Descricao, message);

    if (fOpcoes.SomenteValidar())
        return;

    gtCampo(tag, empty ? QString() : v);

    if (!atributo.isEmpty())
        atributo.prepend(u' ');

    if (ocorrencias == 1 && empty) {
        if (fOpcoes.TagVaziaNoFormatoResumido())
            writeLine(u'<' + tag + atributo + QStringLiteral("/>"));
        else
            writeLine(u'<' + tag + atributo + QStringLiteral("></") + tag + u'>');
    } else if (ocorrencias == 1 || !empty) {
        const QString content = ParseTextoXML
                                    ? FilterXmlText(fOpcoes.RetirarEspacos(), v, fOpcoes.RetirarAcentos(), true,
                                                    fOpcoes.QuebraLinha())
                                    : EscapeXmlContent(v);
        writeLine(u'<' + tag + atributo + u'>' + content + QStringLiteral("</") + tag + u'>');
    }
}

void TGerador::wCampoCNPJCPF(const QString& ID1, const QString& ID2, const QString& CNPJCPF, bool obrigatorio,
                             bool PreencheZeros)
{
    QString doc = digitsOf(core::Trim(CNPJCPF));
    qsizetype len = doc.size();
    const int16_t occurs = obrigatorio ? 1 : 0;
    if (len == 0 || len > 11) {
        if (PreencheZeros && (obrigatorio || len > 0) && len != 14) {
            doc = len < 14 ? doc.rightJustified(14, QLatin1Char('0')) : doc.left(14);
            len = 14;
        }
        wCampo(tcStr, ID1, QStringLiteral("CNPJ"), 0, 14, occurs, doc, QString(), true);
        if (len > 0 && !IsValidCNPJ(doc))
            wAlerta(ID1, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), QStringLiteral("Conteúdo inválido"));
    } else {
        if (PreencheZeros && len != 11) {
            doc = doc.rightJustified(11, QLatin1Char('0'));
            len = 11;
        }
        wCampo(tcStr, ID2, QStringLiteral("CPF"), 0, 11, occurs, doc, QString(), true);
        if (!IsValidCPF(doc))
            wAlerta(ID2, QStringLiteral("CPF"), QStringLiteral("CPF"), QStringLiteral("Conteúdo inválido"));
    }
    if (len != 0 && len != 11 && len != 14)
        wAlerta(ID1 + u'-' + ID2, QStringLiteral("CNPJ-CPF"), QStringLiteral("CNPJ/CPF"),
                QStringLiteral("Conteúdo inválido"));
}

void TGerador::wCampoCNPJ(const QString& ID, const QString& CNPJ, int cPais, bool obrigatorio)
{
    if (cPais == 1058) {
        const QString doc = digitsOf(core::Trim(CNPJ));
        wCampo(tcEsp, ID, QStringLiteral("CNPJ"), 14, 14, obrigatorio ? 1 : 0, doc, QStringLiteral("CNPJ(MF)"),
               true);
        if (!IsValidCNPJ(doc))
            wAlerta(ID, QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"), QStringLiteral("Conteúdo inválido"));
    } else {
        wCampo(tcStr, ID, QStringLiteral("CNPJ"), 0, 0, 1, QString(), QString());
    }
}

void TGerador::wCampoCPF(const QString& ID, const QString& CPF, int cPais, bool obrigatorio)
{
    if (cPais == 1058) {
        const QString doc = digitsOf(core::Trim(CPF));
        wCampo(tcEsp, ID, QStringLiteral("CPF"), 11, 11, obrigatorio ? 1 : 0, doc, QStringLiteral("CPF"), true);
        if (!IsValidCPF(doc))
            wAlerta(ID, QStringLiteral("CPF"), QStringLiteral("CPF"), QStringLiteral("Conteúdo inválido"));
    } else {
        wCampo(tcStr, ID, QStringLiteral("CPF"), 0, 0, 1, QString(), QString());
    }
}

void TGerador::wAlerta(const QString& ID, const QString& TAG, const QString& Descricao, const QString& Alerta)
{
    if (core::Trim(Alerta).isEmpty())
        return;
    QString line = fOpcoes.FormatoAlerta();
    line.replace(QLatin1String("%TAGNIVEL%"), fTagNivel);
    line.replace(QLatin1String("%TAG%"), TAG);
    line.replace(QLatin1String("%ID%"), ID);
    line.replace(QLatin1String("%MSG%"), Alerta);
    line.replace(QLatin1String("%DESCRICAO%"), core::Trim(Descricao));
    fListaDeAlertas.Add(line);
}

void TGerador::wTexto(const QString& Texto)
{
    fArquivoFormatoXML += Texto;
}

bool TGerador::SalvarArquivo(const QString& CaminhoArquivo, TnfeFormatoGravacao FormatoGravacao)
{
    const QString& text = FormatoGravacao == fgTXT ? fArquivoFormatoTXT : fArquivoFormatoXML;
    QSaveFile file(CaminhoArquivo);
    if (!file.open(QIODevice::WriteOnly))
        throw core::EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                                      .arg(QDir::toNativeSeparators(CaminhoArquivo), file.errorString()));
    file.write((text + kCRLF).toUtf8());
    if (!file.commit())
        throw core::EWriteError(QStringLiteral("Cannot write file \"%1\". %2")
                                    .arg(QDir::toNativeSeparators(CaminhoArquivo), file.errorString()));
    return true;
}

// ---------------------------------------------------------------------------
// TXT steps

void TGerador::gtNivel(const QString& ID)
{
    fIDNivel = upper(ID);
    if (fLayoutArquivoTXT.IsEmpty() || ID.isEmpty())
        return;
    // The layout is upper-cased, so is the identifier it is searched by
    // (group IDs such as "N10c" or "YA01a" carry a lower-case letter).
    const QString probe = u'<' + fIDNivel + u'>';
    for (int i = 0; i < fLayoutArquivoTXT.Count(); ++i) {
        const QString& line = fLayoutArquivoTXT.Strings(i);
        if (upper(line).contains(probe))
            fArquivoFormatoTXT += line + u'\r';
    }
}

void TGerador::gtCampo(const QString& Tag, const QString& ConteudoProcessado)
{
    if (fLayoutArquivoTXT.IsEmpty())
        return;
    core::StringList lines;
    lines.SetText(fArquivoFormatoTXT);
    const QString level = u'<' + fIDNivel + u'>';
    const QString probe = u'|' + upper(Tag) + QChar(0x00A8);
    const QString target = u'|' + upper(core::Trim(Tag)) + QChar(0x00A8);
    // A "|" or a line break inside a value would split its record: each
    // becomes a blank.
    QString content = ConteudoProcessado;
    for (QChar& c : content)
        if (c == u'|' || c == u'\r' || c == u'\n')
            c = u' ';
    for (int i = 0; i < lines.Count(); ++i) {
        const QString& line = lines.Strings(i);
        if (line.contains(level) && upper(line).contains(probe))
            lines.SetStrings(i, replaceFirst(line, target, u'|' + content, Qt::CaseSensitive));
    }
    fArquivoFormatoTXT = lines.Text();
}

void TGerador::gtAjustarRegistros(const QString& ID)
{
    if (fLayoutArquivoTXT.IsEmpty())
        return;
    const QChar diaeresis(0x00A8);
    core::StringList lines;
    lines.SetText(fArquivoFormatoTXT);

    // (1) records that received no field
    const QStringList layout = fLayoutArquivoTXT.toQStringList();
    for (int i = lines.Count() - 1; i >= 0; --i) {
        const QString& line = lines.Strings(i);
        if (line.contains(diaeresis) && layout.contains(line))
            lines.Delete(i);
    }
    // (2) the document's ID
    for (int i = 0; i < lines.Count(); ++i) {
        const QString& line = lines.Strings(i);
        if (line.indexOf(QLatin1String("^ID^")) > 0)
            lines.SetStrings(i, replaceFirst(line, QStringLiteral("^ID^"), ID, Qt::CaseSensitive));
    }
    // (3) placeholders left without content
    QStringList placeholders;
    for (int i = 0; i < fLayoutArquivoTXT.Count(); ++i) {
        const QString& line = fLayoutArquivoTXT.Strings(i);
        qsizetype pos = 0;
        while (true) {
            const qsizetype bar = line.indexOf(u'|', pos);
            if (bar < 0)
                break;
            const qsizetype mark = line.indexOf(diaeresis, bar + 1);
            if (mark < 0)
                break;
            const qsizetype nextBar = line.indexOf(u'|', bar + 1);
            if (nextBar >= 0 && nextBar < mark) {
                pos = nextBar;
                continue;
            }
            placeholders.append(line.mid(bar, mark - bar + 1));
            pos = mark + 1;
        }
    }
    for (int i = 0; i < lines.Count(); ++i) {
        QString line = lines.Strings(i);
        for (const QString& placeholder : placeholders) {
            if (line.contains(placeholder))
                line = replaceFirst(line, placeholder, QStringLiteral("|"), Qt::CaseSensitive);
        }
        lines.SetStrings(i, line);
    }
    // (4) the record name starts the line; its last letter is written lower-case
    for (int i = 0; i < lines.Count(); ++i) {
        QString line = lines.Strings(i);
        const qsizetype gt = line.indexOf(u'>');
        if (gt < 0)
            continue;
        line = core::Trim(QStringView(line).mid(gt + 1));
        const qsizetype bar = line.indexOf(u'|');
        const QString name = bar < 0 ? line : line.left(bar);
        if (name.size() > 2 && name.compare(QLatin1String("NOTA FISCAL"), Qt::CaseInsensitive) != 0 &&
            !isAsciiDigit(name.back())) {
            const qsizetype at = line.indexOf(name, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                const qsizetype last = at + name.size() - 1;
                line[last] = line[last].toLower();
            }
        }
        lines.SetStrings(i, line);
    }
    fArquivoFormatoTXT = lines.Text();
}

} // namespace lorvane::nfe
