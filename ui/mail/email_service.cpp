#include "ui/mail/email_service.h"

#include "core/util/exception.h"
#include "core/util/messages.h"
#include "ui/controls/popup_dialogs.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <curl/curl.h>

#include <cstring>

namespace lorvane::ui {

namespace {

const QString kNotAuthenticated = QStringLiteral(
    "Conexão com o servidor SMTP não autenticada. Verifique as configurações da conta de email.");

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// Bytes of the message handed to libcurl piece by piece; each piece is
// reported as written work.
struct Upload {
    const QByteArray* data = nullptr;
    qsizetype offset = 0;
    std::function<void(qint64)> written;
};

size_t ReadMessage(char* buffer, size_t size, size_t count, void* userData)
{
    auto* upload = static_cast<Upload*>(userData);
    const qsizetype left = upload->data->size() - upload->offset;
    const qsizetype n = qMin<qsizetype>(left, qsizetype(size * count));
    if (n <= 0)
        return 0;
    std::memcpy(buffer, upload->data->constData() + upload->offset, size_t(n));
    upload->offset += n;
    try {
        upload->written(n);
    } catch (...) {
        // An exception must not cross libcurl; the transfer is stopped.
        return CURL_READFUNC_ABORT;
    }
    return size_t(n);
}

size_t DiscardReply(char*, size_t size, size_t count, void*)
{
    return size * count;
}

QString ErrorText(CURLcode ACode, const char* ADetail, const QString& AHost, int APort)
{
    const QString detail = QString::fromUtf8(ADetail).trimmed();
    switch (ACode) {
    case CURLE_LOGIN_DENIED:
        return kNotAuthenticated;
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Servidor SMTP \"%1\" não encontrado.").arg(AHost);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Não foi possível conectar ao servidor SMTP %1:%2.").arg(AHost).arg(APort);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("O servidor SMTP %1:%2 não respondeu a tempo.").arg(AHost).arg(APort);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("O servidor SMTP não aceitou a conexão segura (STARTTLS). A mensagem não foi "
                              "enviada sem criptografia.");
    case CURLE_PEER_FAILED_VERIFICATION:
#if LIBCURL_VERSION_NUM < 0x073e00
    case CURLE_SSL_CACERT:
#endif
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("O certificado do servidor SMTP não é confiável ou não corresponde ao nome do "
                              "servidor. (%1)")
            .arg(detail);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Falha ao estabelecer a conexão segura (TLS 1.2 ou superior) com o servidor SMTP. "
                              "(%1)")
            .arg(detail);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("A conexão com o servidor SMTP foi interrompida.");
    default:
        return QStringLiteral("Falha no envio pelo servidor SMTP: %1").arg(detail.isEmpty()
                                                                               ? QString::fromUtf8(
                                                                                     curl_easy_strerror(ACode))
                                                                               : detail);
    }
}

} // namespace

struct TEMailService::Curl {
    CURL* handle = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    Curl()
    {
        static CurlGlobal global;
        handle = curl_easy_init();
        if (!handle)
            core::RaiseError(QStringLiteral("Não foi possível iniciar o envio de e-mail."));
    }
    ~Curl()
    {
        // Sends QUIT and closes the connection kept for the service.
        curl_easy_cleanup(handle);
    }
};

TEMailService::TEMailService(QObject* AOwner)
    : QObject(AOwner)
{
}

TEMailService::~TEMailService()
{
    Disconnect();
    delete fSendDlg.data();
}

void TEMailService::Disconnect()
{
    fCurl.reset();
    fConnected = false;
}

void TEMailService::CheckLoginAllowed() const
{
    if (SSLActive || Username.isEmpty())
        return;
    const QString host = Host.trimmed();
    const QHostAddress address(host);
    const bool loopback = host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0
                          || (!address.isNull() && address.isLoopback());
    if (!loopback)
        core::RaiseError(QStringLiteral("O servidor SMTP \"%1\" está configurado sem criptografia (TLS): a senha "
                                        "seria enviada sem proteção. Ative a conexão segura (SSL/TLS) na conta de "
                                        "email.")
                             .arg(host));
}

void TEMailService::ApplySettings()
{
    CURL* h = fCurl->handle;
    const bool implicitTls = SSLActive && Port == ImplicitTLSPort;
    QString host = Host.trimmed();
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    const QByteArray url = (implicitTls ? QByteArray("smtps://") : QByteArray("smtp://")) + host.toUtf8() + ":"
                           + QByteArray::number(Port) + "/";
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, fCurl->error);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(ConnectTimeout));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(qMax(1, ReadTimeout / 1000)));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, DiscardReply);
    // Without TLS asked for nothing is encrypted; with it, plain text is
    // never accepted, not even when the server offers no STARTTLS.
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(SSLActive ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!CAFile.isEmpty()) {
        const QByteArray ca = CAFile.toLocal8Bit();
        curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
    }
    if (!Username.isEmpty()) {
        const QByteArray user = Username.toUtf8();
        QByteArray password = Password.toUtf8();
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
        password.fill('\0');
    }
}

void TEMailService::Perform(const char* AStage)
{
    Q_UNUSED(AStage);
    fCurl->error[0] = '\0';
    const CURLcode rc = curl_easy_perform(fCurl->handle);
    if (rc != CURLE_OK)
        throw core::Exception(ErrorText(rc, fCurl->error, Host.trimmed(), Port));
}

