#pragma once

#include <QString>

namespace lorvane::app {

// What the user reads when a page of the portal could not be loaded: the
// cause in plain words (Text; the advice to check the connection is the
// window's) and the engine's own code and description for whoever looks
// further (Details).
struct TNavigationFailure {
    QString Text;
    QString Details;
};

// AStatusCode as the browser reports it: an HTTP status (404, 500) for an
// error answer of the server, the engine's negative network error code
// otherwise (-102 connection refused, -105 name not resolved, ...).
TNavigationFailure DescribeNavigationError(int AStatusCode, const QString& AErrorText);

} // namespace lorvane::app
