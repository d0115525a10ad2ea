#include "nfe/xml/nfe_writer.h"

#include "core/util/date_time.h"
#include "nfe/rules/time_zone.h"
#include "nfe/xml/test_nfe_fixture.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <functional>
#include <vector>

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

// From the first group `tag` to the end of its last one: several pag groups
// of one document come out as one text.
QString group(const QString& xml, const QString& tag)
{
    qsizetype from = xml.indexOf(u'<' + tag + u'>');
    if (from < 0)
        from = xml.indexOf(u'<' + tag + u' ');
    const QString close = u"</"_s + tag + u'>';
    const qsizetype to = xml.lastIndexOf(close);
    if (from < 0 || to < from)
        return {};
    return xml.mid(from, to + close.size() - from);
}

// Alerts of one element, matched by "ID:<id>/<tag>(".
QStringList alertsOf(const WriteResult& out, const QString& id, const QString& tag)
{
    QStringList found;
    const QString probe = u"ID:"_s + id + u'/' + tag + u'(';
    for (const QString& a : out.alerts) {
        if (a.contains(probe))
            found << a;
    }
    return found;
}

int indexOfAlert(const WriteResult& out, const QString& probe)
{
    for (int i = 0; i < out.alerts.size(); ++i) {
        if (out.alerts[i].contains(probe))
            return i;
    }
    return -1;
}

const QString kTooMany = u"Número de ocorrências maior que o máximo permitido - Máximo "_s;

class NFeWriterClosing : public nfe_fixture::FixedTimeZoneTest {};

// ---- total ----

TEST_F(NFeWriterClosing, ICMSTotHoldsTheElementsOfEachLayoutInOrder)
{
    struct Field {
        const char* tag;
        const char* value;
        double from; // first layout that has it
    };
    const std::vector<Field> fields = {
        {"vBC", "1", 2.00},        {"vICMS", "2", 2.00},       {"vICMSDeson", "3", 3.10}, {"vFCPUFDest", "4", 3.10},
        {"vICMSUFDest", "5", 3.10}, {"vICMSUFRemet", "6", 3.10}, {"vFCP", "7", 4.00},       {"vBCST", "8", 2.00},
        {"vST", "9", 2.00},        {"vFCPST", "10", 4.00},     {"vFCPSTRet", "11", 4.00}, {"vProd", "12", 2.00},
        {"vFrete", "13", 2.00},    {"vSeg", "14", 2.00},       {"vDesc", "15", 2.00},     {"vII", "16", 2.00},
        {"vIPI", "17", 2.00},      {"vIPIDevol", "18", 4.00},  {"vPIS", "19", 2.00},      {"vCOFINS", "20", 2.00},
        {"vOutro", "21", 2.00},    {"vNF", "22.5", 2.00},      {"vTotTrib", "23.456", 2.00},
    };
    for (double v : nfe_fixture::kValidatedLayouts) {
        SCOPED_TRACE(str(LayoutName(v)));
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        TICMSTot& t = nfe.Total.ICMSTot;
        Currency* slots[] = {&t.vBC,  &t.vICMS, &t.vICMSDeson, &t.vFCPUFDest, &t.vICMSUFDest, &t.vICMSUFRemet,
                             &t.vFCP, &t.vBCST, &t.vST,        &t.vFCPST,     &t.vFCPSTRet,   &t.vProd,
                             &t.vFrete, &t.vSeg, &t.vDesc,     &t.vII,        &t.vIPI,        &t.vIPIDevol,
                             &t.vPIS, &t.vCOFINS, &t.vOutro,   &t.vNF,        &t.vTotTrib};
        QString expected = u"<total><ICMSTot>"_s;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            *slots[i] = Money(fields[i].value);
            if (v + 0.001 < fields[i].from)
                continue;
            const QString tag = QString::fromLatin1(fields[i].tag);
            QString text;
            FormatDecimalExact(QString::fromLatin1(fields[i].value).toDouble(), 2, u'.', text);
            expected += u'<' + tag + u'>' + text + u"</"_s + tag + u'>';
        }
        expected += u"</ICMSTot></total>"_s;
        const auto out = WriteAndValidate(nfe);
        EXPECT_EQ(str(group(out.xml, u"total"_s)), str(expected));
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
    }
}

TEST_F(NFeWriterClosing, ZeroTotalsAreWrittenWhereRequiredAndLeftOutWhereOptional)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Total.ICMSTot = TICMSTot();
    nfe.Total.ISSQNtot.dCompet = core::EncodeDate(2023, 6, 10);
    nfe.Total.ISSQNtot.vDeducao = Money("5"); // not among the values that open the group
    const auto out = WriteAndValidate(nfe);
    EXPECT_EQ(str(group(out.xml, u"total"_s)),
              "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
              "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>"
              "<vProd>0.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII>"
              "<vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS>"
              "<vOutro>0.00</vOutro><vNF>0.00</vNF></ICMSTot></total>");
    EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
}

TEST_F(NFeWriterClosing, ServiceTotalsPerLayout)
{
    struct Case {
        double versao;
        TnfeRegTribISSQN regime;
        const char* expected;
    };
    const Case cases[] = {
        {2.00, RTISSEstimativa,
         "<ISSQNtot><vServ>50.00</vServ><vISS>2.50</vISS></ISSQNtot>"},
        {3.10, RTISSEstimativa,
         "<ISSQNtot><vServ>50.00</vServ><vISS>2.50</vISS><dCompet>2023-06-10</dCompet>"
         "<vISSRet>1.00</vISSRet><cRegTrib>2</cRegTrib></ISSQNtot>"},
        {4.00, RTISSNenhum,
         "<ISSQNtot><vServ>50.00</vServ><vISS>2.50</vISS><dCompet>2023-06-10</dCompet>"
         "<vISSRet>1.00</vISSRet></ISSQNtot>"},
        {4.00, RTISSMicroempresaMunicipal,
         "<ISSQNtot><vServ>50.00</vServ><vISS>2.50</vISS><dCompet>2023-06-10</dCompet>"
         "<vISSRet>1.00</vISSRet><cRegTrib>1</cRegTrib></ISSQNtot>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << str(LayoutName(c.versao)) << " regime " << int(c.regime));
        TNFe nfe;
        FillMinimalNFe(nfe, c.versao);
        TISSQNtot& s = nfe.Total.ISSQNtot;
        s.vServ = Money("50");
        s.vISS = Money("2.5");
        s.dCompet = core::EncodeDate(2023, 6, 10);
        s.vISSRet = Money("1");
        s.cRegTrib = c.regime;
        const auto out = WriteAndValidate(nfe);
        EXPECT_EQ(str(group(out.xml, u"ISSQNtot"_s)), c.expected);
        EXPECT_TRUE(out.xml.contains(u"</ICMSTot><ISSQNtot>"_s));
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
    }
}

TEST_F(NFeWriterClosing, ServiceTotalsRequireTheServiceDateFrom310)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 3.10);
    nfe.Total.ISSQNtot.vServ = Money("50");
    const auto out = WriteAndValidate(nfe);
    EXPECT_TRUE(out.xml.contains(u"<dCompet/>"_s));
    EXPECT_EQ(alertsOf(out, u"W22a"_s, u"dCompet"_s).size(), 1);
}

TEST_F(NFeWriterClosing, WithheldTaxesOnlyWithAValueAboveZero)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Total.retTrib.vRetCSLL = Money("-1");
    auto out = WriteAndValidate(nfe);
    EXPECT_FALSE(out.xml.contains(u"retTrib"_s));

    nfe.Total.retTrib.vIRRF = Money("1.5");
    nfe.Total.retTrib.vRetCSLL = Money("0");
    nfe.Total.retTrib.vRetPrev = Money("3");
    out = WriteAndValidate(nfe);
    EXPECT_EQ(str(group(out.xml, u"retTrib"_s)), "<retTrib><vIRRF>1.50</vIRRF><vRetPrev>3.00</vRetPrev></retTrib>");
    EXPECT_TRUE(out.xml.contains(u"</ICMSTot><retTrib>"_s));
    EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
}

