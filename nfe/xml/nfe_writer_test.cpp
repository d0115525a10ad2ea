#include "nfe/xml/nfe_writer.h"

#include "core/util/date_time.h"
#include "core/util/random_source.h"
#include "nfe/rules/nfe_rules.h"
#include "nfe/rules/time_zone.h"
#include "nfe/xml/test_nfe_fixture.h"
#include "nfe/xml/txt_layout.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;
using nfe_fixture::FillMinimalNFe;
using nfe_fixture::kExampleKey;
using nfe_fixture::LayoutName;
using nfe_fixture::str;
using nfe_fixture::WriteAndValidate;
using testing::SchemaValidator;

class NFeWriterFrame : public nfe_fixture::FixedTimeZoneTest {};

// The text validates against the schema of its layout (procNFe for nfeProc).
void expectValid(const QString& xml, double versao)
{
    const auto schema = xml.startsWith(u"<nfeProc"_s) ? SchemaValidator::Schema::ProcNFe
                                                       : SchemaValidator::Schema::NFeUnsigned;
    const QStringList problems = SchemaValidator::validate(xml.toUtf8(), LayoutName(versao), schema);
    EXPECT_TRUE(problems.isEmpty()) << str(problems.join(u'\n')) << "\n" << str(xml);
}

void expectValid(const nfe_fixture::WriteResult& out)
{
    EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
}

// ---- access key ----

TEST_F(NFeWriterFrame, KeyFromTheDocumentReplacesIdAndSetsCheckDigitAndCode)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.infNFe.ID = u"NFe00000000000000000000000000000000000000000000"_s;
    nfe.Ide.cDV = 3;
    TNFeW writer(nfe);
    writer.GerarXml();

    EXPECT_EQ(nfe.infNFe.ID, u"NFe"_s + kExampleKey);
    EXPECT_EQ(writer.ChaveNFe(), kExampleKey);
    EXPECT_EQ(nfe.Ide.cDV, 8);
    EXPECT_EQ(nfe.Ide.cNF, 12345678);
    EXPECT_EQ(writer.ObterNomeArquivo(), kExampleKey + u"-nfe.xml"_s);
    const QString& xml = writer.Gerador().ArquivoFormatoXML();
    EXPECT_TRUE(xml.contains(u"<infNFe versao=\"4.00\" Id=\"NFe"_s + kExampleKey + u"\">"_s)) << str(xml);
    EXPECT_TRUE(xml.contains(u"<cNF>12345678</cNF>"_s));
    EXPECT_TRUE(xml.contains(u"<cDV>8</cDV>"_s));
    EXPECT_TRUE(writer.GerarXml()) << str(writer.Gerador().ListaDeAlertas().Text());
    expectValid(xml, 4.00);
}

TEST_F(NFeWriterFrame, NumericCodeZeroOrMinusOneIsDrawnAndKeptInTheDocument)
{
    // The first value drawn is a forbidden code (all ones) and is skipped.
    for (int cNF : {0, -1}) {
        SCOPED_TRACE(cNF);
        core::SequenceRandomSource source({11111111u, 87654321u});
        core::ScopedRandomSource scoped(source);
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        nfe.Ide.cNF = cNF;
        TNFeW writer(nfe);
        writer.GerarXml();

        const QString key = writer.ChaveNFe();
        ASSERT_EQ(key.size(), 44);
        EXPECT_EQ(key.left(35), kExampleKey.left(35));
        EXPECT_EQ(key.mid(35, 8), u"87654321"_s);
        EXPECT_TRUE(IsValidAccessKey(key));
        EXPECT_EQ(nfe.Ide.cNF, 87654321);
        EXPECT_EQ(nfe.Ide.cDV, key.right(1).toInt());
        EXPECT_TRUE(writer.Gerador().ArquivoFormatoXML().contains(u"<cNF>87654321</cNF>"_s));
        EXPECT_EQ(source.Calls(), 2);
        expectValid(writer.Gerador().ArquivoFormatoXML(), 4.00);
    }
}

