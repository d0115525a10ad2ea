#include "core/util/app_events.h"

#include "core/util/dialog_service.h"
#include "core/util/exception.h"
#include "core/util/exception_hook.h"
#include "core/util/messages.h"
#include "testsupport/qt_printers.h"

#include <QCoreApplication>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {

// A listener that writes what it saw into a shared journal and then runs an
// action of the test.
class Listener : public QObject, public IAppEventListener {
public:
    Listener(QString name, QStringList& journal)
        : fName(std::move(name))
        , fJournal(journal)
    {
    }

    std::function<void(TAppEvent*)> action;
    QObject* lastSender = nullptr;

    void AppEventNotify(QObject* ASender, TAppEvent* AEvent) override
    {
        lastSender = ASender;
        QString entry = fName;
        if (auto* error = dynamic_cast<TAppErrorEvent*>(AEvent))
            entry += QStringLiteral(":") + (error->Error() ? ExceptionMessage(*error->Error()) : QStringLiteral("-"));
        if (auto* keys = dynamic_cast<TAppKeyEvent*>(AEvent))
            entry += QStringLiteral(":%1/%2/%3").arg(keys->CharCode()).arg(keys->KeyData()).arg(keys->Handled());
        fJournal << entry;
        if (action)
            action(AEvent);
    }

private:
    QString fName;
    QStringList& fJournal;
};

class AppEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        script.OnRequest = [this](const DialogRequest& r) {
            journal << (r.kind == DialogRequest::Kind::TaskDialog ? QStringLiteral("dialog:") + r.task.text
                                                                  : QStringLiteral("box:") + r.message.text);
        };
    }
    void TearDown() override { TAppEventManager::ResetInstance(); }

    QStringList journal;
    TScriptedDialogService script;
    ScopedDialogService installed{&script};
};

} // namespace

TEST_F(AppEvents, ErrorListenersHearTheExceptionBeforeTheDialog)
{
    TAppEventManager manager;
    Listener first(QStringLiteral("first"), journal);
    Listener second(QStringLiteral("second"), journal);
    QObject notAListener;
    manager.OnError()->AddListener(&first);
    manager.OnError()->AddListener(&notAListener);
    manager.OnError()->AddListener(&second);

    manager.HandleException(EConvertError(QStringLiteral("valor inválido")));

    EXPECT_EQ(journal, (QStringList{QStringLiteral("first:valor inválido"), QStringLiteral("second:valor inválido"),
                                    QStringLiteral("dialog:valor inválido")}));
    EXPECT_EQ(first.lastSender, &manager);
    EXPECT_EQ(manager.OnError()->Error(), nullptr) << "the exception is gone after the event";
    EXPECT_TRUE(script.Requests().at(0).task.expandedText.contains(QStringLiteral("Tipo: EConvertError")));
}

TEST_F(AppEvents, AFailingListenerCannotStopTheDialog)
{
    TAppEventManager manager;
    Listener failing(QStringLiteral("failing"), journal);
    Listener later(QStringLiteral("later"), journal);
    failing.action = [](TAppEvent*) { throw std::runtime_error("listener broke"); };
    manager.OnError()->AddListener(&failing);
    manager.OnError()->AddListener(&later);

    manager.HandleException(Exception(QStringLiteral("original")));

    // The failure ends the walk; the original is shown, then the failure.
    EXPECT_EQ(journal, (QStringList{QStringLiteral("failing:original"), QStringLiteral("dialog:original"),
                                    QStringLiteral("dialog:listener broke")}));

    // A listener that aborts silently: only the original shows.
    journal.clear();
    failing.action = [](TAppEvent*) { throw EAbort(); };
    manager.HandleException(Exception(QStringLiteral("again")));
    EXPECT_EQ(journal, (QStringList{QStringLiteral("failing:again"), QStringLiteral("dialog:again")}));
}

TEST_F(AppEvents, AbortIsSilentAndTheManagerIsTheExceptionHook)
{
    QStringList hooked;
    const ExceptionHook before = SetExceptionHook([&](const std::exception& e) { hooked << ExceptionMessage(e); });
    {
        TAppEventManager manager;
        Listener listener(QStringLiteral("l"), journal);
        manager.OnError()->AddListener(&listener);

        manager.HandleException(EAbort(QStringLiteral("cancelado")));
        EXPECT_TRUE(journal.isEmpty());

        // What reaches the hook (slots, timers, the event-loop backstop) now
        // goes through the manager.
        CallGuarded([] { throw EReadError(QStringLiteral("lido pela metade")); });
        CallGuarded([] { throw EAbort(); });
        EXPECT_EQ(journal, (QStringList{QStringLiteral("l:lido pela metade"), QStringLiteral("dialog:lido pela metade")}));
        EXPECT_TRUE(hooked.isEmpty());
    }
    // Gone: the hook before it is back.
    CallGuarded([] { throw Exception(QStringLiteral("depois")); });
    EXPECT_EQ(hooked, QStringList{QStringLiteral("depois")});
    SetExceptionHook(before);
}