// ---- transp ----

TEST_F(NFeWriterClosing, TransportIsAlwaysWrittenWithItsMode)
{
    for (double v : nfe_fixture::kValidatedLayouts) {
        SCOPED_TRACE(str(LayoutName(v)));
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        nfe.Transp.modFrete = mfContaDestinatario;
        const auto out = WriteAndValidate(nfe);
        EXPECT_EQ(str(group(out.xml, u"transp"_s)), "<transp><modFrete>1</modFrete></transp>");
        EXPECT_TRUE(out.xml.contains(u"</total><transp>"_s));
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
    }
}

TEST_F(NFeWriterClosing, OwnTransportModesOnlyFrom400)
{
    for (double v : nfe_fixture::kValidatedLayouts) {
        for (TnfeModalidadeFrete mode : {mfProprioRemetente, mfProprioDestinatario, mfContaTerceiros}) {
            SCOPED_TRACE(::testing::Message() << str(LayoutName(v)) << " mode " << int(mode));
            TNFe nfe;
            FillMinimalNFe(nfe, v);
            nfe.Transp.modFrete = mode;
            const auto out = WriteAndValidate(nfe);
            EXPECT_TRUE(out.xml.contains(u"<modFrete>"_s + ModalidadeFreteToStr(mode) + u"</modFrete>"_s));
            const bool refused = v < 4.0 && mode != mfContaTerceiros;
            EXPECT_EQ(alertsOf(out, u"X02"_s, u"modFrete"_s).size(), refused ? 1 : 0) << str(out.report());
            // The alert stands exactly where the layout refuses the code.
            EXPECT_EQ(out.problems.isEmpty(), !refused) << str(out.report());
        }
    }
}

TEST_F(NFeWriterClosing, CarrierElements)
{
    struct Case {
        const char* name;
        std::function<void(TTransporta&)> fill;
        const char* expected;
        const char* alert; // probe in the alerts, or nullptr for none of the carrier
    };
    const Case cases[] = {
        {"only the state registration", [](TTransporta& t) { t.IE = u"111.222.333.444"_s; },
         "<transporta><IE>111222333444</IE></transporta>", nullptr},
        {"exempt", [](TTransporta& t) { t.IE = u" ISENTO "_s; }, "<transporta><IE>ISENTO</IE></transporta>", nullptr},
        {"company",
         [](TTransporta& t) {
             t.CNPJCPF = u"11.222.333/0001-81"_s;
             t.xNome = u"TRANSPORTES & CIA"_s;
             t.xEnder = u"RODOVIA 1, KM 2"_s;
             t.xMun = u"CAMPINAS"_s;
             t.UF = u"SP"_s;
         },
         "<transporta><CNPJ>11222333000181</CNPJ><xNome>TRANSPORTES &amp; CIA</xNome>"
         "<xEnder>RODOVIA 1, KM 2</xEnder><xMun>CAMPINAS</xMun><UF>SP</UF></transporta>",
         nullptr},
        {"person", [](TTransporta& t) { t.CNPJCPF = u"123.456.789-09"_s; t.xNome = u"JOAO"_s; },
         "<transporta><CPF>12345678909</CPF><xNome>JOAO</xNome></transporta>", nullptr},
        {"unknown state", [](TTransporta& t) { t.xNome = u"JOAO"_s; t.UF = u"XX"_s; },
         "<transporta><xNome>JOAO</xNome><UF>XX</UF></transporta>", "ID:X10/UF(Sigla da UF) - Conteúdo inválido"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        c.fill(nfe.Transp.Transporta);
        const auto out = WriteAndValidate(nfe);
        EXPECT_EQ(str(group(out.xml, u"transporta"_s)), c.expected);
        EXPECT_TRUE(out.xml.contains(u"</modFrete><transporta>"_s));
        EXPECT_EQ(out.problems.isEmpty(), c.alert == nullptr) << str(out.report());
        if (c.alert) {
            EXPECT_GE(indexOfAlert(out, QString::fromUtf8(c.alert)), 0) << str(out.report());
        } else {
            EXPECT_TRUE(out.alerts.isEmpty()) << str(out.report());
        }
    }
}

TEST_F(NFeWriterClosing, BlankCarrierIsNotWritten)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Transp.Transporta.xNome = u"   "_s;
    nfe.Transp.Transporta.UF = u" "_s;
    const auto out = WriteAndValidate(nfe);
    EXPECT_FALSE(out.xml.contains(u"transporta"_s));
    EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
}

TEST_F(NFeWriterClosing, WithheldTransportIcms)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    TretTransp& r = nfe.Transp.retTransp;
    r.vServ = Money("200");
    r.vBCRet = Money("200");
    r.pICMSRet = Money("12");
    r.vICMSRet = Money("24");
    r.CFOP = u"5.352"_s;
    r.cMunFG = 3550308;
    auto out = WriteAndValidate(nfe);
    EXPECT_EQ(str(group(out.xml, u"retTransp"_s)),
              "<retTransp><vServ>200.00</vServ><vBCRet>200.00</vBCRet><pICMSRet>12.00</pICMSRet>"
              "<vICMSRet>24.00</vICMSRet><CFOP>5352</CFOP><cMunFG>3550308</cMunFG></retTransp>");
    EXPECT_TRUE(alertsOf(out, u"X17"_s, u"cMunFG"_s).isEmpty());
    EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());

    // Only a municipality opens the group; a wrong code is reported.
    TNFe other;
    FillMinimalNFe(other, 4.00);
    other.Transp.retTransp.cMunFG = 1234567;
    out = WriteAndValidate(other);
    EXPECT_TRUE(out.xml.contains(u"<retTransp><vServ>0.00</vServ>"_s));
    EXPECT_EQ(alertsOf(out, u"X17"_s, u"cMunFG"_s).size(), 1) << str(out.report());
}

TEST_F(NFeWriterClosing, VehiclePlatesAreWrittenAsCapitalLettersAndDigits)
{
    for (double v : nfe_fixture::kValidatedLayouts) {
        SCOPED_TRACE(str(LayoutName(v)));
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        nfe.Transp.veicTransp.placa = u"abc-1234"_s;
        nfe.Transp.veicTransp.UF = u"SP"_s;
        nfe.Transp.veicTransp.RNTC = u"12345678"_s;
        TreboqueCollectionItem& r = nfe.Transp.Reboque.New();
        r.placa = u"XYZ 9876"_s;
        r.UF = u"PR"_s;
        const auto out = WriteAndValidate(nfe);
        EXPECT_TRUE(out.xml.contains(u"<modFrete>9</modFrete><veicTransp><placa>ABC1234</placa><UF>SP</UF>"_s
                                     u"<RNTC>12345678</RNTC></veicTransp><reboque><placa>XYZ9876</placa>"_s
                                     u"<UF>PR</UF></reboque></transp>"_s))
            << str(group(out.xml, u"transp"_s));
        EXPECT_TRUE(out.alerts.isEmpty()) << str(out.report());
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
    }
}

