#include "nfe/xml/nfe_writer.h"

#include "nfe/rules/time_zone.h"
#include "nfe/xml/nfe_reader.h"
#include "nfe/xml/test_nfe_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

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

class NFeWriterIcms : public nfe_fixture::FixedTimeZoneTest {};

// The sub-group inside the first item's ICMS group and the names of the
// elements it holds, in document order.
struct IcmsGroup {
    QString name;
    QStringList tags;
};

IcmsGroup icmsGroupOf(const QString& xml)
{
    QXmlStreamReader r(xml);
    IcmsGroup g;
    while (!r.atEnd() && !(r.readNext() == QXmlStreamReader::StartElement && r.name() == u"ICMS"))
        ;
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement) {
            g.name = r.name().toString();
            break;
        }
    }
    int depth = 1;
    while (!r.atEnd() && depth > 0) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            g.tags << r.name().toString();
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return g;
}

// Every value of the group set, each one distinct, to see which of them
// each situation and layout writes.
void fillAll(TICMS& icms)
{
    icms.orig = oeEstrangeiraImportacaoDireta;
    icms.modBC = dbiValorOperacao;
    icms.pRedBC = Money("10");
    icms.vBC = Money("100");
    icms.pICMS = Money("18");
    icms.vICMS = Money("16.2");
    icms.modBCST = dbisMargemValorAgregado;
    icms.pMVAST = Money("40");
    icms.pRedBCST = Money("5");
    icms.vBCST = Money("140");
    icms.pICMSST = Money("17");
    icms.vICMSST = Money("7.2");
    icms.UFST = u"MG"_s;
    icms.pBCOp = Money("60");
    icms.vBCSTRet = Money("50");
    icms.vICMSSTRet = Money("9");
    icms.motDesICMS = mdiOutros;
    icms.pCredSN = Money("2.5");
    icms.vCredICMSSN = Money("2.5");
    icms.vBCSTDest = Money("80");
    icms.vICMSSTDest = Money("5");
    icms.vICMSDeson = Money("3");
    icms.vICMSOp = Money("18");
    icms.pDif = Money("50");
    icms.vICMSDif = Money("9");
    icms.vBCFCP = Money("100");
    icms.pFCP = Money("2");
    icms.vFCP = Money("2");
    icms.vBCFCPST = Money("140");
    icms.pFCPST = Money("1");
    icms.vFCPST = Money("0.8");
    icms.vBCFCPSTRet = Money("50");
    icms.pFCPSTRet = Money("1.5");
    icms.vFCPSTRet = Money("0.75");
    icms.pST = Money("20");
    icms.pRedBCEfet = Money("12");
    icms.vBCEfet = Money("88");
    icms.pICMSEfet = Money("18");
    icms.vICMSEfet = Money("15.84");
    icms.vICMSSubstituto = Money("8");
    icms.vICMSSTDeson = Money("1.5");
    icms.motDesICMSST = mdiOrgaoFomento;
    icms.pFCPDif = Money("50");
    icms.vFCPDif = Money("1");
    icms.vFCPEfet = Money("1");
}

using Fill = std::function<void(TICMS&)>;

struct IcmsCase {
    const char* name;
    TnfeCRT crt;
    TnfeCSTIcms cst;     // ignored under the Simples Nacional
    TnfeCSOSNIcms csosn; // ignored otherwise
    Fill fill;
    const char* group[3]; // by layout: 2.00, 3.10, 4.00
    const char* tags[3];
    const char* alerts[3];
};

// Element lists shared by several rows.
#define OWN "modBC vBC pICMS vICMS"
#define OWN_RED "modBC pRedBC vBC pICMS vICMS"
#define OWN_RED_AFTER "modBC vBC pRedBC pICMS vICMS"
#define FCP " vBCFCP pFCP vFCP"
#define ST " modBCST pMVAST pRedBCST vBCST pICMSST vICMSST"
#define FCPST " vBCFCPST pFCPST vFCPST"
#define FCPSTRET " vBCFCPSTRet pFCPSTRet vFCPSTRet"
#define EFET " pRedBCEfet vBCEfet pICMSEfet vICMSEfet"
#define SN_CREDIT " pCredSN vCredICMSSN"

void zeroOwnAndSt(TICMS& icms)
{
    icms.vBC = icms.vICMS = icms.pRedBC = icms.pICMS = {};
    icms.vBCFCP = icms.pFCP = icms.vFCP = {};
    icms.vBCST = icms.vICMSST = icms.pMVAST = icms.pRedBCST = icms.pICMSST = {};
    icms.vBCFCPST = icms.pFCPST = icms.vFCPST = {};
}

