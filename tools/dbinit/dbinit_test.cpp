// dbinit run as a user runs it: its own process, small scripts of the same
// shape as db/'s, an embedded database file.
#include "data/password.h"
#include "testsupport/data/test_firebird.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {

class DbInitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lorvane::core::testing::PrepareEmbeddedFirebird();
        database = dir.filePath(QStringLiteral("novo.fdb"));
        scripts = dir.filePath(QStringLiteral("db"));
        QDir().mkpath(scripts);
        writeScript("schema.sql", "CREATE TABLE SYS_USERS (USER_ID INTEGER NOT NULL PRIMARY KEY,\n"
                                  "  USER_NAME VARCHAR(30), USER_PASSWORD VARCHAR(200));\n");
        writeScript("demo.sql", "INSERT INTO SYS_USERS VALUES (1, 'admin', 'fixed');\n");
    }

    void writeScript(const char* AName, const char* AText)
    {
        QFile f(QDir(scripts).filePath(QString::fromLatin1(AName)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(AText);
    }

    struct Run {
        int code = -1;
        QString out;
        QString err;
    };
    Run run(QStringList AArgs, const QByteArray& AInput = {}, const QString& AEnvPassword = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("LORVANE_ADMIN_PASSWORD"));
        env.remove(QStringLiteral("ISC_PASSWORD"));
        // Under the sanitizers, what the client library keeps until exit is
        // no finding of dbinit's, and would turn its exit code.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
        if (!AEnvPassword.isEmpty())
            env.insert(QStringLiteral("LORVANE_ADMIN_PASSWORD"), AEnvPassword);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(LORVANE_DBINIT_PATH), AArgs << QStringLiteral("--scripts") << scripts << database);
        p.write(AInput);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QString adminHash(const QString& APassword = QString())
    {
        TFirebirdConnector db(database, QStringLiteral("SYSDBA"), APassword);
        return db.SelectValue(QStringLiteral("SELECT USER_PASSWORD FROM SYS_USERS WHERE USER_ID = 1")).toString();
    }

    QTemporaryDir dir;
    QString database;
    QString scripts;
};

// A script that fails leaves no half-made database behind, so the rerun
// after the script is mended creates it.
TEST_F(DbInitTest, FailingScriptLeavesNoDatabase)
{
    writeScript("demo.sql", "INSERT INTO SYS_USERS VALUES (1, 'admin', 'x');\nINSERT INTO NO_SUCH_TABLE VALUES (1);\n");
    const Run failed = run({QStringLiteral("--password-stdin")}, "segredo\n");
    EXPECT_EQ(failed.code, 1) << failed.err.toStdString();
    EXPECT_TRUE(failed.err.contains(QStringLiteral("demo.sql"))) << failed.err.toStdString();
    EXPECT_FALSE(QFile::exists(database));

    writeScript("demo.sql", "INSERT INTO SYS_USERS VALUES (1, 'admin', 'x');\n");
    const Run rerun = run({QStringLiteral("--password-stdin")}, "segredo\n");
    EXPECT_EQ(rerun.code, 0) << rerun.err.toStdString();
    EXPECT_TRUE(PasswordEncoder().Verify(QStringLiteral("segredo"), adminHash()));
}

// The demo user's password comes from standard input or the environment,
// never the command line; without either a new one is made and printed.
TEST_F(DbInitTest, AdminPasswordFromInputEnvironmentOrMadeUp)
{
    const Run fromEnv = run({}, {}, QStringLiteral("ambiente 1"));
    ASSERT_EQ(fromEnv.code, 0) << fromEnv.err.toStdString();
    EXPECT_FALSE(fromEnv.out.contains(QStringLiteral("ambiente")));
    EXPECT_TRUE(PasswordEncoder().Verify(QStringLiteral("ambiente 1"), adminHash()));
    QFile::remove(database);

    const Run madeUp = run({});
    ASSERT_EQ(madeUp.code, 0) << madeUp.err.toStdString();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("senha do usuário \"admin\": (\\S{12,})\n")).match(madeUp.out);
    ASSERT_TRUE(m.hasMatch()) << madeUp.out.toStdString();
    EXPECT_TRUE(PasswordEncoder().Verify(m.captured(1), adminHash()));
    QFile::remove(database);

    const Run empty = run({QStringLiteral("--password-stdin")}, "\n", QStringLiteral("ambiente 1"));
    EXPECT_EQ(empty.code, 2);
    EXPECT_FALSE(QFile::exists(database));
    EXPECT_NE(run({QStringLiteral("--password"), QStringLiteral("x")}).code, 0); // no longer taken
}

