#include "nfe/xml/gerador.h"

#include "core/util/currency.h"
#include "core/util/date_time.h"
#include "core/util/exception.h"
#include "core/util/integer_text.h"
#include "core/util/string_routines.h"
#include "core/util/text.h"
#include "nfe/rules/nfe_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

namespace lorvane::nfe {

using core::Variant;

namespace {

const QString kCRLF = QStringLiteral("\r\n");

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

// The text without the blanks and control characters at its ends, as
// core::Trim cuts them, but without a copy.
inline QStringView trimmedView(QStringView s)
{
    if (s.isEmpty() || (s.front().unicode() > 0x20 && s.back().unicode() > 0x20))
        return s;
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

// The decimal digits of n written at p, as QString::number writes them.
template <typename Int>
char16_t* putInteger(char16_t* p, Int n)
{
    char buffer[24];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, n);
    for (const char* c = buffer; c != res.ptr; ++c)
        *p++ = char16_t(*c);
    return p;
}

// The decimal kinds with a rule of their own (tcDe7 has none).
bool isDecimalKind(TnfeTipoCampo kind)
{
    switch (kind) {
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe5:
    case tcDe6:
    case tcDe8:
    case tcDe10:
        return true;
    default:
        return false;
    }
}

// Writing straight into the text's memory: room for at most `most` more
// characters is made at its end (growing it geometrically), the characters
// are written through the returned pointer, and finishAppend cuts the text
// back to what was written. Two calls per element instead of one per piece.
// The text moved into a block of its own with room for `most` more
// characters after its end; kept out of line, it runs once per growth.
[[gnu::noinline]] void growForAppend(QString& text, qsizetype most)
{
    QString grown;
    grown.reserve(std::max(text.capacity() * 2, text.size() + most));
    grown.append(text);
    text.swap(grown);
}

inline char16_t* beginAppend(QString& text, qsizetype most)
{
    // The room must lie after the end: a text shared with a caller, or one
    // whose front was cut (its free space then lies before it), moves into
    // a fresh block of its own first.
    // One more place for the closing null finishAppend writes.
    ++most;
    if (text.data_ptr().needsDetach() || text.data_ptr().freeSpaceAtEnd() < most) [[unlikely]]
        growForAppend(text, most);
    // Written into the reserved room past the end; finishAppend takes the
    // written characters into the text's size.
    return reinterpret_cast<char16_t*>(text.data_ptr().data()) + text.size();
}

// The written characters join the text: only its size moves (the room was
// made by beginAppend, unshared), and the closing null every text keeps
// after its end is written again.
void finishAppend(QString& text, char16_t* end)
{
    QArrayDataPointer<char16_t>& d = text.data_ptr();
    d.size = end - d.data();
    *end = u'\0';
}

inline char16_t* put(char16_t* p, QStringView v)
{
    // Tags and values are mostly a few characters long: copied in place
    // rather than through a library call.
    const char16_t* from = v.utf16();
    const qsizetype n = v.size();
    if (n <= 16) {
        for (qsizetype i = 0; i < n; ++i)
            p[i] = from[i];
    } else {
        std::memcpy(p, from, size_t(n) * sizeof(char16_t));
    }
    return p + n;
}

char16_t* putBlanks(char16_t* p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        *p++ = u' ';
    return p;
}

// The decimal digits of n written at p, as QString::number writes them,
// two at a time from the end.
char16_t* putUnsigned(char16_t* p, uint64_t n)
{
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    char16_t buffer[20];
    char16_t* end = buffer + 20;
    char16_t* b = end;
    while (n >= 100) {
        const unsigned pair = unsigned(n % 100) * 2;
        n /= 100;
        *--b = char16_t(kPairs[pair + 1]);
        *--b = char16_t(kPairs[pair]);
    }
    if (n >= 10) {
        *--b = char16_t(kPairs[n * 2 + 1]);
        *--b = char16_t(kPairs[n * 2]);
    } else {
        *--b = char16_t(u'0' + n);
    }
    const size_t count = size_t(end - b);
    std::memcpy(p, b, count * sizeof(char16_t));
    return p + count;
}

// The magnitude of a money value rounded half away from zero to KEPT of its
// four decimals, as units of the last kept place. Only the first dropped
// digit decides, as in the digit-by-digit rounding. The divisors are
// constants, so no division instruction is needed.
template <int KEPT>
uint64_t roundedMoney(uint64_t magnitude)
{
    constexpr uint64_t dropped = KEPT == 0 ? 10000 : KEPT == 1 ? 1000 : KEPT == 2 ? 100 : KEPT == 3 ? 10 : 1;
    if constexpr (dropped == 1) {
        return magnitude;
    } else {
        const uint64_t q = magnitude / dropped;
        return magnitude - q * dropped >= dropped / 2 ? q + 1 : q;
    }
}

template <int KEPT>
char16_t* putMoneyKept(char16_t* p, int64_t raw, int decimals, char16_t separator)
{
    constexpr uint64_t unit = KEPT == 0 ? 1 : KEPT == 1 ? 10 : KEPT == 2 ? 100 : KEPT == 3 ? 1000 : 10000;
    const uint64_t magnitude = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    const uint64_t q = roundedMoney<KEPT>(magnitude);
    if (raw < 0 && q != 0)
        *p++ = u'-';
    const uint64_t whole = q / unit;
    p = putUnsigned(p, whole);
    if (decimals > 0) {
        *p++ = separator;
        uint64_t fraction = q - whole * unit;
        for (int i = KEPT - 1; i >= 0; --i) {
            p[i] = char16_t(u'0' + fraction % 10);
            fraction /= 10;
        }
        p += KEPT;
        for (int i = KEPT; i < decimals; ++i)
            *p++ = u'0';
    }
    return p;
}

// A double whose shortest text has at most four decimals, as a count of
// ten-thousandths. When r / 10000 reads back as the same double and the value
// lies well below 2^53 ten-thousandths, no other text of at most four
// decimals reads back as it, so r / 10000 is the exact decimal value the
// shortest text stands for.
bool exactTenThousandths(double value, int64_t& out)
{
    if (!(value > -1e11 && value < 1e11))
        return false;
    const double scaled = std::nearbyint(value * 10000.0);
    if (double(scaled) / 10000.0 != value)
        return false;
    out = int64_t(scaled);
    return true;
}

// A money value (four exact decimals in raw) rounded half away from zero
// to `decimals` places (at most 30) and written at p as the decimal fields
// write it: no "-" on a value that rounds to zero, at least one whole digit.
char16_t* putMoney(char16_t* p, int64_t raw, int decimals, char16_t separator)
{
    static_assert(core::Currency::Decimals == 4);
    switch (decimals) {
    case 0:
        return putMoneyKept<0>(p, raw, decimals, separator);
    case 1:
        return putMoneyKept<1>(p, raw, decimals, separator);
    case 2:
        return putMoneyKept<2>(p, raw, decimals, separator);
    case 3:
        return putMoneyKept<3>(p, raw, decimals, separator);
    default:
        return putMoneyKept<4>(p, raw, decimals, separator);
    }
}

// IsNumericText on a view, without a copy when the view is the whole of
// the text it looks into.
bool isNumericView(QStringView v, const QString& text)
{
    if (v.size() == text.size() && (v.isEmpty() || v.data() == text.constData()))
        return IsNumericText(text);
    return IsNumericText(v.toString());
}

// Printable ASCII only: the text filter's accent folding and Windows-1252
// round trip leave such a text as it is, and it holds no line break.
bool isPrintableAscii(QStringView s)
{
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7E)
            return false;
    }
    return true;
}

