// The generator's fast paths against the general ones.
//
// Money values take a shortcut through the decimal fields (rounded from
// their integer instead of from decimal digits); the shortcut must write
// exactly what the general digit-by-digit path writes, for every decimal kind,
// at the rounding edges, for negatives that round to zero and at the ends of
// the money range, with any separator, and raise the same alerts.

#include "nfe/xml/gerador.h"

#include "core/util/currency.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace lorvane::nfe {
namespace {

using core::Currency;

// The money value through the general decimal path: its exact decimal
// digits, rounded digit by digit.
QString generalPath(int64_t raw, int decimals, QChar sep)
{
    DecimalDigits digits;
    EXPECT_TRUE(ExactDecimalDigitsOf(Currency::fromRaw(raw), digits));
    QString text;
    AppendRoundedDecimal(digits, decimals, sep, text);
    return text;
}

struct Out {
    QString xml;
    QString alerts;
};

Out field(TnfeTipoCampo kind, int16_t max, int16_t occurs, const core::Variant& value, QChar sep)
{
    TGerador g;
    g.Opcoes().SetDecimalChar(sep);
    g.wCampo(kind, QStringLiteral("W16"), QStringLiteral("vNF"), 1, max, occurs, value, QStringLiteral("Valor"));
    return {g.ArquivoFormatoXML(), g.ListaDeAlertas().Text()};
}

TEST(GeradorMoney, MoneyIsWrittenAsItsExactDecimalText)
{
    const int64_t raws[] = {
        0,          1,          49,         50,          51,          -49,       -50,   -51,
        4999,       5000,       9949,       9950,        9999,        -9950,     12345, -12345,
        1234567890, 99999999999999, -99999999999999, 10000, -10000, 5, -5, 995000,
        std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min() + 1,
        std::numeric_limits<int64_t>::min(),
    };
    const TnfeTipoCampo kinds[] = {tcDe2, tcDe3, tcDe4, tcDe5, tcDe6, tcDe8, tcDe10};
    for (const QChar sep : {QChar(u'.'), QChar(u',')}) {
        for (const TnfeTipoCampo kind : kinds) {
            for (const int64_t raw : raws) {
                for (const int16_t occurs : {int16_t(0), int16_t(1)}) {
                    SCOPED_TRACE(std::to_string(raw) + " kind " + std::to_string(int(kind)) + " occurs " +
                                 std::to_string(occurs) + " sep " + QString(sep).toStdString());
                    const QString text = generalPath(raw, DecimalPlacesOf(kind), sep);
                    const Out money = field(kind, 15, occurs, Currency::fromRaw(raw), sep);
                    const QString expected = raw == 0 && occurs == 0 ? QString() : QStringLiteral("<vNF>") + text + QStringLiteral("</vNF>");
                    EXPECT_EQ(money.xml.toStdString(), expected.toStdString());
                    // Longer than 15 digits and the separator: one alert.
                    EXPECT_EQ(money.alerts.contains(QStringLiteral("maior que o máximo")), text.size() > 16)
                        << money.alerts.toStdString();
                }
            }
        }
    }
}

TEST(GeradorMoney, RoundingEdgesOfTwoDecimals)
{
    struct Case {
        int64_t raw;
        const char* xml;
    };
    const Case cases[] = {
        {12345, "<vNF>1.23</vNF>"},   // 1.2345: the third decimal (4) decides, not the fourth
        {12350, "<vNF>1.24</vNF>"},   // half goes away from zero
        {-12350, "<vNF>-1.24</vNF>"},
        {-49, "<vNF>0.00</vNF>"},     // rounds to zero: no sign
        {99950, "<vNF>10.00</vNF>"},  // carry into the whole part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(field(tcDe2, 15, 1, Currency::fromRaw(c.raw), u'.').xml.toStdString(), c.xml);
    }
}

// Elements are written straight into the text's spare room: a text handed
// in by the caller (still shared with it, or with its front cut so that its
// spare room lies before it) must come out whole, and the caller's copy
// untouched.
TEST(GeradorBuffer, TextsHandedInKeepTheirContentAndTheCallersCopy)
{
    for (const bool frontCut : {false, true}) {
        SCOPED_TRACE(frontCut ? "front cut" : "shared");
        QString start = QString(4000, u'x') + QStringLiteral("<a>");
        if (frontCut)
            start.remove(0, 3990); // the block keeps its room, now before the text
        const QString callersCopy = start;
        TGerador g;
        g.SetArquivoFormatoXML(start);
        for (int i = 0; i < 200; ++i) {
            g.wGrupo(QStringLiteral("b"));
            g.wCampo(tcStr, QStringLiteral("B02"), QStringLiteral("c"), 1, 60, 1, QStringLiteral("valor & mais"));
            g.wGrupo(QStringLiteral("/b"));
        }
        const QString one = QStringLiteral("<b><c>valor &amp; mais</c></b>");
        EXPECT_EQ(g.ArquivoFormatoXML(), callersCopy + one.repeated(200));
        EXPECT_EQ(callersCopy, start);
    }
}


// Texts and money handed in as such take their own way into the field; it
// must write and alert exactly as the same value inside a variant does,
// for the kinds that read them directly and for those that convert them.
struct TypedCase {
    const char* name;
    TnfeTipoCampo kind;
    int16_t min;
    int16_t max;
    int16_t occurs;
    bool isMoney;
    const char16_t* text;
    int64_t raw;
    bool suppress;
    char16_t sep;
    bool parse;
};

Out typedField(const TypedCase& c, bool asVariant)
{
    TGerador g;
    g.Opcoes().SetDecimalChar(QChar(c.sep));
    g.Opcoes().SetSuprimirDecimais(c.suppress);
    g.wGrupo(QStringLiteral("grp"));
    const QString text = QString::fromUtf16(c.text);
    const Currency money = Currency::fromRaw(c.raw);
    const QString id = QStringLiteral("X01");
    const QString tag = QStringLiteral("campo");
    const QString desc = QStringLiteral("Campo");
    if (asVariant)
        g.wCampo(c.kind, id, tag, c.min, c.max, c.occurs,
                 c.isMoney ? core::Variant(money) : core::Variant(text), desc, c.parse);
    else if (c.isMoney)
        g.wCampo(c.kind, id, tag, c.min, c.max, c.occurs, money, desc, c.parse);
    else
        g.wCampo(c.kind, id, tag, c.min, c.max, c.occurs, text, desc, c.parse);
    return {g.ArquivoFormatoXML(), g.ListaDeAlertas().Text()};
}

TEST(GeradorTypedValues, TextAndMoneyWriteAndAlertAsTheirVariant)
{
    const TypedCase cases[] = {
        {"text with accents, markup and blanks", tcStr, 1, 60, 1, false, u"  A\u00e7\u00e3o &  <x>  ", 0, false, u'.', true},
        {"text unescaped when not parsed", tcStr, 1, 60, 1, false, u"a < b", 0, false, u'.', false},
        {"required text missing", tcStr, 1, 60, 1, false, u"   ", 0, false, u'.', true},
        {"optional text missing", tcStr, 1, 60, 0, false, u"", 0, false, u'.', true},
        {"text too long shows its value", tcStr, 1, 3, 1, false, u"abcdef", 0, false, u'.', true},
        {"original text keeps blanks", tcStrOrig, 1, 60, 1, false, u"  a  b ", 0, false, u'.', true},
        {"numeric text padded", tcNumStr, 5, 9, 1, false, u" 12 ", 0, false, u'.', true},
        {"special code not numeric", tcEsp, 4, 4, 1, false, u"12a4", 0, false, u'.', true},
        {"special code with blanks", tcEsp, 4, 4, 1, false, u" 1234 ", 0, false, u'.', true},
        {"integer from text", tcInt, 1, 5, 1, false, u"42", 0, false, u'.', true},
        {"integer from text padded", tcInt, 3, 5, 1, false, u"7", 0, false, u'.', true},
        {"decimal from text", tcDe2, 1, 15, 1, false, u"2.675", 0, false, u'.', true},
        {"money rounded half away", tcDe2, 1, 15, 1, true, nullptr, 10050, false, u'.', true},
        {"negative money rounding to zero", tcDe2, 1, 15, 1, true, nullptr, -49, false, u'.', true},
        {"optional zero money left out", tcDe2, 1, 15, 0, true, nullptr, 0, false, u'.', true},
        {"money with ten decimals", tcDe10, 1, 21, 1, true, nullptr, -12345678, false, u',', true},
        {"money too long", tcDe2, 1, 4, 1, true, nullptr, 123456789, false, u'.', true},
        {"money with decimals suppressed", tcDe4, 1, 15, 1, true, nullptr, 30000, true, u'.', true},
        {"money with decimals kept though suppressed", tcDe4, 1, 15, 1, true, nullptr, 31234, true, u'.', true},
        {"money as a text field", tcStr, 1, 15, 1, true, nullptr, 125000, false, u'.', true},
        {"money as an integer field", tcInt, 1, 15, 1, true, nullptr, 125000, false, u'.', true},
        {"money in a kind without a rule", tcDe7, 1, 15, 1, true, nullptr, 125000, false, u'.', true},
        {"money with a separator that is markup", tcDe2, 1, 15, 1, true, nullptr, 15000, false, u'&', true},
        {"money with a digit for separator", tcDe3, 1, 15, 1, true, nullptr, 15000, false, u'5', true},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Out typed = typedField(c, false);
        const Out general = typedField(c, true);
        EXPECT_EQ(typed.xml, general.xml);
        EXPECT_EQ(typed.alerts, general.alerts);
    }
    // The markup separator is filtered like any other character.
    EXPECT_EQ(typedField(cases[22], false).xml, QStringLiteral("<grp><campo>1&amp;50</campo>"));
}

// A double handed in as such takes the money shortcut when its shortest
// text has at most four decimals; the result must be what the variant of
// the same double writes through the exact-decimal path, alerts included.
TEST(GeradorTypedValues, DoubleWritesAndAlertsAsItsVariant)
{
    const double values[] = {
        0.0,         -0.0,       2.675,      1.005,       0.125,        -0.125,     0.1 + 0.2,
        10.37,       -10.37,     0.00005,    -0.00005,    0.00004999,   1.23456,    99999999999.99,
        1e11,        -1e11,      123456789.1234, 5e-324,  1e300,        0.5,        -0.5,
        12345678901.2345, 3.14159265358979,
    };
    const TnfeTipoCampo kinds[] = {tcDe2, tcDe3, tcDe4, tcDe6, tcDe10};
    for (const bool suppress : {false, true}) {
        for (const TnfeTipoCampo kind : kinds) {
            for (const double value : values) {
                for (const int16_t occurs : {int16_t(0), int16_t(1)}) {
                    SCOPED_TRACE(std::to_string(value) + " kind " + std::to_string(int(kind)) + " occurs " +
                                 std::to_string(occurs) + (suppress ? " suppressed" : ""));
                    Out out[2];
                    for (int asVariant = 0; asVariant < 2; ++asVariant) {
                        TGerador g;
                        g.Opcoes().SetSuprimirDecimais(suppress);
                        const QString id = QStringLiteral("I10a"), tag = QStringLiteral("vUnCom"),
                                      desc = QStringLiteral("Valor");
                        if (asVariant == 1)
                            g.wCampo(kind, id, tag, 1, 12, occurs, core::Variant(value), desc);
                        else
                            g.wCampo(kind, id, tag, 1, 12, occurs, value, desc);
                        out[asVariant] = {g.ArquivoFormatoXML(), g.ListaDeAlertas().Text()};
                    }
                    EXPECT_EQ(out[0].xml.toStdString(), out[1].xml.toStdString());
                    EXPECT_EQ(out[0].alerts.toStdString(), out[1].alerts.toStdString());
                }
            }
        }
    }
}

// A field described by a constant writes and alerts exactly as the call
// with the same texts: its ID, tag and description reach the alert line.
TEST(GeradorTypedValues, ConstantElementWritesAndAlertsAsTheTextCall)
{
    static constexpr TElemento kTexto{tcStr, u"I02", u"cProd", 2, 5, u"Código do produto"};
    static constexpr TElemento kValor{tcDe2, u"I11", u"vProd", 1, 4, u"Valor do produto"};
    struct Case {
        const char* name;
        const TElemento* e;
        int16_t occurs;
        const char16_t* text;
        int64_t raw;
    };
    const Case cases[] = {
        {"text written", &kTexto, 1, u" ab&c ", 0},
        {"text too long", &kTexto, 1, u"abcdefgh", 0},
        {"text too short", &kTexto, 1, u"a", 0},
        {"required text missing", &kTexto, 1, u"  ", 0},
        {"optional text missing", &kTexto, 0, u"", 0},
        {"money written", &kValor, 1, nullptr, 12345},
        {"money too long", &kValor, 1, nullptr, 123456789},
        {"required money zero", &kValor, 1, nullptr, 0},
        {"optional money zero", &kValor, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Out out[2];
        for (int asText = 0; asText < 2; ++asText) {
            TGerador g;
            g.wGrupo(QStringLiteral("prod"), QStringLiteral("I01"));
            const QString text = c.text != nullptr ? QString::fromUtf16(c.text) : QString();
            const Currency money = Currency::fromRaw(c.raw);
            const TElemento& e = *c.e;
            if (asText == 1) {
                const QString id = e.ID.toString(), tag = e.TAG.toString(), desc = e.Descricao.toString();
                if (c.text != nullptr)
                    g.wCampo(e.Tipo, id, tag, e.min, e.max, c.occurs, text, desc);
                else
                    g.wCampo(e.Tipo, id, tag, e.min, e.max, c.occurs, money, desc);
            } else if (c.text != nullptr) {
                g.wCampo(e, c.occurs, text);
            } else {
                g.wCampo(e, c.occurs, money);
            }
            out[asText] = {g.ArquivoFormatoXML(), g.ListaDeAlertas().Text()};
        }
        EXPECT_EQ(out[0].xml.toStdString(), out[1].xml.toStdString());
        EXPECT_EQ(out[0].alerts.toStdString(), out[1].alerts.toStdString());
    }
    // The alert names the element by its constant texts.
    TGerador g;
    g.wCampo(kTexto, 1, QStringLiteral("abcdefgh"));
    EXPECT_TRUE(g.ListaDeAlertas().Text().contains(
        QStringLiteral("ID:I02/cProd(Código do produto) - Tamanho maior que o máximo permitido [abcdefgh]")))
        << g.ListaDeAlertas().Text().toStdString();
}

// The group path alerts show: an opening tag leaves it by the first
// "<" + name without its first character + ">" found, whatever group it
// belongs to, and "/det" cuts it at the first "<det".
TEST(GeradorGroupPath, TagsLeaveThePathByTheirFirstOccurrence)
{
    TGerador g;
    g.IgnorarTagNivel = QStringLiteral("|NFe xmlns|");
    g.wGrupo(QStringLiteral("NFe xmlns=\"x\""));
    g.wGrupo(QStringLiteral("a"));
    g.wGrupo(QStringLiteral("b"));
    g.wGrupo(QStringLiteral("a"));
    EXPECT_EQ(g.TagNivel(), QStringLiteral("<a><b><a>"));
    g.wGrupo(QStringLiteral("/a"));
    EXPECT_EQ(g.TagNivel(), QStringLiteral("<b><a>"));
    g.wGrupo(QStringLiteral("/x"));
    EXPECT_EQ(g.TagNivel(), QStringLiteral("<b><a>"));
    // A "<" inside a group's text is a place a tag can be found too.
    g.wGrupo(QStringLiteral("x k=\"<y>\""));
    g.wGrupo(QStringLiteral("zy"));
    EXPECT_EQ(g.TagNivel(), QStringLiteral("<b><a><x k=\"\"><zy>"));
    g.wGrupo(QStringLiteral("det nItem=\"1\""));
    g.wGrupo(QStringLiteral("prod"));
    g.wGrupo(QStringLiteral("/det"));
    EXPECT_EQ(g.TagNivel(), QStringLiteral("<b><a><x k=\"\"><zy>"));
    g.wGrupo(QStringLiteral("/b"));
    g.wAlerta(QStringLiteral("Z01"), QStringLiteral("t"), QStringLiteral("d"), QStringLiteral("m"));
    EXPECT_EQ(g.ListaDeAlertas().Strings(0), QStringLiteral("TAG:<a><x k=\"\"><zy> ID:Z01/t(d) - m."));
}

} // namespace
} // namespace lorvane::nfe
