#pragma once

// Shared by the writer's tests: a small NF-e (model 55, one item, normal
// regime) that the layouts' schemas accept once every group is written, and
// one call that writes a document and validates it against its layout.
//
//     TNFe nfe;
//     nfe_fixture::FillMinimalNFe(nfe, 4.00);
//     nfe.Dest.IE = QStringLiteral("ISENTO");           // the case under test
//     const auto out = nfe_fixture::WriteAndValidate(nfe);
//     EXPECT_TRUE(out.problems.isEmpty()) << out.report();
//     EXPECT_TRUE(out.xml.contains(u"<IE>ISENTO</IE>"));

#include "core/util/currency.h"
#include "core/util/date_time.h"
#include "nfe/model/nfe_document.h"
#include "nfe/rules/time_zone.h"
#include "nfe/xml/nfe_writer.h"
#include "nfe/xml/test_nfe_parties.h"
#include "testsupport/xml_schema_validator.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace lorvane::nfe::nfe_fixture {

// Date-times from layout 3.10 on carry the UTC offset, which depends on the
// time-zone configuration; tests derived from this one fix it to the Brasília
// offset, so the documents do not depend on the machine.
class FixedTimeZoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedTimeZoneConf();
        SharedTimeZoneConf().SetModoDeteccao(TTimeZoneModoDeteccao::tzManual);
        SharedTimeZoneConf().SetTimeZoneStr(QStringLiteral("-03:00"));
    }
    void TearDown() override { ResetSharedTimeZoneConf(); }
};

// A new car sold by a dealer, with every vehicle field the layouts require.
inline void FillVehicle(TveicProd& v)
{
    v.tpOP = toVendaConcessionaria;
    v.chassi = QStringLiteral("9BWZZZ377VT004251");
    v.cCor = QStringLiteral("1");
    v.xCor = QStringLiteral("PRATA");
    v.pot = QStringLiteral("100");
    v.Cilin = QStringLiteral("1600");
    v.pesoL = QStringLiteral("1000");
    v.pesoB = QStringLiteral("1100");
    v.nSerie = QStringLiteral("123456789");
    v.tpComb = QStringLiteral("02");
    v.nMotor = QStringLiteral("MOTOR123");
    v.CMT = QStringLiteral("1500");
    v.dist = QStringLiteral("2500");
    v.anoMod = 2023;
    v.anoFab = 2023;
    v.tpPint = QStringLiteral("S");
    v.tpVeic = 6;
    v.espVeic = 1;
    v.VIN = QStringLiteral("N");
    v.condVeic = cvAcabado;
    v.cMod = QStringLiteral("123456");
    v.cCorDENATRAN = QStringLiteral("02");
    v.lota = 5;
    v.tpRest = 0;
}

// The access key of FillMinimalNFe's document.
inline const QString kExampleKey = QStringLiteral("35230612345678000195550010000001231123456788");

// Texts are compared as std::string so that failures show them as text.
inline std::string str(const QString& s)
{
    return s.toStdString();
}

// The TAG of every alert line ("... ID:N17b/pFCP(...) - ..."); a line of
// another form stands for itself.
inline QStringList alertTags(const QStringList& alerts)
{
    static const QRegularExpression re(QStringLiteral("ID:[^/]*/([^(]*)\\("));
    QStringList tags;
    for (const QString& a : alerts) {
        const auto m = re.match(a);
        tags << (m.hasMatch() ? m.captured(1) : a);
    }
    return tags;
}

// The blank-separated words of a text.
inline QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

// The layouts whose schemas every written document must satisfy.
inline const QList<double> kValidatedLayouts = {2.00, 3.10, 4.00};

// "2.00", "3.10", "4.00": the schema folder of a version.
inline QString LayoutName(double versao)
{
    return QString::number(versao, 'f', 2);
}

inline core::Currency Money(const char* text)
{
    return core::Currency::fromText(QString::fromLatin1(text)).value();
}

