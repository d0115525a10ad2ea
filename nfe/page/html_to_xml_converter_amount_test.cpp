// Amounts too long for the file: a published 4.00 invoice drawn by the
// portal's stylesheets in the live shape, one money value of the page made
// longer than the file can hold. The page is refused in Portuguese by the
// label it shows, and no file is written; a long amount that fits converts
// to the cent.

#include "nfe/page/html_to_xml_converter.h"

#include "core/util/currency.h"
#include "core/util/exception.h"
#include "nfe/model/nfe_document.h"
#include "nfe/page/test_invoice_compare.h"
#include "nfe/page/test_portal_stylesheets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;

const QString& livePage()
{
    static const QString page = portal_xsl::Shape(
        portal_xsl::Render(invoice_compare::testData(
            u"samples/nfe-4.00-35180834128745000152550010000474491454651420-nfe.xml"_s)),
        portal_xsl::PageShape::Live);
    return page;
}

// The same invoice with a motorcycle as its first product, as a dealer's
// invoice shows it.
const QString& vehiclePage()
{
    static const QString page = [] {
        QString xml = QString::fromUtf8(invoice_compare::testData(
            u"samples/nfe-4.00-35180834128745000152550010000474491454651420-nfe.xml"_s));
        const qsizetype end = xml.indexOf(u"</prod>"_s);
        xml.insert(end, u"<veicProd><tpOp>1</tpOp><chassi>9C2KC1670PR512345</chassi><cCor>0003</cCor>"
                        u"<xCor>PRETA</xCor><pot>15</pot><cilin>162</cilin><pesoL>117.0000</pesoL>"
                        u"<pesoB>130.0000</pesoB><nSerie>PR512345</nSerie><tpComb>16</tpComb>"
                        u"<nMotor>KC16E1P512345</nMotor><CMT>0.2500</CMT><dist>1311</dist><anoMod>2025</anoMod>"
                        u"<anoFab>2024</anoFab><tpPint>S</tpPint><tpVeic>4</tpVeic><espVeic>1</espVeic><VIN>N</VIN>"
                        u"<condVeic>1</condVeic><cMod>123456</cMod><cCorDENATRAN>02</cCorDENATRAN><lota>2</lota>"
                        u"<tpRest>0</tpRest></veicProd>"_s);
        return portal_xsl::Shape(portal_xsl::Render(xml.toUtf8()), portal_xsl::PageShape::Live);
    }();
    return page;
}

// The same invoice with its first product imported: the item's import tax.
const QString& importPage()
{
    static const QString page = [] {
        QString xml = QString::fromUtf8(invoice_compare::testData(
            u"samples/nfe-4.00-35180834128745000152550010000474491454651420-nfe.xml"_s));
        const QString ipi = u"</IPINT>\n          </IPI>"_s;
        xml.insert(xml.indexOf(ipi) + ipi.size(),
                   u"<II><vBC>31217.50</vBC><vDespAdu>850.00</vDespAdu><vII>6243.50</vII><vIOF>0.00</vIOF></II>"_s);
        return portal_xsl::Shape(portal_xsl::Render(xml.toUtf8()), portal_xsl::PageShape::Live);
    }();
    return page;
}

// The page with the first value shown right after `before` (a label, a
// product's value cell) replaced by shown.
QString withValue(const QString& before, const QString& shown, const QString& original = livePage())
{
    const QRegularExpression value(QRegularExpression::escape(before) + u"(\\s*<span>)[^<]*(</span>)"_s);
    QString page = original;
    const QRegularExpressionMatch m = value.match(page);
    if (!m.hasMatch())
        throw core::Exception(u"the page shows no "_s + before);
    page.replace(m.capturedStart(), m.capturedLength(), before + m.captured(1) + shown + m.captured(2));
    return page;
}

// digits digits grouped by thousands, then ",00", as the page shows money.
QString amountOfDigits(int digits)
{
    QString integer = u"9"_s + QString(digits - 3, u'0');
    for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
        integer.insert(at, u'.');
    return integer + u",00"_s;
}

