#include "core/util/events.h"

#include "core/util/exception.h"

namespace lorvane::core {

TEvent::TEvent(QObject* AOwner)
    : QObject(AOwner)
{
}

TEvent::~TEvent() = default;

void TEvent::AddListener(QObject* AListener)
{
    if (!AListener || Exists(AListener))
        return;
    fListeners.append(AListener);
    // Direct: the entry must be gone before anything else can reach it.
    connect(AListener, &QObject::destroyed, this, &TEvent::listenerDestroyed, Qt::DirectConnection);
}

void TEvent::RemoveListener(QObject* AListener)
{
    if (!AListener)
        return;
    const qsizetype i = fListeners.indexOf(AListener);
    if (i < 0)
        return;
    disconnect(AListener, &QObject::destroyed, this, &TEvent::listenerDestroyed);
    if (fWalking > 0) {
        fListeners[i] = nullptr;
        ++fRemovedWhileWalking;
    } else {
        fListeners.removeAt(i);
    }
}

void TEvent::listenerDestroyed(QObject* AListener)
{
    RemoveListener(AListener);
}

bool TEvent::Exists(QObject* AListener) const
{
    return AListener && fListeners.contains(AListener);
}

int TEvent::Count() const
{
    return int(fListeners.size()) - fRemovedWhileWalking;
}

QObject* TEvent::GetListeners(int AIndex) const
{
    if (AIndex >= 0) {
        for (QObject* listener : fListeners) {
            if (listener && AIndex-- == 0)
                return listener;
        }
    }
    throw EArgumentError(QStringLiteral("Argument out of range"));
}

void TEvent::compact()
{
    if (fRemovedWhileWalking == 0)
        return;
    fListeners.removeAll(nullptr);
    fRemovedWhileWalking = 0;
}

TObjectEvent::TObjectEvent(QObject* AOwner)
    : TEvent(AOwner)
{
}

void TObjectEvent::NotifyListeners(QObject* ASender)
{
    ForEachListener<IObjectEventListener>(
        [&](IObjectEventListener* listener) { listener->NotifyEvent(ASender, this); });
}

} // namespace lorvane::core