// Content escaping has nothing to do: printable ASCII without markup.
bool needsContentEscape(QStringView s)
{
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7E || u == u'&' || u == u'<' || u == u'>')
            return true;
    }
    return false;
}

// The text filter on printable ASCII: the five entities, doubled blanks
// collapsed (when asked) and the outer blanks trimmed. Writes at most six
// characters per character read; null when the text holds any other
// character (the filter then has more to do).
// The characters the text filter changes or stops at in printable ASCII
// (entities, blanks, anything outside 0x20-0x7E), as bits.
constexpr bool filterStops(char16_t u)
{
    return u < 0x21 || u > 0x7E || u == u'&' || u == u'<' || u == u'>' || u == u'"' || u == u'\'';
}

char16_t* putFilteredAscii(char16_t* out, QStringView v, bool collapse)
{
    qsizetype begin = 0;
    qsizetype end = v.size();
    const char16_t* p = v.utf16();
    while (begin < end && p[begin] == u' ')
        ++begin;
    while (end > begin && p[end - 1] == u' ')
        --end;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t u = p[i];
        if (!filterStops(u)) {
            *out++ = u;
            continue;
        }
        const char* entity;
        switch (u) {
        case u'&': entity = "&amp;"; break;
        case u'<': entity = "&lt;"; break;
        case u'>': entity = "&gt;"; break;
        case u'"': entity = "&quot;"; break;
        case u'\'': entity = "&#39;"; break;
        case u' ':
            if (!(collapse && p[i - 1] == u' '))
                *out++ = u;
            continue;
        default:
            return nullptr;
        }
        while (*entity != '\0')
            *out++ = char16_t(*entity++);
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------

void TGeradorOpcoes::Assign(const TGeradorOpcoes& source)
{
    *this = source;
}

namespace {

// text begins with the entry without its leading "|".
bool startsWithEntry(QStringView text, QStringView entrada)
{
    const qsizetype n = entrada.size() - 1;
    if (text.size() < n)
        return false;
    for (qsizetype i = 0; i < n; ++i)
        if (text[i] != entrada[i + 1])
            return false;
    return true;
}

} // namespace

bool TGerador::ListaDeEntradas::Contem(const QString& text, const QString& list)
{
    // The list is almost always the very text read last time (shared), so
    // its data is compared before its characters.
    const bool mesmaLista = lida && ((texto.constData() == list.constData() && texto.size() == list.size()) ||
                                     texto == list);
    if (!mesmaLista) {
        texto = list;
        lida = true;
        entradas.clear();
        primeiras[0] = primeiras[1] = 0;
        qsizetype start = list.startsWith(u'|') ? 1 : 0;
        while (true) {
            const qsizetype end = list.indexOf(u'|', start);
            if (end < 0)
                break; // an entry after the last "|" does not count
            if (end > start) {
                entradas.append(u'|' + list.mid(start, end - start));
                const char16_t first = list[start].unicode();
                if (first < 128)
                    primeiras[first >> 6] |= uint64_t(1) << (first & 63);
            }
            start = end + 1;
        }
    }
    // "|" + entry inside "|" + text: at its start, or after a "|" in it
    // (only a text holding a "|" needs the search).
    if (entradas.isEmpty() || text.isEmpty())
        return false;
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    bool temBarra = false;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        if (chars[i] == u'|') {
            temBarra = true;
            break;
        }
    }
    const char16_t first = chars[0];
    // No entry begins with the text's first character: none can be at
    // its start.
    if (!temBarra && first < 128 && (primeiras[first >> 6] & (uint64_t(1) << (first & 63))) == 0)
        return false;
    for (const QString& entrada : entradas) {
        // entrada[1] is the entry's first character; most entries differ there.
        if ((entrada[1] == first && startsWithEntry(text, entrada)) ||
            (temBarra && text.contains(entrada)))
            return true;
    }
    return false;
}

