// Published NF-e files through the reader: each value the reader puts in the
// model is compared with an independent reading of the same file by an XML
// parser (libxml2 with XPath), then the document is written again and the
// text checked against its layout's schema.

#include "nfe/xml/nfe_reader.h"

#include "nfe/rules/code_tables.h"
#include "nfe/rules/nfe_code_tables.h"
#include "nfe/rules/nfe_rules.h"
#include "nfe/rules/time_zone.h"
#include "nfe/xml/nfe_writer.h"
#include "nfe/xml/test_nfe_rich_fixture.h"
#include "testsupport/xml_schema_validator.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <QDir>
#include <QFile>

#include <cmath>
#include <memory>
#include <string>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;

std::string str(const QString& s)
{
    return s.toStdString();
}

QString samplesDir()
{
    return QStringLiteral(LORVANE_TESTDATA_DIR "/samples");
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// XPath over one parsed file, the NF-e namespace bound to "n".
class XPathReading {
public:
    explicit XPathReading(const QByteArray& bytes)
        : fDoc(xmlReadMemory(bytes.constData(), int(bytes.size()), "sample.xml", nullptr, XML_PARSE_NONET),
               xmlFreeDoc),
          fCtx(fDoc ? xmlXPathNewContext(fDoc.get()) : nullptr, xmlXPathFreeContext)
    {
        if (fCtx)
            xmlXPathRegisterNs(fCtx.get(), BAD_CAST "n", BAD_CAST kNFeNamespace);
    }

    bool ok() const { return fCtx != nullptr; }

    // string(expr), whitespace at both ends removed.
    QString text(const QString& expr) const
    {
        return evaluate(u"string("_s + expr + u')').trimmed();
    }
    double number(const QString& expr) const
    {
        const QString t = text(expr);
        return t.isEmpty() ? 0.0 : t.toDouble();
    }
    int count(const QString& expr) const { return int(evaluate(u"count("_s + expr + u')').toDouble()); }
    bool exists(const QString& expr) const { return count(expr) > 0; }

private:
    QString evaluate(const QString& expr) const
    {
        const QByteArray e = expr.toUtf8();
        std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)> obj(
            xmlXPathEvalExpression(BAD_CAST e.constData(), fCtx.get()), xmlXPathFreeObject);
        if (!obj)
            return {};
        if (obj->type == XPATH_NUMBER)
            return QString::number(obj->floatval, 'g', 17);
        if (obj->type == XPATH_STRING)
            return QString::fromUtf8(reinterpret_cast<const char*>(obj->stringval));
        return {};
    }

    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> fDoc;
    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> fCtx;
};

// One compared field: how the parser sees it and what the reader made of it.
struct Comparison {
    QString path;
    QString esperado; // the parser's text
    QString lido;     // the model's value as text
    bool numero = false;
};

class Comparisons {
public:
    explicit Comparisons(const XPathReading& x) : fX(x) {}

    void text(const QString& path, const QString& lido) { fList.append({path, fX.text(path), lido, false}); }
    void number(const QString& path, double lido)
    {
        fList.append({path, QString::number(fX.number(path), 'g', 17), QString::number(lido, 'g', 17), true});
    }
    void number(const QString& path, const Currency& lido) { number(path, lido.toDouble()); }
    // A date-time: the parser's text up to the seconds; a UTC offset is shown
    // by the file but not kept by the model.
    void dateTime(const QString& path, TDateTime lido)
    {
        fList.append({path, fX.text(path).left(19), lido == 0 ? QString() : DateTimeToXmlText(lido), false});
    }
    void date(const QString& path, TDateTime lido)
    {
        fList.append({path, fX.text(path), lido == 0 ? QString() : DateTimeToXmlText(lido).left(10), false});
    }

    int size() const { return int(fList.size()); }

    void expectAllEqual() const
    {
        for (const Comparison& c : fList) {
            if (c.numero)
                EXPECT_NEAR(c.esperado.toDouble(), c.lido.toDouble(), 1e-9) << str(c.path);
            else
                EXPECT_EQ(str(c.esperado), str(c.lido)) << str(c.path);
        }
    }

private:
    const XPathReading& fX;
    QList<Comparison> fList;
};

