// The groups read from boxes of their own, on a published invoice with the
// group added in the shape real invoices give it, drawn by the portal's own
// stylesheets in every live shape: the document read and the file written
// are compared with the invoice field by field, and the file validates.

#include "nfe/page/html_to_xml_converter.h"

#include "nfe/model/nfe_document.h"
#include "nfe/page/test_invoice_compare.h"
#include "nfe/page/test_portal_stylesheets.h"
#include "testsupport/xml_schema_validator.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;
using invoice_compare::report;
using invoice_compare::str;
using invoice_compare::testData;
using portal_xsl::PageShape;

const QString kSample400 = u"samples/nfe-4.00-35180834128745000152550010000474491454651420-nfe.xml"_s;

void insertAfter(QString& xml, const QString& at, const QString& text)
{
    const qsizetype i = xml.indexOf(at);
    ASSERT_GE(i, 0) << str(at);
    xml.insert(i + at.size(), text);
}

QDomElement infNFeOf(const QDomDocument& xml)
{
    const QDomElement root = xml.documentElement();
    return root.tagName() == u"NFe" ? root.firstChildElement(u"infNFe"_s)
                                    : root.firstChildElement(u"NFe"_s).firstChildElement(u"infNFe"_s);
}

TEST(PageGroups, GroupsAddedToAPublishedInvoiceReachTheFile)
{
    const struct {
        const char* name;
        std::function<void(QString&)> add;
        QStringList inFile; // as the 2.00 file holds it
    } cases[] = {
        // The import of the first product: its tax and its declaration with
        // two additions.
        {"import",
         [](QString& xml) {
             insertAfter(xml, u"<indTot>1</indTot>"_s,
                         u"<DI><nDI>1812345678</nDI><dDI>2018-07-20</dDI><xLocDesemb>PORTO DE SANTOS</xLocDesemb>"
                         u"<UFDesemb>SP</UFDesemb><dDesemb>2018-07-23</dDesemb><tpViaTransp>1</tpViaTransp>"
                         u"<vAFRMM>0.00</vAFRMM><tpIntermedio>1</tpIntermedio><cExportador>7741</cExportador>"
                         u"<adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic><cFabricante>7741</cFabricante></adi>"
                         u"<adi><nAdicao>1</nAdicao><nSeqAdic>2</nSeqAdic><cFabricante>7741</cFabricante>"
                         u"<vDescDI>12.50</vDescDI></adi></DI>"_s);
             insertAfter(xml, u"</IPINT>\n          </IPI>"_s,
                         u"<II><vBC>31217.50</vBC><vDespAdu>850.00</vDespAdu><vII>6243.50</vII><vIOF>0.00</vIOF></II>"_s);
         },
         {u"<II><vBC>31217.50</vBC><vDespAdu>850.00</vDespAdu><vII>6243.50</vII><vIOF>0.00</vIOF></II>"_s,
          u"<DI><nDI>1812345678</nDI><dDI>2018-07-20</dDI><xLocDesemb>PORTO DE SANTOS</xLocDesemb><UFDesemb>SP"
          u"</UFDesemb><dDesemb>2018-07-23</dDesemb><cExportador>7741</cExportador><adi><nAdicao>1</nAdicao>"
          u"<nSeqAdic>1</nSeqAdic><cFabricante>7741</cFabricante></adi><adi><nAdicao>1</nAdicao><nSeqAdic>2"
          u"</nSeqAdic><cFabricante>7741</cFabricante><vDescDI>12.50</vDescDI></adi></DI>"_s}},
        {"delivery place",
         [](QString& xml) {
             insertAfter(xml, u"</dest>"_s,
                         u"<entrega><CNPJ>53232886000165</CNPJ><xLgr>Rua Ema</xLgr><nro>7</nro><xCpl>GALPAO 2</xCpl>"
                         u"<xBairro>Jardim Shangri-la</xBairro><cMun>3522307</cMun><xMun>Itapetininga</xMun>"
                         u"<UF>SP</UF></entrega>"_s);
         },
         {u"<entrega><CNPJ>53232886000165</CNPJ><xLgr>Rua Ema</xLgr><nro>7</nro><xCpl>GALPAO 2</xCpl><xBairro>Jardim "
          u"Shangri-la</xBairro><cMun>3522307</cMun><xMun>Itapetininga</xMun><UF>SP</UF></entrega>"_s}},
        {"purchase, referenced invoice and observation",
         [](QString& xml) {
             insertAfter(xml, u"</verProc>"_s,
                         u"<NFref><refNFe>35180734128745000152550010000470011454651421</refNFe></NFref>"_s);
             insertAfter(xml, u"</infCpl>"_s, u"<obsCont xCampo=\"Pedido\"><xTexto>4471</xTexto></obsCont>"_s);
             insertAfter(xml, u"</infAdic>"_s,
                         u"<compra><xPed>PC-4471</xPed><xCont>CT 12/2018</xCont></compra>"_s);
         },
         {u"<NFref><refNFe>35180734128745000152550010000470011454651421</refNFe></NFref>"_s,
          u"<obsCont xCampo=\"Pedido\"><xTexto>4471</xTexto></obsCont>"_s,
          u"<compra><xPed>PC-4471</xPed><xCont>CT 12/2018</xCont></compra>"_s}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        QString xml = QString::fromUtf8(testData(kSample400));
        tc.add(xml);
        QDomDocument invoice;
        ASSERT_TRUE(invoice.setContent(xml));
        const QString rendered = portal_xsl::Render(xml.toUtf8());
        for (PageShape shape : {PageShape::Stylesheet, PageShape::Live, PageShape::LiveOtherBrowser}) {
            SCOPED_TRACE(portal_xsl::Name(shape));
            THTMLToXMLConverter c;
            c.SetHTML(portal_xsl::Shape(rendered, shape));
            QTemporaryDir dir;
            ASSERT_TRUE(c.SaveToXML(dir.path()));
            // Nothing is lost: the plain success.
            EXPECT_EQ(c.UnfilledFieldsMessage(), QString()) << str(c.UnfilledFieldsMessage());
            QFile f(dir.path() + u'/' + core::OnlyDigits(c.NFe()->infNFe.ID) + u"-rec.xml"_s);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            const QString file = QString::fromUtf8(bytes);
            for (const QString& part : tc.inFile)
                EXPECT_TRUE(file.contains(part)) << str(part);
            EXPECT_EQ(lorvane::testing::SchemaValidator::validate(
                          bytes, u"2.00"_s, lorvane::testing::SchemaValidator::Schema::NFeUnsigned),
                      QStringList());
            // Field by field, beside what layout 2.00 has no place for.
            const auto notKept = [&](const QString& path) {
                for (const TLostValue& v : c.Report().NotKept())
                    if (path.endsWith(v.tag))
                        return true;
                return false;
            };
            const QDomElement source = infNFeOf(invoice);
            const std::vector<invoice_compare::Mismatch> read =
                invoice_compare::CompareWithInvoice(source, *c.NFe(), notKept);
            EXPECT_TRUE(read.empty()) << report(read);
            QDomDocument written;
            ASSERT_TRUE(written.setContent(bytes));
            const std::vector<invoice_compare::Mismatch> inFile =
                invoice_compare::CompareFiles(source, infNFeOf(written), notKept);
            EXPECT_TRUE(inFile.empty()) << report(inFile);
        }
    }
}

} // namespace
} // namespace lorvane::nfe
