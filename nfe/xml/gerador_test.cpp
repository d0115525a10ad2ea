// The generator decides what every NF-e element looks like: formatting by
// kind, the presence and length checks, the alert lines, escaping, the group
// path and indentation, the CNPJ/CPF helpers, the TXT records and the file.
#include "nfe/xml/gerador.h"

#include "core/util/currency.h"
#include "core/util/date_time.h"
#include "core/util/exception.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using namespace lorvane::nfe;
using lorvane::core::Currency;
using lorvane::core::EncodeDate;
using lorvane::core::EncodeDateTime;
using lorvane::core::EncodeTime;
using lorvane::core::Variant;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A case's sentence as a test name: letters and digits kept, the rest "_".
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

Variant date(int y, int m, int d) { return Variant::fromDateTime(EncodeDate(y, m, d)); }
Variant dateTime(int y, int m, int d, int h, int n, int s)
{
    return Variant::fromDateTime(EncodeDateTime(y, m, d, h, n, s));
}

struct FieldCase {
    const char* name;
    TnfeTipoCampo kind;
    int16_t min;
    int16_t max;
    int16_t occurs;
    Variant value;
    const char* xml;     // what follows "<grp>"
    const char* message; // the alert's message, "" for none
    QChar decimalChar = QLatin1Char('.');
    bool suppressDecimals = false;
    bool parse = true;
    const char* attribute = "";
    bool shortEmptyTag = true;
};

