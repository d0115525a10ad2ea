#pragma once

#include <QChar>

class QKeyEvent;
class QWidget;

namespace lorvane::ui {

class TBaseForm;

// The characters of the keys a base form acts on.
constexpr char kEnterChar = '\r';
constexpr char kEscapeChar = '\x1b';

// The character a key types, as the form's key handler sees it (Enter
// "\r", Ctrl+Enter "\n", Esc "\x1b"); null for keys that type nothing
// (arrows, function keys), for Tab (it moves the focus on its own) and for
// Alt combinations.
QChar KeyChar(const QKeyEvent* AEvent);

// The base form a widget belongs to: the nearest one up its parents, not
// looking past a window of another kind (a message box over a form is not
// the form's).
TBaseForm* BaseFormOf(QWidget* AWidget);

} // namespace lorvane::ui
