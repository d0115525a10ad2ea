#include "ui/forms/exception_dialog.h"

#include "core/util/clock.h"
#include "core/util/exception.h"
#include "core/util/format_settings.h"
#include "core/util/messages.h"
#include "ui/forms/qt_dialog_service.h"
#include "testsupport/qt_printers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>
#include <QToolButton>

#include <QStringList>

#include <gtest/gtest.h>

using namespace lorvane::core;
using namespace lorvane::ui;

namespace {

// Where tests leave pictures for people to look at: LORVANE_TEST_OUTPUT_DIR,
// else "test-output" in the build folder.
QString testOutputDir()
{
    QString dir = qEnvironmentVariable("LORVANE_TEST_OUTPUT_DIR");
    if (dir.isEmpty())
        dir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../test-output"));
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

// Saves a picture of a window. The window frame is not part of a widget's
// picture; a drawn caption bar shows the title the user would see.
void saveScreenshot(QWidget& window, const QString& name)
{
    const QPixmap body = window.grab();
    const int bar = QFontMetrics(window.font()).height() + 14;
    QImage shot(body.width(), body.height() + bar, QImage::Format_RGB32);
    shot.fill(QColor(0x3c, 0x3f, 0x45));
    {
        QPainter p(&shot);
        p.setPen(Qt::white);
        p.setFont(window.font());
        p.drawText(QRect(10, 0, body.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft, window.windowTitle());
        p.drawPixmap(0, bar, body);
    }
    const QString file = testOutputDir() + QLatin1Char('/') + name;
    ASSERT_TRUE(shot.save(file)) << qPrintable(file);
    EXPECT_FALSE(QImage(file).isNull());
    std::printf("screenshot: %s\n", qPrintable(file));
}

// The request the program makes for an exception, taken from the message
// helpers with the clock fixed.
TaskDialogRequest exceptionRequest(const std::exception& error)
{
    TScriptedDialogService script;
    ScopedDialogService installed(&script);
    FormatSettings::setCurrent(FormatSettings::brazilian());
    ScopedFixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(14, 7, 9)));
    ShowExceptionDialog(error);
    FormatSettings::resetCurrent();
    return script.Requests().value(0).task;
}

// Runs an action on the modal dialog once it is up; a dialog still open
// after five seconds is closed so a broken test cannot hang.
void onModal(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, qApp, [act] {
        if (QWidget* modal = QApplication::activeModalWidget())
            act(modal);
    });
    QTimer::singleShot(5000, qApp, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "a modal dialog was left open";
            dialog->done(-99);
        }
    });
}

} // namespace

TEST(ExceptionDialog, ShowsTheMessageWithDetailsCollapsedUntilAsked)
{
    const TaskDialogRequest request = exceptionRequest(EConvertError(QStringLiteral("'12,3x' não é um número válido")));
    TExceptionDialog dialog(request);
    dialog.show();

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" - Mensagem de Erro"));
    EXPECT_EQ(dialog.TitleLabel()->text(), QString::fromUtf8("Erro na execução do comando"));
    EXPECT_EQ(dialog.TextLabel()->text(), QString::fromUtf8("'12,3x' não é um número válido"));
    EXPECT_EQ(dialog.ExpandButton()->text(), QStringLiteral("Ver Detalhes"));
    EXPECT_FALSE(dialog.IconLabel()->pixmap().isNull());
    EXPECT_TRUE(dialog.IconLabel()->isVisible());
    ASSERT_NE(dialog.Button(mrOk), nullptr);
    EXPECT_EQ(dialog.Button(mrOk)->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.Button(mrCancel), nullptr);

    // Collapsed at first.
    EXPECT_FALSE(dialog.DetailsExpanded());
    EXPECT_FALSE(dialog.DetailsEdit()->isVisible());
    const int collapsedHeight = dialog.height();

    dialog.ExpandButton()->click();
    EXPECT_TRUE(dialog.DetailsExpanded());
    EXPECT_TRUE(dialog.DetailsEdit()->isVisible());
    EXPECT_GT(dialog.height(), collapsedHeight);
    const QString dashes(60, QLatin1Char('-'));
    EXPECT_EQ(dialog.DetailsEdit()->toPlainText(),
              QStringLiteral("Detalhes da mensagem de erro: \n") + dashes + QStringLiteral("\nTipo: EConvertError\n")
                  + QString::fromUtf8("'12,3x' não é um número válido\n\n") + dashes
                  + QStringLiteral("\nData: 15/12/2026 Hora: 14:07:09"));
    EXPECT_TRUE(dialog.DetailsEdit()->isReadOnly());

    dialog.ExpandButton()->click();
    EXPECT_FALSE(dialog.DetailsEdit()->isVisible());
}

TEST(ExceptionDialog, ScreenshotWithDetailsExpanded)
{
    const TaskDialogRequest request = exceptionRequest(
        EFOpenError(QStringLiteral("Não foi possível abrir o arquivo \"/home/usuario/notas/35250612345678000190550010000012341000012345.xml\"")));
    TExceptionDialog dialog(request);
    dialog.show();
    QCoreApplication::processEvents();
    saveScreenshot(dialog, QStringLiteral("exception_dialog_collapsed.png"));
    dialog.SetDetailsExpanded(true);
    QCoreApplication::processEvents();

    // Nothing of the details or the message may be cut off.
    QPlainTextEdit* details = dialog.DetailsEdit();
    EXPECT_EQ(details->verticalScrollBar()->maximum(), 0) << "details need scrolling";
    EXPECT_EQ(details->horizontalScrollBar()->maximum(), 0) << "details need scrolling";
    QLabel* text = dialog.TextLabel();
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    EXPECT_GE(dialog.ExpandButton()->width(), dialog.ExpandButton()->sizeHint().width());

    saveScreenshot(dialog, QStringLiteral("exception_dialog.png"));
}

TEST(ExceptionDialog, RunsModallyAndAnswersItsButtons)
{
    TaskDialogRequest request;
    request.caption = QStringLiteral("Pergunta");
    request.title = QStringLiteral("Gravar?");
    request.mainIcon = TTaskDialogIcon::tdiWarning;
    request.commonButtons = tcbYes | tcbNo | tcbCancel;
    TQtDialogService service;

    onModal([](QWidget* w) { static_cast<TExceptionDialog*>(w)->Button(mrNo)->click(); });
    EXPECT_EQ(service.TaskDialog(request), mrNo);

    onModal([](QWidget* w) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &esc);
    });
    EXPECT_EQ(service.TaskDialog(request), mrCancel);

    // Enter presses the first button; no expand switch without details.
    request.commonButtons = tcbOk;
    onModal([](QWidget* w) {
        EXPECT_FALSE(static_cast<TExceptionDialog*>(w)->ExpandButton()->isVisible());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
    });
    EXPECT_EQ(service.TaskDialog(request), mrOk);
}

TEST(ExceptionDialog, TheRealServiceShowsExceptionsInTheDialog)
{
    InstallQtDialogService();
    QString shownTitle;
    QString shownDetails;
    onModal([&](QWidget* w) {
        auto* dialog = qobject_cast<TExceptionDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        shownTitle = dialog->windowTitle();
        shownDetails = dialog->DetailsEdit()->toPlainText();
        dialog->Button(mrOk)->click();
    });
    ShowExceptionDialog(std::runtime_error("falhou"));
    UninstallQtDialogService();

    EXPECT_EQ(shownTitle, QStringLiteral(" - Mensagem de Erro"));
    EXPECT_TRUE(shownDetails.contains(QStringLiteral("\nTipo: std::runtime_error\nfalhou\n"))) << qPrintable(shownDetails);
}
