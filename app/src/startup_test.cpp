#include "app/src/startup.h"

#include "app/src/main_window.h"
#include "app/src/portal_nfe.h"
#include "app/src/portal_server_test.h"
#include "core/util/app_exec.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace lorvane::app;
using namespace lorvane::app::testsupport;
using lorvane::core::TAppExec;

namespace {

QString siblingFile(const ProgramEnv& AEnv)
{
    return AEnv.ProgramDir() + QStringLiteral("/Porvell/Porvell.exe");
}

bool writeSibling(const ProgramEnv& AEnv, const QByteArray& AContent, bool AExecutable)
{
    const QString file = siblingFile(AEnv);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !WriteFile(file, AContent))
        return false;
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (AExecutable)
        permissions |= QFile::ExeOwner;
    return QFile::setPermissions(file, permissions);
}

int mainWindows()
{
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TfmSiteNFe*>(w))
            ++count;
    return count;
}

} // namespace

// Installed below the program folder, the sibling takes the whole run over:
// it runs with no parameters, the tool waits for it and opens nothing. The
// browser-emulation value was written before it started.
TEST(StartUpTest, SiblingTakesTheRunOver)
{
    ProgramEnv env;
    TAppExec::SetCommandLine({QStringLiteral("/some/output"), QStringLiteral("-Xmore")});
    const QString here = QFileInfo(siblingFile(env)).absolutePath();
    const QByteArray script = "#!/bin/sh\n"
                              "here=\"$(dirname \"$0\")\"\n"
                              "echo \"$#\" > \"$here/args.txt\"\n"
                              "cp \"" + env.SettingsDir().toUtf8() + "/Bravik.conf\" \"$here/settings-seen.conf\"\n"
                              "sleep 0.4\n"
                              "echo ended > \"$here/ended.txt\"\n";
    ASSERT_TRUE(writeSibling(env, script, true));

    bool windowMade = false;
    QElapsedTimer timer;
    timer.start();
    const int code = StartUp([&](TfmSiteNFe*) { windowMade = true; });
    const qint64 elapsed = timer.elapsed();

    EXPECT_EQ(code, 0);
    EXPECT_FALSE(windowMade);
    EXPECT_EQ(mainWindows(), 0);
    EXPECT_EQ(StartUpState(), TStartUpState::suEnded);
    // The tool returned only once the sibling had ended.
    EXPECT_EQ(ReadFile(here + QStringLiteral("/ended.txt")), "ended\n");
    EXPECT_GE(elapsed, 400);
    EXPECT_EQ(ReadFile(here + QStringLiteral("/args.txt")), "0\n");
    EXPECT_TRUE(ReadFile(here + QStringLiteral("/settings-seen.conf")).contains("FEATURE_BROWSER_EMULATION\\lorvane=11001"))
        << ReadFile(here + QStringLiteral("/settings-seen.conf")).toStdString();
    EXPECT_EQ(env.MessageTexts(), QStringList());
}

// A sibling file that cannot be started is said to the user in a box and
// the reason goes to the log; the tool then ends with an error code and no
// window.
TEST(StartUpTest, SiblingThatCannotStartIsReportedAndTheToolEndsWithAnError)
{
    const struct {
        const char* what;
        QByteArray content;
        bool executable;
    } cases[] = {
        {"not executable", "#!/bin/sh\necho started > \"$(dirname \"$0\")/started.txt\"\n", false},
        {"no program", QByteArray("\x7f" "ELF but not really, just some bytes\n"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramEnv env;
        ASSERT_TRUE(writeSibling(env, c.content, c.executable));
        bool windowMade = false;
        const int code = StartUp([&](TfmSiteNFe*) { windowMade = true; });
        EXPECT_EQ(code, kExitSiblingFailed);
        EXPECT_FALSE(windowMade);
        EXPECT_EQ(mainWindows(), 0);
        EXPECT_EQ(StartUpState(), TStartUpState::suEnded);
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(siblingFile(env)).absolutePath() + QStringLiteral("/started.txt")));
        EXPECT_TRUE(env.LogHas(QStringLiteral("The sibling program could not be started"))) << env.LogText().toStdString();
        EXPECT_TRUE(env.LogHas(QStringLiteral("Error="))) << env.LogText().toStdString();
        EXPECT_EQ(env.BrowserEmulationValue(), QVariant(11001));
        ASSERT_EQ(env.MessageTexts(), QStringList({SiblingFailureText(siblingFile(env))}));
        EXPECT_TRUE(env.MessageTexts().at(0).contains(QStringLiteral("não pôde ser iniciado")));
    }
}

