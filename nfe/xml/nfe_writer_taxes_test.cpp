#include "nfe/xml/nfe_writer.h"

#include "nfe/rules/time_zone.h"
#include "nfe/xml/test_nfe_fixture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;
using nfe_fixture::alertTags;
using nfe_fixture::FillMinimalNFe;
using nfe_fixture::kValidatedLayouts;
using nfe_fixture::LayoutName;
using nfe_fixture::Money;
using nfe_fixture::words;
using nfe_fixture::WriteAndValidate;
using nfe_fixture::WriteResult;

class NFeWriterTaxes : public nfe_fixture::FixedTimeZoneTest {};

// The first item's imposto group, tags included.
QString impostoOf(const QString& xml)
{
    const qsizetype from = xml.indexOf(u"<imposto>"_s);
    const qsizetype to = xml.indexOf(u"</imposto>"_s);
    if (from < 0 || to < from)
        return {};
    return xml.mid(from, to - from + 10);
}

// Expected text of a layout: "{p}" stands for the two more decimals that
// rates get from 3.10, "{T}" for the tax's name (PIS or COFINS).
QString expectedFor(const QString& pattern, double versao, const QString& tax = {})
{
    QString s = pattern;
    s.replace(u"{p}"_s, versao >= 3.10 ? u"00"_s : QString());
    s.replace(u"{T}"_s, tax);
    return s;
}

std::string dump(const WriteResult& out)
{
    return out.report().toStdString();
}

// ---- IPI ----

struct IpiCase {
    const char* name;
    std::function<void(TIPI&)> fill;
    const char* ipi[3]; // the IPI group by layout; empty: none
    const char* alerts[3];
};

const IpiCase kIpiCases[] = {
    {"CST 00 without enquadramento or values", [](TIPI&) {}, {"", "", ""}, {"", "", ""}},
    {"CST 50 without values", [](TIPI& ipi) { ipi.CST = ipi50; },
     {"<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>0.00</vBC><pIPI>0.00{p}</pIPI><vIPI>0.00</vIPI></IPITrib></IPI>",
      "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>0.00</vBC><pIPI>0.00{p}</pIPI><vIPI>0.00</vIPI></IPITrib></IPI>",
      "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>0.00</vBC><pIPI>0.00{p}</pIPI><vIPI>0.00</vIPI></IPITrib></IPI>"},
     {"", "", ""}},
    {"rate form",
     [](TIPI& ipi) {
         ipi.CST = ipi50;
         ipi.cEnq = u"101"_s;
         ipi.vBC = Money("100");
         ipi.pIPI = Money("5");
         ipi.vIPI = Money("5");
     },
     {"<IPI><cEnq>101</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>5.00{p}</pIPI><vIPI>5.00</vIPI></IPITrib></IPI>",
      "<IPI><cEnq>101</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>5.00{p}</pIPI><vIPI>5.00</vIPI></IPITrib></IPI>",
      "<IPI><cEnq>101</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>5.00{p}</pIPI><vIPI>5.00</vIPI></IPITrib></IPI>"},
     {"", "", ""}},
    {"unit form",
     [](TIPI& ipi) {
         ipi.CST = ipi99;
         ipi.qUnid = Money("12");
         ipi.vUnid = Money("1.5");
         ipi.vIPI = Money("18");
     },
     {"<IPI><cEnq>999</cEnq><IPITrib><CST>99</CST><qUnid>12.0000</qUnid><vUnid>1.5000</vUnid><vIPI>18.00</vIPI></IPITrib></IPI>",
      "<IPI><cEnq>999</cEnq><IPITrib><CST>99</CST><qUnid>12.0000</qUnid><vUnid>1.5000</vUnid><vIPI>18.00</vIPI></IPITrib></IPI>",
      "<IPI><cEnq>999</cEnq><IPITrib><CST>99</CST><qUnid>12.0000</qUnid><vUnid>1.5000</vUnid><vIPI>18.00</vIPI></IPITrib></IPI>"},
     {"", "", ""}},
    {"both forms: the unit form wins",
     [](TIPI& ipi) {
         ipi.CST = ipi00;
         ipi.vBC = Money("100");
         ipi.pIPI = Money("5");
         ipi.qUnid = Money("12");
         ipi.vUnid = Money("1.5");
         ipi.vIPI = Money("18");
     },
     {"<IPI><cEnq>999</cEnq><IPITrib><CST>00</CST><qUnid>12.0000</qUnid><vUnid>1.5000</vUnid><vIPI>18.00</vIPI></IPITrib></IPI>",
      "<IPI><cEnq>999</cEnq><IPITrib><CST>00</CST><qUnid>12.0000</qUnid><vUnid>1.5000</vUnid><vIPI>18.00</vIPI></IPITrib></IPI>",
      "<IPI><cEnq>999</cEnq><IPITrib><CST>00</CST><qUnid>12.0000</qUnid><vUnid>1.5000</vUnid><vIPI>18.00</vIPI></IPITrib></IPI>"},
     {"IPITrib", "IPITrib", "IPITrib"}},
    {"producer, seal and class",
     [](TIPI& ipi) {
         ipi.clEnq = u"12345"_s;
         ipi.CNPJProd = u"12345678000195"_s;
         ipi.cSelo = u"SELO-1"_s;
         ipi.qSelo = 3;
         ipi.cEnq = u"301"_s;
         ipi.CST = ipi49;
         ipi.vBC = Money("10");
         ipi.pIPI = Money("1");
         ipi.vIPI = Money("0.1");
     },
     {"<IPI><clEnq>12345</clEnq><CNPJProd>12345678000195</CNPJProd><cSelo>SELO-1</cSelo><qSelo>3</qSelo>"
      "<cEnq>301</cEnq><IPITrib><CST>49</CST><vBC>10.00</vBC><pIPI>1.00{p}</pIPI><vIPI>0.10</vIPI></IPITrib></IPI>",
      "<IPI><clEnq>12345</clEnq><CNPJProd>12345678000195</CNPJProd><cSelo>SELO-1</cSelo><qSelo>3</qSelo>"
      "<cEnq>301</cEnq><IPITrib><CST>49</CST><vBC>10.00</vBC><pIPI>1.00{p}</pIPI><vIPI>0.10</vIPI></IPITrib></IPI>",
      "<IPI><CNPJProd>12345678000195</CNPJProd><cSelo>SELO-1</cSelo><qSelo>3</qSelo>"
      "<cEnq>301</cEnq><IPITrib><CST>49</CST><vBC>10.00</vBC><pIPI>1.00{p}</pIPI><vIPI>0.10</vIPI></IPITrib></IPI>"},
     {"", "", "clEnq"}},
};

