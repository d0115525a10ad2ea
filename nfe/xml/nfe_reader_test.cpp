// The NF-e XML reader: written documents read back and written again
// unchanged, the special rules, warnings for unknown codes, reading twice,
// encodings and quotation marks, and its failures.

#include "nfe/xml/nfe_reader.h"

#include "core/util/date_time.h"
#include "core/util/exception.h"
#include "core/util/string_routines.h"
#include "core/util/win1252.h"
#include "nfe/rules/time_zone.h"
#include "nfe/xml/nfe_writer.h"
#include "nfe/xml/test_nfe_fixture.h"
#include "nfe/xml/test_nfe_rich_fixture.h"
#include "testsupport/xml_schema_validator.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <functional>

#include <string>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;
using nfe_fixture::FillMinimalNFe;
using nfe_fixture::FillRichNFe;
using nfe_fixture::Money;
using nfe_fixture::Perfil;
using nfe_fixture::signAndAuthorize;
using nfe_fixture::writeRich;

std::string str(const QString& s)
{
    return s.toStdString();
}

// Where two texts part, with some context: a whole document is too long to
// read in a failure message.
std::string firstDifference(const QString& a, const QString& b)
{
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return "identical";
    const qsizetype from = std::max<qsizetype>(0, i - 80);
    return "at " + std::to_string(i) + ":\n  first:  ..." + str(a.mid(from, 160)) + "\n  second: ..." +
           str(b.mid(from, 160));
}

QString writeText(TNFe& nfe)
{
    TNFeW writer(nfe);
    writer.GerarXml();
    return writer.Gerador().ArquivoFormatoXML();
}

class NFeReader : public nfe_fixture::FixedTimeZoneTest {};

// ---- write, read, write ----

const Perfil kPerfis[] = {
    {2.00, 55, false}, {2.00, 55, true},  {3.10, 55, false}, {3.10, 65, false},
    {3.10, 65, true},  {4.00, 55, false}, {4.00, 55, true},  {4.00, 65, false},
};

TEST_F(NFeReader, RichDocumentOfEachLayoutReadsBackToTheSameText)
{
    for (const Perfil& p : kPerfis) {
        SCOPED_TRACE(nfe_fixture::nome(p));
        TNFe original;
        FillRichNFe(original, p);
        writeRich(original);
        signAndAuthorize(original, original.infNFe.ID.mid(3));
        const auto first = writeRich(original);
        ASSERT_TRUE(first.problems.isEmpty()) << first.report().toStdString();
        ASSERT_TRUE(first.alerts.isEmpty()) << first.report().toStdString();

        TNFe copy;
        const QList<TNFeRAviso> avisos = copy.SetXMLString(first.xml);
        EXPECT_TRUE(avisos.isEmpty()) << str(avisos.value(0).Campo + u" = "_s + avisos.value(0).Texto);
        EXPECT_EQ(copy.Det.Count(), original.Det.Count());
        // The writer signs with a reference of its own, so only reading tells it.
        EXPECT_EQ(str(copy.signature.URI()), str(u"#NFe"_s + core::OnlyDigits(original.infNFe.ID)));
        const auto second = writeRich(copy);
        EXPECT_TRUE(second.alerts.isEmpty()) << str(second.alerts.join(u'\n'));
        EXPECT_TRUE(first.xml == second.xml) << firstDifference(first.xml, second.xml);
    }
}

TEST_F(NFeReader, MinimalUnsignedDocumentOfEachLayoutReadsBackToTheSameText)
{
    for (const double versao : nfe_fixture::kValidatedLayouts) {
        SCOPED_TRACE(versao);
        TNFe original;
        FillMinimalNFe(original, versao);
        const QString first = writeText(original);
        TNFe copy;
        copy.SetXMLString(first);
        const QString second = writeText(copy);
        EXPECT_TRUE(first == second) << firstDifference(first, second);
    }
}

// ---- special rules ----

// The minimal document of a layout as the writer writes it, with one change.
QString minimalText(double versao, const std::function<void(TNFe&)>& change = {})
{
    TNFe nfe;
    FillMinimalNFe(nfe, versao);
    if (change)
        change(nfe);
    return writeText(nfe);
}

QString replaced(QString text, const QString& pattern, const QString& with)
{
    const QRegularExpression re(pattern);
    EXPECT_TRUE(re.match(text).hasMatch()) << str(pattern);
    return text.replace(re, with);
}