TEST_F(NFeWriterClosing, VehicleStateIsRequiredBefore400)
{
    for (double v : nfe_fixture::kValidatedLayouts) {
        SCOPED_TRACE(str(LayoutName(v)));
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        nfe.Transp.veicTransp.placa = u"ABC1234"_s;
        nfe.Transp.Reboque.New().placa = u"XYZ9876"_s;
        nfe.Transp.Reboque.New().UF = u"ZZ"_s;
        const auto out = WriteAndValidate(nfe);
        const bool required = v < 4.0;
        EXPECT_EQ(out.xml.contains(u"<veicTransp><placa>ABC1234</placa><UF/></veicTransp>"_s), required);
        EXPECT_EQ(out.xml.contains(u"<veicTransp><placa>ABC1234</placa></veicTransp>"_s), !required);
        // The trailer with a plate only, then the one with a wrong state.
        EXPECT_EQ(alertsOf(out, u"X20"_s, u"UF"_s).size(), required ? 1 : 0) << str(out.report());
        const QStringList trailerStates = alertsOf(out, u"X24"_s, u"UF"_s);
        ASSERT_EQ(trailerStates.size(), required ? 2 : 1) << str(out.report());
        EXPECT_TRUE(trailerStates.last().endsWith(u"Conteúdo inválido."_s));
        EXPECT_EQ(alertsOf(out, u"X23"_s, u"placa"_s).size(), 1); // the second trailer has none
    }
}

TEST_F(NFeWriterClosing, MoreThanFiveTrailersAreAllWrittenAfterTheLimitAlert)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    for (int i = 0; i < 6; ++i)
        nfe.Transp.Reboque.New().placa = u"ABC123"_s + QString::number(i);
    nfe.Transp.Reboque.Items(5).UF = u"ZZ"_s;
    const auto out = WriteAndValidate(nfe);
    EXPECT_EQ(out.xml.count(u"<reboque>"_s), 6);
    const int limit = indexOfAlert(out, u"ID:X22/reboque(Reboque) - "_s + kTooMany + u"5."_s);
    const int state = indexOfAlert(out, u"ID:X24/UF"_s);
    ASSERT_GE(limit, 0) << str(out.report());
    EXPECT_LT(limit, state);
}

TEST_F(NFeWriterClosing, OnlyOneKindOfVehicleIsWritten)
{
    struct Case {
        const char* name;
        bool road, wagon, ferry;
        const char* written;             // what follows modFrete
        std::vector<const char*> dropped; // alert probes
    };
    const Case cases[] = {
        {"road only", true, false, false, "<veicTransp>", {}},
        {"wagon only", false, true, false, "<vagao>VAG-1</vagao>", {}},
        {"ferry only", false, false, true, "<balsa>BALSA 7</balsa>", {}},
        {"road and wagon", true, true, false, "<veicTransp>", {"ID:X25a/vagao"}},
        {"road and ferry", true, false, true, "<veicTransp>", {"ID:X25b/balsa"}},
        {"wagon and ferry", false, true, true, "<vagao>VAG-1</vagao>", {"ID:X25b/balsa"}},
        {"all three", true, true, true, "<veicTransp>", {"ID:X25a/vagao", "ID:X25b/balsa"}},
    };
    for (double v : nfe_fixture::kValidatedLayouts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << str(LayoutName(v)) << " " << c.name);
            TNFe nfe;
            FillMinimalNFe(nfe, v);
            if (c.road) {
                nfe.Transp.veicTransp.placa = u"ABC1234"_s;
                nfe.Transp.veicTransp.UF = u"SP"_s;
                TreboqueCollectionItem& r = nfe.Transp.Reboque.New();
                r.placa = u"XYZ9876"_s;
                r.UF = u"SP"_s;
            }
            if (c.wagon)
                nfe.Transp.vagao = u"VAG-1"_s;
            if (c.ferry)
                nfe.Transp.balsa = u"BALSA 7"_s;
            const auto out = WriteAndValidate(nfe);
            const QString transp = group(out.xml, u"transp"_s);
            EXPECT_TRUE(transp.startsWith(u"<transp><modFrete>9</modFrete>"_s + QString::fromLatin1(c.written)))
                << str(transp);
            EXPECT_EQ(transp.contains(u"<reboque>"_s), c.road);
            EXPECT_EQ(transp.contains(u"<vagao>"_s), c.wagon && !c.road);
            EXPECT_EQ(transp.contains(u"<balsa>"_s), c.ferry && !c.road && !c.wagon);
            ASSERT_EQ(out.alerts.size(), int(c.dropped.size())) << str(out.report());
            for (std::size_t i = 0; i < c.dropped.size(); ++i)
                EXPECT_TRUE(out.alerts[int(i)].contains(QString::fromLatin1(c.dropped[i]))) << str(out.report());
            if (!c.dropped.empty()) {
                EXPECT_TRUE(out.alerts[0].contains(u"valor não gerado"_s));
            }
            EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
        }
    }
}

TEST_F(NFeWriterClosing, VolumesWithTheirSeals)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Transp.Vol.New(); // no data at all
    TVolCollectionItem& v = nfe.Transp.Vol.New();
    v.qVol = 3;
    v.esp = u"CAIXA"_s;
    v.marca = u"ACME"_s;
    v.nVol = u"1-3"_s;
    v.pesoL = Money("10.5");
    v.pesoB = Money("11.2345");
    v.Lacres.New().nLacre = u"L1"_s;
    v.Lacres.New().nLacre = u"L2"_s;
    const auto out = WriteAndValidate(nfe);
    EXPECT_EQ(str(group(out.xml, u"vol"_s)),
              "<vol><qVol>0</qVol></vol><vol><qVol>3</qVol><esp>CAIXA</esp><marca>ACME</marca><nVol>1-3</nVol>"
              "<pesoL>10.500</pesoL><pesoB>11.235</pesoB><lacres><nLacre>L1</nLacre></lacres>"
              "<lacres><nLacre>L2</nLacre></lacres></vol>");
    EXPECT_TRUE(out.xml.contains(u"</vol></transp>"_s));
    EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
}

// ---- cobr ----

TEST_F(NFeWriterClosing, NoBillingWithoutInvoiceOrInstalment)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Cobr.Fat.nFat = u"  "_s;
    nfe.Cobr.Fat.vDesc = Money("-2");
    const auto out = WriteAndValidate(nfe);
    EXPECT_FALSE(out.xml.contains(u"cobr"_s));
    EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
}

