#pragma once

// Helpers shared by the widget tests of the control library.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

namespace lorvane::ui::testing {

// The build's folder for screenshots and other test output.
inline QString TestOutputDir()
{
    const QString dir =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../test-output")).absolutePath();
    QDir().mkpath(dir);
    return dir;
}

// Saves a picture of the widget as it is drawn now, for a person to look at.
inline QImage SaveScreenshot(QWidget* AWidget, const QString& AName)
{
    const QImage image = AWidget->grab().toImage();
    image.save(TestOutputDir() + QLatin1Char('/') + AName + QStringLiteral(".png"));
    return image;
}

// Runs the event loop until the condition holds or the time is up.
inline bool WaitFor(const std::function<bool()>& ACondition, int AMs = 2000)
{
    QDeadlineTimer deadline(AMs);
    while (!ACondition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline void Pump(int AMs)
{
    QDeadlineTimer deadline(AMs);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace lorvane::ui::testing