TEST_F(NFeWriterTaxes, IpiFormsInEveryLayout)
{
    for (const IpiCase& c : kIpiCases) {
        for (int l = 0; l < kValidatedLayouts.size(); ++l) {
            const double v = kValidatedLayouts[l];
            SCOPED_TRACE(std::string(c.name) + " / " + LayoutName(v).toStdString());
            TNFe nfe;
            FillMinimalNFe(nfe, v);
            c.fill(nfe.Det.Items(0).Imposto.IPI);
            const auto out = WriteAndValidate(nfe);
            EXPECT_TRUE(out.problems.isEmpty()) << dump(out);
            const QString ipi = expectedFor(QString::fromUtf8(c.ipi[l]), v);
            // IPI comes between ICMS and PIS.
            EXPECT_TRUE(impostoOf(out.xml).contains(u"</ICMS>"_s + ipi + u"<PIS>"_s)) << dump(out);
            EXPECT_EQ(alertTags(out.alerts), words(c.alerts[l])) << dump(out);
        }
    }
}

TEST_F(NFeWriterTaxes, IpiUntaxedSituationsAndTheEnquadramentoStoredInTheDocument)
{
    const TnfeCstIpi untaxed[] = {ipi01, ipi02, ipi03, ipi04, ipi05, ipi51, ipi52, ipi53, ipi54, ipi55};
    for (TnfeCstIpi cst : untaxed) {
        for (double v : kValidatedLayouts) {
            SCOPED_TRACE(CstIpiToStr(cst).toStdString() + " / " + LayoutName(v).toStdString());
            TNFe nfe;
            FillMinimalNFe(nfe, v);
            TIPI& ipi = nfe.Det.Items(0).Imposto.IPI;
            ipi.CST = cst;
            // Values of the taxed form are not written for an untaxed situation.
            ipi.vBC = Money("100");
            const auto out = WriteAndValidate(nfe);
            EXPECT_TRUE(out.problems.isEmpty()) << dump(out);
            EXPECT_TRUE(out.xml.contains(u"</ICMS><IPI><cEnq>999</cEnq><IPINT><CST>"_s + CstIpiToStr(cst) +
                                         u"</CST></IPINT></IPI><PIS>"_s))
                << dump(out);
            EXPECT_TRUE(out.alerts.isEmpty()) << dump(out);
            EXPECT_EQ(ipi.cEnq, u"999"_s);
        }
    }
}