TEST_F(NFeWriterClosing, InvoiceElementsFollowLayoutAndOption)
{
    struct Case {
        double versao;
        bool required; // the option
        const char* expected;
        int alerts;
    };
    const Case cases[] = {
        {2.00, true, "<cobr><fat><nFat>F-1</nFat><vOrig>100.00</vOrig><vLiq>100.00</vLiq></fat></cobr>", 0},
        {3.10, true, "<cobr><fat><nFat>F-1</nFat><vOrig>100.00</vOrig><vLiq>100.00</vLiq></fat></cobr>", 0},
        {4.00, false, "<cobr><fat><nFat>F-1</nFat><vOrig>100.00</vOrig><vLiq>100.00</vLiq></fat></cobr>", 0},
        {4.00, true,
         "<cobr><fat><nFat>F-1</nFat><vOrig>100.00</vOrig><vDesc>0.00</vDesc><vLiq>100.00</vLiq></fat></cobr>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << str(LayoutName(c.versao)) << " required " << c.required);
        TNFe nfe;
        FillMinimalNFe(nfe, c.versao);
        nfe.Cobr.Fat.nFat = u"F-1"_s;
        nfe.Cobr.Fat.vOrig = Money("100");
        nfe.Cobr.Fat.vLiq = Money("100");
        const auto out = WriteAndValidate(
            nfe, [&c](TNFeW& w) { w.Opcoes().SetCamposFatObrigatorios(c.required); });
        EXPECT_EQ(str(group(out.xml, u"cobr"_s)), c.expected);
        EXPECT_TRUE(out.xml.contains(u"</transp><cobr>"_s));
        EXPECT_EQ(out.alerts.size(), c.alerts) << str(out.report());
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
    }

    // From 4.00 with the option, a missing invoice number is reported but
    // left out: the schema lets it be absent and takes no empty one.
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Cobr.Fat.vOrig = Money("100");
    const auto out = WriteAndValidate(nfe);
    EXPECT_TRUE(out.xml.contains(u"<fat><vOrig>100.00</vOrig>"_s)) << str(group(out.xml, u"cobr"_s));
    EXPECT_FALSE(out.xml.contains(u"<nFat"_s));
    EXPECT_EQ(alertsOf(out, u"Y03"_s, u"nFat"_s).size(), 1);
    EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
}

TEST_F(NFeWriterClosing, InstalmentNumberAndDateRequiredFrom400)
{
    for (double v : nfe_fixture::kValidatedLayouts) {
        SCOPED_TRACE(str(LayoutName(v)));
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        TDupCollectionItem& d1 = nfe.Cobr.Dup.New();
        d1.nDup = u"001"_s;
        d1.dVenc = core::EncodeDate(2023, 7, 15);
        d1.vDup = Money("50");
        nfe.Cobr.Dup.New().vDup = Money("50");
        const auto out = WriteAndValidate(nfe);
        const bool required = v >= 4.0;
        // Required from 4.00, yet an empty one is left out: no empty
        // element is a valid number or date.
        const QString second = u"<dup><vDup>50.00</vDup></dup>"_s;
        EXPECT_EQ(str(group(out.xml, u"cobr"_s)),
                  str(u"<cobr><dup><nDup>001</nDup><dVenc>2023-07-15</dVenc><vDup>50.00</vDup></dup>"_s + second +
                      u"</cobr>"_s));
        EXPECT_EQ(alertsOf(out, u"Y08"_s, u"nDup"_s).size(), required ? 1 : 0);
        EXPECT_EQ(alertsOf(out, u"Y09"_s, u"dVenc"_s).size(), required ? 1 : 0);
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
    }
}

TEST_F(NFeWriterClosing, InstalmentWithoutValueIsReportedWhereTheLayoutsRefuseIt)
{
    for (double v : nfe_fixture::kValidatedLayouts) {
        for (const char* valor : {"0", "-5", "0.01"}) {
            SCOPED_TRACE(::testing::Message() << str(LayoutName(v)) << " " << valor);
            TNFe nfe;
            FillMinimalNFe(nfe, v);
            TDupCollectionItem& d = nfe.Cobr.Dup.New();
            d.nDup = u"001"_s;
            d.dVenc = core::EncodeDate(2023, 7, 15);
            d.vDup = Money(valor);
            const auto out = WriteAndValidate(nfe);
            const bool refused = QLatin1String(valor) != "0.01";
            EXPECT_EQ(alertsOf(out, u"Y10"_s, u"vDup"_s).size(), refused ? 1 : 0) << str(out.report());
            EXPECT_EQ(out.problems.isEmpty(), !refused) << str(out.report());
        }
    }
}

TEST_F(NFeWriterClosing, MoreThan120InstalmentsAreReportedAfterThem)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 2.00);
    for (int i = 0; i < 121; ++i)
        nfe.Cobr.Dup.New().vDup = Money("1");
    nfe.Cobr.Dup.Items(0).nDup = QString(61, u'9'); // an alert raised while writing the entries
    const auto out = WriteAndValidate(nfe);
    EXPECT_EQ(out.xml.count(u"<dup>"_s), 121);
    ASSERT_EQ(out.alerts.size(), 2) << str(out.report());
    EXPECT_TRUE(out.alerts[0].contains(u"ID:Y08/nDup("_s));
    EXPECT_TRUE(out.alerts[1].contains(u"ID:Y07/dup(Numero do item) - "_s + kTooMany + u"120."_s))
        << str(out.report());

    nfe.Cobr.Dup.Clear();
    for (int i = 0; i < 120; ++i)
        nfe.Cobr.Dup.New().vDup = Money("1");
    const auto full = WriteAndValidate(nfe);
    EXPECT_TRUE(full.alerts.isEmpty()) << str(full.report());
    EXPECT_TRUE(full.problems.isEmpty()) << str(full.report());
}

// ---- pag ----

void addPayment(TNFe& nfe, TnfeFormaPagamento forma, const char* valor)
{
    TpagCollectionItem& p = nfe.pag.New();
    p.tPag = forma;
    p.vPag = Money(valor);
}

void consumerInvoice(TNFe& nfe, double versao)
{
    FillMinimalNFe(nfe, versao);
    nfe.Ide.modelo = 65;
    nfe.Ide.tpImp = tiNFCe;
    nfe.Ide.indFinal = cfConsumidorFinal;
    nfe.pag.Clear();
}

TEST_F(NFeWriterClosing, Layout400HasOnePagWithOneDetPagPerPaymentAndTheChange)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.pag.Clear();
    addPayment(nfe, fpDinheiro, "50");
    nfe.pag.Items(0).indPag = ipVista;
    addPayment(nfe, fpCheque, "30");
    nfe.pag.Items(1).indPag = ipPrazo;
    addPayment(nfe, fpOutro, "25");
    nfe.pag.Items(2).xPag = u"PIX & OUTROS"_s;
    nfe.pag.vTroco = Money("5");
    const auto out = WriteAndValidate(nfe);
    EXPECT_EQ(str(group(out.xml, u"pag"_s)),
              "<pag><detPag><indPag>0</indPag><tPag>01</tPag><vPag>50.00</vPag></detPag>"
              "<detPag><indPag>1</indPag><tPag>02</tPag><vPag>30.00</vPag></detPag>"
              "<detPag><tPag>99</tPag><xPag>PIX &amp; OUTROS</xPag><vPag>25.00</vPag></detPag>"
              "<vTroco>5.00</vTroco></pag>");
    EXPECT_EQ(out.xml.count(u"<pag>"_s), 1);
    EXPECT_TRUE(out.xml.contains(u"</transp><pag>"_s));
    EXPECT_TRUE(out.alerts.isEmpty()) << str(out.report());
    EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
}

TEST_F(NFeWriterClosing, Layout310ConsumerInvoiceHasOnePagPerPayment)
{
    TNFe nfe;
    consumerInvoice(nfe, 3.10);
    addPayment(nfe, fpDinheiro, "50");
    addPayment(nfe, fpCheque, "30");
    addPayment(nfe, fpOutro, "20");
    nfe.pag.Items(0).indPag = ipVista; // no place for these before 4.00
    nfe.pag.vTroco = Money("5");
    const auto out = WriteAndValidate(nfe);
    EXPECT_EQ(str(group(out.xml, u"pag"_s)),
              "<pag><tPag>01</tPag><vPag>50.00</vPag></pag><pag><tPag>02</tPag><vPag>30.00</vPag></pag>"
              "<pag><tPag>99</tPag><vPag>20.00</vPag></pag>");
    EXPECT_FALSE(out.xml.contains(u"detPag"_s));
    EXPECT_FALSE(out.xml.contains(u"vTroco"_s));
    EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
}

TEST_F(NFeWriterClosing, PaymentsOnlyWhereTheLayoutHasThem)
{
    struct Case {
        double versao;
        int modelo;
        bool pag;
    };
    for (const Case& c : {Case{2.00, 55, false}, Case{2.00, 65, false}, Case{3.10, 55, false},
                          Case{3.10, 65, true}, Case{4.00, 55, true}, Case{4.00, 65, true}}) {
        SCOPED_TRACE(::testing::Message() << str(LayoutName(c.versao)) << " model " << c.modelo);
        TNFe nfe;
        FillMinimalNFe(nfe, c.versao);
        nfe.Ide.modelo = c.modelo;
        TNFeW writer(nfe);
        writer.GerarXml();
        EXPECT_EQ(writer.Gerador().ArquivoFormatoXML().contains(u"<pag>"_s), c.pag);
    }
}