TEST_F(NFeWriterFrame, NumericCodeBelowMinusOneBecomesZeros)
{
    core::SequenceRandomSource source({87654321u});
    core::ScopedRandomSource scoped(source);
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Ide.cNF = -2;
    TNFeW writer(nfe);
    writer.GerarXml();

    EXPECT_EQ(writer.ChaveNFe().mid(35, 8), u"00000000"_s);
    EXPECT_TRUE(IsValidAccessKey(writer.ChaveNFe()));
    EXPECT_EQ(nfe.Ide.cNF, 0);
    EXPECT_EQ(source.Calls(), 0);
    EXPECT_TRUE(writer.Gerador().ArquivoFormatoXML().contains(u"<cNF>00000000</cNF>"_s));
    expectValid(writer.Gerador().ArquivoFormatoXML(), 4.00);
}

TEST_F(NFeWriterFrame, KeyUsesTheTaxOfficeCnpjWhenTheDocumentIsIssuedByIt)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Avulsa.CNPJ = u"11.222.333/0001-81"_s;
    TNFeW writer(nfe);
    writer.GerarXml();
    EXPECT_EQ(writer.ChaveNFe().mid(6, 14), u"11222333000181"_s);
    EXPECT_TRUE(IsValidAccessKey(writer.ChaveNFe()));
}

TEST_F(NFeWriterFrame, ContingencyEmissionTypeEntersTheKey)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Ide.tpEmis = teSVCAN;
    TNFeW writer(nfe);
    writer.GerarXml();
    EXPECT_EQ(writer.ChaveNFe().mid(34, 1), TipoEmissaoToStr(teSVCAN));
}

// ---- roots and versions ----

TEST_F(NFeWriterFrame, RootsNamespaceAndVersionPerLayout)
{
    struct Case {
        double versao;
        const char* versaoStr;
        bool tcDe4;
    };
    for (const Case& c : {Case{0, "2.00", false}, Case{2.00, "2.00", false}, Case{3.00, "3.00", false},
                          Case{3.10, "3.10", true}, Case{4.00, "4.00", true}}) {
        SCOPED_TRACE(c.versaoStr);
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        nfe.infNFe.Versao = c.versao;
        TNFeW writer(nfe);
        writer.GerarXml();
        const QString& xml = writer.Gerador().ArquivoFormatoXML();

        EXPECT_EQ(writer.Versao(), QString::fromLatin1(c.versaoStr));
        EXPECT_EQ(writer.Usar_tcDe4(), c.tcDe4);
        const QString start = u"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\""_s +
                              QString::fromLatin1(c.versaoStr) + u"\" Id=\"NFe"_s;
        EXPECT_TRUE(xml.startsWith(start)) << str(xml.left(120));
        EXPECT_TRUE(xml.endsWith(u"</infNFe></NFe>"_s)) << str(xml.right(120));
        EXPECT_FALSE(xml.contains(u"<?xml"_s));
        EXPECT_FALSE(xml.contains(u"nfeProc"_s));
        if (c.versao != 3.00)
            expectValid(xml, c.versao == 0 ? 2.00 : c.versao);
    }
}

TEST_F(NFeWriterFrame, UnsetVersionWritesLayout200)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.infNFe.Versao = 0;
    TNFeW writer(nfe);
    writer.GerarXml();
    const QString& xml = writer.Gerador().ArquivoFormatoXML();
    EXPECT_TRUE(xml.contains(u"<dEmi>2023-06-15</dEmi>"_s));
    EXPECT_TRUE(xml.contains(u"<indPag>0</indPag>"_s));
    EXPECT_FALSE(xml.contains(u"<dhEmi>"_s));
    EXPECT_FALSE(xml.contains(u"<indIEDest>"_s));
    EXPECT_FALSE(xml.contains(u"<infRespTec>"_s));
}

TEST_F(NFeWriterFrame, IndentedOutputPutsEachElementOnItsLine)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    TNFeW writer(nfe);
    writer.Gerador().Opcoes().SetIdentarXML(true);
    writer.GerarXml();
    const QString& xml = writer.Gerador().ArquivoFormatoXML();
    EXPECT_TRUE(xml.contains(u"\r\n   <infNFe versao=\"4.00\""_s)) << str(xml.left(200));
    EXPECT_TRUE(xml.contains(u"\r\n         <cUF>35</cUF>\r\n"_s)) << str(xml.left(300));
    expectValid(xml, 4.00);
}