TEST_F(AppEvents, ExceptionsFromOtherThreadsAreShownOnTheMainThread)
{
    TAppEventManager manager;
    Listener listener(QStringLiteral("l"), journal);
    manager.OnError()->AddListener(&listener);

    std::thread worker([&] { manager.HandleException(EWriteError(QStringLiteral("disco cheio"))); });
    worker.join();
    EXPECT_TRUE(journal.isEmpty()) << "nothing may show on the worker thread";

    QCoreApplication::processEvents();
    EXPECT_EQ(journal, (QStringList{QStringLiteral("l:disco cheio"), QStringLiteral("dialog:disco cheio")}));
    ASSERT_EQ(script.Requests().size(), 1);
    EXPECT_TRUE(script.Requests().at(0).task.expandedText.contains(QStringLiteral("Tipo: EWriteError")));
}

TEST_F(AppEvents, KeyListenersMayChangeOrSwallowTheKey)
{
    TAppEventManager manager;
    Listener reader(QStringLiteral("reader"), journal);
    Listener changer(QStringLiteral("changer"), journal);
    Listener after(QStringLiteral("after"), journal);
    changer.action = [](TAppEvent* e) {
        auto* keys = static_cast<TAppKeyEvent*>(e);
        if (keys->CharCode() == 0x70) { // F1 becomes F2
            keys->SetCharCode(0x71);
            keys->SetKeyData(keys->KeyData() | 0x20000000);
        } else if (keys->CharCode() == 0x1B) { // Escape is eaten
            keys->SetHandled(true);
        }
    };
    manager.OnKeys()->AddListener(&reader);
    manager.OnKeys()->AddListener(&changer);
    manager.OnKeys()->AddListener(&after);

    quint16 code = 0x70;
    qint32 data = 1;
    bool handled = false;
    manager.HandleShortCut(code, data, handled);
    EXPECT_EQ(code, 0x71);
    EXPECT_EQ(data, 0x20000001);
    EXPECT_FALSE(handled);

    code = 0x1B;
    data = 1;
    manager.HandleShortCut(code, data, handled);
    EXPECT_EQ(code, 0x1B);
    EXPECT_TRUE(handled);

    // A key already handled arrives handled; untouched keys come back as they went.
    code = 0x41;
    data = 7;
    handled = true;
    manager.HandleShortCut(code, data, handled);
    EXPECT_EQ(code, 0x41);
    EXPECT_EQ(data, 7);
    EXPECT_TRUE(handled);

    // Each listener sees what the ones before it left.
    EXPECT_EQ(journal, (QStringList{QStringLiteral("reader:112/1/0"), QStringLiteral("changer:112/1/0"),
                                    QStringLiteral("after:113/536870913/0"), QStringLiteral("reader:27/1/0"),
                                    QStringLiteral("changer:27/1/0"), QStringLiteral("after:27/1/1"),
                                    QStringLiteral("reader:65/7/1"), QStringLiteral("changer:65/7/1"),
                                    QStringLiteral("after:65/7/1")}));
    EXPECT_EQ(reader.lastSender, &manager);
}

TEST_F(AppEvents, ProcessWideManagerIsCreatedOnceAndCanBeReset)
{
    EXPECT_EQ(TAppEventManager::Instance(), nullptr);
    TAppEventManager* first = TAppEventManager::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TAppEventManager::GetInstance(), first);
    EXPECT_EQ(TAppEventManager::Instance(), first);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(first->OnError()->Count(), 0);
    EXPECT_EQ(first->OnKeys()->Count(), 0);

    CallGuarded([] { throw Exception(QStringLiteral("pelo gerente")); });
    EXPECT_EQ(journal, QStringList{QStringLiteral("dialog:pelo gerente")});

    TAppEventManager::ResetInstance();
    EXPECT_EQ(TAppEventManager::Instance(), nullptr);
    EXPECT_NE(TAppEventManager::GetInstance(), nullptr);
}

TEST(AppEventKeys, VirtualKeyCodes)
{
    struct Case {
        int qtKey;
        quint16 vk;
    };
    const Case both[] = {
        {Qt::Key_A, 0x41},      {Qt::Key_Z, 0x5A},     {Qt::Key_0, 0x30},     {Qt::Key_9, 0x39},
        {Qt::Key_F1, 0x70},     {Qt::Key_F12, 0x7B},   {Qt::Key_F24, 0x87},   {Qt::Key_Return, 0x0D},
        {Qt::Key_Escape, 0x1B}, {Qt::Key_Tab, 0x09},   {Qt::Key_Space, 0x20}, {Qt::Key_Delete, 0x2E},
        {Qt::Key_Left, 0x25},   {Qt::Key_Down, 0x28},  {Qt::Key_PageUp, 0x21}, {Qt::Key_Minus, 0xBD},
    };
    for (const Case& c : both) {
        EXPECT_EQ(VirtualKeyFromQtKey(c.qtKey), c.vk) << Qt::Key(c.qtKey);
        EXPECT_EQ(QtKeyFromVirtualKey(c.vk), c.qtKey) << c.vk;
    }
    // Keys sharing a code, and keys without one.
    EXPECT_EQ(VirtualKeyFromQtKey(Qt::Key_Enter), 0x0D);
    EXPECT_EQ(VirtualKeyFromQtKey(Qt::Key_Backtab), 0x09);
    EXPECT_EQ(VirtualKeyFromQtKey(Qt::Key_unknown), 0);
    EXPECT_EQ(VirtualKeyFromQtKey(Qt::Key_Ccedilla), 0);
    EXPECT_EQ(QtKeyFromVirtualKey(0x07), int(Qt::Key_unknown));
}