TEST_F(NFeWriterClosing, Layout400WithoutPaymentGetsAnAlertInsteadOfAnEmptyGroup)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.pag.Clear();
    nfe.pag.vTroco = Money("1");
    const auto out = WriteAndValidate(nfe);
    EXPECT_FALSE(out.xml.contains(u"<pag"_s));
    EXPECT_FALSE(out.xml.contains(u"vTroco"_s));
    EXPECT_EQ(alertsOf(out, u"YA01"_s, u"pag"_s).size(), 1) << str(out.report());
    EXPECT_FALSE(out.result);
}

TEST_F(NFeWriterClosing, PaymentDescriptionOnlyFrom400)
{
    for (double v : {3.10, 4.00}) {
        SCOPED_TRACE(str(LayoutName(v)));
        TNFe nfe;
        consumerInvoice(nfe, v);
        addPayment(nfe, fpOutro, "100");
        nfe.pag.Items(0).xPag = u"CARTEIRA DIGITAL"_s;
        const auto out = WriteAndValidate(nfe);
        const bool has = v >= 4.0;
        EXPECT_EQ(out.xml.contains(u"<tPag>99</tPag><xPag>CARTEIRA DIGITAL</xPag><vPag>100.00</vPag>"_s), has);
        EXPECT_EQ(out.xml.contains(u"xPag"_s), has);
        const QStringList lost = alertsOf(out, u"YA02a"_s, u"xPag"_s);
        ASSERT_EQ(lost.size(), has ? 0 : 1) << str(out.report());
        if (!has) {
            EXPECT_TRUE(lost[0].contains(u"valor não gerado"_s));
        }
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
    }
}

TEST_F(NFeWriterClosing, CardGroupConditionsAndElementsPerLayout)
{
    struct Case {
        const char* name;
        double versao;
        TnfeFormaPagamento forma;
        const char* cnpj;
        TtpIntegra integra;
        const char* card; // expected card group, or "" for none
        int alerts;
    };
    const Case cases[] = {
        {"credit, nothing to tell", 4.00, fpCartaoCredito, "", tiNaoInformado, "", 0},
        {"cash with card data", 4.00, fpDinheiro, "11.222.333/0001-81", tiPagIntegrado, "", 0},
        {"debit integrated", 4.00, fpCartaoDebito, "", tiPagIntegrado,
         "<card><tpIntegra>1</tpIntegra><tBand>02</tBand><cAut>AUT-9</cAut></card>", 0},
        {"credit with acquirer", 4.00, fpCartaoCredito, "11.222.333/0001-81", tiPagNaoIntegrado,
         "<card><tpIntegra>2</tpIntegra><CNPJ>11222333000181</CNPJ><tBand>02</tBand><cAut>AUT-9</cAut></card>", 0},
        {"4.00 requires the integration", 4.00, fpCartaoCredito, "11222333000181", tiNaoInformado,
         "<card><tpIntegra/><CNPJ>11222333000181</CNPJ><tBand>02</tBand><cAut>AUT-9</cAut></card>", 1},
        {"3.10 integration optional", 3.10, fpCartaoCredito, "11222333000181", tiNaoInformado,
         "<card><CNPJ>11222333000181</CNPJ><tBand>02</tBand><cAut>AUT-9</cAut></card>", 0},
        {"3.10 integration", 3.10, fpCartaoDebito, "", tiPagNaoIntegrado,
         "<card><tpIntegra>2</tpIntegra><tBand>02</tBand><cAut>AUT-9</cAut></card>", 0},
        // 3.00 has no kind of integration and requires the rest of the card.
        {"3.00 card", 3.00, fpCartaoCredito, "11222333000181", tiNaoInformado,
         "<card><CNPJ>11222333000181</CNPJ><tBand>02</tBand><cAut>AUT-9</cAut></card>", 0},
        {"3.00 without acquirer", 3.00, fpCartaoDebito, "", tiPagIntegrado,
         "<card><CNPJ/><tBand>02</tBand><cAut>AUT-9</cAut></card>", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNFe nfe;
        consumerInvoice(nfe, c.versao);
        addPayment(nfe, c.forma, "100");
        TpagCollectionItem& p = nfe.pag.Items(0);
        p.CNPJ = QString::fromLatin1(c.cnpj);
        p.tpIntegra = c.integra;
        p.tBand = bcMasterCard;
        p.cAut = u"AUT-9"_s;
        const auto out = WriteAndValidate(nfe);
        EXPECT_EQ(str(group(out.xml, u"card"_s)), c.card);
        if (*c.card) {
            EXPECT_TRUE(out.xml.contains(u"</vPag>"_s + QString::fromLatin1(c.card)));
        }
        EXPECT_EQ(out.alerts.size(), c.alerts) << str(out.report());
        EXPECT_EQ(out.problems.isEmpty(), c.alerts == 0) << str(out.report());
    }
}

TEST_F(NFeWriterClosing, PaymentCodesOfLaterLayoutsAreReported)
{
    struct Case {
        double versao;
        TnfeFormaPagamento forma;
        TnfeBandeiraCartao bandeira;
        TnfeIndicadorPagamento indicador;
        const char* id;
        const char* tag;
    };
    const Case cases[] = {
        {3.10, fpBoletoBancario, kBandeiraCartaoNaoInformada, ipNenhum, "YA02", "tPag"},
        {3.10, fpCartaoCredito, bcElo, ipNenhum, "YA06", "tBand"},
        {4.00, fpBoletoBancario, kBandeiraCartaoNaoInformada, ipOutras, "YA01b", "indPag"},
        // Accepted: the same codes where the layout lists them.
        {4.00, fpCartaoCredito, bcElo, ipPrazo, nullptr, nullptr},
        {3.10, fpValeCombustivel, bcOutros, ipNenhum, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << str(LayoutName(c.versao)) << " " << (c.tag ? c.tag : "none"));
        TNFe nfe;
        consumerInvoice(nfe, c.versao);
        addPayment(nfe, c.forma, "100");
        TpagCollectionItem& p = nfe.pag.Items(0);
        p.tBand = c.bandeira;
        p.indPag = c.indicador;
        p.tpIntegra = tiPagIntegrado;
        const auto out = WriteAndValidate(nfe);
        if (c.tag) {
            ASSERT_EQ(out.alerts.size(), 1) << str(out.report());
            EXPECT_TRUE(out.alerts[0].contains(u"ID:"_s + QString::fromLatin1(c.id) + u'/' +
                                               QString::fromLatin1(c.tag) + u'('))
                << str(out.report());
            EXPECT_TRUE(out.alerts[0].endsWith(u"Conteúdo inválido."_s));
        } else {
            EXPECT_TRUE(out.alerts.isEmpty()) << str(out.report());
        }
        // Reported exactly where the layout refuses the code.
        EXPECT_EQ(out.problems.isEmpty(), c.tag == nullptr) << str(out.report());
    }
}

TEST_F(NFeWriterClosing, MoreThan100PaymentsAreReportedAfterThem)
{
    for (double v : {3.10, 4.00}) {
        SCOPED_TRACE(str(LayoutName(v)));
        TNFe nfe;
        consumerInvoice(nfe, v);
        for (int i = 0; i < 101; ++i)
            addPayment(nfe, fpDinheiro, "1");
        nfe.pag.Items(100).xPag = u"X"_s; // too short from 4.00; lost before
        const auto out = WriteAndValidate(nfe);
        EXPECT_EQ(out.xml.count(v >= 4.0 ? u"<detPag>"_s : u"<pag>"_s), 101);
        ASSERT_EQ(out.alerts.size(), 2) << str(out.report());
        EXPECT_TRUE(out.alerts[0].contains(u"/xPag("_s));
        EXPECT_TRUE(out.alerts[1].contains(u"ID:YA01/pag() - "_s + kTooMany + u"100."_s)) << str(out.report());
    }
}

// ---- infIntermed ----

TEST_F(NFeWriterClosing, IntermediaryFrom400WithItsCnpjAsDigits)
{
    for (double v : nfe_fixture::kValidatedLayouts) {
        SCOPED_TRACE(str(LayoutName(v)));
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        nfe.infIntermed.CNPJ = u"11.222.333/0001-81"_s;
        nfe.infIntermed.idCadIntTran = u"LOJA-123"_s;
        const auto out = WriteAndValidate(nfe);
        EXPECT_EQ(out.xml.contains(u"</pag><infIntermed><CNPJ>11222333000181</CNPJ>"_s
                                   u"<idCadIntTran>LOJA-123</idCadIntTran></infIntermed>"_s),
                  v >= 4.0)
            << str(out.xml.right(400));
        EXPECT_EQ(out.xml.contains(u"infIntermed"_s), v >= 4.0);
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
    }

    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.infIntermed.idCadIntTran = u"  "_s;
    nfe.infIntermed.CNPJ = u" "_s;
    EXPECT_FALSE(WriteAndValidate(nfe).xml.contains(u"infIntermed"_s));
}

// ---- infAdic ----

TEST_F(NFeWriterClosing, AdditionalInformationTexts)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.InfAdic.infAdFisco = u"DOCUMENTO EMITIDO POR ME"_s;
    nfe.InfAdic.infCpl = u"PEDIDO 12 & 13\nENTREGA <URGENTE>"_s;
    const auto out = WriteAndValidate(nfe);
    EXPECT_EQ(str(group(out.xml, u"infAdic"_s)),
              "<infAdic><infAdFisco>DOCUMENTO EMITIDO POR ME</infAdFisco>"
              "<infCpl>PEDIDO 12 &amp; 13;ENTREGA &lt;URGENTE&gt;</infCpl></infAdic>");
    EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());

    TNFe blank;
    FillMinimalNFe(blank, 4.00);
    blank.InfAdic.infCpl = u"   "_s;
    EXPECT_FALSE(WriteAndValidate(blank).xml.contains(u"infAdic"_s));
}

