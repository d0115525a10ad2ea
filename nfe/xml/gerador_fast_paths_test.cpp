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

} // namespace
} // namespace lorvane::nfe
