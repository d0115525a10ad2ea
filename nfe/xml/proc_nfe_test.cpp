// The distribution document joins one NF-e to its own authorization
// protocol, whichever source the protocol comes from.
#include "nfe/xml/proc_nfe.h"

#include "core/util/date_time.h"
#include "nfe/rules/time_zone.h"
#include "nfe/xml/nfe_reader.h"
#include "nfe/xml/nfe_writer.h"
#include "testsupport/xml_schema_validator.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lorvane::nfe;
using lorvane::core::EncodeDateTime;
using lorvane::testing::SchemaValidator;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const QString kKey = QStringLiteral("35180834128745000152550010000474491454651420");
const QString kOtherKey = QStringLiteral("35180834128745000152550010000474501000000007");
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

QString sampleNFePath()
{
    return QStringLiteral(LORVANE_TESTDATA_DIR "/samples/nfe-4.00-35180834128745000152550010000474491454651420-nfe.xml");
}

QString testData(const char* file)
{
    return QStringLiteral(LORVANE_SOURCE_DIR "/nfe/xml/testdata/") + QString::fromLatin1(file);
}

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The NFe element of the sample as the protocol block reads it: lines joined
// with CR LF.
QString sampleNFeElement()
{
    QString text = readText(sampleNFePath());
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const qsizetype b = text.indexOf(QStringLiteral("<NFe xmlns"));
    const qsizetype e = text.indexOf(QStringLiteral("</NFe>"));
    return text.mid(b, e + 6 - b);
}

QString nfeProcOf(const QString& version, const QString& nfe, const QString& protocol)
{
    return kDeclaration + QStringLiteral("<nfeProc versao=\"") + version +
           QStringLiteral("\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">") + nfe + protocol +
           QStringLiteral("</nfeProc>");
}

class ProcNFeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedTimeZoneConf();
        SharedTimeZoneConf().SetModoDeteccao(TTimeZoneModoDeteccao::tzEstado);
    }
    void TearDown() override { ResetSharedTimeZoneConf(); }

    // The protocol fields of the sample document.
    static void fillFields(TProcNFe& p)
    {
        p.SetPathNFe(sampleNFePath());
        p.SettpAmb(taProducao);
        p.SetverAplic(QStringLiteral("SP_NFE_PL009_V4"));
        p.SetdhRecbto(EncodeDateTime(2018, 8, 8, 10, 26, 58));
        p.SetnProt(QStringLiteral("135180531287041"));
        p.SetdigVal(QStringLiteral("mtUbXNIGEhdxdsGQncKQz7/Op40="));
        p.SetcStat(100);
        p.SetxMotivo(QStringLiteral("Autorizado o uso da NF-e"));
        p.SetcMsg(1);
        p.SetxMsg(QStringLiteral("Mensagem"));
    }
};

} // namespace

