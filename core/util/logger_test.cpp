#include "core/util/logger.h"

#include "core/util/app_exec.h"
#include "core/util/clock.h"
#include "core/util/exception.h"
#include "core/util/format_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool touch(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void spin(int ms, const std::function<bool()>& done = {})
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms && !(done && done()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Records what the log tells its listeners, and on which thread.
class Recorder : public QObject, public ILogEventListener {
public:
    void LogEvent(const QString& AMsg, const StringList* AParams) override
    {
        onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
        received << AMsg + (AParams ? QStringLiteral(" {") + AParams->toQStringList().join(QLatin1Char(';')) + QLatin1Char('}')
                                    : QString());
        if (fail)
            throw Exception(QStringLiteral("listener failed"));
    }
    QStringList received;
    bool onMainThread = true;
    bool fail = false;
};

// The program lives in a temporary folder with a blank in its name, the
// clock stands still at 5 March 2024 14:07:09, the separators are "/" and ":".
class TextLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fTmp.isValid());
        fDir = fTmp.path() + QStringLiteral("/Meu App");
        ASSERT_TRUE(QDir().mkpath(fDir));
        TAppExec::SetProgramFile(fDir + QStringLiteral("/lorvane"));
        fLogFile = fDir + QStringLiteral("/lorvane.log");
        FormatSettings::setCurrent(FormatSettings::brazilian());
    }
    void TearDown() override
    {
        TLogger::ResetInstance();
        TAppExec::ResetForTesting();
        FormatSettings::resetCurrent();
    }

    QTemporaryDir fTmp;
    QString fDir;
    QString fLogFile;
    ScopedFixedClock fClock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 999))};
};

} // namespace

TEST_F(TextLoggerTest, FileIsTheProgramsPathWithTheLogExtension)
{
    EXPECT_EQ(TTextLogger().FileName(), fLogFile);
    struct Case { const char* program; const char* log; };
    const Case cases[] = {
        {"/opt/app/Lorvane.exe", "/opt/app/Lorvane.log"},
        {"/opt/app.d/lorvane", "/opt/app.d/lorvane.log"},
        {"/opt/app/lorvane.tar.gz", "/opt/app/lorvane.tar.log"},
    };
    for (const auto& c : cases) {
        TAppExec::SetProgramFile(QString::fromUtf8(c.program));
        EXPECT_EQ(TTextLogger().FileName(), QString::fromUtf8(c.log)) << c.program;
    }
}

