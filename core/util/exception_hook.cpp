#include "core/util/exception_hook.h"

#include "core/util/exception.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace lorvane::core {

namespace {
QMutex hookMutex;
ExceptionHook& hookSlot()
{
    static ExceptionHook hook;
    return hook;
}

void warn(const std::exception& error)
{
    if (const auto* e = dynamic_cast<const Exception*>(&error))
        qWarning("%s: %s", qUtf8Printable(e->className()), qUtf8Printable(e->message()));
    else
        qWarning("%s", error.what());
}
} // namespace

ExceptionHook SetExceptionHook(ExceptionHook hook)
{
    QMutexLocker lock(&hookMutex);
    std::swap(hookSlot(), hook);
    return hook;
}

void ShowException(const std::exception& error)
{
    if (dynamic_cast<const EAbort*>(&error))
        return;
    ExceptionHook hook;
    {
        QMutexLocker lock(&hookMutex);
        hook = hookSlot();
    }
    if (hook)
        hook(error);
    else
        warn(error);
}

void HandleCurrentException() noexcept
{
    // The hook runs user code (a dialog); nothing it raises may escape either.
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            ShowException(e);
        } catch (...) {
            ShowException(Exception(QStringLiteral("Unknown exception")));
        }
    } catch (const std::exception& e) {
        warn(e);
    } catch (...) {
        qWarning("Unknown exception in the exception hook");
    }
}

} // namespace lorvane::core