TEST_F(NFeWriterTaxes, ConsumerInvoiceHasNoIpiAndLeavesOutEmptyContributions)
{
    struct Row {
        TnfeCstPis pis;
        TnfeCstCofins cofins;
        const char* expected; // what follows </ICMS>
    };
    const Row rows[] = {
        {pis01, cof01, "</ICMS></imposto>"},
        {pis07, cof07, "</ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>"},
        {pis49, cof99, "</ICMS><PIS><PISOutr><CST>49</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS>"
                       "</PISOutr></PIS><COFINS><COFINSOutr><CST>99</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS>"
                       "<vCOFINS>0.00</vCOFINS></COFINSOutr></COFINS>"},
    };
    // The consumer invoice exists from 3.10.
    for (double v : {3.10, 4.00}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(CstPisToStr(r.pis).toStdString() + " / " + LayoutName(v).toStdString());
            TNFe nfe;
            FillMinimalNFe(nfe, v);
            nfe.Ide.modelo = 65;
            TImposto& imposto = nfe.Det.Items(0).Imposto;
            imposto.IPI.CST = ipi50;
            imposto.IPI.vBC = Money("100");
            imposto.IPI.pIPI = Money("10");
            imposto.IPI.vIPI = Money("10");
            imposto.PIS = TPIS();
            imposto.PIS.CST = r.pis;
            imposto.COFINS = TCOFINS();
            imposto.COFINS.CST = r.cofins;
            const auto out = WriteAndValidate(nfe);
            EXPECT_TRUE(out.problems.isEmpty()) << dump(out);
            EXPECT_TRUE(impostoOf(out.xml).contains(QString::fromUtf8(r.expected))) << dump(out);
            EXPECT_TRUE(imposto.IPI.cEnq.isEmpty());
        }
    }
}

// ---- II ----

TEST_F(NFeWriterTaxes, ImportTaxForImportCfopsOrWhenAValueIsSet)
{
    struct Row {
        const char* cfop;
        const char* vII;
        const char* expected; // between </ICMS> and <PIS>
    };
    const Row rows[] = {
        {"3102", "0", "<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.00</vIOF></II>"},
        {"5102", "0", ""},
        {"5102", "12.5", "<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>12.50</vII><vIOF>0.00</vIOF></II>"},
    };
    for (double v : kValidatedLayouts) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.cfop) + " " + r.vII + " / " + LayoutName(v).toStdString());
            TNFe nfe;
            FillMinimalNFe(nfe, v);
            nfe.Det.Items(0).Prod.CFOP = QString::fromUtf8(r.cfop);
            nfe.Det.Items(0).Imposto.II.vII = Money(r.vII);
            const auto out = WriteAndValidate(nfe);
            EXPECT_TRUE(out.problems.isEmpty()) << dump(out);
            EXPECT_TRUE(impostoOf(out.xml).contains(u"</ICMS>"_s + QString::fromUtf8(r.expected) + u"<PIS>"_s))
                << dump(out);
        }
    }
}

TEST_F(NFeWriterTaxes, ImportTaxValuesInOrderAfterTheIpi)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    TImposto& imposto = nfe.Det.Items(0).Imposto;
    imposto.IPI.CST = ipi53;
    imposto.II.vBc = Money("1000");
    imposto.II.vDespAdu = Money("25.5");
    imposto.II.vII = Money("140");
    imposto.II.vIOF = Money("3.8");
    const auto out = WriteAndValidate(nfe);
    EXPECT_TRUE(out.problems.isEmpty()) << dump(out);
    EXPECT_TRUE(out.xml.contains(u"</IPI><II><vBC>1000.00</vBC><vDespAdu>25.50</vDespAdu><vII>140.00</vII>"
                                 u"<vIOF>3.80</vIOF></II><PIS>"_s))
        << dump(out);
}

// ---- PIS and COFINS ----

void setContribution(TImposto& imposto, bool cofins, int cst, const char* vBC, const char* p, const char* v,
                     const char* qBCProd, const char* vAliqProd)
{
    if (cofins) {
        imposto.COFINS = TCOFINS();
        imposto.COFINS.CST = static_cast<TnfeCstCofins>(cst);
        imposto.COFINS.vBC = Money(vBC);
        imposto.COFINS.pCOFINS = Money(p);
        imposto.COFINS.vCOFINS = Money(v);
        imposto.COFINS.qBCProd = Money(qBCProd);
        imposto.COFINS.vAliqProd = Money(vAliqProd);
    } else {
        imposto.PIS = TPIS();
        imposto.PIS.CST = static_cast<TnfeCstPis>(cst);
        imposto.PIS.vBC = Money(vBC);
        imposto.PIS.pPIS = Money(p);
        imposto.PIS.vPIS = Money(v);
        imposto.PIS.qBCProd = Money(qBCProd);
        imposto.PIS.vAliqProd = Money(vAliqProd);
    }
}