TEST_F(TextLoggerTest, WritesNothingAndCreatesNothingWithoutTheFile)
{
    TTextLogger logger;
    Recorder recorder;
    logger.OnLog()->AddListener(&recorder);
    logger.Log(QStringLiteral("Show: x"));
    EXPECT_FALSE(QFileInfo::exists(fLogFile));
    EXPECT_EQ(QDir(fDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    EXPECT_EQ(recorder.received, QStringList{QStringLiteral("Show: x")});

    // A folder of that name is no log file either.
    ASSERT_TRUE(QDir().mkpath(fLogFile));
    EXPECT_NO_THROW(logger.Log(QStringLiteral("y")));
    EXPECT_TRUE(QFileInfo(fLogFile).isDir());
}

TEST_F(TextLoggerTest, ExactLinesInAnExistingFile)
{
    ASSERT_TRUE(touch(fLogFile));
    TTextLogger logger;

    StringList show;
    show.Add(QStringLiteral("Name=fmSiteNFe"));
    logger.Log(QStringLiteral("Show: Consultar Arquivo XML da NF-e"), &show);
    logger.Log(QStringLiteral("x"));
    StringList action;
    action.Add(QStringLiteral("Caption=Minha Tela"));
    action.Add(QStringLiteral("Name=acSalvar"));
    action.Add(QStringLiteral("Nota=diz \"oi\""));
    logger.Log(QStringLiteral("Ação"), &action);
    logger.Log(QStringLiteral("Preço: 1,5 € — ok"), QStringList{QStringLiteral("n"), QStringLiteral("v")},
               QList<Variant>{Variant(3)});

    const QByteArray expected =
        "05/03/24 14:07:09 - Show: Consultar Arquivo XML da NF-e | Name=fmSiteNFe\r\n"
        "05/03/24 14:07:09 - x\r\n"
        "05/03/24 14:07:09 - A\xc3\xa7\xc3\xa3o | \"Caption=Minha Tela\",Name=acSalvar,\"Nota=diz \"\"oi\"\"\"\r\n"
        "05/03/24 14:07:09 - Pre\xc3\xa7o: 1,5 \xe2\x82\xac \xe2\x80\x94 ok | n=3,v\r\n";
    EXPECT_EQ(readFile(fLogFile), expected);

    // Deleting the file switches the log off at once; creating it, on.
    ASSERT_TRUE(QFile::remove(fLogFile));
    logger.Log(QStringLiteral("lost"));
    EXPECT_FALSE(QFileInfo::exists(fLogFile));
    ASSERT_TRUE(touch(fLogFile));
    logger.Log(QStringLiteral("back"));
    EXPECT_EQ(readFile(fLogFile), QByteArray("05/03/24 14:07:09 - back\r\n"));
}

TEST_F(TextLoggerTest, ParametersFromAnObjectsProperties)
{
    ASSERT_TRUE(touch(fLogFile));
    TTextLogger logger;
    Recorder recorder;
    logger.OnLog()->AddListener(&recorder);
    TEvent component;
    component.setObjectName(QStringLiteral("btOk"));
    component.SetTag(3);
    logger.Log(QStringLiteral("Ação"), &component, {QStringLiteral("Name"), QStringLiteral("Nope"), QStringLiteral("Tag")});
    component.setObjectName(QStringLiteral("Minha Tela"));
    logger.Log(QStringLiteral("Show: x"), &component, {QStringLiteral("Tag"), QStringLiteral("Name")});
    logger.Log(QStringLiteral("none"), &component, {QStringLiteral("Nope")});

    EXPECT_EQ(recorder.received, (QStringList{QStringLiteral("Ação {Name=btOk;Tag=3}"),
                                              QStringLiteral("Show: x {Tag=3;Name=Minha Tela}"),
                                              QStringLiteral("none {}")}));
    EXPECT_EQ(readFile(fLogFile), QByteArray("05/03/24 14:07:09 - A\xc3\xa7\xc3\xa3o | Name=btOk,Tag=3\r\n"
                                             "05/03/24 14:07:09 - Show: x | Tag=3,\"Name=Minha Tela\"\r\n"
                                             "05/03/24 14:07:09 - none | \r\n"));
}

TEST_F(TextLoggerTest, StampFollowsTheRegionalSeparatorsAndTheClock)
{
    FormatSettings fs = FormatSettings::brazilian();
    fs.dateSeparator = QLatin1Char('-');
    fs.timeSeparator = QLatin1Char('.');
    FormatSettings::setCurrent(fs);
    const QDateTime moment(QDate(2009, 12, 31), QTime(0, 5, 0));
    EXPECT_EQ(TTextLogger::FormatLine(moment, QStringLiteral("m"), nullptr), QStringLiteral("31-12-09 00.05.00 - m\r\n"));

    ASSERT_TRUE(touch(fLogFile));
    {
        ScopedFixedClock clock(QDateTime(QDate(2031, 1, 2), QTime(23, 0, 59)));
        TTextLogger().Log(QStringLiteral("late"));
    }
    EXPECT_EQ(readFile(fLogFile), QByteArray("02-01-31 23.00.59 - late\r\n"));
}

TEST_F(TextLoggerTest, ListenersHearFirstAndTheirFailureStopsTheLine)
{
    ASSERT_TRUE(touch(fLogFile));
    TTextLogger logger;
    Recorder recorder;
    logger.OnLog()->AddListener(&recorder);
    StringList params;
    params.Add(QStringLiteral("a=1"));
    logger.Log(QStringLiteral("one"), &params);
    EXPECT_EQ(recorder.received, QStringList{QStringLiteral("one {a=1}")});

    recorder.fail = true;
    EXPECT_THROW(logger.Log(QStringLiteral("two")), Exception);
    EXPECT_EQ(readFile(fLogFile), QByteArray("05/03/24 14:07:09 - one | a=1\r\n"));
}

// A log file that exists but takes no bytes (here a link to a file of the
// kernel that refuses writes even to the super-user) is said once on the
// standard error; logging goes on without raising.
TEST_F(TextLoggerTest, FileThatCannotBeWrittenIsReportedOnceAndLoggingGoesOn)
{
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/version"), fLogFile));
    QTemporaryFile err;
    ASSERT_TRUE(err.open());
    std::fflush(stderr);
    const int saved = ::dup(2);
    ASSERT_GE(saved, 0);
    ::dup2(err.handle(), 2);
    TTextLogger logger;
    Recorder recorder;
    logger.OnLog()->AddListener(&recorder);
    bool raised = false;
    try {
        logger.Log(QStringLiteral("one"));
        logger.Log(QStringLiteral("two"));
    } catch (...) {
        raised = true;
    }
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    EXPECT_FALSE(raised);
    EXPECT_EQ(recorder.received, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    const QString text = QString::fromLocal8Bit(readFile(err.fileName()));
    EXPECT_EQ(text.count(QStringLiteral("não foi possível escrever no arquivo de log")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(fLogFile)) << text.toStdString();
}

// Text from outside cannot forge a line of the log: line breaks and other
// control characters in the message and the parameters become escapes.
TEST_F(TextLoggerTest, LineBreaksInMessagesCannotForgeLines)
{
    ASSERT_TRUE(touch(fLogFile));
    TTextLogger logger;
    StringList params;
    params.Add(QStringLiteral("Page=a\r\n05/03/24 14:07:09 - Forged | b"));
    logger.Log(QStringLiteral("Script error: x\n05/03/24 14:07:09 - Forged\u2028\x1b[2J"), &params);
    const QByteArray written = readFile(fLogFile);
    EXPECT_EQ(written.count("\r\n"), 1);
    EXPECT_EQ(written.count('\n'), 1);
    EXPECT_EQ(written,
              QStringLiteral("05/03/24 14:07:09 - Script error: x\\n05/03/24 14:07:09 - Forged\\u2028\\u001b[2J | "
                             "\"Page=a\\r\\n05/03/24 14:07:09 - Forged | b\"\r\n")
                  .toUtf8());
}

TEST_F(TextLoggerTest, BuildLogParamsPairsNamesWithValues)
{
    struct Case {
        QStringList names;
        QList<Variant> values;
        QStringList lines;
    };
    const Case cases[] = {
        {{"a", "b", "c"}, {1, 2}, {"a=1", "b=2", "c"}},
        {{"a"}, {QStringLiteral("x y"), 5}, {"a=x y"}},
        {{"n", "e", "d"}, {Null(), Variant(), 2.5}, {"n=", "e=", "d=2,5"}},
        {{}, {1}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TLogger::BuildLogParams(c.names, c.values).toQStringList(), c.lines) << c.names.join(',').toStdString();
}

TEST_F(TextLoggerTest, OneProcessWideLoggerOwnedByTheApplication)
{
    TLogger* logger = TLogger::GetInstance();
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(TLogger::GetInstance(), logger);
    EXPECT_EQ(logger->parent(), qApp);
    auto* text = dynamic_cast<TTextLogger*>(logger);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->FileName(), fLogFile);

    TLogger::ResetInstance();
    TAppExec::SetProgramFile(fDir + QStringLiteral("/other"));
    TLogger* again = TLogger::GetInstance();
    EXPECT_EQ(dynamic_cast<TTextLogger*>(again)->FileName(), fDir + QStringLiteral("/other.log"));
}

TEST_F(TextLoggerTest, ListenersOfOtherThreadsMessagesAreCalledOnTheMainThread)
{
    TTextLogger logger;
    Recorder recorder;
    logger.OnLog()->AddListener(&recorder);
    std::thread worker([&] {
        StringList params; // gone before the listener runs
        params.Add(QStringLiteral("Name=worker"));
        params.Add(QStringLiteral("Caption=Em segundo plano"));
        logger.Log(QStringLiteral("from worker"), &params);
    });
    worker.join();
    EXPECT_TRUE(recorder.received.isEmpty()); // not before the main thread's loop runs
    spin(2000, [&] { return !recorder.received.isEmpty(); });
    EXPECT_EQ(recorder.received, QStringList{QStringLiteral("from worker {Name=worker;Caption=Em segundo plano}")});
    EXPECT_TRUE(recorder.onMainThread);
}

TEST_F(TextLoggerTest, QueuedMessageForADestroyedLoggerIsDropped)
{
    auto logger = std::make_unique<TTextLogger>();
    Recorder recorder;
    logger->OnLog()->AddListener(&recorder);
    std::thread worker([&] { logger->Log(QStringLiteral("late")); });
    worker.join();
    logger.reset();
    spin(100);
    EXPECT_TRUE(recorder.received.isEmpty());
}

TEST_F(TextLoggerTest, ConcurrentLinesAreAllThereAndWhole)
{
    ASSERT_TRUE(touch(fLogFile));
    TLogger* logger = TLogger::GetInstance();
    Recorder recorder;
    logger->OnLog()->AddListener(&recorder);

    constexpr int kThreads = 8;
    constexpr int kLines = 150;
    const QString filler(400, QLatin1Char('z'));
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) {
                try {
                    StringList params;
                    params.Add(QStringLiteral("i=%1").arg(i));
                    logger->Log(QStringLiteral("t%1 ç %2").arg(t).arg(filler), &params);
                } catch (...) {
                    ++failures;
                }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);

    const QList<QByteArray> lines = readFile(fLogFile).split('\n');
    ASSERT_EQ(lines.size(), kThreads * kLines + 1);
    EXPECT_TRUE(lines.last().isEmpty());
    const QRegularExpression shape(QStringLiteral("^05/03/24 14:07:09 - t(\\d) ç z{400} \\| i=(\\d+)\r$"));
    QSet<QString> seen;
    for (qsizetype n = 0; n + 1 < lines.size(); ++n) {
        const auto m = shape.match(QString::fromUtf8(lines.at(n)));
        ASSERT_TRUE(m.hasMatch()) << "line " << n << ": " << lines.at(n).left(80).toStdString();
        seen.insert(m.captured(1) + QLatin1Char('/') + m.captured(2));
    }
    EXPECT_EQ(seen.size(), kThreads * kLines);

    spin(5000, [&] { return recorder.received.size() >= kThreads * kLines; });
    EXPECT_EQ(recorder.received.size(), kThreads * kLines);
    EXPECT_TRUE(recorder.onMainThread);
}
