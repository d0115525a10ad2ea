// The converter on pages shaped like the live portal's: the three published
// invoices' pages, read field by field against the invoices themselves, and
// rich documents drawn as the portal draws them and read back.

#include "nfe/page/html_to_xml_converter.h"

#include "core/util/currency.h"
#include "core/util/date_time.h"
#include "core/util/exception.h"
#include "nfe/model/nfe_document.h"
#include "nfe/page/test_converter_fields.h"
#include "nfe/page/test_invoice_compare.h"
#include "nfe/page/test_page_renderer.h"
#include "nfe/xml/test_nfe_fixture.h"
#include "testsupport/xml_schema_validator.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

// Failure messages show texts as text (the same printer as the converter's
// other tests; it must be seen before GoogleTest).
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;
using converter_fields::Agree;
using converter_fields::Kind;
using core::Currency;
using invoice_compare::Mismatch;
using invoice_compare::report;
using invoice_compare::str;
using invoice_compare::testData;
using nfe_fixture::FillVehicle;
using nfe_fixture::Money;


struct SamplePage {
    const char* page;
    const char* sample;
    int items;
};

// Each published invoice's page converts field-exact against the invoice.
void checkSamplePage(const SamplePage& s)
{
    THTMLToXMLConverter c;
    c.SetHTML(QString::fromUtf8(testData(u"pages/"_s + QString::fromLatin1(s.page))));
    c.Convert();
    const TNFe& nfe = *c.NFe();

    QDomDocument xml;
    ASSERT_TRUE(xml.setContent(testData(u"samples/"_s + QString::fromLatin1(s.sample))));
    const QDomElement infNFe = xml.documentElement().firstChildElement(u"NFe"_s).firstChildElement(u"infNFe"_s);
    ASSERT_FALSE(infNFe.isNull());

    std::vector<QDomElement> dets;
    for (QDomElement d = infNFe.firstChildElement(u"det"_s); !d.isNull(); d = d.nextSiblingElement(u"det"_s))
        dets.push_back(d);
    ASSERT_EQ(int(dets.size()), s.items);
    ASSERT_EQ(nfe.Det.Count(), s.items);
    const std::vector<Mismatch> mismatches = invoice_compare::CompareWithInvoice(infNFe, nfe);

    const QDomElement prot = xml.documentElement().firstChildElement(u"protNFe"_s).firstChildElement(u"infProt"_s);
    EXPECT_EQ(nfe.procNFe.digVal(), prot.firstChildElement(u"digVal"_s).text());
    EXPECT_EQ(nfe.infNFe.ID, prot.firstChildElement(u"chNFe"_s).text());

    EXPECT_TRUE(mismatches.empty()) << report(mismatches);

    // And the file: named after the key, valid layout 2.00.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(c.SaveToXML(dir.path()));
    const QString file = dir.path() + u'/' + prot.firstChildElement(u"chNFe"_s).text() + u"-rec.xml"_s;
    const QStringList problems =
        lorvane::testing::SchemaValidator::validateFile(file, u"2.00"_s, lorvane::testing::SchemaValidator::Schema::NFeUnsigned);
    EXPECT_TRUE(problems.isEmpty()) << str(problems.join(u'\n'));
}

// Run under several locales (the suite's name keeps it with the others):
// nothing here sets the regional settings.
TEST(ConverterLocale, LivePagesConvertFieldExactAgainstTheirInvoices)
{
    const SamplePage pages[] = {
        {"consulta-2.00-11101284613439000180550010000004881093997017.html",
         "nfe-2.00-11101284613439000180550010000004881093997017-nfe.xml", 2},
        {"consulta-3.10-mod55.html", "nfe-3.10-mod55-nfe.xml", 5},
        {"consulta-4.00-35180834128745000152550010000474491454651420.html",
         "nfe-4.00-35180834128745000152550010000474491454651420-nfe.xml", 21},
    };
    for (const SamplePage& page : pages) {
        SCOPED_TRACE(page.page);
        checkSamplePage(page);
    }
}

