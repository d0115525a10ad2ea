#include "nfe/xml/nfe_writer.h"

#include "core/util/date_time.h"
#include "core/util/exception.h"
#include "nfe/rules/municipality.h"
#include "nfe/rules/nfe_rules.h"
#include "nfe/rules/time_zone.h"
#include "nfe/xml/nfe_reader.h"
#include "nfe/xml/test_nfe_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;
using nfe_fixture::FillMinimalNFe;
using nfe_fixture::kValidatedLayouts;
using nfe_fixture::LayoutName;
using nfe_fixture::str;
using nfe_fixture::WriteAndValidate;
using nfe_fixture::WriteResult;

// The text between <tag> and </tag>, both included; empty when absent.
QString group(const QString& xml, const QString& tag)
{
    const qsizetype from = xml.indexOf(u'<' + tag + u'>');
    if (from < 0)
        return {};
    const QString close = u"</"_s + tag + u'>';
    const qsizetype to = xml.indexOf(close, from);
    return to < 0 ? QString() : xml.mid(from, to + close.size() - from);
}

class NFeWriterIde : public nfe_fixture::FixedTimeZoneTest {
protected:
    // Every layout whose schema is checked, each with a fresh document that
    // change adjusts; check sees the result.
    static void forEachLayout(const std::function<void(TNFe&, double)>& change,
                              const std::function<void(const WriteResult&, double)>& check)
    {
        for (double v : kValidatedLayouts) {
            SCOPED_TRACE(str(LayoutName(v)));
            TNFe nfe;
            FillMinimalNFe(nfe, v);
            change(nfe, v);
            const WriteResult out = WriteAndValidate(nfe);
            check(out, v);
            EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
        }
    }
};

QString alertsOf(const WriteResult& out)
{
    return out.alerts.join(u'\n');
}

// ---- ide ----

TEST_F(NFeWriterIde, IdentificationPerLayout)
{
    struct Case {
        double versao;
        QString ide;
    };
    const QString ref = u"<NFref><refNFe>35230611222333000181550010000000011000000014</refNFe></NFref>"_s;
    const Case cases[] = {
        {2.00, u"<ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA DE MERCADORIA</natOp><indPag>1</indPag>"
               "<mod>55</mod><serie>1</serie><nNF>123</nNF><dEmi>2023-06-15</dEmi><dSaiEnt>2023-06-16</dSaiEnt>"
               "<hSaiEnt>08:05:00</hSaiEnt><tpNF>1</tpNF><cMunFG>3550308</cMunFG>"_s +
                   ref +
                   u"<tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>8</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe>"
                   "<procEmi>0</procEmi><verProc>Lorvane 1.0</verProc><dhCont>2023-06-15T09:00:00</dhCont>"
                   "<xJust>SEFAZ FORA DO AR POR MANUTENCAO</xJust></ide>"_s},
        {3.10, u"<ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA DE MERCADORIA</natOp><indPag>1</indPag>"
               "<mod>55</mod><serie>1</serie><nNF>123</nNF><dhEmi>2023-06-15T10:20:30-03:00</dhEmi>"
               "<dhSaiEnt>2023-06-16T08:05:00-03:00</dhSaiEnt><tpNF>1</tpNF><idDest>2</idDest>"
               "<cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>8</cDV><tpAmb>1</tpAmb>"
               "<finNFe>1</finNFe><indFinal>1</indFinal><indPres>2</indPres><procEmi>0</procEmi>"
               "<verProc>Lorvane 1.0</verProc><dhCont>2023-06-15T09:00:00-03:00</dhCont>"
               "<xJust>SEFAZ FORA DO AR POR MANUTENCAO</xJust>"_s +
                   ref + u"</ide>"_s},
        {4.00, u"<ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA DE MERCADORIA</natOp>"
               "<mod>55</mod><serie>1</serie><nNF>123</nNF><dhEmi>2023-06-15T10:20:30-03:00</dhEmi>"
               "<dhSaiEnt>2023-06-16T08:05:00-03:00</dhSaiEnt><tpNF>1</tpNF><idDest>2</idDest>"
               "<cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>8</cDV><tpAmb>1</tpAmb>"
               "<finNFe>1</finNFe><indFinal>1</indFinal><indPres>2</indPres><indIntermed>1</indIntermed>"
               "<procEmi>0</procEmi><verProc>Lorvane 1.0</verProc><dhCont>2023-06-15T09:00:00-03:00</dhCont>"
               "<xJust>SEFAZ FORA DO AR POR MANUTENCAO</xJust>"_s +
                   ref + u"</ide>"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(LayoutName(c.versao)));
        TNFe nfe;
        FillMinimalNFe(nfe, c.versao);
        TIde& ide = nfe.Ide;
        ide.indPag = ipPrazo;
        ide.dSaiEnt = core::EncodeDate(2023, 6, 16) + core::EncodeTime(8, 5, 0);
        ide.hSaiEnt = core::EncodeTime(8, 5, 0);
        ide.idDest = doInterestadual;
        ide.indFinal = cfConsumidorFinal;
        ide.indPres = pcInternet;
        ide.indIntermed = iiOperacaoComIntermediador;
        ide.dhCont = core::EncodeDateTime(2023, 6, 15, 9, 0, 0);
        ide.xJust = u"SEFAZ FORA DO AR POR MANUTENCAO"_s;
        ide.NFref.New().refNFe = u"3523 0611 2223 3300 0181 5500 1000 0000 0110 0000 0014"_s;
        ASSERT_TRUE(IsValidAccessKey(ide.NFref.Items(0).refNFe));
        const WriteResult out = WriteAndValidate(nfe);
        EXPECT_EQ(group(out.xml, u"ide"_s), c.ide);
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
        EXPECT_TRUE(out.alerts.isEmpty()) << str(alertsOf(out));
    }
}

