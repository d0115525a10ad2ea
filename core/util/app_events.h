#pragma once

#include "core/util/events.h"
#include "core/util/exception_hook.h"

#include <QObject>

#include <exception>

namespace lorvane::core {

class TAppEvent;

// What a listener of the application events implements (beside being a
// QObject).
class IAppEventListener {
public:
    virtual ~IAppEventListener() = default;
    virtual void AppEventNotify(QObject* ASender, TAppEvent* AEvent) = 0;
};

// A listener list of the application events: calls every listener that
// implements IAppEventListener with the sender and the event itself.
class TAppEvent : public TObjectEvent {
    Q_OBJECT
public:
    explicit TAppEvent(QObject* AOwner = nullptr);

    void NotifyListeners(QObject* ASender) override;
};

// An exception nobody handled. Error is valid only while the listeners run.
class TAppErrorEvent : public TAppEvent {
    Q_OBJECT
public:
    explicit TAppErrorEvent(QObject* AOwner = nullptr);

    const std::exception* Error() const { return fError; }
    void SetError(const std::exception* AError) { fError = AError; }

private:
    const std::exception* fError = nullptr;
};

// A key pressed, before any control sees it. CharCode is the key's
// virtual-key code and KeyData the key message's data word (repeat count in
// bits 0-15, scan code in 16-23, Alt held in bit 29, auto-repeat in bit 30);
// a listener may change the key or mark it handled, which swallows it.
class TAppKeyEvent : public TAppEvent {
    Q_OBJECT
public:
    explicit TAppKeyEvent(QObject* AOwner = nullptr);

    quint16 CharCode() const { return fCharCode; }
    void SetCharCode(quint16 AValue) { fCharCode = AValue; }
    bool Handled() const { return fHandled; }
    void SetHandled(bool AValue) { fHandled = AValue; }
    qint32 KeyData() const { return fKeyData; }
    void SetKeyData(qint32 AValue) { fKeyData = AValue; }

private:
    quint16 fCharCode = 0;
    bool fHandled = false;
    qint32 fKeyData = 0;
};

// Takes the application's exception and key events and passes them to
// listeners. Creating a manager makes it the exception hook (every exception
// that reaches the hook or the application's event-loop backstop comes
// here); destroying it puts the previous hook back.
class TAppEventManager : public QObject {
    Q_OBJECT
public:
    explicit TAppEventManager(QObject* AOwner = nullptr);
    ~TAppEventManager() override;

    TAppErrorEvent* OnError() const { return fOnError; }
    TAppKeyEvent* OnKeys() const { return fOnKeys; }

    // An exception that reached the application: the OnError listeners see
    // it first, then the exception dialog always shows it. A listener that
    // raises cannot stop the dialog; its own error is shown after it. EAbort
    // is silent. From another thread the exception (its class name and
    // message) is handed to the main thread.
    void HandleException(const std::exception& E);
    // A key before any control sees it: the OnKeys listeners may change the
    // three values, which go back to the caller.
    void HandleShortCut(quint16& ACharCode, qint32& AKeyData, bool& AHandled);

    // The process-wide manager, created on first use (without owner) and
    // destroyed with the application object.
    static TAppEventManager* GetInstance();
    // The process-wide manager when it exists, else null; never creates it.
    static TAppEventManager* Instance();
    // For tests: destroys the process-wide manager.
    static void ResetInstance();

private:
    void handleHere(const std::exception& E);

    TAppErrorEvent* fOnError;
    TAppKeyEvent* fOnKeys;
    ExceptionHook fPreviousHook;
};

// The virtual-key code of a Qt key (Qt::Key); 0 when the key has none.
quint16 VirtualKeyFromQtKey(int AQtKey);
// The Qt key (Qt::Key) of a virtual-key code; Qt::Key_unknown when none.
int QtKeyFromVirtualKey(quint16 AVirtualKey);

} // namespace lorvane::core