TEST_F(NFeWriterTaxes, EveryContributionSituationGoesToItsGroup)
{
    const QStringList aliquota = {u"01"_s, u"02"_s};
    const QStringList naoTributado = {u"04"_s, u"05"_s, u"06"_s, u"07"_s, u"08"_s, u"09"_s};
    for (bool cofins : {false, true}) {
        const QString tax = cofins ? u"COFINS"_s : u"PIS"_s;
        for (int cst = pis01; cst <= pis99; ++cst) {
            const QString code = CstPisToStr(static_cast<TnfeCstPis>(cst));
            ASSERT_EQ(code, CstCofinsToStr(static_cast<TnfeCstCofins>(cst)));
            for (double v : kValidatedLayouts) {
                SCOPED_TRACE((tax + u' ' + code + u" / "_s + LayoutName(v)).toStdString());
                TNFe nfe;
                FillMinimalNFe(nfe, v);
                QString pattern;
                if (code == u"03") {
                    setContribution(nfe.Det.Items(0).Imposto, cofins, cst, "0", "0", "16.5", "1000", "0.0165");
                    pattern = u"<{T}><{T}Qtde><CST>03</CST><qBCProd>1000.0000</qBCProd><vAliqProd>0.0165</vAliqProd>"
                              u"<v{T}>16.50</v{T}></{T}Qtde></{T}>"_s;
                } else {
                    setContribution(nfe.Det.Items(0).Imposto, cofins, cst, "100", "1.65", "1.65", "0", "0");
                    const QString group = aliquota.contains(code)       ? u"Aliq"_s
                                          : naoTributado.contains(code) ? u"NT"_s
                                                                        : u"Outr"_s;
                    pattern = u"<{T}><{T}"_s + group + u"><CST>"_s + code + u"</CST>"_s;
                    if (group != u"NT")
                        pattern += u"<vBC>100.00</vBC><p{T}>1.65{p}</p{T}><v{T}>1.65</v{T}>"_s;
                    pattern += u"</{T}"_s + group + u"></{T}>"_s;
                }
                const auto out = WriteAndValidate(nfe);
                EXPECT_TRUE(impostoOf(out.xml).contains(expectedFor(pattern, v, tax))) << dump(out);
                if (code == u"05" && v < 3.10) {
                    // 2.00 has no group for 05 and requires PIS and COFINS: the alert says so.
                    EXPECT_EQ(alertTags(out.alerts), QStringList{u"CST"_s}) << dump(out);
                    EXPECT_FALSE(out.problems.isEmpty());
                } else {
                    EXPECT_TRUE(out.problems.isEmpty()) << dump(out);
                    EXPECT_TRUE(out.alerts.isEmpty()) << dump(out);
                }
            }
        }
    }
}

TEST_F(NFeWriterTaxes, OtherOperationsByQuantityAndBothFormsAndZeroRate)
{
    struct Row {
        const char* name;
        int cst;
        const char *vBC, *p, *v, *qBCProd, *vAliqProd;
        const char* expected;
        const char* alerts;
    };
    const Row rows[] = {
        {"quantity form", pis99, "0", "0", "6.5", "1000", "0.0065",
         "<{T}><{T}Outr><CST>99</CST><qBCProd>1000.0000</qBCProd><vAliqProd>0.0065</vAliqProd><v{T}>6.50</v{T}>"
         "</{T}Outr></{T}>",
         ""},
        {"both forms: the quantity form wins", pis50, "100", "0.65", "6.5", "1000", "0.0065",
         "<{T}><{T}Outr><CST>50</CST><qBCProd>1000.0000</qBCProd><vAliqProd>0.0065</vAliqProd><v{T}>6.50</v{T}>"
         "</{T}Outr></{T}>",
         "{T}Outr"},
        {"rate form with zero values on an NF-e", pis01, "0", "0", "0", "0", "0",
         "<{T}><{T}Aliq><CST>01</CST><vBC>0.00</vBC><p{T}>0.00{p}</p{T}><v{T}>0.00</v{T}></{T}Aliq></{T}>", ""},
    };
    for (bool cofins : {false, true}) {
        const QString tax = cofins ? u"COFINS"_s : u"PIS"_s;
        for (const Row& r : rows) {
            for (double v : kValidatedLayouts) {
                SCOPED_TRACE((tax + u' ' + QString::fromUtf8(r.name) + u" / "_s + LayoutName(v)).toStdString());
                TNFe nfe;
                FillMinimalNFe(nfe, v);
                setContribution(nfe.Det.Items(0).Imposto, cofins, r.cst, r.vBC, r.p, r.v, r.qBCProd, r.vAliqProd);
                const auto out = WriteAndValidate(nfe);
                EXPECT_TRUE(out.problems.isEmpty()) << dump(out);
                EXPECT_TRUE(impostoOf(out.xml).contains(expectedFor(QString::fromUtf8(r.expected), v, tax)))
                    << dump(out);
                EXPECT_EQ(alertTags(out.alerts), expectedFor(QString::fromUtf8(r.alerts), v, tax)
                                                     .split(u' ', Qt::SkipEmptyParts))
                    << dump(out);
            }
        }
    }
}