struct Rule {
    const char* name;
    double versao;
    std::function<QString(QString)> edit;
    std::function<void(const TNFe&)> check;
};

TEST_F(NFeReader, SpecialRulesOfTheReader)
{
    const QString icms = u"<ICMS>.*</ICMS>"_s;
    const Rule rules[] = {
        {"numeric code 0 kept as -2", 4.00, [](QString t) { return replaced(t, u"<cNF>\\d+</cNF>"_s, u"<cNF>00000000</cNF>"_s); },
         [](const TNFe& n) { EXPECT_EQ(n.Ide.cNF, -2); }},
        {"missing numeric code kept as -2", 2.00, [](QString t) { return replaced(t, u"<cNF>\\d+</cNF>"_s, QString()); },
         [](const TNFe& n) { EXPECT_EQ(n.Ide.cNF, -2); }},
        {"issuer without country is in Brazil", 4.00,
         [](QString t) { return replaced(t, u"<cPais>1058</cPais><xPais>BRASIL</xPais>"_s, QString()); },
         [](const TNFe& n) {
             EXPECT_EQ(n.Emit.EnderEmit.cPais, 1058);
             EXPECT_EQ(n.Emit.EnderEmit.xPais, u"BRASIL"_s);
             EXPECT_EQ(n.Dest.EnderDest.cPais, 1058);
             EXPECT_EQ(n.Dest.EnderDest.xPais, u"BRASIL"_s);
         }},
        {"delivery place gets no country", 4.00,
         [](QString t) {
             return replaced(t, u"</dest>"_s,
                             u"</dest><entrega><CNPJ>11222333000181</CNPJ><xLgr>RUA A</xLgr><nro>1</nro>"
                             u"<xBairro>B</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF></entrega>"_s);
         },
         [](const TNFe& n) {
             EXPECT_EQ(n.Entrega.xLgr, u"RUA A"_s);
             EXPECT_EQ(n.Entrega.cPais, 0);
             EXPECT_EQ(n.Entrega.xPais, QString());
         }},
        {"no recipient: non-contributor", 4.00, [](QString t) { return replaced(t, u"<dest>.*</dest>"_s, QString()); },
         [](const TNFe& n) {
             EXPECT_EQ(n.Dest.indIEDest, inNaoContribuinte);
             EXPECT_TRUE(n.Dest.CNPJCPF.isEmpty());
         }},
        {"CST 10 in ICMSPart", 4.00,
         [icms](QString t) {
             return replaced(t, icms, u"<ICMS><ICMSPart><orig>0</orig><CST>10</CST><modBC>3</modBC></ICMSPart></ICMS>"_s);
         },
         [](const TNFe& n) { EXPECT_EQ(n.Det[0].Imposto.ICMS.CST, cstPart10); }},
        {"CST 90 in ICMSPart", 4.00,
         [icms](QString t) {
             return replaced(t, icms, u"<ICMS><ICMSPart><orig>0</orig><CST>90</CST></ICMSPart></ICMS>"_s);
         },
         [](const TNFe& n) { EXPECT_EQ(n.Det[0].Imposto.ICMS.CST, cstPart90); }},
        {"CST 41 in ICMSST", 4.00,
         [icms](QString t) { return replaced(t, icms, u"<ICMS><ICMSST><orig>0</orig><CST>41</CST></ICMSST></ICMS>"_s); },
         [](const TNFe& n) { EXPECT_EQ(n.Det[0].Imposto.ICMS.CST, cstRep41); }},
        {"CST 60 in ICMSST", 4.00,
         [icms](QString t) { return replaced(t, icms, u"<ICMS><ICMSST><orig>0</orig><CST>60</CST></ICMSST></ICMS>"_s); },
         [](const TNFe& n) { EXPECT_EQ(n.Det[0].Imposto.ICMS.CST, cstRep60); }},
        {"CST 60 in ICMS60 stays", 4.00,
         [icms](QString t) { return replaced(t, icms, u"<ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS>"_s); },
         [](const TNFe& n) { EXPECT_EQ(n.Det[0].Imposto.ICMS.CST, cst60); }},
        {"IPI without situation, outgoing", 4.00,
         [](QString t) { return replaced(t, u"</ICMS>"_s, u"</ICMS><IPI><cEnq>999</cEnq></IPI>"_s); },
         [](const TNFe& n) {
             EXPECT_EQ(n.Det[0].Imposto.IPI.CST, ipi03);
             EXPECT_EQ(n.Det[0].Imposto.IPI.cEnq, u"999"_s);
         }},
        {"IPI without situation, incoming", 4.00,
         [](QString t) {
             t = replaced(t, u"<tpNF>1</tpNF>"_s, u"<tpNF>0</tpNF>"_s);
             return replaced(t, u"</ICMS>"_s, u"</ICMS><IPI><cEnq>999</cEnq></IPI>"_s);
         },
         [](const TNFe& n) { EXPECT_EQ(n.Det[0].Imposto.IPI.CST, ipi53); }},
        {"IPI situation of IPINT wins", 4.00,
         [](QString t) {
             return replaced(t, u"</ICMS>"_s, u"</ICMS><IPI><cEnq>999</cEnq><IPINT><CST>52</CST></IPINT></IPI>"_s);
         },
         [](const TNFe& n) { EXPECT_EQ(n.Det[0].Imposto.IPI.CST, ipi52); }},
        {"item without IPI keeps none", 4.00, [](QString t) { return t; },
         [](const TNFe& n) { EXPECT_EQ(n.Det[0].Imposto.IPI.CST, ipi00); }},
        {"date-time with another UTC offset reads as shown", 4.00,
         [](QString t) {
             return replaced(t, u"<dhEmi>[^<]*</dhEmi>"_s, u"<dhEmi>2023-06-15T23:50:00+05:00</dhEmi>"_s);
         },
         [](const TNFe& n) { EXPECT_EQ(n.Ide.dEmi, core::EncodeDateTime(2023, 6, 15, 23, 50, 0)); }},
        {"2.00 date, exit date and exit time", 2.00,
         [](QString t) {
             return replaced(t, u"</dEmi>"_s, u"</dEmi><dSaiEnt>2023-06-16</dSaiEnt><hSaiEnt>08:15:00</hSaiEnt>"_s);
         },
         [](const TNFe& n) {
             EXPECT_EQ(n.Ide.dEmi, core::EncodeDate(2023, 6, 15));
             EXPECT_EQ(n.Ide.dSaiEnt, core::EncodeDate(2023, 6, 16));
             EXPECT_EQ(n.Ide.hSaiEnt, core::EncodeTime(8, 15, 0, 0));
         }},
        {"3.10 reads no intermediary indicator", 3.10,
         [](QString t) { return replaced(t, u"</indPres>"_s, u"</indPres><indIntermed>1</indIntermed>"_s); },
         [](const TNFe& n) {
             EXPECT_EQ(n.Ide.indIntermed, iiSemOperacao);
             EXPECT_EQ(n.Ide.indPres, pcPresencial);
         }},
        {"4.00 payments and change", 4.00,
         [](QString t) {
             return replaced(t, u"<pag>.*</pag>"_s,
                             u"<pag><detPag><tPag>01</tPag><vPag>60.00</vPag></detPag><detPag><tPag>03</tPag>"
                             u"<vPag>50.00</vPag><card><tpIntegra>2</tpIntegra><tBand>02</tBand></card></detPag>"
                             u"<vTroco>10.00</vTroco></pag>"_s);
         },
         [](const TNFe& n) {
             ASSERT_EQ(n.pag.Count(), 2);
             EXPECT_EQ(n.pag[0].tPag, fpDinheiro);
             EXPECT_EQ(n.pag[1].tPag, fpCartaoCredito);
             EXPECT_EQ(n.pag[1].tBand, bcMasterCard);
             EXPECT_EQ(n.pag[1].vPag, Money("50"));
             EXPECT_EQ(n.pag.vTroco, Money("10"));
         }},
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.name);
        TNFe nfe;
        const QList<TNFeRAviso> avisos = nfe.SetXMLString(rule.edit(minimalText(rule.versao)));
        // The one element a rule leaves unread is reported by its path.
        if (QByteArray(rule.name).startsWith("3.10 reads no intermediary"))
            EXPECT_EQ(avisos, (QList<TNFeRAviso>{{u"NFe/infNFe/ide/indIntermed"_s, u"1"_s}}));
        else
            EXPECT_TRUE(avisos.isEmpty());
        rule.check(nfe);
    }
}

