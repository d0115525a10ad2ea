#include "app/src/portal_server_test.h"

#include "app/src/portal_nfe.h"
#include "core/util/app_events.h"
#include "core/util/app_exec.h"
#include "core/util/logger.h"
#include "ui/forms/base_form_manager.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace lorvane::app::testsupport {

namespace {

const QString kPortalData = QStringLiteral(LORVANE_SOURCE_DIR "/app/src/testdata/portal/");
const QString kConverterPage = QStringLiteral(LORVANE_SOURCE_DIR "/nfe/page/testdata/consulta_completa_regime_normal.html");
const QString kCompleteQuery = QStringLiteral("XbSeqaVXMo0=");

TestCertificate& certificateSlot()
{
    static TestCertificate certificate;
    return certificate;
}

bool runOpenSsl(const QStringList& AArgs, QByteArray* AOutput, QString& AError)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), AArgs);
    if (!openssl.waitForStarted(10000) || !openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        AError = QStringLiteral("openssl %1: %2 %3")
                     .arg(AArgs.value(0), openssl.errorString(), QString::fromLocal8Bit(openssl.readAllStandardError()));
        return false;
    }
    if (AOutput)
        *AOutput = openssl.readAllStandardOutput();
    return true;
}

// Makes the certificate before any test starts the engine, which reads its
// command line once.
class CertificateEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The engine's sandbox cannot start as root.
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        TestCertificate& c = certificateSlot();
        if (!fDir.isValid()) {
            c.Error = QStringLiteral("no temporary folder");
            return;
        }
        const QString key = fDir.filePath(QStringLiteral("key.pem"));
        const QString cert = fDir.filePath(QStringLiteral("cert.pem"));
        QByteArray publicKey;
        if (!runOpenSsl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                         QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"),
                         QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                         QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")},
                        nullptr, c.Error)
            || !runOpenSsl({QStringLiteral("x509"), QStringLiteral("-in"), cert, QStringLiteral("-noout"),
                            QStringLiteral("-pubkey")},
                           &publicKey, c.Error))
            return;
        const QList<QSslCertificate> certs = QSslCertificate::fromPath(cert);
        QFile keyFile(key);
        if (certs.isEmpty() || !keyFile.open(QIODevice::ReadOnly)) {
            c.Error = QStringLiteral("the certificate made by openssl cannot be read");
            return;
        }
        c.Certificate = certs.first();
        c.Key = QSslKey(keyFile.readAll(), QSsl::Ec);
        // The PEM body of the public key is its SubjectPublicKeyInfo.
        QByteArray der;
        for (const QByteArray& line : publicKey.split('\n'))
            if (!line.startsWith("-----"))
                der += line.trimmed();
        c.SpkiSha256Base64 = QCryptographicHash::hash(QByteArray::fromBase64(der), QCryptographicHash::Sha256).toBase64();

        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.isEmpty())
            flags += ' ';
        flags += "--ignore-certificate-errors-spki-list=" + c.SpkiSha256Base64;
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);

        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificate(c.Certificate);
        QSslConfiguration::setDefaultConfiguration(tls);
    }

private:
    QTemporaryDir fDir;
};

[[maybe_unused]] ::testing::Environment* const kCertificateEnvironment
    = ::testing::AddGlobalTestEnvironment(new CertificateEnvironment);

QByteArray portalFile(const QString& AName)
{
    return ReadFile(kPortalData + AName);
}

} // namespace

const TestCertificate& Certificate()
{
    return certificateSlot();
}

// ---------------------------------------------------------------------------
// FakePortal

FakePortal::FakePortal(quint16 APort)
    : fServer(new QSslServer(this))
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(Certificate().Certificate);
    tls.setPrivateKey(Certificate().Key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    fServer->setSslConfiguration(tls);
    fServer->listen(QHostAddress::LocalHost, APort);
    connect(fServer, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = fServer->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QObject::destroyed, this, [this, socket] { fBuffers.remove(socket); });
            if (socket->bytesAvailable() > 0)
                serve(socket);
        }
    });
}

FakePortal::~FakePortal() = default;

bool FakePortal::Listening() const
{
    return fServer->isListening();
}

quint16 FakePortal::Port() const
{
    return fServer->serverPort();
}

QString FakePortal::Host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(Port());
}

QString FakePortal::URL(const QString& APathAndQuery) const
{
    return QStringLiteral("https://") + Host() + APathAndQuery;
}