// ---------------------------------------------------------------------------
// Rich documents drawn as the portal draws them, read back.

struct Profile {
    const char* name;
    double layout;
    bool simples = false;
    bool entry = false;
    bool cpfIssuer = false;
    bool homologacao = false;
};

void PrintTo(const Profile& p, std::ostream* os) { *os << p.name; }

void fillProd(TProd& p, int n, const QString& cProd, const QString& xProd, const char* valor)
{
    p.nItem = n;
    p.cProd = cProd;
    p.xProd = xProd;
    p.NCM = u"84713012"_s;
    p.CFOP = u"5102"_s;
    p.uCom = u"Un"_s;
    p.qCom = Money("2");
    p.vProd = Money(valor);
    p.vUnCom = Money(valor).toDouble() / 2;
    p.uTrib = u"UN"_s;
    p.qTrib = Money("2");
    p.vUnTrib = p.vUnCom;
    p.IndTot = itSomaTotalNFe;
}

void withST(TICMS& icms)
{
    icms.modBCST = dbisMargemValorAgregado;
    icms.pMVAST = Money("40");
    icms.pRedBCST = Money("10");
    icms.vBCST = Money("126");
    icms.pICMSST = Money("18");
    icms.vICMSST = Money("4.68");
}

void taxed(TICMS& icms, const char* base, const char* value)
{
    icms.modBC = dbiValorOperacao;
    icms.vBC = Money(base);
    icms.pICMS = Money("18");
    icms.vICMS = Money(value);
}

void fillIcms(TICMS& icms, TnfeCSTIcms cst)
{
    icms.CST = cst;
    switch (cst) {
    case cst00: taxed(icms, "100", "18"); break;
    case cst10: taxed(icms, "100", "18"); withST(icms); break;
    case cst20: taxed(icms, "90", "16.2"); icms.pRedBC = Money("10"); break;
    case cst30: withST(icms); break;
    case cst51: taxed(icms, "100", "9"); icms.modBC = dbiPauta; break;
    case cst60: icms.vBCSTRet = Money("80"); icms.vICMSSTRet = Money("14.4"); break;
    case cst70: taxed(icms, "90", "16.2"); icms.pRedBC = Money("10"); withST(icms); break;
    case cst90: taxed(icms, "100", "18"); withST(icms); break;
    default: break;
    }
}

void fillCsosn(TICMS& icms, TnfeCSOSNIcms csosn)
{
    icms.CSOSN = csosn;
    switch (csosn) {
    case csosn101: icms.pCredSN = Money("2.56"); icms.vCredICMSSN = Money("3.54"); break;
    case csosn201: withST(icms); icms.pCredSN = Money("2.5"); icms.vCredICMSSN = Money("2.5"); break;
    case csosn202: withST(icms); break;
    case csosn500: icms.vBCSTRet = Money("80"); icms.vICMSSTRet = Money("14.4"); break;
    case csosn900: taxed(icms, "100", "18"); withST(icms); icms.pCredSN = Money("2.5"); icms.vCredICMSSN = Money("2.5"); break;
    default: break;
    }
}

void pisCofins(TImposto& t, bool taxedPis)
{
    if (!taxedPis) {
        // Shown as its CST alone: the COFINS values after it are not its own.
        t.PIS.CST = pis07;
        t.COFINS.CST = cof01;
        t.COFINS.vBC = Money("100");
        t.COFINS.pCOFINS = Money("7.6");
        t.COFINS.vCOFINS = Money("7.6");
        return;
    }
    t.PIS.CST = pis01;
    t.PIS.vBC = Money("100");
    t.PIS.pPIS = Money("1.65");
    t.PIS.vPIS = Money("1.65");
    t.COFINS.CST = cof01;
    t.COFINS.vBC = Money("100");
    t.COFINS.pCOFINS = Money("7.6");
    t.COFINS.vCOFINS = Money("7.6");
}