// The "informadas em conjunto" alert in each of its forms: the group, its
// description and the rate and unit elements of that tax.
TEST_F(NFeWriterTaxes, BothFormsAlertCarriesTheGroupsDescription)
{
    struct Case {
        const char* name;
        std::function<void(TImposto&)> fill;
        const char* alert;
    };
    const Case cases[] = {
        {"IPI",
         [](TImposto& imposto) {
             imposto.IPI.CST = ipi50;
             imposto.IPI.vBC = Money("100");
             imposto.IPI.pIPI = Money("5");
             imposto.IPI.qUnid = Money("12");
             imposto.IPI.vUnid = Money("1.5");
             imposto.IPI.vIPI = Money("18");
         },
         "ID:O07/IPITrib(IPI Tributável) - As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG "
         "<qUnid> e <vUnid>"},
        {"PIS", [](TImposto& imposto) { setContribution(imposto, false, pis98, "100", "3", "30", "10", "3"); },
         "ID:Q05/PISOutr(Grupo PIS outras operações) - As TAG <vBC> e <pPIS> não podem ser informadas em conjunto "
         "com as TAG <qBCProd> e <vAliqProd>"},
        {"COFINS", [](TImposto& imposto) { setContribution(imposto, true, cof98, "100", "3", "30", "10", "3"); },
         "ID:S05/COFINSOutr(Grupo COFINS outras operações) - As TAG <vBC> e <pCOFINS> não podem ser informadas em "
         "conjunto com as TAG <qBCProd> e <vAliqProd>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        c.fill(nfe.Det.Items(0).Imposto);
        const auto out = WriteAndValidate(nfe);
        ASSERT_EQ(out.alerts.size(), 1) << dump(out);
        EXPECT_TRUE(out.alerts[0].contains(QString::fromUtf8(c.alert))) << dump(out);
    }
}

// ---- PISST and COFINSST ----

struct StCase {
    const char* name;
    const char *vBC, *p, *v, *qBCProd, *vAliqProd;
    int indSoma; // 0 none, 1 "0", 2 "1"
    const char* group[3];
    const char* alerts[3];
};

#define RATE "<{T}ST><vBC>100.00</vBC><p{T}>0.65{p}</p{T}><v{T}>0.65</v{T}>"
#define QUANTITY "<{T}ST><qBCProd>1000.0000</qBCProd><vAliqProd>0.0065</vAliqProd><v{T}>6.50</v{T}>"

const StCase kStCases[] = {
    {"no values", "0", "0", "0", "0", "0", 0, {"", "", ""}, {"", "", ""}},
    {"rate form", "100", "0.65", "0.65", "0", "0", 0,
     {RATE "</{T}ST>", RATE "</{T}ST>", RATE "</{T}ST>"},
     {"", "", ""}},
    {"quantity form", "0", "0", "6.5", "1000", "0.0065", 0,
     {QUANTITY "</{T}ST>", QUANTITY "</{T}ST>", QUANTITY "</{T}ST>"},
     {"", "", ""}},
    {"both forms: one group in the quantity form", "100", "0.65", "6.5", "1000", "0.0065", 0,
     {QUANTITY "</{T}ST>", QUANTITY "</{T}ST>", QUANTITY "</{T}ST>"},
     {"{T}ST", "{T}ST", "{T}ST"}},
    {"part of the total", "100", "0.65", "0.65", "0", "0", 2,
     {RATE "</{T}ST>", RATE "</{T}ST>", RATE "<indSoma{T}ST>1</indSoma{T}ST></{T}ST>"},
     {"indSoma{T}ST", "indSoma{T}ST", ""}},
    {"not part of the total", "0", "0", "6.5", "1000", "0.0065", 1,
     {QUANTITY "</{T}ST>", QUANTITY "</{T}ST>", QUANTITY "<indSoma{T}ST>0</indSoma{T}ST></{T}ST>"},
     {"indSoma{T}ST", "indSoma{T}ST", ""}},
};

#undef RATE
#undef QUANTITY

TEST_F(NFeWriterTaxes, SubstitutionContributionsInEveryLayout)
{
    for (bool cofins : {false, true}) {
        const QString tax = cofins ? u"COFINS"_s : u"PIS"_s;
        for (const StCase& c : kStCases) {
            for (int l = 0; l < kValidatedLayouts.size(); ++l) {
                const double v = kValidatedLayouts[l];
                SCOPED_TRACE((tax + u"ST "_s + QString::fromUtf8(c.name) + u" / "_s + LayoutName(v)).toStdString());
                TNFe nfe;
                FillMinimalNFe(nfe, v);
                TImposto& imposto = nfe.Det.Items(0).Imposto;
                if (cofins) {
                    imposto.COFINSST.vBC = Money(c.vBC);
                    imposto.COFINSST.pCOFINS = Money(c.p);
                    imposto.COFINSST.vCOFINS = Money(c.v);
                    imposto.COFINSST.qBCProd = Money(c.qBCProd);
                    imposto.COFINSST.vAliqProd = Money(c.vAliqProd);
                    imposto.COFINSST.indSomaCOFINSST = static_cast<TIndSomaCOFINSST>(c.indSoma);
                } else {
                    imposto.PISST.vBc = Money(c.vBC);
                    imposto.PISST.pPis = Money(c.p);
                    imposto.PISST.vPIS = Money(c.v);
                    imposto.PISST.qBCProd = Money(c.qBCProd);
                    imposto.PISST.vAliqProd = Money(c.vAliqProd);
                    imposto.PISST.indSomaPISST = static_cast<TIndSomaPISST>(c.indSoma);
                }
                const auto out = WriteAndValidate(nfe);
                EXPECT_TRUE(out.problems.isEmpty()) << dump(out);
                // Each substitution group follows its own contribution.
                const QString st = expectedFor(QString::fromUtf8(c.group[l]), v, tax);
                EXPECT_TRUE(impostoOf(out.xml).contains(u"</"_s + tax + u'>' + st +
                                                        (cofins ? u"</imposto>"_s : u"<COFINS>"_s)))
                    << dump(out);
                EXPECT_LE(out.xml.count(u"<"_s + tax + u"ST>"_s), 1);
                EXPECT_EQ(alertTags(out.alerts),
                          expectedFor(QString::fromUtf8(c.alerts[l]), v, tax).split(u' ', Qt::SkipEmptyParts))
                    << dump(out);
            }
        }
    }
}

// ---- ISSQN and the service branch ----

void makeServiceItem(TNFe& nfe, double versao)
{
    TImposto& imposto = nfe.Det.Items(0).Imposto;
    TISSQN& iss = imposto.ISSQN;
    iss.vBC = Money("100");
    iss.vAliq = Money("5");
    iss.vISSQN = Money("5");
    iss.cMunFG = 3550308;
    iss.cListServ = versao >= 3.10 ? u"14.01"_s : u"1401"_s;
    iss.cSitTrib = ISSQNcSitTribNORMAL;
    iss.indISS = iiExigivel;
    iss.indIncentivo = iiNao;
    // Goods taxes the service branch does not carry.
    imposto.II.vII = Money("7");
    imposto.IPI.CST = ipi50;
    imposto.IPI.vBC = Money("100");
    imposto.IPI.pIPI = Money("10");
    imposto.IPI.vIPI = Money("10");
}

TEST_F(NFeWriterTaxes, ServiceItemsCarryIssqnInsteadOfIcmsAndIpiOnlyFrom310)
{
    const char* expected[3] = {
        "<imposto><ISSQN><vBC>100.00</vBC><vAliq>5.00</vAliq><vISSQN>5.00</vISSQN><cMunFG>3550308</cMunFG>"
        "<cListServ>1401</cListServ><cSitTrib>N</cSitTrib></ISSQN><PIS>",
        "<imposto><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>10.0000</pIPI>"
        "<vIPI>10.00</vIPI></IPITrib></IPI><ISSQN><vBC>100.00</vBC><vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN>"
        "<cMunFG>3550308</cMunFG><cListServ>14.01</cListServ><indISS>1</indISS><indIncentivo>2</indIncentivo>"
        "</ISSQN><PIS>",
        "<imposto><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>10.0000</pIPI>"
        "<vIPI>10.00</vIPI></IPITrib></IPI><ISSQN><vBC>100.00</vBC><vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN>"
        "<cMunFG>3550308</cMunFG><cListServ>14.01</cListServ><indISS>1</indISS><indIncentivo>2</indIncentivo>"
        "</ISSQN><PIS>",
    };
    const char* alerts[3] = {"IPI", "cSitTrib", "cSitTrib"};
    for (int l = 0; l < kValidatedLayouts.size(); ++l) {
        const double v = kValidatedLayouts[l];
        SCOPED_TRACE(LayoutName(v).toStdString());
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        makeServiceItem(nfe, v);
        const auto out = WriteAndValidate(nfe);
        EXPECT_TRUE(out.problems.isEmpty()) << dump(out);
        EXPECT_TRUE(out.xml.contains(QString::fromUtf8(expected[l]))) << dump(out);
        EXPECT_FALSE(impostoOf(out.xml).contains(u"<ICMS>"_s));
        EXPECT_FALSE(impostoOf(out.xml).contains(u"<II>"_s));
        EXPECT_EQ(alertTags(out.alerts), words(alerts[l])) << dump(out);
        // The IPI of a service item is completed only where it is written.
        EXPECT_EQ(nfe.Det.Items(0).Imposto.IPI.cEnq, v >= 3.10 ? u"999"_s : QString());
    }
}

TEST_F(NFeWriterTaxes, IssqnElementsOf310AreWrittenFrom310AndReportedBefore)
{
    for (double v : kValidatedLayouts) {
        SCOPED_TRACE(LayoutName(v).toStdString());
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        makeServiceItem(nfe, v);
        TImposto& imposto = nfe.Det.Items(0).Imposto;
        imposto.IPI = TIPI();
        TISSQN& iss = imposto.ISSQN;
        if (v >= 3.10)
            iss.cSitTrib = ISSQNcSitTribVazio;
        iss.vDeducao = Money("10");
        iss.vOutro = Money("1");
        iss.vDescIncond = Money("2");
        iss.vDescCond = Money("3");
        iss.vISSRet = Money("4");
        iss.indISS = iiExigSuspProcessoAdm;
        iss.cServico = u"1401"_s;
        iss.cMun = 3304557;
        iss.cPais = 1058;
        iss.nProcesso = u"PROC-9"_s;
        iss.indIncentivo = iiSim;
        const auto out = WriteAndValidate(nfe);
        EXPECT_TRUE(out.problems.isEmpty()) << dump(out);
        if (v >= 3.10) {
            EXPECT_TRUE(out.xml.contains(
                u"<cListServ>14.01</cListServ><vDeducao>10.00</vDeducao><vOutro>1.00</vOutro>"
                u"<vDescIncond>2.00</vDescIncond><vDescCond>3.00</vDescCond><vISSRet>4.00</vISSRet><indISS>7</indISS>"
                u"<cServico>1401</cServico><cMun>3304557</cMun><cPais>1058</cPais><nProcesso>PROC-9</nProcesso>"
                u"<indIncentivo>1</indIncentivo></ISSQN>"_s))
                << dump(out);
            EXPECT_TRUE(out.alerts.isEmpty()) << dump(out);
        } else {
            EXPECT_TRUE(out.xml.contains(u"<cListServ>1401</cListServ><cSitTrib>N</cSitTrib></ISSQN>"_s)) << dump(out);
            EXPECT_EQ(alertTags(out.alerts),
                      words("vDeducao vOutro vDescIncond vDescCond vISSRet cServico cMun cPais nProcesso"))
                << dump(out);
        }
    }
}

TEST_F(NFeWriterTaxes, ServiceListCodeAloneMakesAServiceItemOnlyAfter300)
{
    for (double v : kValidatedLayouts) {
        SCOPED_TRACE(LayoutName(v).toStdString());
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        nfe.Det.Items(0).Imposto.ISSQN.cListServ = v >= 3.10 ? u"14.01"_s : u"1401"_s;
        nfe.Det.Items(0).Imposto.ISSQN.cMunFG = 3550308;
        const auto out = WriteAndValidate(nfe);
        EXPECT_TRUE(out.problems.isEmpty()) << dump(out);
        const QString imposto = impostoOf(out.xml);
        EXPECT_EQ(imposto.contains(u"<ICMS>"_s), v < 3.10) << dump(out);
        EXPECT_EQ(imposto.contains(u"<ISSQN>"_s), v >= 3.10) << dump(out);
    }
}

TEST_F(NFeWriterTaxes, IssqnOfAnInvalidMunicipalityIsStillWrittenWithItsAlert)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    makeServiceItem(nfe, 4.00);
    nfe.Det.Items(0).Imposto.ISSQN.cSitTrib = ISSQNcSitTribVazio;
    nfe.Det.Items(0).Imposto.ISSQN.cMunFG = 3550309;
    const auto out = WriteAndValidate(nfe);
    EXPECT_TRUE(out.xml.contains(u"<cMunFG>3550309</cMunFG>"_s));
    ASSERT_EQ(out.alerts.size(), 1) << dump(out);
    EXPECT_TRUE(out.alerts[0].contains(u"ID:U05/cMunFG(Código do Município FG) - Conteúdo inválido"_s)) << dump(out);
}

