#include "nfe/xml/nfe_writer.h"

#include "core/util/date_time.h"
#include "nfe/rules/document_validators.h"
#include "nfe/rules/nfe_rules.h"
#include "nfe/rules/time_zone.h"
#include "nfe/xml/test_nfe_fixture.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <ostream>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;
using nfe_fixture::FillMinimalNFe;
using nfe_fixture::kExampleKey;
using nfe_fixture::LayoutName;
using nfe_fixture::Money;
using nfe_fixture::str;
using nfe_fixture::WriteAndValidate;
using nfe_fixture::WriteResult;

std::string str(const QStringList& l)
{
    return l.join(u" | "_s).toStdString();
}

// The first element `tag` (with its attributes, if any) and all it holds.
QString element(const QString& xml, const QString& tag)
{
    const QRegularExpression re(u"<"_s + tag + u"(?:\\s[^>]*)?>.*?</"_s + tag + u">|<"_s + tag + u"/>"_s,
                                QRegularExpression::DotMatchesEverythingOption);
    return re.match(xml).captured(0);
}

int occurrences(const QString& xml, const QString& text)
{
    return static_cast<int>(xml.count(text));
}

// "ID/TAG" of every alert whose message is the one of a value the layout has
// no place for, in the order raised.
QStringList notInLayout(const WriteResult& out)
{
    // The item's own IDs: det (H), prod and its groups (I to L),
    // impostoDevol (U50 on), infAdProd and obsItem (V).
    static const QRegularExpression re(u" ID:((?:H|I|J|K|L|U5|U6|V)[0-9A-Za-z]*)/([^(]*)\\("_s);
    QStringList ids;
    for (const QString& line : out.alerts) {
        if (!line.contains(u"do leiaute; valor não gerado"_s))
            continue;
        const auto m = re.match(line);
        if (m.hasMatch())
            ids << m.captured(1) + u'/' + m.captured(2);
    }
    return ids;
}

QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// Alerts whose text holds every given fragment.
int alertsWith(const WriteResult& out, std::initializer_list<QString> fragments)
{
    return static_cast<int>(std::count_if(out.alerts.begin(), out.alerts.end(), [&](const QString& line) {
        return std::all_of(fragments.begin(), fragments.end(), [&](const QString& f) { return line.contains(f); });
    }));
}

int twoDigitYear()
{
    return QDate::currentDate().year() % 100;
}

QString digitOf(const QString& digits, int minWeight, int maxWeight)
{
    return QString::number(Modulo11(digits, minWeight, maxWeight));
}

// A drawback act of this year with its check digit.
QString validDrawback()
{
    const QString body = QString::number(twoDigitYear()).rightJustified(2, u'0') + u"123456"_s;
    return body + digitOf(body, 2, 9);
}

// An export registration of this year.
QString validRE()
{
    return QString::number(twoDigitYear()).rightJustified(2, u'0') + u"1234567001"_s;
}

// Twenty digits with both RECOPI check digits.
QString validRECOPI()
{
    QString d = u"201306010000000012"_s;
    d += digitOf(d, 1, 18);
    d += digitOf(d, 1, 19);
    return d;
}

core::TDateTime date(int y, int m, int d)
{
    return core::EncodeDate(y, m, d);
}

// The validated layouts and 3.00, whose items are those of 2.00: the groups
// that arrived with 3.10 must stay out of it.
const double kItemLayouts[] = {2.00, 3.00, 3.10, 4.00};

class NFeWriterDet : public nfe_fixture::FixedTimeZoneTest {};

// ---- the plain product in every layout ----

// Every optional element of prod and of the item filled; each layout writes
// what it has in its own order (the schema checks the order) and names the
// rest in alerts.
TEST_F(NFeWriterDet, PlainProductInEveryLayout)
{
    struct Case {
        double versao;
        QString prod;          // the whole prod group as written
        QStringList alerts;    // ID/TAG of the values left out
    };
    const QString cnpjFab = u"11222333000181"_s;
    const QString nFCI = u"12345678-ABCD-1234-ABCD-1234567890AB"_s;
    const Case cases[] = {
        {2.00,
         u"<prod><cProd>001</cProd><cEAN/><xProd>PRODUTO DE TESTE</xProd><NCM>84713012</NCM>"
         "<EXTIPI>01</EXTIPI><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom>"
         "<vUnCom>50.1234567891</vUnCom><vProd>100.00</vProd><cEANTrib/><uTrib>UN</uTrib>"
         "<qTrib>2.0000</qTrib><vUnTrib>50.1234567891</vUnTrib><vFrete>1.50</vFrete><vSeg>2.50</vSeg>"
         "<vDesc>3.50</vDesc><vOutro>4.50</vOutro><indTot>0</indTot><xPed>PEDIDO-77</xPed>"
         "<nItemPed>12</nItemPed><nFCI>"_s + nFCI + u"</nFCI></prod>"_s,
         {u"I03a/cBarra"_s, u"I05d/indEscala"_s, u"I05e/CNPJFab"_s, u"I05f/cBenef"_s, u"I05w/CEST"_s,
          u"I12a/cBarraTrib"_s, u"U50/impostoDevol"_s, u"VA01/obsItem"_s}},
        {3.10,
         u"<prod><cProd>001</cProd><cEAN/><xProd>PRODUTO DE TESTE</xProd><NCM>84713012</NCM>"
         "<CEST>2803800</CEST><EXTIPI>01</EXTIPI><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom>"
         "<vUnCom>50.1234567891</vUnCom><vProd>100.00</vProd><cEANTrib/><uTrib>UN</uTrib>"
         "<qTrib>2.0000</qTrib><vUnTrib>50.1234567891</vUnTrib><vFrete>1.50</vFrete><vSeg>2.50</vSeg>"
         "<vDesc>3.50</vDesc><vOutro>4.50</vOutro><indTot>0</indTot><xPed>PEDIDO-77</xPed>"
         "<nItemPed>12</nItemPed><nFCI>"_s + nFCI + u"</nFCI></prod>"_s,
         {u"I03a/cBarra"_s, u"I05d/indEscala"_s, u"I05e/CNPJFab"_s, u"I05f/cBenef"_s, u"I12a/cBarraTrib"_s,
          u"VA01/obsItem"_s}},
        {4.00,
         u"<prod><cProd>001</cProd><cEAN>SEM GTIN</cEAN><cBarra>ABC123456</cBarra><xProd>PRODUTO DE TESTE</xProd>"
         "<NCM>84713012</NCM><CEST>2803800</CEST><indEscala>S</indEscala><CNPJFab>"_s + cnpjFab +
             u"</CNPJFab><cBenef>SP123456</cBenef><EXTIPI>01</EXTIPI><CFOP>5102</CFOP><uCom>UN</uCom>"
             "<qCom>2.0000</qCom><vUnCom>50.1234567891</vUnCom><vProd>100.00</vProd><cEANTrib>SEM GTIN</cEANTrib>"
             "<cBarraTrib>XYZ987</cBarraTrib><uTrib>UN</uTrib><qTrib>2.0000</qTrib>"
             "<vUnTrib>50.1234567891</vUnTrib><vFrete>1.50</vFrete><vSeg>2.50</vSeg><vDesc>3.50</vDesc>"
             "<vOutro>4.50</vOutro><indTot>0</indTot><xPed>PEDIDO-77</xPed><nItemPed>12</nItemPed><nFCI>"_s +
             nFCI + u"</nFCI></prod>"_s,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(LayoutName(c.versao)));
        TNFe nfe;
        FillMinimalNFe(nfe, c.versao);
        TDetCollectionItem& item = nfe.Det.Items(0);
        TProd& p = item.Prod;
        p.cEAN = u"  "_s;
        p.cBarra = u"ABC123456"_s;
        p.cBarraTrib = u"XYZ987"_s;
        p.CEST = u"28.038.00"_s;
        p.indEscala = ieRelevante;
        p.CNPJFab = cnpjFab;
        p.cBenef = u"SP123456"_s;
        p.EXTIPI = u"01"_s;
        p.qCom = Money("2");
        p.qTrib = Money("2");
        p.vUnCom = 50.12345678912;
        p.vUnTrib = 50.12345678912;
        p.vFrete = Money("1.5");
        p.vSeg = Money("2.5");
        p.vDesc = Money("3.5");
        p.vOutro = Money("4.5");
        p.IndTot = itNaoSomaTotalNFe;
        p.xPed = u"PEDIDO-77"_s;
        p.nItemPed = u"12"_s;
        p.nFCI = nFCI;
        item.infAdProd = u"Garantia de 12 meses & manual"_s;
        item.pDevol = Money("50");
        item.vIPIDevol = Money("7.25");
        item.obsCont.xCampo = u"Lote \"A\" & B"_s;
        item.obsCont.xTexto = u"Entrega parcial"_s;
        item.obsFisco.xCampo = u"Processo"_s;
        item.obsFisco.xTexto = u"12345"_s;

        const auto out = WriteAndValidate(nfe);
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
        EXPECT_EQ(str(element(out.xml, u"prod"_s)), str(c.prod));
        EXPECT_EQ(str(sorted(notInLayout(out))), str(sorted(c.alerts))) << str(out.alerts.join(u'\n'));
        EXPECT_TRUE(out.xml.contains(u"<infAdProd>Garantia de 12 meses &amp; manual</infAdProd>"_s));

        const QString devol = element(out.xml, u"impostoDevol"_s);
        const QString obs = element(out.xml, u"obsItem"_s);
        if (c.versao >= 3.10) {
            EXPECT_EQ(str(devol), "<impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>7.25</vIPIDevol></IPI></impostoDevol>");
        } else {
            EXPECT_TRUE(devol.isEmpty());
        }
        if (c.versao >= 4.00) {
            EXPECT_EQ(str(obs), str(u"<obsItem><obsCont xCampo=\"Lote &quot;A&quot; &amp; B\"><xTexto>Entrega parcial</xTexto>"
                           "</obsCont><obsFisco xCampo=\"Processo\"><xTexto>12345</xTexto></obsFisco></obsItem>"_s));
            // infAdProd comes before obsItem, both after the taxes.
            EXPECT_LT(out.xml.indexOf(u"</imposto>"_s), out.xml.indexOf(u"<infAdProd>"_s));
            EXPECT_LT(out.xml.indexOf(u"</infAdProd>"_s), out.xml.indexOf(u"<obsItem>"_s));
            // The document keeps the words written for the missing barcodes.
            EXPECT_EQ(str(p.cEAN), str(u"SEM GTIN"_s));
            EXPECT_EQ(str(p.cEANTrib), str(u"SEM GTIN"_s));
        } else {
            EXPECT_TRUE(obs.isEmpty());
            EXPECT_EQ(str(p.cEAN), str(u"  "_s));
            EXPECT_TRUE(p.cEANTrib.isEmpty());
        }
    }
}

