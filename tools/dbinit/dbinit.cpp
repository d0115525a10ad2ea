// dbinit: creates a Lorvane database from the schema script in db/ and, unless
// told otherwise, the demo data.
//
//   dbinit [options] DATABASE
//
// DATABASE is a file path (embedded, no server) or "host:path" /
// "host/port:path" on a Firebird server. A database left half-made by a
// failing script is dropped again.
//
// No password goes on the command line, where every user of the machine
// sees it. The server's comes from standard input (--db-password-stdin) or
// the environment variable ISC_PASSWORD; the demo user's from standard input
// (--password-stdin) or LORVANE_ADMIN_PASSWORD, and without either one is
// made up and printed. With both options the server's password is the first
// line and the demo user's the second.

#include "data/firebird_connection.h"
#include "data/password.h"
#include "core/util/qt_translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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

// One line of standard input, without its line end.
QString readLine()
{
    std::string line;
    std::getline(std::cin, line);
    QString text = QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

// A database named "host:path" or "host/port:path" lives on a server; a
// plain path (a drive-less Linux path has no colon) is a local file.
bool isLocalFile(const QString& ADatabase)
{
    return !ADatabase.contains(QLatin1Char(':'));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dbinit"));
    InstallQtTranslations();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Cria um banco de dados do Lorvane a partir do script do esquema."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("banco"),
                                 QStringLiteral("Caminho do arquivo (embutido) ou host:caminho / host/porta:caminho num "
                                                "servidor."));
    const QCommandLineOption noDemo(QStringLiteral("no-demo"), QStringLiteral("Só as tabelas do framework, sem a demonstração."));
    const QCommandLineOption scripts(QStringLiteral("scripts"), QStringLiteral("Pasta de schema.sql e demo.sql."),
                                     QStringLiteral("pasta"), QStringLiteral(LORVANE_DB_SCRIPT_DIR));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Usuário do banco (padrão SYSDBA)."),
                                  QStringLiteral("nome"), QStringLiteral("SYSDBA"));
    const QCommandLineOption dbPasswordStdin(
        QStringLiteral("db-password-stdin"),
        QStringLiteral("Lê a senha do usuário do banco da primeira linha da entrada padrão (padrão: a variável de "
                       "ambiente ISC_PASSWORD)."));
    // Kept only to say where the password goes now: a script that still
    // passes it learns why, instead of meeting an unknown option.
    QCommandLineOption dbPassword(QStringLiteral("db-password"), QString(), QStringLiteral("senha"));
    dbPassword.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption passwordStdin(
        QStringLiteral("password-stdin"),
        QStringLiteral("Lê a senha do usuário de demonstração \"admin\" da entrada padrão, na linha seguinte à da "
                       "senha do banco quando as duas são lidas (padrão: a variável de ambiente %1; sem ela, uma "
                       "senha é criada e mostrada).")
            .arg(QLatin1String(PasswordVariable)));
    parser.addOptions({noDemo, scripts, user, dbPasswordStdin, dbPassword, passwordStdin});
    parser.process(app);
    if (parser.isSet(dbPassword)) {
        std::fprintf(stderr, "dbinit: a senha do banco não vai mais na linha de comando, onde outros usuários a "
                             "veem; use --db-password-stdin ou a variável de ambiente ISC_PASSWORD\n");
        return 2;
    }
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    const QString database = parser.positionalArguments().constFirst();
    if (isLocalFile(database) && QFileInfo::exists(database)) {
        std::fprintf(stderr, "dbinit: o arquivo %s já existe e não foi alterado; apague-o ou escolha outro nome\n",
                     QDir::toNativeSeparators(database).toUtf8().constData());
        return 1;
    }
    const QDir dir(parser.value(scripts));
    QStringList files{dir.filePath(QStringLiteral("schema.sql"))};
    const bool demo = !parser.isSet(noDemo);
    const QString password = parser.isSet(dbPasswordStdin) ? readLine() : qEnvironmentVariable("ISC_PASSWORD");
    QString adminPassword;
    bool madeUp = false;
    if (demo) {
        if (parser.isSet(passwordStdin)) {
            adminPassword = readLine();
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
    std::printf("dbinit: banco de dados criado: %s\n", database.toUtf8().constData());
    if (madeUp)
        std::printf("dbinit: senha do usuário \"admin\": %s\n", adminPassword.toUtf8().constData());
    return 0;
}