TEST_F(NFeWriterTaxes, Layout300KeepsTheServiceBranchAndDesonerationOf200)
{
    // 3.00 shares the taxes of 2.00: the service branch holds the ISSQN alone
    // (with its cSitTrib) and ICMS70 has no desoneration yet.
    TNFe service;
    FillMinimalNFe(service, 3.00);
    makeServiceItem(service, 3.00);
    const auto out = WriteAndValidate(service);
    EXPECT_TRUE(out.problems.isEmpty()) << dump(out);
    EXPECT_TRUE(out.xml.contains(u"<imposto><ISSQN><vBC>100.00</vBC><vAliq>5.00</vAliq><vISSQN>5.00</vISSQN>"
                                 u"<cMunFG>3550308</cMunFG><cListServ>1401</cListServ><cSitTrib>N</cSitTrib>"
                                 u"</ISSQN><PIS>"_s))
        << dump(out);
    EXPECT_EQ(alertTags(out.alerts), QStringList{u"IPI"_s}) << dump(out);

    TNFe goods;
    FillMinimalNFe(goods, 3.00);
    goods.Det.Items(0).Imposto.ICMS.CST = cst70;
    goods.Det.Items(0).Imposto.ICMS.vICMSDeson = Money("1");
    const auto out70 = WriteAndValidate(goods);
    EXPECT_TRUE(out70.problems.isEmpty()) << dump(out70);
    EXPECT_TRUE(out70.xml.contains(u"<vICMSST>0.00</vICMSST></ICMS70>"_s)) << dump(out70);
    EXPECT_EQ(alertTags(out70.alerts), QStringList{u"vICMSDeson"_s}) << dump(out70);
}