TEST_F(NFeWriterFrame, WriterDefaultsAndGeneratorSetUp)
{
    TNFe nfe;
    TNFeW writer(nfe);
    const writer::TGeradorOpcoes& o = writer.Opcoes();
    EXPECT_TRUE(o.GerarTagIPIparaNaoTributado());
    EXPECT_FALSE(o.GerarTXTSimultaneamente());
    EXPECT_FALSE(o.NormatizarMunicipios());
    EXPECT_EQ(o.GerarTagAssinatura(), taSomenteSeAssinada);
    EXPECT_TRUE(o.PathArquivoMunicipios().isEmpty());
    EXPECT_FALSE(o.ValidarInscricoes());
    EXPECT_FALSE(o.ValidarListaServicos());
    EXPECT_TRUE(o.CamposFatObrigatorios());
    EXPECT_EQ(o.ForcarGerarTagRejeicao938(), fgtNunca);
    EXPECT_EQ(writer.IdCSRT(), 0);
    EXPECT_TRUE(writer.CSRT().isEmpty());
    EXPECT_EQ(writer.Gerador().IgnorarTagNivel, u"|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|"_s);
    EXPECT_EQ(writer.Gerador().Opcoes().QuebraLinha(), u";"_s);
    EXPECT_EQ(&writer.NFe(), &nfe);
}

TEST_F(NFeWriterFrame, LineBreakInsideAValueBecomesSemicolon)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Ide.natOp = u"VENDA\nDE MERCADORIA"_s;
    TNFeW writer(nfe);
    writer.GerarXml();
    EXPECT_TRUE(writer.Gerador().ArquivoFormatoXML().contains(u"<natOp>VENDA;DE MERCADORIA</natOp>"_s));
}

TEST_F(NFeWriterFrame, EachRunStartsAfreshAndResultFollowsTheAlerts)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Ide.cUF = 99;
    TNFeW writer(nfe);
    EXPECT_FALSE(writer.GerarXml());
    const QString first = writer.Gerador().ArquivoFormatoXML();
    const int alerts = writer.Gerador().ListaDeAlertas().Count();
    ASSERT_GT(alerts, 0);
    EXPECT_TRUE(writer.Gerador().ListaDeAlertas().Text().contains(u"ID:B02/cUF"_s));

    EXPECT_FALSE(writer.GerarXml());
    EXPECT_EQ(writer.Gerador().ArquivoFormatoXML(), first);
    EXPECT_EQ(writer.Gerador().ListaDeAlertas().Count(), alerts);

    nfe.Ide.cUF = 35;
    writer.GerarXml();
    EXPECT_FALSE(writer.Gerador().ListaDeAlertas().Text().contains(u"ID:B02/cUF"_s));
}

// ---- TXT image ----

TEST_F(NFeWriterFrame, TxtOptionBuildsTheImageInTheLayoutOfTheDocumentsVersion)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    TNFeW writer(nfe);
    writer.Opcoes().SetGerarTXTSimultaneamente(true);
    writer.GerarXml();
    core::StringList layout;
    layout.SetText(BuildTXTLayout(u"4.00"_s));
    EXPECT_EQ(writer.Gerador().LayoutArquivoTXT().Text(), layout.Text());
    EXPECT_TRUE(writer.Gerador().ArquivoFormatoTXT().startsWith(u"A|4.00|"_s + nfe.infNFe.ID));
    EXPECT_FALSE(writer.Gerador().ListaDeAlertas().Text().contains(u"TXT"_s));
}

TEST_F(NFeWriterFrame, TxtOptionWithAnEmptyLayoutBuildsNothingAndRaisesNoAlert)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    TNFeW writer(nfe);
    writer.SetTXTLayoutProvider([](const QString&) { return QString(); });
    writer.Opcoes().SetGerarTXTSimultaneamente(true);
    writer.GerarXml();
    EXPECT_TRUE(writer.Gerador().LayoutArquivoTXT().IsEmpty());
    EXPECT_TRUE(writer.Gerador().ArquivoFormatoTXT().isEmpty());
    EXPECT_FALSE(writer.Gerador().ListaDeAlertas().Text().contains(u"TXT"_s));
}

