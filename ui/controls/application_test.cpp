#include "ui/controls/application.h"

#include "core/util/app_events.h"
#include "core/util/dialog_service.h"
#include "core/util/exception.h"
#include "core/util/messages.h"
#include "testsupport/qt_printers.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <stdexcept>

#include <QStringList>

#include <gtest/gtest.h>

// What the toolkit's own key simulation uses: offers a key to the shortcuts
// (false when it should then be delivered as a key press).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

// Marks an event as coming from the window system, as the keyboard's do.
class QSpontaneKeyEvent {
public:
    static void setSpontaneous(QEvent* ev) { ev->setSpontaneous(); }
};

using namespace lorvane::core;
using namespace lorvane::ui;

namespace {

bool backstop(void** data)
{
    auto* receiver = static_cast<QObject*>(data[0]);
    auto* event = static_cast<QEvent*>(data[1]);
    *static_cast<bool*>(data[2]) = TApplication::GuardedNotify(qApp, receiver, event);
    return true;
}

// The test program's application object is a plain QApplication; for a
// scope this puts the program's notify backstop in front of every delivery.
class ScopedBackstop {
public:
    ScopedBackstop() { QInternal::registerCallback(QInternal::EventNotifyCallback, backstop); }
    ~ScopedBackstop() { QInternal::unregisterCallback(QInternal::EventNotifyCallback, backstop); }
};

class Listener : public QObject, public IAppEventListener {
public:
    explicit Listener(QStringList& journal)
        : fJournal(journal)
    {
    }
    std::function<void(TAppKeyEvent*)> onKey;

    void AppEventNotify(QObject*, TAppEvent* AEvent) override
    {
        if (auto* error = dynamic_cast<TAppErrorEvent*>(AEvent)) {
            fJournal << QStringLiteral("listener:") + ExceptionMessage(*error->Error());
        } else if (auto* keys = dynamic_cast<TAppKeyEvent*>(AEvent)) {
            fJournal << QStringLiteral("key:%1").arg(keys->CharCode(), 0, 16);
            if (onKey)
                onKey(keys);
        }
    }

private:
    QStringList& fJournal;
};

class Thrower : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw EConvertError(QStringLiteral("evento falhou"));
        return QObject::event(e);
    }
};

class Backstop : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = TAppEventManager::GetInstance();
        manager->OnError()->AddListener(&listener);
        manager->OnKeys()->AddListener(&listener);
        script.OnRequest = [this](const DialogRequest& r) {
            journal << (r.kind == DialogRequest::Kind::TaskDialog ? QStringLiteral("dialog:") + r.task.text
                                                                  : QStringLiteral("box:") + r.message.text);
        };
    }
    void TearDown() override { TAppEventManager::ResetInstance(); }

    QStringList journal;
    Listener listener{journal};
    TScriptedDialogService script;
    ScopedDialogService installed{&script};
    TAppEventManager* manager = nullptr;
};

// Types a key as the toolkit's key simulation does: the shortcuts are offered
// the key first (through the event delivery), then the key press goes to the
// application's notify directly, as from the keyboard. sendEvent would mark
// it as made by the program.
void typeKey(QWidget* w, Qt::Key key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QSpontaneKeyEvent::setSpontaneous(&press);
    if (!qt_sendShortcutOverrideEvent(w, press.timestamp(), key, Qt::NoModifier, text, false, 1))
        TApplication::GuardedNotify(qApp, w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QSpontaneKeyEvent::setSpontaneous(&release);
    TApplication::GuardedNotify(qApp, w, &release);
}

} // namespace

