#include "core/util/events.h"

#include "core/util/exception.h"

#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {

// A listener that records its calls in a shared journal and may act while
// being notified.
class Listener : public QObject, public IObjectEventListener {
public:
    Listener(QString name, QStringList* journal)
        : fName(std::move(name))
        , fJournal(journal)
    {
        setObjectName(fName);
    }
    void NotifyEvent(QObject* ASender, TObjectEvent* AEvent) override
    {
        *fJournal << fName + QLatin1Char('<') + (ASender ? ASender->objectName() : QStringLiteral("nil"))
                + QLatin1Char('@') + QString::number(AEvent->ID());
        if (onNotify)
            onNotify();
    }
    std::function<void()> onNotify;

private:
    QString fName;
    QStringList* fJournal;
};

// An event with the listeners a, b and c added in that order, all writing
// into one journal.
struct ThreeListeners {
    QStringList journal;
    TObjectEvent event;
    Listener a{QStringLiteral("a"), &journal};
    Listener b{QStringLiteral("b"), &journal};
    Listener c{QStringLiteral("c"), &journal};

    ThreeListeners()
    {
        event.AddListener(&a);
        event.AddListener(&b);
        event.AddListener(&c);
    }
};

// A component that does not listen to object events.
class Deaf : public QObject {
};

QStringList names(const TEvent& event)
{
    QStringList out;
    for (int i = 0; i < event.Count(); ++i)
        out << event.GetListeners(i)->objectName();
    return out;
}

} // namespace

TEST(Event, ListKeepsEachListenerOnceInOrder)
{
    QStringList journal;
    TObjectEvent event;
    Listener a(QStringLiteral("a"), &journal), b(QStringLiteral("b"), &journal), c(QStringLiteral("c"), &journal);

    event.AddListener(&a);
    event.AddListener(&b);
    event.AddListener(&a);
    event.AddListener(nullptr);
    EXPECT_EQ(names(event), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(event.Exists(&b));
    EXPECT_FALSE(event.Exists(&c));
    EXPECT_FALSE(event.Exists(nullptr));
    EXPECT_THROW(event.GetListeners(2), EArgumentError);
    EXPECT_THROW(event.GetListeners(-1), EArgumentError);

    event.RemoveListener(&c);
    event.RemoveListener(nullptr);
    EXPECT_EQ(event.Count(), 2);
    event.RemoveListener(&a);
    event.AddListener(&c);
    event.AddListener(&a);
    EXPECT_EQ(names(event), (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
}

TEST(Event, NotifiesInOrderAndSkipsOtherComponents)
{
    QStringList journal;
    TObjectEvent event;
    event.SetID(7);
    QObject sender;
    sender.setObjectName(QStringLiteral("form"));
    Listener a(QStringLiteral("a"), &journal), b(QStringLiteral("b"), &journal);
    Deaf deaf;
    event.AddListener(&a);
    event.AddListener(&deaf);
    event.AddListener(&b);
    EXPECT_EQ(event.Count(), 3);

    event.NotifyListeners(&sender);
    event.NotifyListeners(nullptr);
    EXPECT_EQ(journal, (QStringList{QStringLiteral("a<form@7"), QStringLiteral("b<form@7"),
                                    QStringLiteral("a<nil@7"), QStringLiteral("b<nil@7")}));
}

TEST(Event, IdIsTheTag)
{
    TEvent event;
    EXPECT_EQ(event.ID(), 0);
    event.SetID(42);
    EXPECT_EQ(event.Tag(), 42);
    EXPECT_EQ(event.property("Tag").toInt(), 42);
    event.setProperty("Tag", -3);
    EXPECT_EQ(event.ID(), -3);
    EXPECT_EQ(event.property("ID").toInt(), -3);
}

TEST(Event, DestroyedListenerLeavesEveryEvent)
{
    QStringList journal;
    TObjectEvent one, two;
    Listener a(QStringLiteral("a"), &journal);
    auto* b = new Listener(QStringLiteral("b"), &journal);
    for (TObjectEvent* e : {&one, &two}) {
        e->AddListener(&a);
        e->AddListener(b);
    }
    delete b;
    EXPECT_EQ(names(one), QStringList{QStringLiteral("a")});
    EXPECT_EQ(names(two), QStringList{QStringLiteral("a")});
    one.NotifyListeners(nullptr);
    EXPECT_EQ(journal, QStringList{QStringLiteral("a<nil@0")});

    // A listener removed earlier and destroyed later is simply gone.
    auto* c = new Listener(QStringLiteral("c"), &journal);
    one.AddListener(c);
    one.RemoveListener(c);
    delete c;
    EXPECT_EQ(one.Count(), 1);
}

TEST(Event, DestroyedEventLeavesItsListenersAlive)
{
    QStringList journal;
    auto* owner = new QObject;
    auto* event = new TObjectEvent(owner);
    Listener a(QStringLiteral("a"), &journal);
    QPointer<Listener> watch(&a);
    event->AddListener(&a);
    delete owner; // the owner frees its event
    EXPECT_FALSE(watch.isNull());
    // The listener's later destruction must not reach the freed event (ASan).
}

// What listeners may do to the list while they are being notified.
TEST(Event, ListenersChangingTheListDuringNotification)
{
    struct Case {
        const char* what;
        // Builds the scene for listeners a, b, c (in this order) and returns
        // what the first and second notification record.
        std::function<void(TObjectEvent&, Listener&, Listener*&, Listener&, QStringList&)> act;
        QStringList firstRound, secondRound;
        int countAfter;
    };
    const Case cases[] = {
        {"a removes b", [](TObjectEvent& e, Listener& a, Listener*& b, Listener&, QStringList&) {
             a.onNotify = [&e, &b] { e.RemoveListener(b); };
         }, {"a", "c"}, {"a", "c"}, 2},
        {"a destroys b", [](TObjectEvent&, Listener& a, Listener*& b, Listener&, QStringList&) {
             a.onNotify = [&b] { delete b; b = nullptr; };
         }, {"a", "c"}, {"a", "c"}, 2},
        {"b removes itself and a", [](TObjectEvent& e, Listener& a, Listener*& b, Listener&, QStringList&) {
             b->onNotify = [&e, &a, &b] { e.RemoveListener(b); e.RemoveListener(&a); };
         }, {"a", "b", "c"}, {"c"}, 1},
        {"c removes a and b (nothing left to skip)", [](TObjectEvent& e, Listener& a, Listener*& b, Listener& c, QStringList&) {
             c.onNotify = [&e, &a, &b] { e.RemoveListener(&a); e.RemoveListener(b); };
         }, {"a", "b", "c"}, {"c"}, 1},
        {"a removes then re-adds b (it moves to the end)", [](TObjectEvent& e, Listener& a, Listener*& b, Listener&, QStringList&) {
             a.onNotify = [&e, &b, once = std::make_shared<bool>(true)] {
                 if (std::exchange(*once, false)) {
                     e.RemoveListener(b);
                     e.AddListener(b);
                 }
             };
         }, {"a", "c"}, {"a", "c", "b"}, 3},
    };
    for (const auto& c : cases) {
        QStringList journal;
        TObjectEvent event;
        Listener a(QStringLiteral("a"), &journal), cc(QStringLiteral("c"), &journal);
        Listener* b = new Listener(QStringLiteral("b"), &journal);
        event.AddListener(&a);
        event.AddListener(b);
        event.AddListener(&cc);
        c.act(event, a, b, cc, journal);

        auto round = [&] {
            journal.clear();
            event.NotifyListeners(nullptr);
            QStringList who;
            for (const QString& line : std::as_const(journal))
                who << line.left(1);
            return who;
        };
        EXPECT_EQ(round(), c.firstRound) << c.what;
        EXPECT_EQ(event.Count(), c.countAfter) << c.what;
        EXPECT_EQ(round(), c.secondRound) << c.what;
        delete b;
    }
}

TEST(Event, CountAndPositionsDuringANotification)
{
    ThreeListeners three;
    QStringList& journal = three.journal;
    TObjectEvent& event = three.event;
    Listener &a = three.a, &b = three.b;
    Listener late(QStringLiteral("late"), &journal);
    QStringList seen;
    a.onNotify = [&] {
        event.RemoveListener(&b);
        event.AddListener(&late);
        seen = names(event);
        seen << QString::number(event.Count()) << (event.Exists(&b) ? QStringLiteral("b listed") : QStringLiteral("b gone"));
    };
    event.NotifyListeners(nullptr);
    // While the walk runs, the removed listener is already invisible and the
    // added one already listed, though not called in this round.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("late"), QStringLiteral("3"),
                                 QStringLiteral("b gone")}));
    EXPECT_EQ(journal, (QStringList{QStringLiteral("a<nil@0"), QStringLiteral("c<nil@0")}));
    EXPECT_EQ(names(event), (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("late")}));
}