// The fields compared in every file: key, issuer, recipient, every item's
// product and tax values, totals, transport, payments and protocol.
void compareDocument(const TNFe& nfe, const XPathReading& x, Comparisons& c)
{
    const QString inf = u"//n:infNFe"_s;
    const QString ide = inf + u"/n:ide/n:"_s;
    c.text(inf + u"/@Id"_s, nfe.infNFe.ID);
    c.number(inf + u"/@versao"_s, nfe.infNFe.Versao);
    c.number(ide + u"cUF"_s, nfe.Ide.cUF);
    c.number(ide + u"cNF"_s, nfe.Ide.cNF);
    c.text(ide + u"natOp"_s, nfe.Ide.natOp);
    c.number(ide + u"mod"_s, nfe.Ide.modelo);
    c.number(ide + u"serie"_s, nfe.Ide.serie);
    c.number(ide + u"nNF"_s, nfe.Ide.nNF);
    if (x.exists(ide + u"dhEmi"_s))
        c.dateTime(ide + u"dhEmi"_s, nfe.Ide.dEmi);
    else
        c.date(ide + u"dEmi"_s, nfe.Ide.dEmi);
    c.text(ide + u"tpNF"_s, TipoNFeToStr(nfe.Ide.tpNF));
    c.number(ide + u"cMunFG"_s, nfe.Ide.cMunFG);
    c.text(ide + u"tpEmis"_s, TipoEmissaoToStr(nfe.Ide.tpEmis));
    c.number(ide + u"cDV"_s, nfe.Ide.cDV);
    c.text(ide + u"tpAmb"_s, TipoAmbienteToStr(nfe.Ide.tpAmb));
    c.text(ide + u"finNFe"_s, FinalidadeNFeToStr(nfe.Ide.finNFe));
    c.text(ide + u"verProc"_s, nfe.Ide.verProc);

    const QString emit = inf + u"/n:emit/n:"_s;
    c.text(emit + u"CNPJ | "_s + emit + u"CPF"_s, nfe.Emit.CNPJCPF);
    c.text(emit + u"xNome"_s, nfe.Emit.xNome);
    c.text(emit + u"IE"_s, nfe.Emit.IE);
    c.text(emit + u"CRT"_s, CRTToStr(nfe.Emit.CRT));
    const QString ender = emit + u"enderEmit/n:"_s;
    c.text(ender + u"xLgr"_s, nfe.Emit.EnderEmit.xLgr);
    c.text(ender + u"nro"_s, nfe.Emit.EnderEmit.nro);
    c.text(ender + u"xBairro"_s, nfe.Emit.EnderEmit.xBairro);
    c.number(ender + u"cMun"_s, nfe.Emit.EnderEmit.cMun);
    c.text(ender + u"xMun"_s, nfe.Emit.EnderEmit.xMun);
    c.text(ender + u"UF"_s, nfe.Emit.EnderEmit.UF);
    c.number(ender + u"CEP"_s, nfe.Emit.EnderEmit.CEP);

    if (x.exists(inf + u"/n:dest"_s)) {
        const QString dest = inf + u"/n:dest/n:"_s;
        c.text(dest + u"CNPJ | "_s + dest + u"CPF"_s, nfe.Dest.CNPJCPF);
        c.text(dest + u"xNome"_s, nfe.Dest.xNome);
        c.text(dest + u"enderDest/n:xMun"_s, nfe.Dest.EnderDest.xMun);
        c.text(dest + u"enderDest/n:UF"_s, nfe.Dest.EnderDest.UF);
    }

    EXPECT_EQ(x.count(inf + u"/n:det"_s), nfe.Det.Count());
    for (int i = 0; i < nfe.Det.Count(); ++i) {
        const TDetCollectionItem& d = nfe.Det.Items(i);
        const QString det = u"(%1/n:det)[%2]"_s.arg(inf).arg(i + 1);
        c.number(det + u"/@nItem"_s, d.Prod.nItem);
        const QString prod = det + u"/n:prod/n:"_s;
        c.text(prod + u"cProd"_s, d.Prod.cProd);
        c.text(prod + u"xProd"_s, d.Prod.xProd);
        c.text(prod + u"NCM"_s, d.Prod.NCM);
        c.text(prod + u"CFOP"_s, d.Prod.CFOP);
        c.text(prod + u"uCom"_s, d.Prod.uCom);
        c.number(prod + u"qCom"_s, d.Prod.qCom);
        c.number(prod + u"vUnCom"_s, d.Prod.vUnCom);
        c.number(prod + u"vProd"_s, d.Prod.vProd);
        c.number(prod + u"vDesc"_s, d.Prod.vDesc);
        const QString icms = det + u"/n:imposto/n:ICMS/*/n:"_s;
        if (x.exists(det + u"/n:imposto/n:ICMS"_s)) {
            c.text(icms + u"orig"_s, OrigemMercadoriaToStr(d.Imposto.ICMS.orig));
            if (x.exists(icms + u"CSOSN"_s))
                c.text(icms + u"CSOSN"_s, CSOSNIcmsToStr(d.Imposto.ICMS.CSOSN));
            else
                c.text(icms + u"CST"_s, CSTIcmsToStr(d.Imposto.ICMS.CST));
            c.number(icms + u"vBC"_s, d.Imposto.ICMS.vBC);
            c.number(icms + u"pICMS"_s, d.Imposto.ICMS.pICMS);
            c.number(icms + u"vICMS"_s, d.Imposto.ICMS.vICMS);
            c.number(icms + u"vCredICMSSN"_s, d.Imposto.ICMS.vCredICMSSN);
        }
        const QString pis = det + u"/n:imposto/n:PIS/*/n:"_s;
        c.text(pis + u"CST"_s, x.exists(pis + u"CST"_s) ? CstPisToStr(d.Imposto.PIS.CST) : QString());
        c.number(pis + u"vPIS"_s, d.Imposto.PIS.vPIS);
        const QString cofins = det + u"/n:imposto/n:COFINS/*/n:"_s;
        c.text(cofins + u"CST"_s, x.exists(cofins + u"CST"_s) ? CstCofinsToStr(d.Imposto.COFINS.CST) : QString());
        c.number(cofins + u"vCOFINS"_s, d.Imposto.COFINS.vCOFINS);
        const QString issqn = det + u"/n:imposto/n:ISSQN/n:"_s;
        c.number(issqn + u"vISSQN"_s, d.Imposto.ISSQN.vISSQN);
        c.text(det + u"/n:infAdProd"_s, d.infAdProd);
    }

    const QString tot = inf + u"/n:total/n:ICMSTot/n:"_s;
    c.number(tot + u"vBC"_s, nfe.Total.ICMSTot.vBC);
    c.number(tot + u"vICMS"_s, nfe.Total.ICMSTot.vICMS);
    c.number(tot + u"vBCST"_s, nfe.Total.ICMSTot.vBCST);
    c.number(tot + u"vProd"_s, nfe.Total.ICMSTot.vProd);
    c.number(tot + u"vFrete"_s, nfe.Total.ICMSTot.vFrete);
    c.number(tot + u"vDesc"_s, nfe.Total.ICMSTot.vDesc);
    c.number(tot + u"vPIS"_s, nfe.Total.ICMSTot.vPIS);
    c.number(tot + u"vCOFINS"_s, nfe.Total.ICMSTot.vCOFINS);
    c.number(tot + u"vNF"_s, nfe.Total.ICMSTot.vNF);
    c.number(tot + u"vTotTrib"_s, nfe.Total.ICMSTot.vTotTrib);
    c.number(inf + u"/n:total/n:ISSQNtot/n:vServ"_s, nfe.Total.ISSQNtot.vServ);

    const QString transp = inf + u"/n:transp/n:"_s;
    c.text(transp + u"modFrete"_s, ModalidadeFreteToStr(nfe.Transp.modFrete));
    c.text(transp + u"transporta/n:xNome"_s, nfe.Transp.Transporta.xNome);
    EXPECT_EQ(x.count(transp + u"vol"_s), nfe.Transp.Vol.Count());
    for (int i = 0; i < nfe.Transp.Vol.Count(); ++i) {
        const QString vol = u"(%1vol)[%2]/n:"_s.arg(transp).arg(i + 1);
        c.number(vol + u"qVol"_s, nfe.Transp.Vol.Items(i).qVol);
        c.number(vol + u"pesoB"_s, nfe.Transp.Vol.Items(i).pesoB);
    }

    EXPECT_EQ(x.count(inf + u"/n:cobr/n:dup"_s), nfe.Cobr.Dup.Count());
    for (int i = 0; i < nfe.Cobr.Dup.Count(); ++i)
        c.number(u"(%1/n:cobr/n:dup)[%2]/n:vDup"_s.arg(inf).arg(i + 1), nfe.Cobr.Dup.Items(i).vDup);

    // Payments: detPag from 4.00, pag itself before.
    const QString pagPath = x.exists(inf + u"/n:pag/n:detPag"_s) ? inf + u"/n:pag/n:detPag"_s : inf + u"/n:pag"_s;
    if (nfe.infNFe.Versao >= 3.0) {
        EXPECT_EQ(x.count(pagPath), nfe.pag.Count());
        for (int i = 0; i < nfe.pag.Count(); ++i) {
            const QString p = u"(%1)[%2]/n:"_s.arg(pagPath).arg(i + 1);
            c.text(p + u"tPag"_s, FormaPagamentoToStr(nfe.pag.Items(i).tPag));
            c.number(p + u"vPag"_s, nfe.pag.Items(i).vPag);
        }
    }

    c.text(inf + u"/n:infAdic/n:infCpl"_s, nfe.InfAdic.infCpl);

    const QString prot = u"//n:protNFe/n:infProt/n:"_s;
    c.text(prot + u"chNFe"_s, nfe.procNFe.chNFe());
    c.text(prot + u"nProt"_s, nfe.procNFe.nProt());
    c.number(prot + u"cStat"_s, nfe.procNFe.cStat());
    c.text(prot + u"xMotivo"_s, nfe.procNFe.xMotivo());
    c.dateTime(prot + u"dhRecbto"_s, nfe.procNFe.dhRecbto());
    c.text(u"//*[local-name()='DigestValue']"_s, nfe.signature.DigestValue());
}

