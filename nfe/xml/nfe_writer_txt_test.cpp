// The TXT image the writer builds alongside the XML of a rich document: every
// record whose group the document holds appears, filled, in each layout.

#include "nfe/xml/nfe_writer.h"

#include "nfe/xml/nfe_reader.h"
#include "nfe/xml/test_nfe_fixture.h"
#include "nfe/xml/test_nfe_rich_fixture.h"
#include "nfe/xml/txt_layout.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QStringList>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;
using nfe_fixture::FillRichNFe;
using nfe_fixture::nome;
using nfe_fixture::Perfil;
using nfe_fixture::str;

class NFeWriterTxt : public nfe_fixture::FixedTimeZoneTest {};

struct TxtOut {
    QString xml;
    QStringList lines;
    QStringList alerts;
};

TxtOut writeTxt(const Perfil& p)
{
    TNFe nfe;
    FillRichNFe(nfe, p);
    TNFeW writer(nfe);
    writer.SetIdCSRT(1);
    writer.SetCSRT(nfe_fixture::kCSRT);
    writer.Opcoes().SetGerarTXTSimultaneamente(true);
    writer.GerarXml();
    TxtOut out;
    out.xml = writer.Gerador().ArquivoFormatoXML();
    out.lines = writer.Gerador().ArquivoFormatoTXT().split(u"\r\n"_s, Qt::SkipEmptyParts);
    for (int i = 0; i < writer.Gerador().ListaDeAlertas().Count(); ++i)
        out.alerts << writer.Gerador().ListaDeAlertas().Strings(i);
    return out;
}

// The lines of a record.
QStringList records(const QStringList& lines, const QString& id)
{
    QStringList found;
    for (const QString& l : lines)
        if (l == id || l.startsWith(id + u'|'))
            found << l;
    return found;
}

// The records of data the rich document holds, by the XML element that
// holds it, with a value the record must carry.
struct Esperado {
    const char* elemento; // in the XML: the record must be in the TXT
    const char* registro;
    const char* valor;    // one of the record's fields, as written
    double desde = 1.10;  // the layouts whose TXT has the record
    double ate = 4.00;
};

const Esperado kEsperados[] = {
    {"<CEST>", "I05c", "|2104700"},
    {"<NVE>", "I05a", "|BB0002"},
    {"<ICMSUFDest>", "NA", "|18.0000|"},
    {"<infRespTec>", "ZD01", "|RESPONSAVEL TECNICO|"},
    {"<hashCSRT>", "ZD07", "|01|"},
    {"<compra>", "ZB", "|EMP-1|PED-1|CONTRATO-1"},
    {"<exporta>", "ZA", "|"},
    {"<cana>", "ZB", "|2022/2023|06/2023|", 3.10},
    {"<refNFe>", "BA02", "|"},
    {"<refNFe>", "B13", "|"},
    {"<refNF>", "BA03", "|1|10"},
    {"<refNFP>", "BA10", "|"},
    {"<refNFP>", "BA14", "|12345678909"},
    {"<refNFP>", "B20e", "|12345678909"},
    {"<refECF>", "BA20", "|"},
    {"<comb>", "LA", "|320102001|"},
    {"<comb>", "L01", "|320102001|"},
    {"<CIDE>", "LA07", "|10.00"},
    {"<lacres>", "X33", "|LACRE-"},
    {"<impostoDevol>", "UA", "|100.00"},
    {"<vIPIDevol>", "UA3", "|10.00"},
    {"<card>", "YA", "|", 3.10, 3.10},
    {"<card>", "YA04", "|"},
    {"<vTroco>", "YA09", "|10.00"},
};

// The records the layouts of a version have, by identifier.
QSet<QString> registrosDoLeiaute(const QString& versao)
{
    QSet<QString> ids;
    for (const QString& linha : BuildTXTLayout(versao).split(u'\r', Qt::SkipEmptyParts)) {
        const QString l = linha.trimmed();
        if (l.isEmpty())
            continue;
        ids.insert(l.mid(l.indexOf(u'>') + 1).trimmed().section(u'|', 0, 0).toUpper());
    }
    return ids;
}

TEST_F(NFeWriterTxt, EveryRecordWhoseDataTheDocumentHoldsAppears)
{
    const Perfil perfis[] = {{2.00, 55, false}, {3.10, 55, false}, {3.10, 65, false}, {4.00, 55, false},
                             {4.00, 65, true}};
    for (const Perfil& p : perfis) {
        SCOPED_TRACE(nome(p));
        const TxtOut out = writeTxt(p);
        ASSERT_FALSE(out.lines.isEmpty());
        const QSet<QString> doLeiaute = registrosDoLeiaute(nfe_fixture::LayoutName(p.versao));
        int vistos = 0;
        for (const Esperado& e : kEsperados) {
            const QString id = QString::fromLatin1(e.registro);
            // Each layout names its records its own way; a record it lacks
            // is not looked for.
            if (!out.xml.contains(QLatin1String(e.elemento)) || !doLeiaute.contains(id.toUpper()) ||
                p.versao < e.desde || p.versao > e.ate)
                continue;
            ++vistos;
            const QStringList r = records(out.lines, id);
            EXPECT_FALSE(r.isEmpty()) << e.registro << " missing";
            EXPECT_FALSE(r.filter(QString::fromUtf8(e.valor)).isEmpty()) << e.registro << ": " << str(r.join(u'\n'));
        }
        EXPECT_GE(vistos, 6);
        // Every placeholder was filled or emptied.
        for (const QString& l : out.lines)
            EXPECT_FALSE(l.contains(u'\u00A8')) << str(l);
    }
}