TEST_F(Backstop, ExceptionsFromHandlersReachTheDialogAndTheLoopRunsOn)
{
    ScopedBackstop guard;
    QEventLoop loop;
    QObject context;
    Thrower thrower;
    QStringList ran;

    QMetaObject::invokeMethod(
        &context,
        [&] {
            ran << QStringLiteral("slot");
            throw Exception(QStringLiteral("slot falhou"));
        },
        Qt::QueuedConnection);
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QTimer::singleShot(0, &context, [&] {
        ran << QStringLiteral("abort");
        throw EAbort();
    });
    QTimer::singleShot(0, &context, [&] {
        ran << QStringLiteral("std");
        throw std::out_of_range("fora da faixa");
    });
    QTimer::singleShot(30, &context, [&] {
        ran << QStringLiteral("last");
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, [&] {
        ADD_FAILURE() << "the loop stopped running events";
        loop.quit();
    });
    EXPECT_EQ(loop.exec(), 0);

    EXPECT_EQ(ran, (QStringList{QStringLiteral("slot"), QStringLiteral("abort"), QStringLiteral("std"),
                                QStringLiteral("last")}));
    // Listeners first, then the dialog; the silent abort shows nothing.
    EXPECT_EQ(journal, (QStringList{QStringLiteral("listener:slot falhou"), QStringLiteral("dialog:slot falhou"),
                                    QStringLiteral("listener:evento falhou"), QStringLiteral("dialog:evento falhou"),
                                    QStringLiteral("listener:fora da faixa"), QStringLiteral("dialog:fora da faixa")}));
    ASSERT_EQ(script.Requests().size(), 3);
    EXPECT_TRUE(script.Requests().at(1).task.expandedText.contains(QStringLiteral("Tipo: EConvertError")));
    EXPECT_TRUE(script.Requests().at(2).task.expandedText.contains(QStringLiteral("Tipo: std::out_of_range")));
}

TEST_F(Backstop, AThrowingErrorListenerStillLetsTheDialogShow)
{
    ScopedBackstop guard;
    struct Failing : public QObject, public IAppEventListener {
        void AppEventNotify(QObject*, TAppEvent*) override { throw std::runtime_error("ouvinte falhou"); }
    } broken;
    manager->OnError()->AddListener(&broken);

    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&thrower, QEvent::User);

    EXPECT_EQ(journal, (QStringList{QStringLiteral("listener:evento falhou"), QStringLiteral("dialog:evento falhou"),
                                    QStringLiteral("dialog:ouvinte falhou")}));
}

TEST_F(Backstop, KeyListenersSeeEachKeyOnceAndMayChangeOrSwallowIt)
{
    ScopedBackstop guard;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(edit);
    int refreshed = 0;
    auto* refresh = new QAction(&window);
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    refresh->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(refresh, &QAction::triggered, [&] { ++refreshed; });
    window.addAction(refresh);
    window.show();
    window.activateWindow();
    // Shortcuts only work in the active window.
    for (int i = 0; i < 100 && QApplication::activeWindow() != &window; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    ASSERT_EQ(QApplication::activeWindow(), &window);
    edit->setFocus();

    bool swallowF5 = false;
    listener.onKey = [&](TAppKeyEvent* keys) {
        if (keys->CharCode() == 0x41) // A types B
            keys->SetCharCode(0x42);
        else if (keys->CharCode() == 0x58) // X is eaten
            keys->SetHandled(true);
        else if (keys->CharCode() == 0x74 && swallowF5)
            keys->SetHandled(true);
    };

    typeKey(edit, Qt::Key_A, QStringLiteral("a"));
    typeKey(edit, Qt::Key_X, QStringLiteral("x"));
    typeKey(edit, Qt::Key_C, QStringLiteral("c"));
    EXPECT_EQ(edit->text(), QStringLiteral("bc"));

    typeKey(edit, Qt::Key_F5);
    EXPECT_EQ(refreshed, 1);
    swallowF5 = true;
    typeKey(edit, Qt::Key_F5);
    EXPECT_EQ(refreshed, 1) << "a handled key never reaches the shortcuts";

    // One notification per key press, with the key's virtual-key code.
    EXPECT_EQ(journal, (QStringList{QStringLiteral("key:41"), QStringLiteral("key:58"), QStringLiteral("key:43"),
                                    QStringLiteral("key:74"), QStringLiteral("key:74")}));
    EXPECT_TRUE(script.Requests().isEmpty());
}
