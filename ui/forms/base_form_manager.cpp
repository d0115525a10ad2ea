#include "ui/forms/base_form_manager.h"

#include "core/util/app_exec.h"
#include "core/util/exception.h"
#include "core/util/exception_hook.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QStatusTipEvent>
#include <QTimer>
#include <QWidget>

namespace lorvane::ui {

namespace {

QPointer<TBaseFormManager>& instanceSlot()
{
    static QPointer<TBaseFormManager> instance;
    return instance;
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

TBaseFormManager::TBaseFormManager(QObject* AOwner)
    : QObject(AOwner)
    , fIdleTimer(new QTimer(this))
    , fIniFileName(core::TAppExec::RelativeDir(QStringLiteral("forms.ini")))
{
    fIdleTimer->setInterval(5000);
    connect(fIdleTimer, &QTimer::timeout, this, &TBaseFormManager::idleTick);
    fIdleTimer->start();
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TBaseFormManager::appIdle);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TBaseFormManager::~TBaseFormManager()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

TBaseFormManager* TBaseFormManager::GetInstance()
{
    QPointer<TBaseFormManager>& slot = instanceSlot();
    if (!slot)
        slot = new TBaseFormManager(QCoreApplication::instance());
    return slot.data();
}

TBaseFormManager* TBaseFormManager::Instance()
{
    return instanceSlot().data();
}

void TBaseFormManager::ResetInstance()
{
    delete instanceSlot().data();
    instanceSlot() = nullptr;
}

int TBaseFormManager::IdleInterval() const
{
    return fIdleTimer->interval();
}

void TBaseFormManager::SetIdleInterval(int AValue)
{
    fIdleTimer->setInterval(AValue);
}

void TBaseFormManager::DoFormCreate(QWidget* AForm)
{
    if (fOnFormCreate)
        fOnFormCreate(AForm);
}

void TBaseFormManager::DoFormDestroy(QWidget* AForm)
{
    if (fOnFormDestroy)
        fOnFormDestroy(AForm);
}

void TBaseFormManager::DoFormShow(QWidget* AForm)
{
    if (fOnFormShow)
        fOnFormShow(AForm);
}

void TBaseFormManager::HintChanged(const QString& AHint)
{
    fHint = AHint;
    QWidget* form = QApplication::activeWindow();
    if (!form)
        return;
    QObject* found = form->findChild<QObject*>(QStringLiteral("lbHint"));
    if (!found)
        return;
    auto* label = qobject_cast<QLabel*>(found);
    if (!label)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    label->setText(AHint);
}

bool TBaseFormManager::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    const QEvent::Type type = AEvent->type();
    if (isUserInput(type)) {
        fIdleTimer->stop();
    } else if (type == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(AEvent)->tip();
        // The tip climbs the parent chain; only a change is news, as with
        // the application's hint.
        if (tip != fHint)
            core::CallGuarded([&] { HintChanged(tip); });
    }
    return QObject::eventFilter(AWatched, AEvent);
}

void TBaseFormManager::appIdle()
{
    if (!fIdleTimer->isActive())
        fIdleTimer->start();
}

void TBaseFormManager::idleTick()
{
    core::CallGuarded([this] {
        if (fOnFormIdle)
            fOnFormIdle(QApplication::activeWindow());
    });
}

} // namespace lorvane::ui