TEST_F(NFeWriterFrame, TxtLayoutIsAskedForTheDocumentVersionOnlyWhenTheOptionIsOn)
{
    QStringList asked;
    auto provider = [&asked](const QString& versao) {
        asked << versao;
        return u"<B01>\r\nB|cUF¨|\r\n"_s;
    };
    TNFe nfe;
    FillMinimalNFe(nfe, 3.10);
    TNFeW writer(nfe);
    writer.SetTXTLayoutProvider(provider);
    writer.GerarXml();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(writer.Gerador().LayoutArquivoTXT().IsEmpty());

    writer.Opcoes().SetGerarTXTSimultaneamente(true);
    writer.GerarXml();
    EXPECT_EQ(asked, QStringList{u"3.10"_s});
    EXPECT_FALSE(writer.Gerador().LayoutArquivoTXT().IsEmpty());

    // A later run without the option clears the loaded layout.
    writer.Opcoes().SetGerarTXTSimultaneamente(false);
    writer.GerarXml();
    EXPECT_TRUE(writer.Gerador().LayoutArquivoTXT().IsEmpty());
    EXPECT_TRUE(writer.Gerador().ArquivoFormatoTXT().isEmpty());
}

// ---- QR-code supplement ----

QString qrCodeV1(const QString& key)
{
    return u"http://www.fazenda.sp.gov.br/nfce/qrcode?chNFe="_s + key + u"&nVersao=100&tpAmb=1&dhEmi="_s +
           QString(50, u'a') + u"&vNF=100.00&vICMS=18.00&digVal="_s + QString(56, u'b') +
           u"&cIdToken=000001&cHashQRCode="_s + QString(40, u'c');
}

QString qrCodeV2(const QString& key)
{
    return u"https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx?p="_s +
           key + u"|2|1|1|"_s + QString(40, u'd');
}

TEST_F(NFeWriterFrame, QrCodeWithParameterIsWrittenAsItStandsAndOtherCodesInCdata)
{
    for (double v : {3.10, 4.00}) {
        SCOPED_TRACE(str(LayoutName(v)));
        // The 3.10 schema knows only the first form of the code.
        for (bool v2 : v >= 4.0 ? QList<bool>{false, true} : QList<bool>{false}) {
            TNFe nfe;
            FillMinimalNFe(nfe, v);
            nfe.infNFeSupl.qrCode = v2 ? qrCodeV2(kExampleKey) : qrCodeV1(kExampleKey);
            nfe.infNFeSupl.urlChave = u"http://www.fazenda.sp.gov.br/nfce/consulta"_s;
            const auto out = WriteAndValidate(nfe);
            const QString expected = v2 ? u"<qrCode>"_s + nfe.infNFeSupl.qrCode + u"</qrCode>"_s
                                        : u"<qrCode><![CDATA["_s + nfe.infNFeSupl.qrCode + u"]]></qrCode>"_s;
            EXPECT_TRUE(out.xml.contains(u"</infNFe><infNFeSupl>"_s + expected)) << str(out.xml.right(500));
            EXPECT_EQ(out.xml.contains(u"<urlChave>http://www.fazenda.sp.gov.br/nfce/consulta</urlChave>"_s), v >= 4.0);
            EXPECT_TRUE(out.xml.endsWith(u"</infNFeSupl></NFe>"_s));
            EXPECT_TRUE(out.alerts.isEmpty()) << str(out.alerts.join(u'\n'));
            expectValid(out);
        }
    }
}

TEST_F(NFeWriterFrame, QrCodeLengthCountsTheCdataWrapping)
{
    // 90 characters: too short as it stands, long enough once wrapped.
    const QString plain = QString(90, u'x');
    const QString withParameter = u"https://x.br/q?p="_s + QString(73, u'1');
    ASSERT_EQ(withParameter.size(), 90);
    for (const QString& code : {plain, withParameter}) {
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        nfe.infNFeSupl.qrCode = code;
        nfe.infNFeSupl.urlChave = u"http://www.fazenda.sp.gov.br/nfce/consulta"_s;
        TNFeW writer(nfe);
        writer.GerarXml();
        const QString alerts = writer.Gerador().ListaDeAlertas().Text();
        EXPECT_EQ(alerts.contains(u"ID:ZX02/qrCode"_s), code == withParameter) << str(alerts);
    }
}

TEST_F(NFeWriterFrame, NoSupplementWithoutQrCodeAndNoneBeforeItsLayout)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.infNFeSupl.urlChave = u"http://www.fazenda.sp.gov.br/nfce/consulta"_s;
    TNFeW writer(nfe);
    writer.GerarXml();
    EXPECT_FALSE(writer.Gerador().ArquivoFormatoXML().contains(u"infNFeSupl"_s));

    // The 2.00 layout has no place for the QR code: it is left out with an alert.
    TNFe old;
    FillMinimalNFe(old, 2.00);
    old.infNFeSupl.qrCode = qrCodeV2(kExampleKey);
    const auto out = WriteAndValidate(old);
    EXPECT_FALSE(out.xml.contains(u"infNFeSupl"_s));
    EXPECT_TRUE(out.alerts.join(u'\n').contains(u"ID:ZX02/qrCode"_s)) << str(out.alerts.join(u'\n'));
    EXPECT_FALSE(out.result);
    expectValid(out);
}