// The same invoice as other generators write it: its elements under a
// namespace prefix, comments among them, texts in CDATA sections. What
// XML allows around the values is no data: the rewrite is the original.
TEST_F(NFeReader, MarkupVariantsOfOneInvoiceReadBackToTheSameText)
{
    const QString original = minimalText(4.00);
    struct Variant {
        const char* name;
        std::function<QString(QString)> edit;
    };
    const Variant variants[] = {
        {"prefix",
         [](QString t) {
             t.replace(QRegularExpression(u"<(/?)([A-Za-z])"_s), u"<\\1nfe:\\2"_s);
             return t.replace(u"xmlns=\""_s, u"xmlns:nfe=\""_s);
         }},
        {"comments",
         [](QString t) {
             t.replace(u"<ide>"_s, u"<ide><!-- <natOp>X</natOp> -->"_s);
             return t.replace(u"</xProd>"_s, u"<!-- fim --></xProd>"_s);
         }},
        {"cdata",
         [](QString t) {
             return t.replace(u"<natOp>VENDA DE MERCADORIA</natOp>"_s,
                              u"<natOp><![CDATA[VENDA DE ]]>MERCADORIA</natOp>"_s);
         }},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        const QString text = v.edit(original);
        ASSERT_NE(text, original);
        TNFe nfe;
        EXPECT_TRUE(nfe.SetXMLString(text).isEmpty());
        EXPECT_EQ(nfe.Ide.natOp, u"VENDA DE MERCADORIA"_s);
        ASSERT_EQ(nfe.Det.Count(), 1);
        const QString again = writeText(nfe);
        EXPECT_TRUE(again == original) << firstDifference(original, again);
    }
}