// ---- interstate ICMS for final consumers ----

TEST_F(NFeWriterTaxes, InterstateSplitFrom310WithTheFcpBaseFrom400)
{
    const char* expected[3] = {
        "",
        "<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><pFCPUFDest>2.0000</pFCPUFDest>"
        "<pICMSUFDest>18.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter><pICMSInterPart>100.0000</pICMSInterPart>"
        "<vFCPUFDest>2.00</vFCPUFDest><vICMSUFDest>6.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>",
        "<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><vBCFCPUFDest>100.00</vBCFCPUFDest><pFCPUFDest>2.0000</pFCPUFDest>"
        "<pICMSUFDest>18.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter><pICMSInterPart>100.0000</pICMSInterPart>"
        "<vFCPUFDest>2.00</vFCPUFDest><vICMSUFDest>6.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>",
    };
    const char* alerts[3] = {"ICMSUFDest", "vBCFCPUFDest", ""};
    for (int l = 0; l < kValidatedLayouts.size(); ++l) {
        const double v = kValidatedLayouts[l];
        SCOPED_TRACE(LayoutName(v).toStdString());
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        TICMSUFDest& uf = nfe.Det.Items(0).Imposto.ICMSUFDest;
        uf.vBCUFDest = Money("100");
        uf.vBCFCPUFDest = Money("100");
        uf.pFCPUFDest = Money("2");
        uf.pICMSUFDest = Money("18");
        uf.pICMSInter = Money("12");
        uf.pICMSInterPart = Money("100");
        uf.vFCPUFDest = Money("2");
        uf.vICMSUFDest = Money("6");
        const auto out = WriteAndValidate(nfe);
        EXPECT_TRUE(out.problems.isEmpty()) << dump(out);
        // Last group of the item's taxes.
        EXPECT_TRUE(impostoOf(out.xml).endsWith(u"</COFINS>"_s + QString::fromUtf8(expected[l]) + u"</imposto>"_s))
            << dump(out);
        EXPECT_EQ(alertTags(out.alerts), words(alerts[l])) << dump(out);
    }
}

TEST_F(NFeWriterTaxes, NoInterstateSplitWithoutTheSharePercentageAndTotalOfTaxesFirst)
{
    for (double v : kValidatedLayouts) {
        SCOPED_TRACE(LayoutName(v).toStdString());
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        TImposto& imposto = nfe.Det.Items(0).Imposto;
        imposto.vTotTrib = Money("31.45");
        imposto.ICMSUFDest.vBCUFDest = Money("100");
        imposto.ICMSUFDest.pICMSInter = Money("12");
        const auto out = WriteAndValidate(nfe);
        EXPECT_TRUE(out.problems.isEmpty()) << dump(out);
        EXPECT_TRUE(impostoOf(out.xml).startsWith(u"<imposto><vTotTrib>31.45</vTotTrib><ICMS>"_s)) << dump(out);
        EXPECT_TRUE(impostoOf(out.xml).endsWith(u"</COFINS></imposto>"_s)) << dump(out);
        EXPECT_TRUE(out.alerts.isEmpty()) << dump(out);
    }
}

} // namespace
} // namespace lorvane::nfe
