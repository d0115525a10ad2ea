#include "ui/mail/email_service.h"
#include "ui/mail/test_smtp_server.h"

#include "core/util/dialog_service.h"
#include "core/util/exception.h"
#include "ui/controls/popup_dialogs.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

using namespace lorvane;
using namespace lorvane::ui;
using lorvane::ui::testing::Run;
using lorvane::ui::testing::SmtpServer;

namespace {

const QString kNotAuthenticated = QStringLiteral(
    "Conexão com o servidor SMTP não autenticada. Verifique as configurações da conta de email.");

// Throw-away certificates: a test CA, a server certificate it signed for
// 127.0.0.1, one it signed for another name, and a self-signed one no client
// trusts.
struct Certificates {
    QTemporaryDir dir;
    QString ca, cert, key, wrongNameCert, wrongNameKey, rogueCert, rogueKey;
    bool ok = false;

    Certificates()
    {
        const QString d = dir.path();
        const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        auto file = [&](const char* n) { return d + QLatin1Char('/') + QLatin1String(n); };
        ca = file("ca.pem");
        cert = file("server.pem");
        key = file("server.key");
        wrongNameCert = file("other.pem");
        wrongNameKey = file("other.key");
        rogueCert = file("rogue.pem");
        rogueKey = file("rogue.key");
        QFile ext(file("ext.cnf"));
        QFile extOther(file("other.cnf"));
        ok = ext.open(QIODevice::WriteOnly) && extOther.open(QIODevice::WriteOnly);
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n");
        extOther.write("subjectAltName=DNS:mail.example.com\nbasicConstraints=CA:FALSE\n");
        ext.close();
        extOther.close();
        const QString openssl = QStringLiteral("openssl");
        auto signedBy = [&](const QString& AKey, const QString& ACert, const char* AExt) {
            return Run(openssl, QStringList{QStringLiteral("req")} + ec
                                    + QStringList{QStringLiteral("-keyout"), AKey, QStringLiteral("-out"),
                                                  file("req.csr"), QStringLiteral("-subj"),
                                                  QStringLiteral("/CN=localhost")},
                       d)
                   && Run(openssl,
                          {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), file("req.csr"),
                           QStringLiteral("-CA"), ca, QStringLiteral("-CAkey"), file("ca.key"),
                           QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"),
                           QStringLiteral("-out"), ACert, QStringLiteral("-extfile"), file(AExt)},
                          d);
        };
        ok = ok
             && Run(openssl,
                    QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                        + QStringList{QStringLiteral("-keyout"), file("ca.key"), QStringLiteral("-out"), ca,
                                      QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                      QStringLiteral("/CN=Lorvane Test CA")},
                    d)
             && signedBy(key, cert, "ext.cnf") && signedBy(wrongNameKey, wrongNameCert, "other.cnf")
             && Run(openssl,
                    QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                        + QStringList{QStringLiteral("-keyout"), rogueKey, QStringLiteral("-out"), rogueCert,
                                      QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                      QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                                      QStringLiteral("subjectAltName=IP:127.0.0.1")},
                    d);
    }
};

std::unique_ptr<TEMailService> ServiceFor(const SmtpServer& AServer)
{
    auto s = std::make_unique<TEMailService>();
    s->Host = QStringLiteral("127.0.0.1");
    s->Port = AServer.port;
    s->Username = QStringLiteral("user");
    s->Password = QStringLiteral("secret");
    s->ConnectTimeout = 5000;
    s->ReadTimeout = 5000;
    return s;
}

std::unique_ptr<TEMail> SimpleMail()
{
    auto m = std::make_unique<TEMail>();
    m->From.Address = QStringLiteral("loja@example.com");
    m->SetRecipientsText(QStringLiteral("ana@example.com"));
    m->Subject = QStringLiteral("Pedido");
    m->SetBodyStr(QStringLiteral("Olá"));
    return m;
}

QString ErrorOf(const std::function<void()>& AAction)
{
    try {
        AAction();
    } catch (const core::Exception& e) {
        return e.message();
    }
    return {};
}