TEST_F(NFeWriterClosing, ObservationFieldNamesAreTrimmedAndEscaped)
{
    for (double v : nfe_fixture::kValidatedLayouts) {
        SCOPED_TRACE(str(LayoutName(v)));
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        TobsContCollectionItem& c = nfe.InfAdic.obsCont.New();
        c.xCampo = u"  Pedido \"A\" & <B> "_s;
        c.xTexto = u"123"_s;
        TobsFiscoCollectionItem& f = nfe.InfAdic.obsFisco.New();
        f.xCampo = u"Lei 'X'"_s;
        f.xTexto = u"Art. 5"_s;
        const auto out = WriteAndValidate(nfe);
        EXPECT_EQ(str(group(out.xml, u"infAdic"_s)),
                  "<infAdic><obsCont xCampo=\"Pedido &quot;A&quot; &amp; &lt;B&gt;\"><xTexto>123</xTexto></obsCont>"
                  "<obsFisco xCampo=\"Lei &#39;X&#39;\"><xTexto>Art. 5</xTexto></obsFisco></infAdic>");
        EXPECT_TRUE(out.alerts.isEmpty()) << str(out.report());
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
    }
}

TEST_F(NFeWriterClosing, ObservationLimitsAndFieldNameAlerts)
{
    struct Case {
        const char* tag;
        const char* idGroup;
        const char* idCampo;
        const char* idTexto;
        const char* descricao;
    };
    const Case cases[] = {
        {"obsCont", "Z04", "Z05", "Z06", "Observações de interesse do contribuite"},
        {"obsFisco", "Z07", "Z08", "Z09", "Observações de interesse do fisco"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        const bool cont = QLatin1String(c.tag) == u"obsCont";
        for (int i = 0; i < 11; ++i) {
            QString campo = u"CAMPO"_s + QString::number(i);
            QString texto = u"TEXTO"_s;
            if (i == 3)
                campo = u"   "_s; // empty once trimmed
            if (i == 5)
                campo = u"CAMPO COM MAIS DE VINTE"_s;
            if (i == 7)
                texto.clear();
            if (cont) {
                TobsContCollectionItem& o = nfe.InfAdic.obsCont.New();
                o.xCampo = campo;
                o.xTexto = texto;
            } else {
                TobsFiscoCollectionItem& o = nfe.InfAdic.obsFisco.New();
                o.xCampo = campo;
                o.xTexto = texto;
            }
        }
        const auto out = WriteAndValidate(nfe);
        const QString tag = QString::fromLatin1(c.tag);
        EXPECT_EQ(out.xml.count(u'<' + tag + u" xCampo="_s), 11);
        EXPECT_TRUE(out.xml.contains(u'<' + tag + u" xCampo=\"\"><xTexto>TEXTO</xTexto>"_s));
        ASSERT_EQ(out.alerts.size(), 4) << str(out.report());
        EXPECT_TRUE(out.alerts[0].contains(u"ID:"_s + QString::fromLatin1(c.idGroup) + u'/' + tag + u'(' +
                                           QString::fromUtf8(c.descricao) + u") - "_s + kTooMany + u"10."_s))
            << str(out.report());
        const QString campo = u"ID:"_s + QString::fromLatin1(c.idCampo) + u"/xCampo(Identificação do Campo) - "_s;
        EXPECT_TRUE(out.alerts[1].contains(campo + u"Nenhum valor informado."_s)) << str(out.report());
        EXPECT_TRUE(out.alerts[2].contains(campo + u"Tamanho maior que o máximo permitido."_s)) << str(out.report());
        EXPECT_TRUE(out.alerts[3].contains(u"ID:"_s + QString::fromLatin1(c.idTexto) + u"/xTexto("_s));
        // The observation groups stay out of the group path shown in alerts.
        EXPECT_TRUE(out.alerts[3].startsWith(u"TAG:<infAdic> ID:"_s)) << str(out.alerts[3]);
    }
}

TEST_F(NFeWriterClosing, ReferencedProcessActKindOnlyFrom400AndForTheTaxOffice)
{
    for (double v : nfe_fixture::kValidatedLayouts) {
        SCOPED_TRACE(str(LayoutName(v)));
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        TprocRefCollectionItem& sefaz = nfe.InfAdic.procRef.New();
        sefaz.nProc = u"PROC-1"_s;
        sefaz.indProc = ipSEFAZ;
        sefaz.tpAto = taRegimeEspecial;
        TprocRefCollectionItem& justica = nfe.InfAdic.procRef.New();
        justica.nProc = u"PROC-2"_s;
        justica.indProc = ipJusticaFederal;
        justica.tpAto = taTermoAcordo; // not for this origin
        TprocRefCollectionItem& outros = nfe.InfAdic.procRef.New();
        outros.nProc = u"PROC-3"_s;
        outros.indProc = ipOutros;
        const auto out = WriteAndValidate(nfe);
        const bool has = v >= 4.0;
        const QString first = has ? u"<procRef><nProc>PROC-1</nProc><indProc>0</indProc><tpAto>10</tpAto></procRef>"_s
                                  : u"<procRef><nProc>PROC-1</nProc><indProc>0</indProc></procRef>"_s;
        EXPECT_EQ(str(group(out.xml, u"infAdic"_s)),
                  str(u"<infAdic>"_s + first +
                      u"<procRef><nProc>PROC-2</nProc><indProc>1</indProc></procRef>"_s
                      u"<procRef><nProc>PROC-3</nProc><indProc>9</indProc></procRef></infAdic>"_s));
        EXPECT_EQ(alertsOf(out, u"Z13"_s, u"tpAto"_s).size(), has ? 0 : 1) << str(out.report());
        EXPECT_EQ(out.alerts.size(), has ? 0 : 1);
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
    }
}

TEST_F(NFeWriterClosing, MoreThan100ReferencedProcessesAreReportedAfterThem)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    for (int i = 0; i < 101; ++i) {
        TprocRefCollectionItem& p = nfe.InfAdic.procRef.New();
        p.nProc = u"P"_s + QString::number(i);
        p.indProc = ipSecexRFB;
    }
    nfe.InfAdic.procRef.Items(0).nProc.clear();
    const auto out = WriteAndValidate(nfe);
    EXPECT_EQ(out.xml.count(u"<procRef>"_s), 101);
    ASSERT_EQ(out.alerts.size(), 2) << str(out.report());
    EXPECT_TRUE(out.alerts[0].contains(u"ID:Z11/nProc("_s));
    EXPECT_TRUE(out.alerts[1].contains(u"ID:Z10/procRef() - "_s + kTooMany + u"100."_s));
}

