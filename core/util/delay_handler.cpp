#include "core/util/delay_handler.h"

#include "core/util/exception_hook.h"

#include <QTimer>

namespace lorvane::core {

TDelayHandler::TDelayHandler(QObject* AOwner)
    : QObject(AOwner)
    , fTimer(new QTimer(this))
{
    fTimer->setSingleShot(true);
    connect(fTimer, &QTimer::timeout, this, &TDelayHandler::tick);
}

TDelayHandler::~TDelayHandler() = default;

void TDelayHandler::PostDelayed(TDelayedProc AProc, int ADelay)
{
    fTimer->stop();
    fProc = std::move(AProc);
    fTimer->start(qMax(0, ADelay));
}

bool TDelayHandler::Pending() const
{
    return fTimer->isActive() && bool(fProc);
}

void TDelayHandler::tick()
{
    fTimer->stop();
    // The procedure leaves the handler before it runs: a post made while it
    // runs stores a new one instead of being released afterwards, and a
    // procedure that destroys the handler still runs to its end. Nothing
    // below touches the handler again.
    TDelayedProc proc = std::move(fProc);
    fProc = nullptr;
    if (proc)
        CallGuarded(proc);
}

} // namespace lorvane::core
