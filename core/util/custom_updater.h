#pragma once

#include <QObject>

namespace lorvane::core {

// A nesting counter for "updating" states: Start and Finish bracket the
// state, Contains tells whether any bracket is open. Finish never goes
// below zero.
class TCustomUpdater : public QObject {
    Q_OBJECT
public:
    explicit TCustomUpdater(QObject* AOwner = nullptr);

    virtual void Start();
    virtual void Finish();
    bool Contains() const { return fUpdates > 0; }

protected:
    qint32 fUpdates = 0;
};

} // namespace lorvane::core
