#include "ui/controls/popup_dialogs.h"

#include "ui/controls/drawers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace lorvane::ui;

namespace {

QString testOutputDir()
{
    const QString dir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../test-output")).absolutePath();
    QDir().mkpath(dir);
    return dir;
}

// Runs the event loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int ms = 2000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void pump(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

QRect workArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

TEST(PopupDialog, KindsHaveTheirPromptsAndIcons)
{
    const struct {
        TMsgKind kind;
        const char* prompt;
        const char* icon;
    } kinds[] = {
        {mkCustom, "", ""},
        {mkWait, "Aguarde", "MG_WAIT"},
        {mkNotify, "Notificação", "MG_NOTIFY"},
        {mkWarning, "Atenção", "MG_WARNING"},
        {mkError, "Erro", "MG_ERROR"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.prompt);
        EXPECT_EQ(MsgKindPrompt(k.kind), QString::fromUtf8(k.prompt));
        EXPECT_EQ(MsgKindIconName(k.kind), QString::fromUtf8(k.icon));
        std::unique_ptr<TPopupDialog> dialog(TPopupDialog::Show(QStringLiteral("Mensagem"), k.kind));
        EXPECT_EQ(dialog->MsgKind(), k.kind);
        EXPECT_EQ(dialog->MsgPrompt(), QString::fromUtf8(k.prompt));
        EXPECT_EQ(dialog->MsgText(), QStringLiteral("Mensagem"));
        if (k.kind == mkCustom)
            EXPECT_TRUE(dialog->Icon().isNull());
        else
            EXPECT_EQ(dialog->Icon(), LoadImageResource(QString::fromUtf8(k.icon)));
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST(PopupDialog, CustomKindKeepsTheIconThereIs)
{
    TPopupDialog dialog;
    dialog.SetMsgKind(mkError);
    dialog.SetMsgKind(mkCustom);
    EXPECT_EQ(dialog.MsgKind(), mkCustom);
    EXPECT_EQ(dialog.Icon(), LoadImageResource(QStringLiteral("MG_ERROR")));
}

TEST(PopupDialog, ShortcutsShowWaitAndNotify)
{
    std::unique_ptr<TPopupDialog> loading(TPopupDialog::Loading(QStringLiteral("Consultando...")));
    EXPECT_EQ(loading->MsgKind(), mkWait);
    EXPECT_EQ(loading->MsgPrompt(), QStringLiteral("Aguarde"));
    std::unique_ptr<TPopupDialog> notify(TPopupDialog::Notify(QStringLiteral("Pronto")));
    EXPECT_EQ(notify->MsgKind(), mkNotify);
    EXPECT_EQ(notify->MsgText(), QStringLiteral("Pronto"));
    std::unique_ptr<TPopupDialog> custom(
        TPopupDialog::Show(QStringLiteral("Título"), QStringLiteral("Texto"), mkWarning));
    EXPECT_EQ(custom->MsgPrompt(), QStringLiteral("Título"));
    EXPECT_EQ(custom->MsgKind(), mkWarning);
}

TEST(PopupDialog, IsATopMostFramelessWindowThatTakesNoFocus)
{
    std::unique_ptr<TPopupDialog> dialog(TPopupDialog::Notify(QStringLiteral("x")));
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(dialog->focusPolicy(), Qt::NoFocus);
}

TEST(PopupDialog, ShowingItLeavesTheFocusWhereItWas)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(edit);
    window.resize(300, 80);
    window.show();
    window.activateWindow();
    edit->setFocus();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window && edit->hasFocus(); }));

    std::unique_ptr<TPopupDialog> popup(TPopupDialog::Loading(QStringLiteral("Consultando...")));
    std::unique_ptr<TProgressDialog> progress(TProgressDialog::Loading(QStringLiteral("Enviando...")));
    pump(300);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_FALSE(popup->isActiveWindow());
    EXPECT_FALSE(progress->isActiveWindow());

    // Showing it again does not take the focus either.
    popup->Unpopup();
    EXPECT_FALSE(popup->isVisible());
    popup->Popup();
    pump(100);
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST(PopupDialog, PlacedAtTheTopCentreOrInTheMiddleOfTheWorkArea)
{
    TPopupDialog dialog;
    EXPECT_EQ(dialog.ClientRect().size(), QSize(333, 65));
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    dialog.Popup();
    EXPECT_EQ(dialog.pos(), QPoint((screenWidth - dialog.width()) / 2, 5));

    dialog.Unpopup();
    dialog.move(-1, -1);
    dialog.Popup();
    const QRect area = workArea();
    EXPECT_EQ(dialog.pos(), QPoint((area.width() - dialog.width()) / 2, (area.height() - dialog.height()) / 2));

    // Hiding keeps the place; a set position is used as it is.
    dialog.Unpopup();
    const QPoint kept = dialog.pos();
    dialog.Popup();
    EXPECT_EQ(dialog.pos(), kept);
    dialog.move(40, -1);
    dialog.Popup();
    EXPECT_EQ(dialog.pos(), QPoint(40, (area.height() - dialog.height()) / 2));
}

TEST(PopupDialog, LabelsSitBesideTheIcon)
{
    TPopupDialog dialog;
    dialog.SetMsgPrompt(QStringLiteral("Aguarde"));
    dialog.SetMsgText(QStringLiteral("Uma mensagem longa que ocupa mais de uma linha no aviso."));
    const QRect client = dialog.ClientRect();
    const QRect prompt = dialog.PromptLabel()->geometry();
    const QRect message = dialog.MessageLabel()->geometry();
    EXPECT_EQ(prompt.topLeft(), client.topLeft() + QPoint(68, 6));
    EXPECT_TRUE(dialog.PromptLabel()->font().bold());
    EXPECT_EQ(message.left(), prompt.left());
    EXPECT_EQ(message.top(), prompt.bottom() + 1);
    EXPECT_EQ(message.right(), client.right());
    EXPECT_EQ(message.bottom(), client.bottom());
    EXPECT_TRUE(dialog.MessageLabel()->wordWrap());

    // Anchored: a wider dialog widens the texts.
    dialog.SetClientSize(433, 65);
    dialog.Popup();
    EXPECT_EQ(dialog.MessageLabel()->geometry().right(), dialog.ClientRect().right());
}