void fillDocument(TNFe& nfe, const Profile& p)
{
    nfe_fixture::FillMinimalNFe(nfe, p.layout);
    // The converter never sets the layout: every file it writes is 2.00.
    nfe.infNFe.Versao = 0;
    TIde& ide = nfe.Ide;
    ide.natOp = u"VENDA & REMESSA -> <FILIAL>"_s;
    ide.indPag = ipPrazo;
    if (p.layout < 3.0)
        ide.dEmi = core::DateOf(ide.dEmi);
    ide.dSaiEnt = core::EncodeDateTime(2023, 6, 16, 14, 30, 5);
    ide.hSaiEnt = core::TimeOf(ide.dSaiEnt);
    ide.tpAmb = p.homologacao ? taHomologacao : taProducao;
    ide.idDest = doInterestadual;
    ide.indFinal = cfConsumidorFinal;
    ide.indPres = pcInternet;
    ide.tpEmis = teNormal;
    ide.verProc = u"Emissor 4.2"_s;
    if (p.entry)
        ide.tpNF = tnEntrada;
    nfe.procNFe.SetdigVal(u"mtUbXNIGEhdxdsGQncKQz7/Op40="_s);

    TEmit& emit = nfe.Emit;
    if (p.cpfIssuer)
        emit.CNPJCPF = u"123.456.789-09"_s;
    emit.xNome = u"Açúcar & Café Comércio Ltda"_s;
    emit.xFant = u"Açúcar & Café"_s;
    emit.EnderEmit.xLgr = u"Rua Sete de Setembro, Bloco B"_s;
    emit.EnderEmit.nro = u"120"_s;
    emit.EnderEmit.xCpl = u"Galpão 3"_s;
    emit.EnderEmit.xMun = u"São Paulo"_s;
    emit.EnderEmit.fone = u"1133334444"_s;
    emit.IEST = u"110042490114"_s;
    emit.IM = u"12345"_s;
    emit.CNAE = u"4751201"_s;
    emit.CRT = p.simples ? crtSimplesNacional : crtRegimeNormal;

    TDest& dest = nfe.Dest;
    dest.xNome = u"Distribuidora São João Ltda"_s;
    dest.EnderDest.xCpl = u"Andar 2"_s;
    dest.EnderDest.fone = u"2133334444"_s;
    dest.EnderDest.xMun = u"Rio de Janeiro"_s;
    dest.EnderDest.cMun = 3304557;
    dest.EnderDest.UF = u"RJ"_s;
    dest.EnderDest.xPais = u"Brasil"_s;
    dest.ISUF = u"200000000"_s;
    dest.Email = u"compras@example.com"_s;
    dest.IE = u"86123451"_s;

    nfe.Det.Clear();
    int n = 0;
    auto item = [&](const QString& xProd) -> TDetCollectionItem& {
        TDetCollectionItem& d = nfe.Det.New();
        ++n;
        fillProd(d.Prod, n, u"P-"_s + QString::number(n), xProd, "100");
        pisCofins(d.Imposto, n % 2 == 1);
        return d;
    };
    if (p.simples) {
        for (TnfeCSOSNIcms csosn : {csosn101, csosn102, csosn201, csosn202, csosn500, csosn900})
            fillCsosn(item(u"MERCADORIA SIMPLES "_s + CSOSNIcmsToStr(csosn)).Imposto.ICMS, csosn);
    } else {
        for (TnfeCSTIcms cst : {cst00, cst10, cst20, cst30, cst40, cst51, cst60, cst70, cst90})
            fillIcms(item(u"MERCADORIA CST "_s + CSTIcmsToStr(cst)).Imposto.ICMS, cst);
    }
    {
        // A product with every detail the page shows, IPI and a vehicle.
        TDetCollectionItem& d = item(u"Motocicleta CG 160 Fan, cor \"preta\" & baú"_s);
        TProd& pr = d.Prod;
        pr.cEAN = u"7891000100103"_s;
        pr.cEANTrib = u"7891000100103"_s;
        pr.EXTIPI = u"01"_s;
        pr.vFrete = Money("10");
        pr.vSeg = Money("5");
        pr.vDesc = Money("2");
        pr.vOutro = Money("3");
        pr.xPed = u"PED-1"_s;
        pr.nItemPed = u"1"_s;
        FillVehicle(pr.veicProd);
        if (p.simples)
            fillCsosn(d.Imposto.ICMS, csosn101);
        else
            fillIcms(d.Imposto.ICMS, cst00);
        d.Imposto.IPI.cEnq = u"999"_s;
        d.Imposto.IPI.CST = ipi50;
        d.Imposto.IPI.vBC = Money("100");
        d.Imposto.IPI.pIPI = Money("10");
        d.Imposto.IPI.vIPI = Money("10");
        d.Imposto.vTotTrib = Money("30");
        d.infAdProd = u"Garantia de 3 anos & manual"_s;
    }
    {
        // A service under the municipal tax, with an empty ICMS section.
        TDetCollectionItem& d = item(u"SERVICO DE MANUTENCAO"_s);
        d.Prod.CFOP = u"5933"_s;
        d.Prod.NCM = u"00"_s;
        TISSQN& s = d.Imposto.ISSQN;
        s.vBC = Money("100");
        s.vAliq = Money("5");
        s.vISSQN = Money("5");
        s.cMunFG = 3550308;
        s.cListServ = u"1401"_s;
        s.cSitTrib = ISSQNcSitTribNORMAL;
    }

    TICMSTot& t = nfe.Total.ICMSTot;
    t.vBC = Money("1000");
    t.vICMS = Money("180");
    t.vBCST = Money("630");
    t.vST = Money("23.4");
    t.vProd = Money("1100");
    t.vFrete = Money("10");
    t.vSeg = Money("5");
    t.vDesc = Money("2");
    t.vIPI = Money("10");
    t.vPIS = Money("9.9");
    t.vCOFINS = Money("83.6");
    t.vOutro = Money("3");
    t.vNF = Money("1126");
    t.vTotTrib = Money("30");
    TISSQNtot& s = nfe.Total.ISSQNtot;
    s.vServ = Money("100");
    s.vBC = Money("100");
    s.vISS = Money("5");

    TTransp& tr = nfe.Transp;
    tr.modFrete = mfContaDestinatario;
    tr.Transporta.CNPJCPF = u"56.382.230/0001-17"_s;
    tr.Transporta.xNome = u"Transp & Encomendas Ltda"_s;
    tr.Transporta.IE = u"089981799688"_s;
    tr.Transporta.xEnder = u"R GEN AUGUSTO, 683, PQ. IND. LAGOINHA"_s;
    tr.Transporta.xMun = u"Ribeirão Preto"_s;
    tr.Transporta.UF = u"SP"_s;
    tr.veicTransp.placa = u"ABC1234"_s;
    tr.veicTransp.UF = u"PR"_s;
    tr.veicTransp.RNTC = u"RNTC-1"_s;
    tr.Vol.Clear();
    for (int i = 1; i <= 2; ++i) {
        TVolCollectionItem& v = tr.Vol.New();
        v.qVol = i * 5;
        v.esp = u"Caixa"_s;
        v.marca = u"ACME"_s;
        v.nVol = u"V-"_s + QString::number(i);
        v.pesoL = Money("12.5");
        v.pesoB = Money("13.75");
    }

    nfe.Cobr.Fat.nFat = u"FAT-123"_s;
    nfe.Cobr.Fat.vOrig = Money("1126");
    nfe.Cobr.Fat.vLiq = Money("1126");
    for (int i = 1; i <= 3; ++i) {
        TDupCollectionItem& d = nfe.Cobr.Dup.New();
        d.nDup = u"00"_s + QString::number(i);
        d.dVenc = core::EncodeDate(2023, 6 + i, 15);
        d.vDup = Money("375.33");
    }
    nfe.pag.Clear();

    nfe.InfAdic.infAdFisco = u"Diferimento parcial conforme art. 5 & 6"_s;
    nfe.InfAdic.infCpl = u"Pz -> entregar <manhã> & conferir \"lacres\""_s;
}