const IcmsCase kCases[] = {
    // ---- every situation with every value set ----
    {"cst00", crtRegimeNormal, cst00, csosn101, fillAll,
     {"ICMS00", "ICMS00", "ICMS00"},
     {"orig CST " OWN, "orig CST " OWN, "orig CST " OWN " pFCP vFCP"},
     {"pFCP vFCP", "pFCP vFCP", ""}},
    {"cst00 excess revenue", crtSimplesExcessoReceita, cst00, csosn101, fillAll,
     {"ICMS00", "ICMS00", "ICMS00"},
     {"orig CST " OWN, "orig CST " OWN, "orig CST " OWN " pFCP vFCP"},
     {"pFCP vFCP", "pFCP vFCP", ""}},
    {"cst10", crtRegimeNormal, cst10, csosn101, fillAll,
     {"ICMS10", "ICMS10", "ICMS10"},
     {"orig CST " OWN ST, "orig CST " OWN ST,
      "orig CST " OWN FCP ST FCPST " vICMSSTDeson motDesICMSST"},
     {FCP FCPST " vICMSSTDeson", FCP FCPST " vICMSSTDeson", ""}},
    {"cst20", crtRegimeNormal, cst20, csosn101, fillAll,
     {"ICMS20", "ICMS20", "ICMS20"},
     {"orig CST " OWN_RED, "orig CST " OWN_RED " vICMSDeson motDesICMS",
      "orig CST " OWN_RED FCP " vICMSDeson motDesICMS"},
     {FCP " vICMSDeson", FCP, ""}},
    {"cst30", crtRegimeNormal, cst30, csosn101, fillAll,
     {"ICMS30", "ICMS30", "ICMS30"},
     {"orig CST" ST, "orig CST" ST " vICMSDeson motDesICMS", "orig CST" ST FCPST " vICMSDeson motDesICMS"},
     {FCPST " vICMSDeson", FCPST, ""}},
    {"cst40", crtRegimeNormal, cst40, csosn101, fillAll,
     {"ICMS40", "ICMS40", "ICMS40"},
     {"orig CST vICMS motDesICMS", "orig CST vICMSDeson motDesICMS", "orig CST vICMSDeson motDesICMS"},
     {"vICMSDeson", "vICMS", "vICMS"}},
    {"cst41", crtRegimeNormal, cst41, csosn101, fillAll,
     {"ICMS40", "ICMS40", "ICMS40"},
     {"orig CST vICMS motDesICMS", "orig CST vICMSDeson motDesICMS", "orig CST vICMSDeson motDesICMS"},
     {"vICMSDeson", "vICMS", "vICMS"}},
    {"cst50", crtRegimeNormal, cst50, csosn101, fillAll,
     {"ICMS40", "ICMS40", "ICMS40"},
     {"orig CST vICMS motDesICMS", "orig CST vICMSDeson motDesICMS", "orig CST vICMSDeson motDesICMS"},
     {"vICMSDeson", "vICMS", "vICMS"}},
    {"cst51", crtRegimeNormal, cst51, csosn101, fillAll,
     {"ICMS51", "ICMS51", "ICMS51"},
     {"orig CST " OWN_RED, "orig CST modBC pRedBC vBC pICMS vICMSOp pDif vICMSDif vICMS",
      "orig CST modBC pRedBC vBC pICMS vICMSOp pDif vICMSDif vICMS" FCP " pFCPDif vFCPDif vFCPEfet"},
     {"vICMSOp pDif vICMSDif" FCP " pFCPDif vFCPDif vFCPEfet", FCP " pFCPDif vFCPDif vFCPEfet", ""}},
    {"cst60", crtRegimeNormal, cst60, csosn101, fillAll,
     {"ICMS60", "ICMS60", "ICMS60"},
     {"orig CST vBCSTRet vICMSSTRet", "orig CST vBCSTRet vICMSSTRet",
      "orig CST vBCSTRet pST vICMSSubstituto vICMSSTRet" FCPSTRET EFET},
     {"pST vICMSSubstituto" FCPSTRET EFET, "pST vICMSSubstituto" FCPSTRET EFET, ""}},
    {"cst70", crtRegimeNormal, cst70, csosn101, fillAll,
     {"ICMS70", "ICMS70", "ICMS70"},
     {"orig CST " OWN_RED ST, "orig CST " OWN_RED ST " vICMSDeson motDesICMS",
      "orig CST " OWN_RED FCP ST FCPST " vICMSDeson motDesICMS vICMSSTDeson motDesICMSST"},
     {FCP FCPST " vICMSDeson vICMSSTDeson", FCP FCPST " vICMSSTDeson", ""}},
    {"cst90", crtRegimeNormal, cst90, csosn101, fillAll,
     {"ICMS90", "ICMS90", "ICMS90"},
     {"orig CST " OWN_RED_AFTER ST, "orig CST " OWN_RED_AFTER ST " vICMSDeson motDesICMS",
      "orig CST " OWN_RED_AFTER FCP ST FCPST " vICMSDeson motDesICMS vICMSSTDeson motDesICMSST"},
     {FCP FCPST " vICMSDeson vICMSSTDeson", FCP FCPST " vICMSSTDeson", ""}},
    {"cst10 partition", crtRegimeNormal, cstPart10, csosn101, fillAll,
     {"ICMSPart", "ICMSPart", "ICMSPart"},
     {"orig CST " OWN_RED_AFTER ST " pBCOp UFST", "orig CST " OWN_RED_AFTER ST " pBCOp UFST",
      "orig CST " OWN_RED_AFTER ST FCPST " pBCOp UFST"},
     {FCPST, FCPST, ""}},
    {"cst90 partition", crtRegimeNormal, cstPart90, csosn101, fillAll,
     {"ICMSPart", "ICMSPart", "ICMSPart"},
     {"orig CST " OWN_RED_AFTER ST " pBCOp UFST", "orig CST " OWN_RED_AFTER ST " pBCOp UFST",
      "orig CST " OWN_RED_AFTER ST FCPST " pBCOp UFST"},
     {FCPST, FCPST, ""}},
    {"cst41 ST repasse", crtRegimeNormal, cstRep41, csosn101, fillAll,
     {"ICMSST", "ICMSST", "ICMSST"},
     {"orig CST vBCSTRet vICMSSTRet vBCSTDest vICMSSTDest", "orig CST vBCSTRet vICMSSTRet vBCSTDest vICMSSTDest",
      "orig CST vBCSTRet pST vICMSSubstituto vICMSSTRet" FCPSTRET " vBCSTDest vICMSSTDest" EFET},
     {"pST vICMSSubstituto" FCPSTRET EFET, "pST vICMSSubstituto" FCPSTRET EFET, ""}},
    {"cst60 ST repasse", crtRegimeNormal, cstRep60, csosn101, fillAll,
     {"ICMS60", "ICMS60", "ICMSST"},
     {"orig CST vBCSTRet vICMSSTRet", "orig CST vBCSTRet vICMSSTRet",
      "orig CST vBCSTRet pST vICMSSubstituto vICMSSTRet" FCPSTRET " vBCSTDest vICMSSTDest" EFET},
     {"pST vICMSSubstituto" FCPSTRET " vBCSTDest vICMSSTDest" EFET,
      "pST vICMSSubstituto" FCPSTRET " vBCSTDest vICMSSTDest" EFET, ""}},
    {"csosn101", crtSimplesNacional, cst51, csosn101, fillAll,
     {"ICMSSN101", "ICMSSN101", "ICMSSN101"},
     {"orig CSOSN" SN_CREDIT, "orig CSOSN" SN_CREDIT, "orig CSOSN" SN_CREDIT},
     {"", "", ""}},
    {"csosn102", crtSimplesNacional, cst51, csosn102, fillAll,
     {"ICMSSN102", "ICMSSN102", "ICMSSN102"},
     {"orig CSOSN", "orig CSOSN", "orig CSOSN"},
     {"", "", ""}},
    {"csosn103", crtSimplesNacional, cst51, csosn103, fillAll,
     {"ICMSSN102", "ICMSSN102", "ICMSSN102"},
     {"orig CSOSN", "orig CSOSN", "orig CSOSN"},
     {"", "", ""}},
    {"csosn300", crtSimplesNacional, cst51, csosn300, fillAll,
     {"ICMSSN102", "ICMSSN102", "ICMSSN102"},
     {"orig CSOSN", "orig CSOSN", "orig CSOSN"},
     {"", "", ""}},
    {"csosn400", crtSimplesNacional, cst51, csosn400, fillAll,
     {"ICMSSN102", "ICMSSN102", "ICMSSN102"},
     {"orig CSOSN", "orig CSOSN", "orig CSOSN"},
     {"", "", ""}},
    {"csosn201", crtSimplesNacional, cst51, csosn201, fillAll,
     {"ICMSSN201", "ICMSSN201", "ICMSSN201"},
     {"orig CSOSN" ST SN_CREDIT, "orig CSOSN" ST SN_CREDIT, "orig CSOSN" ST FCPST SN_CREDIT},
     {FCPST, FCPST, ""}},
    {"csosn202", crtSimplesNacional, cst51, csosn202, fillAll,
     {"ICMSSN202", "ICMSSN202", "ICMSSN202"},
     {"orig CSOSN" ST, "orig CSOSN" ST, "orig CSOSN" ST FCPST},
     {FCPST, FCPST, ""}},
    {"csosn203", crtSimplesNacional, cst51, csosn203, fillAll,
     {"ICMSSN202", "ICMSSN202", "ICMSSN202"},
     {"orig CSOSN" ST, "orig CSOSN" ST, "orig CSOSN" ST FCPST},
     {FCPST, FCPST, ""}},
    {"csosn500", crtSimplesNacional, cst51, csosn500, fillAll,
     {"ICMSSN500", "ICMSSN500", "ICMSSN500"},
     {"orig CSOSN vBCSTRet vICMSSTRet", "orig CSOSN vBCSTRet vICMSSTRet",
      "orig CSOSN vBCSTRet pST vICMSSubstituto vICMSSTRet" FCPSTRET EFET},
     {"pST vICMSSubstituto" FCPSTRET EFET, "pST vICMSSubstituto" FCPSTRET EFET, ""}},
    {"csosn900", crtSimplesNacional, cst51, csosn900, fillAll,
     {"ICMSSN900", "ICMSSN900", "ICMSSN900"},
     {"orig CSOSN " OWN_RED_AFTER ST SN_CREDIT, "orig CSOSN " OWN_RED_AFTER ST SN_CREDIT,
      "orig CSOSN " OWN_RED_AFTER ST FCPST SN_CREDIT},
     {FCPST, FCPST, ""}},

    // ---- the conditional parts of the situations ----
    {"cst40 without values", crtRegimeNormal, cst40, csosn101, [](TICMS&) {},
     {"ICMS40", "ICMS40", "ICMS40"},
     {"orig CST", "orig CST", "orig CST"},
     {"", "", ""}},
    {"cst90 with desoneration only", crtRegimeNormal, cst90, csosn101,
     [](TICMS& icms) {
         icms.vICMSDeson = Money("4");
         icms.motDesICMS = mdiOrgaoFomento;
     },
     {"ICMS90", "ICMS90", "ICMS90"},
     {"orig CST", "orig CST vICMSDeson motDesICMS", "orig CST vICMSDeson motDesICMS"},
     {"vICMSDeson", "", ""}},
    {"cst90 FCP without own operation", crtRegimeNormal, cst90, csosn101,
     [](TICMS& icms) {
         fillAll(icms);
         zeroOwnAndSt(icms);
         icms.vICMSDeson = icms.vICMSSTDeson = {};
         icms.vBCFCP = Money("10");
         icms.pFCP = Money("2");
         icms.vFCP = Money("0.2");
         icms.vBCFCPST = Money("10");
     },
     {"ICMS90", "ICMS90", "ICMS90"},
     {"orig CST", "orig CST", "orig CST"},
     {FCP " vBCFCPST", FCP " vBCFCPST", FCP " vBCFCPST"}},
    {"cst90 ST only", crtRegimeNormal, cst90, csosn101,
     [](TICMS& icms) {
         fillAll(icms);
         icms.vBC = icms.vICMS = {};
         icms.vBCFCP = icms.pFCP = icms.vFCP = {};
         icms.vICMSDeson = icms.vICMSSTDeson = {};
     },
     {"ICMS90", "ICMS90", "ICMS90"},
     {"orig CST" ST, "orig CST" ST, "orig CST" ST FCPST},
     {FCPST, FCPST, ""}},
    {"cst90 partition without own and ST values", crtRegimeNormal, cstPart90, csosn101,
     [](TICMS& icms) {
         icms.UFST = u"RJ"_s;
         icms.pBCOp = Money("100");
     },
     {"ICMSPart", "ICMSPart", "ICMSPart"},
     {"orig CST modBC vBC pICMS vICMS modBCST vBCST pICMSST vICMSST pBCOp UFST",
      "orig CST modBC vBC pICMS vICMS modBCST vBCST pICMSST vICMSST pBCOp UFST",
      "orig CST modBC vBC pICMS vICMS modBCST vBCST pICMSST vICMSST pBCOp UFST"},
     {"", "", ""}},
    {"cst60 without retained values", crtRegimeNormal, cst60, csosn101, [](TICMS&) {},
     {"ICMS60", "ICMS60", "ICMS60"},
     {"orig CST", "orig CST", "orig CST"},
     {"", "", ""}},
    {"cst60 with the retained values only", crtRegimeNormal, cst60, csosn101,
     [](TICMS& icms) {
         icms.vBCSTRet = Money("50");
         icms.pST = Money("18");
         icms.vICMSSTRet = Money("9");
     },
     {"ICMS60", "ICMS60", "ICMS60"},
     {"orig CST vBCSTRet vICMSSTRet", "orig CST vBCSTRet vICMSSTRet", "orig CST vBCSTRet pST vICMSSTRet"},
     {"pST", "pST", ""}},
    {"cst51 without base mode or deferral rate", crtRegimeNormal, cst51, csosn101,
     [](TICMS& icms) {
         icms.modBC = dbiNenhum;
         icms.vBC = Money("100");
         icms.pICMS = Money("12");
         icms.vICMSOp = Money("12");
         icms.vICMS = Money("12");
     },
     {"ICMS51", "ICMS51", "ICMS51"},
     {"orig CST pRedBC vBC pICMS vICMS", "orig CST pRedBC vBC pICMS vICMSOp vICMSDif vICMS",
      "orig CST pRedBC vBC pICMS vICMSOp vICMSDif vICMS"},
     {"vICMSOp", "", ""}},
    {"cst20 with a reason the group refuses", crtRegimeNormal, cst20, csosn101,
     [](TICMS& icms) {
         icms.modBC = dbiValorOperacao;
         icms.vBC = Money("100");
         icms.pICMS = Money("12");
         icms.vICMS = Money("12");
         icms.vICMSDeson = Money("2");
         icms.motDesICMS = mdiTaxi;
     },
     {"ICMS20", "ICMS20", "ICMS20"},
     {"orig CST " OWN_RED, "orig CST " OWN_RED, "orig CST " OWN_RED},
     {"vICMSDeson", "motDesICMS", "motDesICMS"}},
    {"cst40 with the reason of 4.00", crtRegimeNormal, cst41, csosn101,
     [](TICMS& icms) {
         icms.vICMSDeson = Money("3");
         icms.motDesICMS = mdiSolicitadoFisco;
     },
     {"ICMS40", "ICMS40", "ICMS40"},
     {"orig CST", "orig CST", "orig CST vICMSDeson motDesICMS"},
     {"vICMSDeson", "motDesICMS", ""}},
    {"cst40 in 2.00 with a reason that layout lacks", crtRegimeNormal, cst50, csosn101,
     [](TICMS& icms) {
         icms.vICMS = Money("3");
         icms.motDesICMS = mdiDeficienteCondutor;
     },
     {"ICMS40", "ICMS40", "ICMS40"},
     {"orig CST", "orig CST", "orig CST"},
     {"motDesICMS", "vICMS", "vICMS"}},
    {"csosn900 with credit only", crtSimplesNacional, cst00, csosn900,
     [](TICMS& icms) {
         icms.pCredSN = Money("1.25");
         icms.vCredICMSSN = Money("1.25");
     },
     {"ICMSSN900", "ICMSSN900", "ICMSSN900"},
     {"orig CSOSN" SN_CREDIT, "orig CSOSN" SN_CREDIT, "orig CSOSN" SN_CREDIT},
     {"", "", ""}},
    {"csosn500 without retained values", crtSimplesNacional, cst00, csosn500, [](TICMS&) {},
     {"ICMSSN500", "ICMSSN500", "ICMSSN500"},
     {"orig CSOSN", "orig CSOSN", "orig CSOSN"},
     {"", "", ""}},
};