namespace {

// The program itself, copied into a program folder of its own, run as a
// user would run it; empty when the build has not made it.
QString programCopy(const QString& AFolder)
{
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/lorvane");
    const QString copy = AFolder + QStringLiteral("/lorvane");
    if (!QFileInfo(built).isExecutable() || !QFile::copy(built, copy))
        return {};
    return copy;
}

} // namespace

// The hand-over needs no application object: with no display at all the
// sibling still runs and the tool ends after it; a sibling that cannot
// start is said on the standard error, with an error code.
TEST(StartUpTest, TheHandOverRunsWithoutADisplay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = programCopy(dir.path());
    if (program.isEmpty())
        GTEST_SKIP() << "the program is not built beside the tests";
    const QString sibling = dir.filePath(QStringLiteral("Porvell/Porvell.exe"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(sibling).absolutePath()));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    const auto run = [&](QByteArray& AStdErr) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, {});
        if (!process.waitForFinished(30000))
            return -1;
        AStdErr = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    };

    ASSERT_TRUE(WriteFile(sibling, "#!/bin/sh\necho ran > \"$(dirname \"$0\")/ran.txt\"\n"));
    ASSERT_TRUE(QFile::setPermissions(sibling, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QByteArray err;
    EXPECT_EQ(run(err), 0) << err.toStdString();
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("Porvell/ran.txt"))), "ran\n");

    ASSERT_TRUE(QFile::setPermissions(sibling, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(run(err), kExitSiblingFailed);
    EXPECT_TRUE(QString::fromLocal8Bit(err).contains(QStringLiteral("não pôde ser iniciado"))) << err.toStdString();
}

// Without a sibling file (a folder of that name does not count) the main
// window opens and the loop runs until it closes; the first parameter, when
// there is one, is the output folder.
TEST(StartUpTest, WithoutASiblingTheMainWindowRunsUntilItCloses)
{
    ASSERT_TRUE(Certificate().Error.isEmpty()) << Certificate().Error.toStdString();
    const struct {
        const char* what;
        bool folderAtSiblingPath;
        bool withParameter;
    } cases[] = {
        {"no sibling, output folder given", false, true},
        {"a folder at the sibling path, no parameters", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramEnv env;
        FakePortal portal;
        ASSERT_TRUE(portal.Listening());
        env.SetPortalHost(portal.Host());
        if (c.folderAtSiblingPath) {
            ASSERT_TRUE(QDir().mkpath(siblingFile(env)));
        }
        const QString output = QStringLiteral("relativa/notas");
        TAppExec::SetCommandLine(c.withParameter ? QStringList({output, QStringLiteral("outro")}) : QStringList());

        QPointer<TfmSiteNFe> window;
        QString path;
        bool mainForm = false;
        QVariant emulationBeforeWindow;
        bool stateRunning = false;
        bool shownWhileRunning = false;
        const int code = StartUp([&](TfmSiteNFe* w) {
            window = w;
            path = w->SiteNFe()->Path();
            mainForm = lorvane::ui::MainForm() == w;
            emulationBeforeWindow = env.BrowserEmulationValue();
            stateRunning = StartUpState() == TStartUpState::suRunning;
            QTimer::singleShot(0, w, [&] {
                // The loop runs with the window shown until it closes.
                shownWhileRunning = WaitFor([&] { return window && window->isVisible() && portal.Requests.size() > 0; });
                window->Close();
            });
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(shownWhileRunning);
        EXPECT_TRUE(window.isNull()) << "the window went away when the loop ended";
        EXPECT_TRUE(mainForm);
        EXPECT_TRUE(stateRunning);
        EXPECT_EQ(StartUpState(), TStartUpState::suEnded);
        EXPECT_EQ(emulationBeforeWindow, QVariant(11001));
        EXPECT_EQ(path, c.withParameter ? output : env.ProgramDir());
        EXPECT_EQ(portal.Requests.value(0), QStringLiteral("GET ") + TPortalNFe::kCaptchaPage);
        // The program's title names the application; its windows carry its icon.
        EXPECT_EQ(qApp->objectName(), QStringLiteral("Lorvane"));
        EXPECT_EQ(TAppExec::GetAppName(), QStringLiteral("Lorvane"));
        EXPECT_FALSE(QApplication::windowIcon().isNull());
    }
}

// A log file that exists but cannot be written stops nothing: no box stands
// before the window, which opens and runs as usual.
TEST(StartUpTest, ALogFileThatCannotBeWrittenShowsNoBox)
{
    ASSERT_TRUE(Certificate().Error.isEmpty()) << Certificate().Error.toStdString();
    ProgramEnv env;
    FakePortal portal;
    ASSERT_TRUE(portal.Listening());
    env.SetPortalHost(portal.Host());
    const QString log = env.ProgramDir() + QStringLiteral("/lorvane.log");
    ASSERT_TRUE(QFile::remove(log));
    // A file of the kernel takes no bytes, not even from the super-user.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/version"), log));

    bool shown = false;
    const int code = StartUp([&](TfmSiteNFe* w) {
        QPointer<TfmSiteNFe> window(w);
        QTimer::singleShot(0, w, [&, window] {
            shown = WaitFor([&] { return window && window->isVisible() && portal.Requests.size() > 0; });
            if (window)
                window->Close();
        });
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(env.MessageTexts(), QStringList());
    EXPECT_EQ(env.TaskTexts(), QStringList());
}

// A start prints nothing of the browser engine's start-up report on the
// terminal; the standard logging rules of the environment bring it back.
TEST(StartUpTest, TheEngineStartsQuietlyUnlessTheLoggingRulesAskForIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = programCopy(dir.path());
    if (program.isEmpty())
        GTEST_SKIP() << "the program is not built beside the tests";
    // The portal: a port that takes connections and never answers. The first
    // connection shows the engine is up, its report written if at all.
    QTcpServer portal;
    ASSERT_TRUE(portal.listen(QHostAddress::LocalHost));
    const QString config = dir.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(config));
    ASSERT_TRUE(WriteFile(config + QStringLiteral("/Bravik.conf"),
                          QStringLiteral("[PortalNFe]\nHost=127.0.0.1:%1\n").arg(portal.serverPort()).toUtf8()));

    const auto run = [&](const QString& ARules) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        if (!ARules.isEmpty())
            environment.insert(QStringLiteral("QT_LOGGING_RULES"), ARules);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, {dir.path()});
        const bool reached = WaitFor([&] { return portal.hasPendingConnections(); }, 30000);
        while (portal.hasPendingConnections())
            portal.nextPendingConnection()->deleteLater();
        process.kill();
        process.waitForFinished(10000);
        EXPECT_TRUE(reached) << "the program never reached the portal";
        return QString::fromLocal8Bit(process.readAllStandardError());
    };

    const QString quiet = run({});
    EXPECT_FALSE(quiet.contains(QStringLiteral("qt.webenginecontext"))) << quiet.toStdString();
    const QString told = run(QStringLiteral("qt.webenginecontext.info=true"));
    EXPECT_TRUE(told.contains(QStringLiteral("qt.webenginecontext"))) << told.toStdString();
}

// Once the program has set itself up, Qt's own dialogs and standard buttons
// speak Portuguese, whatever the machine's locale.
TEST(StartUpTest, QtsOwnDialogsSpeakPortuguese)
{
    SetUpApplication();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Imprimir"));
}
