// What the user is told after a page is saved: nothing but success when the
// file holds what the page shows (beyond what layout 2.00 has no place for
// on any invoice of a later layout), else one plain line per value. Pages
// drawn by the portal's own stylesheets from published invoices, some with
// one value changed to the shape a real invoice gives it.

#include "nfe/page/conversion_report.h"

#include "nfe/model/nfe_document.h"
#include "nfe/page/html_to_xml_converter.h"
#include "nfe/page/test_invoice_compare.h"
#include "nfe/page/test_portal_stylesheets.h"
#include "nfe/xml/gerador.h"
#include "testsupport/xml_schema_validator.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;
using invoice_compare::str;
using invoice_compare::testData;

const QString kSample310 = u"samples/nfe-3.10-mod55-nfe.xml"_s;
const QString kSample400 = u"samples/nfe-4.00-35180834128745000152550010000474491454651420-nfe.xml"_s;
// A Simples Nacional issuer.
const QString kSample400Simples = u"samples/nfe-4.00-nfe_layout4_com_prot.xml"_s;

QByteArray edited(const QString& sample, const std::function<void(QString&)>& edit)
{
    QString xml = QString::fromUtf8(testData(sample));
    if (edit)
        edit(xml);
    return xml.toUtf8();
}

void replaceOnce(QString& xml, const QString& from, const QString& to)
{
    ASSERT_TRUE(xml.contains(from)) << str(from);
    xml.replace(xml.indexOf(from), from.size(), to);
}

// The 4.00 invoice sold abroad: a foreign buyer without CNPJ, in "EX", and
// the place of shipment.
void exportInvoice(QString& xml)
{
    replaceOnce(xml, u"<CNPJ>53232886000165</CNPJ>"_s, u"<idEstrangeiro>A1234567</idEstrangeiro>"_s);
    replaceOnce(xml, u"<cMun>3522307</cMun>\n          <xMun>Itapetininga</xMun>\n          <UF>SP</UF>\n          "
                     u"<CEP>18208123</CEP>\n          <cPais>1058</cPais>\n          <xPais>Brasil</xPais>"_s,
                u"<cMun>9999999</cMun>\n          <xMun>EXTERIOR</xMun>\n          <UF>EX</UF>\n          "
                u"<cPais>1600</cPais>\n          <xPais>CHINA, REPUBLICA POPULAR</xPais>"_s);
    replaceOnce(xml, u"<idDest>1</idDest>"_s, u"<idDest>3</idDest>"_s);
    xml.replace(u"<CFOP>5910</CFOP>"_s, u"<CFOP>7949</CFOP>"_s);
    replaceOnce(xml, u"</infNFe>"_s,
                u"<exporta><UFSaidaPais>SP</UFSaidaPais><xLocExporta>PORTO DE SANTOS</xLocExporta></exporta>"
                u"</infNFe>"_s);
}

struct Saved {
    QString message;
    QStringList lines;
    QString file;
};

Saved save(const QByteArray& invoice)
{
    Saved out;
    THTMLToXMLConverter c;
    c.SetHTML(portal_xsl::Shape(portal_xsl::Render(invoice), portal_xsl::PageShape::Live));
    QTemporaryDir dir;
    EXPECT_TRUE(c.SaveToXML(dir.path()));
    out.message = c.UnfilledFieldsMessage();
    out.lines = c.Alerts();
    QFile f(dir.path() + u'/' + core::OnlyDigits(c.NFe()->infNFe.ID) + u"-rec.xml"_s);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    out.file = QString::fromUtf8(bytes);
    EXPECT_EQ(lorvane::testing::SchemaValidator::validate(bytes, u"2.00"_s,
                                                          lorvane::testing::SchemaValidator::Schema::NFeUnsigned),
              QStringList());
    return out;
}

