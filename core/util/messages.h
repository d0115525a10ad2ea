#pragma once

#include "core/util/dialog_service.h"

#include <QString>

#include <exception>
#include <functional>

namespace lorvane::core {

// The four kinds of message box; each has its caption and icon.
enum TMessageKind : int { mkWarning = 0, mkError = 1, mkInformation = 2, mkConfirmation = 3 };

// "Atenção", "Erro", "Informação", "Confirmação"; empty for a kind outside 0-3.
QString MessageKindCaption(int AKind);
// MB_ICONWARNING, MB_ICONERROR, MB_ICONINFORMATION, MB_ICONQUESTION; 0 outside 0-3.
unsigned MessageKindIcon(int AKind);

// The message box with the kind's caption and icon plus the extra flags
// (buttons, default button); the answer is the ID... of the button pressed.
int ShowMessageBox(const QString& AText, int AKind, quint16 AFlags = 0);
void ShowError(const QString& AText);
void ShowInfo(const QString& AText);
// Yes and No, Yes being the default; true for Yes.
bool Confirm(const QString& AText);
// Yes and No with No as the default, for questions whose safe answer is No.
bool ConfirmNo(const QString& AText);

// Asked to move the focus after the error box; it decides itself whether its
// control can take the focus. The widget layer offers an overload taking the
// control.
using FocusRequest = std::function<void()>;

// Error box; then the focus request, when given; then the silent EAbort, so
// the operation stops without a second message.
[[noreturn]] void ShowErrorAndAbort(const QString& AText, const FocusRequest& AFocus = {});
// Raises a plain Exception with the text.
[[noreturn]] void RaiseError(const QString& AText);

// The task dialog; its modal result, or -1 when it could not be shown.
int ShowTaskDialog(const QString& ACaption, const QString& ATitle, const QString& AText,
                   const QString& AExpandButtonCaption, const QString& AExpandedText,
                   TTaskDialogIcon AMainIcon, unsigned ACommonButtons);

// The class name the user sees for an exception: className() for ours, the
// C++ type name for any other.
QString ExceptionClassName(const std::exception& E);
// The text the user sees: message() for ours, what() for any other.
QString ExceptionMessage(const std::exception& E);
// The exception dialog's details: lines ended by CR alone, the type, the
// message, the (always empty) stack trace between two lines of 60 dashes,
// then the date and time from the process clock.
QString ExceptionDetailsText(const std::exception& E);
// The exception dialog for an exception: caption "<application name> -
// Mensagem de Erro", the message, and the details behind "Ver Detalhes".
// When the dialog cannot be shown the message goes to a plain error box, so
// the error is never lost. EAbort shows nothing.
void ShowExceptionDialog(const std::exception& E);

// Runs a file dialog. The dialog starts in the folder of AFileName (the
// program folder when it has none) with its name preset; the filter is the
// framework's "Description|*.a;*.b" text; options replace the dialog's
// defaults only when not 0. On OK AFileName receives the chosen file, or
// with ofAllowMultiSelect the chosen files as "|"-delimited text (an entry
// with a blank, "|" or '"' in double quotes). True when the user pressed OK.
bool ExecuteFileDialog(TFileDialogKind AKind, const QString& AFilter, const QString& ADefaultExt,
                       QString& AFileName, unsigned AOptions);
bool OpenFileDialog(const QString& AFilter, const QString& ADefaultExt, unsigned AOptions, QString& AFileName);

} // namespace lorvane::core
