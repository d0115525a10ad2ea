#include "core/util/exception_hook.h"

#include "core/util/exception.h"

#include <QStringList>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {
QString describe(const std::exception& e)
{
    const auto* ex = dynamic_cast<const Exception*>(&e);
    return ex ? ex->className() + QLatin1Char(':') + ex->message() : QString::fromUtf8(e.what());
}
} // namespace

TEST(ExceptionHook, GuardedCallsHandEverythingButAbortToTheHook)
{
    QStringList shown;
    const ExceptionHook previous = SetExceptionHook([&](const std::exception& e) { shown << describe(e); });

    bool ran = false;
    CallGuarded([&] { ran = true; });
    CallGuarded([] { throw EFOpenError(QStringLiteral("Cannot open file \"a\"")); });
    CallGuarded([] { throw EAbort(); });
    CallGuarded([] { throw std::logic_error("logic"); });
    CallGuarded([] { throw 42; });
    ShowException(EZeroDivide(QStringLiteral("Division by zero")));
    ShowException(EAbort());

    EXPECT_TRUE(ran);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("EFOpenError:Cannot open file \"a\""), QStringLiteral("logic"),
                                  QStringLiteral("Exception:Unknown exception"),
                                  QStringLiteral("EZeroDivide:Division by zero")}));

    // A hook that fails itself is contained too, and replacing hands back the old one.
    ExceptionHook capturing = SetExceptionHook([](const std::exception&) { throw std::runtime_error("hook broke"); });
    EXPECT_NO_THROW(CallGuarded([] { throw Exception(QStringLiteral("x")); }));
    const ExceptionHook broken = SetExceptionHook(capturing);
    ASSERT_TRUE(bool(broken));
    EXPECT_THROW(broken(Exception(QStringLiteral("y"))), std::runtime_error);
    shown.clear();
    capturing(Exception(QStringLiteral("direct")));
    CallGuarded([] { throw Exception(QStringLiteral("again")); });
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Exception:direct"), QStringLiteral("Exception:again")}));

    SetExceptionHook(previous);
}