// Scale indicator and manufacturer hang on the CEST: without one they cannot
// be written and the missing CEST is named.
TEST_F(NFeWriterDet, ScaleAndManufacturerWithoutCestAreNamed)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    TProd& p = nfe.Det.Items(0).Prod;
    p.indEscala = ieNaoRelevante;
    p.CNPJFab = u"11222333000181"_s;
    const auto out = WriteAndValidate(nfe);
    EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
    EXPECT_FALSE(out.xml.contains(u"<indEscala>"_s));
    EXPECT_FALSE(out.xml.contains(u"<CNPJFab>"_s));
    EXPECT_EQ(alertsWith(out, {u"ID:I05c/CEST("_s, u"Nenhum valor informado"_s}), 1) << str(out.report());
}

// ---- barcodes, NCM, description ----

TEST_F(NFeWriterDet, BarcodeAndNcmAlerts)
{
    const QString gtinRuim = u"7891234567890"_s; // wrong check digit
    ASSERT_FALSE(ValidateGTIN(gtinRuim).isEmpty());
    const QString gtinBom = u"7891234567895"_s;
    ASSERT_TRUE(ValidateGTIN(gtinBom).isEmpty());

    struct Case {
        const char* name;
        QString cEAN, cEANTrib, NCM;
        int eanAlerts, eanTribAlerts, ncmAlerts;
    };
    const Case cases[] = {
        {"valid GTINs, 8-digit NCM", gtinBom, gtinBom, u"84713012"_s, 0, 0, 0},
        {"invalid GTIN in both", gtinRuim, gtinRuim, u"84713012"_s, 1, 1, 0},
        {"the words SEM GTIN are never validated", u"SEM GTIN"_s, u"SEM GTIN"_s, u"84713012"_s, 0, 0, 0},
        {"two-digit chapter NCM", gtinBom, gtinBom, u"84"_s, 0, 0, 0},
        {"punctuated NCM counts its digits", gtinBom, gtinBom, u"8471.30.12"_s, 0, 0, 0},
        {"seven-digit NCM", gtinBom, gtinBom, u"8471301"_s, 0, 0, 1},
        {"empty NCM", gtinBom, gtinBom, u""_s, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        TProd& p = nfe.Det.Items(0).Prod;
        p.cEAN = c.cEAN;
        p.cEANTrib = c.cEANTrib;
        p.NCM = c.NCM;
        const auto out = WriteAndValidate(nfe);
        EXPECT_EQ(alertsWith(out, {u"ID:I03/cEAN("_s, ValidateGTIN(c.cEAN).isEmpty() ? u"#"_s : ValidateGTIN(c.cEAN)}),
                  c.eanAlerts)
            << str(out.report());
        EXPECT_EQ(alertsWith(out, {u"ID:I12/cEANTrib("_s}), c.eanTribAlerts) << str(out.report());
        EXPECT_EQ(alertsWith(out, {u"ID:I05/NCM(Código NCM) - Conteúdo inválido"_s}), c.ncmAlerts)
            << str(out.report());
        // Written whatever the alerts.
        EXPECT_TRUE(out.xml.contains(u"<cEAN>"_s + c.cEAN + u"</cEAN>"_s));
        if (!c.NCM.isEmpty()) {
            EXPECT_TRUE(out.xml.contains(u"<NCM>"_s + c.NCM + u"</NCM>"_s));
        }
    }
}

TEST_F(NFeWriterDet, HomologationNfceDescribesOnlyItemOneAndItemNumbersStayAsGiven)
{
    const QString fixo = u"NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s;
    struct Case {
        int modelo;
        TnfeTipoAmbiente tpAmb;
        bool fixed;
    };
    for (const Case c : {Case{65, taHomologacao, true}, Case{65, taProducao, false}, Case{55, taHomologacao, false}}) {
        SCOPED_TRACE(c.modelo * 10 + int(c.tpAmb));
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        nfe.Ide.modelo = c.modelo;
        nfe.Ide.tpAmb = c.tpAmb;
        // Items in the collection's order, numbered 7 and 1.
        TDetCollectionItem& segundo = nfe.Det.New();
        segundo.Assign(nfe.Det.Items(0));
        nfe.Det.Items(0).Prod.nItem = 7;
        nfe.Det.Items(0).Prod.xProd = u"PRIMEIRO"_s;
        segundo.Prod.xProd = u"SEGUNDO"_s;
        TNFeW writer(nfe);
        writer.GerarXml();
        const QString xml = writer.Gerador().ArquivoFormatoXML();
        const qsizetype at7 = xml.indexOf(u"<det nItem=\"7\">"_s);
        const qsizetype at1 = xml.indexOf(u"<det nItem=\"1\">"_s);
        ASSERT_GE(at7, 0) << str(xml);
        ASSERT_GT(at1, at7);
        EXPECT_TRUE(xml.mid(at7, at1 - at7).contains(u"<xProd>PRIMEIRO</xProd>"_s));
        EXPECT_TRUE(xml.mid(at1).contains(c.fixed ? u"<xProd>"_s + fixo + u"</xProd>"_s : u"<xProd>SEGUNDO</xProd>"_s));
        EXPECT_EQ(occurrences(xml, fixo), c.fixed ? 1 : 0);
        EXPECT_EQ(str(segundo.Prod.xProd), str(u"SEGUNDO"_s));
    }
}

// Unit values take ten decimals from 2.00 and four before; the 1.10 layout
// has neither vOutro, indTot, xPed, nItemPed nor nFCI.
TEST_F(NFeWriterDet, UnitValuesAndOrderDataInTheOldestLayout)
{
    for (double v : {1.10, 2.00}) {
        SCOPED_TRACE(v);
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        TProd& p = nfe.Det.Items(0).Prod;
        p.vUnCom = 1.23456789;
        p.vUnTrib = 1.23456789;
        p.vOutro = Money("1");
        p.xPed = u"P1"_s;
        p.nItemPed = u"3"_s;
        p.nFCI = u"12345678-ABCD-1234-ABCD-1234567890AB"_s;
        TNFeW writer(nfe);
        writer.GerarXml();
        const QString prod = element(writer.Gerador().ArquivoFormatoXML(), u"prod"_s);
        const QStringList gates = [&] {
            WriteResult r;
            const auto& list = writer.Gerador().ListaDeAlertas();
            for (int i = 0; i < list.Count(); ++i)
                r.alerts << list.Strings(i);
            return notInLayout(r);
        }();
        if (v < 2.00) {
            EXPECT_TRUE(prod.contains(u"<vUnCom>1.2346</vUnCom>"_s)) << str(prod);
            EXPECT_TRUE(prod.contains(u"<vUnTrib>1.2346</vUnTrib>"_s));
            for (const QString& tag : {u"vOutro"_s, u"indTot"_s, u"xPed"_s, u"nItemPed"_s, u"nFCI"_s})
                EXPECT_FALSE(prod.contains(u'<' + tag + u'>')) << str(tag);
            EXPECT_EQ(str(sorted(gates)), str(sorted({u"I17a/vOutro"_s, u"I30/xPed"_s, u"I31/nItemPed"_s, u"I70/nFCI"_s})));
        } else {
            EXPECT_TRUE(prod.contains(u"<vUnCom>1.2345678900</vUnCom>"_s)) << str(prod);
            EXPECT_TRUE(prod.contains(u"<vUnTrib>1.2345678900</vUnTrib>"_s));
            EXPECT_TRUE(prod.contains(u"<vOutro>1.00</vOutro><indTot>1</indTot>"_s));
            EXPECT_TRUE(gates.isEmpty()) << str(gates.join(u' '));
        }
    }
}

// ---- the special product groups, each validated in every layout ----

struct GroupCase {
    const char* name;
    std::function<void(TDetCollectionItem&, double)> fill;
    std::function<void(const QString& prod, double)> check;
    // ID/TAG of the values left out, per layout.
    std::function<QStringList(double)> gates;
};

const GroupCase kGroupCases[] = {
    {"vehicle",
     [](TDetCollectionItem& item, double) {
         TveicProd& v = item.Prod.veicProd;
         v.tpOP = toVendaConcessionaria;
         v.chassi = u"9BWZZZ377VT004251"_s;
         v.cCor = u"1"_s;
         v.xCor = u"BRANCO"_s;
         v.pot = u"150"_s;
         v.Cilin = u"1600"_s;
         v.pesoL = u"1200"_s;
         v.pesoB = u"1300"_s;
         v.nSerie = u"123456789"_s;
         v.tpComb = u"02"_s;
         v.nMotor = u"MOTOR12345"_s;
         v.CMT = u"1500"_s;
         v.dist = u"2600"_s;
         v.anoMod = 2023;
         v.anoFab = 2022;
         v.tpPint = u"M"_s;
         v.tpVeic = 6;
         v.espVeic = 1;
         v.VIN = u"N"_s;
         v.condVeic = cvAcabado;
         v.cMod = u"123456"_s;
         v.cCorDENATRAN = u"02"_s;
         v.lota = 5;
         v.tpRest = 0;
     },
     [](const QString& prod, double) {
         EXPECT_EQ(str(element(prod, u"veicProd"_s)), str(u"<veicProd><tpOp>1</tpOp><chassi>9BWZZZ377VT004251</chassi><cCor>1</cCor><xCor>BRANCO</xCor>"
                   "<pot>150</pot><cilin>1600</cilin><pesoL>1200</pesoL><pesoB>1300</pesoB><nSerie>123456789</nSerie>"
                   "<tpComb>02</tpComb><nMotor>MOTOR12345</nMotor><CMT>1500</CMT><dist>2600</dist>"
                   "<anoMod>2023</anoMod><anoFab>2022</anoFab><tpPint>M</tpPint><tpVeic>6</tpVeic>"
                   "<espVeic>1</espVeic><VIN>N</VIN><condVeic>1</condVeic><cMod>123456</cMod>"
                   "<cCorDENATRAN>02</cCorDENATRAN><lota>5</lota><tpRest>0</tpRest></veicProd>"_s));
     },
     [](double) { return QStringList(); }},

    {"medicine with the fields of its layout",
     [](TDetCollectionItem& item, double v) {
         TmedCollectionItem& m = item.Prod.med.New();
         if (v >= 4.00) {
             m.cProdANVISA = u"1234567890123"_s;
             m.xMotivoIsencao = u"Uso hospitalar"_s;
         } else {
             m.nLote = u"L2023-01"_s;
             m.qLote = Money("10.5");
             m.dFab = date(2023, 1, 10);
             m.dVal = date(2025, 1, 10);
         }
         m.vPMC = Money("25.9");
     },
     [](const QString& prod, double v) {
         EXPECT_EQ(str(element(prod, u"med"_s)), str(v >= 4.00 ? u"<med><cProdANVISA>1234567890123</cProdANVISA><xMotivoIsencao>Uso hospitalar"
                               "</xMotivoIsencao><vPMC>25.90</vPMC></med>"_s
                             : u"<med><nLote>L2023-01</nLote><qLote>10.500</qLote><dFab>2023-01-10</dFab>"
                               "<dVal>2025-01-10</dVal><vPMC>25.90</vPMC></med>"_s));
     },
     [](double) { return QStringList(); }},

    {"medicine with the fields of every layout",
     [](TDetCollectionItem& item, double) {
         TmedCollectionItem& m = item.Prod.med.New();
         m.cProdANVISA = u"ISENTO"_s;
         m.xMotivoIsencao = u"Uso hospitalar"_s;
         m.nLote = u"L2023-01"_s;
         m.qLote = Money("10.5");
         m.dFab = date(2023, 1, 10);
         m.dVal = date(2025, 1, 10);
         m.vPMC = Money("25.9");
     },
     [](const QString& prod, double v) {
         EXPECT_EQ(prod.contains(u"<cProdANVISA>ISENTO</cProdANVISA>"_s), v >= 4.00);
         EXPECT_EQ(prod.contains(u"<nLote>L2023-01</nLote>"_s), v < 4.00);
     },
     [](double v) {
         return v >= 4.00 ? QStringList{u"K02/nLote"_s, u"K03/qLote"_s, u"K04/dFab"_s, u"K05/dVal"_s}
                          : QStringList{u"K01a/cProdANVISA"_s, u"K01b/xMotivoIsencao"_s};
     }},

    {"weapons",
     [](TDetCollectionItem& item, double) {
         for (int n = 1; n <= 2; ++n) {
             TarmaCollectionItem& a = item.Prod.arma.New();
             a.tpArma = n == 1 ? taUsoPermitido : taUsoRestrito;
             a.nSerie = u"SER12345"_s + QString::number(n);
             a.nCano = u"CAN12345"_s + QString::number(n);
             a.descr = u"PISTOLA CALIBRE .380"_s;
         }
     },
     [](const QString& prod, double) {
         EXPECT_TRUE(prod.contains(u"<arma><tpArma>0</tpArma><nSerie>SER123451</nSerie><nCano>CAN123451</nCano>"
                                   "<descr>PISTOLA CALIBRE .380</descr></arma><arma><tpArma>1</tpArma>"_s))
             << str(prod);
     },
     [](double) { return QStringList(); }},

    {"LPG fuel with its shares, CIDE and pump readings",
     [](TDetCollectionItem& item, double) {
         TComb& c = item.Prod.comb;
         c.cProdANP = 210203001;
         c.descANP = u"GLP"_s;
         c.pGLP = Money("100");
         c.pGNn = Money("60.5");
         c.pGNi = Money("0");
         c.vPart = Money("12.34");
         c.pMixGN = Money("25.5");
         c.CODIF = u"123456"_s;
         c.qTemp = Money("1.5");
         c.UFcons = u"SP"_s;
         c.CIDE.qBCProd = Money("100");
         c.CIDE.vAliqProd = Money("0.1");
         c.CIDE.vCIDE = Money("10");
         c.encerrante.nBico = 1;
         c.encerrante.nBomba = 2;
         c.encerrante.nTanque = 3;
         c.encerrante.vEncIni = Money("1000.5");
         c.encerrante.vEncFin = Money("1050.5");
     },
     [](const QString& prod, double v) {
         const QString cide = u"<CIDE><qBCProd>100.0000</qBCProd><vAliqProd>0.1000</vAliqProd>"
                              "<vCIDE>10.00</vCIDE></CIDE>"_s;
         const QString enc = u"<encerrante><nBico>1</nBico><nBomba>2</nBomba><nTanque>3</nTanque>"
                             "<vEncIni>1000.500</vEncIni><vEncFin>1050.500</vEncFin></encerrante>"_s;
         QString expected = u"<comb><cProdANP>210203001</cProdANP>"_s;
         if (v >= 4.00)
             expected += u"<descANP>GLP</descANP><pGLP>100.00</pGLP><pGNn>60.5000</pGNn><pGNi>0.0000</pGNi>"
                         "<vPart>12.34</vPart>"_s;
         else if (v >= 3.10)
             expected += u"<pMixGN>25.5000</pMixGN>"_s;
         expected += u"<CODIF>123456</CODIF><qTemp>1.5000</qTemp><UFCons>SP</UFCons>"_s + cide;
         if (v >= 3.10)
             expected += enc;
         expected += u"</comb>"_s;
         EXPECT_EQ(str(element(prod, u"comb"_s)), str(expected));
     },
     [](double v) {
         if (v >= 4.00)
             return QStringList{u"L102a/pMixGN"_s};
         QStringList gates{u"LA03/descANP"_s, u"LA03a/pGLP"_s, u"LA03b/pGNn"_s, u"LA03d/vPart"_s};
         if (v < 3.10)
             gates << u"L102a/pMixGN"_s << u"LA11/encerrante"_s;
         return gates;
     }},

    {"fuel other than LPG carries no shares; the fuel ICMS groups are gone from 2.00",
     [](TDetCollectionItem& item, double) {
         TComb& c = item.Prod.comb;
         c.cProdANP = 320102001;
         c.descANP = u"GASOLINA C COMUM"_s;
         c.pGLP = Money("50");
         c.UFcons = u"RJ"_s;
         c.ICMS.vBCICMS = Money("100");
         c.ICMS.vICMS = Money("18");
         c.ICMSInter.vBCICMSSTDest = Money("100");
         c.ICMSCons.vBCICMSSTCons = Money("100");
         c.ICMSCons.UFcons = u"MG"_s;
     },
     [](const QString& prod, double v) {
         QString expected = u"<comb><cProdANP>320102001</cProdANP>"_s;
         if (v >= 4.00)
             expected += u"<descANP>GASOLINA C COMUM</descANP>"_s;
         expected += u"<UFCons>RJ</UFCons></comb>"_s;
         EXPECT_EQ(str(element(prod, u"comb"_s)), str(expected));
     },
     [](double v) {
         QStringList gates{u"L109/ICMSComb"_s, u"L114/ICMSInter"_s, u"L117/ICMSCons"_s};
         if (v < 4.00)
             gates << u"LA03/descANP"_s << u"LA03a/pGLP"_s;
         return gates;
     }},

    {"import declaration with additions",
     [](TDetCollectionItem& item, double) {
         item.Prod.CFOP = u"3102"_s;
         TDICollectionItem& di = item.Prod.DI.New();
         di.nDi = u"2301234567"_s;
         di.dDi = date(2023, 5, 2);
         di.xLocDesemb = u"SANTOS"_s;
         di.UFDesemb = u"SP"_s;
         di.dDesemb = date(2023, 5, 4);
         di.tpViaTransp = tvMaritima;
         di.vAFRMM = Money("0");
         di.tpIntermedio = tiContaOrdem;
         di.CNPJ = u"11222333000181"_s;
         di.UFTerceiro = u"RJ"_s;
         di.cExportador = u"EXP-01"_s;
         for (int n = 1; n <= 2; ++n) {
             TAdiCollectionItem& adi = di.adi.New();
             adi.nAdicao = 1;
             adi.nSeqAdi = n;
             adi.cFabricante = u"FABRICANTE "_s + QString::number(n);
             adi.vDescDI = n == 1 ? Money("1.5") : Money("0");
             adi.nDraw = n == 1 ? validDrawback() : QString();
         }
     },
     [](const QString& prod, double v) {
         QString expected = u"<DI><nDI>2301234567</nDI><dDI>2023-05-02</dDI><xLocDesemb>SANTOS</xLocDesemb>"
                            "<UFDesemb>SP</UFDesemb><dDesemb>2023-05-04</dDesemb>"_s;
         if (v >= 3.10)
             expected += u"<tpViaTransp>1</tpViaTransp><vAFRMM>0.00</vAFRMM><tpIntermedio>2</tpIntermedio>"
                         "<CNPJ>11222333000181</CNPJ><UFTerceiro>RJ</UFTerceiro>"_s;
         expected += u"<cExportador>EXP-01</cExportador><adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic>"
                     "<cFabricante>FABRICANTE 1</cFabricante><vDescDI>1.50</vDescDI>"_s;
         if (v >= 3.10)
             expected += u"<nDraw>"_s + validDrawback() + u"</nDraw>"_s;
         expected += u"</adi><adi><nAdicao>1</nAdicao><nSeqAdic>2</nSeqAdic><cFabricante>FABRICANTE 2</cFabricante>"
                     "</adi></DI>"_s;
         EXPECT_EQ(str(element(prod, u"DI"_s)), str(expected));
     },
     [](double v) {
         return v >= 3.10 ? QStringList() : QStringList{u"I23d/CNPJ"_s, u"I23e/UFTerceiro"_s, u"I29a/nDraw"_s};
     }},

    {"export details with and without the indirect export",
     [](TDetCollectionItem& item, double) {
         TdetExportCollectionItem& direto = item.Prod.detExport.New();
         direto.nDraw = validDrawback();
         TdetExportCollectionItem& indireto = item.Prod.detExport.New();
         indireto.nRE = validRE();
         indireto.chNFe = kExampleKey;
         indireto.qExport = Money("5");
     },
     [](const QString& prod, double v) {
         if (v < 3.10) {
             EXPECT_FALSE(prod.contains(u"detExport"_s));
             return;
         }
         EXPECT_TRUE(prod.contains(u"</indTot><detExport>"_s)) << str(prod);
         EXPECT_TRUE(prod.contains(u"<detExport><nDraw>"_s + validDrawback() + u"</nDraw></detExport><detExport>"
                                   "<exportInd><nRE>"_s + validRE() + u"</nRE><chNFe>"_s + kExampleKey +
                                   u"</chNFe><qExport>5.0000</qExport></exportInd></detExport>"_s))
             << str(prod);
     },
     [](double v) { return v >= 3.10 ? QStringList() : QStringList{u"I50/detExport"_s}; }},

    {"traceability batches",
     [](TDetCollectionItem& item, double) {
         TRastroCollectionItem& r = item.Prod.rastro.New();
         r.nLote = u"LOTE-9"_s;
         r.qLote = Money("3");
         r.dFab = date(2023, 2, 1);
         r.dVal = date(2024, 2, 1);
         r.cAgreg = u"AGR-1"_s;
     },
     [](const QString& prod, double v) {
         EXPECT_EQ(str(element(prod, u"rastro"_s)), str(v >= 4.00 ? u"<rastro><nLote>LOTE-9</nLote><qLote>3.000</qLote><dFab>2023-02-01</dFab>"
                               "<dVal>2024-02-01</dVal><cAgreg>AGR-1</cAgreg></rastro>"_s
                             : QString()));
     },
     [](double v) { return v >= 4.00 ? QStringList() : QStringList{u"I80/rastro"_s}; }},

    {"NVE codes",
     [](TDetCollectionItem& item, double) {
         item.Prod.NVE.New().NVE = u"AA0001"_s;
         item.Prod.NVE.New().NVE = u"BC1234"_s;
     },
     [](const QString& prod, double v) {
         EXPECT_EQ(prod.contains(u"<NCM>84713012</NCM><NVE>AA0001</NVE><NVE>BC1234</NVE>"_s), v >= 3.10) << str(prod);
         if (v < 3.10) {
             EXPECT_FALSE(prod.contains(u"<NVE>"_s));
         }
     },
     [](double v) { return v >= 3.10 ? QStringList() : QStringList{u"I05a/NVE"_s}; }},

    {"RECOPI",
     [](TDetCollectionItem& item, double) { item.Prod.nRECOPI = validRECOPI(); },
     [](const QString& prod, double v) {
         EXPECT_EQ(prod.endsWith(u"<nRECOPI>"_s + validRECOPI() + u"</nRECOPI></prod>"_s), v >= 3.10) << str(prod);
     },
     [](double v) { return v >= 3.10 ? QStringList() : QStringList{u"L109/nRECOPI"_s}; }},
};

TEST_F(NFeWriterDet, SpecialGroupsInEveryLayout)
{
    for (const GroupCase& c : kGroupCases) {
        for (double v : kItemLayouts) {
            SCOPED_TRACE(std::string(c.name) + " " + str(LayoutName(v)));
            TNFe nfe;
            FillMinimalNFe(nfe, v);
            c.fill(nfe.Det.Items(0), v);
            const auto out = WriteAndValidate(nfe);
            EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
            c.check(element(out.xml, u"prod"_s), v);
            const QStringList gates = c.gates(v);
            EXPECT_EQ(str(sorted(notInLayout(out))), str(sorted(gates))) << str(out.alerts.join(u'\n'));
            // Only the gates (and nothing else) keep the run from being clean.
            EXPECT_EQ(out.result, gates.isEmpty() && out.alerts.isEmpty()) << str(out.alerts.join(u'\n'));
            EXPECT_EQ(out.alerts.size(), gates.size()) << str(out.alerts.join(u'\n'));
        }
    }
}

// The 1.10 layout names the vehicle's displacement and traction CM3 and CMKG,
// has no DENATRAN colour, capacity or restriction, and keeps the fuel's ICMS
// in ICMSComb, which it always requires; the consumer's state and the pump
// readings have no place in it.
TEST_F(NFeWriterDet, VehicleAndFuelInTheOldestLayout)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 1.10);
    nfe.Transp.modFrete = mfContaEmitente; // 1.10 knows no "no freight"
    TDetCollectionItem& combItem = nfe.Det.New();
    combItem.Assign(nfe.Det.Items(0));
    combItem.Prod.nItem = 2;

    TveicProd& v = nfe.Det.Items(0).Prod.veicProd;
    v.chassi = u"9BWZZZ377VT004251"_s;
    v.cCor = u"1"_s;
    v.xCor = u"BRANCO"_s;
    v.pot = u"150"_s;
    v.Cilin = u"1600"_s;
    v.pesoL = u"1200"_s;
    v.pesoB = u"1300"_s;
    v.nSerie = u"123456789"_s;
    v.tpComb = u"02"_s;
    v.nMotor = u"MOTOR12345"_s;
    v.CMT = u"000001500"_s;
    v.dist = u"2600"_s;
    v.anoMod = 2009;
    v.anoFab = 2009;
    v.tpPint = u"M"_s;
    v.tpVeic = 6;
    v.espVeic = 1;
    v.VIN = u"N"_s;
    v.cMod = u"123456"_s;
    v.cCorDENATRAN = u"02"_s;
    v.lota = 5;
    v.tpRest = 1;

    TComb& c = combItem.Prod.comb;
    c.cProdANP = 320102001;
    c.UFcons = u"SP"_s;
    c.ICMS.vBCICMS = Money("100");
    c.ICMS.vICMS = Money("18");
    c.ICMSInter.vICMSSTDest = Money("5");
    c.ICMSCons.UFcons = u"MG"_s;
    c.encerrante.nBico = 1;

    const auto out = WriteAndValidate(nfe);
    EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());

    const QString veic = element(out.xml, u"veicProd"_s);
    EXPECT_TRUE(veic.contains(u"<CM3>1600</CM3>"_s)) << str(veic);
    EXPECT_TRUE(veic.contains(u"<CMKG>000001500</CMKG>"_s));
    EXPECT_TRUE(veic.endsWith(u"<cMod>123456</cMod></veicProd>"_s)) << str(veic);
    EXPECT_EQ(str(element(out.xml, u"comb"_s)),
              str(u"<comb><cProdANP>320102001</cProdANP><ICMSComb><vBCICMS>100.00</vBCICMS><vICMS>18.00</vICMS>"
                  "<vBCICMSST>0.00</vBCICMSST><vICMSST>0.00</vICMSST></ICMSComb><ICMSInter><vBCICMSSTDest>0.00"
                  "</vBCICMSSTDest><vICMSSTDest>5.00</vICMSSTDest></ICMSInter><ICMSCons><vBCICMSSTCons>0.00"
                  "</vBCICMSSTCons><vICMSSTCons>0.00</vICMSSTCons><UFCons>MG</UFCons></ICMSCons></comb>"_s));
    EXPECT_EQ(str(sorted(notInLayout(out))), str(sorted({u"J24/cCorDENATRAN"_s, u"J25/lota"_s, u"J26/tpRest"_s,
                                                         u"L120/UFCons"_s, u"LA11/encerrante"_s})));
}