// The group path is kept with the places of its "<" characters, so a
// search for an opening tag looks only where one can begin.
void TGerador::pathAppend(QStringView text)
{
    const qsizetype at = fTagNivel.size();
    char16_t* p = beginAppend(fTagNivel, text.size() + 2);
    *p++ = u'<';
    p = put(p, text);
    *p++ = u'>';
    finishAppend(fTagNivel, p);
    fMarcasNivel.push_back(at);
    const char16_t* c = text.utf16();
    for (qsizetype i = 0, n = text.size(); i < n; ++i)
        if (c[i] == u'<')
            fMarcasNivel.push_back(at + 1 + i);
}

qsizetype TGerador::pathFind(QStringView name, bool closed) const
{
    const char16_t* t = reinterpret_cast<const char16_t*>(fTagNivel.constData());
    const qsizetype size = fTagNivel.size();
    const qsizetype n = name.size();
    const qsizetype length = n + (closed ? 2 : 1);
    for (const qsizetype at : fMarcasNivel) {
        if (at + length > size)
            continue;
        if (closed && t[at + n + 1] != u'>')
            continue;
        if (std::equal(name.utf16(), name.utf16() + n, t + at + 1))
            return at;
    }
    return -1;
}

void TGerador::pathRemove(qsizetype at, qsizetype length)
{
    fTagNivel.remove(at, length);
    const qsizetype end = at + length;
    auto out = fMarcasNivel.begin();
    for (const qsizetype mark : fMarcasNivel) {
        if (mark < at)
            *out++ = mark;
        else if (mark >= end)
            *out++ = mark - length;
    }
    fMarcasNivel.erase(out, fMarcasNivel.end());
}

void TGerador::SetIDNivel(const QString& value)
{
    // The identifiers come back again and again: the upper-cased text of
    // the last one is kept.
    if (value.size() == fIDNivelOrigem.size() &&
        (value.isEmpty() || value.constData() == fIDNivelOrigem.constData() ||
         std::memcmp(value.constData(), fIDNivelOrigem.constData(), size_t(value.size()) * sizeof(QChar)) == 0))
        return;
    fIDNivelOrigem = value;
    // Identifiers are ASCII, mostly upper-case already: such a one is
    // shared as it is.
    bool asIs = true;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || (u >= u'a' && u <= u'z')) {
            asIs = false;
            break;
        }
    }
    fIDNivel = asIs ? value : value.toUpper();
}

namespace {

// The text of the last large document a generator of this thread wrote and
// let go of, kept for the next one: a program that writes each invoice with
// a new writer would otherwise take fresh memory for every text, and fresh
// memory is dearer than the writing (a 990-item invoice: 430 page faults).
// Plain data, so it stays usable while the thread ends; the keeper frees it
// then and closes it.
struct TextoGuardado {
    QString* texto;
    bool fechado;
};
thread_local TextoGuardado tTextoGuardado{nullptr, false};
// Below this many characters fresh memory costs little.
constexpr qsizetype kTextoGuardadoMinimo = 64 * 1024;

struct TextoGuardadoKeeper {
    ~TextoGuardadoKeeper()
    {
        delete tTextoGuardado.texto;
        tTextoGuardado.texto = nullptr;
        tTextoGuardado.fechado = true;
    }
};

} // namespace

TGerador::TGerador()
{
    fMarcasNivel.reserve(32);
}

TGerador::~TGerador()
{
    // Kept only when no one else holds the text.
    TextoGuardado& g = tTextoGuardado;
    if (g.fechado || fArquivoFormatoXML.capacity() < kTextoGuardadoMinimo || !fArquivoFormatoXML.isDetached())
        return;
    if (g.texto == nullptr) {
        thread_local TextoGuardadoKeeper keeper;
        g.texto = new QString;
    }
    if (fArquivoFormatoXML.capacity() > g.texto->capacity()) {
        fArquivoFormatoXML.resize(0);
        *g.texto = std::move(fArquivoFormatoXML);
    }
}