#undef OWN
#undef OWN_RED
#undef OWN_RED_AFTER
#undef FCP
#undef ST
#undef FCPST
#undef FCPSTRET
#undef EFET
#undef SN_CREDIT

void applyCase(TNFe& nfe, const IcmsCase& c)
{
    nfe.Emit.CRT = c.crt;
    TICMS& icms = nfe.Det.Items(0).Imposto.ICMS;
    icms = TICMS();
    c.fill(icms);
    icms.CST = c.cst;
    icms.CSOSN = c.csosn;
}

TEST_F(NFeWriterIcms, EverySituationWritesItsLayoutsElementsAndReportsWhatItCannot)
{
    for (const IcmsCase& c : kCases) {
        for (int l = 0; l < kValidatedLayouts.size(); ++l) {
            const double v = kValidatedLayouts[l];
            SCOPED_TRACE(std::string(c.name) + " / " + LayoutName(v).toStdString());
            TNFe nfe;
            FillMinimalNFe(nfe, v);
            applyCase(nfe, c);
            const auto out = WriteAndValidate(nfe);

            EXPECT_TRUE(out.problems.isEmpty()) << out.report().toStdString();
            const IcmsGroup g = icmsGroupOf(out.xml);
            EXPECT_EQ(g.name, QString::fromUtf8(c.group[l]));
            EXPECT_EQ(g.tags, words(c.tags[l])) << g.tags.join(u' ').toStdString();
            EXPECT_EQ(alertTags(out.alerts), words(c.alerts[l])) << out.alerts.join(u'\n').toStdString();
            EXPECT_EQ(out.result, out.alerts.isEmpty());
        }
    }
}