TEST_F(NFeWriterIde, ExitTimeOnlyWithExitDateAndExitDateTimeOnlyForModel55)
{
    TNFe old;
    FillMinimalNFe(old, 2.00);
    old.Ide.hSaiEnt = core::EncodeTime(8, 5, 0);
    TNFeW w1(old);
    w1.GerarXml();
    EXPECT_FALSE(w1.Gerador().ArquivoFormatoXML().contains(u"SaiEnt>"_s));

    TNFe nfce;
    FillMinimalNFe(nfce, 4.00);
    nfce.Ide.modelo = 65;
    nfce.Ide.dSaiEnt = core::EncodeDate(2023, 6, 16);
    TNFeW w2(nfce);
    w2.GerarXml();
    EXPECT_FALSE(w2.Gerador().ArquivoFormatoXML().contains(u"dhSaiEnt"_s));
}

TEST_F(NFeWriterIde, InvalidStateAndMunicipalityCodesRaiseAlertsAndAreStillWritten)
{
    ASSERT_FALSE(IsValidMunicipalityCode(3550309));
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Ide.cUF = 99;
    nfe.Ide.cMunFG = 3550309;
    TNFeW writer(nfe);
    EXPECT_FALSE(writer.GerarXml());
    const QString alerts = writer.Gerador().ListaDeAlertas().Text();
    EXPECT_TRUE(alerts.contains(u"ID:B02/cUF(Código do UF (Unidade da Federação)) - Conteúdo inválido."_s))
        << str(alerts);
    EXPECT_TRUE(alerts.contains(u"ID:B12/cMunFG(Código do Município FG) - Conteúdo inválido."_s)) << str(alerts);
    EXPECT_TRUE(writer.Gerador().ArquivoFormatoXML().contains(u"<cUF>99</cUF>"_s));
    EXPECT_TRUE(writer.Gerador().ArquivoFormatoXML().contains(u"<cMunFG>3550309</cMunFG>"_s));
}

// ---- referenced documents ----

void fillAllReferenceKinds(TNFrefCollectionItem& ref)
{
    ref.refNFe = u"35230611222333000181550010000000011000000014"_s;
    ref.RefNF.cUF = 35;
    ref.RefNF.AAMM = u"2305"_s;
    ref.RefNF.CNPJ = u"11.222.333/0001-81"_s;
    ref.RefNF.modelo = 1;
    ref.RefNF.serie = 2;
    ref.RefNF.nNF = 456;
    ref.RefNFP.cUF = 35;
    ref.RefNFP.AAMM = u"2304"_s;
    ref.RefNFP.CNPJCPF = u"123.456.789-09"_s;
    ref.RefNFP.IE = u"110.042.490.114"_s;
    ref.RefNFP.modelo = u"04"_s;
    ref.RefNFP.serie = 0;
    ref.RefNFP.nNF = 789;
    ref.refCTe = u"35230611222333000181570010000000011000000011"_s;
    ref.RefECF.modelo = ECFModRef2D;
    ref.RefECF.nECF = u"1"_s;
    ref.RefECF.nCOO = u"123"_s;
}

TEST_F(NFeWriterIde, EachReferencedDocumentKindGetsAnNFrefOfItsOwn)
{
    forEachLayout(
        [](TNFe& nfe, double) {
            fillAllReferenceKinds(nfe.Ide.NFref.New());
            nfe.Ide.NFref.New(); // nothing to refer to: no group
        },
        [](const WriteResult& out, double) {
            EXPECT_TRUE(out.xml.contains(
                u"<NFref><refNFe>35230611222333000181550010000000011000000014</refNFe></NFref>"
                "<NFref><refNF><cUF>35</cUF><AAMM>2305</AAMM><CNPJ>11222333000181</CNPJ><mod>01</mod>"
                "<serie>2</serie><nNF>456</nNF></refNF></NFref>"
                "<NFref><refNFP><cUF>35</cUF><AAMM>2304</AAMM><CPF>12345678909</CPF><IE>110042490114</IE>"
                "<mod>04</mod><serie>0</serie><nNF>789</nNF></refNFP></NFref>"
                "<NFref><refCTe>35230611222333000181570010000000011000000011</refCTe></NFref>"
                "<NFref><refECF><mod>2D</mod><nECF>001</nECF><nCOO>000123</nCOO></refECF></NFref>"_s))
                << str(group(out.xml, u"ide"_s));
            EXPECT_EQ(out.xml.count(u"<NFref>"_s), 5);
            EXPECT_FALSE(out.xml.contains(u"<NFref></NFref>"_s));
        });
}

