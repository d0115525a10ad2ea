// One writer, one signature block, many runs: every run starts where the
// first did, so the thousandth write of a document costs what the first did
// and carries nothing of the runs before it.

#include "nfe/xml/nfe_writer.h"

#include "bench/nfe_bench_document.h"
#include "nfe/xml/signature.h"
#include "nfe/xml/test_nfe_fixture.h"
#include "nfe/xml/test_nfe_rich_fixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;

class NFeWriterRuns : public nfe_fixture::FixedTimeZoneTest {};

// The fastest of a window of runs: the least disturbed by the machine.
qint64 fastest(const std::vector<qint64>& t, size_t from, size_t count)
{
    return *std::min_element(t.begin() + qsizetype(from), t.begin() + qsizetype(from + count));
}

// The rich document's writer, with the technical manager's code.
void comCSRT(TNFeW& writer)
{
    writer.SetIdCSRT(1);
    writer.SetCSRT(nfe_fixture::kCSRT);
}

TEST_F(NFeWriterRuns, ThousandWritesOfOneSignedDocumentKeepTheirPathAndTime)
{
    TNFe nfe;
    nfe_fixture::FillRichNFe(nfe, {4.00, 55, false});
    TNFeW writer(nfe);
    comCSRT(writer);
    writer.Gerador().Opcoes().SetIdentarXML(true);
    writer.GerarXml(); // the key comes out of the first run
    nfe_fixture::signAndAuthorize(nfe, nfe.infNFe.ID.mid(3));

    constexpr int kWrites = 1000;
    std::vector<qint64> ns;
    ns.reserve(kWrites);
    QString first;
    qsizetype pathWriter = -1;
    qsizetype pathSignature = -1;
    QElapsedTimer clock;
    for (int n = 1; n <= kWrites; ++n) {
        clock.start();
        const bool clean = writer.GerarXml();
        ns.push_back(clock.nsecsElapsed());
        ASSERT_TRUE(clean) << writer.Gerador().ListaDeAlertas().Text().toStdString();
        if (n == 1) {
            first = writer.Gerador().ArquivoFormatoXML();
            pathWriter = writer.Gerador().TagNivel().size();
            pathSignature = nfe.signature.Gerador().TagNivel().size();
            ASSERT_TRUE(first.contains(u"<Signature xmlns="_s));
            ASSERT_TRUE(first.contains(u"<protNFe"_s));
        }
        if (n == 2 || n == 100 || n == kWrites) {
            SCOPED_TRACE(n);
            EXPECT_EQ(writer.Gerador().ArquivoFormatoXML(), first);
            EXPECT_EQ(writer.Gerador().TagNivel().size(), pathWriter);
            EXPECT_EQ(nfe.signature.Gerador().TagNivel().size(), pathSignature);
            EXPECT_EQ(writer.Gerador().Opcoes().NivelIdentacao, 0);
        }
    }
    // A path that grows makes each write slower than the one before (ten
    // times by the thousandth); a flat one keeps the fastest of the last
    // writes near the fastest of the first.
    const qint64 early = fastest(ns, 1, 50);
    const qint64 late = fastest(ns, kWrites - 50, 50);
    RecordProperty("ns_write_1", QString::number(ns[0]).toStdString());
    RecordProperty("ns_write_100", QString::number(ns[99]).toStdString());
    RecordProperty("ns_write_1000", QString::number(ns[kWrites - 1]).toStdString());
    EXPECT_LT(late, early * 2) << "fastest of writes 2-51: " << early << " ns, of writes 951-1000: " << late << " ns";
}

// The signature block alone, generated again and again on its own generator
// with the indentation on: the same text every time, at the same level.
TEST_F(NFeWriterRuns, SignatureBlockGeneratedAgainIsTheSame)
{
    TSignature sig;
    sig.Gerador().Opcoes().SetIdentarXML(true);
    sig.SetURI(u"#NFe123"_s);
    sig.SetDigestValue(u"AAECAwQFBgcICQoLDA0ODxAREhM="_s);
    sig.SetSignatureValue(u"c2lnbmF0dXJl"_s);
    sig.SetX509Certificate(u"Y2VydGlmaWNhdGU="_s);
    ASSERT_TRUE(sig.GerarXML());
    const QString first = sig.Gerador().ArquivoFormatoXML();
    const qsizetype path = sig.Gerador().TagNivel().size();
    for (int n = 0; n < 50; ++n)
        ASSERT_TRUE(sig.GerarXML());
    EXPECT_EQ(sig.Gerador().ArquivoFormatoXML(), first);
    EXPECT_EQ(sig.Gerador().TagNivel().size(), path);
}

// A signature whose certificate is longer than the layout's field raises
// its alert once per run of the writer, not once more on every run.
TEST_F(NFeWriterRuns, SignatureAlertsDoNotPileUpAcrossWrites)
{
    TNFe nfe;
    nfe_fixture::FillRichNFe(nfe, {4.00, 55, false});
    TNFeW writer(nfe);
    comCSRT(writer);
    nfe.signature.SetDigestValue(u"AAECAwQFBgcICQoLDA0ODxAREhM="_s);
    nfe.signature.SetSignatureValue(u"c2lnbmF0dXJl"_s);
    nfe.signature.SetX509Certificate(QString(1500, u'A'));
    for (int n = 0; n < 5; ++n)
        writer.GerarXml();
    EXPECT_EQ(nfe.signature.Gerador().ListaDeAlertas().Count(), 1);
    EXPECT_TRUE(writer.Gerador().ArquivoFormatoXML().contains(QString(1500, u'A')));
}

// A writer made for each document takes the memory of the last large text
// a writer of the thread let go of, never one a caller still holds.
TEST_F(NFeWriterRuns, FreshWriterTakesTheTextMemoryOfTheLastOne)
{
    TNFe nfe;
    bench_document::buildDocument(nfe, 100, 4.00, crtRegimeNormal);
    const QChar* memoria = nullptr;
    QString primeiro;
    {
        TNFeW writer(nfe);
        ASSERT_TRUE(writer.GerarXml());
        ASSERT_GT(writer.Gerador().ArquivoFormatoXML().size(), 64 * 1024);
        memoria = writer.Gerador().ArquivoFormatoXML().constData();
        primeiro = writer.Gerador().ArquivoFormatoXML();
        primeiro.detach();
    }
    {
        TNFeW writer(nfe);
        ASSERT_TRUE(writer.GerarXml());
        EXPECT_EQ(writer.Gerador().ArquivoFormatoXML().constData(), memoria);
        EXPECT_EQ(writer.Gerador().ArquivoFormatoXML(), primeiro);
    }

    // A caller's copy of the text keeps it from being reused.
    QString guardado;
    {
        TNFeW writer(nfe);
        writer.GerarXml();
        guardado = writer.Gerador().ArquivoFormatoXML();
    }
    nfe.Det.Items(0).Prod.xProd = u"OUTRO PRODUTO"_s;
    TNFeW writer(nfe);
    writer.GerarXml();
    EXPECT_NE(writer.Gerador().ArquivoFormatoXML().constData(), guardado.constData());
    EXPECT_EQ(guardado, primeiro);
}

} // namespace
} // namespace lorvane::nfe