// ---- signature ----

void sign(TNFe& nfe)
{
    nfe.signature.SetDigestValue(u"AAECAwQFBgcICQoLDA0ODxAREhM="_s);
    nfe.signature.SetSignatureValue(u"c2lnbmF0dXJl"_s);
    nfe.signature.SetX509Certificate(u"Y2VydGlmaWNhdGU="_s);
}

TEST_F(NFeWriterFrame, SignatureBlockFollowsTheOption)
{
    enum Values { none, all, some };
    struct Case {
        TnfeTagAssinatura option;
        Values values;
        bool written;
    };
    const Case cases[] = {
        {taNunca, all, false},
        {taSempre, none, true},
        {taSempre, all, true},
        {taSomenteSeAssinada, all, true},
        {taSomenteSeAssinada, none, false},
        {taSomenteSeAssinada, some, false},
        {taSomenteParaNaoAssinada, none, true},
        {taSomenteParaNaoAssinada, all, false},
        {taSomenteParaNaoAssinada, some, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.option) << "/" << int(c.values));
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        if (c.values == all)
            sign(nfe);
        if (c.values == some)
            nfe.signature.SetDigestValue(u"AAECAwQFBgcICQoLDA0ODxAREhM="_s);
        const auto out = WriteAndValidate(nfe, [&c](TNFeW& w) { w.Opcoes().SetGerarTagAssinatura(c.option); });
        EXPECT_EQ(out.xml.contains(u"<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"_s), c.written);
        if (c.written) {
            EXPECT_TRUE(out.xml.contains(u"</infNFe><Signature"_s));
            EXPECT_TRUE(out.xml.endsWith(u"</Signature></NFe>"_s));
            EXPECT_TRUE(out.xml.contains(u"<Reference URI=\"#NFe"_s + kExampleKey + u"\">"_s));
            EXPECT_EQ(nfe.signature.URI(), u"#NFe"_s + kExampleKey);
        }
        expectValid(out);
    }
}

TEST_F(NFeWriterFrame, SignatureFollowsTheQrCodeAndTakesTheIndentation)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    sign(nfe);
    nfe.infNFeSupl.qrCode = qrCodeV2(kExampleKey);
    nfe.infNFeSupl.urlChave = u"http://www.fazenda.sp.gov.br/nfce/consulta"_s;
    TNFeW writer(nfe);
    writer.GerarXml();
    EXPECT_TRUE(writer.Gerador().ArquivoFormatoXML().contains(u"</infNFeSupl><Signature"_s));

    writer.Gerador().Opcoes().SetIdentarXML(true);
    writer.GerarXml();
    EXPECT_TRUE(nfe.signature.Gerador().Opcoes().IdentarXML());
    EXPECT_TRUE(writer.Gerador().ArquivoFormatoXML().contains(u"<SignedInfo>\r\n"_s));
}

// ---- authorization protocol ----

void authorize(TNFe& nfe)
{
    TProcNFe& p = nfe.procNFe;
    p.SettpAmb(taProducao);
    p.SetverAplic(u"SP_NFE_PL_008i2"_s);
    p.SetchNFe(kExampleKey);
    p.SetdhRecbto(core::EncodeDateTime(2023, 6, 15, 10, 25, 0));
    p.SetnProt(u"135230000012345"_s);
    p.SetdigVal(u"AAECAwQFBgcICQoLDA0ODxAREhM="_s);
    p.SetcStat(100);
    p.SetxMotivo(u"Autorizado o uso da NF-e"_s);
}