TEST_F(NFeWriterIde, ProducerInvoiceKeepsExemptRegistration)
{
    forEachLayout(
        [](TNFe& nfe, double) {
            TRefNFP& p = nfe.Ide.NFref.New().RefNFP;
            p.cUF = 35;
            p.AAMM = u"2304"_s;
            p.CNPJCPF = u"12345678909"_s;
            p.IE = u"ISENTO"_s;
            p.modelo = u"04"_s;
            p.nNF = 1;
        },
        [](const WriteResult& out, double) {
            EXPECT_TRUE(out.xml.contains(u"<CPF>12345678909</CPF><IE>ISENTO</IE><mod>04</mod>"_s));
        });
}

TEST_F(NFeWriterIde, ReferenceAlerts)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    TNFrefCollectionItem& bad = nfe.Ide.NFref.New();
    bad.refNFe = u"35230611222333000181550010000000011000000011"_s; // wrong check digit
    bad.RefNF.cUF = 99;
    bad.RefNF.AAMM = u"2313"_s;
    bad.RefNF.CNPJ = u"11222333000181"_s;
    bad.RefNF.modelo = 55;
    bad.RefNF.nNF = 1;
    bad.refCTe = u"123"_s;
    TNFeW writer(nfe);
    EXPECT_FALSE(writer.GerarXml());
    const QString alerts = writer.Gerador().ListaDeAlertas().Text();
    for (const char* expected : {"ID:B13/refNFe(Chave de acesso das NF-e referenciadas) - Conteúdo inválido.",
                                 "ID:B15/cUF(Código do UF (Unidade da Federação)) - Conteúdo inválido.",
                                 "ID:B16/AAMM(Ano e Mês) - Periodo inválido.",
                                 "ID:B18/mod(Modelo) - Modelo de documento inválido.",
                                 "ID:B20i/refCTe(Chave de acesso do CT-e referenciado) - Conteúdo inválido."})
        EXPECT_TRUE(alerts.contains(QString::fromUtf8(expected))) << expected << "\n" << str(alerts);
}

TEST_F(NFeWriterIde, MoreThan500ReferencesAreAllWrittenWithOneAlert)
{
    for (int count : {500, 501}) {
        SCOPED_TRACE(count);
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        for (int i = 0; i < count; ++i)
            nfe.Ide.NFref.New().refNFe = u"35230611222333000181550010000000011000000014"_s;
        TNFeW writer(nfe);
        writer.GerarXml();
        EXPECT_EQ(writer.Gerador().ArquivoFormatoXML().count(u"<NFref>"_s), count);
        const QString alerts = writer.Gerador().ListaDeAlertas().Text();
        EXPECT_EQ(alerts.count(u"Máximo 500"_s), count > 500 ? 1 : 0) << str(alerts);
        if (count > 500) {
            EXPECT_TRUE(alerts.contains(u"ID:B12a/NFref(Quantidade de Documento Fiscal) - Número de ocorrências "
                                        "maior que o máximo permitido - Máximo 500."_s));
        }
    }
}

// ---- issuer ----

TEST_F(NFeWriterIde, IssuerRegistrationsAsTheLayoutsTakeThem)
{
    forEachLayout(
        [](TNFe& nfe, double) {
            nfe.Emit.IE = u"ISENTO"_s;
            nfe.Emit.IEST = u"111.222.333.444"_s;
            nfe.Emit.IM = u"12345"_s;
            nfe.Emit.CNAE = u"4751-2/01"_s;
            nfe.Emit.CRT = crtSimplesNacional;
            nfe.Det.Items(0).Imposto.ICMS.CSOSN = csosn102;
            nfe.Emit.EnderEmit.cPais = 2496;
            nfe.Emit.EnderEmit.fone = u"+55 (11) 3333-4444"_s;
            nfe.Emit.EnderEmit.xCpl = u"CONJ 12"_s;
        },
        [](const WriteResult& out, double) {
            EXPECT_TRUE(out.xml.contains(u"<xCpl>CONJ 12</xCpl>"_s));
            EXPECT_TRUE(out.xml.contains(
                u"<CEP>01310100</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>551133334444</fone></enderEmit>"
                "<IE>ISENTO</IE><IEST>111222333444</IEST><IM>12345</IM><CNAE>4751201</CNAE><CRT>1</CRT></emit>"_s))
                << str(group(out.xml, u"emit"_s));
        });
}

TEST_F(NFeWriterIde, IssuerWithCpfAndPunctuatedRegistrationAndNoMunicipalRegistration)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Emit.CNPJCPF = u"123.456.789-09"_s;
    nfe.Emit.IM.clear();
    nfe.Emit.CNAE = u"4751201"_s;
    const WriteResult out = WriteAndValidate(nfe);
    EXPECT_TRUE(out.xml.contains(u"<emit><CPF>12345678909</CPF>"_s));
    EXPECT_TRUE(out.xml.contains(u"<IE>111222333444</IE><CRT>3</CRT></emit>"_s)) << str(group(out.xml, u"emit"_s));
    EXPECT_FALSE(out.xml.contains(u"CNAE"_s));
    EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
}