class NFeReaderSamples : public nfe_fixture::FixedTimeZoneTest {};

TEST_F(NFeReaderSamples, EverySampleReadsAsAnXmlParserReadsItAndIsWrittenAgainValid)
{
    const QStringList files = QDir(samplesDir()).entryList({u"*.xml"_s}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 5);
    for (const QString& name : files) {
        SCOPED_TRACE(str(name));
        const QByteArray bytes = readBytes(samplesDir() + u'/' + name);
        ASSERT_FALSE(bytes.isEmpty());
        const XPathReading x(bytes);
        ASSERT_TRUE(x.ok());

        TNFe nfe;
        const QList<TNFeRAviso> avisos = nfe.SetXMLString(bytes);
        EXPECT_TRUE(avisos.isEmpty()) << str(avisos.value(0).Campo + u" = "_s + avisos.value(0).Texto);

        Comparisons c(x);
        compareDocument(nfe, x, c);
        EXPECT_GE(c.size(), 40);
        c.expectAllEqual();

        TNFeW writer(nfe);
        writer.GerarXml();
        const QString xml = writer.Gerador().ArquivoFormatoXML();
        const auto schema = xml.startsWith(u"<nfeProc"_s) ? testing::SchemaValidator::Schema::ProcNFe
                                                           : testing::SchemaValidator::Schema::NFeSigned;
        const QStringList problems =
            testing::SchemaValidator::validate(xml.toUtf8(), nfe.infNFe.VersaoStr().mid(8, 4), schema);
        EXPECT_TRUE(problems.isEmpty()) << str(problems.join(u'\n')) << "\nalerts:\n"
                                        << str(writer.Gerador().ListaDeAlertas().Text());
    }
}