int FakePortal::Count(const QString& AMethod, const QString& APathAndQuery) const
{
    return int(Requests.count(AMethod + QLatin1Char(' ') + APathAndQuery));
}

void FakePortal::serve(QTcpSocket* ASocket)
{
    QByteArray& buffer = fBuffers[ASocket];
    buffer += ASocket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    qsizetype length = 0;
    for (const QByteArray& line : lines) {
        const QByteArray l = line.trimmed();
        if (l.toLower().startsWith("content-length:"))
            length = l.mid(15).trimmed().toLongLong();
    }
    if (buffer.size() < headerEnd + 4 + length)
        return;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QByteArray body = buffer.mid(headerEnd + 4, length);
    fBuffers.remove(ASocket);
    const QString target = QString::fromUtf8(requestLine.value(1));
    Requests << QString::fromUtf8(requestLine.value(0)) + QLatin1Char(' ') + target;
    bool hangUp = false;
    ASocket->write(answer(requestLine.value(0), target, body, hangUp));
    if (hangUp)
        ASocket->abort();
    else
        ASocket->disconnectFromHost();
}

QByteArray FakePortal::answer(const QByteArray& AMethod, const QString& ATarget, const QByteArray& ABody, bool& AHangUp)
{
    const auto response = [](const QByteArray& AStatus, const QByteArray& AHeaders, const QByteArray& AContent) {
        return "HTTP/1.1 " + AStatus + "\r\n" + AHeaders + "Content-Length: " + QByteArray::number(AContent.size())
            + "\r\nConnection: close\r\n\r\n" + AContent;
    };
    const QByteArray html = "Content-Type: text/html; charset=utf-8\r\n";
    const auto redirect = [&](const QString& APathAndQuery) {
        return response("302 Found", "Location: " + URL(APathAndQuery).toUtf8() + "\r\n", QByteArray());
    };
    const QUrl url(ATarget);
    const QString path = url.path();
    const bool post = AMethod == "POST";
    if (post) {
        LastForm.clear();
        const QUrlQuery form(QString::fromUtf8(ABody).replace(QLatin1Char('+'), QLatin1Char(' ')));
        for (const auto& item : form.queryItems(QUrl::FullyDecoded))
            LastForm.insert(item.first, item.second);
    }

    if (ATarget == TPortalNFe::kCaptchaPage) {
        if (!post && CaptchaFailures > 0) {
            --CaptchaFailures;
            return response("500 Internal Server Error", html, "<html><body>Erro no servidor</body></html>");
        }
        if (post && !LastForm.value(QStringLiteral("g-recaptcha-response")).isEmpty())
            return redirect(TPortalNFe::kSummaryPage);
        return response("200 OK", html, portalFile(QStringLiteral("captcha.html")));
    }
    if (ATarget == TPortalNFe::kSummaryPage) {
        if (post)
            return redirect(TPortalNFe::kCompletePage + kCompleteQuery);
        return response("200 OK", html, portalFile(QStringLiteral("summary.html")).replace("@CHAVE@", kPageKey.toUtf8()));
    }
    if (ATarget == TPortalNFe::kCompletePage + kCompleteQuery) {
        QByteArray page = portalFile(QStringLiteral("complete.html"));
        QByteArray error = "<div id=\"ctl00_ContentPlaceHolder1_pnlErro\">\r\n  <br>\r\n  </div>";
        QByteArray content;
        switch (CompleteMode) {
        case Mode::Content:
            content = "<div id=\"conteudoDinamico\">" + ReadFile(kConverterPage) + "</div>";
            break;
        case Mode::Error:
            error = "<div id=\"ctl00_ContentPlaceHolder1_pnlErro\">" + ErrorHTML.toUtf8() + "</div>";
            break;
        case Mode::NoKey:
            content = "<div id=\"conteudoDinamico\"><div><p>Consulta indisponível no momento</p></div></div>";
            break;
        }
        page.replace("@ERRO@", error).replace("@CONTEUDO@", content);
        return response("200 OK", html, page);
    }
    if (path == QLatin1String("/portal/js/jquery.js"))
        return response("200 OK", "Content-Type: application/javascript\r\n", portalFile(QStringLiteral("jquery.js")));
    if (path == QLatin1String("/portal/css/portal.css"))
        return response("200 OK", "Content-Type: text/css\r\n", portalFile(QStringLiteral("portal.css")));
    if (path.startsWith(QLatin1String("/files/")) || path.startsWith(QLatin1String("/download/"))) {
        const QString name = path.section(QLatin1Char('/'), 2);
        QByteArray headers = "Content-Type: application/octet-stream\r\n";
        if (path.startsWith(QLatin1String("/download/")))
            headers += "Content-Disposition: attachment; filename=\"" + name.toUtf8() + "\"\r\n";
        return response("200 OK", headers, "conteúdo de " + ATarget.section(QLatin1Char('?'), 0, 0).toUtf8());
    }
    if (path.startsWith(QLatin1String("/stream/"))) {
        AHangUp = false;
        return QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n")
            + "conteúdo de " + ATarget.section(QLatin1Char('?'), 0, 0).toUtf8();
    }
    if (path == QLatin1String("/away"))
        return response("302 Found", "Location: " + RedirectAway.toUtf8() + "\r\n", QByteArray());
    if (path == QLatin1String("/portal/teclas.aspx"))
        return response("200 OK", html, portalFile(QStringLiteral("keys.html")));
    if (path.startsWith(QLatin1String("/truncated/"))) {
        AHangUp = true;
        return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 1000\r\n\r\n0123456789";
    }
    if (path == QLatin1String("/loop"))
        return redirect(QStringLiteral("/loop"));
    return response("404 Not Found", html, "<html><body>404</body></html>");
}