TEST_F(NFeWriterIde, IssuerAddressAlertsCarryTheirOwnIds)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Emit.EnderEmit.cMun = 3550309;
    nfe.Emit.EnderEmit.UF = u"XX"_s;
    TNFeW writer(nfe);
    writer.GerarXml();
    const QString alerts = writer.Gerador().ListaDeAlertas().Text();
    EXPECT_TRUE(alerts.contains(u"ID:C10/cMun(Código do Município) - Conteúdo inválido."_s)) << str(alerts);
    EXPECT_TRUE(alerts.contains(u"ID:C12/UF(Sigla da UF) - Conteúdo inválido."_s)) << str(alerts);
}

TEST_F(NFeWriterIde, Layout110HasNoTaxRegime)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 1.10);
    TNFeW writer(nfe);
    writer.GerarXml();
    const QString& xml = writer.Gerador().ArquivoFormatoXML();
    EXPECT_TRUE(xml.contains(u"<infNFe versao=\"1.10\""_s));
    EXPECT_TRUE(xml.contains(u"<IE>111222333444</IE></emit>"_s));
    EXPECT_FALSE(xml.contains(u"<CRT>"_s));
}

// ---- issue by the tax office ----

TEST_F(NFeWriterIde, TaxOfficeIssue)
{
    forEachLayout(
        [](TNFe& nfe, double) {
            TAvulsa& a = nfe.Avulsa;
            a.CNPJ = u"11.222.333/0001-81"_s;
            a.xOrgao = u"SECRETARIA DA FAZENDA"_s;
            a.matr = u"998877"_s;
            a.xAgente = u"FULANO DE TAL"_s;
            a.fone = u"(11) 3333-444"_s;
            a.UF = u"SP"_s;
            a.nDAR = u"DAR-1"_s;
            a.dEmi = core::EncodeDate(2023, 6, 14);
            a.vDAR = nfe_fixture::Money("12.5");
            a.repEmi = u"POSTO FISCAL"_s;
            a.dPag = core::EncodeDate(2023, 6, 15);
        },
        [](const WriteResult& out, double) {
            EXPECT_TRUE(out.xml.contains(
                u"</emit><avulsa><CNPJ>11222333000181</CNPJ><xOrgao>SECRETARIA DA FAZENDA</xOrgao><matr>998877</matr>"
                "<xAgente>FULANO DE TAL</xAgente><fone>113333444</fone><UF>SP</UF><nDAR>DAR-1</nDAR>"
                "<dEmi>2023-06-14</dEmi><vDAR>12.50</vDAR><repEmi>POSTO FISCAL</repEmi><dPag>2023-06-15</dPag>"
                "</avulsa><dest>"_s))
                << str(group(out.xml, u"avulsa"_s));
        });
}

TEST_F(NFeWriterIde, TaxOfficeIssueOnlyWithItsCnpjAndItsUfChecked)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Avulsa.CNPJ = u"   "_s;
    nfe.Avulsa.xOrgao = u"SEFAZ"_s;
    TNFeW writer(nfe);
    writer.GerarXml();
    EXPECT_FALSE(writer.Gerador().ArquivoFormatoXML().contains(u"avulsa"_s));

    nfe.Avulsa.CNPJ = u"11222333000181"_s;
    nfe.Avulsa.UF = u"XX"_s;
    writer.GerarXml();
    EXPECT_TRUE(writer.Gerador().ListaDeAlertas().Text().contains(u"ID:D07/UF(Sigla da UF) - Conteúdo inválido."_s));
}

// ---- recipient ----

