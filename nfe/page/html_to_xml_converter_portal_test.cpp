// The converter on pages drawn by the portal's own published stylesheets:
// published invoices and rich documents of every tax group and regime,
// written by the NF-e writer, drawn at test time (libxslt), put in the
// shapes the browser returns, converted, saved, and compared with the
// invoice field by field, both the document read and the file written.

#include "nfe/page/html_to_xml_converter.h"

#include "core/util/exception.h"
#include "nfe/model/nfe_document.h"
#include "nfe/page/test_converter_fields.h"
#include "nfe/page/test_invoice_compare.h"
#include "nfe/page/test_portal_stylesheets.h"
#include "nfe/xml/nfe_writer.h"
#include "nfe/xml/test_nfe_rich_fixture.h"
#include "testsupport/xml_schema_validator.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;
using invoice_compare::Mismatch;
using invoice_compare::report;
using invoice_compare::str;
using invoice_compare::testData;
using portal_xsl::PageShape;


QDomElement infNFeOf(const QDomDocument& xml)
{
    const QDomElement root = xml.documentElement();
    if (root.tagName() == u"NFe")
        return root.firstChildElement(u"infNFe"_s);
    return root.firstChildElement(u"NFe"_s).firstChildElement(u"infNFe"_s);
}

// ---------------------------------------------------------------------------
// The invoices.

struct Invoice {
    std::string name;
    QByteArray xml;
    double layout = 4.00;
};

// A rich document of the writer's fixtures, every item with another tax
// group, written as the published invoice (nfeProc) of its layout; CRT 4
// (layout 4.00 only) is the Simples Nacional document with its code.
// crt 13: the Simples Nacional items under CRT 3, as some issuers send them.
Invoice richInvoice(double layout, int crt, bool entry, const std::function<void(TNFe&)>& tweak = {},
                    const std::string& tweakName = {})
{
    const int shownCrt = crt == 13 ? 3 : crt;
    if (crt == 13)
        crt = 1;
    TNFe nfe;
    const bool simples = crt == 1 || crt == 4;
    nfe_fixture::FillRichNFe(nfe, {layout, 55, simples});
    nfe.Emit.CRT = crt == 2 ? crtSimplesExcessoReceita : simples ? crtSimplesNacional : crtRegimeNormal;
    if (tweak)
        tweak(nfe);
    if (entry) {
        nfe.Ide.tpNF = tnEntrada;
        for (int i = 0; i < nfe.Det.Count(); ++i) {
            QString& cfop = nfe.Det.Items(i).Prod.CFOP;
            cfop = cfop == u"5933" ? u"1933"_s : u"1102"_s;
        }
    }
    // An address whose number the page separates from its complement by a
    // no-break space, and an 11-digit volume count the layouts allow.
    nfe.Emit.EnderEmit.nro = u"830 A"_s;
    QString key;
    {
        TNFeW w(nfe);
        w.GerarXml();
        key = w.ChaveNFe();
    }
    nfe_fixture::signAndAuthorize(nfe, key);
    TNFeW w(nfe);
    w.GerarXml();
    QString xml = w.Gerador().ArquivoFormatoXML();
    if (shownCrt != crt)
        xml.replace(u"<CRT>%1</CRT>"_s.arg(crt), u"<CRT>%1</CRT>"_s.arg(shownCrt));
    if (crt == 4)
        xml.replace(u"<CRT>1</CRT>"_s, u"<CRT>4</CRT>"_s);
    // A volume count of 11 digits, which the layouts allow.
    if (entry)
        xml.replace(u"<qVol>10</qVol>"_s, u"<qVol>12345678901</qVol>"_s);
    const std::string name = "rich_" + nfe_fixture::LayoutName(layout).remove(u'.').toStdString() + "_crt" + std::to_string(shownCrt) + (shownCrt != crt ? "_with_csosn_items" : "") +
                             (entry ? "_entry" : "_exit") + tweakName;
    return {name, xml.toUtf8(), layout};
}