TEST(PopupDialog, DeletingRemovesTheWindow)
{
    QPointer<TPopupDialog> dialog = TPopupDialog::Notify(QStringLiteral("x"));
    EXPECT_TRUE(QApplication::topLevelWidgets().contains(dialog.data()));
    delete dialog.data();
    EXPECT_TRUE(dialog.isNull());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TPopupDialog*>(w), nullptr);
}

TEST(ProgressDialog, StartsRunningAndCountsAfterInit)
{
    std::unique_ptr<TProgressDialog> dialog(TProgressDialog::Loading(QStringLiteral("Enviando...")));
    EXPECT_EQ(dialog->MsgKind(), mkWait);
    EXPECT_EQ(dialog->Style(), TProgressDialogStyle::dsMarquee);
    EXPECT_EQ(dialog->Min(), 0);
    EXPECT_EQ(dialog->Max(), 100);
    EXPECT_EQ(dialog->Step(), 10);
    ASSERT_NE(dialog->DrawTimer(), nullptr);
    EXPECT_TRUE(dialog->DrawTimer()->isActive());
    EXPECT_EQ(dialog->DrawTimer()->interval(), 150);
    // A running bar has no range.
    EXPECT_EQ(dialog->ProgressBar()->maximum(), 0);

    dialog->Init(TProgressDialogStyle::dsNormal, 0, 200, 5);
    EXPECT_EQ(dialog->DrawTimer(), nullptr);
    EXPECT_EQ(dialog->ProgressBar()->minimum(), 0);
    EXPECT_EQ(dialog->ProgressBar()->maximum(), 200);
    dialog->SetPosition(50);
    EXPECT_EQ(dialog->Position(), 50);

    dialog->Init(TProgressDialogStyle::dsMarquee, 0, 100, 10);
    ASSERT_NE(dialog->DrawTimer(), nullptr);
    EXPECT_TRUE(dialog->DrawTimer()->isActive());

    dialog->SetShowProgress(false);
    EXPECT_FALSE(dialog->ShowProgress());
    dialog->SetShowProgress(true);
    EXPECT_TRUE(dialog->ShowProgress());
}

TEST(ProgressDialog, SettingThePositionPaintsTheBarAtOnce)
{
    std::unique_ptr<TProgressDialog> dialog(TProgressDialog::Show(QStringLiteral("Enviando"), mkNotify));
    dialog->Init(TProgressDialogStyle::dsNormal, 0, 100, 10);
    pump(50);
    PaintCounter counter;
    dialog->ProgressBar()->installEventFilter(&counter);
    // No event loop between the calls: each must paint by itself.
    dialog->SetPosition(30);
    const int afterFirst = counter.paints;
    dialog->SetPosition(60);
    EXPECT_GE(afterFirst, 1);
    EXPECT_GE(counter.paints, afterFirst + 1);
    dialog->ProgressBar()->removeEventFilter(&counter);
}

TEST(ProgressDialog, BarSitsUnderTheMessage)
{
    TProgressDialog dialog;
    const QRect client = dialog.ClientRect();
    const QRect message = dialog.MessageLabel()->geometry();
    const QRect bar = dialog.ProgressBar()->geometry();
    EXPECT_EQ(message.height(), dialog.PromptLabel()->height());
    EXPECT_EQ(bar.left(), message.left());
    EXPECT_EQ(bar.top(), message.bottom() + 1 + 2);
    EXPECT_EQ(bar.width(), 333 - 68 - 8);
    EXPECT_LE(bar.bottom(), client.bottom());
}

TEST(PopupDialogScreenshot, PopupAndProgressAsTheUserSeesThem)
{
    std::unique_ptr<TPopupDialog> popup(
        TPopupDialog::Show(QStringLiteral("Consultando o banco de dados, por favor aguarde."), mkWait));
    std::unique_ptr<TProgressDialog> progress(TProgressDialog::Show(
        QStringLiteral("Enviando"), QStringLiteral("Mensagem para fulano@example.com"), mkNotify));
    progress->Init(TProgressDialogStyle::dsNormal, 0, 100, 10);
    progress->SetPosition(40);
    std::unique_ptr<TPopupDialog> error(
        TPopupDialog::Show(QStringLiteral("Não foi possível conectar ao servidor."), mkError));
    pump(100);
    const struct {
        QWidget* widget;
        const char* file;
    } shots[] = {
        {popup.get(), "popup_dialog.png"},
        {progress.get(), "progress_dialog.png"},
        {error.get(), "popup_dialog_error.png"},
    };
    for (const auto& s : shots) {
        const QImage image = s.widget->grab().toImage();
        ASSERT_EQ(image.size(), QSize(335, 67));
        EXPECT_TRUE(image.save(testOutputDir() + QLatin1Char('/') + QLatin1String(s.file)));
        // The icon is drawn at the left, vertically centred.
        int inked = 0;
        for (int y = 18; y < 50; ++y)
            for (int x = 9; x < 41; ++x)
                if (image.pixelColor(x, y) != s.widget->palette().color(QPalette::Window))
                    ++inked;
        EXPECT_GT(inked, 100) << s.file;
    }
}