TEST_F(NFeWriterIde, RecipientDocumentForms)
{
    struct Case {
        const char* name;
        std::function<void(TNFe&)> change;
        // expected start of dest in 2.00 and from 3.10
        QString before300;
        QString from310;
    };
    const Case cases[] = {
        {"cnpj", [](TNFe&) {}, u"<dest><CNPJ>11222333000181</CNPJ><xNome>"_s,
         u"<dest><CNPJ>11222333000181</CNPJ><xNome>"_s},
        {"cpf",
         [](TNFe& n) {
             n.Dest.CNPJCPF = u"123.456.789-09"_s;
             n.Dest.IE.clear();
             n.Dest.indIEDest = inNaoContribuinte;
         },
         u"<dest><CPF>12345678909</CPF><xNome>"_s, u"<dest><CPF>12345678909</CPF><xNome>"_s},
        {"foreigner",
         [](TNFe& n) {
             n.Dest.CNPJCPF.clear();
             n.Dest.idEstrangeiro = u"P1234567"_s;
             n.Dest.IE.clear();
             n.Dest.indIEDest = inNaoContribuinte;
             n.Dest.EnderDest.cPais = 2496;
             n.Dest.EnderDest.xPais = u"ESTADOS UNIDOS"_s;
             n.Dest.EnderDest.CEP = 0;
         },
         u"<dest><CNPJ>00000000000000</CNPJ><xNome>"_s, u"<dest><idEstrangeiro>P1234567</idEstrangeiro><xNome>"_s},
        {"abroad without document",
         [](TNFe& n) {
             n.Dest.CNPJCPF.clear();
             n.Dest.IE.clear();
             n.Dest.indIEDest = inNaoContribuinte;
             n.Dest.EnderDest.cPais = 2496;
             n.Dest.EnderDest.xPais = u"ESTADOS UNIDOS"_s;
             n.Dest.EnderDest.CEP = 0;
         },
         u"<dest><CNPJ>00000000000000</CNPJ><xNome>"_s, u"<dest><idEstrangeiro/><xNome>"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forEachLayout([&c](TNFe& nfe, double) { c.change(nfe); },
                      [&c](const WriteResult& out, double v) {
                          const QString dest = group(out.xml, u"dest"_s);
                          EXPECT_TRUE(dest.startsWith(v < 3.0 ? c.before300 : c.from310)) << str(dest);
                      });
    }
}

TEST_F(NFeWriterIde, RecipientAbroadHasItsAddressWrittenAsExterior)
{
    forEachLayout(
        [](TNFe& nfe, double) {
            nfe.Dest.idEstrangeiro = u"P1234567"_s;
            nfe.Dest.CNPJCPF.clear();
            nfe.Dest.IE.clear();
            nfe.Dest.indIEDest = inNaoContribuinte;
            nfe.Dest.EnderDest.cPais = 2496;
            nfe.Dest.EnderDest.xPais = u"ESTADOS UNIDOS"_s;
            nfe.Dest.EnderDest.CEP = 0;
            nfe.Dest.EnderDest.fone = u"+1 212 555 0100"_s;
        },
        [](const WriteResult& out, double v) {
            EXPECT_TRUE(out.xml.contains(u"<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF><cPais>2496</cPais>"
                                         "<xPais>ESTADOS UNIDOS</xPais><fone>12125550100</fone></enderDest>"_s))
                << str(group(out.xml, u"dest"_s));
            // 2.00 has no foreign document: the required CNPJ is filled with zeros and reported.
            if (v >= 3.0) {
                EXPECT_TRUE(out.alerts.isEmpty()) << str(alertsOf(out));
            } else {
                EXPECT_TRUE(alertsOf(out).contains(u"ID:E02/CNPJ(CNPJ) - Conteúdo inválido."_s)) << str(alertsOf(out));
            }
        });
}

TEST_F(NFeWriterIde, RecipientStateRegistrationForms)
{
    struct Case {
        const char* name;
        QString IE;
        TnfeindIEDest ind;
        QString tail200; // from indIEDest's place to </dest>, layout 2.00
        QString tail310; // the same from 3.10
        bool alertFrom310;
    };
    const Case cases[] = {
        {"digits", u"110.042.490-114"_s, inContribuinte, u"<IE>110042490114</IE></dest>"_s,
         u"<indIEDest>1</indIEDest><IE>110042490114</IE></dest>"_s, false},
        {"exempt word, exempt indicator", u"ISENTO"_s, inIsento, u"<IE>ISENTO</IE></dest>"_s,
         u"<indIEDest>2</indIEDest></dest>"_s, false},
        {"exempt word, taxpayer indicator", u"ISENTO"_s, inContribuinte, u"<IE>ISENTO</IE></dest>"_s,
         u"<indIEDest>1</indIEDest></dest>"_s, true},
        {"none", QString(), inNaoContribuinte, u"<IE/></dest>"_s, u"<indIEDest>9</indIEDest></dest>"_s, false},
        {"digits, exempt indicator", u"110042490114"_s, inIsento, u"<IE>110042490114</IE></dest>"_s,
         u"<indIEDest>2</indIEDest></dest>"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forEachLayout(
            [&c](TNFe& nfe, double) {
                nfe.Dest.IE = c.IE;
                nfe.Dest.indIEDest = c.ind;
            },
            [&c](const WriteResult& out, double v) {
                const QString dest = group(out.xml, u"dest"_s);
                EXPECT_TRUE(dest.endsWith(u"</enderDest>"_s + (v < 3.1 ? c.tail200 : c.tail310))) << str(dest);
                EXPECT_EQ(alertsOf(out).contains(u"ID:E17/IE"_s), v >= 3.1 && c.alertFrom310) << str(alertsOf(out));
            });
    }
}

TEST_F(NFeWriterIde, BeforeLayout310TheRecipientIndicatorBecomesTaxpayer)
{
    for (double v : {2.00, 3.10}) {
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        nfe.Dest.indIEDest = inNaoContribuinte;
        TNFeW writer(nfe);
        writer.GerarXml();
        EXPECT_EQ(nfe.Dest.indIEDest, v < 3.1 ? inContribuinte : inNaoContribuinte);
    }
}

TEST_F(NFeWriterIde, RecipientOtherRegistrationsAndHomologationName)
{
    forEachLayout(
        [](TNFe& nfe, double) {
            nfe.Ide.tpAmb = taHomologacao;
            nfe.Dest.ISUF = u"12.3456.789"_s;
            nfe.Dest.IM = u"998877"_s;
            nfe.Dest.Email = u"compras@example.com"_s;
        },
        [](const WriteResult& out, double v) {
            const QString dest = group(out.xml, u"dest"_s);
            EXPECT_TRUE(dest.contains(u"<xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"_s));
            const QString tail = v < 3.1 ? u"<ISUF>123456789</ISUF><email>compras@example.com</email></dest>"_s
                                         : u"<ISUF>123456789</ISUF><IM>998877</IM><email>compras@example.com</email>"
                                           "</dest>"_s;
            EXPECT_TRUE(dest.endsWith(tail)) << str(dest);
            // The municipal registration has no place in the recipient before 3.10.
            EXPECT_EQ(alertsOf(out).contains(u"ID:E18a/IM(Inscrição Municipal)"_s), v < 3.1) << str(alertsOf(out));
        });
}

TEST_F(NFeWriterIde, ConsumerInvoiceRecipientIsOptional)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Ide.modelo = 65;
    nfe.Dest.CNPJCPF = u"12345678909"_s;
    nfe.Dest.xNome.clear();
    nfe.Dest.EnderDest.xLgr.clear();
    nfe.Dest.indIEDest = inNaoContribuinte;
    nfe.Dest.IE = u"   "_s;
    TNFeW writer(nfe);
    writer.GerarXml();
    const QString dest = group(writer.Gerador().ArquivoFormatoXML(), u"dest"_s);
    EXPECT_EQ(dest, u"<dest><CPF>12345678909</CPF><indIEDest>9</indIEDest></dest>"_s);
    EXPECT_FALSE(writer.Gerador().ListaDeAlertas().Text().contains(u"E04"_s));

    // Model 55 requires the name and writes the address even when empty.
    nfe.Ide.modelo = 55;
    writer.GerarXml();
    const QString alerts = writer.Gerador().ListaDeAlertas().Text();
    EXPECT_TRUE(alerts.contains(u"ID:E04/xNome(Razão Social ou Nome) - Nenhum valor informado."_s)) << str(alerts);
    // Reported, but not written empty: the schema lets the name be absent.
    EXPECT_FALSE(writer.Gerador().ArquivoFormatoXML().contains(u"<xNome/>"_s));
    EXPECT_TRUE(writer.Gerador().ArquivoFormatoXML().contains(u"<enderDest>"_s));
    EXPECT_TRUE(writer.Gerador().ArquivoFormatoXML().contains(u"<IE/>"_s));
}

TEST_F(NFeWriterIde, RecipientCountryCodeIsChecked)
{
    ASSERT_NE(IsValidCountryCode(2497), 1);
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Dest.EnderDest.cPais = 2497;
    TNFeW writer(nfe);
    writer.GerarXml();
    EXPECT_TRUE(
        writer.Gerador().ListaDeAlertas().Text().contains(u"ID:E14/cPais(Código do País) - Conteúdo inválido."_s));
}

// ---- pick-up and delivery ----

template <class T>
void fillPlace(T& l, const QString& street)
{
    l.CNPJCPF = u"123.456.789-09"_s;
    l.xNome = u"LOJA DE TESTE"_s;
    l.xLgr = street;
    l.nro = u"10"_s;
    l.xCpl = u"FUNDOS"_s;
    l.xBairro = u"CENTRO"_s;
    l.cMun = 3304557;
    l.xMun = u"RIO DE JANEIRO"_s;
    l.UF = u"RJ"_s;
    l.CEP = 20010000;
    l.cPais = 1058;
    l.xPais = u"BRASIL"_s;
    l.fone = u"(21) 2222-3333"_s;
    l.Email = u"loja@example.com"_s;
    l.IE = u"ISENTO"_s;
}

TEST_F(NFeWriterIde, PickUpAndDeliveryPlacesPerLayout)
{
    forEachLayout(
        [](TNFe& nfe, double) {
            fillPlace(nfe.Retirada, u"RUA DA RETIRADA"_s);
            fillPlace(nfe.Entrega, u"RUA DA ENTREGA"_s);
            nfe.Entrega.CNPJCPF = u"11.222.333/0001-81"_s;
            nfe.Entrega.IE = u"110.042.490.114"_s;
        },
        [](const WriteResult& out, double v) {
            const QString core = u"<xLgr>RUA DA %1</xLgr><nro>10</nro><xCpl>FUNDOS</xCpl><xBairro>CENTRO</xBairro>"
                                 "<cMun>3304557</cMun><xMun>RIO DE JANEIRO</xMun><UF>RJ</UF>"_s;
            const QString more = u"<CEP>20010000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>2122223333</fone>"
                                 "<email>loja@example.com</email><IE>%1</IE>"_s;
            QString retirada = u"<retirada><CPF>12345678909</CPF>"_s;
            QString entrega = u"<entrega><CNPJ>11222333000181</CNPJ>"_s;
            if (v >= 4.0) {
                retirada += u"<xNome>LOJA DE TESTE</xNome>"_s + core.arg(u"RETIRADA"_s) + more.arg(u"ISENTO"_s);
                entrega += u"<xNome>LOJA DE TESTE</xNome>"_s + core.arg(u"ENTREGA"_s) + more.arg(u"110042490114"_s);
            } else {
                retirada += core.arg(u"RETIRADA"_s);
                entrega += core.arg(u"ENTREGA"_s);
            }
            EXPECT_TRUE(out.xml.contains(u"</dest>"_s + retirada + u"</retirada>"_s + entrega + u"</entrega>"_s))
                << str(group(out.xml, u"retirada"_s)) << "\n"
                << str(group(out.xml, u"entrega"_s));
            // Before 4.00 every value without a place is reported, once per element and place.
            const QString alerts = alertsOf(out);
            for (const char* id : {"F02b/xNome", "F10/CEP", "F11/cPais", "F12/xPais", "F13/fone", "F14/email",
                                   "F15/IE", "G02b/xNome", "G10/CEP", "G15/IE"})
                EXPECT_EQ(alerts.count(u"ID:"_s + QString::fromLatin1(id) + u'('), v < 4.0 ? 1 : 0)
                    << id << "\n"
                    << str(alerts);
        });
}

TEST_F(NFeWriterIde, PlacesNeedAStreetAndOnlyPickUpFollowsTheIssuerCountry)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    fillPlace(nfe.Retirada, u"  "_s);
    fillPlace(nfe.Entrega, u"RUA DA ENTREGA"_s);
    nfe.Entrega.cPais = 2496;
    TNFeW writer(nfe);
    writer.GerarXml();
    QString xml = writer.Gerador().ArquivoFormatoXML();
    EXPECT_FALSE(xml.contains(u"<retirada>"_s));
    EXPECT_TRUE(group(xml, u"entrega"_s).contains(u"<cMun>3304557</cMun><xMun>RIO DE JANEIRO</xMun><UF>RJ</UF>"_s));
    EXPECT_TRUE(group(xml, u"entrega"_s).contains(u"<cPais>2496</cPais>"_s));

    // The pick-up place takes the issuer's country, not its own.
    fillPlace(nfe.Retirada, u"RUA DA RETIRADA"_s);
    nfe.Retirada.cPais = 2496;
    writer.GerarXml();
    xml = writer.Gerador().ArquivoFormatoXML();
    EXPECT_TRUE(group(xml, u"retirada"_s).contains(u"<cMun>3304557</cMun><xMun>RIO DE JANEIRO</xMun><UF>RJ</UF>"_s));
    nfe.Emit.EnderEmit.cPais = 0;
    writer.GerarXml();
    xml = writer.Gerador().ArquivoFormatoXML();
    EXPECT_TRUE(group(xml, u"retirada"_s).contains(u"<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF>"_s))
        << str(group(xml, u"retirada"_s));
    EXPECT_TRUE(group(xml, u"enderEmit"_s).contains(u"<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"_s));
}

