#include "ui/forms/form_helpers.h"

#include "core/util/app_exec.h"
#include "core/util/dialog_service.h"
#include "core/util/messages.h"
#include "ui/forms/base_form.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace lorvane::ui {

using namespace lorvane::core;

namespace {

WorkAreaProvider& providerSlot()
{
    static WorkAreaProvider provider;
    return provider;
}

int newExtent(double AArgument, int ACurrent, int AWorkArea)
{
    if (!(AArgument > 0))
        return ACurrent;
    return int(AArgument <= 1 ? AArgument * AWorkArea : AArgument);
}

} // namespace

QRect ScreenWorkArea()
{
    if (const WorkAreaProvider& provider = providerSlot())
        return provider();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return {};
}

WorkAreaProvider SetWorkAreaProvider(WorkAreaProvider AProvider)
{
    std::swap(providerSlot(), AProvider);
    return AProvider;
}

void ResizeForm(QWidget* AForm, const QList<QWidget*>& AControls, double AHeight, double AWidth)
{
    if (!AForm)
        return;
    const QRect area = ScreenWorkArea();
    const int width = newExtent(AWidth, AForm->width(), area.width());
    const int height = newExtent(AHeight, AForm->height(), area.height());
    const int dW = width - AForm->width();
    const int dH = height - AForm->height();
    AForm->resize(width, height);
    for (QWidget* control : AControls) {
        if (control)
            control->resize(control->width() + dW, control->height() + dH);
    }
}

bool CanFocus(const QWidget* AControl)
{
    if (!AControl || !AControl->isVisible() || !AControl->isEnabled())
        return false;
    if (AControl->focusPolicy() == Qt::NoFocus)
        return false;
    const QWidget* window = AControl->window();
    return window && window->isEnabled();
}

void SelectFirstControl(QWidget* AForm)
{
    if (!AForm)
        return;
    // The focus chain is the tab order; it runs through every widget of the
    // window and comes back to the start.
    for (QWidget* w = AForm->nextInFocusChain(); w && w != AForm; w = w->nextInFocusChain()) {
        if (AForm->isAncestorOf(w) && CanFocus(w) && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool IsMDIChild(const QWidget* AForm)
{
    return AForm && qobject_cast<const QMdiSubWindow*>(AForm->parentWidget()) != nullptr;
}

int ShowFormModal(QWidget* AForm)
{
    if (!AForm)
        return mrNone;
    if (TAppExec::IsMDI() && IsMDIChild(AForm)) {
        BringMDIChildToFront(AForm);
        return mrNone;
    }
    // Deleted however the run ends; a form that deleted itself on close is
    // not deleted twice.
    QPointer<QWidget> form(AForm);
    struct Deleter {
        QPointer<QWidget>& form;
        ~Deleter() { delete form.data(); }
    } deleter{form};
    return DialogService().ExecModal(AForm);
}

int ShowFormClass(const std::function<QWidget*()>& ACreate)
{
    return ShowFormModal(ACreate());
}

QMdiSubWindow* ShowMDIChild(QMdiArea* AArea, QWidget* AForm)
{
    if (!AArea || !AForm)
        return nullptr;
    auto* sub = qobject_cast<QMdiSubWindow*>(AForm->parentWidget());
    if (!sub || sub->mdiArea() != AArea) {
        sub = AArea->addSubWindow(AForm);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    AForm->show();
    sub->show();
    AArea->setActiveSubWindow(sub);
    return sub;
}

void ShowErrorAndAbort(const QString& AText, QWidget* AControl)
{
    QPointer<QWidget> control(AControl);
    core::ShowErrorAndAbort(AText, [control] {
        if (CanFocus(control))
            control->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace lorvane::ui