// A failing case names itself instead of dumping its bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// Built on first use: dates must not be encoded during static initialisation.
std::vector<FieldCase> fieldCases()
{
    const Variant kOrder = dateTime(2023, 6, 12, 14, 5, 9);
    return {
    // texts
    {"str trimmed", tcStr, 1, 60, 1, Variant("  ABC  "), "<tag>ABC</tag>", ""},
    {"str too long still written", tcStr, 1, 2, 1, Variant("ABC"), "<tag>ABC</tag>",
     "Tamanho maior que o máximo permitido [ABC]"},
    {"str too short", tcStr, 2, 60, 1, Variant("A"), "<tag>A</tag>", "Tamanho menor que o mínimo permitido [A]"},
    {"str required empty", tcStr, 1, 60, 1, Variant(""), "<tag/>", "Nenhum valor informado"},
    {"str required empty min 0", tcStr, 0, 60, 1, Variant(""), "<tag/>", ""},
    {"str optional empty", tcStr, 1, 60, 0, Variant(""), "", ""},
    {"str null", tcStr, 1, 60, 0, Variant::null(), "", ""},
    {"str skipped", tcStr, 1, 2, -1, Variant("ABCDEF"), "", ""},
    {"str long form of empty", tcStr, 0, 60, 1, Variant(""), "<tag></tag>", "", QLatin1Char('.'), false, true, "",
     false},
    {"strOrig untouched", tcStrOrig, 1, 3, 1, Variant("  A  "), "<tag>  A  </tag>",
     "Tamanho maior que o máximo permitido [  A  ]", QLatin1Char('.'), false, false},
    {"numStr padded", tcNumStr, 3, 3, 1, Variant("7"), "<tag>007</tag>", ""},
    {"esp digits", tcEsp, 1, 14, 1, Variant(" 0123 "), "<tag>0123</tag>", ""},
    {"esp not digits", tcEsp, 1, 14, 1, Variant("12a"), "<tag>12a</tag>", "Conteúdo inválido"},
    {"esp optional empty", tcEsp, 1, 14, 0, Variant(""), "", "Conteúdo inválido"},
    // integers
    {"int padded", tcInt, 3, 3, 1, Variant(7), "<tag>007</tag>", ""},
    {"int of text", tcInt, 1, 9, 1, Variant("abc"), "<tag>0</tag>", ""},
    {"int optional zero", tcInt, 1, 9, 0, Variant(0), "", ""},
    {"int required zero", tcInt, 1, 9, 1, Variant(0), "<tag>0</tag>", ""},
    {"int negative", tcInt, 1, 9, 1, Variant(-5), "<tag>-5</tag>", ""},
    {"int whole double", tcInt, 1, 9, 1, Variant(3.0), "<tag>3</tag>", ""},
    {"int out of range", tcInt, 1, 12, 1, Variant(int64_t(9000000000)), "<tag>0</tag>", ""},
    {"int64 in range", tcInt64, 1, 12, 1, Variant(int64_t(9000000000)), "<tag>9000000000</tag>", ""},
    {"int too long", tcInt, 1, 2, 1, Variant(123), "<tag>123</tag>", "Tamanho maior que o máximo permitido [123]"},
    // dates and times
    {"date", tcDat, 10, 10, 1, kOrder, "<tag>2023-06-12</tag>", ""},
    {"date CFe", tcDatCFe, 8, 8, 1, kOrder, "<tag>20230612</tag>", ""},
    {"date due", tcDatVcto, 10, 10, 1, kOrder, "<tag>12/06/2023</tag>", ""},
    {"date small year", tcDat, 10, 10, 1, date(5, 1, 2), "<tag>0005-01-02</tag>", ""},
    {"date zero required", tcDat, 10, 10, 1, Variant::fromDateTime(0), "<tag/>", "Nenhum valor informado"},
    {"date zero optional", tcDat, 10, 10, 0, Variant::fromDateTime(0), "", ""},
    {"date-time", tcDatHor, 19, 19, 1, kOrder, "<tag>2023-06-12T14:05:09</tag>", ""},
    {"date-time CFe", tcDatHorCFe, 14, 14, 1, kOrder, "<tag>20230612140509</tag>", ""},
    {"date-time zero date optional", tcDatHor, 19, 19, 0, Variant::fromDateTime(EncodeTime(10, 0, 0)), "", ""},
    {"time", tcHor, 8, 8, 1, kOrder, "<tag>14:05:09</tag>", ""},
    {"time CFe", tcHorCFe, 6, 6, 1, kOrder, "<tag>140509</tag>", ""},
    {"time midnight optional", tcHor, 8, 8, 0, date(2023, 6, 12), "", ""},
    {"bool true", tcBoolStr, 4, 5, 1, Variant(true), "<tag>true</tag>", ""},
    {"bool false optional still written", tcBoolStr, 4, 5, 0, Variant(false), "<tag>false</tag>", ""},
    // decimals
    {"de2", tcDe2, 1, 15, 1, Variant(1234.5), "<tag>1234.50</tag>", ""},
    {"de2 comma", tcDe2, 1, 15, 1, Variant(1234.5), "<tag>1234,50</tag>", "", QLatin1Char(',')},
    {"de4 whole suppressed", tcDe4, 1, 15, 1, Variant(3), "<tag>3</tag>", "", QLatin1Char('.'), true},
    {"de4 fraction suppressed", tcDe4, 1, 15, 1, Variant(3.5), "<tag>3.5000</tag>", "", QLatin1Char('.'), true},
    {"de2 optional zero", tcDe2, 1, 15, 0, Variant(0.0), "", ""},
    {"de2 required zero", tcDe2, 1, 15, 1, Variant(0.0), "<tag>0.00</tag>", ""},
    {"de2 half away exact", tcDe2, 1, 15, 1, Variant(2.675), "<tag>2.68</tag>", ""},
    {"de2 1.005", tcDe2, 1, 15, 1, Variant(1.005), "<tag>1.01</tag>", ""},
    {"de2 negative half", tcDe2, 1, 15, 1, Variant(-2.675), "<tag>-2.68</tag>", ""},
    {"de2 no negative zero", tcDe2, 1, 15, 0, Variant(-0.001), "<tag>0.00</tag>", ""},
    {"de2 carry", tcDe2, 1, 15, 1, Variant(9.995), "<tag>10.00</tag>", ""},
    {"de2 currency", tcDe2, 1, 15, 1, Variant(Currency::fromRaw(26750)), "<tag>2.68</tag>", ""},
    {"de10 currency", tcDe10, 1, 15, 1, Variant(Currency::fromRaw(12345)), "<tag>1.2345000000</tag>", ""},
    {"de8", tcDe8, 1, 15, 1, Variant(0.123456785), "<tag>0.12345679</tag>", ""},
    {"de3 integer", tcDe3, 1, 15, 1, Variant(7), "<tag>7.000</tag>", ""},
    {"de3 not a number", tcDe3, 1, 15, 1, Variant("abc"), "<tag>0.00</tag>", ""},
    {"de6 tiny not empty", tcDe6, 1, 15, 0, Variant(1e-7), "<tag>0.000000</tag>", ""},
    {"de2 max 15 with separator", tcDe2, 1, 15, 1, Variant(1234567890123.5), "<tag>1234567890123.50</tag>", ""},
    {"de2 over max", tcDe2, 1, 15, 1, Variant(12345678901234.5), "<tag>12345678901234.50</tag>",
     "Tamanho maior que o máximo permitido [12345678901234.5]"},
    {"de2 padded to min", tcDe2, 5, 15, 1, Variant(1.5), "<tag>001.50</tag>", ""},
    {"de7 has no format", tcDe7, 1, 15, 1, Variant(5), "<tag></tag>", ""},
    // attributes and escaping
    {"attribute on empty", tcStr, 1, 60, 1, Variant(""), "<tag a=\"1\"/>", "Nenhum valor informado", QLatin1Char('.'),
     false, true, " a=\"1\" "},
    {"attribute on empty long form", tcStr, 0, 60, 1, Variant(""), "<tag a=\"1\"></tag>", "", QLatin1Char('.'), false,
     true, "a=\"1\"", false},
    {"attribute with value", tcStr, 1, 60, 1, Variant("x"), "<tag a=\"1\">x</tag>", "", QLatin1Char('.'), false, true,
     "a=\"1\""},
    {"filtered text", tcStr, 1, 60, 1, Variant("  Ação   <x> & 'y'  "), "<tag>Acao &lt;x&gt; &amp; &#39;y&#39;</tag>",
     ""},
    {"raw text escaped", tcStr, 1, 60, 1, Variant("Ação <x> & \"y\""), "<tag>Ação &lt;x&gt; &amp; \"y\"</tag>", "",
     QLatin1Char('.'), false, false},
    {"raw CDATA kept", tcStr, 1, 60, 1, Variant("<![CDATA[a&b<c]]>"), "<tag><![CDATA[a&b<c]]></tag>", "",
     QLatin1Char('.'), false, false},
    };
}

