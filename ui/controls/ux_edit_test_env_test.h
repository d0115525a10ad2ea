#pragma once

// What the widget tests of grids, edits and input dialogs share: a window
// that hosts a control beside a plain edit (somewhere for the focus to go),
// and the folder where pictures are left for people to look at.

#include "core/util/format_settings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace lorvane::ui::uxtest {

// LORVANE_TEST_OUTPUT_DIR, else "test-output" beside the test program's folder.
inline QString testOutputDir()
{
    QString dir = qEnvironmentVariable("LORVANE_TEST_OUTPUT_DIR");
    if (dir.isEmpty())
        dir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../test-output"));
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

inline QString saveShot(QWidget& AWidget, const QString& AName)
{
    const QString file = testOutputDir() + QLatin1Char('/') + AName;
    const QImage shot = AWidget.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(file)) << qPrintable(file);
    return file;
}

// Types the text key by key into whatever has the focus at each key, as a
// user would (a grid hands the keys to its editor once that shows).
inline void typeText(const QString& AText)
{
    for (const QChar c : AText) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        if (c == QLatin1Char('\n'))
            QTest::keyClick(target, Qt::Key_Return);
        else if (c.unicode() < 128)
            QTest::keyClick(target, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Lets events run until the condition holds, at most ATimeout ms; whether
// it came to hold. (Qt Test's QTRY_ macros only return from the function on
// a timeout, which a gtest test would count as a pass.)
template <class Pred>
bool waitUntil(Pred APred, int ATimeout = 5000)
{
    return QTest::qWaitFor(APred, ATimeout);
}

inline void activate(QWidget* AWindow)
{
    AWindow->show();
    QApplication::setActiveWindow(AWindow);
    AWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(AWindow));
}

// A window with the control at the top and a plain edit under it.
class HostWindow : public QWidget {
public:
    explicit HostWindow(int AWidth = 420, int AHeight = 260)
    {
        resize(AWidth, AHeight);
        Next = new QLineEdit(this);
        Next->setObjectName(QStringLiteral("next"));
        Next->setGeometry(8, AHeight - 32, 120, 24);
    }
    // Puts the control in and orders the focus chain control -> Next.
    void Host(QWidget* AControl, const QRect& AGeometry)
    {
        AControl->setParent(this);
        AControl->setGeometry(AGeometry);
        QWidget::setTabOrder(AControl, Next);
    }
    QLineEdit* Next;
};

// Brazilian separators for the duration of a test.
class BrazilianSettings {
public:
    BrazilianSettings() { core::FormatSettings::setCurrent(core::FormatSettings::brazilian()); }
    ~BrazilianSettings() { core::FormatSettings::resetCurrent(); }
};

} // namespace lorvane::ui::uxtest