void TEMailService::Connect()
{
    if (fConnected)
        return;
    CheckLoginAllowed();
    try {
        if (!fCurl)
            fCurl = std::make_unique<Curl>();
        ApplySettings();
        // A harmless command opens the session: greeting, TLS and login
        // happen here, so a refused login is told apart from a refused message.
        curl_easy_setopt(fCurl->handle, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(fCurl->handle, CURLOPT_MAIL_RCPT, static_cast<curl_slist*>(nullptr));
        curl_easy_setopt(fCurl->handle, CURLOPT_CUSTOMREQUEST, "NOOP");
        curl_easy_setopt(fCurl->handle, CURLOPT_NOBODY, 0L);
        Perform("connect");
        curl_easy_setopt(fCurl->handle, CURLOPT_CUSTOMREQUEST, static_cast<char*>(nullptr));
        fConnected = true;
    } catch (...) {
        Disconnect();
        throw;
    }
}

void TEMailService::Send(TEMail* AEMail)
{
    if (!AEMail || !AEMail->HasContent())
        core::ShowErrorAndAbort(QStringLiteral("Informe o conteúdo do e-mail."));
    if (AEMail->EnvelopeSender().isEmpty())
        AEMail->From = ParseAddress(DefaultSender());
    // Built and checked before connecting: a refused message never opens a
    // connection.
    AEMail->Prepare();
    const QByteArray& data = AEMail->Data();
    const QByteArray mailFrom = "<" + AEMail->EnvelopeSender().toUtf8() + ">";
    QList<QByteArray> rcpt;
    for (const TEMailAddress& a : AEMail->Recipients)
        rcpt << "<" + a.Address.trimmed().toUtf8() + ">";

    Connect();

    DoEMailEvent(meStart, data.size());
    curl_slist* recipients = nullptr;
    try {
        for (const QByteArray& r : rcpt)
            recipients = curl_slist_append(recipients, r.constData());
        Upload upload{&data, 0, [this](qint64 n) { DoWork(n); }};
        CURL* h = fCurl->handle;
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, static_cast<char*>(nullptr));
        curl_easy_setopt(h, CURLOPT_MAIL_FROM, mailFrom.constData());
        curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadMessage);
        curl_easy_setopt(h, CURLOPT_READDATA, &upload);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(data.size()));
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        Perform("send");
        curl_easy_setopt(h, CURLOPT_MAIL_RCPT, static_cast<curl_slist*>(nullptr));
        curl_easy_setopt(h, CURLOPT_READDATA, static_cast<void*>(nullptr));
        curl_slist_free_all(recipients);
        recipients = nullptr;
        StoreEMailAddresses(AEMail);
    } catch (...) {
        if (fCurl)
            curl_easy_setopt(fCurl->handle, CURLOPT_MAIL_RCPT, static_cast<curl_slist*>(nullptr));
        curl_slist_free_all(recipients);
        DoEMailEvent(meFinish, 0);
        throw;
    }
    DoEMailEvent(meFinish, 0);
}

void TEMailService::Send(TEMail* AEMail, const QString& ARecipients)
{
    if (AEMail)
        AEMail->SetRecipientsText(ARecipients);
    Send(AEMail);
}

void TEMailService::Send(TEMail* AEMail, const QString& ARecipients, const QString& ASubject)
{
    if (AEMail)
        AEMail->Subject = ASubject;
    Send(AEMail, ARecipients);
}

void TEMailService::Send(TEMail* AEMail, const QString& ARecipients, const QString& ASubject,
                         const QString& AMessage)
{
    if (AEMail)
        AEMail->SetBodyStr(AMessage);
    Send(AEMail, ARecipients, ASubject);
}

void TEMailService::DoEMailEvent(TEMailEvent AEvent, qint64 AArg)
{
    if (OnEMailEvent) {
        OnEMailEvent(this, AEvent, AArg);
        return;
    }
    switch (AEvent) {
    case meStart:
        if (!fSendDlg) {
            fSendDlg = TProgressDialog::Loading(QStringLiteral("Enviando mensagem..."));
            if (fSendDlg) {
                fSendDlg->Init(TProgressDialogStyle::dsNormal, 0, int(quint32(AArg)), 1);
                // A fresh bar stands below its minimum; the steps count from 0.
                fSendDlg->SetPosition(0);
            }
        }
        break;
    case meStep:
        if (fSendDlg)
            fSendDlg->SetPosition(fSendDlg->Position() + int(quint32(AArg)));
        break;
    case meFinish:
        delete fSendDlg.data();
        break;
    }
}

namespace {
TEMailServiceFactory::Creator& RegisteredCreator()
{
    static TEMailServiceFactory::Creator creator;
    return creator;
}
} // namespace

TEMailService* TEMailServiceFactory::CreateService()
{
    QObject* owner = QCoreApplication::instance();
    if (RegisteredCreator())
        return RegisteredCreator()(owner);
    return new TEMailService(owner);
}

void TEMailServiceFactory::RegisterService(Creator ACreator)
{
    RegisteredCreator() = std::move(ACreator);
}

} // namespace lorvane::ui