TEST_F(NFeWriterFrame, ProtocolWrapsTheDocumentInNfeProcPerLayout)
{
    struct Case {
        double versao;
        const char* dhRecbto;
    };
    for (const Case& c : {Case{2.00, "2023-06-15T10:25:00"}, Case{3.10, "2023-06-15T10:25:00-03:00"},
                          Case{4.00, "2023-06-15T10:25:00-03:00"}}) {
        const QString layout = LayoutName(c.versao);
        SCOPED_TRACE(str(layout));
        TNFe nfe;
        FillMinimalNFe(nfe, c.versao);
        sign(nfe);
        authorize(nfe);
        const auto out = WriteAndValidate(nfe);

        EXPECT_TRUE(out.xml.startsWith(u"<nfeProc versao=\""_s + layout +
                                       u"\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns="_s))
            << str(out.xml.left(150));
        const QString protocol = u"</NFe><protNFe versao=\""_s + layout +
                                 u"\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFE_PL_008i2</verAplic><chNFe>"_s +
                                 kExampleKey + u"</chNFe><dhRecbto>"_s + QString::fromLatin1(c.dhRecbto) +
                                 u"</dhRecbto><nProt>135230000012345</nProt>"_s
                                 u"<digVal>AAECAwQFBgcICQoLDA0ODxAREhM=</digVal><cStat>100</cStat>"_s
                                 u"<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>"_s;
        EXPECT_TRUE(out.xml.endsWith(protocol)) << str(out.xml.right(500));
        EXPECT_TRUE(out.result) << str(out.alerts.join(u'\n'));
        expectValid(out);
    }
}

TEST_F(NFeWriterFrame, ProtocolMessageOnlyFromLayout400)
{
    for (double v : {3.10, 4.00}) {
        SCOPED_TRACE(str(LayoutName(v)));
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        sign(nfe);
        authorize(nfe);
        nfe.procNFe.SetcMsg(200);
        nfe.procNFe.SetxMsg(u"Uso & abuso <teste>"_s);
        const auto out = WriteAndValidate(nfe);
        const bool has = v >= 4.0;
        EXPECT_EQ(out.xml.contains(
                      u"</xMotivo><cMsg>200</cMsg><xMsg>Uso &amp; abuso &lt;teste&gt;</xMsg></infProt>"_s),
                  has)
            << str(out.xml.right(300));
        EXPECT_EQ(out.alerts.join(u'\n').contains(u"/cMsg"_s), !has);
        expectValid(out);
    }
}

TEST_F(NFeWriterFrame, ProtocolTextsThatWouldBreakTheMarkupAreEscaped)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    sign(nfe);
    authorize(nfe);
    nfe.procNFe.SetxMotivo(u"Autorizado <uso> & ok"_s);
    const auto out = WriteAndValidate(nfe);
    EXPECT_TRUE(out.xml.contains(u"<xMotivo>Autorizado &lt;uso&gt; &amp; ok</xMotivo>"_s));
    expectValid(out);
}

TEST_F(NFeWriterFrame, NoProtocolNumberNoNfeProc)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    authorize(nfe);
    nfe.procNFe.SetnProt(QString());
    TNFeW writer(nfe);
    writer.GerarXml();
    const QString& xml = writer.Gerador().ArquivoFormatoXML();
    EXPECT_TRUE(xml.startsWith(u"<NFe "_s));
    EXPECT_FALSE(xml.contains(u"protNFe"_s));
    EXPECT_FALSE(xml.contains(u"nfeProc"_s));
}

// ---- body ----

