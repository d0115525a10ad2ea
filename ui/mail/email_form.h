#pragma once

#include "ui/forms/base_form.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace lorvane::ui {

class TEMail;
class TEMailService;
class TfrmEmailAccount;

// "Assistente para Email": the user completes a message (sender, recipients,
// subject, attachments, format, text) and prints, sends or cancels it. The
// message stays the caller's; sending goes through a service of its own.
class TfmEMail : public TBaseForm {
    Q_OBJECT
public:
    explicit TfmEMail(TEMail* AEMail);
    ~TfmEMail() override;

    TEMailService* EMailService() const { return fEMailService; }

    // The fields written back into the message; false without a message.
    bool ApplyToEMail();

    void DoAddFile();
    void DoDeleteFile();
    void DoPrint();
    void DoSend();

    QLabel* lbSender;
    QLabel* lbRecipients;
    QLabel* lbSubject;
    QLabel* lbAttachmentsCaption;
    QLabel* lbMimeType;
    QLineEdit* edSender;
    TfrmEmailAccount* edRecipients;
    QLineEdit* edSubject;
    QPlainTextEdit* mmBody;
    QPushButton* btAddAttachment;
    QPushButton* btSend;
    QListWidget* lbAttachments;
    QPushButton* btRemoveAttachment;
    QPushButton* btDiscard;
    QComboBox* cbMimeType;
    QPushButton* btPrint;

protected:
    // Enter in the text makes a new line instead of moving on.
    bool CanEnterAsTab() override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    struct Anchored {
        QWidget* control;
        QRect designed;
        bool left, top, right, bottom;
    };
    void place(QWidget* AControl, const QRect& ARect, bool ALeft, bool ATop, bool ARight, bool ABottom);
    void layoutControls();

    TEMail* fEMail;
    QPointer<TEMailService> fEMailService;
    QList<Anchored> fAnchored;
};

} // namespace lorvane::ui
