#pragma once

// Test support for the portal window and the start-up: a fake NF-e portal
// over HTTPS on 127.0.0.1 with a throw-away certificate, and a program
// folder with its own settings store, log and scripted dialogs.

#include "core/util/dialog_service.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QSslServer;
class QTcpSocket;

namespace lorvane::app::testsupport {

// The certificate of the fake portal, made with openssl when the test
// program starts. Only this test program accepts it: the engine is told its
// public key's hash on its command line, and the TLS configuration of the
// process's network clients gets it as an authority.
struct TestCertificate {
    QSslCertificate Certificate;
    QSslKey Key;
    QByteArray SpkiSha256Base64;
    QString Error; // why it could not be made; empty when it was
};
const TestCertificate& Certificate();

// The access key of the converter's test page.
inline const QString kPageKey = QStringLiteral("35251012345678000195550010000045671123456787");

// The portal's consultation pages as the national portal serves them, in
// small:
//   GET  captcha page                      the form with the access key and the captcha
//   POST captcha page                      302 to the summary page (a solved captcha),
//                                          or the captcha page again
//   GET  summary page                      the button of the complete consultation
//   POST summary page                      302 to the complete page
//   GET  complete page                     by Mode: content, error panel, content without key
//   GET  /portal/js/jquery.js, /portal/css/portal.css
//   GET  /files/<name>                     "conteúdo de " and the path as asked for;
//                                          /download/<name> the same as an attachment
//   GET  /stream/<name>                    like /files/, without announcing its length
//   GET  /truncated/<name>                 announces 1000 bytes, sends 10, hangs up
//   GET  /loop                             redirects to itself
//   GET  /away                             redirects to RedirectAway
//   GET  /portal/teclas.aspx               a page with a field that counts the Enter keys
//                                          typed in it and a form that counts its submits
class FakePortal : public QObject {
    Q_OBJECT
public:
    enum class Mode { Content, Error, NoKey };

    // On a free port, or on APort when given.
    explicit FakePortal(quint16 APort = 0);
    ~FakePortal() override;

    bool Listening() const;
    quint16 Port() const;
    // "127.0.0.1:<port>", the value of the portal host setting.
    QString Host() const;
    QString URL(const QString& APathAndQuery) const;

    Mode CompleteMode = Mode::Content;
    // Markup of the error panel in Mode::Error.
    QString ErrorHTML;
    // The next captcha page requests answered with 500.
    int CaptchaFailures = 0;
    // Where /away leads.
    QString RedirectAway;

    // Every request as "METHOD path?query", in order.
    QStringList Requests;
    int Count(const QString& AMethod, const QString& APathAndQuery) const;
    // The fields of the last form posted.
    QHash<QString, QString> LastForm;

private:
    void serve(QTcpSocket* ASocket);
    QByteArray answer(const QByteArray& AMethod, const QString& ATarget, const QByteArray& ABody, bool& AHangUp);

    QSslServer* fServer;
    QHash<QTcpSocket*, QByteArray> fBuffers;
};

// A program folder (with a blank in its name) holding an empty log file, an
// output folder, the settings store in the temporary folder, fresh logger,
// form manager and application event manager, and scripted dialogs.
// Everything goes back when it ends.
class ProgramEnv {
public:
    ProgramEnv();
    ~ProgramEnv();
    ProgramEnv(const ProgramEnv&) = delete;
    ProgramEnv& operator=(const ProgramEnv&) = delete;

    const QString& ProgramDir() const { return fProgramDir; }
    QString ProgramFile() const { return fProgramDir + QStringLiteral("/lorvane"); }
    const QString& OutputDir() const { return fOutputDir; }
    const QString& SettingsDir() const { return fSettingsDir; }
    QString LogText() const;
    bool LogHas(const QString& AText) const { return LogText().contains(AText); }

    core::TScriptedDialogService& Dialogs() { return fDialogs; }
    // Texts of the message boxes and of the task dialogs asked for so far.
    QStringList MessageTexts() const;
    QStringList TaskTexts() const;

    void SetPortalHost(const QString& AHost);
    // The browser-emulation value stored for the executable's name.
    QVariant BrowserEmulationValue() const;

private:
    QTemporaryDir fTmp;
    QString fProgramDir;
    QString fOutputDir;
    QString fSettingsDir;
    core::TScriptedDialogService fDialogs;
    std::unique_ptr<core::ScopedDialogService> fScope;
};

// Runs the event loop until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& ACondition, int ATimeoutMs = 20000);
void Wait(int AMs);

QByteArray ReadFile(const QString& APath);
bool WriteFile(const QString& APath, const QByteArray& AContent);

} // namespace lorvane::app::testsupport
