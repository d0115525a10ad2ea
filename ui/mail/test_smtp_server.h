#pragma once

// The local SMTP server the e-mail tests send to (testdata/smtp_server.py,
// python3 with aiosmtpd), started on 127.0.0.1 at a free port and stopped by
// its process id.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace lorvane::ui::testing {

inline QString Python()
{
    // The Debian interpreter carries python3-aiosmtpd; another one first on
    // the path may not.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                            : QStringLiteral("python3");
}

inline bool Run(const QString& AProgram, const QStringList& AArgs, const QString& ADir)
{
    QProcess p;
    p.setWorkingDirectory(ADir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(AProgram, AArgs);
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

// The local SMTP server (testdata/smtp_server.py) with its session log.
class SmtpServer {
public:
    explicit SmtpServer(const QString& AMode, const QString& ACert = {}, const QString& AKey = {})
    {
        fLog = fDir.filePath(QStringLiteral("session.log"));
        QStringList args{QStringLiteral(LORVANE_SOURCE_DIR "/ui/mail/testdata/smtp_server.py"), fLog, AMode};
        if (!ACert.isEmpty())
            args << ACert << AKey;
        fProcess.setProcessChannelMode(QProcess::SeparateChannels);
        fProcess.start(Python(), args);
        if (fProcess.waitForStarted(10000)) {
            while (!fProcess.canReadLine() && fProcess.waitForReadyRead(15000)) {
            }
            port = fProcess.readLine().trimmed().toInt();
        }
    }
    ~SmtpServer()
    {
        if (fProcess.processId() > 0)
            ::kill(pid_t(fProcess.processId()), SIGTERM);
        if (!fProcess.waitForFinished(5000))
            fProcess.kill();
        fProcess.waitForFinished(2000);
    }

    int port = 0;

    QList<QJsonObject> Events(const QString& AKind = {}) const
    {
        QList<QJsonObject> result;
        QFile f(fLog);
        if (!f.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (!o.isEmpty() && (AKind.isEmpty() || o.value(QStringLiteral("ev")).toString() == AKind))
                result << o;
        }
        return result;
    }

private:
    QTemporaryDir fDir;
    QString fLog;
    QProcess fProcess;
};

} // namespace lorvane::ui::testing
