#pragma once

#include <QApplication>

namespace lorvane::ui {

// The program's application object. It creates the application event
// manager and installs the Qt dialog service, and its notify is the
// backstop that keeps exceptions from crossing the event loop: whatever an
// event handler or slot raises goes to the manager (its OnError listeners,
// then the exception dialog), EAbort silently, and the loop runs on. Key
// presses pass the manager's OnKeys listeners before any control sees them.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    bool notify(QObject* AReceiver, QEvent* AEvent) override;

    // The backstop for an application object: delivers the event with the
    // widget application's own notify and takes whatever that raises.
    static bool GuardedNotify(QApplication* AApp, QObject* AReceiver, QEvent* AEvent);
};

} // namespace lorvane::ui