const std::vector<Invoice>& invoices()
{
    static const std::vector<Invoice> all = [] {
        std::vector<Invoice> out;
        const std::pair<const char*, double> samples[] = {
            {"nfe-2.00-11101284613439000180550010000004881093997017-nfe.xml", 2.00},
            {"nfe-3.10-mod55-nfe.xml", 3.10},
            {"nfe-4.00-35180834128745000152550010000474491454651420-nfe.xml", 4.00},
            {"nfe-4.00-nfe_layout4_com_prot.xml", 4.00},
        };
        for (const auto& [file, layout] : samples)
            out.push_back({std::string("sample_") + file, testData(u"samples/"_s + QString::fromLatin1(file)), layout});
        for (double layout : {2.00, 3.10, 4.00})
            for (int crt : {1, 2, 3, 4})
                for (bool entry : {false, true})
                    if (crt < 4 || layout >= 4.0)
                        out.push_back(richInvoice(layout, crt, entry));
        out.push_back(richInvoice(4.00, 13, false));
        return out;
    }();
    return all;
}

// ---------------------------------------------------------------------------
// Values the page shows that the document or the file holds in another form,
// each checked on its own below.

QString invoiceText(const QDomElement& infNFe, const QString& path)
{
    return invoice_compare::at(infNFe, path).text();
}

bool heldOtherwise(const QDomElement& infNFe, const QString& path)
{
    // An MEI (CRT 4) is written as Simples Nacional (CRT 1).
    if (path == u"emit/CRT" && invoiceText(infNFe, path) == u"4")
        return true;
    return false;
}

// The writer's own rule: in the test environment the recipient's name is
// the one the tax authority requires.
bool rewrittenByTheWriter(const QDomElement& infNFe, const QString& path)
{
    return path == u"dest/xNome" && invoiceText(infNFe, u"ide/tpAmb"_s) == u"2";
}

struct Converted {
    QString file;       // the file's text
    QStringList alerts; // what the user was told
};