// A database file that exists already is left as it was, and the user is
// told so in Portuguese (not in the engine's English next to it).
TEST_F(DbInitTest, AnExistingFileIsLeftAsItWas)
{
    ASSERT_EQ(run({}, {}, QStringLiteral("primeira")).code, 0);
    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    const Run again = run({}, {}, QStringLiteral("segunda"));
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.err, QStringLiteral("dbinit: o arquivo %1 já existe e não foi alterado; apague-o ou escolha "
                                        "outro nome\n")
                             .arg(database));
    EXPECT_TRUE(again.out.isEmpty()) << again.out.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    EXPECT_TRUE(PasswordEncoder().Verify(QStringLiteral("primeira"), adminHash()));
}

// The server's password comes from standard input (before the demo user's)
// or ISC_PASSWORD; given on the command line, where every user of the
// machine would see it, it is refused with the way to give it.
TEST_F(DbInitTest, ServerPasswordFromInputNeverFromTheCommandLine)
{
    lorvane::core::testing::TestFirebirdServer server;
    if (!server.Start())
        GTEST_SKIP() << server.Error().toStdString();
    const QByteArray serverPassword(lorvane::core::testing::TestFirebirdServer::Password);
    database = server.Remote(QDir(server.DataFolder()).filePath(QStringLiteral("remoto.fdb")));

    const Run onLine = run({QStringLiteral("--db-password"), QString::fromLatin1(serverPassword)}, {},
                           QStringLiteral("segredo"));
    EXPECT_EQ(onLine.code, 2);
    EXPECT_TRUE(onLine.err.contains(QStringLiteral("--db-password-stdin"))) << onLine.err.toStdString();

    const Run wrong = run({QStringLiteral("--db-password-stdin"), QStringLiteral("--password-stdin")},
                          "errada\nsegredo\n");
    EXPECT_NE(wrong.code, 0);

    const Run right = run({QStringLiteral("--db-password-stdin"), QStringLiteral("--password-stdin")},
                          serverPassword + "\nsegredo\n");
    ASSERT_EQ(right.code, 0) << right.err.toStdString();
    EXPECT_EQ(right.out, QStringLiteral("dbinit: banco de dados criado: %1\n").arg(database));
    EXPECT_TRUE(PasswordEncoder().Verify(QStringLiteral("segredo"), adminHash(QString::fromLatin1(serverPassword))));
}

} // namespace

// The project's own scripts: built without dbinit, the demo database has
// no admin password anyone could know; what the scripts tell a reader to
// run names only options dbinit has.
TEST(DbInitScripts, TheDemoDataHoldsNoKnownPasswordAndNamesRealOptions)
{
    lorvane::core::testing::TempFirebirdDatabase database;
    TFirebirdConnector db(database.Path());
    db.Open();
    const QString stored =
        db.SelectValue(QStringLiteral("SELECT USER_PASSWORD FROM SYS_USERS WHERE USER_NAME = 'admin'")).toString();
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.startsWith(QStringLiteral("pbkdf2"))) << stored.toStdString();
    for (const char* guess : {"lorvane", "admin", ""})
        EXPECT_FALSE(PasswordEncoder().Verify(QString::fromLatin1(guess), stored)) << guess;

    QProcess help;
    help.start(QStringLiteral(LORVANE_DBINIT_PATH), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(60000));
    const QString helpText = QString::fromUtf8(help.readAllStandardOutput());
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*"));
    for (const char* name : {"schema.sql", "demo.sql"}) {
        QFile f(lorvane::core::testing::DbScript(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (const QRegularExpressionMatch& m : option.globalMatch(text)) {
            const QRegularExpression inHelp(QRegularExpression::escape(m.captured()) + QStringLiteral("(?![\\w-])"));
            EXPECT_TRUE(inHelp.match(helpText).hasMatch()) << name << ": " << m.captured().toStdString();
        }
    }
}