// ---------------------------------------------------------------------------
// ProgramEnv

ProgramEnv::ProgramEnv()
{
    EXPECT_TRUE(fTmp.isValid());
    fProgramDir = fTmp.filePath(QStringLiteral("Programa Lorvane"));
    fOutputDir = fTmp.filePath(QStringLiteral("notas"));
    fSettingsDir = fTmp.filePath(QStringLiteral("settings"));
    for (const QString& dir : {fProgramDir, fOutputDir, fSettingsDir})
        QDir().mkpath(dir);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, fSettingsDir);
    core::TAppExec::SetProgramFile(ProgramFile());
    core::TAppExec::SetCommandLine({fOutputDir});
    // The log writes only into a file that exists.
    WriteFile(fProgramDir + QStringLiteral("/lorvane.log"), QByteArray());
    core::TLogger::ResetInstance();
    ui::TBaseFormManager::ResetInstance();
    core::TAppEventManager::ResetInstance();
    fScope = std::make_unique<core::ScopedDialogService>(&fDialogs);
}

ProgramEnv::~ProgramEnv()
{
    fScope.reset();
    core::TAppEventManager::ResetInstance();
    ui::TBaseFormManager::ResetInstance();
    core::TLogger::ResetInstance();
    core::TAppExec::ResetForTesting();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString ProgramEnv::LogText() const
{
    return QString::fromUtf8(ReadFile(fProgramDir + QStringLiteral("/lorvane.log")));
}

QStringList ProgramEnv::MessageTexts() const
{
    QStringList texts;
    for (const core::DialogRequest& r : fDialogs.Requests())
        if (r.kind == core::DialogRequest::Kind::MessageBox)
            texts << r.message.text;
    return texts;
}

QStringList ProgramEnv::TaskTexts() const
{
    QStringList texts;
    for (const core::DialogRequest& r : fDialogs.Requests())
        if (r.kind == core::DialogRequest::Kind::TaskDialog)
            texts << r.task.text;
    return texts;
}

void ProgramEnv::SetPortalHost(const QString& AHost)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Bravik"));
    settings.setValue(kPortalHostKey, AHost);
}

QVariant ProgramEnv::BrowserEmulationValue() const
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Bravik"));
    return settings.value(QStringLiteral("Software/Microsoft/Internet Explorer/Main/FeatureControl/FEATURE_BROWSER_EMULATION/")
                          + QFileInfo(ProgramFile()).fileName());
}

// ---------------------------------------------------------------------------

bool WaitFor(const std::function<bool()>& ACondition, int ATimeoutMs)
{
    QDeadlineTimer deadline(ATimeoutMs);
    if (ACondition())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (ACondition() || deadline.hasExpired())
            loop.quit();
    });
    poll.start();
    loop.exec();
    return ACondition();
}

void Wait(int AMs)
{
    QDeadlineTimer deadline(AMs);
    WaitFor([&] { return deadline.hasExpired(); }, AMs + 1000);
}

QByteArray ReadFile(const QString& APath)
{
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFile(const QString& APath, const QByteArray& AContent)
{
    QFile f(APath);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(AContent) == AContent.size();
}

} // namespace lorvane::app::testsupport
