#pragma once

#include "data/firebird_connection.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

#include <csignal>
#include <unistd.h>

namespace lorvane::core::testing {

// Embedded Firebird keeps its lock files in a folder shared by the processes
// that open the same files; the default (/tmp/firebird) belongs to whoever
// made it first. Tests use their own folder under the temporary folder so
// they run as any user. Must run before the first call into the client.
inline void PrepareEmbeddedFirebird()
{
    static const bool done = [] {
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
            const QString lock = QDir::temp().filePath(QStringLiteral("lorvane-firebird-lock-%1").arg(getuid()));
            QDir().mkpath(lock);
            qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
        }
        return true;
    }();
    (void)done;
}

inline QString DbScript(const char* AName)
{
    return QDir(QStringLiteral(LORVANE_DB_SCRIPT_DIR)).filePath(QString::fromLatin1(AName));
}

// A fresh database file made by the project's scripts in its own temporary
// folder, removed with the object.
class TempFirebirdDatabase {
public:
    // In AFolder (the temporary folder of the object when empty).
    explicit TempFirebirdDatabase(const QString& AFolder = QString())
    {
        PrepareEmbeddedFirebird();
        fPath = QDir(AFolder.isEmpty() ? fDir.path() : AFolder).filePath(QStringLiteral("lorvane.fdb"));
        // Building from the scripts takes seconds: it is done once for each
        // version of the scripts and copied (a closed database file is just a
        // file); CTest runs every test in a process of its own.
        static const QString templatePath = [] {
            QCryptographicHash hash(QCryptographicHash::Sha256);
            for (const char* name : {"schema.sql", "demo.sql"}) {
                QFile f(DbScript(name));
                if (f.open(QIODevice::ReadOnly))
                    hash.addData(f.readAll());
            }
            const QString path = QDir::temp().filePath(QStringLiteral("lorvane-fb-template-%1-%2.fdb")
                                                           .arg(getuid())
                                                           .arg(QString::fromLatin1(hash.result().toHex().left(16))));
            if (!QFile::exists(path)) {
                // Built under a name of its own and renamed, so a process
                // running beside never copies a half-made file.
                const QString part = path + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
                QFile::remove(part);
                CreateDatabaseFromScripts(part, {DbScript("schema.sql"), DbScript("demo.sql")});
                if (!QFile::rename(part, path))
                    QFile::remove(part);
            }
            return path;
        }();
        if (!QFile::copy(templatePath, fPath))
            throw TDAOError(QStringLiteral("Cannot copy the template database to ") + fPath);
        QFile::setPermissions(fPath, QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString& Path() const { return fPath; }

private:
    QTemporaryDir fDir;
    QString fPath;
};

// A Firebird server of the distribution (/usr/sbin/firebird) started for the
// tests with its own configuration, port, security database and database
// folder under a temporary folder, listening on 127.0.0.1 only, stopped by
// its process id. Start() leaves Error() non-empty when it cannot run.
class TestFirebirdServer {
public:
    static constexpr const char* Password = "lorvane-test";

    ~TestFirebirdServer() { Stop(); }

    bool Start()
    {
        const QString server = QStringLiteral("/usr/sbin/firebird");
        const QString isql = QStringLiteral("/usr/bin/isql-fb");
        const QString lib = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
        if (!QFile::exists(server) || !QFile::exists(isql)) {
            fError = QStringLiteral("the packages firebird3.0-server and firebird3.0-utils are not installed");
            return false;
        }
        const QDir root(fDir.path());
        root.mkpath(QStringLiteral("lock"));
        root.mkpath(QStringLiteral("data"));
        // The server reads its configuration, plugins and messages from the
        // folder named by FIREBIRD; the engine's own files are linked in.
        for (const char* name : {"plugins", "intl", "firebird.msg", "plugins.conf"})
            QFile::link(lib + u'/' + QString::fromLatin1(name), root.filePath(QString::fromLatin1(name)));
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            fPort = probe.serverPort();
        }
        writeFile(root.filePath(QStringLiteral("databases.conf")), QByteArray());
        writeFile(root.filePath(QStringLiteral("firebird.conf")),
                  QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                                 "SecurityDatabase = %2\nServerMode = Super\n")
                      .arg(fPort)
                      .arg(root.filePath(QStringLiteral("security3.fdb")))
                      .toUtf8());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD"), root.path());
        env.insert(QStringLiteral("FIREBIRD_LOCK"), root.filePath(QStringLiteral("lock")));

        // The server's own user list, with SYSDBA and a password.
        QProcess init;
        init.setProcessEnvironment(env);
        init.start(isql, {QStringLiteral("-q")});
        init.write(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA';\nCREATE USER SYSDBA PASSWORD '%2' "
                                  "USING PLUGIN Srp;\nCOMMIT;\n")
                       .arg(root.filePath(QStringLiteral("security3.fdb")), QString::fromLatin1(Password))
                       .toUtf8());
        init.closeWriteChannel();
        if (!init.waitForFinished(30000) || init.exitCode() != 0) {
            fError = QStringLiteral("the security database could not be made: ") +
                     QString::fromLocal8Bit(init.readAllStandardError());
            return false;
        }
        fProcess.setProcessEnvironment(env);
        fProcess.setProcessChannelMode(QProcess::MergedChannels);
        fProcess.start(server, {});
        if (!fProcess.waitForStarted(10000)) {
            fError = QStringLiteral("the server did not start: ") + fProcess.errorString();
            return false;
        }
        for (int i = 0; i < 100; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, fPort);
            if (socket.waitForConnected(100))
                return true;
            if (fProcess.state() == QProcess::NotRunning)
                break;
            QThread::msleep(50);
        }
        fError = QStringLiteral("the server did not listen on port %1: %2")
                     .arg(fPort)
                     .arg(QString::fromLocal8Bit(fProcess.readAll()));
        Stop();
        return false;
    }

    void Stop()
    {
        if (fProcess.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(fProcess.processId()), SIGTERM);
        // A server still holding a dead attachment can ignore the request to
        // stop; its files are throw-away test data.
        if (!fProcess.waitForFinished(3000)) {
            ::kill(pid_t(fProcess.processId()), SIGKILL);
            fProcess.waitForFinished(5000);
        }
    }

    const QString& Error() const { return fError; }
    // The server's process, for a test that kills it.
    qint64 ProcessId() const { return fProcess.processId(); }
    // The folder the server keeps its databases in.
    QString DataFolder() const { return QDir(fDir.path()).filePath(QStringLiteral("data")); }
    // How a client names a database file of the data folder.
    QString Remote(const QString& APath) const
    {
        return QStringLiteral("127.0.0.1/%1:%2").arg(fPort).arg(APath);
    }

private:
    static void writeFile(const QString& APath, const QByteArray& AData)
    {
        QFile f(APath);
        if (f.open(QIODevice::WriteOnly))
            f.write(AData);
    }

    QTemporaryDir fDir;
    QProcess fProcess;
    quint16 fPort = 0;
    QString fError;
};

} // namespace lorvane::core::testing
