#pragma once

#include <QObject>

#include <functional>

class QTimer;

namespace lorvane::core {

// A procedure to run later, without arguments.
using TDelayedProc = std::function<void()>;

// Runs one procedure once, some milliseconds after it was posted; a new post
// replaces whatever was pending, so of several quick posts only the last
// runs. The procedure runs from the event loop: it may post again (that new
// post is kept) or destroy the handler (the running procedure lives until
// it returns). What it raises goes to the exception hook, never into the
// event loop. Destroying the handler drops a pending procedure unrun.
class TDelayHandler : public QObject {
    Q_OBJECT
public:
    explicit TDelayHandler(QObject* AOwner = nullptr);
    ~TDelayHandler() override;

    void PostDelayed(TDelayedProc AProc, int ADelay);
    // Whether a procedure waits to run.
    bool Pending() const;

private:
    void tick();

    QTimer* fTimer;
    TDelayedProc fProc;
};

} // namespace lorvane::core
