// The NF-e XML reader: written documents read back and written again
// unchanged, the special rules, warnings for unknown codes, reading twice,
// encodings and quotation marks, and its failures.

#include "nfe/xml/nfe_reader.h"

#include "core/util/date_time.h"
#include "core/util/exception.h"
#include "core/util/win1252.h"
#include "nfe/rules/time_zone.h"
#include "nfe/xml/nfe_writer.h"
#include "nfe/xml/test_nfe_fixture.h"
#include "nfe/xml/test_nfe_rich_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;
using nfe_fixture::FillMinimalNFe;
using nfe_fixture::FillRichNFe;
using nfe_fixture::Money;
using nfe_fixture::Perfil;
using nfe_fixture::signAndAuthorize;
using nfe_fixture::writeRich;

std::string str(const QString& s)
{
    return s.toStdString();
}

// Where two texts part, with some context: a whole document is too long to
// read in a failure message.
std::string firstDifference(const QString& a, const QString& b)
{
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return "identical";
    const qsizetype from = std::max<qsizetype>(0, i - 80);
    return "at " + std::to_string(i) + ":\n  first:  ..." + str(a.mid(from, 160)) + "\n  second: ..." +
           str(b.mid(from, 160));
}

QString writeText(TNFe& nfe)
{
    TNFeW writer(nfe);
    writer.GerarXml();
    return writer.Gerador().ArquivoFormatoXML();
}

class NFeReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedTimeZoneConf();
        SharedTimeZoneConf().SetModoDeteccao(TTimeZoneModoDeteccao::tzManual);
        SharedTimeZoneConf().SetTimeZoneStr(u"-03:00"_s);
    }
    void TearDown() override { ResetSharedTimeZoneConf(); }
};

// ---- write, read, write ----

const Perfil kPerfis[] = {
    {2.00, 55, false}, {2.00, 55, true},  {3.10, 55, false}, {3.10, 65, false},
    {3.10, 65, true},  {4.00, 55, false}, {4.00, 55, true},  {4.00, 65, false},
};

TEST_F(NFeReader, RichDocumentOfEachLayoutReadsBackToTheSameText)
{
    for (const Perfil& p : kPerfis) {
        SCOPED_TRACE(nfe_fixture::nome(p));
        TNFe original;
        FillRichNFe(original, p);
        writeRich(original);
        signAndAuthorize(original, original.infNFe.ID.mid(3));
        const auto first = writeRich(original);
        ASSERT_TRUE(first.problems.isEmpty()) << first.report().toStdString();
        ASSERT_TRUE(first.alerts.isEmpty()) << first.report().toStdString();

        TNFe copy;
        const QList<TNFeRAviso> avisos = copy.SetXMLString(first.xml);
        EXPECT_TRUE(avisos.isEmpty()) << str(avisos.value(0).Campo + u" = "_s + avisos.value(0).Texto);
        EXPECT_EQ(copy.Det.Count(), original.Det.Count());
        const auto second = writeRich(copy);
        EXPECT_TRUE(second.alerts.isEmpty()) << str(second.alerts.join(u'\n'));
        EXPECT_TRUE(first.xml == second.xml) << firstDifference(first.xml, second.xml);
    }
}

TEST_F(NFeReader, MinimalUnsignedDocumentOfEachLayoutReadsBackToTheSameText)
{
    for (const double versao : nfe_fixture::kValidatedLayouts) {
        SCOPED_TRACE(versao);
        TNFe original;
        FillMinimalNFe(original, versao);
        const QString first = writeText(original);
        TNFe copy;
        copy.SetXMLString(first);
        const QString second = writeText(copy);
        EXPECT_TRUE(first == second) << firstDifference(first, second);
    }
}

} // namespace
} // namespace lorvane::nfe
