#pragma once

#include <QList>
#include <QString>

class QObject;
class QWidget;

// Buttons of standard names and the modal dialog built around a control;
// the form's bottom band is TBaseForm::AddBottomMosaic.

namespace lorvane::ui {

enum TModalButton { mbOk, mbCancel };
using TModalButtons = QList<TModalButton>;

// Gives each button of a standard name among the form's children its
// standard glyph (btApply "APPLY", btDiscard "DISCARD", btExecute "EXECUTE",
// btExit "EXIT", btExport "DOCEXPORT", btPrint "PRINTER", btSearch "SEARCH",
// btSelect "SELECT", btUndo "UNDO"), by the button's height, unless it has
// one already.
void SetStandardGlyphs(QObject* AForm);

// Shows a control modally in a generated dialog with the caption and, when
// given, the buttons (Ok, Cancelar) in a bottom band; the control goes back
// to its parent, bounds and visibility afterwards, also when showing failed.
// The dialog's modal result.
int ShowControlModal(const QString& ACaption, QWidget* AControl, const TModalButtons& AButtons);

} // namespace lorvane::ui
