#include "core/util/app_exec.h"

#include "core/util/clock.h"
#include "core/util/exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {

QString lines(const StringList& list)
{
    return list.toQStringList().join(QLatin1Char('|'));
}

bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions extra = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(bytes);
    f.close();
    return !extra || f.setPermissions(f.permissions() | extra);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Every test starts and ends on the real executable and command line.
class AppExecTest : public ::testing::Test {
protected:
    void SetUp() override { TAppExec::ResetForTesting(); }
    void TearDown() override { TAppExec::ResetForTesting(); }
};

} // namespace

TEST_F(AppExecTest, ParamListTakesDashLetterValueOnly)
{
    struct Case {
        QStringList params;
        const char* expected; // lines joined by "|"
    };
    const Case cases[] = {
        {{"-Xvalue", "-Y", "plain", "-Zv"}, "X=value|Z=v"},
        {{"-Dc:/out dir/", "/Xvalue", "--", "-X", "", "x-Ab"}, "D=c:/out dir/"},
        // A second dash is the name, an "=" belongs to the value.
        {{"--x", "-K=v", "-é ação"}, "-=x|K==v|é= ação"},
        // Duplicates stay in order.
        {{"-Aone", "-atwo", "-Athree"}, "A=one|a=two|A=three"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lines(TAppExec::ParseParamList(c.params)), QString::fromUtf8(c.expected)) << c.params.join(' ').toStdString();
}

TEST_F(AppExecTest, CommandLineParamsValuesAndInlineText)
{
    TAppExec::SetProgramFile(QStringLiteral("/opt/app/lorvane"));
    TAppExec::SetCommandLine({"/home/u/saída", "-Ofirst", "-Pp w", "plain", "-Osecond"});

    EXPECT_EQ(TAppExec::ParamCount(), 5);
    EXPECT_EQ(TAppExec::ParamStr(0), QStringLiteral("/opt/app/lorvane"));
    // The first parameter is the output folder of the tool: taken unchanged.
    EXPECT_EQ(TAppExec::ParamStr(1), QStringLiteral("/home/u/saída"));
    EXPECT_EQ(TAppExec::ParamStr(5), QStringLiteral("-Osecond"));
    EXPECT_EQ(TAppExec::ParamStr(6), QString());
    EXPECT_EQ(TAppExec::ParamStr(-1), QString());

    EXPECT_EQ(lines(TAppExec::GetParams()), QStringLiteral("O=first|P=p w|O=second"));
    EXPECT_EQ(&TAppExec::GetParams(), &TAppExec::GetParams());
    EXPECT_EQ(TAppExec::GetParamValue(QStringLiteral("o")), QStringLiteral("first"));
    EXPECT_EQ(TAppExec::GetParamValue(QStringLiteral("P")), QStringLiteral("p w"));
    EXPECT_EQ(TAppExec::GetParamValue(QStringLiteral("Q")), QString());
    EXPECT_EQ(TAppExec::GetInlineParams(), QStringLiteral("/home/u/saída -Ofirst -Pp w plain -Osecond"));

    TAppExec::SetCommandLine({});
    EXPECT_EQ(TAppExec::ParamCount(), 0);
    EXPECT_EQ(TAppExec::ParamStr(1), QString());
    EXPECT_EQ(TAppExec::GetInlineParams(), QString());
    EXPECT_EQ(TAppExec::GetParams().Count(), 0);
    TAppExec::SetCommandLine({"a", "b"});
    EXPECT_EQ(TAppExec::GetInlineParams(), QStringLiteral("a b"));
}

TEST_F(AppExecTest, RealExecutableAndArguments)
{
    EXPECT_EQ(TAppExec::GetFileName(), QCoreApplication::applicationFilePath());
    EXPECT_EQ(TAppExec::GetRootDir(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(TAppExec::ParamCount(), QCoreApplication::arguments().size() - 1);
    EXPECT_TRUE(TAppExec::GetFileName().endsWith(QStringLiteral("lorvane_core_tests")));
}

TEST_F(AppExecTest, PathsBelowTheProgramFolder)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path() + QStringLiteral("/Meus Programas");
    ASSERT_TRUE(QDir().mkpath(root));
    TAppExec::SetProgramFile(root + QStringLiteral("/lorvane"));

    EXPECT_EQ(TAppExec::GetRootDir(), root);
    EXPECT_EQ(TAppExec::RelativeDir(QStringLiteral("sql/x.sql")), root + QStringLiteral("/sql/x.sql"));
    EXPECT_EQ(TAppExec::RelativeDir(QString()), root + QStringLiteral("/"));
    // The name is taken as given: a backslash is part of a Linux file name.
    EXPECT_EQ(TAppExec::RelativeDir(QStringLiteral("a\\b")), root + QStringLiteral("/a\\b"));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/sql")));

    // A file counts, through a link too; a folder or nothing does not.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("Porvell/Porvell")));
    ASSERT_TRUE(writeFile(root + QStringLiteral("/forms.ini"), "x"));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/forms.ini"), root + QStringLiteral("/link.ini")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/gone.ini"), root + QStringLiteral("/dangling.ini")));
    EXPECT_TRUE(TAppExec::FileExists(QStringLiteral("forms.ini")));
    EXPECT_TRUE(TAppExec::FileExists(QStringLiteral("link.ini")));
    EXPECT_FALSE(TAppExec::FileExists(QStringLiteral("dangling.ini")));
    EXPECT_FALSE(TAppExec::FileExists(QStringLiteral("Porvell/Porvell")));
    EXPECT_FALSE(TAppExec::FileExists(QStringLiteral("Porvell/Porvell.exe")));

    // Sub-folders are made with every missing parent, again on each call.
    const QString sub = TAppExec::GetSubDir(QStringLiteral("sql/custom/deep"));
    EXPECT_EQ(sub, root + QStringLiteral("/sql/custom/deep"));
    EXPECT_TRUE(QFileInfo(sub).isDir());
    ASSERT_TRUE(QDir(root).rmpath(QStringLiteral("sql/custom/deep")));
    EXPECT_TRUE(QFileInfo(TAppExec::GetSubDir(QStringLiteral("sql/custom/deep"))).isDir());

    EXPECT_EQ(TAppExec::GetTempDir(), root + QStringLiteral("/tmp"));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/tmp")).isDir());

    ScopedFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 45)));
    const QString made = TAppExec::CreateTempDir(QStringLiteral("rel_"));
    EXPECT_EQ(made, root + QStringLiteral("/tmp/rel_050324140709045"));
    EXPECT_TRUE(QFileInfo(made).isDir());
}