TEST(ConverterAmounts, AnAmountTooLongForTheFileRefusesThePageByItsLabel)
{
    struct Case {
        const char* where; // what the value follows on the page
        int digits;        // digits of the amount, its two decimals among them
        const char* named; // the label the message names
    };
    const Case cases[] = {
        // Beyond a double: read as 0 without a word, before.
        {"<label>Valor Total da NFe</label>", 320, "Valor Total da NFe"},
        // Beyond the money type: an English overflow naming nothing, before.
        {"<label>Valor Total da NFe</label>", 20, "Valor Total da NFe"},
        {"<label>Valor do Desconto</label>", 200, "Valor do Desconto"},
        {"<td class=\"fixo-prod-serv-vb\">", 40, "Valor(R$) do produto 1"},
        // Numbers read outside the money type: as 0, or as a count the
        // layout cannot hold, before.
        {"<label>Valor unitário de comercialização</label>", 320, "Valor unitário de comercialização"},
        {"<label>Quantidade</label>", 320, "Quantidade"},
        {"<label>Quantidade</label>", 20, "Quantidade"},
        {"<label>Série</label>", 320, "Série"},
        {"<label>CEP</label>", 320, "CEP do emitente"},
    };
    // The import tax's box, read apart from the item's main sections.
    const Case imported[] = {
        {"<label>Despesas Aduaneiras</label>", 20, "Despesas Aduaneiras"},
        {"<label>Despesas Aduaneiras</label>", 320, "Despesas Aduaneiras"},
    };
    std::vector<std::pair<Case, const QString*>> all;
    for (const Case& c : cases)
        all.emplace_back(c, &livePage());
    for (const Case& c : imported)
        all.emplace_back(c, &importPage());
    for (const auto& [c, page] : all) {
        SCOPED_TRACE(std::string(c.where) + " " + std::to_string(c.digits));
        THTMLToXMLConverter converter;
        converter.SetHTML(withValue(QString::fromUtf8(c.where), amountOfDigits(c.digits), *page));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        try {
            converter.SaveToXML(dir.path());
            ADD_FAILURE() << "page converted";
        } catch (const core::Exception& e) {
            EXPECT_TRUE(e.message().contains(u"\""_s + QString::fromUtf8(c.named) + u"\""_s)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::number(c.digits) + u" dígitos"_s)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(u"nenhum arquivo da NF-e foi gravado"_s)) << e.message().toStdString();
        }
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
}

TEST(ConverterAmounts, ALongAmountThatFitsConvertsToTheCent)
{
    // Thirteen digits before the comma: the most the file's totals hold.
    THTMLToXMLConverter converter;
    converter.SetHTML(withValue(u"<label>Valor Total da NFe</label>"_s, u"1.234.567.890.123,45"_s));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(converter.SaveToXML(dir.path()));
    EXPECT_EQ(converter.NFe()->Total.ICMSTot.vNF, core::Currency::fromRaw(12345678901234500));
}

// A vehicle's weights are read outside the money type: one the file cannot
// hold refuses the page by its label, as any other amount; one it holds is
// written as the page shows it.
TEST(ConverterAmounts, AVehicleWeightTooLongRefusesThePage)
{
    for (const char* label : {"Peso Líquido", "Peso Bruto"}) {
        SCOPED_TRACE(label);
        THTMLToXMLConverter converter;
        const QString before = u"<label>"_s + QString::fromUtf8(label) + u"</label>"_s;
        converter.SetHTML(withValue(before, amountOfDigits(320), vehiclePage()));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        try {
            converter.SaveToXML(dir.path());
            ADD_FAILURE() << "page converted with " << converter.NFe()->Det.Items(0).Prod.veicProd.pesoL.toStdString()
                          << " / " << converter.NFe()->Det.Items(0).Prod.veicProd.pesoB.toStdString();
        } catch (const core::Exception& e) {
            EXPECT_TRUE(e.message().contains(u"\""_s + QString::fromUtf8(label) + u"\""_s)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(u"320 dígitos"_s)) << e.message().toStdString();
        }
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
    THTMLToXMLConverter converter;
    converter.SetHTML(vehiclePage());
    QTemporaryDir dir;
    ASSERT_TRUE(converter.SaveToXML(dir.path()));
    EXPECT_EQ(converter.NFe()->Det.Items(0).Prod.veicProd.pesoL, u"117"_s);
    EXPECT_EQ(converter.NFe()->Det.Items(0).Prod.veicProd.pesoB, u"130"_s);
}

} // namespace
} // namespace lorvane::nfe