TEST_F(NFeWriterFrame, ConsumerInvoiceWithoutRecipientHasNoDest)
{
    struct Case {
        const char* name;
        std::function<void(TNFe&)> change;
        bool dest;
        bool valid;
    };
    const Case cases[] = {
        {"anonymous", [](TNFe&) {}, false, true},
        {"cpf", [](TNFe& n) { n.Dest.CNPJCPF = u"123.456.789-09"_s; }, true, true},
        {"foreigner", [](TNFe& n) { n.Dest.idEstrangeiro = u"AB123456"_s; }, true, true},
        // A state of "EX" alone identifies nobody: the group has no document.
        {"abroad", [](TNFe& n) { n.Dest.EnderDest.UF = u"EX"_s; }, true, false},
        {"model 55", [](TNFe& n) { n.Ide.modelo = 55; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        nfe.Ide.modelo = 65;
        nfe.Dest.CNPJCPF.clear();
        nfe.Dest.xNome.clear();
        nfe.Dest.EnderDest.xLgr.clear();
        nfe.Dest.EnderDest.UF = u"SP"_s;
        nfe.Dest.IE.clear();
        nfe.Dest.indIEDest = inNaoContribuinte;
        c.change(nfe);
        TNFeW writer(nfe);
        writer.GerarXml();
        EXPECT_EQ(writer.Gerador().ArquivoFormatoXML().contains(u"<dest>"_s), c.dest);
        if (c.valid)
            expectValid(writer.Gerador().ArquivoFormatoXML(), 4.00);
    }
}

TEST_F(NFeWriterFrame, EveryBodyGroupComesInLayoutOrder)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Avulsa.CNPJ = u"11222333000181"_s;
    nfe.Avulsa.xOrgao = u"SEFAZ"_s;
    nfe.Avulsa.matr = u"123"_s;
    nfe.Avulsa.xAgente = u"AGENTE"_s;
    nfe.Avulsa.UF = u"SP"_s;
    nfe.Avulsa.repEmi = u"REPARTICAO"_s;
    auto fillPlace = [](auto& place) {
        place.CNPJCPF = u"11222333000181"_s;
        place.xLgr = u"RUA A"_s;
        place.nro = u"1"_s;
        place.xBairro = u"CENTRO"_s;
        place.cMun = 3550308;
        place.xMun = u"SAO PAULO"_s;
        place.UF = u"SP"_s;
    };
    fillPlace(nfe.Retirada);
    fillPlace(nfe.Entrega);
    nfe.autXML.New().CNPJCPF = u"11222333000181"_s;
    nfe.Cobr.Fat.nFat = u"123"_s;
    nfe.Cobr.Fat.vOrig = nfe_fixture::Money("100");
    nfe.Cobr.Fat.vLiq = nfe_fixture::Money("100");
    nfe.infIntermed.CNPJ = u"11222333000181"_s;
    nfe.infIntermed.idCadIntTran = u"LOJA-01"_s;
    nfe.InfAdic.infCpl = u"PEDIDO 42"_s;
    nfe.exporta.UFSaidaPais = u"SP"_s;
    nfe.exporta.xLocExporta = u"PORTO DE SANTOS"_s;
    nfe.compra.xPed = u"42"_s;
    nfe.cana.safra = u"2022/2023"_s;
    nfe.cana.ref = u"06/2023"_s;
    TForDiaCollectionItem& dia = nfe.cana.fordia.New();
    dia.dia = 1;
    dia.qtde = nfe_fixture::Money("10");
    nfe.cana.qTotMes = 10;
    nfe.cana.qTotAnt = 0;
    nfe.cana.qTotGer = 10;
    nfe.infRespTec.CNPJ = u"11222333000181"_s;
    nfe.infRespTec.xContato = u"SUPORTE"_s;
    nfe.infRespTec.email = u"suporte@example.com"_s;
    nfe.infRespTec.fone = u"1133334444"_s;
    const auto out = WriteAndValidate(nfe);
    expectValid(out);
    const QString& xml = out.xml;
    qsizetype last = -1;
    for (const char* tag : {"<infNFe ", "<ide>", "</ide><emit>", "</emit><avulsa>", "</avulsa><dest>",
                            "</dest><retirada>", "</retirada><entrega>", "</entrega><autXML>", "</autXML><det ",
                            "</det><total>", "</total><transp>", "</transp><cobr>", "</cobr><pag>",
                            "</pag><infIntermed>", "</infIntermed><infAdic>", "</infAdic><exporta>",
                            "</exporta><compra>", "</compra><cana>", "</cana><infRespTec>",
                            "</infRespTec></infNFe>"}) {
        const qsizetype at = xml.indexOf(QString::fromLatin1(tag));
        EXPECT_GT(at, last) << tag;
        last = at;
    }
}

TEST_F(NFeWriterFrame, PaymentGroupForConsumerInvoicesFrom300AndForAllFrom400)
{
    struct Case {
        double versao;
        int modelo;
        bool pag;
    };
    for (const Case& c : {Case{2.00, 55, false}, Case{3.10, 55, false}, Case{3.10, 65, true}, Case{4.00, 55, true}}) {
        SCOPED_TRACE(::testing::Message() << c.versao << "/" << c.modelo);
        TNFe nfe;
        FillMinimalNFe(nfe, c.versao);
        nfe.Ide.modelo = c.modelo;
        TNFeW writer(nfe);
        writer.GerarXml();
        EXPECT_EQ(writer.Gerador().ArquivoFormatoXML().contains(u"<pag>"_s), c.pag);
        if (c.modelo == 55)
            expectValid(writer.Gerador().ArquivoFormatoXML(), c.versao);
    }
}

} // namespace
} // namespace lorvane::nfe