void TGerador::ComecarDocumento(qsizetype expectedSize)
{
    SetArquivoFormatoXML(QString());
    if (expectedSize > fArquivoFormatoXML.capacity()) {
        TextoGuardado& g = tTextoGuardado;
        if (g.texto != nullptr && g.texto->capacity() >= expectedSize) {
            fArquivoFormatoXML = std::move(*g.texto);
            *g.texto = QString();
        } else {
            fArquivoFormatoXML.reserve(expectedSize);
        }
    }
    fTagNivel.resize(0);
    fMarcasNivel.clear();
    fOpcoes.NivelIdentacao = 0;
}

void TGerador::beginLine()
{
    if (fOpcoes.IdentarXML()) {
        const int blanks = fOpcoes.TamanhoIdentacao() * fOpcoes.NivelIdentacao;
        if (blanks > 0)
            fArquivoFormatoXML.append(QString(blanks, QLatin1Char(' ')));
    }
}

void TGerador::endLine()
{
    if (fOpcoes.IdentarXML())
        fArquivoFormatoXML += kCRLF;
}

void TGerador::writeLine(const QString& text)
{
    beginLine();
    fArquivoFormatoXML += text;
    endLine();
}

void TGerador::decideGrupo(const QString& text, bool& ignorarNivel, bool& ignorarIdentacao)
{
    if (IgnorarTagNivel.constData() != fDecisoesNivel.constData() ||
        IgnorarTagNivel.size() != fDecisoesNivel.size() ||
        IgnorarTagIdentacao.constData() != fDecisoesIdentacao.constData() ||
        IgnorarTagIdentacao.size() != fDecisoesIdentacao.size()) {
        for (DecisaoGrupo& d : fDecisoes)
            d.tamanho = -1;
        fDecisoesNivel = IgnorarTagNivel;
        fDecisoesIdentacao = IgnorarTagIdentacao;
    }
    const qsizetype size = text.size();
    if (size > qsizetype(std::size(DecisaoGrupo{}.texto))) {
        ignorarNivel = fIgnorarNivel.Contem(text, IgnorarTagNivel);
        ignorarIdentacao = fIgnorarIdentacao.Contem(text, IgnorarTagIdentacao);
        return;
    }
    const auto key = reinterpret_cast<uintptr_t>(text.constData());
    DecisaoGrupo& d = fDecisoes[((key >> 3) ^ (key >> 9) ^ uintptr_t(size)) & 63];
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    if (d.dados == text.constData() && d.tamanho == size &&
        std::equal(chars, chars + size, static_cast<const char16_t*>(d.texto))) {
        ignorarNivel = d.ignorarNivel;
        ignorarIdentacao = d.ignorarIdentacao;
        return;
    }
    ignorarNivel = fIgnorarNivel.Contem(text, IgnorarTagNivel);
    ignorarIdentacao = fIgnorarIdentacao.Contem(text, IgnorarTagIdentacao);
    d.dados = text.constData();
    d.tamanho = size;
    std::copy(chars, chars + size, d.texto);
    d.ignorarNivel = ignorarNivel;
    d.ignorarIdentacao = ignorarIdentacao;
}

void TGerador::wGrupo(const QString& TAG, const QString& ID, bool Identar)
{
    const bool closing = !TAG.isEmpty() && TAG.front() == u'/';
    QString prefixed;
    const QString& text = fPrefixo.isEmpty()
                              ? TAG
                              : (prefixed = closing ? u'/' + fPrefixo + TAG.mid(1) : fPrefixo + TAG);

    gtNivel(ID);

    // The first attribute of the group feeds its TXT record.
    if (!fLayoutArquivoTXT.IsEmpty() &&
        (text.contains(QLatin1String("=\"")) || text.contains(QLatin1String("= \"")))) {
        const qsizetype blank = text.indexOf(u' ');
        const qsizetype nameStart = blank + 1;
        const qsizetype equals = text.indexOf(u'=', nameStart);
        const qsizetype q1 = text.indexOf(u'"');
        const qsizetype q2 = q1 < 0 ? -1 : text.indexOf(u'"', q1 + 1);
        const QString name = equals < 0 ? QString() : text.mid(nameStart, equals - nameStart);
        const QString value = q2 < 0 ? QString() : text.mid(q1 + 1, q2 - q1 - 1);
        gtCampo(name, value);
    }

    bool ignorarNivel, ignorarIdentacao;
    decideGrupo(text, ignorarNivel, ignorarIdentacao);
    if (!ignorarNivel) {
        if (!closing)
            pathAppend(text);
        const QStringView rest = QStringView(text).mid(text.isEmpty() ? 0 : 1);
        const char16_t* c = reinterpret_cast<const char16_t*>(text.constData());
        if (text.size() >= 4 && c[0] == u'/' && c[1] == u'd' && c[2] == u'e' && c[3] == u't') {
            const qsizetype at = pathFind(u"det", false);
            if (at >= 0)
                pathRemove(at, fTagNivel.size() - at);
        } else {
            // The first "<" + text without its first character + ">" leaves
            // the path: for a closing group, its opening tag.
            const qsizetype at = pathFind(rest, true);
            if (at >= 0)
                pathRemove(at, rest.size() + 2);
        }
    }

    if (Identar && closing)
        --fOpcoes.NivelIdentacao;
    if (ignorarIdentacao)
        --fOpcoes.NivelIdentacao;

    const bool indent = fOpcoes.IdentarXML();
    const qsizetype blanks = indent ? std::max(0, fOpcoes.TamanhoIdentacao() * fOpcoes.NivelIdentacao) : 0;
    char16_t* p = beginAppend(fArquivoFormatoXML, blanks + text.size() + 4);
    p = putBlanks(p, blanks);
    *p++ = u'<';
    p = put(p, text);
    *p++ = u'>';
    if (indent) {
        *p++ = u'\r';
        *p++ = u'\n';
    }
    finishAppend(fArquivoFormatoXML, p);

    if (Identar && !closing)
        ++fOpcoes.NivelIdentacao;
}

