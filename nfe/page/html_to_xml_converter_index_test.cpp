// Labels and section titles found through the page's field index against
// the plain search through each section's text: the same document from
// every test page, and from pages whose values hold labels, separators and
// titles of their own.

#include "nfe/page/html_to_xml_converter.h"

#include "core/util/exception.h"
#include "nfe/model/nfe_document.h"
#include "nfe/xml/nfe_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include <utility>
#include <vector>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;

class PlainSearchConverter : public THTMLToXMLConverter {
public:
    PlainSearchConverter() { fIndexLabels = false; }
};

// The document as the writer gives it, with what the page could not fill.
QString written(THTMLToXMLConverter& c, const QString& page)
{
    c.SetHTML(page);
    c.Convert();
    TNFe& nfe = *c.NFe();
    if (nfe.Ide.cNF == 0)
        nfe.Ide.cNF = -2;
    TNFeW writer(nfe);
    writer.GerarXml();
    return writer.Gerador().ArquivoFormatoXML() + u"\n"_s + writer.Gerador().ListaDeAlertas().Text();
}

QString readPage(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw core::Exception(u"missing test page "_s + path);
    return QString::fromUtf8(f.readAll());
}

TEST(ConverterLabelIndex, GivesTheDocumentThePlainSearchGives)
{
    std::vector<std::pair<QString, QString>> pages;
    for (const QString& folder : {QStringLiteral(LORVANE_SOURCE_DIR "/nfe/page/testdata"),
                                  QStringLiteral(LORVANE_TESTDATA_DIR "/pages")}) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({u"*.html"_s}, QDir::Files, QDir::Name))
            pages.emplace_back(name, readPage(dir.filePath(name)));
    }
    ASSERT_GE(pages.size(), 5u);
    const QString sample = pages.front().second;
    // Values that read as labels, separators (overlapping ones too) and
    // section titles, in a product and in the issuer's data.
    const std::pair<const char*, const char*> twists[] = {
        {"Café torrado e moído 500g", "Caixa |&amp;| CFOP |&amp;| 9999"},
        {"Café torrado e moído 500g", "Caixa |&amp;|&amp;| Código NCM |&amp;|&amp;| 1"},
        {"Café torrado e moído 500g", "ICMS Normal e ST"},
        {"Açúcar cristal 5kg", "x <legend>PIS</legend> y"},
        {"Açúcar cristal 5kg", "|&amp;|Valor|&amp;|"},
        // Ampersands alone and in runs beside the separator's own.
        {"Açúcar cristal 5kg", "A &amp; B &amp;|&amp;|&amp;|&amp; |&amp;&amp;| CFOP"},
        // Marks the converter puts in the page, overlapping, and the totals'
        // title, shown by a product.
        {"Açúcar cristal 5kg", "Caixa #PRODUTO#PRODUTO# 7"},
        {"Café torrado e moído 500g", "#QUADRO#|&amp;|Totais|&amp;| 2"},
    };
    for (const auto& [from, to] : twists) {
        QString page = sample;
        ASSERT_TRUE(page.contains(QString::fromUtf8(from))) << from;
        page.replace(QString::fromUtf8(from), QString::fromUtf8(to));
        pages.emplace_back(QString::fromUtf8(to), page);
    }
    for (const auto& [name, page] : pages) {
        THTMLToXMLConverter indexed;
        PlainSearchConverter plain;
        const QString expected = written(plain, page);
        EXPECT_EQ(written(indexed, page), expected) << name.toStdString();
        EXPECT_EQ(indexed.NFe()->Det.Count(), plain.NFe()->Det.Count()) << name.toStdString();
        EXPECT_GT(indexed.NFe()->Det.Count(), 0) << name.toStdString();
    }
}

} // namespace
} // namespace lorvane::nfe