// The published 4.00 invoice (21 items, a protocol), as text to edit.
QString sample400()
{
    return DecodeXmlBytes(
        readBytes(samplesDir() + u"/nfe-4.00-35180834128745000152550010000474491454651420-nfe.xml"_s));
}

QString edited(QString text, const QString& before, const QString& after)
{
    EXPECT_TRUE(text.contains(before)) << str(before);
    return text.replace(text.indexOf(before), before.size(), after);
}

// What other generators add and the model has no place for: each element
// is reported by its path with its text, a group once; the rest of the
// file reads as before.
TEST_F(NFeReaderSamples, ElementsNotReadAreReportedByTheirPath)
{
    QString text = sample400();
    text = edited(text, u"<mod>55</mod>"_s, u"<indPag>0</indPag><mod>55</mod>"_s);
    text = edited(text, u"<xNome>REPRESENTACAO COMERCIAL ALIMENTICIOS LTDA</xNome>"_s,
                  u"<xNome>REPRESENTACAO COMERCIAL ALIMENTICIOS LTDA</xNome><xFant>REPRESENTACAO</xFant>"_s);
    text = edited(text, u"</dest>"_s, u"<CNAE>4637107</CNAE><CRT>3</CRT></dest>"_s);
    text = edited(text, u"</imposto>"_s, u"<gFuturo><vFuturo>1.00</vFuturo><cFuturo>7</cFuturo></gFuturo></imposto>"_s);

    TNFe plain;
    ASSERT_TRUE(plain.SetXMLString(sample400()).isEmpty());
    TNFe nfe;
    const QList<TNFeRAviso> avisos = nfe.SetXMLString(text);
    const QString infNFe = u"nfeProc/NFe/infNFe/"_s;
    const QList<TNFeRAviso> expected = {
        {infNFe + u"ide/indPag"_s, u"0"_s},
        {infNFe + u"dest/xFant"_s, u"REPRESENTACAO"_s},
        {infNFe + u"dest/CNAE"_s, u"4637107"_s},
        {infNFe + u"dest/CRT"_s, u"3"_s},
        {infNFe + u"det[1]/imposto/gFuturo"_s, u"grupo não lido"_s},
    };
    QStringList got;
    for (const TNFeRAviso& a : avisos)
        got << a.Campo + u" = "_s + a.Texto;
    EXPECT_EQ(avisos, expected) << str(got.join(u'\n'));

    // Nothing else changes: the recipient, the items and the payment
    // indicator of the payments are those of the file without the additions.
    EXPECT_EQ(nfe.Dest.xNome, plain.Dest.xNome);
    EXPECT_EQ(nfe.Dest.CNPJCPF, plain.Dest.CNPJCPF);
    EXPECT_EQ(nfe.Det.Count(), plain.Det.Count());
    EXPECT_EQ(nfe.Det[0].Imposto.ICMS.vBC, plain.Det[0].Imposto.ICMS.vBC);
}