TEST_F(NFeWriterIcms, ValuesLeftOutForTheLayoutAreNamedInTheAlert)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 2.00);
    TICMS& icms = nfe.Det.Items(0).Imposto.ICMS;
    icms.CST = cst51;
    icms.vICMSOp = Money("18");
    const auto out = WriteAndValidate(nfe);
    EXPECT_TRUE(out.problems.isEmpty()) << out.report().toStdString();
    ASSERT_EQ(out.alerts.size(), 1) << out.report().toStdString();
    EXPECT_TRUE(out.alerts[0].contains(u"ID:N16a/vICMSOp(Valor do ICMS) - Não existe na versão 2.00 do leiaute; "
                                       u"valor não gerado"_s))
        << out.alerts[0].toStdString();
    EXPECT_TRUE(out.xml.contains(u"<ICMS51><orig>0</orig><CST>51</CST><modBC>3</modBC><pRedBC>0.00</pRedBC>"
                                 u"<vBC>100.00</vBC><pICMS>18.00</pICMS><vICMS>18.00</vICMS></ICMS51>"_s))
        << out.xml.toStdString();
    EXPECT_FALSE(out.result);
}

TEST_F(NFeWriterIcms, RefusedReasonNamesTheCodeGroupAndLayout)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 3.10);
    TICMS& icms = nfe.Det.Items(0).Imposto.ICMS;
    icms = TICMS();
    icms.CST = cst40;
    icms.vICMSDeson = Money("5");
    icms.motDesICMS = mdiDeficienteFisico;
    const auto out = WriteAndValidate(nfe);
    EXPECT_TRUE(out.problems.isEmpty()) << out.report().toStdString();
    ASSERT_EQ(out.alerts.size(), 1) << out.report().toStdString();
    EXPECT_TRUE(out.alerts[0].contains(u"Código \"2\" não aceito no grupo ICMS40 da versão 3.10 do leiaute; "
                                       u"desoneração não gerada"_s))
        << out.alerts[0].toStdString();
    EXPECT_TRUE(out.xml.contains(u"<ICMS><ICMS40><orig>0</orig><CST>40</CST></ICMS40></ICMS>"_s))
        << out.xml.toStdString();
}

