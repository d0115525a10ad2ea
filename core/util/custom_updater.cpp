#include "core/util/custom_updater.h"

namespace lorvane::core {

TCustomUpdater::TCustomUpdater(QObject* AOwner)
    : QObject(AOwner)
{
}

void TCustomUpdater::Start()
{
    ++fUpdates;
}

void TCustomUpdater::Finish()
{
    if (fUpdates > 0)
        --fUpdates;
}

} // namespace lorvane::core
