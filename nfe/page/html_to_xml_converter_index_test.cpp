// Values that hold labels, separators and section titles of their own: the
// page still converts, and a value that only reads like a label or a title
// leaves the rest of the document as its plain twin gives it.

#include "nfe/page/html_to_xml_converter.h"

#include "core/util/exception.h"
#include "nfe/model/nfe_document.h"
#include "nfe/xml/nfe_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <utility>
#include <vector>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;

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

QString withoutDescriptions(QString document)
{
    static const QRegularExpression description(u"<xProd>[^<]*</xProd>"_s);
    return document.replace(description, u"<xProd/>"_s);
}

QString readPage(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw core::Exception(u"missing test page "_s + path);
    return QString::fromUtf8(f.readAll());
}

TEST(ConverterValuesLikeLabels, AreReadAsValues)
{
    const QString sample = readPage(QStringLiteral(LORVANE_SOURCE_DIR "/nfe/page/testdata/consulta_completa_regime_normal.html"));
    THTMLToXMLConverter plain;
    const QString plainDocument = written(plain, sample);
    const int products = plain.NFe()->Det.Count();
    ASSERT_GT(products, 0);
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
        const QString shown = QString::fromUtf8(to);
        QString page = sample;
        ASSERT_TRUE(page.contains(QString::fromUtf8(from))) << from;
        page.replace(QString::fromUtf8(from), shown);
        THTMLToXMLConverter c;
        const QString document = written(c, page);
        EXPECT_GT(c.NFe()->Det.Count(), 0) << to;
        // A value holding the page's own separator, a tag or a mark of the
        // converter is cut where the page's text is; any other value leaves
        // the rest of the document as it was.
        if (shown.contains(u'|') || shown.contains(u'<') || shown.contains(u'#'))
            continue;
        EXPECT_EQ(c.NFe()->Det.Count(), products) << to;
        EXPECT_EQ(withoutDescriptions(document), withoutDescriptions(plainDocument)) << to;
    }
}

} // namespace
} // namespace lorvane::nfe
