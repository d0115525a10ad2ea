#pragma once

#include "core/util/dialog_service.h"

#include <QDialog>
#include <QMap>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace lorvane::ui {

// The task dialog: an icon, an emphasised title, the message, and details
// that stay collapsed until the user presses the expand button. The
// exception dialog is this dialog with the error icon and the exception's
// details. exec() returns the modal result of the button pressed (mrCancel
// when closed otherwise).
class TExceptionDialog : public QDialog {
    Q_OBJECT
public:
    explicit TExceptionDialog(const core::TaskDialogRequest& ARequest, QWidget* AParent = nullptr);

    bool DetailsExpanded() const;
    void SetDetailsExpanded(bool AExpanded);

    QToolButton* ExpandButton() const { return fExpandButton; }
    QPlainTextEdit* DetailsEdit() const { return fDetails; }
    QLabel* TitleLabel() const { return fTitle; }
    QLabel* TextLabel() const { return fText; }
    QLabel* IconLabel() const { return fIcon; }
    // The button that gives a modal result; null when there is none.
    QAbstractButton* Button(int AModalResult) const;

    void reject() override;

private:
    void updateExpandButton();

    QLabel* fIcon;
    QLabel* fTitle;
    QLabel* fText;
    QToolButton* fExpandButton;
    QPlainTextEdit* fDetails;
    QMap<int, QAbstractButton*> fButtons;
};

} // namespace lorvane::ui