bool TGerador::escreveLimpo(TnfeTipoCampo Tipo, QStringView TAG, int16_t min, int16_t max, int16_t ocorrencias,
                            ValorCampo valor, bool ParseTextoXML)
{
    const QStringView tag = trimmedView(TAG);
    char16_t local[64];
    QStringView v;
    bool numeric = false;
    if (valor.dinheiro != nullptr) {
        const char16_t sep = fOpcoes.DecimalChar().unicode();
        if (!(sep > 0x20 && sep < 0x7F && sep != u'&' && sep != u'<' && sep != u'>' && sep != u'"' &&
              sep != u'\'' && !(sep >= u'0' && sep <= u'9') && sep != u'-'))
            return false;
        const int64_t raw = valor.dinheiro->raw();
        v = QStringView(local, putMoney(local, raw, DecimalPlacesOf(Tipo), sep) - local);
        // The separator counts in the sizes; an optional zero is checked
        // as well before it is left out.
        if (v.size() < min + 1 || v.size() > max + 1)
            return false;
        if (raw == 0 && ocorrencias == 0)
            return true;
        numeric = true;
    } else {
        v = trimmedView(*valor.texto);
        if (v.isEmpty())
            return ocorrencias != 1 && max >= 0; // an optional empty text is left out
        if (v.size() < min || v.size() > max)
            return false;
    }

    // Text the filter or the escaping changes beyond ASCII entities: the
    // general way writes the field.
    return escreveElemento(tag, {}, v, numeric, ParseTextoXML);
}

bool TGerador::escreveElemento(QStringView tag, QStringView atributo, QStringView v, bool comoEsta,
                               bool ParseTextoXML)
{
    const bool indent = fOpcoes.IdentarXML();
    const qsizetype blanks = indent ? std::max(0, fOpcoes.TamanhoIdentacao() * fOpcoes.NivelIdentacao) : 0;
    const qsizetype most =
        blanks + 2 * tag.size() + atributo.size() + (ParseTextoXML && !comoEsta ? 6 : 1) * v.size() + 8;
    char16_t* p = beginAppend(fArquivoFormatoXML, most);
    p = putBlanks(p, blanks);
    *p++ = u'<';
    p = put(p, tag);
    if (!atributo.isEmpty()) {
        *p++ = u' ';
        p = put(p, atributo);
    }
    *p++ = u'>';
    if (comoEsta)
        p = put(p, v);
    else if (ParseTextoXML)
        p = putFilteredAscii(p, v, fOpcoes.RetirarEspacos());
    else if (!needsContentEscape(v))
        p = put(p, v);
    else
        return false; // the room is left unused
    if (p == nullptr)
        return false;
    *p++ = u'<';
    *p++ = u'/';
    p = put(p, tag);
    *p++ = u'>';
    if (indent) {
        *p++ = u'\r';
        *p++ = u'\n';
    }
    finishAppend(fArquivoFormatoXML, p);
    return true;
}

void TGerador::alertaCampo(QStringView ID, QStringView TAG, QStringView Descricao, const QString& Alerta)
{
    wAlerta(trimmedView(ID).toString(), TAG.toString(), Descricao.toString(), Alerta);
}

void TGerador::campo(TnfeTipoCampo Tipo, QStringView ID, QStringView TAG, int16_t min, int16_t max,
                     int16_t ocorrencias, ValorCampo valor, QStringView Descricao, bool ParseTextoXML,
                     QStringView Atributo)
{
    if (ocorrencias < 0)
        return;
    // The usual fields, money in a decimal kind and text in a text kind,
    // written when clean: no alert, no prefix, attribute or TXT image, a
    // plain separator. Anything else, alerts included, takes the general
    // way, which writes and checks the same field in full.
    if (Atributo.isEmpty() && fPrefixo.isEmpty() && fLayoutArquivoTXT.IsEmpty() && !fOpcoes.SomenteValidar() &&
        (valor.dinheiro != nullptr ? isDecimalKind(Tipo) && !fOpcoes.SuprimirDecimais()
                                   : valor.texto != nullptr && Tipo == tcStr) &&
        escreveLimpo(Tipo, TAG, min, max, ocorrencias, valor, ParseTextoXML))
        return;
    campoGeral(Tipo, ID, TAG, min, max, ocorrencias, valor, Descricao, ParseTextoXML, Atributo);
}

