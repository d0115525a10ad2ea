// The TXT layouts and the TXT image the writer builds from them.

#include "nfe/xml/txt_layout.h"

#include "core/util/string_list.h"
#include "nfe/rules/time_zone.h"
#include "nfe/xml/nfe_writer.h"
#include "nfe/xml/test_nfe_fixture.h"
#include "nfe/xml/test_nfe_rich_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;

std::string str(const QString& s)
{
    return s.toStdString();
}

// The record lines of a layout text (the empty lines between LF and CR
// dropped).
QStringList records(const QString& layout)
{
    QStringList out;
    for (const QString& line : layout.split(QRegularExpression(u"[\r\n]"_s)))
        if (!line.isEmpty())
            out << line;
    return out;
}

TEST(TxtLayout, EachLayoutHasItsRecordsInUpperCaseLinesEndingInLfCr)
{
    struct Case {
        const char* versao;
        int registros;
        const char* primeira;
        const char* registroN;
    };
    const Case cases[] = {
        {"4.00", 130, "<B> NOTA FISCAL|1", "<N01>     N|"},
        {"3.10", 118, "<B> NOTA FISCAL|1", "<N01>     N"},
        {"2.00", 105, "<B01> NOTA FISCAL|1", "<N01>     N"},
        {"1.10", 87, "<B01> NOTA FISCAL|1", "<N01>     N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.versao);
        const QString layout = BuildTXTLayout(QString::fromLatin1(c.versao));
        EXPECT_EQ(layout.count(u"\n\r"_s), c.registros);
        EXPECT_TRUE(layout.endsWith(u"\n\r"_s));
        EXPECT_FALSE(layout.contains(QRegularExpression(u"[a-z]"_s)));
        const QStringList lines = records(layout);
        ASSERT_EQ(lines.size(), c.registros);
        EXPECT_EQ(str(lines.first()), c.primeira);
        EXPECT_TRUE(lines.contains(QString::fromLatin1(c.registroN)));
        EXPECT_EQ(str(lines.at(1)), "<B01>     A|" + std::string(c.versao) + "|^ID^");
        // Every field placeholder is closed by its diaeresis.
        for (const QString& line : lines.mid(2)) {
            const QStringList fields = line.split(u'|').mid(1);
            for (const QString& f : fields)
                EXPECT_TRUE(f.isEmpty() || f.endsWith(QChar(0x00A8))) << str(line);
        }
    }
    EXPECT_TRUE(records(BuildTXTLayout(u"4.00"_s)).contains(u"<C01>   C02|CNPJ\u00A8"_s));
}

TEST(TxtLayout, OtherVersionsHaveNoLayout)
{
    for (const char* v : {"", "4.0", "2.0", "3.0", "4.01", " 4.00"})
        EXPECT_TRUE(BuildTXTLayout(QString::fromLatin1(v)).isEmpty()) << v;
}

class TxtImage : public nfe_fixture::FixedTimeZoneTest {};

QString txtOf(TNFe& nfe)
{
    TNFeW writer(nfe);
    writer.Opcoes().SetGerarTXTSimultaneamente(true);
    writer.GerarXml();
    return writer.Gerador().ArquivoFormatoTXT();
}

TEST_F(TxtImage, SmallLayout200DocumentGivesTheCheckedTxt)
{
    TNFe nfe;
    nfe_fixture::FillMinimalNFe(nfe, 2.00);
    const QString txt = txtOf(nfe);

    QFile f(QStringLiteral(LORVANE_SOURCE_DIR "/nfe/xml/testdata/txt/minimal-2.00.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(f.readAll());
    EXPECT_EQ(str(txt), str(expected));
}

TEST_F(TxtImage, PipesAndLineBreaksInsideValuesDoNotSplitRecords)
{
    TNFe nfe;
    nfe_fixture::FillMinimalNFe(nfe, 4.00);
    nfe.Det[0].Prod.xProd = u"CABO USB|HDMI"_s;
    nfe.Ide.natOp = u"VENDA\r\nDE MERCADORIA"_s;
    const QString txt = txtOf(nfe);
    EXPECT_TRUE(txt.contains(u"|CABO USB HDMI|"_s)) << str(txt);
    EXPECT_TRUE(txt.contains(u"|VENDA  DE MERCADORIA|"_s)) << str(txt);
    // Each record still begins a line with its identifier.
    for (const QString& line : records(txt))
        EXPECT_TRUE(line.contains(QRegularExpression(u"^[A-Z][A-Z0-9]*[a-z]?(\\||$)"_s))) << str(line);
}

TEST_F(TxtImage, GroupsWhoseIdHasALowerCaseLetterCopyTheirRecords)
{
    // B12a (referenced documents), N10c (CSOSN 101), YA01a (payment).
    struct Case {
        nfe_fixture::Perfil perfil;
        const char* registro;
    };
    const Case cases[] = {
        {{2.00, 55, false}, "\r\nB13|"},
        {{2.00, 55, false}, "\r\nB20a|"},
        {{4.00, 55, true}, "\r\nN10c|"},
        {{4.00, 55, false}, "\r\nYA01|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.registro);
        TNFe nfe;
        nfe_fixture::FillRichNFe(nfe, c.perfil);
        EXPECT_TRUE(txtOf(nfe).contains(QString::fromLatin1(c.registro)));
    }
}

} // namespace
} // namespace lorvane::nfe