// The rich document of layout 4.00, signed and authorized, as written.
QString authorizedRichText()
{
    TNFe rich;
    FillRichNFe(rich, {4.00, 55, false});
    writeRich(rich);
    signAndAuthorize(rich, rich.infNFe.ID.mid(3));
    return writeRich(rich).xml;
}

// Each date-time keeps the offset it was written with, the authority's
// receipt time too, whatever the time-zone setting says (here -03:00).
TEST_F(NFeReader, DateTimesKeepTheOffsetTheyWereReadWith)
{
    const QString original = authorizedRichText();
    const QRegularExpression stamp(u"<(dhEmi|dhSaiEnt|dhRecbto)>([^<]*)(-03:00)</"_s);
    ASSERT_TRUE(original.contains(u"<dhRecbto>"_s));
    const std::pair<const char*, const char*> offsets[] = {
        {"-02:00", "-02:00"}, {"-03:00", "-03:00"}, {"-04:00", "-04:00"}, {"-05:00", "-05:00"}, {"Z", "+00:00"}};
    for (const auto& [read, written] : offsets) {
        SCOPED_TRACE(read);
        QString text = original;
        text.replace(stamp, u"<\\1>\\2"_s + QString::fromLatin1(read) + u"</"_s);
        TNFe nfe;
        nfe.SetXMLString(text);
        EXPECT_EQ(nfe.Ide.dEmiUTC, QString::fromLatin1(written));
        EXPECT_EQ(nfe.procNFe.dhRecbtoUTC(), QString::fromLatin1(written));
        QString expected = original;
        expected.replace(stamp, u"<\\1>\\2"_s + QString::fromLatin1(written) + u"</"_s);
        const QString again = writeRich(nfe).xml;
        EXPECT_TRUE(again == expected) << firstDifference(expected, again);
    }
}