TEST_F(AppExecTest, VersionAndInfo)
{
    const QString savedVersion = QCoreApplication::applicationVersion();
    const QString savedName = qApp->objectName();

    struct Case { const char* declared; const char* version; };
    const Case cases[] = {{"", ""}, {"1.2.3", "1.2.3.0"}, {"7", "7.0.0.0"}, {"4.10.2.1234", "4.10.2.1234"}, {"beta", ""}};
    for (const auto& c : cases) {
        QCoreApplication::setApplicationVersion(QString::fromUtf8(c.declared));
        EXPECT_EQ(TAppExec::GetVersion(), QString::fromUtf8(c.version)) << c.declared;
    }

    // The program's own version, as built.
    QCoreApplication::setApplicationVersion(QString());
    TAppExec::SetBuildVersion();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(TAppExec::GetVersion()).hasMatch())
        << TAppExec::GetVersion().toStdString();

    // Without an application name the information cannot be read.
    qApp->setObjectName(QString());
    try {
        TAppExec::GetInfo();
        ADD_FAILURE() << "GetInfo without an application name did not raise";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Falha na leitura de informações do aplicativo.\r"
                                              "Nome do aplicativo não foi inicializado corretamente."));
    }

    qApp->setObjectName(QStringLiteral("Lorvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.5"));
    const StringList& info = TAppExec::GetInfo();
    EXPECT_EQ(lines(info), QStringLiteral("AppName=Lorvane|AppVersion=2.5.0.0"));
    // Built once: later changes are not seen.
    QCoreApplication::setApplicationVersion(QStringLiteral("3.0"));
    EXPECT_EQ(TAppExec::GetInfo().Values(QStringLiteral("AppVersion")), QStringLiteral("2.5.0.0"));
    EXPECT_EQ(&TAppExec::GetInfo(), &info);

    QCoreApplication::setApplicationVersion(savedVersion);
    qApp->setObjectName(savedName);
}

TEST_F(AppExecTest, IsMDIAsksTheInstalledFunction)
{
    EXPECT_FALSE(TAppExec::IsMDI());
    bool mdi = true;
    TAppExec::SetIsMDIFunction([&mdi] { return mdi; });
    EXPECT_TRUE(TAppExec::IsMDI());
    mdi = false;
    EXPECT_FALSE(TAppExec::IsMDI());
}