// A complete model-55 sale from São Paulo to another company in São Paulo,
// production environment, one taxed item of 100.00 with ICMS 18%, PIS and
// COFINS, no freight, paid in cash. The access key parts are those of
// 35230612345678000195550010000001231123456788.
inline void FillMinimalNFe(TNFe& nfe, double versao)
{
    FillParties(nfe, versao);

    TDetCollectionItem& item = nfe.Det.New();
    TProd& prod = item.Prod;
    prod.nItem = 1;
    prod.cProd = QStringLiteral("001");
    prod.xProd = QStringLiteral("PRODUTO DE TESTE");
    prod.NCM = QStringLiteral("84713012");
    prod.CFOP = QStringLiteral("5102");
    prod.uCom = QStringLiteral("UN");
    prod.qCom = Money("1");
    prod.vUnCom = 100.0;
    prod.vProd = Money("100");
    prod.uTrib = QStringLiteral("UN");
    prod.qTrib = Money("1");
    prod.vUnTrib = 100.0;
    prod.IndTot = itSomaTotalNFe;

    TImposto& imposto = item.Imposto;
    imposto.ICMS.orig = oeNacional;
    imposto.ICMS.CST = cst00;
    imposto.ICMS.modBC = dbiValorOperacao;
    imposto.ICMS.vBC = Money("100");
    imposto.ICMS.pICMS = Money("18");
    imposto.ICMS.vICMS = Money("18");
    imposto.PIS.CST = pis01;
    imposto.PIS.vBC = Money("100");
    imposto.PIS.pPIS = Money("1.65");
    imposto.PIS.vPIS = Money("1.65");
    imposto.COFINS.CST = cof01;
    imposto.COFINS.vBC = Money("100");
    imposto.COFINS.pCOFINS = Money("7.6");
    imposto.COFINS.vCOFINS = Money("7.6");

    TICMSTot& tot = nfe.Total.ICMSTot;
    tot.vBC = Money("100");
    tot.vICMS = Money("18");
    tot.vProd = Money("100");
    tot.vPIS = Money("1.65");
    tot.vCOFINS = Money("7.6");
    tot.vNF = Money("100");

    nfe.Transp.modFrete = mfSemFrete;

    TpagCollectionItem& pag = nfe.pag.New();
    pag.tPag = fpDinheiro;
    pag.vPag = Money("100");
}

struct WriteResult {
    bool result = false;      // what GerarXml returned
    QString xml;              // the generator's ArquivoFormatoXML
    QStringList alerts;       // the generator's ListaDeAlertas
    QStringList problems;     // schema problems; empty: valid

    QString report() const
    {
        return QStringLiteral("schema:\n  ") + problems.join(QStringLiteral("\n  ")) +
               QStringLiteral("\nalerts:\n  ") + alerts.join(QStringLiteral("\n  ")) + QStringLiteral("\nxml:\n") +
               xml;
    }
};

// Writes the document with a fresh writer (configure may set its options
// first) and validates the text against the schema of the document's own
// layout: the unsigned-NFe copy, or procNFe when the text is an nfeProc.
inline WriteResult WriteAndValidate(TNFe& nfe, const std::function<void(TNFeW&)>& configure = {})
{
    TNFeW writer(nfe);
    if (configure)
        configure(writer);
    WriteResult out;
    out.result = writer.GerarXml();
    out.xml = writer.Gerador().ArquivoFormatoXML();
    const core::StringList& alerts = writer.Gerador().ListaDeAlertas();
    for (int i = 0; i < alerts.Count(); ++i)
        out.alerts << alerts.Strings(i);
    const auto schema = out.xml.startsWith(QLatin1String("<nfeProc"))
                            ? lorvane::testing::SchemaValidator::Schema::ProcNFe
                            : lorvane::testing::SchemaValidator::Schema::NFeUnsigned;
    out.problems =
        lorvane::testing::SchemaValidator::validate(out.xml.toUtf8(), LayoutName(nfe.infNFe.Versao), schema);
    return out;
}

} // namespace lorvane::nfe::nfe_fixture