// What the model cannot hold is reported, and an issuer's number that would
// be written back as another kind of number refuses the text.
TEST_F(NFeReader, WhatCannotBeHeldIsReportedOrRefused)
{
    const QString original = authorizedRichText();
    ASSERT_TRUE(original.contains(u"</nfeProc>"_s));
    struct Case {
        const char* name;
        QString text;
        QList<TNFeRAviso> avisos;
    };
    const Case cases[] = {
        {"cancelled",
         replaced(original, u"</nfeProc>"_s,
                  u"<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><cStat>135</cStat>"
                  "<tpEvento>110111</tpEvento></infEvento></retEvento></nfeProc>"_s),
         {{u"retEvento"_s, u"grupo não lido"_s}}},
        {"tax reform",
         replaced(original, u"</imposto>"_s,
                  u"<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib></IBSCBS></imposto>"_s),
         {{u"IBSCBS"_s, u"grupo não lido"_s}}},
        {"text cStat", replaced(original, u"<cStat>100</cStat>"_s, u"<cStat>1O0</cStat>"_s),
         {{u"protNFe/cStat"_s, u"1O0"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNFe nfe;
        const QList<TNFeRAviso> avisos = nfe.SetXMLString(c.text);
        for (const TNFeRAviso& a : c.avisos)
            EXPECT_TRUE(avisos.contains(a)) << str(a.Campo);
    }

    const QString minimal = minimalText(4.00);
    const QRegularExpression issuer(u"<emit><(CNPJ|CPF)>[^<]*</(CNPJ|CPF)>"_s);
    for (const char* number : {"<CNPJ>12ABC34501DE35</CNPJ>", "<CPF>123456789012</CPF>", "<CNPJ>1234567800019</CNPJ>"}) {
        SCOPED_TRACE(number);
        TNFe nfe;
        EXPECT_THROW(nfe.SetXMLString(replaced(minimal, issuer.pattern(), u"<emit>"_s + QString::fromLatin1(number))),
                     lorvane::core::Exception);
    }
}

QString fixtureText(const char* file)
{
    QFile f(QStringLiteral(LORVANE_SOURCE_DIR "/nfe/xml/testdata/") + QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// A layout-1.10 vehicle invoice: its nine-digit numeric code and key, the
// vehicle's CM3, CMKG and RENAVAM and the item's genero are read, and the
// text written again is the source's and valid for its layout.
TEST_F(NFeReader, Layout110VehicleInvoiceReadsAndIsWrittenAgainAsItWas)
{
    const QString source = fixtureText("nfe-1.10-veiculo.xml");
    ASSERT_FALSE(source.isEmpty());
    ASSERT_EQ(testing::SchemaValidator::validate(source.toUtf8(), u"1.10"_s), QStringList());

    TNFe nfe;
    EXPECT_EQ(nfe.SetXMLString(source), QList<TNFeRAviso>());
    EXPECT_EQ(nfe.Ide.cNF, 71345286);
    const TveicProd& v = nfe.Det[0].Prod.veicProd;
    EXPECT_EQ(v.Cilin, u"1598"_s);
    EXPECT_EQ(v.CMT, u"000001400"_s);
    EXPECT_EQ(v.RENAVAM, u"123456789"_s);
    EXPECT_EQ(nfe.Det[0].Prod.genero, u"87"_s);

    TNFeW writer(nfe);
    writer.GerarXml();
    const QString again = writer.Gerador().ArquivoFormatoXML();
    EXPECT_EQ(nfe.infNFe.ID, u"NFe35090611222333000181550010000045210713452862"_s);
    EXPECT_EQ(testing::SchemaValidator::validate(again.toUtf8(), u"1.10"_s), QStringList());
    const QString expected = source.mid(source.indexOf(u"<NFe"_s)).trimmed();
    EXPECT_TRUE(again == expected) << firstDifference(expected, again);
}

// Variants of one valid invoice whose texts the model once changed: codes
// with leading zeros, a unit value with more digits than a double keeps, and
// the reserved origin 9 go back as they came, valid; a card under a payment
// that is no card payment is reported, since the writer leaves it out.
TEST_F(NFeReader, CodesAndDecimalsGoBackAsTheirTextOrAreReported)
{
    const QString original = minimalText(4.00, [](TNFe& n) {
        // A recipient abroad, to carry a country code.
        n.Dest.CNPJCPF.clear();
        n.Dest.idEstrangeiro = u"DE811569869"_s;
        n.Dest.IE.clear();
        n.Dest.indIEDest = inNaoContribuinte;
        n.Dest.EnderDest.UF = u"EX"_s;
        n.Dest.EnderDest.cMun = 9999999;
        n.Dest.EnderDest.xMun = u"EXTERIOR"_s;
        n.Dest.EnderDest.CEP = 0;
        n.Dest.EnderDest.cPais = 230;
        n.Dest.EnderDest.xPais = u"ALEMANHA"_s;
        nfe_fixture::FillVehicle(n.Det.Items(0).Prod.veicProd);
    });
    ASSERT_EQ(testing::SchemaValidator::validate(original.toUtf8(), u"4.00"_s), QStringList());
    struct Case {
        const char* name;
        std::function<QString(QString)> edit;
        QList<TNFeRAviso> avisos; // none: the text goes back as it came
    };
    const Case cases[] = {
        {"codes with leading zeros",
         [](QString t) {
             t = replaced(t, u"<tpVeic>6</tpVeic>"_s, u"<tpVeic>06</tpVeic>"_s);
             t = replaced(t, u"<lota>5</lota>"_s, u"<lota>005</lota>"_s);
             return replaced(t, u"<cPais>230</cPais>"_s, u"<cPais>0230</cPais>"_s);
         },
         {}},
        {"long decimal",
         [](QString t) {
             return replaced(t, u"<vUnCom>[0-9.]*</vUnCom>"_s, u"<vUnCom>12345678.1234567891</vUnCom>"_s);
         },
         {}},
        {"origin 9", [](QString t) { return replaced(t, u"<orig>0</orig>"_s, u"<orig>9</orig>"_s); }, {}},
        {"card with payment 99",
         [](QString t) {
             return replaced(t, u"<tPag>01</tPag><vPag>100.00</vPag>"_s,
                             u"<tPag>99</tPag><xPag>VALE</xPag><vPag>100.00</vPag><card><tpIntegra>2</tpIntegra></card>"_s);
         },
         {{u"detPag[1]/card"_s, u"grupo não gravado com esta forma de pagamento"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = c.edit(original);
        ASSERT_NE(text, original);
        TNFe nfe;
        EXPECT_EQ(nfe.SetXMLString(text), c.avisos);
        if (!c.avisos.isEmpty())
            continue;
        const QString again = writeText(nfe);
        EXPECT_TRUE(again == text) << firstDifference(text, again);
    }
}

// Values the model once held too narrowly: the MEI regime code, and counts
// beyond 32 bits.
TEST_F(NFeReader, MeiRegimeAndLargeCountsReadBackAsWritten)
{
    const QString original = minimalText(4.00, [](TNFe& n) {
        n.Emit.CRT = crtMEI;
        n.Det.Items(0).Imposto.ICMS.CSOSN = csosn102;
        TVolCollectionItem& vol = n.Transp.Vol.New();
        vol.qVol = 99999999999LL;
        vol.esp = u"CAIXA"_s;
    });
    ASSERT_TRUE(original.contains(u"<CRT>4</CRT>"_s));
    ASSERT_TRUE(original.contains(u"<qVol>99999999999</qVol>"_s));
    TNFe nfe;
    EXPECT_TRUE(nfe.SetXMLString(original).isEmpty());
    EXPECT_EQ(nfe.Emit.CRT, crtMEI);
    ASSERT_EQ(nfe.Transp.Vol.Count(), 1);
    EXPECT_EQ(nfe.Transp.Vol.Items(0).qVol, 99999999999LL);
    const QString again = writeText(nfe);
    EXPECT_TRUE(again == original) << firstDifference(original, again);

    // Before layout 4.00 no table holds the code.
    TNFe old;
    const QList<TNFeRAviso> avisos = old.SetXMLString(
        replaced(minimalText(3.10), u"<CRT>[0-9]</CRT>"_s, u"<CRT>4</CRT>"_s));
    EXPECT_EQ(avisos, (QList<TNFeRAviso>{{u"emit/CRT"_s, u"4"_s}}));
}

TEST_F(NFeReader, ThreeLayout310PaymentsReadFromTheirPagElements)
{
    const QString text = replaced(minimalText(3.10, [](TNFe& n) { n.Ide.modelo = 65; }), u"<pag>.*</pag>"_s,
                                  u"<pag><tPag>01</tPag><vPag>70.00</vPag></pag><pag><tPag>04</tPag>"
                                  u"<vPag>30.00</vPag></pag>"_s);
    TNFe nfe;
    nfe.SetXMLString(text);
    ASSERT_EQ(nfe.pag.Count(), 2);
    EXPECT_EQ(nfe.pag[0].vPag, Money("70"));
    EXPECT_EQ(nfe.pag[1].tPag, fpCartaoDebito);
}

// ---- unknown codes ----

TEST_F(NFeReader, CodesNoTableHoldsAreReportedAndTakeTheTablesFirstValue)
{
    QString text = minimalText(4.00);
    text = replaced(text, u"<tPag>01</tPag>"_s, u"<tPag>77</tPag>"_s);
    text = replaced(text, u"<modFrete>9</modFrete>"_s, u"<modFrete>8</modFrete>"_s);
    text = replaced(text, u"<CST>00</CST>"_s, u"<CST>07</CST>"_s);
    text = replaced(text, u"<finNFe>1</finNFe>"_s, u"<finNFe>X</finNFe>"_s);

    TNFe nfe;
    const QList<TNFeRAviso> avisos = nfe.SetXMLString(text);
    const QList<TNFeRAviso> esperados = {
        {u"ide/finNFe"_s, u"X"_s},
        {u"det[1]/ICMS/CST"_s, u"07"_s},
        {u"transp/modFrete"_s, u"8"_s},
        {u"detPag[1]/tPag"_s, u"77"_s},
    };
    EXPECT_EQ(avisos, esperados);
    // Reading goes on: the values are the tables' first ones, the rest is read.
    EXPECT_EQ(nfe.Ide.finNFe, fnNormal);
    EXPECT_EQ(nfe.Det[0].Imposto.ICMS.CST, cstVazio);
    EXPECT_EQ(nfe.Transp.modFrete, mfContaEmitente);
    EXPECT_EQ(nfe.pag[0].tPag, fpDinheiro);
    EXPECT_EQ(nfe.pag[0].vPag, Money("100"));
    EXPECT_EQ(nfe.Total.ICMSTot.vNF, Money("100"));
}

TEST_F(NFeReader, AbsentOptionalCodesAreNoWarnings)
{
    // indIntermed, indEscala, tBand and the like are missing in the minimal
    // document: a missing code is no unknown one.
    TNFe nfe;
    EXPECT_TRUE(nfe.SetXMLString(minimalText(4.00)).isEmpty());
    EXPECT_EQ(nfe.Det[0].Prod.indEscala, ieNenhum);
}

// ---- reading twice, entries and failures ----

TEST_F(NFeReader, ReadingASecondDocumentLeavesNothingOfTheFirst)
{
    TNFe rich;
    FillRichNFe(rich, {4.00, 55, false});
    const QString richText = writeRich(rich).xml;
    const QString minimal = minimalText(2.00);

    TNFe fresh;
    fresh.SetXMLString(minimal);
    TNFe reused;
    reused.SetXMLString(richText);
    ASSERT_GT(reused.Det.Count(), 1);
    reused.SetXMLString(minimal);

    EXPECT_EQ(reused.Det.Count(), 1);
    EXPECT_EQ(reused.pag.Count(), fresh.pag.Count());
    EXPECT_TRUE(reused.Retirada.xLgr.isEmpty());
    EXPECT_TRUE(reused.InfAdic.obsCont.Count() == 0);
    EXPECT_TRUE(reused.procNFe.nProt().isEmpty());
    EXPECT_TRUE(reused.infRespTec.CNPJ.isEmpty());
    const QString a = writeText(fresh);
    const QString b = writeText(reused);
    EXPECT_TRUE(a == b) << firstDifference(a, b);
}

TEST_F(NFeReader, TextThatIsNoNFeRaisesAndLeavesTheDocumentAsItWas)
{
    const QString good = minimalText(4.00);
    struct Case {
        const char* name;
        QString text;
        QString message;
    };
    const Case cases[] = {
        {"no Id", replaced(good, u" Id=\"NFe\\d+\""_s, QString()), u"Não encontrei o atributo: Id"_s},
        {"Id without digits", replaced(good, u" Id=\"NFe\\d+\""_s, u" Id=\"NFe\""_s), u"Não encontrei o atributo: Id"_s},
        {"no version", replaced(good, u"<infNFe versao=\"4.00\""_s, u"<infNFe"_s), u"Não encontrei o atributo: versao"_s},
        {"version no number", replaced(good, u"<infNFe versao=\"4.00\""_s, u"<infNFe versao=\"x\""_s),
         u"Não encontrei o atributo: versao"_s},
        {"empty text", QString(), u"Não encontrei o atributo: Id"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNFe nfe;
        nfe.Ide.natOp = u"ANTES"_s;
        try {
            nfe.SetXMLString(c.text);
            ADD_FAILURE() << "no exception";
        } catch (const core::Exception& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(nfe.Ide.natOp, u"ANTES"_s);
    }
}

TEST_F(NFeReader, ItemNumberThatIsNoNumberRaisesAConversionError)
{
    const QString text = replaced(minimalText(4.00), u"<det nItem=\"1\">"_s, u"<det nItem=\"um\">"_s);
    TNFe nfe;
    EXPECT_THROW(nfe.SetXMLString(text), core::EConvertError);
}

TEST_F(NFeReader, ItemStartTagsReadWhateverFollowsTheNumber)
{
    // The first item's element, written again under other start tags: a
    // blank, apostrophes or another attribute still open the item; a start
    // tag that is no XML refuses the text.
    const QString text = minimalText(4.00);
    const qsizetype from = text.indexOf(u"<det nItem=\"1\">"_s);
    const qsizetype to = text.indexOf(u"</det>"_s, from) + 6;
    ASSERT_TRUE(from >= 0 && to > from);
    const QString body = text.mid(from, to - from).mid(QStringView(u"<det nItem=\"1\">").size());
    auto item = [&](const QString& start, const QString& code) {
        QString b = body;
        return start + b.replace(QRegularExpression(u"<cProd>[^<]*</cProd>"_s), u"<cProd>"_s + code + u"</cProd>"_s);
    };
    const QString items = item(u"<det nItem=\"1\">"_s, u"A"_s) + item(u"<det nItem=\"2\" >"_s, u"B"_s) +
                          item(u"<det nItem='3' x=\"y\">"_s, u"C"_s) + item(u"<det nItem='5'>"_s, u"E"_s);
    TNFe nfe;
    EXPECT_THROW(nfe.SetXMLString(text.left(from) + item(u"<det nItem=\"4\"x>"_s, u"D"_s) + text.mid(to)),
                 lorvane::core::Exception);
    nfe.SetXMLString(text.left(from) + items + text.mid(to));
    QStringList codes;
    QList<int> numbers;
    for (int i = 0; i < nfe.Det.Count(); ++i) {
        codes << nfe.Det.Items(i).Prod.cProd;
        numbers << nfe.Det.Items(i).Prod.nItem;
    }
    EXPECT_EQ(codes, (QStringList{u"A"_s, u"B"_s, u"C"_s, u"E"_s}));
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 5}));
}

TEST_F(NFeReader, ApostrophesIndentationAndCrLfReadAsTheWriterWrites)
{
    TNFe rich;
    FillRichNFe(rich, {4.00, 55, false});
    writeRich(rich);
    signAndAuthorize(rich, rich.infNFe.ID.mid(3));
    const QString original = writeRich(rich).xml;

    TNFeW indenting(rich);
    indenting.Gerador().Opcoes().SetIdentarXML(true);
    indenting.SetIdCSRT(1);
    indenting.SetCSRT(nfe_fixture::kCSRT);
    indenting.GerarXml();
    const QString indented = indenting.Gerador().ArquivoFormatoXML();
    ASSERT_TRUE(indented.contains(u"\r\n   <det nItem="_s) || indented.contains(u"\r\n"_s));

    QString apostrophes = original;
    apostrophes.replace(u'"', u'\'');

    for (const QString& text : {indented, apostrophes}) {
        TNFe copy;
        EXPECT_TRUE(copy.SetXMLString(text).isEmpty());
        EXPECT_EQ(copy.Det.Count(), rich.Det.Count());
        const QString again = writeRich(copy).xml;
        EXPECT_TRUE(again == original) << firstDifference(original, again);
    }
}

TEST_F(NFeReader, BytesAreReadInTheirDeclaredEncoding)
{
    const QString text =
        replaced(minimalText(4.00), u"<xNome>EMITENTE DE TESTE LTDA</xNome>"_s, u"<xNome>AÇÃO &amp; CIA</xNome>"_s);
    const QByteArray latin = u"<?xml version=\"1.0\" encoding=\"windows-1252\"?>"_s.toLatin1() + core::ToWin1252(text);
    const QByteArray bom = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    const QByteArray utf8 = text.toUtf8();
    for (const QByteArray& bytes : {latin, bom, utf8}) {
        TNFe nfe;
        nfe.SetXMLString(bytes);
        EXPECT_EQ(nfe.Emit.xNome, u"AÇÃO & CIA"_s);
    }
}

TEST_F(NFeReader, ReaderObjectReadsItsFieldReadersText)
{
    TNFe nfe;
    TNFeR reader(nfe);
    reader.Leitor().SetArquivo(minimalText(3.10));
    EXPECT_TRUE(reader.LerXml());
    EXPECT_EQ(nfe.Ide.nNF, 123);
    EXPECT_EQ(nfe.infNFe.Versao, 3.10);
    // After the items the field reader holds the whole text again.
    EXPECT_TRUE(reader.Leitor().Arquivo().startsWith(u"<NFe"_s));
    EXPECT_TRUE(reader.Avisos().isEmpty());
}

} // namespace
} // namespace lorvane::nfe