std::string profileName(const ::testing::TestParamInfo<Profile>& info) { return info.param.name; }

// Fields a page of the layout does not show, and what the converter puts in
// their place instead.
bool shownOnPage(const Profile& p, const QString& path)
{
    if (p.layout < 3.0 && (path == u"ide/idDest" || path == u"ide/indFinal" || path == u"ide/indPres"))
        return false;
    if (p.layout >= 4.0 && path == u"ide/indPag")
        return false;
    return true;
}

class LiveRoundTrip : public ::testing::TestWithParam<Profile> {};

TEST_P(LiveRoundTrip, DocumentDrawnAsThePortalDrawsItIsReadBackFieldByField)
{
    const Profile& p = GetParam();
    TNFe source;
    fillDocument(source, p);
    const QString page = page_renderer::Render(source, page_renderer::Style(p.layout));

    THTMLToXMLConverter c;
    c.SetHTML(page);
    c.Convert();
    const TNFe& read = *c.NFe();

    std::vector<Mismatch> mismatches;
    for (const auto& f : converter_fields::DocumentFields()) {
        if (!shownOnPage(p, QString::fromLatin1(f.path)))
            continue;
        if (!Agree(f.kind, f.get(source), f.get(read)))
            mismatches.push_back({f.path, str(f.get(source)), str(f.get(read))});
    }
    ASSERT_EQ(read.Det.Count(), source.Det.Count());
    for (int i = 0; i < source.Det.Count(); ++i) {
        for (const auto& f : converter_fields::ItemFields()) {
            if (!Agree(f.kind, f.get(source.Det.Items(i)), f.get(read.Det.Items(i))))
                mismatches.push_back({"det " + std::to_string(i + 1) + " " + f.path, str(f.get(source.Det.Items(i))),
                                      str(f.get(read.Det.Items(i)))});
        }
    }
    ASSERT_EQ(read.Transp.Vol.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const TVolCollectionItem& a = source.Transp.Vol.Items(i);
        const TVolCollectionItem& b = read.Transp.Vol.Items(i);
        EXPECT_TRUE(a.qVol == b.qVol && a.esp == b.esp && a.marca == b.marca && a.nVol == b.nVol &&
                    a.pesoL == b.pesoL && a.pesoB == b.pesoB)
            << "volume " << i + 1;
    }
    ASSERT_EQ(read.Cobr.Dup.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TDupCollectionItem& a = source.Cobr.Dup.Items(i);
        const TDupCollectionItem& b = read.Cobr.Dup.Items(i);
        EXPECT_TRUE(a.nDup == b.nDup && a.dVenc == b.dVenc && a.vDup == b.vDup) << "installment " << i + 1;
    }
    EXPECT_EQ(read.procNFe.digVal(), source.procNFe.digVal());
    EXPECT_TRUE(mismatches.empty()) << report(mismatches);

    // Layout 4.00 shows no payment indicator: the installments imply one.
    if (p.layout >= 4.0) {
        EXPECT_EQ(read.Ide.indPag, ipPrazo);
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(c.SaveToXML(dir.path()));
    const QString file = dir.path() + u'/' + page_renderer::KeyOf(source) + u"-rec.xml"_s;
    const QStringList problems =
        lorvane::testing::SchemaValidator::validateFile(file, u"2.00"_s, lorvane::testing::SchemaValidator::Schema::NFeUnsigned);
    EXPECT_TRUE(problems.isEmpty()) << str(problems.join(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(Rendered, LiveRoundTrip,
                         ::testing::Values(Profile{"layout_200_regime_normal", 2.00},
                                           Profile{"layout_200_simples_nacional", 2.00, true, false, false, true},
                                           Profile{"layout_310_simples_csosn_101", 3.10, true},
                                           Profile{"layout_310_issuer_with_cpf", 3.10, false, false, true},
                                           Profile{"layout_400_regime_normal", 4.00, false, false, false, true},
                                           Profile{"layout_400_incoming_invoice", 4.00, false, true}),
                         profileName);

// ---------------------------------------------------------------------------
// Single forms the portal (or the browser) gives a page.

QString productPage(const QString& tableTag)
{
    return u"<fieldset><legend class=\"titulo-aba\">Dados dos Produtos e Serviços</legend><div>"_s + tableTag +
           u"<tbody><tr><td class=\"fixo-prod-serv-numero\"><span>1</span></td>"
           u"<td class=\"fixo-prod-serv-descricao\"><span>Caneta</span></td>"
           u"<td class=\"fixo-prod-serv-qtd\"><span>1,0000</span></td><td class=\"fixo-prod-serv-uc\"><span>UN</span></td>"
           u"<td class=\"fixo-prod-serv-vb\"><span>2,50</span></td></tr></tbody></table></div></fieldset>"
           u"<fieldset><legend class=\"titulo-aba\">Totais</legend></fieldset>"_s;
}

TEST(LiveForms, ProductTableIsKnownByItsClassesWhateverElseItCarries)
{
    const struct {
        const char* tag;
        int products;
    } cases[] = {
        {"<table class=\"toggle box\">", 1},
        {"<table class=\"toggle box opened\" style=\"background-color: rgb(236, 236, 236); display: table;\">", 1},
        {"<table style=\"display: table;\" class='box toggle opened'>", 1},
        {"<TABLE CLASS=\"Toggle  Box\">", 1},
        {"<table class=\"toggable box\" style=\"background-color: rgb(236, 236, 236);\">", 0},
        {"<table class=\"toggle\">", 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.tag);
        THTMLToXMLConverter c;
        c.SetHTML(productPage(QString::fromLatin1(tc.tag)));
        c.Convert();
        ASSERT_EQ(c.NFe()->Det.Count(), tc.products);
        if (tc.products) {
            EXPECT_EQ(c.NFe()->Det.Items(0).Prod.vProd, Money("2.5"));
        }
    }
}

// The exit as each layout labels it, with line breaks and blanks around the
// label as the stylesheets write it.
TEST(LiveForms, ExitDateInEveryFormThePortalShows)
{
    const struct {
        const char* label;
        const char* value;
        core::TDateTime expected;
    } cases[] = {
        {"Data/Hora de Saída ou da Entrada", "08/08/2018 11:25:10-03:00", core::EncodeDateTime(2018, 8, 8, 11, 25, 10)},
        {"\n   Data/Hora  Saída/Entrada\n   ", "02/12/2010\n        às 17:04:25", core::EncodeDateTime(2010, 12, 2, 17, 4, 25)},
        {"\n   Data  Saída/Entrada\n   ", "02/12/2010", core::EncodeDate(2010, 12, 2)},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.label);
        THTMLToXMLConverter c;
        c.SetHTML(u"<fieldset><legend>Dados Gerais</legend><table class=\"box\"><tbody><tr><td><label>Chave de Acesso"
                  u"</label><span>1110 1284 6134 3900 0180 5500 1000 0004 8810 9399 7017</span></td></tr></tbody></table>"
                  u"</fieldset><fieldset><legend class=\"titulo-aba\">Dados da NF-e</legend><table class=\"box\"><tbody><tr>"
                  u"<td><label>Número</label><span>488</span></td><td><label>%1</label><span>%2</span></td>"
                  u"<td><label>Data de Emissão</label><span>01/12/2010</span></td></tr></tbody></table></fieldset>"_s
                      .arg(QString::fromUtf8(tc.label), QString::fromUtf8(tc.value)));
        c.Convert();
        EXPECT_DOUBLE_EQ(c.NFe()->Ide.dSaiEnt, tc.expected);
        EXPECT_DOUBLE_EQ(c.NFe()->Ide.hSaiEnt, core::TimeOf(tc.expected));
        EXPECT_DOUBLE_EQ(c.NFe()->Ide.dEmi, core::EncodeDate(2010, 12, 1));
        EXPECT_EQ(c.NFe()->Ide.nNF, 488);
    }
}

TEST(LiveForms, CharacterReferencesAreDecodedOnce)
{
    const struct {
        const char* shown;
        const char* text;
    } cases[] = {
        {"Pz -&gt; / (0000161)", "Pz -> / (0000161)"},
        {"&lt;b&gt;negrito&lt;/b&gt;", "<b>negrito</b>"},
        {"A &amp;gt; B", "A &gt; B"},
        {"&#65;&#x42;&#X43; &quot;x&quot; &apos;y&apos;", "ABC \"x\" 'y'"},
        {"a&nbsp;&nbsp;b&#160;c", "a b c"},
        {"Concei&ccedil;&atilde;o &eacute; &Ccedil;", "Conceição é Ç"},
        {"R&D &unknown; &#; &#xZZ; &amp", "R&D &unknown; &#; &#xZZ; &amp"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.shown);
        THTMLToXMLConverter c;
        c.SetHTML(u"<fieldset><legend>Informações Complementares de Interesse do Contribuinte</legend><table><tbody><tr>"
                  u"<td><label>Descrição</label><span><div style=\"word-wrap: break-word\">%1</div></span></td>"
                  u"</tr></tbody></table></fieldset>"_s.arg(QString::fromUtf8(tc.shown)));
        c.Convert();
        EXPECT_EQ(c.NFe()->InfAdic.infCpl, QString::fromUtf8(tc.text));
    }
}

// ---------------------------------------------------------------------------
// Pages that must not become a file, and what the user is told.

QStringList filesIn(const QTemporaryDir& dir) { return QDir(dir.path()).entryList(QDir::Files); }

QString exceptionOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const core::Exception& e) {
        return e.message();
    }
    return {};
}

TNFe& richDocument(TNFe& nfe, const Profile& p)
{
    fillDocument(nfe, p);
    return nfe;
}

TEST(LiveFaults, AlphanumericIssuerCnpjIsRefusedWithAClearMessage)
{
    TNFe source;
    richDocument(source, {"x", 4.00});
    page_renderer::Style style(4.00);
    style.issuerDocumentShown = u"XT.9CD.VWJ/0001-72"_s;
    THTMLToXMLConverter c;
    c.SetHTML(page_renderer::Render(source, style));
    QTemporaryDir dir;
    const QString message = exceptionOf([&] { c.SaveToXML(dir.path()); });
    EXPECT_TRUE(message.contains(u"XT.9CD.VWJ/0001-72"_s)) << str(message);
    EXPECT_TRUE(message.contains(u"alfanumérico"_s)) << str(message);
    EXPECT_TRUE(filesIn(dir).isEmpty());
}

TEST(LiveFaults, Layout110PageIsRefusedAsAKeyTheToolCannotRebuild)
{
    TNFe source;
    richDocument(source, {"x", 2.00});
    const QString key = page_renderer::KeyOf(source);
    // Shown as layout 1.10, and a key whose 35th digit (the emission type in
    // later layouts) is the first of a nine-digit code.
    page_renderer::Style shownAs110(2.00);
    shownAs110.layoutShown = u"1.10"_s;
    page_renderer::Style keyOf110(2.00);
    keyOf110.keyShown = key.left(34) + u"012345678"_s + key.right(1);
    for (const auto& style : {shownAs110, keyOf110}) {
        THTMLToXMLConverter c;
        c.SetHTML(page_renderer::Render(source, style));
        QTemporaryDir dir;
        const QString message = exceptionOf([&] { c.SaveToXML(dir.path()); });
        EXPECT_TRUE(message.contains(u"leiaute 1.10"_s)) << str(message);
        EXPECT_FALSE(message.contains(u"difere"_s)) << str(message);
        EXPECT_TRUE(filesIn(dir).isEmpty());
    }
}

TEST(LiveFaults, TruncatedPageWritesNoFile)
{
    TNFe source;
    richDocument(source, {"x", 4.00});
    const QString page = page_renderer::Render(source, page_renderer::Style(4.00));
    for (int percent : {5, 20, 40, 55, 70, 85, 95, 99}) {
        SCOPED_TRACE(percent);
        THTMLToXMLConverter c;
        c.SetHTML(page.left(page.size() * percent / 100));
        QTemporaryDir dir;
        const QString message = exceptionOf([&] { c.SaveToXML(dir.path()); });
        EXPECT_TRUE(message.contains(u"incompleta"_s) || message.contains(u"produtos"_s)) << str(message);
        EXPECT_TRUE(filesIn(dir).isEmpty());
    }
}

TEST(LiveFaults, ProductRowsOutnumberingTheProductsReadWriteNoFile)
{
    TNFe source;
    richDocument(source, {"x", 3.10});
    QString page = page_renderer::Render(source, page_renderer::Style(3.10));
    // The second product's number cannot be read.
    const QString second = u"<td class=\"fixo-prod-serv-numero\"><span>2</span>"_s;
    ASSERT_TRUE(page.contains(second));
    page.replace(second, u"<td class=\"fixo-prod-serv-numero\"><span>0</span>"_s);
    THTMLToXMLConverter c;
    c.SetHTML(page);
    QTemporaryDir dir;
    const QString message = exceptionOf([&] { c.SaveToXML(dir.path()); });
    EXPECT_TRUE(message.contains(u"mostra %1 produtos"_s.arg(source.Det.Count()))) << str(message);
    EXPECT_TRUE(filesIn(dir).isEmpty());
}

TEST(LiveFaults, VehicleGroupOnlyForTheProductThatShowsOne)
{
    TNFe source;
    richDocument(source, {"x", 4.00});
    THTMLToXMLConverter c;
    c.SetHTML(page_renderer::Render(source, page_renderer::Style(4.00)));
    QTemporaryDir dir;
    ASSERT_TRUE(c.SaveToXML(dir.path()));
    QFile f(dir.path() + u'/' + page_renderer::KeyOf(source) + u"-rec.xml"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(f.readAll());
    EXPECT_EQ(xml.count(u"<veicProd>"_s), 1);
    EXPECT_TRUE(xml.contains(u"<chassi>9BWZZZ377VT004251</chassi>"_s));
}

TEST(LiveFaults, WriterAlertsAreToldToTheUserAndTheFileIsStillWritten)
{
    TNFe source;
    richDocument(source, {"x", 4.00});
    {
        THTMLToXMLConverter c;
        c.SetHTML(page_renderer::Render(source, page_renderer::Style(4.00)));
        QTemporaryDir dir;
        ASSERT_TRUE(c.SaveToXML(dir.path()));
        // What the 2.00 layout has no place for on any 4.00 invoice (the
        // destination, final consumer, presence and emission time) is
        // kept for the log, not told: the user is told of success.
        EXPECT_EQ(c.Alerts(), QStringList()) << str(c.Alerts().join(u'\n'));
        EXPECT_EQ(c.UnfilledFieldsMessage(), QString());
        const QStringList notKept = c.Report().NotKeptLines();
        EXPECT_EQ(notKept.size(), 4) << str(notKept.join(u'\n'));
        for (const char* field : {"idDest (", "indFinal (", "indPres (", "dhEmi ("})
            EXPECT_EQ(notKept.filter(QString::fromLatin1(field)).size(), 1) << field;
    }
    // The page shows the issuer without a name.
    source.Emit.xNome.clear();
    THTMLToXMLConverter c;
    c.SetHTML(page_renderer::Render(source, page_renderer::Style(4.00)));
    QTemporaryDir dir;
    ASSERT_TRUE(c.SaveToXML(dir.path()));
    ASSERT_FALSE(c.Alerts().isEmpty());
    const QString message = c.UnfilledFieldsMessage();
    EXPECT_TRUE(message.startsWith(u"Arquivo da NF-e baixado, mas"_s)) << str(message);
    // In the page's words, not the writer's.
    EXPECT_TRUE(message.contains(u"\nEmitente – Razão Social ou Nome: não gravado"_s)) << str(message);
    EXPECT_FALSE(message.contains(u"TAG:"_s)) << str(message);
}

} // namespace
} // namespace lorvane::nfe