TEST_F(NFeWriterIcms, RatesHaveTwoDecimalsBefore310AndFourFrom310)
{
    struct Row {
        double versao;
        const char* pICMS;
        const char* pMVAST;
    };
    // ICMS90 keeps its margin at two decimals in every layout.
    for (const Row& r : {Row{2.00, "<pICMS>18.00</pICMS>", "<pMVAST>33.33</pMVAST>"},
                         Row{3.10, "<pICMS>18.0000</pICMS>", "<pMVAST>33.33</pMVAST>"},
                         Row{4.00, "<pICMS>18.0000</pICMS>", "<pMVAST>33.33</pMVAST>"}}) {
        SCOPED_TRACE(LayoutName(r.versao).toStdString());
        TNFe nfe;
        FillMinimalNFe(nfe, r.versao);
        TICMS& icms = nfe.Det.Items(0).Imposto.ICMS;
        icms.CST = cst90;
        icms.pMVAST = Money("33.3333");
        icms.modBCST = dbisMargemValorAgregado;
        icms.vBCST = Money("133.33");
        icms.pICMSST = Money("18");
        icms.vICMSST = Money("6");
        const auto out = WriteAndValidate(nfe);
        EXPECT_TRUE(out.problems.isEmpty()) << out.report().toStdString();
        EXPECT_TRUE(out.xml.contains(QString::fromUtf8(r.pICMS))) << out.xml.toStdString();
        EXPECT_TRUE(out.xml.contains(QString::fromUtf8(r.pMVAST))) << out.xml.toStdString();
        EXPECT_TRUE(out.xml.contains(u"<ICMS90><orig>0</orig><CST>90</CST><modBC>3</modBC><vBC>100.00</vBC>"_s))
            << out.xml.toStdString();
    }
}

TEST_F(NFeWriterIcms, ValuesOfAnItemWithEveryElementInOrder)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    TICMS& icms = nfe.Det.Items(0).Imposto.ICMS;
    fillAll(icms);
    icms.CST = cst70;
    const auto out = WriteAndValidate(nfe);
    EXPECT_TRUE(out.problems.isEmpty()) << out.report().toStdString();
    EXPECT_TRUE(out.xml.contains(
        u"<ICMS><ICMS70><orig>1</orig><CST>70</CST><modBC>3</modBC><pRedBC>10.0000</pRedBC><vBC>100.00</vBC>"
        u"<pICMS>18.0000</pICMS><vICMS>16.20</vICMS><vBCFCP>100.00</vBCFCP><pFCP>2.0000</pFCP><vFCP>2.00</vFCP>"
        u"<modBCST>4</modBCST><pMVAST>40.0000</pMVAST><pRedBCST>5.0000</pRedBCST><vBCST>140.00</vBCST>"
        u"<pICMSST>17.0000</pICMSST><vICMSST>7.20</vICMSST><vBCFCPST>140.00</vBCFCPST><pFCPST>1.0000</pFCPST>"
        u"<vFCPST>0.80</vFCPST><vICMSDeson>3.00</vICMSDeson><motDesICMS>9</motDesICMS>"
        u"<vICMSSTDeson>1.50</vICMSSTDeson><motDesICMSST>12</motDesICMSST></ICMS70></ICMS>"_s))
        << out.xml.toStdString();
}