// ---- authorised downloaders ----

TEST_F(NFeWriterIde, AuthorisedDownloadersFromLayout310)
{
    forEachLayout(
        [](TNFe& nfe, double) {
            nfe.autXML.New().CNPJCPF = u"11.222.333/0001-81"_s;
            nfe.autXML.New().CNPJCPF = u"123.456.789-09"_s;
        },
        [](const WriteResult& out, double v) {
            const QString expected = u"<autXML><CNPJ>11222333000181</CNPJ></autXML><autXML><CPF>12345678909</CPF>"
                                     "</autXML>"_s;
            EXPECT_EQ(out.xml.contains(u"</dest>"_s + expected), v >= 3.1);
            EXPECT_EQ(out.xml.contains(u"autXML"_s), v >= 3.1);
            EXPECT_EQ(alertsOf(out).contains(u"ID:G50/autXML"_s), v < 3.1) << str(alertsOf(out));
        });
}

TEST_F(NFeWriterIde, MoreThanTenDownloadersAreAllWrittenWithOneAlert)
{
    for (int count : {10, 11}) {
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        for (int i = 0; i < count; ++i)
            nfe.autXML.New().CNPJCPF = u"11222333000181"_s;
        TNFeW writer(nfe);
        writer.GerarXml();
        EXPECT_EQ(writer.Gerador().ArquivoFormatoXML().count(u"<autXML>"_s), count);
        EXPECT_EQ(writer.Gerador().ListaDeAlertas().Text().count(
                      u"ID:G50/autXML() - Número de ocorrências maior que o máximo permitido - Máximo 10."_s),
                  count > 10 ? 1 : 0);
    }
}