// 3.00, the consumer invoice's first layout, builds its image from the
// records of 3.10 under its own version.
TEST_F(NFeWriterTxt, Layout300BuildsAnImage)
{
    const QString layout = BuildTXTLayout(u"3.00"_s);
    ASSERT_FALSE(layout.isEmpty());
    EXPECT_TRUE(layout.contains(u"A|3.00|^ID^"_s));
    EXPECT_EQ(QString(layout).replace(u"A|3.00|"_s, u"A|3.10|"_s), BuildTXTLayout(u"3.10"_s));

    TNFe nfe;
    nfe_fixture::FillMinimalNFe(nfe, 3.00);
    nfe.Ide.modelo = 65;
    TNFeW writer(nfe);
    writer.Opcoes().SetGerarTXTSimultaneamente(true);
    writer.GerarXml();
    const QString txt = writer.Gerador().ArquivoFormatoTXT();
    EXPECT_TRUE(txt.startsWith(u"A|3.00|"_s + nfe.infNFe.ID)) << str(txt.left(200));
    EXPECT_TRUE(txt.contains(u"\r\nI|"_s)) << str(txt);
}

// Published files given a sugar-cane group, an order number on an exported
// item and two authorised downloaders, read and written with the image: the
// values stand in the records the layout of the version has for them.
TEST_F(NFeWriterTxt, CaneOrderAndDownloadersOfARealFileFillTheirRecords)
{
    const char* cana =
        "<cana><safra>2017/2018</safra><ref>07/2018</ref><forDia dia=\"1\"><qtde>10.0000000000</qtde></forDia>"
        "<qTotMes>10.0000000000</qTotMes><qTotAnt>5.0000000000</qTotAnt><qTotGer>15.0000000000</qTotGer>"
        "<deduc><xDed>TAXA</xDed><vDed>1.00</vDed></deduc><vFor>100.00</vFor><vTotDed>1.00</vTotDed>"
        "<vLiqFor>99.00</vLiqFor></cana>";
    const char* downloaders = "<autXML><CPF>12345678909</CPF></autXML><autXML><CNPJ>53232886000165</CNPJ></autXML>";
    const char* order = "<detExport><nDraw>20180012345</nDraw></detExport><xPed>PED-4471</xPed><nItemPed>3</nItemPed>";
    for (const char* file :
         {"nfe-4.00-35180834128745000152550010000474491454651420-nfe.xml", "nfe-3.10-mod55-nfe.xml"}) {
        SCOPED_TRACE(file);
        QFile f(QStringLiteral(LORVANE_TESTDATA_DIR "/samples/") + QString::fromLatin1(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        const qsizetype firstItem = text.indexOf(u"<det "_s);
        ASSERT_GT(firstItem, 0);
        text.insert(firstItem, QString::fromUtf8(downloaders));
        const qsizetype indTot = text.indexOf(u"<indTot>1</indTot>"_s);
        ASSERT_GT(indTot, 0);
        text.insert(indTot + 18, QString::fromUtf8(order));
        text.insert(text.indexOf(u"</infNFe>"_s), QString::fromUtf8(cana));

        TNFe nfe;
        nfe.SetXMLString(text);
        TNFeW writer(nfe);
        writer.Opcoes().SetGerarTXTSimultaneamente(true);
        writer.GerarXml();
        const QStringList lines = writer.Gerador().ArquivoFormatoTXT().split(u"\r\n"_s, Qt::SkipEmptyParts);

        EXPECT_EQ(records(lines, u"ZB"_s),
                  QStringList{u"ZB|2017/2018|07/2018|10.0000000000|5.0000000000|15.0000000000|100.00|1.00|99.00"_s});
        EXPECT_EQ(records(lines, u"ZC04"_s), QStringList{u"ZC04|1|10.0000000000"_s});
        EXPECT_EQ(records(lines, u"ZC10"_s), QStringList{u"ZC10|TAXA|1.00"_s});
        EXPECT_EQ(records(lines, u"GA03"_s), QStringList{u"GA03|12345678909"_s});
        EXPECT_EQ(records(lines, u"GA02"_s), QStringList{u"GA02|53232886000165"_s});
        const QStringList items = records(lines, u"I"_s);
        ASSERT_FALSE(items.isEmpty());
        EXPECT_TRUE(items[0].contains(u"|PED-4471|3|"_s)) << str(items[0]);
        for (const QString& l : lines)
            EXPECT_FALSE(l.contains(u'\u00A8')) << str(l);
    }
}

} // namespace
} // namespace lorvane::nfe