TEST(Event, NestedNotificationAndRemovalInside)
{
    ThreeListeners three;
    QStringList& journal = three.journal;
    TObjectEvent& event = three.event;
    Listener &a = three.a, &b = three.b, &c = three.c;
    bool inner = false;
    a.onNotify = [&] {
        if (!inner) {
            inner = true;
            event.NotifyListeners(nullptr); // inner round: a (does nothing now), b, c
            inner = false;
            event.RemoveListener(&c);
        }
    };
    b.onNotify = [&] {
        if (inner)
            event.RemoveListener(&a);
    };
    event.NotifyListeners(nullptr);
    QStringList who;
    for (const QString& line : std::as_const(journal))
        who << line.left(1);
    // Outer: a [inner: a b c], then b; c removed after the inner round.
    EXPECT_EQ(who, (QStringList{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                QStringLiteral("b")}));
    EXPECT_EQ(names(event), QStringList{QStringLiteral("b")});
}

TEST(Event, ExceptionFromAListenerEndsTheWalkAndKeepsTheList)
{
    ThreeListeners three;
    QStringList& journal = three.journal;
    TObjectEvent& event = three.event;
    Listener &a = three.a, &b = three.b;
    bool fail = true;
    b.onNotify = [&] {
        event.RemoveListener(&a);
        if (fail)
            throw Exception(QStringLiteral("listener failed"));
    };
    EXPECT_THROW(event.NotifyListeners(nullptr), Exception);
    EXPECT_EQ(journal.size(), 2); // a, b; c never reached
    // The removal made during the failed walk took effect, and the list works.
    EXPECT_EQ(names(event), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    fail = false;
    journal.clear();
    event.NotifyListeners(nullptr);
    EXPECT_EQ(journal, (QStringList{QStringLiteral("b<nil@0"), QStringLiteral("c<nil@0")}));
}

TEST(Event, ListenerMayDestroyTheEvent)
{
    QStringList journal;
    auto* event = new TObjectEvent;
    QPointer<TObjectEvent> watch(event);
    Listener a(QStringLiteral("a"), &journal), b(QStringLiteral("b"), &journal);
    event->AddListener(&a);
    event->AddListener(&b);
    a.onNotify = [&] { delete event; };
    event->NotifyListeners(nullptr);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(journal, QStringList{QStringLiteral("a<nil@0")});
}