class EMailService : public ::testing::Test {
protected:
    static void SetUpTestSuite() { certs = new Certificates; }
    static void TearDownTestSuite()
    {
        delete certs;
        certs = nullptr;
    }
    static Certificates* certs;
    core::TScriptedDialogService dialogs;
    core::ScopedDialogService scoped{&dialogs};
};
Certificates* EMailService::certs = nullptr;

QList<TProgressDialog*> OpenProgressDialogs()
{
    QList<TProgressDialog*> result;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TProgressDialog*>(w))
            result << d;
    return result;
}

} // namespace

TEST_F(EMailService, MessageWithoutBodyLinesIsRefusedWithoutConnecting)
{
    SmtpServer server(QStringLiteral("plain"));
    ASSERT_GT(server.port, 0);
    auto service = ServiceFor(server);
    TEMail mail;
    mail.From.Address = QStringLiteral("loja@example.com");
    mail.SetRecipientsText(QStringLiteral("ana@example.com"));
    mail.AddAttachment(QStringLiteral(LORVANE_SOURCE_DIR "/ui/mail/testdata/smtp_server.py"));

    EXPECT_THROW(service->Send(&mail), core::EAbort);
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests()[0].message.text, QStringLiteral("Informe o conteúdo do e-mail."));
    EXPECT_THROW(service->Send(nullptr), core::EAbort);
    EXPECT_FALSE(service->Connected());
    EXPECT_TRUE(server.Events().isEmpty());

    // One empty line is content.
    mail.SetBodyStr(QStringLiteral("\r\n"));
    ASSERT_EQ(mail.Body().Count(), 1);
    service->Send(&mail);
    EXPECT_EQ(server.Events(QStringLiteral("data")).size(), 1);
}