// Numbers the model cannot hold as written refuse the file, naming the
// field: read as 0 they would change the invoice (its access key, its amounts).
TEST_F(NFeReaderSamples, NumbersThatDoNotFitRefuseTheFileNamingTheField)
{
    const QString text = sample400();
    const QString nNF = u"<nNF>47449</nNF>"_s;
    const QString vProd = u"<vProd>10.25</vProd>"_s;
    const QString vUnCom = u"<vUnCom>5.1231600</vUnCom>"_s;
    const QString cMunFG = u"<cMunFG>3549102</cMunFG>"_s;
    struct Case {
        QString before;
        QString after;
        QString field;
    };
    const Case cases[] = {
        {nNF, u"<nNF>1234567890</nNF>"_s, u"ide/nNF"_s},
        {nNF, u"<nNF>99999999999</nNF>"_s, u"ide/nNF"_s},
        // One past the largest 32-bit number: 64 bits would hold it.
        {cMunFG, u"<cMunFG>2147483648</cMunFG>"_s, u"ide/cMunFG"_s},
        {vProd, u"<vProd>NaN</vProd>"_s, u"det[1]/prod/vProd"_s},
        {vProd, u"<vProd>Infinity</vProd>"_s, u"det[1]/prod/vProd"_s},
        {vProd, u"<vProd>1e400</vProd>"_s, u"det[1]/prod/vProd"_s},
        {vProd, u"<vProd>"_s + QString(309, u'9') + u"</vProd>"_s, u"det[1]/prod/vProd"_s},
        {vProd, u"<vProd>1"_s + QString(308, u'0') + u"</vProd>"_s, u"det[1]/prod/vProd"_s},
        {vUnCom, u"<vUnCom>1e400</vUnCom>"_s, u"det[1]/prod/vUnCom"_s},
        {vUnCom, u"<vUnCom>-Infinity</vUnCom>"_s, u"det[1]/prod/vUnCom"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.after.left(40)));
        TNFe nfe;
        try {
            nfe.SetXMLString(edited(text, c.before, c.after));
            ADD_FAILURE() << "read without a word";
        } catch (const core::Exception& e) {
            EXPECT_TRUE(e.message().contains(u"O campo "_s + c.field + u' ')) << str(e.message());
        }
    }
    // The largest number the key holds and amounts as generators write them read.
    TNFe nfe;
    EXPECT_NO_THROW(nfe.SetXMLString(edited(edited(text, nNF, u"<nNF>999999999</nNF>"_s), vProd, u"<vProd>1,025.50</vProd>"_s)));
    EXPECT_EQ(nfe.Ide.nNF, 999999999);
    EXPECT_EQ(nfe.Det[0].Prod.vProd, Currency::fromText(u"1025.50").value());
}

