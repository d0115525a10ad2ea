// The writer's output pinned byte for byte: whole documents (the benchmark's
// 990-item invoices, the rich documents of every layout, signed and
// authorized, indented, with a TXT image, and a damaged one full of alerts)
// must come out exactly as the fingerprints recorded from an earlier build
// of the writer. Any change in how the text is produced that changes one
// byte, one alert or their order fails here.

#include "nfe/xml/nfe_writer.h"

#include "bench/nfe_bench_document.h"
#include "nfe/xml/test_nfe_fixture.h"
#include "nfe/xml/test_nfe_rich_fixture.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <functional>
#include <string>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;
using nfe_fixture::Perfil;

std::string sha256(const QString& text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().toStdString();
}

struct Written {
    QString xml;
    QString txt;
    QString alerts;
    bool clean = false;
};

Written write(TNFe& nfe, const std::function<void(TNFeW&)>& setup = {})
{
    TNFeW w(nfe);
    if (setup)
        setup(w);
    Written out;
    out.clean = w.GerarXml();
    out.xml = w.Gerador().ArquivoFormatoXML();
    out.txt = w.Gerador().ArquivoFormatoTXT();
    out.alerts = w.Gerador().ListaDeAlertas().Text();
    return out;
}

class NFeWriterBytes : public nfe_fixture::FixedTimeZoneTest {};