// Draws the invoice in the shape, converts and saves it; compares the
// document read and the file written with the invoice.
Converted convertAndCompare(const Invoice& inv, const QString& rendered, PageShape shape)
{
    SCOPED_TRACE(inv.name + " " + portal_xsl::Name(shape));
    Converted out;
    QDomDocument invoice;
    if (!invoice.setContent(inv.xml)) {
        ADD_FAILURE() << "invoice not read";
        return out;
    }
    const QDomElement infNFe = infNFeOf(invoice);

    THTMLToXMLConverter c;
    c.SetHTML(portal_xsl::Shape(rendered, shape));
    c.Convert();
    const auto skip = [&](const QString& path) { return heldOtherwise(infNFe, path); };
    const auto skipInFile = [&](const QString& path) {
        return heldOtherwise(infNFe, path) || rewrittenByTheWriter(infNFe, path);
    };

    QTemporaryDir dir;
    if (!dir.isValid()) {
        ADD_FAILURE() << "no temporary folder";
        return out;
    }
    bool saved = false;
    try {
        saved = c.SaveToXML(dir.path());
    } catch (const core::Exception& e) {
        ADD_FAILURE() << "not saved: " << e.message().toStdString();
        return out;
    }
    EXPECT_TRUE(saved);
    const QString key = c.NFe()->infNFe.ID;
    const QString path = dir.path() + u'/' + core::OnlyDigits(key) + u"-rec.xml"_s;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no file " << str(path);
        return out;
    }
    const QByteArray bytes = f.readAll();
    out.file = QString::fromUtf8(bytes);
    out.alerts = c.Alerts();
    // A value the page shows and the document or file cannot hold must be
    // named to the user: by field, and for an item's own by its number.
    const auto told = [&](const Mismatch& m) {
        const QString where = QString::fromStdString(m.where);
        const QString field = where.section(u'/', -1).section(u' ', -1);
        const QString n = where.startsWith(u"det "_s) ? where.section(u' ', 1, 1) : QString();
        const auto named = [&](const TLostValue& v) { return v.tag == field && (n.isEmpty() || v.item == n.toInt()); };
        const std::vector<TLostValue>& lost = c.Report().Lost();
        const std::vector<TLostValue>& notKept = c.Report().NotKept();
        return std::any_of(lost.begin(), lost.end(), named) || std::any_of(notKept.begin(), notKept.end(), named);
    };
    std::vector<Mismatch> read = invoice_compare::CompareWithInvoice(infNFe, *c.NFe(), skip);
    std::erase_if(read, told);
    EXPECT_TRUE(read.empty()) << "document read:\n" << report(read) << "alerts:\n" << str(out.alerts.join(u'\n'));
    const QStringList problems = lorvane::testing::SchemaValidator::validate(
        bytes, u"2.00"_s, lorvane::testing::SchemaValidator::Schema::NFeUnsigned);
    EXPECT_TRUE(problems.isEmpty()) << str(problems.join(u'\n'));

    // The file, field by field, against the invoice: a value the 2.00
    // layout cannot hold must be named to the user.
    QDomDocument written;
    EXPECT_TRUE(written.setContent(bytes));
    std::vector<Mismatch> inFile = invoice_compare::CompareFiles(infNFe, infNFeOf(written), skipInFile);
    if (invoiceText(infNFe, u"emit/CRT"_s) == u"4") {
        EXPECT_EQ(c.NFe()->Emit.CRT, crtSimplesNacional);
        EXPECT_EQ(invoiceText(infNFeOf(written), u"emit/CRT"_s), u"1"_s);
    }
    // The groups that repeat, whole: every referenced document of every
    // kind in the invoice's order, every observation.
    for (const QString& group : {u"ide/NFref"_s, u"infAdic/obsCont"_s, u"infAdic/obsFisco"_s})
        EXPECT_EQ(str(invoice_compare::GroupLeaves(infNFe, group).join(u'\n')),
                  str(invoice_compare::GroupLeaves(infNFeOf(written), group).join(u'\n')));
    std::erase_if(inFile, told);
    EXPECT_TRUE(inFile.empty()) << "file written:\n" << report(inFile) << "alerts:\n"
                                << str(out.alerts.join(u'\n'));
    return out;
}

// Four published invoices and twenty-one rich ones.
constexpr size_t kInvoices = 25;

TEST(PortalStylesheetInvoices, AllAreThere) { EXPECT_EQ(invoices().size(), kInvoices); }

class PortalStylesheetPages : public ::testing::TestWithParam<size_t> {};

TEST_P(PortalStylesheetPages, EveryShapeConvertsFieldExactAndGivesTheSameValidFile)
{
    const Invoice& inv = invoices()[GetParam()];
    SCOPED_TRACE(inv.name);
    QString rendered;
    ASSERT_NO_THROW(rendered = portal_xsl::Render(inv.xml));
    ASSERT_TRUE(rendered.contains(u"aba_nft_3"_s));
    std::vector<Converted> files;
    for (PageShape shape : {PageShape::Stylesheet, PageShape::Live, PageShape::LiveOtherBrowser})
        files.push_back(convertAndCompare(inv, rendered, shape));
    for (size_t i = 1; i < files.size(); ++i) {
        EXPECT_EQ(files[i].file, files[0].file) << "shape " << i;
        EXPECT_EQ(files[i].alerts, files[0].alerts) << "shape " << i;
    }
}