TEST(ConversionMessage, PlainSuccessUnlessAValueWasNotKept)
{
    const struct {
        const char* name;
        QString sample;
        std::function<void(QString&)> edit;
        QStringList lines; // empty: the plain success
    } cases[] = {
        // Destination, final consumer, presence, the recipient's IE
        // indicator and the emission's time and zone are shown, and not
        // worth a word.
        {"ordinary 4.00 invoice", kSample400, {}, {}},
        {"ordinary 3.10 invoice", kSample310, {}, {}},
        // The empty CNPJ of a foreign buyer is what 2.00 wants of an export.
        {"export 4.00 invoice", kSample400, exportInvoice, {}},
        {"relieved ICMS total", kSample400,
         [](QString& xml) { replaceOnce(xml, u"<vICMSDeson>0.00</vICMSDeson>"_s, u"<vICMSDeson>359.76</vICMSDeson>"_s); },
         {u"Totais – Valor do ICMS Desonerado: a página mostra \"359,76\"; não gravado (o leiaute 2.00 não tem este "
          u"campo)"_s}},
        // Layout 4.00 shows rates with four decimals; 2.00 keeps two.
        {"rates cut to the layout's decimals", kSample400,
         [](QString& xml) {
             replaceOnce(xml, u"<pICMS>18.00</pICMS>"_s, u"<pICMS>17.5050</pICMS>"_s);
             replaceOnce(xml, u"<pPIS>0.65</pPIS>"_s, u"<pPIS>0.6575</pPIS>"_s);
             // Four decimals that 2.00 keeps as they are: no line.
             replaceOnce(xml, u"<pCOFINS>3.00</pCOFINS>"_s, u"<pCOFINS>3.0000</pCOFINS>"_s);
         },
         {u"Item 1 – ICMS Normal e ST – Alíquota do ICMS Normal: a página mostra \"17,5050\"; gravado 17,51 (o "
          u"leiaute 2.00 guarda só 2 casas decimais)"_s,
          u"Item 1 – PIS – Alíquota: a página mostra \"0,6575\"; gravado 0,66 (o leiaute 2.00 guarda só 2 casas "
          u"decimais)"_s}},
        {"ordinary 4.00 invoice of the Simples Nacional", kSample400Simples, {}, {}},
        {"micro-entrepreneur", kSample400Simples,
         [](QString& xml) { replaceOnce(xml, u"<CRT>1</CRT>"_s, u"<CRT>4</CRT>"_s); },
         {u"Emitente – Código de Regime Tributário: a página mostra \"4\"; gravado 1 - Simples Nacional (o leiaute "
          u"2.00 não tem o código 4, MEI)"_s}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        const Saved s = save(edited(tc.sample, tc.edit));
        EXPECT_EQ(str(s.lines.join(u'\n')), str(tc.lines.join(u'\n')));
        if (tc.lines.isEmpty()) {
            EXPECT_EQ(s.message, QString()) << str(s.message);
            continue;
        }
        // The first line says the file was saved and what to check; one
        // line per value follows, none in the writer's technical form.
        const QStringList message = s.message.split(u'\n');
        ASSERT_GE(message.size(), 3) << str(s.message);
        EXPECT_TRUE(message[0].startsWith(u"Arquivo da NF-e baixado, mas confira"_s)) << str(message[0]);
        EXPECT_EQ(str(message.mid(2).join(u'\n')), str(tc.lines.join(u'\n')));
        EXPECT_FALSE(s.message.contains(u"TAG:"_s));
    }
}

TEST(ConversionMessage, ExportInvoiceKeepsTheShipment)
{
    const Saved s = save(edited(kSample400, exportInvoice));
    EXPECT_TRUE(s.file.contains(u"<exporta><UFEmbarq>SP</UFEmbarq><xLocEmbarq>PORTO DE SANTOS</xLocEmbarq></exporta>"_s));
    // The writer's own form of the buyer's missing CNPJ, which it reports:
    // no fault of this invoice, and not told (see above).
    const qsizetype dest = s.file.indexOf(u"<dest>"_s);
    EXPECT_EQ(str(s.file.mid(dest, 34)), "<dest><CNPJ>00000000000000</CNPJ><");
}

// A box of the page that shows labelled values the converter does not read
// is named with its labels; the sections it reads are not.
TEST(ConversionMessage, ASectionNothingWasReadOfIsNamed)
{
    const QString page = portal_xsl::Shape(portal_xsl::Render(testData(kSample400)), portal_xsl::PageShape::Live);
    const QString box = u"<fieldset><legend class=\"titulo-aba-interna\">Informações do Intermediador da Transação</legend>"
                        u"<table class=\"box\"><tr class=\"col-2\"><td><label>CNPJ do Intermediador</label>"
                        u"<span>11.222.333/0001-81</span></td><td><label>Identificador cadastrado no intermediador"
                        u"</label><span>LOJA-1</span></td><td><label>Observação</label><span></span></td></tr></table>"
                        u"</fieldset>"_s;
    // In the additional information's tab, after its first table.
    const qsizetype label = page.indexOf(u"Formato de Impressão DANFE"_s);
    ASSERT_GE(label, 0);
    const qsizetype after = page.indexOf(u"</table>"_s, label) + 8;
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        QString html = page;
        if (shown)
            html.insert(after, box);
        THTMLToXMLConverter c;
        c.SetHTML(html);
        QTemporaryDir dir;
        ASSERT_TRUE(c.SaveToXML(dir.path()));
        EXPECT_EQ(str(c.Alerts().join(u'\n')),
                  shown ? str(u"Informações do Intermediador da Transação – CNPJ do Intermediador, Identificador "
                              u"cadastrado no intermediador: não lidos para o arquivo; confira se lhe fazem falta"_s)
                        : std::string());
    }
}