// ---------------------------------------------------------------------------
// Settings store: always in a temporary folder, never the user's own.

namespace {
class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fTmp.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, fTmp.path());
        fSavedName = qApp->objectName();
        qApp->setObjectName(QStringLiteral("LorvaneTest"));
    }
    void TearDown() override
    {
        qApp->setObjectName(fSavedName);
        // Back to where Qt looks by default, not to a folder about to vanish.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    QTemporaryDir fTmp;
    QString fSavedName;
};
} // namespace

TEST_F(AppSettingsTest, ValuesRoundTripUnderTheCompanyAndApplication)
{
    EXPECT_EQ(TAppExec::ReadRegInt(QStringLiteral("Width"), -7), -7);
    EXPECT_EQ(TAppExec::ReadRegStr(QStringLiteral("Folder"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_TRUE(TAppExec::ReadRegBoo(QStringLiteral("Flag"), true));
    EXPECT_FALSE(TAppExec::ReadRegBoo(QStringLiteral("Flag"), false));

    TAppExec::WriteRegInt(QStringLiteral("Width"), 1024);
    TAppExec::WriteRegStr(QStringLiteral("Folder"), QStringLiteral("/home/joão/NF-e ação"));
    TAppExec::WriteRegBoo(QStringLiteral("Flag"), false);
    TAppExec::WriteRegBoo(QStringLiteral("Other"), true);
    TAppExec::WriteRegStr(QStringLiteral("Text"), QStringLiteral("abc"));

    EXPECT_EQ(TAppExec::ReadRegInt(QStringLiteral("Width"), 0), 1024);
    EXPECT_EQ(TAppExec::ReadRegStr(QStringLiteral("Folder"), QString()), QStringLiteral("/home/joão/NF-e ação"));
    EXPECT_FALSE(TAppExec::ReadRegBoo(QStringLiteral("Flag"), true));
    EXPECT_TRUE(TAppExec::ReadRegBoo(QStringLiteral("Other"), false));
    EXPECT_EQ(TAppExec::ReadRegInt(QStringLiteral("Other"), 0), 1);
    // Text that is no number reads as the default.
    EXPECT_EQ(TAppExec::ReadRegInt(QStringLiteral("Text"), 5), 5);

    // Where the values went: the company's folder, the application's file.
    const QString file = fTmp.path() + QStringLiteral("/Bravik/LorvaneTest.conf");
    ASSERT_TRUE(QFileInfo(file).isFile());
    EXPECT_TRUE(readFile(file).contains("Width=1024"));

    // Another application name is another store.
    qApp->setObjectName(QStringLiteral("OtherApp"));
    EXPECT_EQ(TAppExec::ReadRegInt(QStringLiteral("Width"), 3), 3);
}

TEST_F(AppSettingsTest, EveryOperationRaisesWithoutApplicationName)
{
    qApp->setObjectName(QString());
    const QString expected = QStringLiteral("Falha na leitura da chave de registro do windows.\r"
                                            "Nome do aplicativo não foi inicializado corretamente.");
    const std::function<void()> ops[] = {
        [] { TAppExec::ReadRegInt(QStringLiteral("a"), 1); },
        [] { TAppExec::ReadRegStr(QStringLiteral("a"), QString()); },
        [] { TAppExec::ReadRegBoo(QStringLiteral("a"), true); },
        [] { TAppExec::WriteRegInt(QStringLiteral("a"), 1); },
        [] { TAppExec::WriteRegStr(QStringLiteral("a"), QStringLiteral("x")); },
        [] { TAppExec::WriteRegBoo(QStringLiteral("a"), true); },
    };
    int raised = 0;
    for (const auto& op : ops) {
        try {
            op();
        } catch (const Exception& e) {
            ++raised;
            EXPECT_EQ(e.message(), expected);
        }
    }
    EXPECT_EQ(raised, 6);
    EXPECT_FALSE(QFileInfo::exists(fTmp.path() + QStringLiteral("/Bravik")));
}

TEST_F(AppSettingsTest, StoreThatCannotBeOpenedGivesDefaultsAndDropsWrites)
{
    // A file where the company's folder should be: nothing can be stored.
    ASSERT_TRUE(writeFile(fTmp.path() + QStringLiteral("/Bravik"), "not a folder"));
    EXPECT_NO_THROW(TAppExec::WriteRegStr(QStringLiteral("Folder"), QStringLiteral("x")));
    EXPECT_NO_THROW(TAppExec::WriteRegInt(QStringLiteral("Width"), 5));
    EXPECT_EQ(TAppExec::ReadRegStr(QStringLiteral("Folder"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(TAppExec::ReadRegInt(QStringLiteral("Width"), 9), 9);
    EXPECT_EQ(readFile(fTmp.path() + QStringLiteral("/Bravik")), QByteArray("not a folder"));
}

// ---------------------------------------------------------------------------
// Starting programs.

namespace {
class ExecuteFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fTmp.isValid());
        fDir = fTmp.path() + QStringLiteral("/Porvell dir");
        ASSERT_TRUE(QDir().mkpath(fDir));
        // Records its arguments one per line, then (after a pause, so a caller
        // that did not wait would miss it) a closing line.
        fScript = fDir + QStringLiteral("/run me.sh");
        ASSERT_TRUE(writeFile(fScript,
                              "#!/bin/sh\n"
                              "out=\"$(dirname \"$0\")/out.txt\"\n"
                              "echo \"count=$#\" > \"$out\"\n"
                              "for a in \"$@\"; do echo \"[$a]\" >> \"$out\"; done\n"
                              "sleep 0.3\n"
                              "echo end >> \"$out\"\n"
                              "exit 3\n",
                              QFile::ExeOwner | QFile::ExeUser));
    }
    QString out() const { return fDir + QStringLiteral("/out.txt"); }

    QTemporaryDir fTmp;
    QString fDir;
    QString fScript;
};
} // namespace

TEST_F(ExecuteFileTest, WaitedProgramRunsToItsEndWithSplitArguments)
{
    ASSERT_TRUE(ExecuteFile(fScript, QStringLiteral("  first \"second arg\" ação;touch pwned  "), true));
    // Waited: the line written last is already there; no shell ran the ";".
    EXPECT_EQ(readFile(out()), QByteArray("count=4\n[first]\n[second arg]\n[ação;touch]\n[pwned]\nend\n"));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("pwned"))));

    // No parameter text: no arguments at all (not even an empty one).
    ASSERT_TRUE(ExecuteFile(fScript, QStringLiteral("   "), true));
    EXPECT_EQ(readFile(out()), QByteArray("count=0\nend\n"));
}

