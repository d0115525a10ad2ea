#pragma once

#include "ui/controls/collapse_panel.h"
#include "ui/controls/ky_list_box.h"
#include "ui/mail/email_service.h"

#include <QPointer>

#include <functional>

class QLineEdit;
class QToolButton;

namespace lorvane::ui {

class TDrawImageList;

// The accounts the recipients field offers, each drawn as its user name in
// bold over its address; filtered by a search text.
class TEmailAccountListBox : public TKyListBox {
    Q_OBJECT
public:
    explicit TEmailAccountListBox(QWidget* AParent = nullptr);

    // Keeps the search text and lists the accounts whose address or user name
    // contains it (letter case ignored); the number listed.
    int FindEmails(const QString& ASearchText);
    QString SearchText() const { return fSearchText; }
    TEMailAccountList* EmailAccounts() const { return fEmailAccounts; }
    // Not owned; null lists nothing.
    void SetEmailAccounts(TEMailAccountList* AValue);
    // The account of a listed entry.
    TEMailAccount* Account(int AIndex) const;

    // A mouse press, after it selected the entry under the pointer.
    std::function<void()> OnMouseDown;

protected:
    void mousePressEvent(QMouseEvent* AEvent) override;

private:
    void Refill();

    TEMailAccountList* fEmailAccounts = nullptr;
    QString fSearchText;
};

// The recipients field: an edit holding addresses separated by commas and,
// while the text after the last comma matches known accounts, a drop-down
// list of them; choosing one completes that last part.
class TfrmEmailAccount : public TfrmCollapsePanel {
    Q_OBJECT
public:
    explicit TfrmEmailAccount(QWidget* AParent = nullptr);

    QString Email() const;
    // Setting the text never opens the drop-down.
    void SetEmail(const QString& AValue);
    TEMailService* EmailService() const { return fEmailService; }
    // Offers the service's accounts (none without a service).
    void SetEmailService(TEMailService* AValue);

    QLineEdit* edEmail = nullptr;
    QToolButton* btToggleButton = nullptr;
    TDrawImageList* ilImages = nullptr;
    TEmailAccountListBox* EmailListBox() const { return fEmailListBox; }

protected:
    void ExpandedChanged() override;
    void resizeEvent(QResizeEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void edEmailChange();
    // Up, Down, Enter and Esc act on the open drop-down; true when taken.
    bool edEmailKeyDown(int AKey);
    void ChooseEmail();
    void CloseList();
    void LayoutEdit();

    TEmailAccountListBox* fEmailListBox = nullptr;
    QPointer<TEMailService> fEmailService;
    bool fChangeAttached = true;
};

} // namespace lorvane::ui
