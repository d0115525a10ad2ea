#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

namespace lorvane::core {

class TObjectEvent;

// What a listener of a TObjectEvent implements (beside being a QObject).
class IObjectEventListener {
public:
    virtual ~IObjectEventListener() = default;
    virtual void NotifyEvent(QObject* ASender, TObjectEvent* AEvent) = 0;
};

// A list of listener objects that an event calls through an interface each
// listener may or may not implement. The list references its listeners and
// never owns them; a listener appears at most once, and a destroyed listener
// leaves every event it was listed in.
//
// Notifications may change the list while they run: a listener removed or
// destroyed during a notification is not called afterwards, one added is
// called from the next notification on, and a listener may even destroy the
// event (the walk then stops).
class TEvent : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(int ID READ ID WRITE SetID)
    Q_PROPERTY(int Count READ Count)
public:
    explicit TEvent(QObject* AOwner = nullptr);
    ~TEvent() override;

    // Nothing for null or a listener already listed.
    void AddListener(QObject* AListener);
    // Nothing for a listener that is not listed.
    void RemoveListener(QObject* AListener);
    bool Exists(QObject* AListener) const;
    int Count() const;
    // The listener at a 0-based position, in the order of registration;
    // raises EArgumentError outside the list.
    QObject* GetListeners(int AIndex) const;

    // An identifier the event's owner may give it; the same value as Tag.
    int ID() const { return fTag; }
    void SetID(int AID) { fTag = AID; }
    int Tag() const { return fTag; }
    void SetTag(int ATag) { fTag = ATag; }

protected:
    // Calls fn(listener) for every listener that implements Interface, in
    // the order of registration, on the listeners present when the walk
    // began and still present when their turn comes. An exception from fn
    // ends the walk and propagates.
    template <class Interface, class Fn>
    void ForEachListener(Fn&& fn);

private:
    class WalkScope;

    void listenerDestroyed(QObject* AListener);
    void compact();

    // While a walk runs, removed entries become null and are squeezed out
    // when the outermost walk ends, so positions never shift under a walk.
    QList<QObject*> fListeners;
    int fWalking = 0;
    int fRemovedWhileWalking = 0;
    int fTag = 0;
};

class TEvent::WalkScope {
public:
    explicit WalkScope(TEvent* event)
        : fEvent(event)
    {
        ++event->fWalking;
    }
    ~WalkScope()
    {
        if (fEvent && --fEvent->fWalking == 0)
            fEvent->compact();
    }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;
    bool alive() const { return !fEvent.isNull(); }

private:
    QPointer<TEvent> fEvent;
};

template <class Interface, class Fn>
void TEvent::ForEachListener(Fn&& fn)
{
    WalkScope scope(this);
    const qsizetype count = fListeners.size();
    for (qsizetype i = 0; i < count; ++i) {
        QObject* listener = fListeners.at(i);
        if (!listener)
            continue;
        if (auto* target = dynamic_cast<Interface*>(listener)) {
            fn(target);
            if (!scope.alive())
                return;
        }
    }
}

// The standard event: passes a sender to every IObjectEventListener.
class TObjectEvent : public TEvent {
    Q_OBJECT
public:
    explicit TObjectEvent(QObject* AOwner = nullptr);

    virtual void NotifyListeners(QObject* ASender);
};

} // namespace lorvane::core