TEST_F(NFeWriterIcms, RetainedValuesAreForcedByTheOptionAndTheEnvironment)
{
    struct Row {
        TForcarGeracaoTag option;
        TnfeTipoAmbiente ambiente;
        bool forced;
    };
    const Row rows[] = {
        {fgtNunca, taProducao, false},           {fgtNunca, taHomologacao, false},
        {fgtSempre, taProducao, true},           {fgtSempre, taHomologacao, true},
        {fgtSomenteProducao, taProducao, true},  {fgtSomenteProducao, taHomologacao, false},
        {fgtSomenteHomologacao, taProducao, false}, {fgtSomenteHomologacao, taHomologacao, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.option) * 10 + int(r.ambiente));
        // 4.00: the substitute's value is optional unless forced.
        {
            TNFe nfe;
            FillMinimalNFe(nfe, 4.00);
            nfe.Ide.tpAmb = r.ambiente;
            TICMS& icms = nfe.Det.Items(0).Imposto.ICMS;
            icms.CST = cst60;
            icms.vBCSTRet = Money("50");
            icms.pST = Money("18");
            icms.vICMSSTRet = Money("9");
            const auto out =
                WriteAndValidate(nfe, [&](TNFeW& w) { w.Opcoes().SetForcarGerarTagRejeicao938(r.option); });
            EXPECT_TRUE(out.problems.isEmpty()) << out.report().toStdString();
            EXPECT_EQ(out.xml.contains(u"<vICMSSubstituto>0.00</vICMSSubstituto>"_s), r.forced)
                << out.xml.toStdString();
        }
        // Before 4.00: the retained pair itself, with zero values.
        for (double v : {2.00, 3.10}) {
            TNFe nfe;
            FillMinimalNFe(nfe, v);
            nfe.Ide.tpAmb = r.ambiente;
            nfe.Emit.CRT = crtSimplesNacional;
            nfe.Det.Items(0).Imposto.ICMS.CSOSN = csosn500;
            const auto out =
                WriteAndValidate(nfe, [&](TNFeW& w) { w.Opcoes().SetForcarGerarTagRejeicao938(r.option); });
            EXPECT_TRUE(out.problems.isEmpty()) << out.report().toStdString();
            const QString retained = u"<CSOSN>500</CSOSN><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet>"_s;
            EXPECT_EQ(out.xml.contains(retained), r.forced) << out.xml.toStdString();
            EXPECT_TRUE(out.alerts.isEmpty()) << out.report().toStdString();
        }
    }
}

TEST_F(NFeWriterIcms, StBaseByOperationValueExistsOnlyFrom400)
{
    for (double v : kValidatedLayouts) {
        SCOPED_TRACE(LayoutName(v).toStdString());
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        TICMS& icms = nfe.Det.Items(0).Imposto.ICMS;
        icms.CST = cst30;
        icms.modBCST = dbisValordaOperacao;
        icms.vBCST = Money("100");
        icms.pICMSST = Money("18");
        icms.vICMSST = Money("18");
        const auto out = WriteAndValidate(nfe);
        EXPECT_TRUE(out.xml.contains(u"<modBCST>6</modBCST>"_s));
        if (v >= 4.00) {
            EXPECT_TRUE(out.problems.isEmpty()) << out.report().toStdString();
            EXPECT_TRUE(out.alerts.isEmpty()) << out.report().toStdString();
        } else {
            // The element is required, so the text cannot be valid: the alert says why.
            EXPECT_FALSE(out.problems.isEmpty());
            EXPECT_EQ(alertTags(out.alerts), QStringList{u"modBCST"_s}) << out.report().toStdString();
            EXPECT_FALSE(out.result);
        }
    }
}