// ---- checks inside the groups ----

// A minimal import declaration with one addition.
TDICollectionItem& addDI(TProd& p)
{
    TDICollectionItem& di = p.DI.New();
    di.nDi = u"1"_s;
    di.dDi = date(2023, 1, 1);
    di.xLocDesemb = u"X"_s;
    di.UFDesemb = u"SP"_s;
    di.dDesemb = date(2023, 1, 1);
    di.cExportador = u"E"_s;
    TAdiCollectionItem& a = di.adi.New();
    a.nAdicao = 1;
    a.nSeqAdi = 1;
    a.cFabricante = u"F"_s;
    return di;
}

// Each check names its element in an alert; the value is written all the
// same. Where the schema's own pattern catches the fault too, the document is
// rejected, which is why the alert must keep the run from being clean.
TEST_F(NFeWriterDet, ContentChecksOfTheSpecialGroups)
{
    struct Case {
        const char* name;
        std::function<void(TProd&)> fill;
        QString alert; // "ID/TAG(...) - message" fragment expected once
        bool schemaRejects;
    };
    const Case cases[] = {
        {"NVE code", [](TProd& p) { p.NVE.New().NVE = u"A00001"_s; },
         u"ID:I05a/NVE(Nomenclatura de Valor Aduaneiro e Estatística) - Conteúdo inválido"_s, true},
        {"drawback of an addition", [](TProd& p) { addDI(p).adi.Items(0).nDraw = u"123"_s; },
         u"ID:I29a/nDraw(Número do Drawback) - Conteúdo inválido"_s, false},
        {"clearance state", [](TProd& p) { addDI(p).UFDesemb = u"XX"_s; },
         u"ID:I22/UFDesemb(Sigla da UF onde ocorreu o Desembaraço Aduaneiro) - Conteúdo inválido"_s, true},
        {"third party's state", [](TProd& p) { addDI(p).UFTerceiro = u"EX"_s; },
         u"ID:I23e/UFTerceiro(Sigla da UF) - Conteúdo inválido"_s, true},
        {"export drawback",
         [](TProd& p) { p.detExport.New().nDraw = u"12345"_s; },
         u"ID:I51/nDraw(Número do Drawback) - Conteúdo inválido"_s, false},
        {"export registration",
         [](TProd& p) {
             TdetExportCollectionItem& e = p.detExport.New();
             e.nRE = QString::number((twoDigitYear() + 50) % 100).rightJustified(2, u'0') + u"1234567001"_s;
             e.chNFe = kExampleKey;
             e.qExport = Money("1");
         },
         u"ID:I53/nRE(Número do Registro de Exportação) - Conteúdo inválido"_s, false},
        {"exported invoice key",
         [](TProd& p) {
             TdetExportCollectionItem& e = p.detExport.New();
             e.chNFe = kExampleKey.left(43) + u'0';
             e.qExport = Money("1");
         },
         u"ID:I54/chNFe(Chave de acesso das NF-e referenciadas) - Conteúdo inválido"_s, false},
        {"RECOPI number", [](TProd& p) { p.nRECOPI = validRECOPI().left(19) + u'X'; },
         u"ID:L109/nRECOPI(Número do RECOPI) - Conteúdo inválido"_s, true},
        {"ANVISA code of six characters",
         [](TProd& p) {
             TmedCollectionItem& m = p.med.New();
             m.cProdANVISA = u"123456"_s;
             m.vPMC = Money("1");
         },
         u"ID:K01a/cProdANVISA(Código de Produto da ANVISA) - Valor inválido.."_s, true},
        {"fuel consumer state",
         [](TProd& p) {
             p.comb.cProdANP = 320102001;
             p.comb.descANP = u"GASOLINA"_s;
             p.comb.UFcons = u"ZZ"_s;
         },
         u"ID:L120/UFcons(Sigla da UF de consumo) - Conteúdo inválido"_s, true},
        {"two specific groups",
         [](TProd& p) {
             p.nRECOPI = validRECOPI();
             TarmaCollectionItem& a = p.arma.New();
             a.nSerie = u"1"_s;
             a.nCano = u"1"_s;
             a.descr = u"ARMA"_s;
         },
         u"ID:I01/prod(Grupo específico do produto) - Informado mais de um grupo específico (arma, nRECOPI); "
         "o leiaute aceita somente um"_s,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        c.fill(nfe.Det.Items(0).Prod);
        const auto out = WriteAndValidate(nfe);
        EXPECT_FALSE(out.result);
        EXPECT_EQ(out.alerts.size(), 1) << str(out.alerts.join(u'\n'));
        EXPECT_EQ(alertsWith(out, {c.alert}), 1) << str(out.alerts.join(u'\n'));
        EXPECT_EQ(!out.problems.isEmpty(), c.schemaRejects) << str(out.problems.join(u'\n'));
    }

    // A valid drawback, registration, key and RECOPI raise nothing.
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    TProd& p = nfe.Det.Items(0).Prod;
    addDI(p).adi.Items(0).nDraw = validDrawback();
    TdetExportCollectionItem& e = p.detExport.New();
    e.nDraw = validDrawback();
    e.nRE = u"000000000000"_s;
    e.chNFe = kExampleKey;
    e.qExport = Money("1");
    p.nRECOPI = validRECOPI();
    const auto out = WriteAndValidate(nfe);
    EXPECT_TRUE(out.result) << str(out.alerts.join(u'\n'));
    EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
}

TEST_F(NFeWriterDet, AnvisaCodeLengths)
{
    struct Case {
        QString code;
        bool alert;
    };
    for (const Case& c : {Case{u"ISENTO"_s, false}, Case{u"123456"_s, true}, Case{u"12345678901"_s, false},
                          Case{u"1234567890123"_s, false}, Case{u"isento"_s, true}}) {
        SCOPED_TRACE(str(c.code));
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        TmedCollectionItem& m = nfe.Det.Items(0).Prod.med.New();
        m.cProdANVISA = c.code;
        m.vPMC = Money("9.99");
        const auto out = WriteAndValidate(nfe);
        EXPECT_EQ(alertsWith(out, {u"ID:K01a/cProdANVISA("_s, u"Valor inválido."_s}), c.alert ? 1 : 0)
            << str(out.alerts.join(u'\n'));
        EXPECT_TRUE(out.xml.contains(u"<cProdANVISA>"_s + c.code + u"</cProdANVISA>"_s));
    }
}

// The AFRMM is required for maritime transport only; a zero value is
// written there and left out otherwise.
TEST_F(NFeWriterDet, AfrmmOnlyRequiredForMaritimeTransport)
{
    for (TnfeTipoViaTransp via : {tvMaritima, tvRodoviaria}) {
        SCOPED_TRACE(int(via));
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        TDICollectionItem& di = nfe.Det.Items(0).Prod.DI.New();
        di.nDi = u"1"_s;
        di.dDi = date(2023, 1, 1);
        di.xLocDesemb = u"X"_s;
        di.UFDesemb = u"SP"_s;
        di.dDesemb = date(2023, 1, 1);
        di.tpViaTransp = via;
        di.cExportador = u"E"_s;
        TAdiCollectionItem& a = di.adi.New();
        a.nSeqAdi = 1;
        a.cFabricante = u"F"_s;
        const auto out = WriteAndValidate(nfe);
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
        EXPECT_EQ(out.xml.contains(u"<vAFRMM>0.00</vAFRMM>"_s), via == tvMaritima);
        // Without number the addition is still complete in 4.00.
        EXPECT_TRUE(element(out.xml, u"adi"_s).startsWith(u"<adi><nSeqAdic>1</nSeqAdic>"_s));
        EXPECT_TRUE(out.result) << str(out.alerts.join(u'\n'));
    }
}

// The transport way "by towing" and additions without number exist from 4.00
// only; before, they are named in alerts.
TEST_F(NFeWriterDet, ImportValuesTheLayoutCannotTake)
{
    for (double v : {3.10, 4.00}) {
        SCOPED_TRACE(v);
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        TDICollectionItem& di = nfe.Det.Items(0).Prod.DI.New();
        di.nDi = u"1"_s;
        di.dDi = date(2023, 1, 1);
        di.xLocDesemb = u"X"_s;
        di.UFDesemb = u"SP"_s;
        di.dDesemb = date(2023, 1, 1);
        di.tpViaTransp = tvPorReboque;
        di.cExportador = u"E"_s;
        TAdiCollectionItem& a = di.adi.New();
        a.nSeqAdi = 1;
        a.cFabricante = u"F"_s;
        const auto out = WriteAndValidate(nfe);
        const int expected = v < 4.00 ? 1 : 0;
        EXPECT_EQ(alertsWith(out, {u"ID:I23a/tpViaTransp("_s, u"Valor não existe na versão 3.10 do leiaute"_s}),
                  expected)
            << str(out.alerts.join(u'\n'));
        EXPECT_EQ(alertsWith(out, {u"ID:I26/nAdicao("_s, u"Nenhum valor informado"_s}), expected);
        EXPECT_EQ(out.result, v >= 4.00);
    }
}

// Sizes that grew with the layouts are checked against the document's own:
// declaration numbers and sequence numbers of additions (12 characters and
// 3 digits before 4.00), weapon serial numbers (9 before 3.10).
TEST_F(NFeWriterDet, SizesFollowTheLayout)
{
    struct Case {
        const char* name;
        std::function<void(TProd&)> fill;
        QString alert; // expected before `from`, not from it on
        double from;
    };
    const Case cases[] = {
        {"declaration number of 15", [](TProd& p) { addDI(p).nDi = u"123456789012345"_s; },
         u"ID:I19/nDI(Numero do Documento de Importação DI/DSI/DA) - Tamanho maior que o máximo permitido"_s, 4.00},
        {"sequence of 4 digits", [](TProd& p) { addDI(p).adi.Items(0).nSeqAdi = 1234; },
         u"ID:I27/nSeqAdic(Numero seqüencial do item dentro da adição) - Tamanho maior que o máximo permitido"_s, 4.00},
        {"weapon serial of 15",
         [](TProd& p) {
             TarmaCollectionItem& a = p.arma.New();
             a.nSerie = u"ABCDEFGHIJKLMNO"_s;
             a.nCano = u"1"_s;
             a.descr = u"ARMA"_s;
         },
         u"ID:L03/nSerie(Número de série) - Tamanho maior que o máximo permitido"_s, 3.10},
    };
    for (const Case& c : cases) {
        for (double v : kItemLayouts) {
            SCOPED_TRACE(std::string(c.name) + " " + str(LayoutName(v)));
            TNFe nfe;
            FillMinimalNFe(nfe, v);
            c.fill(nfe.Det.Items(0).Prod);
            const auto out = WriteAndValidate(nfe);
            const bool fits = v >= c.from;
            EXPECT_EQ(alertsWith(out, {c.alert}), fits ? 0 : 1) << str(out.alerts.join(u'\n'));
            // The schema agrees: what the alert names, the layout rejects.
            EXPECT_EQ(out.problems.isEmpty(), fits) << str(out.report());
        }
    }
}

// ---- collections longer than the layout allows: all written, one alert ----

TEST_F(NFeWriterDet, CollectionsOverTheirMaximum)
{
    struct Case {
        const char* name;
        double versao;
        std::function<void(TProd&)> fill;
        QString tag;   // the element counted in the XML
        int written;
        QString alert; // "ID/TAG(Numero do item) - ... Máximo N"
    };
    auto nves = [](int n) {
        return [n](TProd& p) {
            for (int k = 0; k < n; ++k)
                p.NVE.New().NVE = u"AA"_s + QString::number(1000 + k);
        };
    };
    auto adis = [](int n) {
        return [n](TProd& p) {
            TDICollectionItem& di = p.DI.New();
            di.nDi = u"1"_s; di.dDi = date(2023, 1, 1); di.xLocDesemb = u"X"_s; di.UFDesemb = u"SP"_s;
            di.dDesemb = date(2023, 1, 1); di.cExportador = u"E"_s;
            for (int k = 0; k < n; ++k) {
                TAdiCollectionItem& a = di.adi.New();
                a.nAdicao = 1; a.nSeqAdi = k + 1; a.cFabricante = u"F"_s;
            }
        };
    };
    auto dis = [](int n) {
        return [n](TProd& p) {
            for (int k = 0; k < n; ++k) {
                TDICollectionItem& di = p.DI.New();
                di.nDi = QString::number(k + 1); di.dDi = date(2023, 1, 1); di.xLocDesemb = u"X"_s;
                di.UFDesemb = u"SP"_s; di.dDesemb = date(2023, 1, 1); di.cExportador = u"E"_s;
                TAdiCollectionItem& a = di.adi.New();
                a.nAdicao = 1; a.nSeqAdi = 1; a.cFabricante = u"F"_s;
            }
        };
    };
    auto exports = [](int n) {
        return [n](TProd& p) {
            for (int k = 0; k < n; ++k)
                p.detExport.New().nDraw = validDrawback();
        };
    };
    auto rastros = [](int n) {
        return [n](TProd& p) {
            for (int k = 0; k < n; ++k) {
                TRastroCollectionItem& r = p.rastro.New();
                r.nLote = u"L"_s; r.qLote = Money("1"); r.dFab = date(2023, 1, 1); r.dVal = date(2024, 1, 1);
            }
        };
    };
    auto meds = [](int n) {
        return [n](TProd& p) {
            for (int k = 0; k < n; ++k) {
                TmedCollectionItem& m = p.med.New();
                m.cProdANVISA = u"ISENTO"_s; m.nLote = u"L"_s; m.qLote = Money("1");
                m.dFab = date(2023, 1, 1); m.dVal = date(2024, 1, 1); m.vPMC = Money("1");
            }
        };
    };
    auto armas = [](int n) {
        return [n](TProd& p) {
            for (int k = 0; k < n; ++k) {
                TarmaCollectionItem& a = p.arma.New();
                a.nSerie = u"1"_s; a.nCano = u"1"_s; a.descr = u"A"_s;
            }
        };
    };
    const QString max = u"(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo "_s;
    const Case cases[] = {
        {"NVE 8 fit", 4.00, nves(8), u"<NVE>"_s, 8, QString()},
        {"NVE 9", 4.00, nves(9), u"<NVE>"_s, 9, u"ID:I05a/NVE"_s + max + u"8."_s},
        {"DI 100 fit", 4.00, dis(100), u"<DI>"_s, 100, QString()},
        {"DI 101", 4.00, dis(101), u"<DI>"_s, 101, u"ID:I18/DI"_s + max + u"100."_s},
        {"adi 999 fit in 4.00", 4.00, adis(999), u"<adi>"_s, 999, QString()},
        {"adi 1000 in 4.00", 4.00, adis(1000), u"<adi>"_s, 1000, u"ID:I25/adi"_s + max + u"999."_s},
        {"adi 100 fit in 3.10", 3.10, adis(100), u"<adi>"_s, 100, QString()},
        {"adi 101 in 3.10", 3.10, adis(101), u"<adi>"_s, 101, u"ID:I25/adi"_s + max + u"100."_s},
        {"detExport 501", 4.00, exports(501), u"<detExport>"_s, 501, u"ID:I50/detExport"_s + max + u"500."_s},
        {"rastro 501", 4.00, rastros(501), u"<rastro>"_s, 501, u"ID:I80/rastro"_s + max + u"500."_s},
        {"med 2 in 4.00", 4.00, meds(2), u"<med>"_s, 2, u"ID:K01/med"_s + max + u"1."_s},
        {"med 500 fit in 3.10", 3.10, meds(500), u"<med>"_s, 500, QString()},
        {"med 501 in 3.10", 3.10, meds(501), u"<med>"_s, 501, u"ID:K01/med"_s + max + u"500."_s},
        {"arma 501", 4.00, armas(501), u"<arma>"_s, 501, u"ID:L01/arma"_s + max + u"500."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNFe nfe;
        FillMinimalNFe(nfe, c.versao);
        c.fill(nfe.Det.Items(0).Prod);
        const auto out = WriteAndValidate(nfe);
        EXPECT_EQ(occurrences(out.xml, c.tag), c.written);
        EXPECT_EQ(alertsWith(out, {u"Número de ocorrências maior que o máximo permitido"_s}), c.alert.isEmpty() ? 0 : 1)
            << str(out.alerts.join(u'\n'));
        if (!c.alert.isEmpty()) {
            EXPECT_EQ(alertsWith(out, {c.alert}), 1) << str(out.alerts.join(u'\n'));
        }
        // The schema of the layout takes the collection when it fits.
        if (c.alert.isEmpty()) {
            EXPECT_TRUE(out.problems.isEmpty()) << str(out.problems.join(u'\n'));
        }
    }
}

TEST_F(NFeWriterDet, MoreThan990ItemsAreAllWrittenWithOneAlert)
{
    for (int count : {990, 991}) {
        SCOPED_TRACE(count);
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        for (int n = 2; n <= count; ++n) {
            TDetCollectionItem& item = nfe.Det.New();
            item.Assign(nfe.Det.Items(0));
            item.Prod.nItem = n;
        }
        TNFeW writer(nfe);
        writer.GerarXml();
        const QString& xml = writer.Gerador().ArquivoFormatoXML();
        EXPECT_EQ(occurrences(xml, u"<det nItem="_s), count);
        EXPECT_EQ(occurrences(xml, u"</det>"_s), count);
        EXPECT_TRUE(xml.contains(u"<det nItem=\""_s + QString::number(count) + u"\">"_s));
        const auto& alerts = writer.Gerador().ListaDeAlertas();
        int tooMany = 0;
        for (int k = 0; k < alerts.Count(); ++k)
            if (alerts.Strings(k).contains(u"ID:H02/nItem(Numero do item) - Número de ocorrências maior que o máximo "
                                           "permitido - Máximo 990."_s))
                ++tooMany;
        EXPECT_EQ(tooMany, count > 990 ? 1 : 0);
    }
}

// ---- item observations ----

TEST_F(NFeWriterDet, ObservationFieldNameChecks)
{
    struct Case {
        QString xCampo;
        QString alert; // empty: none
    };
    const Case cases[] = {
        {u"Campo"_s, QString()},
        {u"Campo com espaços"_s, QString()},
        {u"ABCDEFGHIJKLMNOPQRSTU"_s, u"ID:VA03/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido"_s},
        {u"   "_s, u"ID:VA03/xCampo(Identificação do Campo) - Nenhum valor informado"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.xCampo));
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        TDetCollectionItem& item = nfe.Det.Items(0);
        item.obsCont.xCampo = c.xCampo;
        item.obsCont.xTexto = u"Texto"_s;
        const auto out = WriteAndValidate(nfe);
        EXPECT_TRUE(out.xml.contains(u"<obsItem><obsCont xCampo=\""_s + c.xCampo + u"\"><xTexto>Texto</xTexto></obsCont></obsItem>"_s))
            << str(out.xml);
        EXPECT_EQ(out.alerts.size(), c.alert.isEmpty() ? 0 : 1) << str(out.alerts.join(u'\n'));
        if (!c.alert.isEmpty()) {
            EXPECT_EQ(alertsWith(out, {c.alert}), 1) << str(out.alerts.join(u'\n'));
        } else {
            EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
        }
    }
}

} // namespace
} // namespace lorvane::nfe
