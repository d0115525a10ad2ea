#include "core/util/delay_handler.h"

#include "core/util/exception.h"
#include "core/util/exception_hook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {

// Runs the event loop for a while, or until done() holds.
void spin(int ms, const std::function<bool()>& done = {})
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms && !(done && done()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST(DelayHandler, OnlyTheLastOfSeveralPostsRunsOnce)
{
    TDelayHandler handler;
    QStringList ran;
    handler.PostDelayed([&] { ran << QStringLiteral("first"); }, 20);
    handler.PostDelayed([&] { ran << QStringLiteral("second"); }, 200);
    handler.PostDelayed([&] { ran << QStringLiteral("third"); }, 40);
    EXPECT_TRUE(handler.Pending());
    EXPECT_TRUE(ran.isEmpty()); // never at once
    spin(400);
    EXPECT_EQ(ran, QStringList{QStringLiteral("third")});
    EXPECT_FALSE(handler.Pending());

    // The delay restarts with each post: a post just before the tick delays it.
    QElapsedTimer timer;
    qint64 ranAt = -1;
    timer.start();
    handler.PostDelayed([&] { ranAt = timer.elapsed(); }, 100);
    spin(60);
    handler.PostDelayed([&] { ranAt = timer.elapsed(); }, 100);
    spin(600, [&] { return ranAt >= 0; });
    EXPECT_GE(ranAt, 150);
}

TEST(DelayHandler, PostFromInsideTheProcedureIsKept)
{
    TDelayHandler handler;
    QStringList ran;
    handler.PostDelayed(
        [&] {
            ran << QStringLiteral("outer");
            handler.PostDelayed([&] { ran << QStringLiteral("inner"); }, 10);
            ran << (handler.Pending() ? QStringLiteral("pending") : QStringLiteral("lost"));
        },
        10);
    spin(500, [&] { return ran.size() >= 3; });
    spin(50);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("outer"), QStringLiteral("pending"), QStringLiteral("inner")}));
    EXPECT_FALSE(handler.Pending());
}

TEST(DelayHandler, DestroyedHandlerDropsItsPendingProcedure)
{
    bool ran = false;
    auto* handler = new TDelayHandler;
    handler->PostDelayed([&] { ran = true; }, 10);
    delete handler;
    spin(100);
    EXPECT_FALSE(ran);

    // Owned handlers go with their owner.
    auto* owner = new QObject;
    auto* owned = new TDelayHandler(owner);
    owned->PostDelayed([&] { ran = true; }, 10);
    delete owner;
    spin(100);
    EXPECT_FALSE(ran);
}

TEST(DelayHandler, ProcedureMayDestroyItsHandler)
{
    auto* handler = new TDelayHandler;
    QPointer<TDelayHandler> watch(handler);
    QString seen;
    // The captured text lives in the procedure: it must still be there after
    // the handler that held the procedure is gone.
    const QString text = QStringLiteral("still here, not freed with the handler");
    handler->PostDelayed(
        [handler, text, &seen] {
            delete handler;
            seen = text;
        },
        5);
    spin(500, [&] { return !seen.isEmpty(); });
    EXPECT_EQ(seen, text);
    EXPECT_TRUE(watch.isNull());
}

TEST(DelayHandler, ExceptionGoesToTheHookNotTheEventLoop)
{
    QStringList shown;
    ExceptionHook previous = SetExceptionHook([&](const std::exception& e) {
        const auto* ex = dynamic_cast<const Exception*>(&e);
        shown << (ex ? ex->className() + QLatin1Char(':') + ex->message() : QString::fromUtf8(e.what()));
    });
    TDelayHandler handler;
    bool after = false;
    handler.PostDelayed([] { throw EConvertError(QStringLiteral("'x' is not a valid integer value")); }, 5);
    spin(300, [&] { return !shown.isEmpty(); });
    // A silent abort shows nothing; a foreign exception still gets through.
    handler.PostDelayed([] { throw EAbort(); }, 5);
    spin(100);
    handler.PostDelayed([] { throw std::runtime_error("plain"); }, 5);
    spin(300, [&] { return shown.size() >= 2; });
    handler.PostDelayed([&] { after = true; }, 5);
    spin(300, [&] { return after; });
    SetExceptionHook(previous);

    EXPECT_EQ(shown, (QStringList{QStringLiteral("EConvertError:'x' is not a valid integer value"),
                                  QStringLiteral("plain")}));
    EXPECT_TRUE(after); // the handler still works after the failures
}