// ---- exporta, compra ----

TEST_F(NFeWriterClosing, ExportPlaceInTheFieldsOfEachLayout)
{
    struct Case {
        double versao;
        const char* expected;
    };
    for (const Case& c :
         {Case{2.00, "<exporta><UFEmbarq>SP</UFEmbarq><xLocEmbarq>PORTO DE SANTOS</xLocEmbarq></exporta>"},
          Case{3.10, "<exporta><UFSaidaPais>RJ</UFSaidaPais><xLocExporta>PORTO DO RIO</xLocExporta>"
                     "<xLocDespacho>RECINTO 1</xLocDespacho></exporta>"},
          Case{4.00, "<exporta><UFSaidaPais>RJ</UFSaidaPais><xLocExporta>PORTO DO RIO</xLocExporta>"
                     "<xLocDespacho>RECINTO 1</xLocDespacho></exporta>"}}) {
        SCOPED_TRACE(str(LayoutName(c.versao)));
        TNFe nfe;
        FillMinimalNFe(nfe, c.versao);
        nfe.exporta.UFembarq = u"SP"_s;
        nfe.exporta.xLocEmbarq = u"PORTO DE SANTOS"_s;
        nfe.exporta.UFSaidaPais = u"RJ"_s;
        nfe.exporta.xLocExporta = u"PORTO DO RIO"_s;
        nfe.exporta.xLocDespacho = u"RECINTO 1"_s;
        const auto out = WriteAndValidate(nfe);
        EXPECT_EQ(str(group(out.xml, u"exporta"_s)), c.expected);
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
    }
}

TEST_F(NFeWriterClosing, ExportWrittenOnlyWithTheLayoutsOwnFieldsAndStateChecked)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.exporta.UFembarq = u"SP"_s;
    nfe.exporta.xLocEmbarq = u"PORTO DE SANTOS"_s;
    EXPECT_FALSE(WriteAndValidate(nfe).xml.contains(u"exporta"_s));

    nfe.exporta.UFSaidaPais = u"XX"_s;
    const auto out = WriteAndValidate(nfe);
    EXPECT_TRUE(out.xml.contains(u"<exporta><UFSaidaPais>XX</UFSaidaPais><xLocExporta/></exporta>"_s));
    EXPECT_EQ(alertsOf(out, u"ZA02"_s, u"UFSaidaPais"_s).size(), 1) << str(out.report());
    EXPECT_EQ(alertsOf(out, u"ZA03"_s, u"xLocExporta"_s).size(), 1) << str(out.report());
}

TEST_F(NFeWriterClosing, PurchaseData)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 2.00);
    nfe.compra.xPed = u"PED-55"_s;
    nfe.compra.xCont = u" "_s;
    auto out = WriteAndValidate(nfe);
    EXPECT_EQ(str(group(out.xml, u"compra"_s)), "<compra><xPed>PED-55</xPed></compra>");
    EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());

    nfe.compra.xNEmp = QString(23, u'9');
    out = WriteAndValidate(nfe);
    EXPECT_EQ(alertsOf(out, u"ZB02"_s, u"xNEmp"_s).size(), 1);
}

// ---- cana ----

void fillCana(TCana& c, int dias)
{
    c.safra = u"2022/2023"_s;
    c.ref = u"06/2023"_s;
    for (int d = 1; d <= dias; ++d) {
        TForDiaCollectionItem& f = c.fordia.New();
        f.dia = d;
        f.qtde = Money("1.5");
    }
    c.qTotMes = 1.5 * dias;
    c.qTotAnt = 100.25;
    c.qTotGer = 100.25 + 1.5 * dias;
    TDeducCollectionItem& d = c.deduc.New();
    d.xDed = u"TAXA"_s;
    d.vDed = Money("2");
    c.vFor = Money("300");
    c.vTotDed = Money("2");
    c.vLiqFor = Money("298");
}

TEST_F(NFeWriterClosing, SugarCaneGroup)
{
    for (double v : nfe_fixture::kValidatedLayouts) {
        SCOPED_TRACE(str(LayoutName(v)));
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        fillCana(nfe.cana, 2);
        const auto out = WriteAndValidate(nfe);
        EXPECT_EQ(str(group(out.xml, u"cana"_s)),
                  "<cana><safra>2022/2023</safra><ref>06/2023</ref>"
                  "<forDia dia=\"1\"><qtde>1.5000000000</qtde></forDia>"
                  "<forDia dia=\"2\"><qtde>1.5000000000</qtde></forDia>"
                  "<qTotMes>3.0000000000</qTotMes><qTotAnt>100.2500000000</qTotAnt>"
                  "<qTotGer>103.2500000000</qTotGer><deduc><xDed>TAXA</xDed><vDed>2.00</vDed></deduc>"
                  "<vFor>300.00</vFor><vTotDed>2.00</vTotDed><vLiqFor>298.00</vLiqFor></cana>");
        EXPECT_TRUE(out.alerts.isEmpty()) << str(out.report());
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
    }
}

TEST_F(NFeWriterClosing, SugarCaneLimitsComeBeforeTheEntries)
{
    struct Case {
        int dias;
        int deducoes;
        bool diasAlert;
        bool deducAlert;
    };
    for (const Case& c : {Case{31, 10, false, false}, Case{32, 10, true, false}, Case{31, 11, false, true}}) {
        SCOPED_TRACE(::testing::Message() << c.dias << " days, " << c.deducoes << " deductions");
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        fillCana(nfe.cana, c.dias);
        for (int i = 1; i < c.deducoes; ++i)
            nfe.cana.deduc.New().vDed = Money("1"); // no description: one alert each
        const auto out = WriteAndValidate(nfe);
        EXPECT_EQ(out.xml.count(u"<forDia "_s), c.dias);
        EXPECT_EQ(out.xml.count(u"<deduc>"_s), c.deducoes);
        const int dias = indexOfAlert(out, u"ID:ZC04/forDia(Grupo de Fornecimento diário de cana) - "_s + kTooMany +
                                               u"31."_s);
        const int deduc = indexOfAlert(out, u"ID:ZC10/deduc(Grupo de Deduções – Taxas e Contribuições) - "_s +
                                                kTooMany + u"10."_s);
        const int firstEntry = indexOfAlert(out, u"ID:ZC11/xDed("_s);
        EXPECT_EQ(dias >= 0, c.diasAlert) << str(out.report());
        EXPECT_EQ(deduc >= 0, c.deducAlert) << str(out.report());
        if (c.deducAlert) {
            EXPECT_LT(deduc, firstEntry);
        }
        EXPECT_EQ(out.alerts.size(), c.deducoes - 1 + int(c.diasAlert) + int(c.deducAlert)) << str(out.report());
    }
}

