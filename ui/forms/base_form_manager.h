#pragma once

#include "core/util/exception.h"
#include "ui/forms/base_actions.h"

#include <QObject>
#include <QString>

class QEvent;
class QTimer;
class QWidget;

namespace lorvane::ui {

// A component of a name that is not of the class its role needs.
class EInvalidCast : public core::Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EInvalidCast"); }
};

// The one form manager: where forms.ini lies, whether Enter moves on as Tab
// does, the events every base form reports (creation, destruction, show and
// idleness) and the hint label of the active form.
//
// Idleness: whenever the event loop runs out of work the idle timer is
// switched on (when it is off); every input of the user (keys, mouse, wheel,
// touch) switches it off. So OnFormIdle fires with the active window as
// sender once IdleInterval has passed without input, and every IdleInterval
// while that lasts.
class TBaseFormManager : public QObject {
    Q_OBJECT
public:
    explicit TBaseFormManager(QObject* AOwner = nullptr);
    ~TBaseFormManager() override;

    // The process-wide manager, created on first use with the application
    // object as owner. Main thread only.
    static TBaseFormManager* GetInstance();
    // The process-wide manager when it exists; never creates it.
    static TBaseFormManager* Instance();
    // For tests: destroys the process-wide manager; the next GetInstance
    // makes a new one (reading the program folder afresh).
    static void ResetInstance();

    // "forms.ini" in the program folder, fixed when the manager is made.
    const QString& IniFileName() const { return fIniFileName; }
    void SetIniFileName(const QString& AValue) { fIniFileName = AValue; }
    bool UseEnterAsTab() const { return fUseEnterAsTab; }
    void SetUseEnterAsTab(bool AValue) { fUseEnterAsTab = AValue; }
    // Milliseconds; 5000 from creation.
    int IdleInterval() const;
    void SetIdleInterval(int AValue);
    QTimer* IdleTimer() const { return fIdleTimer; }

    const TNotifyEvent& OnFormCreate() const { return fOnFormCreate; }
    void SetOnFormCreate(TNotifyEvent AEvent) { fOnFormCreate = std::move(AEvent); }
    const TNotifyEvent& OnFormDestroy() const { return fOnFormDestroy; }
    void SetOnFormDestroy(TNotifyEvent AEvent) { fOnFormDestroy = std::move(AEvent); }
    const TNotifyEvent& OnFormIdle() const { return fOnFormIdle; }
    void SetOnFormIdle(TNotifyEvent AEvent) { fOnFormIdle = std::move(AEvent); }
    const TNotifyEvent& OnFormShow() const { return fOnFormShow; }
    void SetOnFormShow(TNotifyEvent AEvent) { fOnFormShow = std::move(AEvent); }

    void DoFormCreate(QWidget* AForm);
    void DoFormDestroy(QWidget* AForm);
    void DoFormShow(QWidget* AForm);

    // The application's hint changed: the active window's child named
    // "lbHint" shows it. Raises EInvalidCast when that child is no label.
    void HintChanged(const QString& AHint);
    // The application's current hint (the status tip last seen).
    const QString& Hint() const { return fHint; }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void appIdle();
    void idleTick();

    QTimer* fIdleTimer;
    QString fIniFileName;
    bool fUseEnterAsTab = true;
    QString fHint;
    TNotifyEvent fOnFormCreate;
    TNotifyEvent fOnFormDestroy;
    TNotifyEvent fOnFormIdle;
    TNotifyEvent fOnFormShow;
};

// TBaseFormManager::GetInstance.
inline TBaseFormManager* BaseFormManager()
{
    return TBaseFormManager::GetInstance();
}

} // namespace lorvane::ui