void TGerador::campoGeral(TnfeTipoCampo Tipo, QStringView ID, QStringView TAG, int16_t min, int16_t max,
                          int16_t ocorrencias, ValorCampo valor, QStringView Descricao, bool ParseTextoXML,
                          QStringView Atributo)
{
    const bool decimal = isDecimalKind(Tipo);
    const bool suppress = fOpcoes.SuprimirDecimais();
    // A text or money value outside the kinds that read it as it is goes
    // the general way, as a variant.
    if ((valor.texto != nullptr && !(Tipo == tcStr || Tipo == tcStrOrig || Tipo == tcNumStr || Tipo == tcEsp)) ||
        ((valor.dinheiro != nullptr || valor.real != nullptr) && !(decimal && !suppress))) {
        const Variant geral = valor.texto != nullptr      ? Variant(*valor.texto)
                              : valor.dinheiro != nullptr ? Variant(*valor.dinheiro)
                                                          : Variant(*valor.real);
        campoGeral(Tipo, ID, TAG, min, max, ocorrencias, valorDe(geral), Descricao, ParseTextoXML, Atributo);
        return;
    }
    // The value as an alert shows it; made only when one is raised.
    auto valorComoTexto = [&valor]() -> QString {
        if (valor.texto != nullptr)
            return *valor.texto;
        if (valor.dinheiro != nullptr)
            return ValueAsText(Variant(*valor.dinheiro));
        if (valor.real != nullptr)
            return ValueAsText(Variant(*valor.real));
        return ValueAsText(*valor.variante);
    };

    // Identifier and tag stay views into the caller's texts; a text of
    // their own is made only for an alert or a prefix.
    const QStringView id = ID;
    QStringView tag = trimmedView(TAG);
    if (!fPrefixo.isEmpty()) {
        fTagComPrefixo.resize(0);
        fTagComPrefixo += fPrefixo;
        fTagComPrefixo += tag;
        tag = fTagComPrefixo;
    }
    const QStringView atributo = trimmedView(Atributo);
    int minLen = min;
    int maxLen = max;

    // The written text is a view: into the value's own text (kept alive by
    // `held` or the caller), into `local` for numbers formatted here, or
    // into the reused scratch text.
    QString held;
    QStringView v;
    bool empty = false;
    // The text is digits, "-" and the separator only: no filter or escape
    // can change it when the separator is a plain character.
    bool numeric = false;
    char16_t local[64];

    auto textOf = [&]() -> const QString& {
        if (valor.texto != nullptr)
            return *valor.texto;
        held = ValueAsText(*valor.variante);
        return held;
    };

    // Zeros in front up to the minimum length, in the scratch text.
    auto padTo = [&](int length) {
        if (v.size() >= length)
            return;
        const qsizetype zeros = length - v.size();
        if (v.data() != fValor.constData()) {
            fValor.resize(0);
            fValor.append(v);
        }
        fValor.insert(0, QString(zeros, QLatin1Char('0')));
        v = fValor;
    };

    switch (Tipo) {
    case tcStr:
        v = trimmedView(textOf());
        empty = v.isEmpty();
        break;
    case tcStrOrig:
        v = textOf();
        empty = v.isEmpty();
        break;
    case tcNumStr:
        v = trimmedView(textOf());
        empty = v.isEmpty();
        padTo(minLen);
        break;
    case tcEsp:
        if (valor.variante == nullptr || !valor.variante->isNull())
            v = trimmedView(textOf());
        empty = v.isEmpty();
        if (!isNumericView(v, valor.texto != nullptr ? *valor.texto : held))
            alertaCampo(id, tag, Descricao, QStringLiteral("Conteúdo inválido"));
        break;
    case tcInt: {
        const Variant& value = *valor.variante;
        int32_t n = 0;
        bool read = false;
        if (value.kind() == Variant::Kind::Int32 || value.kind() == Variant::Kind::Int64) {
            const int64_t whole = value.toInt64();
            read = whole >= INT32_MIN && whole <= INT32_MAX;
            n = read ? int32_t(whole) : 0;
        } else {
            read = core::TryReadDecimalInteger(ValueAsText(value), n);
        }
        v = QStringView(local, putInteger(local, read ? n : 0) - local);
        numeric = true;
        empty = v == u"0" && ocorrencias == 0;
        padTo(minLen);
        break;
    }
    case tcInt64: {
        const Variant& value = *valor.variante;
        int64_t n = 0;
        bool read = false;
        if (value.kind() == Variant::Kind::Int32 || value.kind() == Variant::Kind::Int64) {
            n = value.toInt64();
            read = true;
        } else {
            read = core::TryReadDecimalInteger(ValueAsText(value), n);
        }
        v = QStringView(local, putInteger(local, read ? n : 0) - local);
        numeric = true;
        empty = v == u"0" && ocorrencias == 0;
        padTo(minLen);
        break;
    }
    case tcDat:
    case tcDatCFe:
    case tcDatVcto: {
        int y, m, d;
        const QString iso = dateText(dateTimeOf(*valor.variante), y, m, d);
        if (Tipo == tcDat)
            held = iso;
        else if (Tipo == tcDatCFe)
            held = core::OnlyDigits(iso);
        else
            held = pad2(d) + u'/' + pad2(m) + u'/' + pad4(y);
        v = held;
        empty = isZeroDate(y, m, d);
        break;
    }
    case tcDatHor:
    case tcDatHorCFe: {
        const core::TDateTime when = dateTimeOf(*valor.variante);
        int y, m, d, h, n, s;
        held = dateText(when, y, m, d) + u'T' + timeText(when, h, n, s);
        if (Tipo == tcDatHorCFe)
            held = core::OnlyDigits(held);
        v = held;
        empty = isZeroDate(y, m, d);
        break;
    }
    case tcHor:
    case tcHorCFe: {
        int h, n, s;
        held = timeText(dateTimeOf(*valor.variante), h, n, s);
        if (Tipo == tcHorCFe)
            held = core::OnlyDigits(held);
        v = held;
        empty = h == 0 && n == 0 && s == 0;
        break;
    }
    case tcBoolStr:
        v = valor.variante->toBool() ? u"true" : u"false";
        empty = false;
        break;
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe5:
    case tcDe6:
    case tcDe8:
    case tcDe10: {
        const int decimals = DecimalPlacesOf(Tipo);
        const QChar sep = fOpcoes.DecimalChar();
        if (!suppress) {
            ++minLen;
            ++maxLen;
        }
        // Formatted from exact decimal digits with integer steps only.
        DecimalDigits& number = fNumero;
        const Variant* value = valor.variante;
        // A double with at most four decimals is money in all but its type;
        // any other goes the exact-decimal way as a variant.
        int64_t tenThousandths = 0;
        const bool realAsMoney = valor.real != nullptr && exactTenThousandths(*valor.real, tenThousandths);
        std::optional<Variant> fromReal;
        if (valor.real != nullptr && !realAsMoney)
            value = &fromReal.emplace(*valor.real);
        if (realAsMoney) {
            v = QStringView(local, putMoney(local, tenThousandths, decimals, sep.unicode()) - local);
            empty = tenThousandths == 0 && ocorrencias == 0;
        } else if (valor.dinheiro != nullptr || (value->kind() == Variant::Kind::Currency && !suppress)) {
            // Money holds its exact decimals in one integer: rounded and
            // written from it directly.
            const int64_t raw = valor.dinheiro != nullptr ? valor.dinheiro->raw() : value->toCurrency().raw();
            v = QStringView(local, putMoney(local, raw, decimals, sep.unicode()) - local);
            empty = raw == 0 && ocorrencias == 0;
        } else {
            fValor.resize(0);
            const bool isNumber = ExactDecimalDigitsOf(*value, number);
            if (isNumber) {
                AppendRoundedDecimal(number, decimals, sep, fValor);
            } else {
                fValor.append(QLatin1String("0.00"));
                number.negative = false;
                number.text[0] = '0';
                number.wholeSize = 1;
                number.fractionSize = 0;
            }
            empty = number.isZero() && ocorrencias == 0;
            v = fValor;
        }
        numeric = true;
        // Decimals beyond the kind's own cannot come out of the formatting
        // above; the check stays for a separator the text does not hold
        // where it is written (a digit or "-").
        if ((sep >= u'0' && sep <= u'9') || sep == u'-') {
            const qsizetype sepAt = v.indexOf(sep) + 1; // 1-based, 0 when absent
            int32_t extra = 0;
            if (!core::TryReadDecimalInteger(v.mid(std::min<qsizetype>(sepAt + decimals, v.size())).left(10),
                                             extra))
                extra = 0;
            if (extra > 0)
                alertaCampo(id, tag, Descricao,
                        QStringLiteral("Numero máximo de casas decimais permitidas ") + QString::number(decimals));
        }
        if (suppress && number.isWhole()) {
            fValor.resize(0);
            AppendRoundedDecimal(number, 0, sep, fValor);
            v = fValor;
        }
        padTo(minLen);
        break;
    }
    default:
        // tcDe7 and unknown kinds carry no formatting rule.
        empty = false;
        break;
    }

    const char16_t* message = nullptr;
    bool missing = false;
    if (ocorrencias == 1 && empty && minLen > 0) {
        message = u"Nenhum valor informado";
        missing = true;
    } else if (!v.isEmpty() && v.size() < minLen) {
        message = u"Tamanho menor que o mínimo permitido";
    }
    if (v.size() > maxLen) {
        message = u"Tamanho maior que o máximo permitido";
        missing = false;
    }
    if (message != nullptr) {
        QString text = QString::fromUtf16(message);
        if (!missing && !empty)
            text += QStringLiteral(" [") + valorComoTexto() + u']';
        alertaCampo(id, tag, Descricao, text);
    }

    if (fOpcoes.SomenteValidar())
        return;

    // A field written that has a TXT record of its own (as CEST has)
    // copies that record for itself.
    if (!fLayoutArquivoTXT.IsEmpty()) {
        const QStringView conteudo = empty ? QStringView() : QStringView(v);
        const bool escrito = ocorrencias == 1 || !empty;
        if (!(escrito && gtCampoComRegistro(trimmedView(id), tag, conteudo)))
            gtCampoTexto(tag, conteudo);
    }

    if (ocorrencias == 1 && empty) {
        beginLine();
        fArquivoFormatoXML += u'<';
        fArquivoFormatoXML += tag;
        if (!atributo.isEmpty()) {
            fArquivoFormatoXML += u' ';
            fArquivoFormatoXML += atributo;
        }
        if (fOpcoes.TagVaziaNoFormatoResumido()) {
            fArquivoFormatoXML += QLatin1String("/>");
        } else {
            fArquivoFormatoXML += QLatin1String("></");
            fArquivoFormatoXML += tag;
            fArquivoFormatoXML += u'>';
        }
        endLine();
        return;
    }
    if (ocorrencias != 1 && empty)
        return;

    // The usual field: its text goes in as it stands (printable ASCII
    // through the filter's entities), written in one step.
    const char16_t sepCode = fOpcoes.DecimalChar().unicode();
    const bool plain = numeric && sepCode > 0x20 && sepCode < 0x7F && sepCode != u'&' && sepCode != u'<' &&
                       sepCode != u'>' && sepCode != u'"' && sepCode != u'\'';
    if (escreveElemento(tag, atributo, v, plain, ParseTextoXML))
        return;

    // Text the filter or the escaping changes beyond ASCII entities: the
    // room written above is left unused and the element goes in piece by
    // piece.
    beginLine();
    fArquivoFormatoXML += u'<';
    fArquivoFormatoXML += tag;
    if (!atributo.isEmpty()) {
        fArquivoFormatoXML += u' ';
        fArquivoFormatoXML += atributo;
    }
    fArquivoFormatoXML += u'>';
    if (ParseTextoXML)
        appendFiltered(v);
    else
        appendEscaped(v);
    fArquivoFormatoXML += QLatin1String("</");
    fArquivoFormatoXML += tag;
    fArquivoFormatoXML += u'>';
    endLine();
}