// ---- municipality normalisation ----

class NFeWriterLocality : public NFeWriterIde {
protected:
    void SetUp() override
    {
        NFeWriterIde::SetUp();
        ResetMunicipalityRegistry();
        ASSERT_TRUE(dir.isValid());
        QFile file(QDir(dir.path()).filePath(QString::fromLatin1(kMunicipalityCacheFileName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("3550308;São Paulo;SP\n3304557;Rio de Janeiro;RJ\n");
    }
    void TearDown() override
    {
        ResetMunicipalityRegistry();
        NFeWriterIde::TearDown();
    }
    QTemporaryDir dir;
};

TEST_F(NFeWriterLocality, MissingCodeOrNameIsCompletedFromTheRegistry)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Emit.EnderEmit.cMun = 0;                  // code from name and state
    nfe.Dest.EnderDest.xMun.clear();              // name and state from code
    nfe.Dest.EnderDest.cMun = 3304557;
    nfe.Dest.EnderDest.UF = u"SP"_s;
    fillPlace(nfe.Retirada, u"RUA DA RETIRADA"_s);
    nfe.Retirada.xMun.clear();
    nfe.Retirada.cMun = 5300108;                  // not in the registry
    nfe.Retirada.UF = u"DF"_s;
    const WriteResult out = WriteAndValidate(nfe, [this](TNFeW& w) {
        w.Opcoes().SetNormatizarMunicipios(true);
        w.Opcoes().SetPathArquivoMunicipios(dir.path());
    });
    EXPECT_TRUE(group(out.xml, u"enderEmit"_s).contains(u"<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"_s));
    EXPECT_TRUE(group(out.xml, u"enderDest"_s).contains(u"<cMun>3304557</cMun><xMun>Rio de Janeiro</xMun><UF>RJ</UF>"_s))
        << str(group(out.xml, u"enderDest"_s));
    // A code the registry does not know keeps the state it came with.
    EXPECT_TRUE(group(out.xml, u"retirada"_s).contains(u"<cMun>5300108</cMun><xMun/><UF>DF</UF>"_s))
        << str(group(out.xml, u"retirada"_s));
    // The document itself is not changed.
    EXPECT_EQ(nfe.Emit.EnderEmit.cMun, 0);
    EXPECT_TRUE(nfe.Dest.EnderDest.xMun.isEmpty());
}

TEST_F(NFeWriterLocality, NoLookupWhenTheOptionIsOffOrTheAddressIsAbroad)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Dest.EnderDest.xMun.clear();
    TNFeW writer(nfe);
    writer.Opcoes().SetPathArquivoMunicipios(dir.path());
    writer.GerarXml();
    EXPECT_TRUE(group(writer.Gerador().ArquivoFormatoXML(), u"enderDest"_s).contains(u"<xMun/>"_s));

    // Abroad: the fixed values, even with the option on.
    nfe.Dest.EnderDest.cPais = 2496;
    writer.Opcoes().SetNormatizarMunicipios(true);
    writer.GerarXml();
    EXPECT_TRUE(group(writer.Gerador().ArquivoFormatoXML(), u"enderDest"_s)
                    .contains(u"<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF>"_s));
}

// A recipient's number read from a published file comes back as the same
// kind of number with the same digits, or the file is refused with a
// message naming it: the model tells CPF from CNPJ by the length.
TEST_F(NFeWriterIde, RecipientNumberOfARealFileIsWrittenBackOrRefused)
{
    const char* consumer = "nfe-3.00-exemploNFCe.xml";
    const char* company = "nfe-4.00-35180834128745000152550010000474491454651420-nfe.xml";
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* refusal; // "" when the file reads
    };
    const Case cases[] = {
        {consumer, "<CPF>00500113456</CPF>", "<CPF>00500113456</CPF>", ""},
        {consumer, "<CPF>00500113456</CPF>", "<CPF>005001134569</CPF>",
         "O CPF do destinatário \"005001134569\" não pode ser lido sem mudar: são esperados 11 algarismos"},
        {consumer, "<CPF>00500113456</CPF>", "<CPF>005.001.134-56</CPF>",
         "O CPF do destinatário \"005.001.134-56\" não pode ser lido sem mudar: são esperados 11 algarismos"},
        {company, "<CNPJ>53232886000165</CNPJ>", "<CNPJ>53232886000165</CNPJ>", ""},
        {company, "<CNPJ>53232886000165</CNPJ>", "<CNPJ>05323288600016</CNPJ>", ""},
        {company, "<CNPJ>53232886000165</CNPJ>", "<CNPJ>5323288600016</CNPJ>",
         "O CNPJ do destinatário \"5323288600016\" não pode ser lido sem mudar: são esperados 14 algarismos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.to);
        QFile file(QStringLiteral(LORVANE_TESTDATA_DIR "/samples/") + QString::fromLatin1(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        const qsizetype at = text.indexOf(u"<dest>"_s);
        ASSERT_GE(at, 0);
        ASSERT_EQ(text.indexOf(QString::fromUtf8(c.from), at), text.indexOf(u'<', at + 6));
        text.replace(text.indexOf(QString::fromUtf8(c.from), at), qsizetype(strlen(c.from)),
                     QString::fromUtf8(c.to));

        TNFe nfe;
        if (*c.refusal) {
            try {
                nfe.SetXMLString(text);
                ADD_FAILURE() << "read without a word";
            } catch (const core::Exception& e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.refusal));
            }
            continue;
        }
        nfe.SetXMLString(text);
        const WriteResult out = WriteAndValidate(nfe);
        EXPECT_EQ(group(out.xml, u"dest"_s).left(int(strlen(c.to)) + 6), u"<dest>"_s + QString::fromUtf8(c.to));
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.report().left(3000));
    }
}

} // namespace
} // namespace lorvane::nfe
