#pragma once

#include "ui/mail/email_message.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace lorvane::ui {

class TProgressDialog;

enum TEMailEvent { meStart, meStep, meFinish };
using TOnEMailEvent = std::function<void(QObject* Sender, TEMailEvent AEvent, qint64 AArg)>;

// A known correspondent the recipients field offers.
class TEMailAccount {
public:
    TEMailAccount(QString AAddr, QString AUser)
        : Address(std::move(AAddr)), UserName(std::move(AUser))
    {
    }
    QString Address;
    QString UserName;
};
using TEMailAccountList = QList<TEMailAccount*>;

// Sends messages over SMTP. The server's settings are left to the owner of
// the service. One connection is opened at the first send and kept, so later
// sends neither connect nor log in again.
//
// With SSLActive the whole session is encrypted: TLS from the first byte on
// the implicit-TLS port (465), STARTTLS, which must succeed, on any other;
// TLS 1.2 or later, the server's certificate and host name verified against
// CAFile (the system's store when empty). Without SSLActive a login is only
// sent to a server on this machine, since the password would travel in the
// clear. The password is kept only in memory and never written anywhere.
class TEMailService : public QObject {
    Q_OBJECT
public:
    explicit TEMailService(QObject* AOwner = nullptr);
    ~TEMailService() override;

    QString Host;
    int Port = 25;
    QString Username;
    QString Password;
    bool SSLActive = false;
    // The TLS version index asked for; anything below TLS 1.2 is raised to it.
    int SSLVersion = 3;
    // The port on which TLS starts with the connection.
    int ImplicitTLSPort = 465;
    // Trusted certificates (PEM); empty: the system's store.
    QString CAFile;
    int ConnectTimeout = 20000;
    int ReadTimeout = 20000;
    TOnEMailEvent OnEMailEvent;

    bool Connected() const { return fConnected; }
    // Opens the connection and logs in; on any failure the connection is
    // closed and the error passes on.
    void Connect();
    void Disconnect();

    void Send(TEMail* AEMail);
    void Send(TEMail* AEMail, const QString& ARecipients);
    void Send(TEMail* AEMail, const QString& ARecipients, const QString& ASubject);
    void Send(TEMail* AEMail, const QString& ARecipients, const QString& ASubject, const QString& AMessage);

    virtual QString DefaultSender() { return Username; }
    virtual TEMailAccountList* EmailAccounts() { return nullptr; }

protected:
    virtual void DoEMailEvent(TEMailEvent AEvent, qint64 AArg);
    virtual void StoreEMailAddresses(TEMail* AEMail) { Q_UNUSED(AEMail); }
    // Bytes handed to the connection for the message being sent.
    void DoWork(qint64 AWorkCount) { DoEMailEvent(meStep, AWorkCount); }

private:
    struct Curl;
    void CheckLoginAllowed() const;
    void ApplySettings();
    void Perform(const char* AStage);

    std::unique_ptr<Curl> fCurl;
    bool fConnected = false;
    QPointer<TProgressDialog> fSendDlg;
};

class TEMailServiceFactory {
public:
    using Creator = std::function<TEMailService*(QObject* AOwner)>;
    // A new service of the registered kind (TEMailService while none is),
    // owned by the application object.
    static TEMailService* CreateService();
    static void RegisterService(Creator ACreator);
};

} // namespace lorvane::ui