TEST_F(ExecuteFileTest, ProgramThatCannotStartIsReported)
{
    const QString missing = fDir + QStringLiteral("/missing program");
    const QString notExecutable = fDir + QStringLiteral("/data.txt");
    ASSERT_TRUE(writeFile(notExecutable, "plain text\n"));

    EXPECT_FALSE(ExecuteFile(missing, QString(), true));
    EXPECT_FALSE(ExecuteFile(notExecutable, QString(), true));
    EXPECT_FALSE(ExecuteFile(fDir, QString(), true));
    EXPECT_FALSE(ExecuteFile(missing, QString(), false));
    EXPECT_FALSE(ExecuteFile(QStringLiteral("no-such-program-lorvane"), QString(), false));
    EXPECT_FALSE(ExecuteFile(QString(), QString(), false));
}

TEST_F(ExecuteFileTest, UnwaitedProgramStartsAndReturnsAtOnce)
{
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(ExecuteFile(QStringLiteral("  ") + fScript + QStringLiteral(" "), QStringLiteral("x"), false));
    EXPECT_LT(timer.elapsed(), 300);
    EXPECT_TRUE(waitUntil([&] { return readFile(out()).endsWith("end\n"); }));
    EXPECT_EQ(readFile(out()), QByteArray("count=1\n[x]\nend\n"));
}

TEST(AppendToFile, CreatesThenAppendsAndRaisesWhenItCannotOpen)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString path = tmp.path() + QStringLiteral("/a b.bin");
    AppendTextToFile(path, QByteArray("one\r\n"));
    const char bytes[] = {'\0', 'x', '\xff'};
    AppendToFile(path, bytes, 3);
    AppendToFile(path, bytes, 0);
    EXPECT_EQ(readFile(path), QByteArray("one\r\n\0x\xff", 8));

    EXPECT_THROW(AppendTextToFile(tmp.path(), QByteArray("x")), EFOpenError);
    EXPECT_THROW(AppendTextToFile(tmp.path() + QStringLiteral("/no/such/dir/f"), QByteArray("x")), EFOpenError);
}
