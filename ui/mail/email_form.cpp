#include "ui/mail/email_form.h"

#include "core/util/exception_hook.h"
#include "core/util/messages.h"
#include "core/util/string_list_util.h"
#include "ui/controls/drawers.h"
#include "ui/mail/email_account_frame.h"
#include "ui/mail/email_message.h"
#include "ui/mail/email_service.h"
#include "ui/forms/form_helpers.h"
#include "ui/reports/frx_project.h"

#include <QComboBox>
#include <iterator>
#include <QDialog>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QValidator>

namespace lorvane::ui {

namespace {

constexpr int kDesignWidth = 678;
constexpr int kDesignHeight = 412;

QFont pixelFont(const QString& AFamily, int APixels)
{
    QFont font(AFamily);
    font.setPixelSize(APixels);
    return font;
}

// Addresses are written in lower case, whatever is typed.
class LowerCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& AInput, int&) const override
    {
        AInput = AInput.toLower();
        return Acceptable;
    }
};

void setTextColor(QWidget* AControl, const QColor& AColor)
{
    QPalette pal = AControl->palette();
    pal.setColor(QPalette::Text, AColor);
    AControl->setPalette(pal);
}

} // namespace

TfmEMail::TfmEMail(TEMail* AEMail)
    : TBaseForm(nullptr)
    , fEMail(AEMail)
    , fEMailService(TEMailServiceFactory::CreateService())
{
    setObjectName(QStringLiteral("fmEMail"));
    setWindowTitle(QStringLiteral("Assistente para Email"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(pixelFont(QStringLiteral("Verdana"), 11));
    resize(kDesignWidth, kDesignHeight);

    auto label = [this](const QString& AName, const QString& AText, int ATop) {
        auto* l = new QLabel(AText, this);
        l->setObjectName(AName);
        l->move(8, ATop);
        l->adjustSize();
        return l;
    };
    lbSender = label(QStringLiteral("lbSender"), QStringLiteral("De:"), 11);
    lbRecipients = label(QStringLiteral("lbRecipients"), QStringLiteral("Para:"), 38);
    lbSubject = label(QStringLiteral("lbSubject"), QStringLiteral("Assunto:"), 65);
    lbAttachmentsCaption = label(QStringLiteral("lbAttachmentsCaption"), QStringLiteral("Anexos:"), 92);
    lbMimeType = label(QStringLiteral("lbMimeType"), QStringLiteral("Formato:"), 146);

    edSender = new QLineEdit(this);
    edSender->setObjectName(QStringLiteral("edSender"));
    edSender->setValidator(new LowerCaseValidator(edSender));
    setTextColor(edSender, Qt::blue);
    place(edSender, {66, 8, 604, 21}, true, true, true, false);

    edRecipients = new TfrmEmailAccount(this);
    edRecipients->setObjectName(QStringLiteral("edRecipients"));
    edRecipients->edEmail->setFont(pixelFont(QStringLiteral("Verdana"), 11));
    setTextColor(edRecipients->edEmail, Qt::blue);
    place(edRecipients, {66, 35, 604, 22}, true, true, true, false);

    edSubject = new QLineEdit(this);
    edSubject->setObjectName(QStringLiteral("edSubject"));
    place(edSubject, {66, 62, 604, 21}, true, true, true, false);

    mmBody = new QPlainTextEdit(this);
    mmBody->setObjectName(QStringLiteral("mmBody"));
    mmBody->setFont(pixelFont(QStringLiteral("Courier New"), 11));
    mmBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmBody->setTabChangesFocus(true);
    place(mmBody, {8, 170, 662, 196}, true, true, true, true);

    auto button = [this](const QString& AName, const QString& AText) {
        auto* b = new QPushButton(AText, this);
        b->setObjectName(AName);
        b->setAutoDefault(false);
        return b;
    };
    btAddAttachment = button(QStringLiteral("btAddAttachment"), QStringLiteral("Adicionar"));
    place(btAddAttachment, {595, 89, 75, 21}, false, true, true, false);
    btSend = button(QStringLiteral("btSend"), QStringLiteral("Enviar"));
    place(btSend, {444, 372, 110, 32}, false, false, true, true);

    lbAttachments = new QListWidget(this);
    lbAttachments->setObjectName(QStringLiteral("lbAttachments"));
    place(lbAttachments, {66, 89, 523, 48}, true, true, true, false);

    btRemoveAttachment = button(QStringLiteral("btRemoveAttachment"), QStringLiteral("Remover"));
    place(btRemoveAttachment, {595, 116, 75, 21}, false, true, true, false);
    btDiscard = button(QStringLiteral("btDiscard"), QStringLiteral("Cancelar"));
    place(btDiscard, {560, 372, 110, 32}, false, false, true, true);

    cbMimeType = new QComboBox(this);
    cbMimeType->setObjectName(QStringLiteral("cbMimeType"));
    cbMimeType->addItems({QStringLiteral("Texto"), QStringLiteral("HTML")});
    cbMimeType->setCurrentIndex(0);
    place(cbMimeType, {66, 143, 121, 21}, true, true, false, false);

    btPrint = button(QStringLiteral("btPrint"), QStringLiteral("Imprimir"));
    place(btPrint, {8, 372, 110, 32}, true, false, false, true);

    QWidget* order[] = {edSender, edRecipients->edEmail, edSubject, mmBody, btAddAttachment, btSend,
                        lbAttachments, btRemoveAttachment, btDiscard, cbMimeType, btPrint};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(btAddAttachment, &QPushButton::clicked, this, [this] { core::CallGuarded([this] { DoAddFile(); }); });
    connect(btRemoveAttachment, &QPushButton::clicked, this,
            [this] { core::CallGuarded([this] { DoDeleteFile(); }); });
    connect(btPrint, &QPushButton::clicked, this, [this] { core::CallGuarded([this] { DoPrint(); }); });
    connect(btSend, &QPushButton::clicked, this, [this] { core::CallGuarded([this] { DoSend(); }); });
    connect(btDiscard, &QPushButton::clicked, this, [this] { done(core::mrCancel); });

    if (fEMail) {
        if (fEMail->Sender.Address.trimmed().isEmpty() && fEMailService)
            fEMail->Sender = ParseAddress(fEMailService->DefaultSender());
        edSender->setText(fEMail->Sender.Address.toLower());
        edSubject->setText(fEMail->Subject);
        edRecipients->SetEmailService(fEMailService);
        edRecipients->SetEmail(fEMail->RecipientsText());
        lbAttachments->addItems(fEMail->Attachments().toQStringList());
        cbMimeType->setCurrentIndex(fEMail->BodyType() == mtHtml ? 1 : 0);
        mmBody->setPlainText(fEMail->Body().toQStringList().join(QLatin1Char('\n')));
    }
    btSend->setIcon(GlyphToIcon(CreatePngGlyph(QStringLiteral("SEND"), 24), 2));
    btSend->setIconSize(QSize(24, 24));
    layoutControls();
}

TfmEMail::~TfmEMail()
{
    // Nothing sends through this service once the form is gone; deleting it
    // closes the connection it kept open.
    delete fEMailService.data();
}

void TfmEMail::place(QWidget* AControl, const QRect& ARect, bool ALeft, bool ATop, bool ARight, bool ABottom)
{
    fAnchored.append({AControl, ARect, ALeft, ATop, ARight, ABottom});
    AControl->setGeometry(ARect);
}

void TfmEMail::layoutControls()
{
    const int dx = width() - kDesignWidth;
    const int dy = height() - kDesignHeight;
    for (const Anchored& a : fAnchored) {
        QRect r = a.designed;
        if (a.right && a.left)
            r.setWidth(r.width() + dx);
        else if (a.right)
            r.moveLeft(r.left() + dx);
        if (a.bottom && a.top)
            r.setHeight(r.height() + dy);
        else if (a.bottom)
            r.moveTop(r.top() + dy);
        // An expanded drop-down lies over the form; it keeps its own bounds.
        if (auto* panel = qobject_cast<TfrmCollapsePanel*>(a.control); panel && panel->Expanded())
            continue;
        a.control->setGeometry(r);
    }
}

void TfmEMail::resizeEvent(QResizeEvent* AEvent)
{
    TBaseForm::resizeEvent(AEvent);
    layoutControls();
}

bool TfmEMail::CanEnterAsTab()
{
    return TBaseForm::CanEnterAsTab() && focusWidget() != mmBody;
}

bool TfmEMail::ApplyToEMail()
{
    if (!fEMail)
        return false;
    fEMail->From = ParseAddress(edSender->text());
    fEMail->Sender = fEMail->From;
    fEMail->SetRecipientsText(edRecipients->Email());
    fEMail->Subject = edSubject->text();
    core::StringList lines;
    for (int i = 0; i < lbAttachments->count(); ++i)
        lines.Add(lbAttachments->item(i)->text());
    fEMail->AddAttachments(lines);
    fEMail->SetBodyType(cbMimeType->currentIndex() == 1 ? mtHtml : mtPlain);
    fEMail->SetBodyStr(mmBody->toPlainText());
    return true;
}

void TfmEMail::DoAddFile()
{
    QString files;
    if (!core::OpenFileDialog(QString(), QString(), core::ofDefaultOptions | core::ofAllowMultiSelect, files))
        return;
    core::TStringListUtil names;
    names.AddText(files, QLatin1Char('|'));
    lbAttachments->addItems(names.toQStringList());
}

void TfmEMail::DoDeleteFile()
{
    const int row = lbAttachments->currentRow();
    if (row < 0 || !lbAttachments->item(row)->isSelected())
        return;
    delete lbAttachments->takeItem(row);
}

void TfmEMail::DoPrint()
{
    if (ApplyToEMail())
        fEMail->Print();
}

void TfmEMail::DoSend()
{
    btSend->setText(QStringLiteral("Enviando..."));
    btSend->setEnabled(false);
    // Sending holds the main thread; the button shows it at once.
    btSend->repaint();
    auto restore = [this] {
        btSend->setEnabled(true);
        btSend->setText(QStringLiteral("Enviar"));
    };
    try {
        if (ApplyToEMail()) {
            fEMailService->Send(fEMail);
            core::ShowInfo(QStringLiteral("Mensagem enviada com sucesso!"));
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    done(core::mrOk);
}

// ---------------------------------------------------------------------------
// The message's printout and its hand-over to the form

void TEMail::Print()
{
    QStringList lines{QStringLiteral("De: ") + Sender.Address, QStringLiteral("Para: ") + RecipientsText(),
                      QStringLiteral("Assunto: ") + Subject};
    lines += fBody.toQStringList();
    // The preview runs in a modal window of its own: opened from the e-mail
    // form, which is modal, a free window could not be used until that closed.
    QDialog host;
    host.setObjectName(QStringLiteral("fmEMailPrint"));
    host.setWindowTitle(QStringLiteral("Imprimir e-mail"));
    host.resize(900, 700);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    reports::TfrxStringListReport report;
    report.SetLines(lines);
    report.SetPreviewControl(&host);
    report.Preview();
    if (report.PreviewForm())
        core::DialogService().ExecModal(&host);
}

bool TEMail::SendTo(const QString& ARecipients)
{
    SetRecipientsText(ARecipients);
    return ShowFormModal(TBaseForm::Create<TfmEMail>(this)) == core::mrOk;
}

bool TEMail::SendTo(const TEMailAccount& ARecipient)
{
    return SendTo(ARecipient.Address);
}

} // namespace lorvane::ui