TEST_F(NFeWriterIcms, SituationsWithoutAGroupInTheLayoutAreReported)
{
    struct Row {
        TnfeCRT crt;
        TnfeCSTIcms cst;
        TnfeCSOSNIcms csosn;
        const char* group; // empty: no sub-group at all
        const char* code;
    };
    const Row rows[] = {
        {crtRegimeNormal, cst45, csosnVazio, "", "45"},
        {crtRegimeNormal, cst80, csosnVazio, "ICMS80", "80"},
        {crtRegimeNormal, cst81, csosnVazio, "ICMS81", "81"},
        {crtRegimeNormal, cstVazio, csosnVazio, "", ""},
        {crtRegimeNormal, cstICMSOutraUF, csosnVazio, "", "90"},
        {crtRegimeNormal, cstICMSSN, csosnVazio, "", "SN"},
        {crtSimplesNacional, cstVazio, csosnVazio, "", ""},
        {crtMEI, cst45, csosnVazio, "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.group + std::string(" ") + r.code);
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        nfe.Emit.CRT = r.crt;
        TICMS& icms = nfe.Det.Items(0).Imposto.ICMS;
        icms.CST = r.cst;
        icms.CSOSN = r.csosn;
        const auto out = WriteAndValidate(nfe);
        if (*r.group) {
            const IcmsGroup g = icmsGroupOf(out.xml);
            EXPECT_EQ(g.name, QString::fromUtf8(r.group));
            EXPECT_EQ(g.tags.size(), 2) << g.tags.join(u' ').toStdString();
        } else {
            // Never a group named ICMS inside ICMS, nor one without its situation.
            EXPECT_TRUE(out.xml.contains(u"<ICMS></ICMS>"_s)) << out.xml.toStdString();
        }
        const QString expected = u"Situação \""_s + QString::fromUtf8(r.code) + u"\" sem grupo no leiaute da NF-e"_s;
        EXPECT_EQ(out.alerts.filter(expected).size(), 1) << out.report().toStdString();
        EXPECT_EQ(out.alerts.size(), 1) << out.report().toStdString();
        EXPECT_FALSE(out.result);
        EXPECT_FALSE(out.problems.isEmpty());
    }
}

// The regime chooses the form, yet an item that holds only the other form's
// situation (a file of another regime, as read back) keeps its group and
// values, with an alert; CRT 4, the individual micro-entrepreneur, is a
// Simples Nacional regime written as itself from 4.00 and as 1 before.
TEST_F(NFeWriterIcms, RegimeAndTheItemsSituationChooseTheGroup)
{
    struct Row {
        const char* name;
        double versao;
        TnfeCRT crt;
        TnfeCSTIcms cst;
        TnfeCSOSNIcms csosn;
        const char* crtWritten;
        const char* group;
        const char* tags;
        const char* alert; // empty: none
    };
    const Row rows[] = {
        {"MEI 4.00", 4.00, crtMEI, cstVazio, csosn101, "4", "ICMSSN101", "orig CSOSN pCredSN vCredICMSSN", ""},
        {"MEI 4.00 with both forms", 4.00, crtMEI, cst00, csosn102, "4", "ICMSSN102", "orig CSOSN", ""},
        {"MEI 3.10", 3.10, crtMEI, cstVazio, csosn101, "1", "ICMSSN101", "orig CSOSN pCredSN vCredICMSSN",
         "ID:C21/CRT(Código de Regime Tributário) - Não existe na versão 3.10 do leiaute; gerado como 1 - Simples "
         "Nacional."},
        {"Simples situation under CRT 3", 4.00, crtRegimeNormal, cstVazio, csosn101, "3", "ICMSSN101",
         "orig CSOSN pCredSN vCredICMSSN",
         "ID:N12a/CSOSN(Código de Situação da Operação – Simples Nacional) - Situação do Simples Nacional sob CRT 3; "
         "valores mantidos."},
        {"Simples situation under CRT 2", 2.00, crtSimplesExcessoReceita, cstVazio, csosn102, "2", "ICMSSN102",
         "orig CSOSN",
         "ID:N12a/CSOSN(Código de Situação da Operação – Simples Nacional) - Situação do Simples Nacional sob CRT 2; "
         "valores mantidos."},
        {"regular situation under CRT 1", 4.00, crtSimplesNacional, cst00, csosnVazio, "1", "ICMS00",
         "orig CST modBC vBC pICMS vICMS pFCP vFCP",
         "ID:N12/CST(Código da situação tributária) - Situação do regime normal sob CRT 1; valores mantidos."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TNFe nfe;
        FillMinimalNFe(nfe, r.versao);
        nfe.Emit.CRT = r.crt;
        TICMS& icms = nfe.Det.Items(0).Imposto.ICMS;
        fillAll(icms);
        icms.CST = r.cst;
        icms.CSOSN = r.csosn;
        const auto out = WriteAndValidate(nfe);
        EXPECT_TRUE(out.xml.contains(u"<CRT>"_s + QString::fromUtf8(r.crtWritten) + u"</CRT>"_s));
        const IcmsGroup g = icmsGroupOf(out.xml);
        EXPECT_EQ(g.name, QString::fromUtf8(r.group));
        EXPECT_EQ(g.tags.join(u' '), QString::fromUtf8(r.tags));
        EXPECT_FALSE(out.xml.contains(u"<ICMS><ICMS>"_s));
        if (*r.alert) {
            ASSERT_EQ(out.alerts.size(), 1) << out.report().toStdString();
            EXPECT_TRUE(out.alerts[0].endsWith(QString::fromUtf8(r.alert))) << out.report().toStdString();
        } else {
            EXPECT_TRUE(out.alerts.isEmpty()) << out.report().toStdString();
        }
        // The only schema complaint allowed is the stored 4.00 schema's
        // CRT list, which predates code 4.
        for (const QString& p : out.problems)
            EXPECT_TRUE(r.crt == crtMEI && r.versao >= 4.0 && p.contains(u"CRT"_s)) << p.toStdString();
    }
}

// Published files whose first item's ICMS group is replaced by the case's
// group, read and written again: the group written, and the reader's
// warnings for the values the written group has no place for.
TEST_F(NFeWriterIcms, GroupsOfARealFileAreWrittenAsTheyStoodOrTheLossIsNamed)
{
    const char* regimeNormal = "nfe-4.00-35180834128745000152550010000474491454651420-nfe.xml";
    const char* simples = "nfe-4.00-nfe_layout4_com_prot.xml";
    struct Case {
        const char* name;
        const char* file;
        const char* group;   // put in place of the file's first ICMS group
        const char* written; // the group written
        const char* warning; // the reader's warning on the item's ICMS group; "" none
    };
    const Case cases[] = {
        {"ICMS90 with both blocks of zeros", regimeNormal,
         "<ICMS90><orig>0</orig><CST>90</CST><modBC>3</modBC><vBC>0.00</vBC><pICMS>0.00</pICMS>"
         "<vICMS>0.00</vICMS><modBCST>4</modBCST><vBCST>0.00</vBCST><pICMSST>0.00</pICMSST>"
         "<vICMSST>0.00</vICMSST></ICMS90>",
         "<ICMS90><orig>0</orig><CST>90</CST><modBC>3</modBC><vBC>0.00</vBC><pICMS>0.0000</pICMS>"
         "<vICMS>0.00</vICMS><modBCST>4</modBCST><vBCST>0.00</vBCST><pICMSST>0.0000</pICMSST>"
         "<vICMSST>0.00</vICMSST></ICMS90>",
         ""},
        {"ICMS90 with the ST block alone", regimeNormal,
         "<ICMS90><orig>2</orig><CST>90</CST><modBCST>0</modBCST><vBCST>0.00</vBCST><pICMSST>0.00</pICMSST>"
         "<vICMSST>0.00</vICMSST></ICMS90>",
         "<ICMS90><orig>2</orig><CST>90</CST><modBCST>0</modBCST><vBCST>0.00</vBCST><pICMSST>0.0000</pICMSST>"
         "<vICMSST>0.00</vICMSST></ICMS90>",
         ""},
        {"ICMS90 with the own operation alone", regimeNormal,
         "<ICMS90><orig>0</orig><CST>90</CST><modBC>0</modBC><vBC>0.00</vBC><pICMS>0.00</pICMS>"
         "<vICMS>0.00</vICMS></ICMS90>",
         "<ICMS90><orig>0</orig><CST>90</CST><modBC>0</modBC><vBC>0.00</vBC><pICMS>0.0000</pICMS>"
         "<vICMS>0.00</vICMS></ICMS90>",
         ""},
        {"ICMS90 without blocks", regimeNormal, "<ICMS90><orig>0</orig><CST>90</CST></ICMS90>",
         "<ICMS90><orig>0</orig><CST>90</CST></ICMS90>", ""},
        {"ICMSSN900 with the ST block of zeros", simples,
         "<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><modBCST>4</modBCST><vBCST>0.00</vBCST>"
         "<pICMSST>0.0000</pICMSST><vICMSST>0.00</vICMSST></ICMSSN900>",
         "<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><modBCST>4</modBCST><vBCST>0.00</vBCST>"
         "<pICMSST>0.0000</pICMSST><vICMSST>0.00</vICMSST></ICMSSN900>",
         ""},
        {"ICMS00 holding CST 50", regimeNormal,
         "<ICMS00><orig>0</orig><CST>50</CST><modBC>3</modBC><vBC>10.25</vBC><pICMS>18.00</pICMS>"
         "<vICMS>1.84</vICMS></ICMS00>",
         "<ICMS40><orig>0</orig><CST>50</CST></ICMS40>",
         "det[1]/ICMS/CST: grupo ICMS00 gravado como ICMS40, sem lugar para modBC, vBC, pICMS, vICMS; valores não "
         "mantidos"},
        {"ICMS20 holding CST 00", regimeNormal,
         "<ICMS20><orig>0</orig><CST>00</CST><modBC>3</modBC><pRedBC>10.00</pRedBC><vBC>10.25</vBC>"
         "<pICMS>18.00</pICMS><vICMS>1.84</vICMS></ICMS20>",
         "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>10.25</vBC><pICMS>18.0000</pICMS>"
         "<vICMS>1.84</vICMS></ICMS00>",
         "det[1]/ICMS/CST: grupo ICMS20 gravado como ICMS00, sem lugar para pRedBC; valores não mantidos"},
        {"ICMSSN202 holding CSOSN 101", simples,
         "<ICMSSN202><orig>0</orig><CSOSN>101</CSOSN><modBCST>4</modBCST><vBCST>0.00</vBCST>"
         "<pICMSST>0.0000</pICMSST><vICMSST>0.00</vICMSST></ICMSSN202>",
         "<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>0.0000</pCredSN><vCredICMSSN>0.00</vCredICMSSN>"
         "</ICMSSN101>",
         "det[1]/ICMS/CSOSN: grupo ICMSSN202 gravado como ICMSSN101, sem lugar para modBCST, vBCST, pICMSST, "
         "vICMSST; valores não mantidos"},
    };
    static const QRegularExpression firstGroup(u"<ICMS>\\s*<(ICMS[A-Za-z0-9]+)>.*?</\\1>"_s,
                                               QRegularExpression::DotMatchesEverythingOption);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(QStringLiteral(LORVANE_TESTDATA_DIR "/samples/") + QString::fromLatin1(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        const QRegularExpressionMatch m = firstGroup.match(text);
        ASSERT_TRUE(m.hasMatch());
        text.replace(m.capturedStart(), m.capturedLength(), u"<ICMS>"_s + QString::fromUtf8(c.group));

        TNFe nfe;
        const QList<TNFeRAviso> avisos = nfe.SetXMLString(text);
        QStringList warnings;
        for (const TNFeRAviso& a : avisos)
            if (a.Campo.startsWith(u"det[1]/ICMS/"_s))
                warnings << a.Campo + u": "_s + a.Texto;
        EXPECT_EQ(warnings, *c.warning ? QStringList{QString::fromUtf8(c.warning)} : QStringList());

        const auto out = WriteAndValidate(nfe);
        EXPECT_TRUE(out.xml.contains(u"<ICMS>"_s + QString::fromUtf8(c.written) + u"</ICMS>"_s))
            << nfe_fixture::str(out.xml.mid(out.xml.indexOf(u"<ICMS>"_s), 400));
        // The group as written is valid; the file's own other faults (its
        // totals no longer match) are no concern of the schema.
        EXPECT_TRUE(out.problems.isEmpty()) << nfe_fixture::str(out.report().left(3000));
    }
}

} // namespace
} // namespace lorvane::nfe
