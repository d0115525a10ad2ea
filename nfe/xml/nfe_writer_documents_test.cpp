// Whole documents through the writer, validated against the schema of their
// own layout: rich ones that fill every group a layout has, and small ones.

#include "nfe/xml/nfe_writer.h"

#include "core/util/date_time.h"
#include "nfe/rules/access_key.h"
#include "nfe/rules/time_zone.h"
#include "nfe/xml/test_nfe_fixture.h"
#include "nfe/xml/test_nfe_rich_fixture.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDate>

#include <functional>
#include <vector>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;
using nfe_fixture::FillMinimalNFe;
using nfe_fixture::LayoutName;
using nfe_fixture::Money;
using nfe_fixture::str;
using nfe_fixture::WriteAndValidate;
using nfe_fixture::WriteResult;
using nfe_fixture::FillRichNFe;
using nfe_fixture::kCSRT;
using nfe_fixture::nome;
using nfe_fixture::Perfil;
using nfe_fixture::writeRich;
using nfe_fixture::signAndAuthorize;


// The groups each layout has, as they open in the text.
QStringList expectedGroups(const Perfil& p)
{
    QStringList groups = {
        u"<NFref><refNFe>"_s, u"<refNF>"_s,    u"<refNFP>"_s,      u"<NFref><refCTe>"_s, u"<refECF>"_s,
        u"<emit>"_s,          u"<avulsa>"_s,   u"<dest>"_s,        u"<retirada>"_s,      u"<entrega>"_s,
        u"<prod>"_s,          u"<DI>"_s,       u"<adi>"_s,         u"<veicProd>"_s,      u"<med>"_s,
        u"<arma>"_s,          u"<comb>"_s,     u"<CIDE>"_s,        u"<imposto>"_s,       u"<II>"_s,       u"<PISAliq>"_s,     u"<PISQtde>"_s,       u"<PISNT>"_s,
        u"<PISST>"_s,         u"<COFINSAliq>"_s, u"<COFINSQtde>"_s, u"<COFINSNT>"_s,     u"<COFINSST>"_s,
        u"<ISSQN>"_s,         u"<infAdProd>"_s, u"<ICMSTot>"_s,    u"<ISSQNtot>"_s,      u"<retTrib>"_s,
        u"<transporta>"_s,    u"<retTransp>"_s, u"<veicTransp>"_s, u"<reboque>"_s,       u"<vol>"_s,
        u"<lacres>"_s,        u"<fat>"_s,      u"<dup>"_s,         u"<infAdFisco>"_s,    u"<obsCont xCampo="_s,
        u"<obsFisco xCampo="_s, u"<procRef>"_s, u"<exporta>"_s,    u"<compra>"_s,        u"<cana>"_s,
        u"<forDia dia="_s,    u"<deduc>"_s,
    };
    // The consumer invoice carries no IPI.
    if (p.modelo == 55)
        groups << u"<IPITrib>"_s << u"<IPINT>"_s;
    if (p.simples) {
        groups << u"<ICMSSN101>"_s << u"<ICMSSN102>"_s << u"<ICMSSN201>"_s << u"<ICMSSN202>"_s
               << u"<ICMSSN500>"_s << u"<ICMSSN900>"_s;
    } else {
        groups << u"<ICMS00>"_s << u"<ICMS10>"_s << u"<ICMS20>"_s << u"<ICMS30>"_s << u"<ICMS40>"_s
               << u"<ICMS51>"_s << u"<ICMS60>"_s << u"<ICMS70>"_s << u"<ICMS90>"_s << u"<ICMSPart>"_s
               << u"<ICMSST>"_s;
    }
    if (p.versao >= 3.1) {
        groups << u"<autXML>"_s << u"<NVE>"_s << u"<detExport>"_s << u"<exportInd>"_s << u"<encerrante>"_s
               << u"<ICMSUFDest>"_s << u"<impostoDevol>"_s;
    }
    if (p.versao >= 4.0) {
        groups << u"<rastro>"_s << u"<obsItem>"_s << u"<pag><detPag>"_s << u"<card>"_s << u"<vTroco>"_s
               << u"<infIntermed>"_s << u"<infRespTec>"_s << u"<hashCSRT>"_s;
    } else if (p.versao >= 3.1 && p.modelo == 65) {
        groups << u"<pag><tPag>"_s << u"<card>"_s;
    }
    if (p.versao >= 3.1 && p.modelo == 65)
        groups << u"<infNFeSupl>"_s;
    return groups;
}

