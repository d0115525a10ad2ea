#include "ui/controls/application.h"

#include "core/util/app_events.h"
#include "core/util/exception_hook.h"
#include "ui/forms/qt_dialog_service.h"

#include <QKeyEvent>
#include <QWidget>

#include <utility>

namespace lorvane::ui {

using namespace lorvane::core;

namespace {

// Qt first offers a key to the shortcuts (ShortcutOverride), then delivers
// it (KeyPress). Listeners hear a key once, at the first of the two; what
// they decided is kept for the key press that follows.
struct KeyDecision {
    bool valid = false;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    quint64 timestamp = 0;
    quint16 charCode = 0;
    bool handled = false;
};

KeyDecision pendingKey;
// While a replaced key is delivered, Qt offers it to the shortcuts again;
// the listeners already had it.
bool deliveringReplacement = false;

qint32 keyData(const QKeyEvent& AEvent)
{
    qint32 data = qint32(qMax(1, AEvent.count()) & 0xFFFF);
    data |= qint32(AEvent.nativeScanCode() & 0xFF) << 16;
    if (AEvent.modifiers() & Qt::AltModifier)
        data |= 1 << 29;
    if (AEvent.isAutoRepeat())
        data |= 1 << 30;
    return data;
}

bool sameKey(const KeyDecision& ADecision, const QKeyEvent& AEvent)
{
    return ADecision.valid && ADecision.key == AEvent.key() && ADecision.modifiers == AEvent.modifiers()
        && ADecision.timestamp == AEvent.timestamp();
}

// The listeners' decision on a key; false when the key has no virtual-key
// code and so is not offered to them.
bool decide(TAppEventManager& AManager, const QKeyEvent& AEvent, KeyDecision& ADecision)
{
    const quint16 original = VirtualKeyFromQtKey(AEvent.key());
    if (original == 0)
        return false;
    quint16 charCode = original;
    qint32 data = keyData(AEvent);
    bool handled = false;
    AManager.HandleShortCut(charCode, data, handled);
    ADecision.valid = true;
    ADecision.key = AEvent.key();
    ADecision.modifiers = AEvent.modifiers();
    ADecision.timestamp = AEvent.timestamp();
    ADecision.charCode = charCode;
    ADecision.handled = handled;
    return true;
}

bool changed(const KeyDecision& ADecision)
{
    return ADecision.charCode != VirtualKeyFromQtKey(ADecision.key);
}

// The text a replaced key types.
QString keyText(int AQtKey, Qt::KeyboardModifiers AModifiers)
{
    if (AModifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    if (AQtKey >= Qt::Key_A && AQtKey <= Qt::Key_Z) {
        const QChar c(AQtKey);
        return (AModifiers & Qt::ShiftModifier) ? QString(c) : QString(c.toLower());
    }
    if (AQtKey >= Qt::Key_0 && AQtKey <= Qt::Key_9 && !(AModifiers & Qt::ShiftModifier))
        return QString(QChar(AQtKey));
    switch (AQtKey) {
    case Qt::Key_Space:
        return QStringLiteral(" ");
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    default:
        return {};
    }
}

bool deliver(QApplication* AApp, QObject* AReceiver, QEvent* AEvent)
{
    return AApp->QApplication::notify(AReceiver, AEvent);
}

bool notifyKey(QApplication* AApp, TAppEventManager& AManager, QObject* AReceiver, QKeyEvent* AEvent)
{
    if (AEvent->type() == QEvent::ShortcutOverride) {
        KeyDecision decision;
        if (!decide(AManager, *AEvent, decision))
            return deliver(AApp, AReceiver, AEvent);
        pendingKey = decision;
        if (decision.handled || changed(decision)) {
            // Accepting the override keeps the shortcuts from the key; the key
            // press that follows is then swallowed or replaced.
            AEvent->accept();
            return true;
        }
        return deliver(AApp, AReceiver, AEvent);
    }

    KeyDecision decision;
    if (sameKey(pendingKey, *AEvent))
        decision = pendingKey;
    else if (!decide(AManager, *AEvent, decision))
        decision.valid = false;
    pendingKey.valid = false;
    if (!decision.valid)
        return deliver(AApp, AReceiver, AEvent);
    if (decision.handled) {
        AEvent->accept();
        return true;
    }
    if (changed(decision)) {
        const int key = QtKeyFromVirtualKey(decision.charCode);
        QKeyEvent replaced(QEvent::KeyPress, key, AEvent->modifiers(), keyText(key, AEvent->modifiers()),
                           AEvent->isAutoRepeat(), quint16(AEvent->count()));
        replaced.setTimestamp(AEvent->timestamp());
        const bool wasDelivering = std::exchange(deliveringReplacement, true);
        bool result = false;
        try {
            result = deliver(AApp, AReceiver, &replaced);
        } catch (...) {
            deliveringReplacement = wasDelivering;
            throw;
        }
        deliveringReplacement = wasDelivering;
        AEvent->setAccepted(replaced.isAccepted());
        return result;
    }
    return deliver(AApp, AReceiver, AEvent);
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    TAppEventManager::GetInstance();
    InstallQtDialogService();
}

TApplication::~TApplication()
{
    UninstallQtDialogService();
    TAppEventManager::ResetInstance();
}

bool TApplication::notify(QObject* AReceiver, QEvent* AEvent)
{
    return GuardedNotify(this, AReceiver, AEvent);
}

bool TApplication::GuardedNotify(QApplication* AApp, QObject* AReceiver, QEvent* AEvent)
{
    try {
        TAppEventManager* manager = TAppEventManager::Instance();
        if (manager && AEvent && !deliveringReplacement) {
            // A key press reaches the window first and is forwarded to the
            // focus widget; only the widget's delivery counts, and only keys
            // that came from the keyboard.
            const QEvent::Type type = AEvent->type();
            if (type == QEvent::ShortcutOverride
                || (type == QEvent::KeyPress && AEvent->spontaneous() && AReceiver && AReceiver->isWidgetType()))
                return notifyKey(AApp, *manager, AReceiver, static_cast<QKeyEvent*>(AEvent));
        }
        return deliver(AApp, AReceiver, AEvent);
    } catch (...) {
        // The manager is the exception hook; EAbort stays silent there.
        HandleCurrentException();
        return false;
    }
}

} // namespace lorvane::ui
