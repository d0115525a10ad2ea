#include "ui/forms/base_form_keys.h"

#include "core/util/exception_hook.h"
#include "ui/forms/base_form.h"
#include "ui/forms/base_form_manager.h"
#include "ui/forms/form_helpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

// The base form's keys (Enter as Tab, Esc, the skipped key, the form's own
// key handler) and its focus helpers.

namespace lorvane::ui {

namespace {

constexpr char chEnter = kEnterChar;
constexpr char chEscape = kEscapeChar;

bool canTakeFocus(const QWidget* AWidget)
{
    return AWidget->isVisible() && AWidget->isEnabled() && AWidget->focusPolicy() != Qt::NoFocus;
}

} // namespace

QChar KeyChar(const QKeyEvent* AEvent)
{
    if (AEvent->modifiers() & Qt::AltModifier)
        return {};
    switch (AEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QLatin1Char((AEvent->modifiers() & Qt::ControlModifier) ? '\n' : chEnter);
    case Qt::Key_Escape:
        return QLatin1Char(chEscape);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {};
    default:
        break;
    }
    const QString text = AEvent->text();
    return text.isEmpty() ? QChar() : text.at(0);
}

TBaseForm* BaseFormOf(QWidget* AWidget)
{
    for (QWidget* w = AWidget; w; w = w->parentWidget()) {
        if (auto* form = qobject_cast<TBaseForm*>(w))
            return form;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Keys

TBaseForm* TBaseForm::SkipNextKeyPress()
{
    fKeyEventDisabled = true;
    return this;
}

bool TBaseForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::KeyPress && AWatched->isWidgetType())
        return previewKey(AWatched, static_cast<QKeyEvent*>(AEvent));
    return false;
}

bool TBaseForm::previewKey(QObject* AWatched, QKeyEvent* AEvent)
{
    auto* target = static_cast<QWidget*>(AWatched);
    if (fSendingReplacement || BaseFormOf(target) != this)
        return false;
    // A key the focused control leaves alone climbs to its parents; the form
    // looks at it once, when it reaches the first of them.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == target->window() && target != focus)
        return false;
    if (!fKeyPreview && target != this)
        return false;
    const QChar original = KeyChar(AEvent);
    if (original.isNull())
        return false;
    QChar key = original;
    bool failed = false;
    core::CallGuarded([&] {
        try {
            KeyPress(key);
        } catch (...) {
            failed = true;
            throw;
        }
    });
    if (failed || key.isNull())
        return true;
    if (key == original)
        return false;
    // The handler typed another character instead.
    QKeyEvent replacement(QEvent::KeyPress, 0, AEvent->modifiers(), QString(key));
    fSendingReplacement = true;
    QCoreApplication::sendEvent(target, &replacement);
    fSendingReplacement = false;
    return true;
}

void TBaseForm::KeyPress(QChar& Key)
{
    if (fKeyEventDisabled) {
        fKeyEventDisabled = false;
        Key = QChar();
        return;
    }
    if (fOnKeyPress)
        fOnKeyPress(this, Key);
    if (Key == QLatin1Char(chEnter)) {
        if (TBaseFormManager::GetInstance()->UseEnterAsTab() && CanEnterAsTab()) {
            SelectNextControl();
            Key = QChar();
        }
    } else if (Key == QLatin1Char(chEscape)) {
        if (fKeyEscape) {
            Close();
            Key = QChar();
        }
    }
}

void TBaseForm::keyPressEvent(QKeyEvent* AEvent)
{
    // Esc closes a form only through KeyPress, when KeyEscape allows it.
    if (AEvent->key() == Qt::Key_Escape) {
        AEvent->accept();
        return;
    }
    // A base form has no default button: Enter belongs to the focused
    // control (a focused button presses itself), never to a button
    // elsewhere on the form that a dialog would press.
    if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
        QWidget::keyPressEvent(AEvent);
        return;
    }
    QDialog::keyPressEvent(AEvent);
}

bool TBaseForm::CanEnterAsTab()
{
    QWidget* active = focusWidget();
    if (!active)
        return true;
    if (qobject_cast<QPushButton*>(active))
        return false;
    // A cell editor belongs to its grid.
    for (QWidget* w = active; w && w != this; w = w->parentWidget())
        if (qobject_cast<QTableView*>(w))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Focus

void TBaseForm::FocusFirstControl()
{
    SelectFirstControl(this);
}

void TBaseForm::SelectNextControl()
{
    focusNextPrevChild(true);
}

bool TBaseForm::TryFocusControl(QWidget* ACtrl)
{
    if (!ACtrl || !isVisible() || !canTakeFocus(ACtrl) || !isEnabled())
        return false;
    try {
        ACtrl->setFocus(Qt::OtherFocusReason);
        return ACtrl->hasFocus();
    } catch (...) {
        return false;
    }
}

bool TBaseForm::TryFocusControl(const QList<QWidget*>& ACtrls)
{
    for (QWidget* control : ACtrls)
        if (TryFocusControl(control))
            return true;
    return false;
}

} // namespace lorvane::ui
