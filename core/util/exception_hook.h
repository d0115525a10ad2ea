#pragma once

#include <exception>
#include <functional>
#include <utility>

namespace lorvane::core {

// Where an exception goes that nobody handled: timer ticks, queued calls and
// other slots must not let it cross the event loop, so they catch it and hand
// it here. The widget layer installs the exception dialog; until then (and in
// tests that install nothing) the message goes to qWarning.
using ExceptionHook = std::function<void(const std::exception&)>;

// Replaces the hook; an empty function restores the qWarning default.
// Returns the hook that was installed before.
ExceptionHook SetExceptionHook(ExceptionHook hook);

// Hands an exception to the hook. EAbort is silent and never reaches it.
void ShowException(const std::exception& error);

// To be called inside a catch block: hands the exception being handled to
// ShowException (one that is no std::exception arrives as a plain Exception).
void HandleCurrentException() noexcept;

// Runs a callable from an event handler: whatever it raises goes to the hook
// instead of the event loop.
template <class Fn>
void CallGuarded(Fn&& fn) noexcept
{
    try {
        std::forward<Fn>(fn)();
    } catch (...) {
        HandleCurrentException();
    }
}

} // namespace lorvane::core