// The layout's limit of 990 items: more are read, and reported.
TEST_F(NFeReaderSamples, MoreItemsThanTheLayoutTakesAreReported)
{
    const QString text = sample400();
    const qsizetype from = text.indexOf(u"<det nItem=\"1\">"_s);
    const qsizetype to = text.indexOf(u"</det>"_s, from) + 6;
    const QString item = text.mid(from, to - from);
    const qsizetype total = text.indexOf(u"<total>"_s);
    for (int items : {990, 991}) {
        SCOPED_TRACE(items);
        QString more;
        for (int n = 22; n <= items; ++n)
            more += QString(item).replace(u"nItem=\"1\""_s, u"nItem=\"%1\""_s.arg(n));
        TNFe nfe;
        const QList<TNFeRAviso> avisos = nfe.SetXMLString(QString(text).insert(total, more));
        EXPECT_EQ(nfe.Det.Count(), items);
        EXPECT_EQ(nfe.Det[items - 1].Prod.nItem, items);
        const TNFeRAviso tooMany{u"det"_s, u"991 itens: o leiaute admite no máximo 990"_s};
        EXPECT_EQ(avisos, items > 990 ? QList<TNFeRAviso>{tooMany} : QList<TNFeRAviso>{});
    }
}

// A product nested a million levels deep inside an item is refused, not
// read as an item without product fields.
TEST_F(NFeReaderSamples, ElementsNestedPastTheLayoutRefuseTheFile)
{
    const int levels = 1000000;
    QString nested;
    nested.reserve(levels * 13 + 64);
    for (int i = 0; i < levels; ++i)
        nested += u"<prod>";
    nested += u"<cProd>1</cProd>";
    for (int i = 0; i < levels; ++i)
        nested += u"</prod>";
    TNFe nfe;
    try {
        nfe.SetXMLString(edited(sample400(), u"<cProd>1094</cProd>"_s, nested));
        ADD_FAILURE() << "read without a word";
    } catch (const core::Exception& e) {
        EXPECT_TRUE(e.message().startsWith(u"O elemento nfeProc/NFe/infNFe/det[1]/prod/prod/… está aninhado"_s))
            << str(e.message());
    }
    // The layout's own depth reads.
    EXPECT_NO_THROW(nfe.SetXMLString(sample400()));
}

} // namespace
} // namespace lorvane::nfe