// A 4.00 product's own observations, which layout 2.00 has no place for,
// are named field by field. The box is the portal's own drawing of an
// observations table (the invoice's, cut from the additional information)
// shown in the first product's details.
TEST(ConversionMessage, AProductsObservationsAreNamed)
{
    const QString xml = QString::fromUtf8(edited(kSample400, [](QString& x) {
        replaceOnce(x, u"</infAdic>"_s,
                    u"<obsCont xCampo=\"LOTE\"><xTexto>L-2018-07 validade 12/2019</xTexto></obsCont>"
                    u"<obsFisco xCampo=\"REGIME\"><xTexto>TTD 409</xTexto></obsFisco></infAdic>"_s);
    }));
    const QString drawn = portal_xsl::Shape(portal_xsl::Render(xml.toUtf8()), portal_xsl::PageShape::Live);
    QString page = drawn;
    QString boxes;
    for (const QString& title : {u"Observações do Fisco"_s, u"Observações do Contribuinte"_s}) {
        const qsizetype legend = page.indexOf(u">"_s + title + u"</legend>"_s);
        ASSERT_GE(legend, 0) << str(title);
        const qsizetype from = page.lastIndexOf(u"<fieldset"_s, legend);
        const qsizetype to = page.indexOf(u"</fieldset>"_s, legend) + 11;
        boxes += page.mid(from, to - from);
        page.remove(from, to - from);
    }
    // The end of the first product's details: where the second begins.
    const qsizetype first = page.indexOf(u"class=\"toggle box"_s);
    ASSERT_GE(first, 0);
    const qsizetype next = page.indexOf(u"class=\"toggle box"_s, first + 1);
    ASSERT_GT(next, first);
    const qsizetype second = page.lastIndexOf(u"<table"_s, next);
    page.insert(second, boxes);

    THTMLToXMLConverter c;
    c.SetHTML(page);
    QTemporaryDir dir;
    ASSERT_TRUE(c.SaveToXML(dir.path()));
    EXPECT_EQ(str(c.Alerts().join(u'\n')),
              str(u"Item 1 – Observações do Contribuinte – LOTE: a página mostra \"L-2018-07 validade 12/2019\"; não "
                  u"gravado (o leiaute 2.00 não tem este campo)\n"
                  u"Item 1 – Observações do Fisco – REGIME: a página mostra \"TTD 409\"; não gravado (o leiaute 2.00 "
                  u"não tem este campo)"_s));
    EXPECT_TRUE(c.UnfilledFieldsMessage().startsWith(u"Arquivo da NF-e baixado, mas confira"_s));
}

// The writer's alerts in the page's words: the section or item, the label
// and value the page shows, and what became of it; an alert that is no
// fault of the invoice at hand is not told.
TEST(ConversionMessage, WriterAlertsAreToldInThePagesWords)
{
    const auto alert = [](const char* path, const char* id, const char* tag, const char* description,
                          const char* reason) {
        TGeradorOpcoes o;
        o.SetFormatoAlerta(TConversionReport::WriterAlertFormat());
        QString line = o.FormatoAlerta();
        line.replace(u"%TAGNIVEL%"_s, QString::fromUtf8(path));
        line.replace(u"%ID%"_s, QString::fromUtf8(id));
        line.replace(u"%TAG%"_s, QString::fromUtf8(tag));
        line.replace(u"%DESCRICAO%"_s, QString::fromUtf8(description));
        line.replace(u"%MSG%"_s, QString::fromUtf8(reason));
        return line;
    };
    TNFe national;
    national.Dest.EnderDest.UF = u"SP"_s;
    national.Dest.EnderDest.cPais = 1058;
    TNFe foreign;
    foreign.Dest.EnderDest.UF = u"EX"_s;
    foreign.Dest.EnderDest.cPais = 1600;
    const QString invalidCnpj = alert("<dest>", "E02", "CNPJ", "CNPJ", "Conteúdo inválido");
    const struct {
        const char* name;
        const TNFe& nfe;
        QString alert;
        bool seen; // the page's value for it was noted while reading
        QString line;
    } cases[] = {
        {"relieved ICMS of an item", national,
         alert("<det nItem=\"3\"><imposto><ICMS><ICMS20>", "N27a", "vICMSDeson", "Valor do ICMS Desoneração",
               "Não existe na versão 2.00 do leiaute; valor não gerado"),
         true, u"Item 3 – ICMS Normal e ST – Valor ICMS Desonerado: a página mostra \"359,76\"; não gravado (o leiaute "
               u"2.00 não tem este campo)"_s},
        {"a field without a value noted", national,
         alert("<emit>", "C03", "xNome", "Razão Social ou Nome do emitente", "Nenhum valor informado"), false,
         u"Emitente – Razão Social ou Nome do emitente: não gravado: o leiaute 2.00 exige este campo e a página não o "
         u"mostra"_s},
        {"national buyer's CNPJ", national, invalidCnpj, false,
         u"Destinatário – CNPJ: gravado como está, mas o leiaute 2.00 não o aceita assim"_s},
        {"foreign buyer's empty CNPJ", foreign, invalidCnpj, false, QString()},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        TConversionReport r;
        if (tc.seen)
            r.Saw(u"vICMSDeson"_s, 3, u"Item 3 – ICMS Normal e ST"_s, u"Valor ICMS Desonerado"_s, u"359,76"_s);
        const QString technical = r.WriterAlert(tc.alert, tc.nfe);
        // The log keeps the writer's own form.
        EXPECT_TRUE(technical.startsWith(u"TAG:"_s)) << str(technical);
        EXPECT_EQ(str(r.Lines().join(u'\n')), str(tc.line));
        EXPECT_EQ(r.Message().isEmpty(), tc.line.isEmpty());
    }
}

