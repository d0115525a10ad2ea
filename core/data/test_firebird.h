#pragma once

#include "core/data/firebird_connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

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
    explicit TempFirebirdDatabase()
    {
        PrepareEmbeddedFirebird();
        fPath = fDir.filePath(QStringLiteral("lorvane.fdb"));
        // Building from the scripts takes seconds: it is done once per test
        // program and copied (a closed database file is just a file).
        static QTemporaryDir templateDir;
        static const QString templatePath = [] {
            const QString path = templateDir.filePath(QStringLiteral("template.fdb"));
            CreateDatabaseFromScripts(path, {DbScript("schema.sql"), DbScript("demo.sql")});
            return path;
        }();
        if (!QFile::copy(templatePath, fPath))
            throw TDAOError(QStringLiteral("Cannot copy the template database to ") + fPath);
        QFile::setPermissions(fPath, QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString& Path() const { return fPath; }
    const QString& Folder() const { return fDirPath; }

private:
    QTemporaryDir fDir;
    QString fDirPath = fDir.path();
    QString fPath;
};

} // namespace lorvane::core::testing