void TGerador::appendFiltered(QStringView v)
{
    if (!isPrintableAscii(v)) {
        fArquivoFormatoXML += FilterXmlText(fOpcoes.RetirarEspacos(), v.toString(), fOpcoes.RetirarAcentos(), true,
                                            fOpcoes.QuebraLinha());
        return;
    }
    char16_t* p = beginAppend(fArquivoFormatoXML, 6 * v.size());
    finishAppend(fArquivoFormatoXML, putFilteredAscii(p, v, fOpcoes.RetirarEspacos()));
}

void TGerador::appendEscaped(QStringView v)
{
    for (const QChar c : v) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7E || u == u'&' || u == u'<' || u == u'>') {
            fArquivoFormatoXML += EscapeXmlContent(v.toString());
            return;
        }
    }
    fArquivoFormatoXML += v;
}

void TGerador::wCampoCNPJCPF(const QString& ID1, const QString& ID2, const QString& CNPJCPF, bool obrigatorio,
                             bool PreencheZeros)
{
    QString doc = core::OnlyDigits(core::Trim(CNPJCPF));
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
        const QString doc = core::OnlyDigits(core::Trim(CNPJ));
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
        const QString doc = core::OnlyDigits(core::Trim(CPF));
        wCampo(tcEsp, ID, QStringLiteral("CPF"), 11, 11, obrigatorio ? 1 : 0, doc, QStringLiteral("CPF"), true);
        if (!IsValidCPF(doc))
            wAlerta(ID, QStringLiteral("CPF"), QStringLiteral("CPF"), QStringLiteral("Conteúdo inválido"));
    } else {
        wCampo(tcStr, ID, QStringLiteral("CPF"), 0, 0, 1, QString(), QString());
    }
}