TEST_F(ProcNFeTest, ProtocolFromOwnFieldsIsValidAgainstTheSchema)
{
    TProcNFe p;
    fillFields(p);
    p.SetVersao(QStringLiteral("4.00"));
    ASSERT_TRUE(p.GerarXML()) << p.Gerador().ListaDeAlertas().Text().toStdString();

    EXPECT_EQ(p.chNFe(), kKey); // taken from the NF-e file
    const QString protocol = u(
        "<protNFe versao=\"4.00\"><infProt Id=\"ID135180531287041\"><tpAmb>1</tpAmb>"
        "<verAplic>SP_NFE_PL009_V4</verAplic><chNFe>35180834128745000152550010000474491454651420</chNFe>"
        "<dhRecbto>2018-08-08T10:26:58-03:00</dhRecbto><nProt>135180531287041</nProt>"
        "<digVal>mtUbXNIGEhdxdsGQncKQz7/Op40=</digVal><cStat>100</cStat>"
        "<xMotivo>Autorizado o uso da NF-e</xMotivo><cMsg>1</cMsg><xMsg>Mensagem</xMsg></infProt></protNFe>");
    EXPECT_EQ(p.XML_prot(), protocol);
    EXPECT_EQ(p.Gerador().ArquivoFormatoXML(), nfeProcOf(QStringLiteral("4.00"), sampleNFeElement(), protocol));

    const QStringList problems =
        SchemaValidator::validate(p.Gerador().ArquivoFormatoXML().toUtf8(), QStringLiteral("4.00"),
                                  SchemaValidator::Schema::ProcNFe);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST_F(ProcNFeTest, ReceptionTimeCarriesTheOffsetFromLayout300ComparedAsNumbers)
{
    struct Case {
        const char* version;
        const char* verAplic;
        const char* received;
    };
    const Case cases[] = {
        {"2.00", "SP_NFE_PL009_V4", "2018-08-08T10:26:58"},
        // 3.00's schema already wants the offset, as the NF-e writer gives it.
        {"3.00", "SP_NFE_PL009_V4", "2018-08-08T10:26:58-03:00"},
        {"3.10", "SP_NFE_PL009_V4", "2018-08-08T10:26:58-03:00"},
        {"3.1", "SP_NFE_PL009_V4", "2018-08-08T10:26:58-03:00"},
        {"10.00", "SP_NFE_PL009_V4", "2018-08-08T10:26:58-03:00"},
        {"", "SP_NFE_PL009_V4", "2018-08-08T10:26:58"},
        // Amazonas by its abbreviation, and by the key's state code for the
        // virtual authorizers.
        {"4.00", "AM_NFE", "2018-08-08T10:26:58-04:00"},
        {"4.00", "SVRS201805", "2018-08-08T10:26:58-03:00"},
    };
    for (const Case& c : cases) {
        TProcNFe p;
        p.SetVersao(u(c.version));
        fillFields(p);
        p.SetverAplic(u(c.verAplic));
        p.GerarXML();
        EXPECT_TRUE(p.XML_prot().contains(QStringLiteral("<dhRecbto>") + u(c.received) +
                                          QStringLiteral("</dhRecbto>")))
            << c.version << " " << p.XML_prot().toStdString();
    }

    // A virtual authorizer's protocol takes the state of the key: an NFC-e
    // from Amazonas (state code 13) is at -04:00.
    TProcNFe p;
    p.SetPathNFe(QStringLiteral(LORVANE_TESTDATA_DIR "/samples/nfe-3.00-exemploNFCe.xml"));
    p.SetVersao(QStringLiteral("4.00"));
    p.SetverAplic(QStringLiteral("SVRS201805"));
    p.SetnProt(QStringLiteral("113130093474232"));
    p.SetdhRecbto(EncodeDateTime(2013, 6, 11, 8, 52, 33));
    ASSERT_TRUE(p.GerarXML()) << p.Gerador().ListaDeAlertas().Text().toStdString();
    EXPECT_EQ(p.chNFe(), QStringLiteral("13130604501136000136650020000973882010222458"));
    EXPECT_TRUE(p.XML_prot().contains(QStringLiteral("<dhRecbto>2013-06-11T08:52:33-04:00</dhRecbto>")))
        << p.XML_prot().toStdString();
}

TEST_F(ProcNFeTest, ProtocolIdAndEscapingOfFieldTexts)
{
    TProcNFe p;
    fillFields(p);
    p.SetVersao(QStringLiteral("2.00"));
    p.SetnProt(QStringLiteral("ID135180531287041"));
    p.SetxMotivo(QStringLiteral("A & B <C>"));
    p.SetxMsg(QStringLiteral("\"q\""));
    ASSERT_TRUE(p.GerarXML());
    EXPECT_TRUE(p.XML_prot().startsWith(QStringLiteral("<protNFe versao=\"2.00\"><infProt Id=\"ID135180531287041\">")));
    EXPECT_TRUE(p.XML_prot().contains(QStringLiteral("<nProt>ID135180531287041</nProt>")));
    EXPECT_TRUE(p.XML_prot().contains(QStringLiteral("<xMotivo>A &amp; B &lt;C&gt;</xMotivo>")));
    // 2.00's protocol has no place for the authority's message; 4.00's has.
    EXPECT_FALSE(p.XML_prot().contains(QStringLiteral("xMsg")));
    p.SetVersao(QStringLiteral("4.00"));
    p.SetXML_NFe(QString());
    p.SetXML_prot(QString());
    ASSERT_TRUE(p.GerarXML());
    EXPECT_TRUE(p.XML_prot().contains(QStringLiteral("<cMsg>1</cMsg><xMsg>\"q\"</xMsg>")));

    TProcNFe q;
    fillFields(q);
    q.SetVersao(QStringLiteral("4.00\"><x"));
    q.SetnProt(QStringLiteral("1\"2"));
    ASSERT_TRUE(q.GerarXML());
    EXPECT_TRUE(q.XML_prot().startsWith(
        QStringLiteral("<protNFe versao=\"4.00&quot;&gt;&lt;x\"><infProt Id=\"ID1&quot;2\">")));
    EXPECT_TRUE(q.Gerador().ArquivoFormatoXML().contains(QStringLiteral("<nfeProc versao=\"4.00&quot;&gt;&lt;x\"")));
}

TEST_F(ProcNFeTest, ReceiptFileGivesTheProtocolOfThisKeyOnly)
{
    TProcNFe p;
    p.SetPathNFe(sampleNFePath());
    p.SetPathRetConsReciNFe(testData("retConsReciNFe.xml"));
    // A protocol number already held must not take the first group of
    // another document.
    p.SetnProt(QStringLiteral("999"));
    p.SetVersao(QStringLiteral("4.00"));
    ASSERT_TRUE(p.GerarXML()) << p.Gerador().ListaDeAlertas().Text().toStdString();
    EXPECT_EQ(p.nProt(), QStringLiteral("135180531287041"));
    const QString protocol = u(
        "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
        "<chNFe>35180834128745000152550010000474491454651420</chNFe><dhRecbto>2018-08-08T10:26:58-03:00</dhRecbto>"
        "<nProt>135180531287041</nProt><digVal>mtUbXNIGEhdxdsGQncKQz7/Op40=</digVal><cStat>100</cStat>"
        "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>");
    EXPECT_EQ(p.XML_prot(), protocol);
    EXPECT_EQ(p.Gerador().ArquivoFormatoXML(), nfeProcOf(QStringLiteral("4.00"), sampleNFeElement(), protocol));
    EXPECT_EQ(p.Gerador().ListaDeAlertas().Count(), 0);

    const QStringList problems =
        SchemaValidator::validate(p.Gerador().ArquivoFormatoXML().toUtf8(), QStringLiteral("4.00"),
                                  SchemaValidator::Schema::ProcNFe);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST_F(ProcNFeTest, ReceiptWithoutAProtocolOfThisKeyIsRejected)
{
    TProcNFe p;
    p.SetPathNFe(sampleNFePath());
    p.SetPathRetConsReciNFe(testData("retConsReciNFe_other.xml"));
    p.SetnProt(QStringLiteral("999"));
    p.Gerador().SetArquivoFormatoXML(QStringLiteral("previous"));
    EXPECT_FALSE(p.GerarXML());
    EXPECT_EQ(p.Gerador().ArquivoFormatoXML(), QStringLiteral("previous"));
    EXPECT_TRUE(p.XML_prot().isEmpty());
    const QString alert = u("TAG: ID:XR01/PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado.");
    EXPECT_EQ(p.Gerador().ListaDeAlertas().toQStringList(), QStringList({alert, alert}));
}

TEST_F(ProcNFeTest, SituationFileRebuildsTheProtocol)
{
    struct Case {
        const char* file;
        const char* protocol;
    };
    const Case cases[] = {
        {"retConsSitNFe_autorizada.xml",
         "<protNFe versao=\"4.00\"><infProt Id=\"ID135180531287041\"><tpAmb>1</tpAmb>"
         "<verAplic>SP_NFE_PL009_V4</verAplic><chNFe>35180834128745000152550010000474491454651420</chNFe>"
         "<dhRecbto>2018-08-08T10:26:58-03:00</dhRecbto><nProt>135180531287041</nProt>"
         "<digVal>mtUbXNIGEhdxdsGQncKQz7/Op40=</digVal><cStat>100</cStat>"
         "<xMotivo>Autorizado o uso da NF-e</xMotivo><cMsg></cMsg><xMsg></xMsg></infProt></protNFe>"},
        // Status 101: the cancellation part supplies time and number.
        {"retConsSitNFe_cancelada.xml",
         "<protNFe versao=\"4.00\"><infProt Id=\"ID135180600000001\"><tpAmb>2</tpAmb>"
         "<verAplic>SP_NFE_PL_006q</verAplic><chNFe>35180834128745000152550010000474491454651420</chNFe>"
         "<dhRecbto>2018-08-10T09:00:00</dhRecbto><nProt>135180600000001</nProt>"
         "<digVal>mtUbXNIGEhdxdsGQncKQz7/Op40=</digVal><cStat>101</cStat>"
         "<xMotivo>Cancelamento de NF-e homologado &amp; arquivado</xMotivo><cMsg></cMsg><xMsg></xMsg>"
         "</infProt></protNFe>"},
    };
    for (const Case& c : cases) {
        TProcNFe p;
        p.SetPathNFe(sampleNFePath());
        p.SetPathRetConsSitNFe(testData(c.file));
        p.SetVersao(QStringLiteral("4.00"));
        EXPECT_TRUE(p.GerarXML()) << c.file << p.Gerador().ListaDeAlertas().Text().toStdString();
        EXPECT_EQ(p.XML_prot(), u(c.protocol)) << c.file;
        EXPECT_EQ(p.Gerador().ArquivoFormatoXML(),
                  nfeProcOf(QStringLiteral("4.00"), sampleNFeElement(), u(c.protocol)));
    }
}

TEST_F(ProcNFeTest, MissingFilesAndSourcesBecomeAlerts)
{
    struct Case {
        const char* name;
        QString nfe;
        QString receipt;
        QString situation;
        QString protocolNumber;
        QStringList alerts;
    };
    const QString noFile = testData("missing.xml");
    const Case cases[] = {
        {"no NF-e and nothing else", noFile, {}, {}, {},
         {u("TAG: ID:XR04/NFE(NFE) - Arquivo não encontrado."),
          u("TAG: ID:XR01/ID/NFE(Numero da chave da NFe) - Nenhum valor informado."),
          u("TAG: ID:XR06/RECIBO/SITUAÇÃO(RECIBO/SITUAÇÃO) - Arquivo não encontrado.")}},
        {"no NF-e with a protocol number", noFile, {}, {}, QStringLiteral("1"),
         {u("TAG: ID:XR04/NFE(NFE) - Arquivo não encontrado."),
          u("TAG: ID:XR01/ID/NFE(Numero da chave da NFe) - Nenhum valor informado.")}},
        // A matching protocol must not wipe the alert of a missing NF-e.
        {"no NF-e with a receipt", noFile, testData("retConsReciNFe.xml"), {}, {},
         {u("TAG: ID:XR04/NFE(NFE) - Arquivo não encontrado."),
          u("TAG: ID:XR01/ID/NFE(Numero da chave da NFe) - Nenhum valor informado."),
          u("TAG: ID:XR01/PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado."),
          u("TAG: ID:XR01/PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado.")}},
        {"receipt missing", sampleNFePath(), noFile, {}, {},
         {u("TAG: ID:XR06/PROTOCOLO(PROTOCOLO) - Arquivo não encontrado.")}},
        {"situation missing", sampleNFePath(), {}, noFile, {},
         {u("TAG: ID:XR06/SITUAÇÃO(SITUAÇÃO) - Arquivo não encontrado.")}},
        // Both sources at once give no protocol: no success without a document.
        {"both sources", sampleNFePath(), testData("retConsReciNFe.xml"), testData("retConsSitNFe_autorizada.xml"),
         {}, {}},
    };
    for (const Case& c : cases) {
        TProcNFe p;
        p.SetPathNFe(c.nfe);
        p.SetPathRetConsReciNFe(c.receipt);
        p.SetPathRetConsSitNFe(c.situation);
        p.SetnProt(c.protocolNumber);
        p.SetVersao(QStringLiteral("4.00"));
        p.Gerador().SetArquivoFormatoXML(QStringLiteral("previous"));
        EXPECT_FALSE(p.GerarXML()) << c.name;
        EXPECT_EQ(p.Gerador().ListaDeAlertas().toQStringList(), c.alerts) << c.name;
        EXPECT_EQ(p.Gerador().ArquivoFormatoXML(), QStringLiteral("previous")) << c.name;
    }
}

TEST_F(ProcNFeTest, GivenTextsAreJoinedWithoutReadingFilesWhenTheKeysMatch)
{
    const QString nfe = QStringLiteral("before<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe") + kKey +
                        QStringLiteral("\" versao=\"4.00\"></infNFe></NFe>after");
    const QString protocol = QStringLiteral("<protNFe versao=\"4.00\"><infProt><chNFe>") + kKey +
                             QStringLiteral("</chNFe></infProt></protNFe>");

    TProcNFe p;
    p.SetPathNFe(testData("missing.xml"));
    p.SetXML_NFe(nfe);
    p.SetXML_prot(protocol);
    p.SetVersao(QStringLiteral("4.00"));
    ASSERT_TRUE(p.GerarXML()) << p.Gerador().ListaDeAlertas().Text().toStdString();
    EXPECT_EQ(p.Gerador().ArquivoFormatoXML(),
              nfeProcOf(QStringLiteral("4.00"),
                        QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe") + kKey +
                            QStringLiteral("\" versao=\"4.00\"></infNFe></NFe>"),
                        protocol));

    // A protocol of another document is never joined to this one.
    TProcNFe other;
    other.SetXML_NFe(nfe);
    other.SetXML_prot(QString(protocol).replace(kKey, kOtherKey));
    other.Gerador().SetArquivoFormatoXML(QStringLiteral("previous"));
    EXPECT_FALSE(other.GerarXML());
    EXPECT_EQ(other.Gerador().ArquivoFormatoXML(), QStringLiteral("previous"));
    EXPECT_EQ(other.Gerador().ListaDeAlertas().toQStringList(),
              QStringList({u("TAG: ID:XR01/chNFe(Chave de acesso do protocolo) - Conteúdo inválido.")}));

    // Without an NF-e element there is no key to pair.
    TProcNFe bare;
    bare.SetXML_NFe(QStringLiteral("<nfe/>"));
    bare.SetXML_prot(protocol);
    EXPECT_FALSE(bare.GerarXML());
    EXPECT_EQ(bare.Gerador().ListaDeAlertas().toQStringList(),
              QStringList({u("TAG: ID:XR01/ID/NFE(Numero da chave da NFe) - Nenhum valor informado.")}));

    // Only one of the two texts given: nothing is read and nothing is built.
    TProcNFe half;
    half.SetXML_NFe(nfe);
    EXPECT_FALSE(half.GerarXML());
    EXPECT_TRUE(half.Gerador().ArquivoFormatoXML().isEmpty());
}

TEST_F(ProcNFeTest, AssignCopiesEveryPropertyButTheGenerator)
{
    TProcNFe a;
    fillFields(a);
    a.SetPathRetConsReciNFe(QStringLiteral("r.xml"));
    a.SetPathRetConsSitNFe(QStringLiteral("s.xml"));
    a.SettpAmb(taHomologacao);
    a.SetchNFe(kKey);
    a.SetVersao(QStringLiteral("4.00"));
    a.SetId(QStringLiteral("Id135180531287041"));
    a.SetXML_NFe(QStringLiteral("n"));
    a.SetXML_prot(QStringLiteral("p"));
    a.Gerador().SetArquivoFormatoXML(QStringLiteral("mine"));

    TProcNFe b;
    b.Assign(a);
    EXPECT_EQ(b.PathNFe(), a.PathNFe());
    EXPECT_EQ(b.PathRetConsReciNFe(), QStringLiteral("r.xml"));
    EXPECT_EQ(b.PathRetConsSitNFe(), QStringLiteral("s.xml"));
    EXPECT_EQ(b.tpAmb(), taHomologacao);
    EXPECT_EQ(b.verAplic(), QStringLiteral("SP_NFE_PL009_V4"));
    EXPECT_EQ(b.chNFe(), kKey);
    EXPECT_EQ(b.dhRecbto(), EncodeDateTime(2018, 8, 8, 10, 26, 58));
    EXPECT_EQ(b.nProt(), QStringLiteral("135180531287041"));
    EXPECT_EQ(b.Id(), QStringLiteral("Id135180531287041"));
    EXPECT_EQ(b.digVal(), QStringLiteral("mtUbXNIGEhdxdsGQncKQz7/Op40="));
    EXPECT_EQ(b.cStat(), 100);
    EXPECT_EQ(b.xMotivo(), QStringLiteral("Autorizado o uso da NF-e"));
    EXPECT_EQ(b.Versao(), QStringLiteral("4.00"));
    EXPECT_EQ(b.cMsg(), 1);
    EXPECT_EQ(b.xMsg(), QStringLiteral("Mensagem"));
    EXPECT_EQ(b.XML_NFe(), QStringLiteral("n"));
    EXPECT_EQ(b.XML_prot(), QStringLiteral("p"));
    EXPECT_TRUE(b.Gerador().ArquivoFormatoXML().isEmpty());

    TProcNFe fresh;
    EXPECT_TRUE(fresh.nProt().isEmpty());
}

namespace {

// The protNFe element of a text ("" when it holds none).
QString protocolElement(const QString& xml)
{
    const qsizetype b = xml.indexOf(QStringLiteral("<protNFe"));
    const qsizetype e = xml.indexOf(QStringLiteral("</protNFe>"));
    return b < 0 || e < 0 ? QString() : xml.mid(b, e + 10 - b);
}

} // namespace

TEST_F(ProcNFeTest, ProtocolIdOfARealFileIsWrittenBackAndBothWritersAgree)
{
    struct Case {
        const char* file;
        const char* from; // the sample's text replaced ...
        const char* to;   // ... by this one
        const char* id;   // infProt's Id the document keeps; "" none
    };
    const Case cases[] = {
        {"nfe-2.00-11101284613439000180550010000004881093997017-nfe.xml", "", "", "ID311100000046263"},
        // The authorities do not agree on the prefix's case.
        {"nfe-2.00-11101284613439000180550010000004881093997017-nfe.xml", "Id=\"ID311", "Id=\"Id311",
         "Id311100000046263"},
        {"nfe-4.00-35180834128745000152550010000474491454651420-nfe.xml", "<infProt>",
         "<infProt Id=\"Id135180531287041\">", "Id135180531287041"},
        // A protocol without an Id gets none.
        {"nfe-3.10-mod55-nfe.xml", "", "", ""},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.to);
        QString text = readText(QStringLiteral(LORVANE_TESTDATA_DIR "/samples/") + u(c.file));
        ASSERT_FALSE(text.isEmpty());
        if (*c.from) {
            ASSERT_TRUE(text.contains(u(c.from)));
            text.replace(u(c.from), u(c.to));
        }
        TNFe nfe;
        nfe.SetXMLString(text);
        EXPECT_EQ(nfe.procNFe.Id(), u(c.id));

        TNFeW writer(nfe);
        writer.GerarXml();
        const QString written = writer.Gerador().ArquivoFormatoXML();
        const QString protocol = protocolElement(written);
        const QString infProt = *c.id ? QStringLiteral("<infProt Id=\"") + u(c.id) + QStringLiteral("\">")
                                      : QStringLiteral("<infProt>");
        EXPECT_TRUE(protocol.contains(infProt)) << protocol.toStdString();
        const QString layout = nfe.infNFe.VersaoStr().mid(8, 4);
        const QStringList problems =
            SchemaValidator::validate(written.toUtf8(), layout, SchemaValidator::Schema::ProcNFe);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();

        // nfeProc built from the same fields holds the very same protocol.
        if (!*c.id)
            continue;
        QFile file(dir.filePath(QStringLiteral("nfe.xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.close();
        TProcNFe proc;
        proc.Assign(nfe.procNFe);
        proc.SetPathNFe(file.fileName());
        proc.SetVersao(layout);
        ASSERT_TRUE(proc.GerarXML()) << proc.Gerador().ListaDeAlertas().Text().toStdString();
        EXPECT_EQ(proc.XML_prot(), protocol);
    }
}
