// dbinit: creates a Lorvane database from the schema script in db/ and, unless
// told otherwise, the demo data.
//
//   dbinit [options] DATABASE
//
// DATABASE is a file path (embedded, no server) or "host:path" /
// "host/port:path" on a Firebird server. A database left half-made by a
// failing script is dropped again.
//
// The demo user's password never goes on the command line, where every user
// of the machine sees it: it comes from the first line of standard input
// (--password-stdin) or the environment variable LORVANE_ADMIN_PASSWORD;
// without either, one is made up and printed.

#include "data/firebird_connection.h"
#include "data/password.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <cstdio>
#include <iostream>
#include <string>

using namespace lorvane::core;

namespace {

const char* const PasswordVariable = "LORVANE_ADMIN_PASSWORD";

// Letters and digits that cannot be mistaken for one another when read off
// a screen: 16 of them hold about 90 bits.
QString madeUpPassword()
{
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString password;
    for (int i = 0; i < 16; ++i)
        password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
    return password;
}

// The demo user's password as a script run with the others, so that a
// failure here too drops the database.
void writePasswordScript(QTemporaryFile& AFile, const QString& APassword)
{
    const QString hash = PasswordEncoder().Encode(APassword);
    const QString sql = QStringLiteral("UPDATE SYS_USERS SET USER_PASSWORD = '%1' WHERE USER_ID = 1;\n")
                            .arg(QString(hash).replace(QLatin1Char('\''), QStringLiteral("''")));
    if (!AFile.open() || AFile.write(sql.toUtf8()) < 0 || !AFile.flush())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo temporário %1").arg(AFile.fileName()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dbinit"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates a Lorvane database from the schema script."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"),
                                 QStringLiteral("File path (embedded) or host:path / host/port:path on a server."));
    const QCommandLineOption noDemo(QStringLiteral("no-demo"), QStringLiteral("Only the framework's tables."));
    const QCommandLineOption scripts(QStringLiteral("scripts"), QStringLiteral("Folder of schema.sql and demo.sql."),
                                     QStringLiteral("folder"), QStringLiteral(LORVANE_DB_SCRIPT_DIR));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Database user (default SYSDBA)."),
                                  QStringLiteral("name"), QStringLiteral("SYSDBA"));
    const QCommandLineOption dbPassword(QStringLiteral("db-password"),
                                        QStringLiteral("Database password (default: environment ISC_PASSWORD)."),
                                        QStringLiteral("password"));
    const QCommandLineOption passwordStdin(
        QStringLiteral("password-stdin"),
        QStringLiteral("Read the password of the demo user \"admin\" from the first line of standard input "
                       "(default: environment %1, else one is made up and printed).")
            .arg(QLatin1String(PasswordVariable)));
    parser.addOptions({noDemo, scripts, user, dbPassword, passwordStdin});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    const QString database = parser.positionalArguments().constFirst();
    const QDir dir(parser.value(scripts));
    QStringList files{dir.filePath(QStringLiteral("schema.sql"))};
    const bool demo = !parser.isSet(noDemo);
    const QString password =
        parser.isSet(dbPassword) ? parser.value(dbPassword) : qEnvironmentVariable("ISC_PASSWORD");
    QString adminPassword;
    bool madeUp = false;
    if (demo) {
        if (parser.isSet(passwordStdin)) {
            std::string line;
            std::getline(std::cin, line);
            adminPassword = QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
            if (adminPassword.endsWith(QLatin1Char('\r')))
                adminPassword.chop(1);
        } else {
            adminPassword = qEnvironmentVariable(PasswordVariable);
            if (adminPassword.isEmpty()) {
                adminPassword = madeUpPassword();
                madeUp = true;
            }
        }
        if (adminPassword.isEmpty()) {
            std::fprintf(stderr, "dbinit: a senha do usuário \"admin\" está vazia\n");
            return 2;
        }
    }
    QTemporaryFile passwordScript(QDir::temp().filePath(QStringLiteral("dbinit-XXXXXX.sql")));
    try {
        if (demo) {
            files << dir.filePath(QStringLiteral("demo.sql"));
            writePasswordScript(passwordScript, adminPassword);
            files << passwordScript.fileName();
        }
        CreateDatabaseFromScripts(database, files, parser.value(user), password);
    } catch (const lorvane::core::Exception& e) {
        std::fprintf(stderr, "dbinit: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    std::printf("dbinit: created %s\n", database.toUtf8().constData());
    if (madeUp)
        std::printf("dbinit: senha do usuário \"admin\": %s\n", adminPassword.toUtf8().constData());
    return 0;
}