// What each layout has no place for, although the rich document holds it.
QStringList absentGroups(const Perfil& p)
{
    QStringList groups;
    if (p.versao < 3.1) {
        groups << u"<autXML>"_s << u"<NVE>"_s << u"<detExport>"_s << u"<encerrante>"_s << u"<ICMSUFDest>"_s
               << u"<impostoDevol>"_s << u"<vICMSDeson>"_s << u"<dCompet>"_s << u"<xLocExporta>"_s
               << u"<infNFeSupl>"_s;
    } else {
        groups << u"<UFEmbarq>"_s << u"<xLocEmbarq>"_s;
    }
    if (p.versao < 4.0) {
        groups << u"<rastro>"_s << u"<obsItem>"_s << u"<detPag>"_s << u"<vTroco>"_s << u"<indPag>1</indPag></"_s
               << u"<infIntermed>"_s << u"<infRespTec>"_s << u"<vFCP>"_s << u"</vIPI><vIPIDevol>"_s << u"<tpAto>"_s
               << u"<xPag>"_s;
    }
    if (p.versao < 4.0 && p.modelo == 55)
        groups << u"<pag>"_s;
    return groups;
}

class NFeWriterDocuments : public nfe_fixture::FixedTimeZoneTest {};

const Perfil kPerfis[] = {
    {2.00, 55, false}, {2.00, 55, true},  {3.10, 55, false}, {3.10, 65, false},
    {3.10, 65, true},  {4.00, 55, false}, {4.00, 55, true},  {4.00, 65, false},
};

TEST_F(NFeWriterDocuments, RichDocumentOfEachLayoutIsValidAndClean)
{
    for (const Perfil& p : kPerfis) {
        SCOPED_TRACE(nome(p));
        TNFe nfe;
        FillRichNFe(nfe, p);
        const auto out = writeRich(nfe);
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.problems.join(u'\n'));
        EXPECT_TRUE(out.alerts.isEmpty()) << str(out.alerts.join(u'\n'));
        EXPECT_TRUE(out.result);
        for (const QString& g : expectedGroups(p))
            EXPECT_TRUE(out.xml.contains(g)) << str(g);
        for (const QString& g : absentGroups(p))
            EXPECT_FALSE(out.xml.contains(g)) << str(g);
        EXPECT_EQ(out.xml.count(u"<det nItem="_s), nfe.Det.Count());
        EXPECT_FALSE(out.xml.contains(kCSRT));
    }
}

TEST_F(NFeWriterDocuments, RichDocumentsCarryTheCsrtHashOfTheirOwnKey)
{
    for (const Perfil& p : kPerfis) {
        if (p.versao < 4.0)
            continue;
        SCOPED_TRACE(nome(p));
        TNFe nfe;
        FillRichNFe(nfe, p);
        const auto out = writeRich(nfe);
        const QString key = nfe.infNFe.ID.mid(3);
        ASSERT_EQ(key.size(), 44);
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash((kCSRT + key).toLatin1(), QCryptographicHash::Sha1).toBase64());
        EXPECT_TRUE(out.xml.contains(u"<idCSRT>01</idCSRT><hashCSRT>"_s + hash + u"</hashCSRT></infRespTec>"_s));
    }
}

TEST_F(NFeWriterDocuments, SignedAndAuthorizedRichDocumentsValidateAsNfeProc)
{
    for (const Perfil& p : kPerfis) {
        SCOPED_TRACE(nome(p));
        TNFe nfe;
        FillRichNFe(nfe, p);
        // The key comes out of the first run; the protocol names it.
        writeRich(nfe);
        signAndAuthorize(nfe, nfe.infNFe.ID.mid(3));
        const auto out = writeRich(nfe);
        EXPECT_TRUE(out.xml.startsWith(u"<nfeProc versao=\""_s + LayoutName(p.versao)));
        EXPECT_TRUE(out.xml.contains(u"</Signature></NFe><protNFe"_s));
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.problems.join(u'\n'));
        EXPECT_TRUE(out.alerts.isEmpty()) << str(out.alerts.join(u'\n'));
    }
}