TEST_F(EMailService, TwoRecipientsSubjectBodyAndAttachmentsArriveIntact)
{
    SmtpServer server(QStringLiteral("plain"));
    ASSERT_GT(server.port, 0);
    QTemporaryDir dir;
    const QString longName = QStringLiteral("Relação de notas fiscais emitidas no período de março a junho.xml");
    const QString shortName = QStringLiteral("dados.bin");
    QByteArray binary;
    for (int i = 0; i < 3000; ++i)
        binary += char(i * 7);
    const QByteArray xml = QStringLiteral("<nota>ção</nota>").toUtf8();
    for (const auto& [name, data] : {std::pair{longName, xml}, std::pair{shortName, binary}}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    const QString subject = QStringLiteral("Relatório mensal — vendas de março: ação, emoção e 😀 =?não?=");
    const QString body = QStringLiteral(
        "Prezada Ana,\r\n.\r\n.linha que começa com ponto\r\nFrom here\r\nlinha com espaço no fim   \r\n"
        "%1\r\nAtenciosamente,\r\nLoja Ç")
                             .arg(QString(200, QLatin1Char('x')) + QStringLiteral(" é = fim"));

    struct Case {
        TMimeType type;
        const char* contentType;
    };
    for (const Case& c : {Case{mtPlain, "text/plain"}, Case{mtHtml, "text/html"}}) {
        SCOPED_TRACE(c.contentType);
        auto service = ServiceFor(server);
        TEMail mail;
        mail.From = ParseAddress(QStringLiteral("Loja São João <loja@example.com>"));
        mail.SetBodyType(c.type);
        core::StringList files;
        files.Add(dir.filePath(longName) + QStringLiteral("=descrição"));
        files.Add(dir.filePath(shortName));
        mail.AddAttachments(files);
        const int before = server.Events(QStringLiteral("rcpt")).size();
        service->Send(&mail, QStringLiteral("Ana Souza <ana@example.com>, bia@example.org"), subject, body);

        const QList<QJsonObject> rcpt = server.Events(QStringLiteral("rcpt")).mid(before);
        ASSERT_EQ(rcpt.size(), 2);
        EXPECT_EQ(rcpt[0].value(QStringLiteral("to")).toString(), QStringLiteral("ana@example.com"));
        EXPECT_EQ(rcpt[1].value(QStringLiteral("to")).toString(), QStringLiteral("bia@example.org"));
        const QJsonObject data = server.Events(QStringLiteral("data")).last();
        EXPECT_EQ(data.value(QStringLiteral("defects")).toInt(), 0);
        EXPECT_EQ(data.value(QStringLiteral("subject")).toString(), subject);
        EXPECT_EQ(data.value(QStringLiteral("from")).toString(), QStringLiteral("Loja São João <loja@example.com>"));
        EXPECT_EQ(data.value(QStringLiteral("to")).toString(),
                  QStringLiteral("Ana Souza <ana@example.com>, bia@example.org"));
        EXPECT_NE(data.value(QStringLiteral("date")).toString(), QStringLiteral("None"));
        EXPECT_TRUE(data.value(QStringLiteral("message_id")).toString().contains(QStringLiteral("@example.com>")));
        EXPECT_EQ(data.value(QStringLiteral("text_type")).toString(), QLatin1String(c.contentType));
        QString text = data.value(QStringLiteral("text")).toString();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QString expected = body + QStringLiteral("\r\n");
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(text, expected);
        const QJsonArray atts = data.value(QStringLiteral("attachments")).toArray();
        ASSERT_EQ(atts.size(), 2);
        EXPECT_EQ(atts[0].toObject().value(QStringLiteral("name")).toString(), longName);
        EXPECT_EQ(atts[1].toObject().value(QStringLiteral("name")).toString(), shortName);
        const QJsonValue xmlContent = atts[0].toObject().value(QStringLiteral("data"));
        EXPECT_EQ(QByteArray::fromBase64(xmlContent.toString().toLatin1()), xml);
        EXPECT_EQ(QByteArray::fromBase64(atts[1].toObject().value(QStringLiteral("data")).toString().toLatin1()),
                  binary);
    }
}

TEST_F(EMailService, SecondSendReusesTheSessionWithoutLoggingInAgain)
{
    SmtpServer server(QStringLiteral("plain"));
    ASSERT_GT(server.port, 0);
    auto service = ServiceFor(server);
    auto first = SimpleMail();
    auto second = SimpleMail();
    service->Send(first.get());
    EXPECT_TRUE(service->Connected());
    service->Send(second.get());

    EXPECT_EQ(server.Events(QStringLiteral("connect")).size(), 1);
    EXPECT_EQ(server.Events(QStringLiteral("auth")).size(), 1);
    const QList<QJsonObject> mails = server.Events(QStringLiteral("mail"));
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(mails[0].value(QStringLiteral("peer")), mails[1].value(QStringLiteral("peer")));
    EXPECT_EQ(server.Events(QStringLiteral("data")).size(), 2);
}

TEST_F(EMailService, WrongPasswordIsReportedAndTheNextSendConnectsAgain)
{
    SmtpServer server(QStringLiteral("plain"));
    ASSERT_GT(server.port, 0);
    auto service = ServiceFor(server);
    service->Password = QStringLiteral("errada");
    auto mail = SimpleMail();
    EXPECT_EQ(ErrorOf([&] { service->Send(mail.get()); }), kNotAuthenticated);
    EXPECT_FALSE(service->Connected());
    EXPECT_TRUE(server.Events(QStringLiteral("mail")).isEmpty());

    service->Password = QStringLiteral("secret");
    service->Send(mail.get());
    const QList<QJsonObject> auths = server.Events(QStringLiteral("auth"));
    ASSERT_EQ(auths.size(), 2);
    EXPECT_FALSE(auths[0].value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(auths[1].value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(server.Events(QStringLiteral("connect")).size(), 2);
    EXPECT_EQ(server.Events(QStringLiteral("data")).size(), 1);
}

TEST_F(EMailService, TlsIsVerifiedInBothModesAndNeverFallsBackToPlainText)
{
    ASSERT_TRUE(certs->ok);
    struct Case {
        const char* name;
        const char* mode;
        QString cert, key;
        bool implicitPort;
        bool sent;
        const char* error;
    };
    const Case cases[] = {
        {"STARTTLS, trusted", "starttls", certs->cert, certs->key, false, true, ""},
        {"implicit, trusted", "implicit", certs->cert, certs->key, true, true, ""},
        {"STARTTLS, untrusted", "starttls", certs->rogueCert, certs->rogueKey, false, false, "não é confiável"},
        {"implicit, untrusted", "implicit", certs->rogueCert, certs->rogueKey, true, false, "não é confiável"},
        {"implicit, other host name", "implicit", certs->wrongNameCert, certs->wrongNameKey, true, false,
         "não corresponde"},
        {"no STARTTLS offered", "plain", {}, {}, false, false, "STARTTLS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpServer server(QLatin1String(c.mode), c.cert, c.key);
        ASSERT_GT(server.port, 0);
        auto service = ServiceFor(server);
        service->SSLActive = true;
        service->CAFile = certs->ca;
        if (c.implicitPort)
            service->ImplicitTLSPort = server.port;
        auto mail = SimpleMail();
        const QString error = ErrorOf([&] { service->Send(mail.get()); });
        if (c.sent) {
            EXPECT_EQ(error, QString());
            const QList<QJsonObject> auths = server.Events(QStringLiteral("auth"));
            ASSERT_EQ(auths.size(), 1);
            EXPECT_TRUE(auths[0].value(QStringLiteral("tls")).toBool());
            EXPECT_EQ(server.Events(QStringLiteral("data")).size(), 1);
        } else {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
            EXPECT_TRUE(server.Events(QStringLiteral("auth")).isEmpty());
            EXPECT_TRUE(server.Events(QStringLiteral("mail")).isEmpty());
            EXPECT_FALSE(service->Connected());
        }
    }
}

TEST_F(EMailService, LoginWithoutTlsIsOnlySentToThisMachine)
{
    TEMailService service;
    service.Host = QStringLiteral("192.0.2.10");
    service.Port = 25;
    service.Username = QStringLiteral("user");
    service.Password = QStringLiteral("segredo-que-nao-aparece");
    auto mail = SimpleMail();
    const QString error = ErrorOf([&] { service.Send(mail.get()); });
    EXPECT_TRUE(error.contains(QStringLiteral("sem criptografia"))) << error.toStdString();
    EXPECT_FALSE(error.contains(service.Password));
    EXPECT_FALSE(service.Connected());
}

TEST_F(EMailService, ProgressAddsUpToTheMessageSizeAndFinishesOnFailureToo)
{
    SmtpServer server(QStringLiteral("plain"));
    ASSERT_GT(server.port, 0);
    auto service = ServiceFor(server);
    QList<std::pair<TEMailEvent, qint64>> events;
    int popUps = 0;
    service->OnEMailEvent = [&](QObject* ASender, TEMailEvent AEvent, qint64 AArg) {
        EXPECT_EQ(ASender, service.get());
        events.append({AEvent, AArg});
        // With a handler the service shows no pop-up of its own.
        popUps += int(OpenProgressDialogs().size());
    };
    auto mail = SimpleMail();
    mail->SetBodyStr(QString(300000, QLatin1Char('a')) + QStringLiteral("\r\nfim"));
    service->Send(mail.get());

    ASSERT_GE(events.size(), 3);
    EXPECT_EQ(events.first().first, meStart);
    EXPECT_EQ(events.last(), std::make_pair(meFinish, qint64(0)));
    qint64 written = 0;
    for (int i = 1; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i].first, meStep);
        written += events[i].second;
    }
    EXPECT_GT(events.size(), 3) << "a large message goes in several pieces";
    EXPECT_EQ(written, events.first().second);
    EXPECT_EQ(events.first().second, mail->Data().size());
    EXPECT_EQ(server.Events(QStringLiteral("data")).last().value(QStringLiteral("size")).toInteger(),
              events.first().second);

    EXPECT_EQ(popUps, 0);

    events.clear();
    mail->SetRecipientsText(QStringLiteral("reject@example.com"));
    EXPECT_NE(ErrorOf([&] { service->Send(mail.get()); }), QString());
    ASSERT_GE(events.size(), 2);
    EXPECT_EQ(events.first().first, meStart);
    EXPECT_EQ(events.last(), std::make_pair(meFinish, qint64(0)));
}

TEST_F(EMailService, LineBreaksAndMalformedAddressesAreRefusedBeforeConnecting)
{
    SmtpServer server(QStringLiteral("plain"));
    ASSERT_GT(server.port, 0);
    auto service = ServiceFor(server);
    struct Case {
        const char* name;
        std::function<void(TEMail&)> spoil;
    };
    const Case cases[] = {
        {"subject CR LF", [](TEMail& m) { m.Subject = QStringLiteral("Oi\r\nBcc: intruso@example.net"); }},
        {"subject LF", [](TEMail& m) { m.Subject = QStringLiteral("Oi\nX-Header: 1"); }},
        {"recipient with header",
         [](TEMail& m) { m.Recipients = {{QString(), QStringLiteral("ana@example.com\r\nBcc: x@example.net")}}; }},
        {"recipient name with break",
         [](TEMail& m) { m.Recipients = {{QStringLiteral("Ana\r\nBcc: x@example.net"), QStringLiteral("ana@example.com")}}; }},
        {"recipient without domain", [](TEMail& m) { m.SetRecipientsText(QStringLiteral("ana")); }},
        {"recipient with blank", [](TEMail& m) { m.SetRecipientsText(QStringLiteral("ana souza@example.com")); }},
        {"recipient with bracket", [](TEMail& m) { m.SetRecipientsText(QStringLiteral("a>b@example.com")); }},
        {"no recipient", [](TEMail& m) { m.SetRecipientsText(QStringLiteral(" , ")); }},
        {"sender with break", [](TEMail& m) { m.From.Address = QStringLiteral("loja@example.com\rRCPT TO:<x@y.z>"); }},
        {"missing attachment", [](TEMail& m) { m.AddAttachment(QStringLiteral("/nao/existe.pdf")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mail = SimpleMail();
        c.spoil(*mail);
        EXPECT_NE(ErrorOf([&] { service->Send(mail.get()); }), QString());
    }
    EXPECT_TRUE(server.Events().isEmpty());
    EXPECT_FALSE(service->Connected());
}

namespace {

// Looks at the progress pop-up at the moment the transaction has ended.
class PeekingService : public TEMailService {
public:
    QList<TProgressDialog*> seen;

protected:
    void StoreEMailAddresses(TEMail*) override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TProgressDialog*>(w))
                seen << d;
        if (seen.size() == 1)
            position = seen[0]->Position(), maximum = seen[0]->Max();
    }

public:
    int position = -1;
    int maximum = -1;
};

} // namespace

TEST_F(EMailService, WithoutAHandlerTheProgressPopUpCountsTheBytesAndCloses)
{
    SmtpServer server(QStringLiteral("plain"));
    ASSERT_GT(server.port, 0);
    PeekingService service;
    service.Host = QStringLiteral("127.0.0.1");
    service.Port = server.port;
    service.Username = QStringLiteral("user");
    service.Password = QStringLiteral("secret");
    auto mail = SimpleMail();
    mail->SetBodyStr(QString(100000, QLatin1Char('b')));
    service.Send(mail.get());

    ASSERT_EQ(service.seen.size(), 1);
    EXPECT_EQ(service.maximum, mail->Data().size());
    EXPECT_EQ(service.position, mail->Data().size());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(OpenProgressDialogs().isEmpty());
}

TEST(EMailServiceFactory, MakesTheRegisteredKindOwnedByTheApplication)
{
    std::unique_ptr<TEMailService> plain(TEMailServiceFactory::CreateService());
    EXPECT_EQ(plain->parent(), QCoreApplication::instance());
    EXPECT_STREQ(plain->metaObject()->className(), "lorvane::ui::TEMailService");

    TEMailServiceFactory::RegisterService([](QObject* AOwner) {
        auto* s = new PeekingService;
        s->setParent(AOwner);
        return s;
    });
    std::unique_ptr<TEMailService> registered(TEMailServiceFactory::CreateService());
    TEMailServiceFactory::RegisterService({});
    EXPECT_NE(dynamic_cast<PeekingService*>(registered.get()), nullptr);
    EXPECT_EQ(registered->parent(), QCoreApplication::instance());
    std::unique_ptr<TEMailService> again(TEMailServiceFactory::CreateService());
    EXPECT_EQ(dynamic_cast<PeekingService*>(again.get()), nullptr);
}