class GeradorFieldKinds : public ::testing::TestWithParam<FieldCase> { };

} // namespace

TEST_P(GeradorFieldKinds, FormatsChecksAndWrites)
{
    const FieldCase& c = GetParam();
    TGerador g;
    g.Opcoes().SetDecimalChar(c.decimalChar);
    g.Opcoes().SetSuprimirDecimais(c.suppressDecimals);
    g.Opcoes().SetTagVaziaNoFormatoResumido(c.shortEmptyTag);
    g.wGrupo(QStringLiteral("grp"), QStringLiteral("X00"));
    g.wCampo(c.kind, QStringLiteral(" X01 "), QStringLiteral(" tag "), c.min, c.max, c.occurs, c.value,
             QStringLiteral(" Desc "), c.parse, u(c.attribute));

    EXPECT_EQ(g.ArquivoFormatoXML(), QStringLiteral("<grp>") + u(c.xml));
    const QString message = u(c.message);
    if (message.isEmpty()) {
        EXPECT_EQ(g.ListaDeAlertas().Count(), 0) << g.ListaDeAlertas().Text().toStdString();
    } else {
        ASSERT_EQ(g.ListaDeAlertas().Count(), 1) << g.ListaDeAlertas().Text().toStdString();
        EXPECT_EQ(g.ListaDeAlertas().Strings(0), QStringLiteral("TAG:<grp> ID:X01/tag(Desc) - ") + message + u'.');
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, GeradorFieldKinds, ::testing::ValuesIn(fieldCases()), caseName<FieldCase>);

TEST(Gerador, ValuesThatAreNoDateTimeOrBooleanRaise)
{
    TGerador g;
    EXPECT_THROW(g.wCampo(tcDat, "X", "d", 10, 10, 1, Variant("not a date")), lorvane::core::Exception);
    EXPECT_THROW(g.wCampo(tcHor, "X", "h", 8, 8, 1, Variant(1e300)), lorvane::core::Exception);
    EXPECT_THROW(g.wCampo(tcBoolStr, "X", "b", 4, 5, 1, Variant("maybe")), lorvane::core::Exception);
    // Numbers never raise: they fall back to zero.
    EXPECT_NO_THROW(g.wCampo(tcDe2, "X", "v", 1, 15, 1, Variant::null()));
    EXPECT_EQ(g.ArquivoFormatoXML(), QStringLiteral("<v>0.00</v>"));
}

TEST(Gerador, SomenteValidarAlertsButWritesNothing)
{
    TGerador g;
    g.Opcoes().SetSomenteValidar(true);
    g.wCampo(tcStr, "X01", "a", 1, 2, 1, Variant("ABC"), "A");
    g.wCampo(tcStr, "X02", "b", 1, 2, 1, Variant(""), "B");
    EXPECT_TRUE(g.ArquivoFormatoXML().isEmpty());
    ASSERT_EQ(g.ListaDeAlertas().Count(), 2);
    EXPECT_EQ(g.ListaDeAlertas().Strings(0), u("TAG: ID:X01/a(A) - Tamanho maior que o máximo permitido [ABC]."));
    EXPECT_EQ(g.ListaDeAlertas().Strings(1), u("TAG: ID:X02/b(B) - Nenhum valor informado."));
}

TEST(Gerador, PrefixGoesBeforeEveryName)
{
    TGerador g;
    g.SetPrefixo(QStringLiteral("ns:"));
    g.wGrupo(QStringLiteral("grp"));
    g.wCampo(tcStr, "X01", "a", 1, 60, 1, Variant(""), "A");
    g.wGrupo(QStringLiteral("/grp"));
    EXPECT_EQ(g.ArquivoFormatoXML(), QStringLiteral("<ns:grp><ns:a/></ns:grp>"));
    ASSERT_EQ(g.ListaDeAlertas().Count(), 1);
    EXPECT_EQ(g.ListaDeAlertas().Strings(0), u("TAG:<ns:grp> ID:X01/ns:a(A) - Nenhum valor informado."));
}

TEST(Gerador, AlertPatternAndBlankAlerts)
{
    TGerador g;
    g.wAlerta("G50", "autXML", "", "");
    g.wAlerta("G50", "autXML", "", "   ");
    EXPECT_EQ(g.ListaDeAlertas().Count(), 0);
    g.wAlerta("G50", "autXML", "", u("Número de ocorrências maior que o máximo permitido - Máximo 10"));
    EXPECT_EQ(g.ListaDeAlertas().Strings(0),
              u("TAG: ID:G50/autXML() - Número de ocorrências maior que o máximo permitido - Máximo 10."));

    g.Opcoes().SetFormatoAlerta(QStringLiteral("[%ID%|%TAG%|%DESCRICAO%|%MSG%|%TAGNIVEL%|%ID%]"));
    g.wGrupo(QStringLiteral("a"));
    g.wAlerta("I01", "cProd", "  Code  ", "bad");
    EXPECT_EQ(g.ListaDeAlertas().Strings(1), QStringLiteral("[I01|cProd|Code|bad|<a>|I01]"));
}

TEST(Gerador, GroupPathFollowsOpenGroupsAndCutsItems)
{
    TGerador g;
    g.IgnorarTagNivel = QStringLiteral("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
    g.wGrupo(QStringLiteral("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\""));
    g.wGrupo(QStringLiteral("infNFe versao=\"2.00\" Id=\"NFe1\""), QStringLiteral("A01"));
    g.wGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
    EXPECT_EQ(g.TagNivel(), QStringLiteral("<ide>"));
    g.wGrupo(QStringLiteral("/ide"));
    EXPECT_EQ(g.TagNivel(), QString());

    g.wGrupo(QStringLiteral("det nItem=\"1\""), QStringLiteral("H01"));
    g.wGrupo(QStringLiteral("prod"), QStringLiteral("I01"));
    g.wCampo(tcStr, "I02", "cProd", 1, 60, 1, Variant(""), u("Código do produto"));
    EXPECT_EQ(g.ListaDeAlertas().Strings(0),
              u("TAG:<det nItem=\"1\"><prod> ID:I02/cProd(Código do produto) - Nenhum valor informado."));
    // Closing the item while its product group is still open cuts both.
    g.wGrupo(QStringLiteral("/det"));
    EXPECT_EQ(g.TagNivel(), QString());

    g.wGrupo(QStringLiteral("total"), QStringLiteral("W01"));
    g.wGrupo(QStringLiteral("ICMSTot"), QStringLiteral("W02"));
    EXPECT_EQ(g.TagNivel(), QStringLiteral("<total><ICMSTot>"));
    g.wGrupo(QStringLiteral("/ICMSTot"));
    EXPECT_EQ(g.TagNivel(), QStringLiteral("<total>"));
    g.wGrupo(QStringLiteral("obsCont xCampo=\"a\""));
    EXPECT_EQ(g.TagNivel(), QStringLiteral("<total>"));
    g.wGrupo(QStringLiteral("/obsCont"));
    g.wGrupo(QStringLiteral("/total"));
    EXPECT_EQ(g.TagNivel(), QString());
    EXPECT_EQ(g.IDNivel(), QString());
}

TEST(Gerador, IndentationByLevel)
{
    TGerador g;
    g.Opcoes().SetIdentarXML(true);
    g.wGrupo(QStringLiteral("a"));
    g.wGrupo(QStringLiteral("b"));
    g.wGrupo(QStringLiteral("c"));
    g.wCampo(tcStr, "X", "d", 0, 60, 1, Variant(""), "", true, "k=\"v\"");
    g.wCampo(tcInt, "X", "e", 1, 9, 1, Variant(5));
    g.wGrupo(QStringLiteral("/c"));
    g.wGrupo(QStringLiteral("flat"), QString(), false);
    g.wGrupo(QStringLiteral("/flat"), QString(), false);
    g.wGrupo(QStringLiteral("/b"));
    g.wGrupo(QStringLiteral("/a"));
    EXPECT_EQ(g.ArquivoFormatoXML(), QStringLiteral("<a>\r\n"
                                                    "   <b>\r\n"
                                                    "      <c>\r\n"
                                                    "         <d k=\"v\"/>\r\n"
                                                    "         <e>5</e>\r\n"
                                                    "      </c>\r\n"
                                                    "      <flat>\r\n"
                                                    "      </flat>\r\n"
                                                    "   </b>\r\n"
                                                    "</a>\r\n"));
    EXPECT_EQ(g.Opcoes().NivelIdentacao, 0);

    TGerador wide;
    wide.Opcoes().SetIdentarXML(true);
    wide.Opcoes().SetTamanhoIdentacao(2);
    wide.IgnorarTagIdentacao = QStringLiteral("|x/|");
    wide.wGrupo(QStringLiteral("a"));
    wide.wGrupo(QStringLiteral("x/")); // self-closing: the entry takes the level back
    wide.wGrupo(QStringLiteral("y"));
    EXPECT_EQ(wide.ArquivoFormatoXML(), QStringLiteral("<a>\r\n<x/>\r\n  <y>\r\n"));
}

// ---- CNPJ and CPF ----

namespace {

struct DocCase {
    const char* name;
    const char* input;
    bool required;
    bool zeroFill;
    const char* xml;
    const char* alerts; // alert lines joined by "\n"
};

void PrintTo(const DocCase& c, std::ostream* os) { *os << c.name; }

const DocCase kDocCases[] = {
    {"valid CNPJ", "11.222.333/0001-81", true, true, "<CNPJ>11222333000181</CNPJ>", ""},
    {"CNPJ of 13 digits zero-filled", "1.234.567/0001-95", true, true, "<CNPJ>01234567000195</CNPJ>", ""},
    {"CNPJ of 15 digits cut", "112223330001810", true, true, "<CNPJ>11222333000181</CNPJ>", ""},
    {"invalid CNPJ", "11222333000182", true, true, "<CNPJ>11222333000182</CNPJ>",
     "TAG: ID:C02/CNPJ(CNPJ) - Conteúdo inválido."},
    {"CNPJ of 13 digits not filled", "1234567000195", true, false, "<CNPJ>1234567000195</CNPJ>",
     "TAG: ID:C02/CNPJ(CNPJ) - Conteúdo inválido.\nTAG: ID:C02-C02a/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido."},
    {"empty optional", "", false, true, "", ""},
    {"empty required not filled", "", true, false, "<CNPJ/>", ""},
    {"valid CPF", "111.444.777-35", true, true, "<CPF>11144477735</CPF>", ""},
    {"CPF of 10 digits zero-filled", "123.456.789-0", true, true, "<CPF>01234567890</CPF>", ""},
    {"CPF of 10 digits not filled", "123.456.789-0", true, false, "<CPF>1234567890</CPF>",
     "TAG: ID:C02a/CPF(CPF) - Conteúdo inválido.\nTAG: ID:C02-C02a/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido."},
    {"invalid CPF", "11144477736", true, true, "<CPF>11144477736</CPF>", "TAG: ID:C02a/CPF(CPF) - Conteúdo inválido."},
};

class GeradorCNPJCPF : public ::testing::TestWithParam<DocCase> { };

} // namespace

TEST_P(GeradorCNPJCPF, WritesDigitsPaddedAndChecked)
{
    const DocCase& c = GetParam();
    TGerador g;
    g.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02a"), u(c.input), c.required, c.zeroFill);
    EXPECT_EQ(g.ArquivoFormatoXML(), u(c.xml));
    QStringList alerts = g.ListaDeAlertas().toQStringList();
    EXPECT_EQ(alerts.join(u'\n'), u(c.alerts));
}

INSTANTIATE_TEST_SUITE_P(Docs, GeradorCNPJCPF, ::testing::ValuesIn(kDocCases), caseName<DocCase>);

TEST(Gerador, CNPJAndCPFOfBrazilAndAbroad)
{
    TGerador g;
    g.wCampoCNPJ("D02", "34.128.745/0001-52", 1058, true);
    EXPECT_EQ(g.ArquivoFormatoXML(), QStringLiteral("<CNPJ>34128745000152</CNPJ>"));
    EXPECT_EQ(g.ListaDeAlertas().Count(), 0);

    g.SetArquivoFormatoXML({});
    g.wCampoCNPJ("D02", "", 1058, true);
    EXPECT_EQ(g.ArquivoFormatoXML(), QStringLiteral("<CNPJ/>"));
    EXPECT_EQ(g.ListaDeAlertas().toQStringList(),
              QStringList({u("TAG: ID:D02/CNPJ(CNPJ(MF)) - Conteúdo inválido."),
                           u("TAG: ID:D02/CNPJ(CNPJ(MF)) - Nenhum valor informado."),
                           u("TAG: ID:D02/CNPJ(CNPJ(MF)) - Conteúdo inválido.")}));

    g.SetArquivoFormatoXML({});
    g.ListaDeAlertas().Clear();
    g.wCampoCNPJ("D02", "34128745000152", 1600, true);
    g.wCampoCPF("D03", "111.444.777-35", 1058, true);
    g.wCampoCPF("D03", "11144477700", 1058, false);
    g.wCampoCPF("D03", "whatever", 249, true);
    EXPECT_EQ(g.ArquivoFormatoXML(), QStringLiteral("<CNPJ/><CPF>11144477735</CPF><CPF>11144477700</CPF><CPF/>"));
    EXPECT_EQ(g.ListaDeAlertas().toQStringList(), QStringList({u("TAG: ID:D03/CPF(CPF) - Conteúdo inválido.")}));
}

// ---- escaping ----

TEST(Gerador, EscapingOfContentAndAttributes)
{
    struct Case {
        QString in;
        QString content;
        QString attribute;
    };
    const QChar pair[] = {QChar(0xD83D), QChar(0xDE00)};
    const QString emoji(pair, 2);
    const Case cases[] = {
        {u("a&b<c>d\"e'f"), u("a&amp;b&lt;c&gt;d\"e'f"), u("a&amp;b&lt;c&gt;d&quot;e&#39;f")},
        {u("&amp;"), u("&amp;amp;"), u("&amp;amp;")},
        {u("x\x01y\tz\r\n"), u("xy\tz\r\n"), u("xy\tz\r\n")},
        {u("ok") + emoji + QChar(0xD800) + u("!") + QChar(0xFFFE), u("ok") + emoji + u("!"), u("ok") + emoji + u("!")},
        {u("<![CDATA[a<b]]>&c"), u("<![CDATA[a<b]]>&amp;c"), u("&lt;![CDATA[a&lt;b]]&gt;&amp;c")},
        {u("<![CDATA[open"), u("&lt;![CDATA[open"), u("&lt;![CDATA[open")},
        {u("a<![CDATA[1]]>b<![CDATA[2]]>"), u("a<![CDATA[1]]>b<![CDATA[2]]>"),
         u("a&lt;![CDATA[1]]&gt;b&lt;![CDATA[2]]&gt;")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeXmlContent(c.in), c.content) << c.in.toStdString();
        EXPECT_EQ(EscapeXmlAttribute(c.in), c.attribute) << c.in.toStdString();
    }
}

TEST(Gerador, ExactDecimalFormatting)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {2.675, 2, "2.68"},   {1.005, 2, "1.01"},    {0.125, 2, "0.13"},       {-0.125, 2, "-0.13"},
        {1.45, 1, "1.5"},     {0.5, 0, "1"},         {-0.5, 0, "-1"},          {-0.004, 2, "0.00"},
        {99.995, 2, "100.00"}, {1e21, 2, "1000000000000000000000.00"}, {123.0, 4, "123.0000"},
        {0.1 + 0.2, 10, "0.3000000000"},
    };
    for (const Case& c : cases) {
        QString text;
        ASSERT_TRUE(FormatDecimalExact(c.value, c.decimals, QLatin1Char('.'), text));
        EXPECT_EQ(text, u(c.text)) << c.value;
    }
    QString untouched = QStringLiteral("x");
    EXPECT_FALSE(FormatDecimalExact(std::numeric_limits<double>::quiet_NaN(), 2, QLatin1Char('.'), untouched));
    EXPECT_FALSE(FormatDecimalExact(std::numeric_limits<double>::infinity(), 2, QLatin1Char('.'), untouched));
    EXPECT_EQ(untouched, QStringLiteral("x"));
}