TEST_F(NFeWriterBytes, BenchmarkDocumentsOf990ItemsAreUnchanged)
{
    struct Case {
        const char* name;
        double versao;
        TnfeCRT crt;
        bool indent;
        qsizetype size;
        const char* xmlHash;
    };
    const Case cases[] = {
        {"normal 4.00", 4.00, crtRegimeNormal, false, 879096,
         "dd9460ff9e8e87344d23670fb3c69c558e87a035083410a71bf11836d6b025c5"},
        {"normal 2.00", 2.00, crtRegimeNormal, false, 853186,
         "0358180410696398f00f577d71401423a3722c8c7e5e59221fcbd73d1b5df7e1"},
        {"simples 4.00", 4.00, crtSimplesNacional, false, 838092,
         "aa34dea2b96d07fe7a9620c172273895ad7ad3734f9a8da0589b19a2175e84f2"},
        {"normal 4.00 indented", 4.00, crtRegimeNormal, true, 1759392,
         "d7e2a2b96eac7b0e183df7089d27de023f03d33ae52313cebc1b9261fb9d8e9d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNFe nfe;
        bench_document::buildDocument(nfe, 990, c.versao, c.crt);
        const Written out = write(nfe, [&](TNFeW& w) { w.Gerador().Opcoes().SetIdentarXML(c.indent); });
        EXPECT_TRUE(out.clean) << out.alerts.toStdString();
        EXPECT_EQ(out.xml.size(), c.size);
        EXPECT_EQ(sha256(out.xml), std::string(c.xmlHash));
        EXPECT_EQ(out.xml.count(u"<det nItem="_s), 990);
    }
}

TEST_F(NFeWriterBytes, RichSignedAndAuthorizedDocumentsOfEveryLayoutAreUnchanged)
{
    struct Case {
        Perfil perfil;
        bool indent;
        const char* xmlHash;
    };
    const Case cases[] = {
        {{2.00, 55, false}, false, "67a7d18b46f62528a1604d4b35a4f6569795a32ec7a97b7c4e8b38bec0e8a322"},
        {{2.00, 55, true}, true, "0eed98969f155967905e36bf62569e1d2a4f911820d970aae4c06ef71572deff"},
        {{3.10, 55, false}, false, "e7656d2a18d14c6ee98cce97bd418d4094a87ad7607256854be47b4f4e2c8018"},
        {{3.10, 65, false}, true, "d5043d1e411ad36542737470ffdb4804fc6f58b7e4db1616edbf213f2fcf9ac1"},
        {{3.10, 65, true}, false, "68f81a803767c9c9412c14251e82158340a62ada7b1037a8fbccd0a690748416"},
        {{4.00, 55, false}, false, "925e55071f6bc9acdcd5f0ecdc3b127b7e1254c242095268048f5c5a6e7e991b"},
        {{4.00, 55, true}, false, "05940939bf49f6f8c6c2ebae967ea59a8e9d471de921b89b4f892ae2808abce7"},
        {{4.00, 65, false}, true, "0f742c92069a9b007773b86fa27ff522ad5d383f6d608b01fe1f372f7fcdde7e"},
        {{4.00, 55, false}, true, "d9a7680e940dff61a8a39aad4985f226a14b8e61d416633572af877d53127cfb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nfe_fixture::nome(c.perfil) + (c.indent ? " indented" : ""));
        TNFe nfe;
        nfe_fixture::FillRichNFe(nfe, c.perfil);
        auto setup = [&](TNFeW& w) {
            w.SetIdCSRT(1);
            w.SetCSRT(nfe_fixture::kCSRT);
            w.Gerador().Opcoes().SetIdentarXML(c.indent);
        };
        write(nfe, setup); // the key comes out of the first run
        nfe_fixture::signAndAuthorize(nfe, nfe.infNFe.ID.mid(3));
        const Written out = write(nfe, setup);
        EXPECT_TRUE(out.clean) << out.alerts.toStdString();
        EXPECT_TRUE(out.xml.startsWith(u"<nfeProc"_s));
        EXPECT_EQ(sha256(out.xml), std::string(c.xmlHash));
    }
}

// Blank, too long, too short and badly formed values, accents, line breaks,
// doubled blanks and markup characters in the texts: the alerts (with the
// group path they name) and the filtered texts must stay as they were.
TEST_F(NFeWriterBytes, DamagedDocumentKeepsItsAlertsAndFilteredTexts)
{
    TNFe nfe;
    bench_document::buildDocument(nfe, 12, 4.00, crtRegimeNormal);
    TProd& p1 = nfe.Det.Items(0).Prod;
    p1.xProd = u"  CAFÉ  \"ESPECIAL\"  <torrado>\r\nem grãos 'moído' & açúcar  "_s;
    p1.cProd = QString(70, u'X');
    p1.NCM = u"123"_s;
    p1.vUnCom = 0.12345678901234;
    p1.qCom = core::Currency::fromRaw(-12345);
    nfe.Det.Items(1).Prod.xProd.clear();
    nfe.Det.Items(1).Prod.uCom = u"UNIDADES"_s;
    nfe.Det.Items(2).Prod.cEAN = u"7891234567890"_s;
    nfe.Det.Items(3).Prod.CFOP = u"51"_s;
    nfe.Det.Items(4).infAdProd = u"Observação\tcom\ttabulações;   e ponto e vírgula\nfim"_s;
    nfe.Det.Items(5).Prod.vProd = core::Currency::fromRaw(123456789012345678);
    nfe.Emit.xNome = u"EMPRESA  & FILHOS <LTDA>"_s;
    nfe.Emit.CNPJCPF = u"12345678000100"_s;
    nfe.Dest.CNPJCPF = u"123"_s;
    nfe.InfAdic.infCpl = u"Çãõ — “aspas” € ™ ©; fim"_s;

    const char* expectedXml = "9235f9a4020de528b574ffb443eebb194534bb5292396497982ae9f3f5ebaf80";
    const char* expectedAlerts = "892570b2d3f37447eab6a9ef733c58a3b4f515dd39b5b11ae450ede951858218";
    for (bool indent : {false, true}) {
        SCOPED_TRACE(indent ? "indented" : "flat");
        const Written out = write(nfe, [&](TNFeW& w) { w.Gerador().Opcoes().SetIdentarXML(indent); });
        EXPECT_FALSE(out.clean);
        // Indentation changes the text, never the alerts.
        if (!indent) {
            EXPECT_EQ(sha256(out.xml), std::string(expectedXml));
        }
        EXPECT_EQ(sha256(out.alerts), std::string(expectedAlerts)) << out.alerts.toStdString();
        EXPECT_TRUE(out.alerts.contains(u"TAG:<det nItem=\"1\"><prod> ID:I02/cProd"_s)) << out.alerts.toStdString();
    }
}

TEST_F(NFeWriterBytes, TxtImageBuiltAlongsideIsUnchanged)
{
    TNFe nfe;
    bench_document::buildDocument(nfe, 25, 4.00, crtRegimeNormal);
    const Written out = write(nfe, [](TNFeW& w) { w.Opcoes().SetGerarTXTSimultaneamente(true); });
    EXPECT_TRUE(out.clean) << out.alerts.toStdString();
    EXPECT_FALSE(out.txt.isEmpty());
    EXPECT_EQ(sha256(out.txt), std::string("c1fe010b15aa9c7f6066ca161c8a982a315c28135fa089a972e78b0533894a4d"));
    EXPECT_EQ(sha256(out.xml), std::string("3cde26a4ebee9e7571e9eb2d21d150dceca589c7a18c91ad78e268f1fce9487b"));
}

} // namespace
} // namespace lorvane::nfe
