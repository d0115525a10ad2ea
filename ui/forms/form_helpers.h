#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace lorvane::ui {

// The screen's work area (the screen without task bars and docks) that form
// sizes are shares of. Tests fix it with SetWorkAreaProvider.
using WorkAreaProvider = std::function<QRect()>;
// The primary screen's available geometry unless replaced.
QRect ScreenWorkArea();
// Replaces the provider; an empty function restores the screen. Returns the
// previous one (empty: the screen).
WorkAreaProvider SetWorkAreaProvider(WorkAreaProvider AProvider);

// Sizes a form: a width up to 1 is a share of the work area's width, a
// greater one pixels, 0 or less keeps the width (truncated to whole pixels);
// the height likewise. The controls listed keep their position and grow (or
// shrink) by as much as the form did, in both directions.
void ResizeForm(QWidget* AForm, const QList<QWidget*>& AControls, double AHeight, double AWidth);

// Whether a control can take the focus now: visible, enabled, accepting
// focus, in an enabled window.
bool CanFocus(const QWidget* AControl);
// Focuses the form's first control in tab order that can take the focus.
void SelectFirstControl(QWidget* AForm);

// Whether the form is a child window of an MDI area.
bool IsMDIChild(const QWidget* AForm);
// Shows a form: an MDI child, while the main window is an MDI frame, is
// shown when hidden and brought to the front, and lives on (result 0); any
// other form runs modally through the dialog service and is deleted
// afterwards, also when running it raised. The caller must not use a
// non-MDI form after the call.
int ShowFormModal(QWidget* AForm);
// Creates a form (no parent: the application owns top-level windows) and
// shows it with ShowFormModal.
int ShowFormClass(const std::function<QWidget*()>& ACreate);
template <class TForm>
int ShowFormClass()
{
    return ShowFormClass([] { return new TForm(nullptr); });
}

// Puts the form into the MDI area as a child window (once), shows it and
// makes it the active child. Closing the child window deletes it and the form.
QMdiSubWindow* ShowMDIChild(QMdiArea* AArea, QWidget* AForm);

// The error box; then the control, when given and able to, takes the focus;
// then the silent abort.
[[noreturn]] void ShowErrorAndAbort(const QString& AText, QWidget* AControl);

} // namespace lorvane::ui
