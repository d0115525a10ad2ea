#include "core/util/app_events.h"

#include "core/util/exception.h"
#include "core/util/messages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

namespace lorvane::core {

TAppEvent::TAppEvent(QObject* AOwner)
    : TObjectEvent(AOwner)
{
}

void TAppEvent::NotifyListeners(QObject* ASender)
{
    ForEachListener<IAppEventListener>(
        [&](IAppEventListener* listener) { listener->AppEventNotify(ASender, this); });
}

TAppErrorEvent::TAppErrorEvent(QObject* AOwner)
    : TAppEvent(AOwner)
{
}

TAppKeyEvent::TAppKeyEvent(QObject* AOwner)
    : TAppEvent(AOwner)
{
}

namespace {

// An exception raised on another thread, carried to the main thread as what
// the user sees of it.
class ForwardedException : public Exception {
public:
    ForwardedException(QString AClassName, QString AMessage)
        : Exception(std::move(AMessage))
        , fClassName(std::move(AClassName))
    {
    }
    QString className() const override { return fClassName; }

private:
    QString fClassName;
};

TAppEventManager* instance = nullptr;

} // namespace

TAppEventManager::TAppEventManager(QObject* AOwner)
    : QObject(AOwner)
    , fOnError(new TAppErrorEvent(this))
    , fOnKeys(new TAppKeyEvent(this))
{
    fPreviousHook = SetExceptionHook([this](const std::exception& e) { HandleException(e); });
}

TAppEventManager::~TAppEventManager()
{
    SetExceptionHook(std::move(fPreviousHook));
    if (instance == this)
        instance = nullptr;
}

void TAppEventManager::HandleException(const std::exception& E)
{
    if (dynamic_cast<const EAbort*>(&E))
        return;
    if (thread() != QThread::currentThread()) {
        ForwardedException copy(ExceptionClassName(E), ExceptionMessage(E));
        QMetaObject::invokeMethod(this, [this, copy] { handleHere(copy); }, Qt::QueuedConnection);
        return;
    }
    handleHere(E);
}

void TAppEventManager::handleHere(const std::exception& E)
{
    fOnError->SetError(&E);
    std::exception_ptr listenerError;
    try {
        fOnError->NotifyListeners(this);
    } catch (...) {
        listenerError = std::current_exception();
    }
    fOnError->SetError(nullptr);

    // Listeners cannot suppress the dialog, not even by failing.
    ShowExceptionDialog(E);

    if (listenerError) {
        try {
            std::rethrow_exception(listenerError);
        } catch (const std::exception& e) {
            ShowExceptionDialog(e);
        } catch (...) {
            ShowExceptionDialog(Exception(QStringLiteral("Unknown exception")));
        }
    }
}

void TAppEventManager::HandleShortCut(quint16& ACharCode, qint32& AKeyData, bool& AHandled)
{
    fOnKeys->SetCharCode(ACharCode);
    fOnKeys->SetKeyData(AKeyData);
    fOnKeys->SetHandled(AHandled);
    fOnKeys->NotifyListeners(this);
    ACharCode = fOnKeys->CharCode();
    AKeyData = fOnKeys->KeyData();
    AHandled = fOnKeys->Handled();
}

TAppEventManager* TAppEventManager::GetInstance()
{
    if (!instance) {
        instance = new TAppEventManager(nullptr);
        // Gone with the application object, while Qt and the hook still stand.
        static bool cleanupRegistered = false;
        if (!cleanupRegistered && QCoreApplication::instance()) {
            qAddPostRoutine(&TAppEventManager::ResetInstance);
            cleanupRegistered = true;
        }
    }
    return instance;
}

TAppEventManager* TAppEventManager::Instance()
{
    return instance;
}

void TAppEventManager::ResetInstance()
{
    delete instance;
    instance = nullptr;
}

namespace {

struct KeyPair {
    int qtKey;
    quint16 vk;
};

// Only keys whose virtual-key code does not follow from the character.
constexpr KeyPair specialKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},       {Qt::Key_Backtab, 0x09},  {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},     {Qt::Key_Shift, 0x10},     {Qt::Key_Control, 0x11},  {Qt::Key_Alt, 0x12},
    {Qt::Key_Pause, 0x13},     {Qt::Key_CapsLock, 0x14},  {Qt::Key_Escape, 0x1B},   {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22},  {Qt::Key_End, 0x23},      {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},      {Qt::Key_Up, 0x26},        {Qt::Key_Right, 0x27},    {Qt::Key_Down, 0x28},
    {Qt::Key_Print, 0x2C},     {Qt::Key_Insert, 0x2D},    {Qt::Key_Delete, 0x2E},   {Qt::Key_Help, 0x2F},
    {Qt::Key_Meta, 0x5B},      {Qt::Key_Menu, 0x5D},      {Qt::Key_NumLock, 0x90},  {Qt::Key_ScrollLock, 0x91},
    {Qt::Key_Semicolon, 0xBA}, {Qt::Key_Equal, 0xBB},     {Qt::Key_Comma, 0xBC},    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Period, 0xBE},    {Qt::Key_Slash, 0xBF},     {Qt::Key_QuoteLeft, 0xC0}, {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC}, {Qt::Key_BracketRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},
};

} // namespace

quint16 VirtualKeyFromQtKey(int AQtKey)
{
    if ((AQtKey >= Qt::Key_0 && AQtKey <= Qt::Key_9) || (AQtKey >= Qt::Key_A && AQtKey <= Qt::Key_Z))
        return quint16(AQtKey);
    if (AQtKey >= Qt::Key_F1 && AQtKey <= Qt::Key_F24)
        return quint16(0x70 + (AQtKey - Qt::Key_F1));
    for (const KeyPair& p : specialKeys) {
        if (p.qtKey == AQtKey)
            return p.vk;
    }
    return 0;
}

int QtKeyFromVirtualKey(quint16 AVirtualKey)
{
    if ((AVirtualKey >= 0x30 && AVirtualKey <= 0x39) || (AVirtualKey >= 0x41 && AVirtualKey <= 0x5A))
        return AVirtualKey;
    if (AVirtualKey >= 0x70 && AVirtualKey <= 0x87)
        return Qt::Key_F1 + (AVirtualKey - 0x70);
    // The first pair of a code is its usual key (Tab before Backtab, Return
    // before Enter).
    for (const KeyPair& p : specialKeys) {
        if (p.vk == AVirtualKey)
            return p.qtKey;
    }
    return Qt::Key_unknown;
}

} // namespace lorvane::core