TEST_F(NFeWriterDocuments, MinimalDocumentsOfEachLayoutAreValidAndClean)
{
    struct Case {
        double versao;
        int modelo;
    };
    for (const Case& c : {Case{2.00, 55}, Case{3.10, 55}, Case{4.00, 55}, Case{3.10, 65}, Case{4.00, 65}}) {
        SCOPED_TRACE(::testing::Message() << str(LayoutName(c.versao)) << " model " << c.modelo);
        TNFe nfe;
        FillMinimalNFe(nfe, c.versao);
        if (c.modelo == 65) {
            nfe.Ide.modelo = 65;
            nfe.Ide.tpImp = tiNFCe;
            nfe.Ide.indFinal = cfConsumidorFinal;
        }
        const auto out = WriteAndValidate(nfe);
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
        EXPECT_TRUE(out.alerts.isEmpty()) << str(out.report());
        EXPECT_TRUE(out.result);
        // The payment in the layout's own form, where the layout has one.
        const bool pag = c.versao >= 4.0 || c.modelo == 65;
        const bool detPag = c.versao >= 4.0;
        EXPECT_EQ(out.xml.contains(u"<pag><tPag>01</tPag><vPag>100.00</vPag></pag>"_s), pag && !detPag);
        EXPECT_EQ(out.xml.contains(u"<pag><detPag><tPag>01</tPag><vPag>100.00</vPag></detPag></pag>"_s), detPag);
        EXPECT_EQ(out.xml.contains(u"<pag>"_s), pag);
        EXPECT_TRUE(out.xml.contains(u"<transp><modFrete>9</modFrete></transp>"_s));
    }
}

TEST_F(NFeWriterDocuments, Layout400WithoutPaymentIsReportedAndOnlyThePaymentIsMissing)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.pag.Clear();
    const auto out = WriteAndValidate(nfe);
    EXPECT_FALSE(out.result);
    EXPECT_FALSE(out.xml.contains(u"<pag"_s));
    ASSERT_EQ(out.alerts.size(), 1) << str(out.report());
    EXPECT_TRUE(out.alerts[0].contains(u"ID:YA01/pag("_s));
    // No empty group: what the schema misses is the payment and nothing else.
    ASSERT_EQ(out.problems.size(), 1) << str(out.report());
    EXPECT_TRUE(out.problems[0].contains(u"pag"_s)) << str(out.problems[0]);
}

TEST_F(NFeWriterDocuments, DocumentAsThePageConverterFillsItIsValidLayout200)
{
    // The converter sets no version and fills the totals, one volume, the
    // invoice with its instalments, the additional texts and the freight mode.
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.infNFe.Versao = 0;
    nfe.pag.Clear();
    nfe.Transp.modFrete = mfContaEmitente;
    TVolCollectionItem& vol = nfe.Transp.Vol.New();
    vol.qVol = 2;
    vol.esp = u"VOLUMES"_s;
    vol.pesoL = Money("3.2");
    vol.pesoB = Money("3.5");
    nfe.Cobr.Fat.nFat = u"123"_s;
    nfe.Cobr.Fat.vOrig = Money("100");
    nfe.Cobr.Fat.vLiq = Money("100");
    for (int i = 1; i <= 2; ++i) {
        TDupCollectionItem& d = nfe.Cobr.Dup.New();
        d.nDup = u"123-"_s + QString::number(i);
        d.dVenc = core::EncodeDate(2023, 6 + i, 15);
        d.vDup = Money("50");
    }
    nfe.InfAdic.infCpl = u"Documento emitido por ME ou EPP optante pelo Simples Nacional"_s;
    const auto out = WriteAndValidate(nfe);
    EXPECT_TRUE(out.xml.contains(u"<infNFe versao=\"2.00\""_s));
    EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
    EXPECT_TRUE(out.alerts.isEmpty()) << str(out.report());
    EXPECT_TRUE(out.xml.contains(u"</ICMSTot></total><transp><modFrete>0</modFrete><vol><qVol>2</qVol>"_s
                                 u"<esp>VOLUMES</esp><pesoL>3.200</pesoL><pesoB>3.500</pesoB></vol></transp>"_s
                                 u"<cobr><fat><nFat>123</nFat><vOrig>100.00</vOrig><vLiq>100.00</vLiq></fat>"_s
                                 u"<dup><nDup>123-1</nDup><dVenc>2023-07-15</dVenc><vDup>50.00</vDup></dup>"_s
                                 u"<dup><nDup>123-2</nDup><dVenc>2023-08-15</dVenc><vDup>50.00</vDup></dup></cobr>"_s
                                 u"<infAdic><infCpl>Documento emitido por ME ou EPP optante pelo Simples Nacional"_s
                                 u"</infCpl></infAdic></infNFe>"_s))
        << str(out.xml.right(700));
}

} // namespace
} // namespace lorvane::nfe