// ---- TXT ----

TEST(Gerador, TxtRecordsFollowTheLayout)
{
    TGerador g;
    const QChar d(0x00A8);
    const QString layout[] = {
        QStringLiteral("<B01>     A|4.00|^ID^"),
        QStringLiteral("<B01>     B|CUF") + d + QStringLiteral("|NATOP") + d,
        QStringLiteral("<C01>     C|XNOME") + d + QStringLiteral("|IE") + d,
        QStringLiteral("<C02>     C02|CNPJ") + d,
        QStringLiteral("<H01>     H|NITEM") + d + QStringLiteral("|INFADPROD") + d,
        QStringLiteral("<I05A>    I05A|CFOP") + d,
        QStringLiteral("<N10A>    N10A|ORIG") + d,
    };
    for (const QString& line : layout)
        g.LayoutArquivoTXT().Add(line);

    g.wGrupo(QStringLiteral("infNFe"), QStringLiteral("B01"));
    EXPECT_EQ(g.IDNivel(), QStringLiteral("B01"));
    EXPECT_EQ(g.ArquivoFormatoTXT(), layout[0] + u'\r' + layout[1] + u'\r');
    g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, Variant(35));
    g.wCampo(tcStr, "B04", "natOp", 1, 60, 1, Variant("Venda"));
    g.wGrupo(QStringLiteral("emit"), QStringLiteral("C01"));
    g.wCampo(tcStr, "C03", "xNome", 1, 60, 1, Variant("Emitente"));
    g.wGrupo(QStringLiteral("/emit"));
    g.wGrupo(QStringLiteral("det nItem=\"1\""), QStringLiteral("H01"));
    g.wGrupo(QStringLiteral("prod"), QStringLiteral("I05A"));
    g.wCampo(tcInt, "I08", "CFOP", 4, 4, 1, Variant(5102));
    g.wGrupo(QStringLiteral("ICMS"), QStringLiteral("N10A"));
    g.wGrupo(QStringLiteral("/det"));
    g.gtAjustarRegistros(QStringLiteral("NFe123"));

    EXPECT_EQ(g.ArquivoFormatoTXT(), QStringLiteral("A|4.00|NFe123\r\n"
                                                    "B|35|Venda\r\n"
                                                    "C|Emitente|\r\n"
                                                    "H|1|\r\n"
                                                    "I05a|5102\r\n"));
}