// Each number the page shows is compared with the element of its own item's
// group in the written file, however the groups of the items follow one
// another; a value already told is not told again, and one the file does not
// hold is left to what reports it.
TEST(ConversionReportNumbers, EachNumberIsComparedInItsOwnItemsGroup)
{
    const QString written =
        u"<NFe><infNFe Id=\"NFe1\"><det nItem=\"1\"><prod><vProd>10.00</vProd></prod><imposto><ICMS><ICMS00>"
        u"<vBC>10.00</vBC><pICMS>17.51</pICMS><vICMS>1.75</vICMS></ICMS00></ICMS><IPI><IPITrib><vBC>10.00</vBC>"
        u"<pIPI>5.00</pIPI><vIPI>0.50</vIPI></IPITrib></IPI></imposto></det><det nItem=\"2\"><imposto><ICMS><ICMS00>"
        u"<vBC>20.00</vBC><pICMS>12.00</pICMS></ICMS00></ICMS></imposto></det><total><ICMSTot><vBC>30.00</vBC>"
        u"</ICMSTot></total></infNFe></NFe>"_s;
    TConversionReport r;
    r.Lose({u"Item 1 – IPI"_s, u"Valor do IPI"_s, u"0,50"_s, u"não gravado"_s, u"vIPI"_s, 1});
    const struct {
        const char* tag;
        int item;
        const char* shown;
    } numbers[] = {
        {"ICMS/vBC", 1, "10,00"},     // as written
        {"IPI/vBC", 1, "10,0000"},    // as written, with the page's zeros
        {"IPI/pIPI", 1, "5,5"},       // another group of the same item
        {"ICMS/pICMS", 1, "17,5050"}, // cut to the layout's decimals
        {"IPI/vIPI", 1, "0,55"},    // already told
        {"ICMS/vICMS", 1, "1,80"},  // its group again, after another
        {"ICMS/pICMS", 2, "12,5"},
        {"ICMS/pICMS", 2, "99,00"}, // told just above
        {"ICMS/vBC", 2, "20,00"},
        {"IPI/pIPI", 2, "1,00"},    // no such group in the item
        {"ICMS/vBC", 3, "1,00"},    // no such item in the file
    };
    for (const auto& n : numbers)
        r.Number(QString::fromLatin1(n.tag), n.item, u"Item %1"_s.arg(n.item), QString::fromLatin1(n.tag),
                 QString::fromUtf8(n.shown));
    r.WrittenNumbers(written);
    EXPECT_EQ(str(r.Lines().join(u'\n')),
              str(u"Item 1 – IPI – Valor do IPI: a página mostra \"0,50\"; não gravado\n"
                  u"Item 1 – IPI/pIPI: a página mostra \"5,5\"; gravado 5,00\n"
                  u"Item 1 – ICMS/pICMS: a página mostra \"17,5050\"; gravado 17,51 (o leiaute 2.00 guarda só 2 casas "
                  u"decimais)\n"
                  u"Item 1 – ICMS/vICMS: a página mostra \"1,80\"; gravado 1,75\n"
                  u"Item 2 – ICMS/pICMS: a página mostra \"12,5\"; gravado 12,00"_s));
}

} // namespace
} // namespace lorvane::nfe
