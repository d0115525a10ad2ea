// dbinit: creates a Lorvane database from the schema script in db/ and, unless
// told otherwise, the demo data.
//
//   dbinit [options] DATABASE
//
// DATABASE is a file path (embedded, no server) or "host:path" /
// "host/port:path" on a Firebird server.

#include "data/firebird_connection.h"
#include "data/password.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace lorvane::core;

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
    const QCommandLineOption adminPassword(
        QStringLiteral("password"), QStringLiteral("Password of the demo user \"admin\" (default \"lorvane\")."),
        QStringLiteral("password"));
    parser.addOptions({noDemo, scripts, user, dbPassword, adminPassword});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    const QString database = parser.positionalArguments().constFirst();
    const QDir dir(parser.value(scripts));
    QStringList files{dir.filePath(QStringLiteral("schema.sql"))};
    if (!parser.isSet(noDemo))
        files << dir.filePath(QStringLiteral("demo.sql"));
    const QString password =
        parser.isSet(dbPassword) ? parser.value(dbPassword) : qEnvironmentVariable("ISC_PASSWORD");
    try {
        CreateDatabaseFromScripts(database, files, parser.value(user), password);
        if (!parser.isSet(noDemo) && parser.isSet(adminPassword)) {
            TFirebirdConnector connector(database, parser.value(user), password);
            connector.ExecSQLParams(QStringLiteral("UPDATE SYS_USERS SET USER_PASSWORD = :P1 WHERE USER_ID = 1"),
                                    PasswordEncoder().Encode(parser.value(adminPassword)));
        }
    } catch (const lorvane::core::Exception& e) {
        std::fprintf(stderr, "dbinit: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    std::printf("dbinit: created %s\n", database.toUtf8().constData());
    return 0;
}