void TGerador::wAlerta(const QString& ID, const QString& TAG, const QString& Descricao, const QString& Alerta)
{
    if (Alerta.isEmpty() || core::Trim(Alerta).isEmpty())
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
    const QString& text = FormatoGravacao == fgTXT ? ArquivoFormatoTXT() : fArquivoFormatoXML;
    // A saved file would be written wherever a link at its name points.
    if (QFileInfo(CaminhoArquivo).isSymLink())
        throw core::EFCreateError(QStringLiteral("Cannot create file \"%1\". A symbolic link is in its place")
                                      .arg(QDir::toNativeSeparators(CaminhoArquivo)));
    QSaveFile file(CaminhoArquivo);
    if (!file.open(QIODevice::WriteOnly))
        throw core::EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                                      .arg(QDir::toNativeSeparators(CaminhoArquivo), file.errorString()));
    // Encoded into the file a slice at a time: no copy of the whole text to
    // add the line ending and no byte buffer the size of the document. A
    // slice never ends between the halves of a surrogate pair, so every
    // slice encodes exactly as the whole text would.
    constexpr qsizetype kSlice = 64 * 1024;
    const QStringView all(text);
    for (qsizetype at = 0; at < all.size();) {
        qsizetype size = std::min(kSlice, all.size() - at);
        if (at + size < all.size() && all[at + size - 1].isHighSurrogate() && all[at + size].isLowSurrogate())
            --size;
        file.write(all.mid(at, size).toUtf8());
        at += size;
    }
    file.write("\r\n", 2);
    if (!file.commit())
        throw core::EWriteError(QStringLiteral("Cannot write file \"%1\". %2")
                                    .arg(QDir::toNativeSeparators(CaminhoArquivo), file.errorString()));
    return true;
}

} // namespace lorvane::nfe