TEST(Gerador, NoTxtWithoutLayout)
{
    TGerador g;
    g.wGrupo(QStringLiteral("ide"), QStringLiteral("b01"));
    g.wCampo(tcStr, "B02", "x", 1, 60, 1, Variant("y"));
    g.gtAjustarRegistros(QStringLiteral("NFe1"));
    EXPECT_EQ(g.IDNivel(), QStringLiteral("B01"));
    EXPECT_TRUE(g.ArquivoFormatoTXT().isEmpty());
}

// ---- file ----

TEST(Gerador, SavesUtf8WithoutMarkEndingInCrLf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TGerador g;
    g.wGrupo(QStringLiteral("a"));
    g.wCampo(tcStr, "X", "b", 1, 60, 1, Variant("São Paulo – ½"), "", false);
    g.wGrupo(QStringLiteral("/a"));
    g.SetArquivoFormatoTXT(QStringLiteral("A|1|"));
    const QString xmlPath = dir.filePath(QStringLiteral("out.xml"));
    const QString txtPath = dir.filePath(QStringLiteral("out.txt"));
    {
        QFile old(xmlPath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older and longer content that must go away");
    }
    EXPECT_TRUE(g.SalvarArquivo(xmlPath, fgXML));
    EXPECT_TRUE(g.SalvarArquivo(txtPath, fgTXT));

    QFile xml(xmlPath);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_EQ(xml.readAll(), QByteArray("<a><b>S\xC3\xA3o Paulo \xE2\x80\x93 \xC2\xBD</b></a>\r\n"));
    QFile txt(txtPath);
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_EQ(txt.readAll(), QByteArray("A|1|\r\n"));

    EXPECT_THROW(g.SalvarArquivo(dir.filePath(QStringLiteral("missing/dir/out.xml")), fgXML),
                 lorvane::core::EInOutError);
}

TEST(Gerador, SavesLongTextByteForByte)
{
    // Texts far longer than any write buffer: one made of surrogate pairs
    // that start at every even position, one at every odd position (so any
    // slicing of the text falls inside a pair in one of them), one with
    // multi-byte characters, and texts with half a pair at either end. The
    // file holds exactly the text's UTF-8 and the line ending.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pair = QString::fromUcs4(U"\U0001F600", 1);
    const QString pairs = pair.repeated(150000);
    const QString accents = QStringLiteral("<xProd>Caf\u00E9 \u00BD</xProd>").repeated(20000);
    const QString cases[] = {
        QString(), pairs, QStringLiteral("x") + pairs, accents, accents + QChar(0xD83D),
        QString(QChar(0xD83D)), QString(QChar(0xDE00)) + QStringLiteral("a"),
    };
    const QString path = dir.filePath(QStringLiteral("long.xml"));
    for (const QString& text : cases) {
        TGerador g;
        g.SetArquivoFormatoXML(text);
        ASSERT_TRUE(g.SalvarArquivo(path, fgXML));
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), (text + QStringLiteral("\r\n")).toUtf8()) << text.size();
    }
}