// Values the rich invoices do not hold, each in the shape real invoices
// give it, through every layout that has it and every shape: the file holds
// them as the page shows them, field by field, and validates.
TEST(PortalStylesheetGroups, ValuesOfRealShapesReachTheFile)
{
    const struct {
        const char* name;
        double from; // the first layout that has it
        std::function<void(TNFe&)> tweak;
        QString written; // as the 2.00 file holds it
    } cases[] = {
        {"contingency", 2.00,
         [](TNFe& n) {
             n.Ide.tpEmis = teFSDA;
             n.Ide.dhCont = core::EncodeDateTime(2023, 6, 15, 9, 45, 0);
             n.Ide.xJust = u"FALHA DE COMUNICACAO COM A SEFAZ AUTORIZADORA"_s;
         },
         u"<dhCont>2023-06-15T09:45:00</dhCont><xJust>FALHA DE COMUNICACAO COM A SEFAZ AUTORIZADORA</xJust>"_s},
        // Written "01.05" from layout 3.10 on; 2.00 wants the number.
        {"service code of list item 01.05", 3.10,
         [](TNFe& n) {
             for (int i = 0; i < n.Det.Count(); ++i)
                 if (!n.Det.Items(i).Imposto.ISSQN.cListServ.isEmpty())
                     n.Det.Items(i).Imposto.ISSQN.cListServ = u"01.05"_s;
         },
         u"<cListServ>105</cListServ>"_s},
        {"seal count of 12 digits", 2.00,
         [](TNFe& n) {
             n.Det.Items(0).Imposto.IPI.cSelo = u"SELO-1"_s;
             n.Det.Items(0).Imposto.IPI.qSelo = 999999999999;
         },
         u"<cSelo>SELO-1</cSelo><qSelo>999999999999</qSelo>"_s},
    };
    for (const auto& tc : cases)
        for (double layout : {2.00, 3.10, 4.00}) {
            if (layout < tc.from)
                continue;
            const Invoice inv = richInvoice(layout, 3, false, tc.tweak, std::string("_") + tc.name);
            SCOPED_TRACE(inv.name);
            const QString rendered = portal_xsl::Render(inv.xml);
            for (PageShape shape : {PageShape::Stylesheet, PageShape::Live, PageShape::LiveOtherBrowser}) {
                const Converted c = convertAndCompare(inv, rendered, shape);
                EXPECT_TRUE(c.file.contains(tc.written)) << portal_xsl::Name(shape);
            }
        }
}

// The groups of layout 2.00 and later the converter does not read, on a
// page that shows them all: each named by its box and item, in every shape.
TEST(PortalStylesheetGroups, SectionsNotReadAreNamed)
{
    const Invoice inv = richInvoice(3.10, 3, false);
    const QString rendered = portal_xsl::Render(inv.xml);
    for (PageShape shape : {PageShape::Stylesheet, PageShape::Live, PageShape::LiveOtherBrowser}) {
        SCOPED_TRACE(portal_xsl::Name(shape));
        THTMLToXMLConverter c;
        c.SetHTML(portal_xsl::Shape(rendered, shape));
        QTemporaryDir dir;
        ASSERT_TRUE(c.SaveToXML(dir.path()));
        QStringList named;
        for (const TLostValue& v : c.Report().Lost())
            if (v.tag.startsWith(u"section:"_s))
                named << v.where;
        EXPECT_EQ(str(named.join(u'\n')),
                  str(QStringList({u"Autorizados a acessar o XML da NF-e"_s, u"Deduções - Taxas e Contribuições"_s,
                                   u"Fornecimento Diário de Cana"_s,
                                   u"Informações do Registro de Aquisição de Cana"_s, u"Processo Referenciado"_s,
                                   u"Reboque"_s, u"Retenção de Tributos"_s, u"Retenção do ICMS"_s,
                                   u"Item 1 – Imposto Devolvido"_s, u"Item 2 – COFINSST"_s, u"Item 2 – PISST"_s,
                                   u"Item 5 – Detalhamento específico dos armamentos"_s,
                                   u"Item 7 – Documentos de Exportação"_s})
                          .join(u'\n')));
    }
}

INSTANTIATE_TEST_SUITE_P(Invoices, PortalStylesheetPages, ::testing::Range<size_t>(0, kInvoices),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string n = invoices()[info.param].name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

} // namespace
} // namespace lorvane::nfe
