#pragma once

#include "core/util/dialog_service.h"

#include <QStringList>

#include <memory>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace lorvane::ui {

// The dialog service of the running program: real Qt dialogs, modal to the
// active window. Texts of the buttons are Portuguese.
//
// ExecModal runs a QDialog with exec(); any other widget is shown
// application-modal until it is hidden or destroyed, and its modal result is
// its "ModalResult" property (0 when it has none).
class TQtDialogService : public core::IDialogService {
public:
    int MessageBox(const core::MessageBoxRequest& ARequest) override;
    // -1 when there is no widget application to show it in.
    int TaskDialog(const core::TaskDialogRequest& ARequest) override;
    core::FileDialogAnswer FileDialog(const core::FileDialogRequest& ARequest) override;
    int ExecModal(QObject* AForm) override;

    // The box MessageBox runs, built but not shown.
    static std::unique_ptr<QMessageBox> CreateMessageBox(const core::MessageBoxRequest& ARequest,
                                                         QWidget* AParent = nullptr);
    // The ID... answer of the button a box built by CreateMessageBox closed with.
    static int MessageBoxAnswer(const QMessageBox& ABox);
    // The framework's filter text ("Text|*.txt;*.log|All|*.*") as Qt name
    // filters ("Text (*.txt *.log)", "All (*.*)").
    static QStringList NameFilters(const QString& AFilter);
    // Applies a request to a file dialog.
    static void SetupFileDialog(QFileDialog& ADialog, const core::FileDialogRequest& ARequest);
    // The window dialogs are modal to: the active modal widget, else the active window.
    static QWidget* DialogParent();
};

// Makes the Qt service the process-wide dialog service (the program's
// start-up calls it); a second call changes nothing.
void InstallQtDialogService();
// Puts the default service back when the Qt service is installed.
void UninstallQtDialogService();

} // namespace lorvane::ui
