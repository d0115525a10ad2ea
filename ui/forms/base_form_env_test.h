#pragma once

#include "core/util/app_exec.h"
#include "core/util/clock.h"
#include "core/util/format_settings.h"
#include "core/util/logger.h"
#include "ui/forms/base_form_manager.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace lorvane::ui::formtest {

// The program lives in a fresh folder holding an empty log file (so lines
// are written), the clock stands still at 5 March 2024 14:07:09 and the
// separators are "/" and ":". A fresh logger and form manager are made for
// the folder, and dropped again afterwards.
class ProgramFolder {
public:
    ProgramFolder()
    {
        EXPECT_TRUE(fTmp.isValid());
        fDir = fTmp.path() + QStringLiteral("/Meu App");
        QDir().mkpath(fDir);
        core::TAppExec::SetProgramFile(fDir + QStringLiteral("/lorvane"));
        QFile log(LogFile());
        EXPECT_TRUE(log.open(QIODevice::WriteOnly));
        core::FormatSettings::setCurrent(core::FormatSettings::brazilian());
        core::TLogger::ResetInstance();
        TBaseFormManager::ResetInstance();
    }
    ~ProgramFolder()
    {
        TBaseFormManager::ResetInstance();
        core::TLogger::ResetInstance();
        core::TAppExec::ResetForTesting();
        core::FormatSettings::resetCurrent();
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const QString& Dir() const { return fDir; }
    QString LogFile() const { return fDir + QStringLiteral("/lorvane.log"); }
    QString IniFile() const { return fDir + QStringLiteral("/forms.ini"); }

    static QString ReadFile(const QString& APath)
    {
        QFile f(APath);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<missing>");
        return QString::fromUtf8(f.readAll());
    }
    QString LogText() const { return ReadFile(LogFile()); }
    QString IniText() const { return ReadFile(IniFile()); }
    void WriteIni(const QString& AText) const
    {
        QFile f(IniFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(AText.toUtf8());
    }

private:
    core::ScopedFixedClock fClock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))};
    QTemporaryDir fTmp;
    QString fDir;
};

// Runs the event loop as the program does, until the condition holds or the
// time is up. Unlike QTest::qWait, the loop blocks between events, so the
// event loop's going idle is seen as in the program.
inline bool WaitFor(const std::function<bool()>& ACondition, int ATimeoutMs)
{
    QDeadlineTimer deadline(ATimeoutMs);
    if (ACondition())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (ACondition() || deadline.hasExpired())
            loop.quit();
    });
    poll.start();
    loop.exec();
    return ACondition();
}

inline void Wait(int AMs)
{
    QDeadlineTimer deadline(AMs);
    WaitFor([&] { return deadline.hasExpired(); }, AMs + 1000);
}

} // namespace lorvane::ui::formtest