TEST_F(NFeWriterClosing, SugarCaneWithoutHarvestOrDailySupplyIsReported)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    TDeducCollectionItem& d = nfe.cana.deduc.New();
    d.xDed = u"TAXA"_s;
    d.vDed = Money("2");
    const auto out = WriteAndValidate(nfe);
    EXPECT_TRUE(out.xml.contains(u"<cana><safra/><ref/><qTotMes>0.0000000000</qTotMes>"_s))
        << str(group(out.xml, u"cana"_s));
    EXPECT_EQ(alertsOf(out, u"ZC02"_s, u"safra"_s).size(), 1) << str(out.report());
    EXPECT_EQ(alertsOf(out, u"ZC03"_s, u"ref"_s).size(), 1);
    EXPECT_EQ(alertsOf(out, u"ZC04"_s, u"forDia"_s).size(), 1);
    EXPECT_FALSE(out.result);
}

// ---- infRespTec ----

// A code of the technical responsible known only to these tests.
const QString kCSRT = u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s;

void fillRespTec(TNFe& nfe)
{
    TinfRespTec& r = nfe.infRespTec;
    r.CNPJ = u"11.222.333/0001-81"_s;
    r.xContato = u"FULANO DE TAL"_s;
    r.email = u"fulano@example.com"_s;
    r.fone = u"(11) 3333-4444"_s;
    // The document's own values are not the writer's and are never written.
    r.idCSRT = 7;
    r.hashCSRT = u"AAAAAAAAAAAAAAAAAAAAAAAAAAA="_s;
}

TEST_F(NFeWriterClosing, TechnicalResponsibleFrom400WithTheTelephoneAsDigits)
{
    for (double v : nfe_fixture::kValidatedLayouts) {
        SCOPED_TRACE(str(LayoutName(v)));
        TNFe nfe;
        FillMinimalNFe(nfe, v);
        fillRespTec(nfe);
        const auto out = WriteAndValidate(nfe);
        const bool has = v >= 4.0;
        EXPECT_EQ(out.xml.contains(u"<infRespTec><CNPJ>11222333000181</CNPJ><xContato>FULANO DE TAL</xContato>"_s
                                   u"<email>fulano@example.com</email><fone>1133334444</fone></infRespTec>"_s),
                  has)
            << str(out.xml.right(300));
        EXPECT_EQ(out.xml.contains(u"infRespTec"_s), has);
        EXPECT_TRUE(out.alerts.isEmpty()) << str(out.report());
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.report());
    }

    TNFe nobody;
    FillMinimalNFe(nobody, 4.00);
    fillRespTec(nobody);
    nobody.infRespTec.CNPJ.clear();
    EXPECT_FALSE(WriteAndValidate(nobody).xml.contains(u"infRespTec"_s));
}

TEST_F(NFeWriterClosing, CsrtHashIsTheBase64Sha1OfTheCodeAndThisRunsKey)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    fillRespTec(nfe);
    const auto out = WriteAndValidate(nfe, [](TNFeW& w) {
        w.SetIdCSRT(1);
        w.SetCSRT(kCSRT);
    });
    // Verified by hand: printf '%s' "<code><key>" | openssl dgst -sha1 -binary | base64
    const QString byHand = u"vCR2DNY/DYQm+yvkw40dqUgCn4Y="_s;
    const QString computed =
        QString::fromLatin1(QCryptographicHash::hash((kCSRT + kExampleKey).toLatin1(), QCryptographicHash::Sha1)
                                .toBase64());
    EXPECT_TRUE(computed == byHand);
    const QString expected = u"<fone>1133334444</fone><idCSRT>01</idCSRT><hashCSRT>"_s + byHand +
                             u"</hashCSRT></infRespTec>"_s;
    EXPECT_TRUE(out.xml.contains(expected));
    // The code itself goes nowhere.
    EXPECT_FALSE(out.xml.contains(kCSRT));
    EXPECT_FALSE(out.alerts.join(u'\n').contains(kCSRT));
    EXPECT_TRUE(out.alerts.isEmpty());
    EXPECT_TRUE(out.problems.isEmpty()) << str(out.problems.join(u'\n'));
    EXPECT_EQ(out.xml.count(u"<hashCSRT>"_s), 1);
    EXPECT_FALSE(out.xml.contains(u"AAAAAAAAAAAAAAAAAAAAAAAAAAA="_s));
}

TEST_F(NFeWriterClosing, CsrtHashFollowsTheKeyOfEachRun)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    fillRespTec(nfe);
    nfe.Ide.nNF = 124;
    TNFeW writer(nfe);
    writer.SetIdCSRT(12);
    writer.SetCSRT(kCSRT);
    writer.GerarXml();
    const QString key = writer.ChaveNFe();
    ASSERT_EQ(key.size(), 44);
    EXPECT_FALSE(key == kExampleKey);
    const QString expected =
        QString::fromLatin1(QCryptographicHash::hash((kCSRT + key).toLatin1(), QCryptographicHash::Sha1).toBase64());
    const QString& xml = writer.Gerador().ArquivoFormatoXML();
    EXPECT_TRUE(xml.contains(u"<idCSRT>12</idCSRT><hashCSRT>"_s + expected + u"</hashCSRT>"_s));
    EXPECT_FALSE(xml.contains(kCSRT));
}

TEST_F(NFeWriterClosing, NoCsrtElementsWithoutBothIdentifierAndCode)
{
    struct Case {
        int id;
        QString code;
    };
    for (const Case& c : {Case{1, QString()}, Case{0, kCSRT}}) {
        SCOPED_TRACE(c.id);
        TNFe nfe;
        FillMinimalNFe(nfe, 4.00);
        fillRespTec(nfe);
        const auto out = WriteAndValidate(nfe, [&c](TNFeW& w) {
            w.SetIdCSRT(c.id);
            w.SetCSRT(c.code);
        });
        EXPECT_TRUE(out.xml.contains(u"<fone>1133334444</fone></infRespTec>"_s));
        EXPECT_FALSE(out.xml.contains(u"CSRT"_s));
        EXPECT_FALSE(out.xml.contains(kCSRT));
        EXPECT_TRUE(out.problems.isEmpty()) << str(out.problems.join(u'\n'));
    }
}

// ---- order of the closing groups ----

TEST_F(NFeWriterClosing, ClosingGroupsFollowTheLayoutOrder)
{
    TNFe nfe;
    FillMinimalNFe(nfe, 4.00);
    nfe.Cobr.Fat.nFat = u"F-1"_s;
    nfe.infIntermed.CNPJ = u"11222333000181"_s;
    nfe.infIntermed.idCadIntTran = u"LOJA"_s;
    nfe.InfAdic.infCpl = u"OBS"_s;
    nfe.exporta.UFSaidaPais = u"SP"_s;
    nfe.exporta.xLocExporta = u"SANTOS"_s;
    nfe.compra.xPed = u"P1"_s;
    fillCana(nfe.cana, 1);
    fillRespTec(nfe);
    TNFeW writer(nfe);
    writer.GerarXml();
    const QString& xml = writer.Gerador().ArquivoFormatoXML();
    qsizetype last = -1;
    for (const char* joint : {"</total><transp>", "</transp><cobr>", "</cobr><pag>", "</pag><infIntermed>",
                              "</infIntermed><infAdic>", "</infAdic><exporta>", "</exporta><compra>",
                              "</compra><cana>", "</cana><infRespTec>", "</infRespTec></infNFe>"}) {
        const qsizetype at = xml.indexOf(QString::fromLatin1(joint));
        EXPECT_GT(at, last) << joint;
        last = at;
    }
}

} // namespace
} // namespace lorvane::nfe
