#include "ui/mail/email_account_frame.h"
#include "ui/mail/email_form.h"
#include "ui/mail/email_message.h"
#include "ui/mail/email_service.h"
#include "ui/mail/test_smtp_server.h"

#include "core/util/app_exec.h"
#include "core/util/dialog_service.h"
#include "core/util/exception.h"
#include "core/util/exception_hook.h"
#include "core/util/messages.h"
#include "ui/controls/test_widgets.h"
#include "ui/forms/base_form_env_test.h"
#include "ui/forms/base_form_manager.h"
#include "ui/reports/frx_project.h"
#include "ui/reports/report_export.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace lorvane;
using namespace lorvane::ui;
using lorvane::ui::testing::SmtpServer;
namespace uitest = lorvane::ui::testing;

namespace {

// A service that knows some correspondents, as a host program's would.
class AccountsService : public TEMailService {
public:
    explicit AccountsService(QObject* AOwner = nullptr)
        : TEMailService(AOwner)
    {
        fAccounts = {new TEMailAccount(QStringLiteral("ana.souza@example.com"), QStringLiteral("Ana Souza")),
                     new TEMailAccount(QStringLiteral("bia@example.org"), QStringLiteral("Beatriz Lima")),
                     new TEMailAccount(QStringLiteral("carlos@example.com"), QStringLiteral("Carlos Ana"))};
    }
    ~AccountsService() override { qDeleteAll(fAccounts); }
    TEMailAccountList* EmailAccounts() override { return &fAccounts; }

private:
    TEMailAccountList fAccounts;
};

// Forms run modally through the dialog service: this one hands the e-mail
// form to the test, which works it as a user would, and answers with the
// result the form ended with.
class FormDialogs : public core::TScriptedDialogService {
public:
    std::function<void(TfmEMail*)> OnEMailForm;
    int ExecModal(QObject* AForm) override
    {
        if (auto* form = qobject_cast<TfmEMail*>(AForm)) {
            if (OnEMailForm)
                OnEMailForm(form);
            core::TScriptedDialogService::ExecModal(AForm);
            return form->result();
        }
        return core::TScriptedDialogService::ExecModal(AForm);
    }
};

void Activate(QWidget* AForm)
{
    AForm->show();
    QApplication::setActiveWindow(AForm);
    AForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(AForm));
}

class EMailFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TEMailServiceFactory::RegisterService([this](QObject* AOwner) -> TEMailService* {
            auto* s = new AccountsService(AOwner);
            s->Host = QStringLiteral("127.0.0.1");
            s->Port = port;
            s->Username = QStringLiteral("user");
            s->Password = QStringLiteral("secret");
            s->ConnectTimeout = 5000;
            s->ReadTimeout = 5000;
            return s;
        });
    }
    void TearDown() override { TEMailServiceFactory::RegisterService({}); }

    int port = 1;
    formtest::ProgramFolder folder;
    FormDialogs dialogs;
    core::ScopedDialogService scoped{&dialogs};
};

// The recipients field on a form of its own, with the accounts above.
struct RecipientsField {
    RecipientsField()
    {
        form.resize(400, 360);
        field = new TfrmEmailAccount(&form);
        field->setGeometry(10, 10, 300, 22);
        next = new QLineEdit(&form);
        next->setGeometry(10, 330, 100, 21);
        field->SetEmailService(&service);
    }
    void Type(const QString& AText)
    {
        field->edEmail->setFocus();
        QTest::keyClicks(field->edEmail, AText);
    }
    QStringList Listed() const
    {
        QStringList result;
        for (int i = 0; i < field->EmailListBox()->count(); ++i)
            result << field->EmailListBox()->item(i)->text();
        return result;
    }
    QWidget form;
    AccountsService service;
    TfrmEmailAccount* field;
    QLineEdit* next;
};

} // namespace

TEST_F(EMailFormTest, RecipientsFieldSearchesTheTextAfterTheLastComma)
{
    struct Case {
        const char* typed;
        const char* search;
        QStringList listed;
    };
    const QString ana = QStringLiteral("ana.souza@example.com");
    const QString bia = QStringLiteral("bia@example.org");
    const QString carlos = QStringLiteral("carlos@example.com");
    const Case cases[] = {
        {"ANA", "ANA", {ana, carlos}},            // address or user name, any letter case
        {"x@y.com, li", " li", {bia}},             // the blank after the comma is kept
        {"x@y.com,li", "li", {bia}},
        {"x@y.com, bia@example.org, ca", " ca", {}}, // " ca" is in no address nor name
        {"x@y.com,ca", "ca", {carlos}},
        {"zzz", "zzz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        RecipientsField f;
        Activate(&f.form);
        f.Type(QString::fromUtf8(c.typed));
        EXPECT_EQ(f.field->EmailListBox()->SearchText(), QString::fromUtf8(c.search));
        EXPECT_EQ(f.Listed(), c.listed);
        EXPECT_EQ(f.field->Expanded(), !c.listed.isEmpty());
        EXPECT_EQ(f.field->EmailListBox()->isVisible(), !c.listed.isEmpty());
        if (!c.listed.isEmpty()) {
            EXPECT_EQ(f.field->EmailListBox()->currentRow(), 0);
            // Typing goes on in the edit while the list is open.
            EXPECT_TRUE(f.field->edEmail->hasFocus());
        }
    }
}

TEST_F(EMailFormTest, ChoosingCompletesTheLastPartAndCloses)
{
    {
        SCOPED_TRACE("Enter after a comma and Down");
        RecipientsField f;
        Activate(&f.form);
        f.Type(QStringLiteral("  x@y.com,a"));
        ASSERT_TRUE(f.field->Expanded());
        ASSERT_EQ(f.Listed().size(), 3);
        QTest::keyClick(f.field->edEmail, Qt::Key_Down);
        EXPECT_EQ(f.field->EmailListBox()->currentRow(), 1);
        uitest::SaveScreenshot(&f.form, QStringLiteral("email_recipients_list"));
        QTest::keyClick(f.field->edEmail, Qt::Key_Return);
        EXPECT_EQ(f.field->Email(), QStringLiteral("x@y.com,bia@example.org,"));
        EXPECT_FALSE(f.field->Expanded());
        EXPECT_FALSE(f.field->EmailListBox()->isVisible());
        EXPECT_TRUE(f.field->edEmail->hasFocus());
        EXPECT_EQ(f.field->edEmail->cursorPosition(), f.field->Email().size());
        EXPECT_FALSE(f.field->edEmail->hasSelectedText());
    }
    {
        SCOPED_TRACE("a mouse press without a comma");
        RecipientsField f;
        Activate(&f.form);
        f.Type(QStringLiteral("car"));
        ASSERT_EQ(f.Listed(), QStringList{QStringLiteral("carlos@example.com")});
        QListWidget* list = f.field->EmailListBox();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        EXPECT_EQ(f.field->Email(), QStringLiteral("carlos@example.com,"));
        EXPECT_FALSE(f.field->Expanded());
    }
    {
        SCOPED_TRACE("Esc closes and changes nothing");
        RecipientsField f;
        Activate(&f.form);
        f.Type(QStringLiteral("bi"));
        ASSERT_TRUE(f.field->Expanded());
        QTest::keyClick(f.field->edEmail, Qt::Key_Escape);
        EXPECT_FALSE(f.field->Expanded());
        EXPECT_EQ(f.field->Email(), QStringLiteral("bi"));
        // Closed, Enter chooses nothing: the text stays as typed.
        QTest::keyClick(f.field->edEmail, Qt::Key_Return);
        EXPECT_EQ(f.field->Email(), QStringLiteral("bi"));
    }
}

TEST_F(EMailFormTest, RecipientsFieldOpensOnlyForTypingAndOnlyWithAccounts)
{
    RecipientsField f;
    Activate(&f.form);
    f.field->SetEmail(QStringLiteral("ana"));
    EXPECT_FALSE(f.field->Expanded());
    EXPECT_EQ(f.field->Email(), QStringLiteral("ana"));
    // The change handler is back after setting the text.
    f.Type(QStringLiteral("."));
    EXPECT_TRUE(f.field->Expanded());
    f.next->setFocus();
    EXPECT_FALSE(f.field->Expanded());

    TEMailService plain;
    f.field->SetEmailService(&plain);
    f.field->SetEmail(QString());
    f.Type(QStringLiteral("a"));
    EXPECT_FALSE(f.field->Expanded());
    EXPECT_EQ(f.field->EmailListBox()->count(), 0);
    f.field->ToggleButton()->click();
    EXPECT_FALSE(f.field->Expanded()) << "the toggle opens no empty list";
    EXPECT_FALSE(f.field->EmailListBox()->isVisible());
    f.field->SetEmailService(nullptr);
    f.Type(QStringLiteral("b"));
    EXPECT_FALSE(f.field->Expanded());
}

TEST_F(EMailFormTest, FormShowsTheMessageAndTheDefaultSender)
{
    TEMail mail;
    mail.SetRecipientsText(QStringLiteral("Ana Souza <ana.souza@example.com>, bia@example.org"));
    mail.Subject = QStringLiteral("Relatório de vendas");
    mail.SetBodyStr(QStringLiteral("Prezada Ana,\r\nsegue o relatório.\r\nAtenciosamente"));
    mail.AddAttachment(QStringLiteral("/tmp/relatorio.pdf"));
    mail.SetBodyType(mtHtml);
    std::unique_ptr<TfmEMail> form(TBaseForm::Create<TfmEMail>(&mail));

    EXPECT_EQ(form->windowTitle(), QStringLiteral("Assistente para Email"));
    EXPECT_EQ(form->edSender->text(), QStringLiteral("user"));
    EXPECT_EQ(mail.Sender.Address, QStringLiteral("user"));
    EXPECT_EQ(form->edRecipients->Email(), QStringLiteral("Ana Souza <ana.souza@example.com>, bia@example.org"));
    EXPECT_FALSE(form->edRecipients->Expanded());
    EXPECT_EQ(form->edSubject->text(), QStringLiteral("Relatório de vendas"));
    EXPECT_EQ(form->mmBody->toPlainText(), QStringLiteral("Prezada Ana,\nsegue o relatório.\nAtenciosamente"));
    ASSERT_EQ(form->lbAttachments->count(), 1);
    EXPECT_EQ(form->lbAttachments->item(0)->text(), QStringLiteral("/tmp/relatorio.pdf"));
    EXPECT_EQ(form->cbMimeType->currentText(), QStringLiteral("HTML"));
    EXPECT_FALSE(form->btSend->icon().isNull());
    EXPECT_FALSE(form->btPrint->icon().isNull());
    EXPECT_FALSE(form->btDiscard->icon().isNull());

    Activate(form.get());
    // Every caption fits its control and no label runs into its field.
    for (QLabel* l : {form->lbSender, form->lbRecipients, form->lbSubject, form->lbAttachmentsCaption,
                      form->lbMimeType}) {
        SCOPED_TRACE(l->text().toStdString());
        EXPECT_GE(l->width(), l->sizeHint().width());
        EXPECT_LT(l->geometry().right(), form->edSender->x());
    }
    for (QPushButton* b : {form->btAddAttachment, form->btRemoveAttachment, form->btSend, form->btDiscard,
                           form->btPrint}) {
        SCOPED_TRACE(b->text().toStdString());
        const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + icon + 8, b->width());
    }
    uitest::SaveScreenshot(form.get(), QStringLiteral("email_form"));

    // Typing a known name opens the list over the form.
    form->edRecipients->edEmail->setFocus();
    form->edRecipients->edEmail->end(false);
    QTest::keyClicks(form->edRecipients->edEmail, QStringLiteral(",car"));
    ASSERT_TRUE(form->edRecipients->Expanded());
    uitest::SaveScreenshot(form.get(), QStringLiteral("email_form_recipients"));
    QTest::keyClick(form->edRecipients->edEmail, Qt::Key_Return);
    EXPECT_EQ(form->edRecipients->Email(),
              QStringLiteral("Ana Souza <ana.souza@example.com>, bia@example.org,carlos@example.com,"));
    // Esc closes only the list, not the form.
    QTest::keyClicks(form->edRecipients->edEmail, QStringLiteral("bi"));
    ASSERT_TRUE(form->edRecipients->Expanded());
    QTest::keyClick(form->edRecipients->edEmail, Qt::Key_Escape);
    EXPECT_FALSE(form->edRecipients->Expanded());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->edRecipients->Email(),
              QStringLiteral("Ana Souza <ana.souza@example.com>, bia@example.org,carlos@example.com,bi"));
    // Closed again, the field is back in its place.
    EXPECT_EQ(form->edRecipients->parentWidget(), form.get());
    EXPECT_EQ(form->edRecipients->geometry(), QRect(66, 35, 604, 22));

    // Growing the form widens the fields and keeps the buttons in the corners.
    form->resize(878, 512);
    ASSERT_TRUE(uitest::WaitFor([&] { return form->edSubject->width() == 804; }));
    EXPECT_EQ(form->edSubject->geometry(), QRect(66, 62, 804, 21));
    EXPECT_EQ(form->mmBody->geometry(), QRect(8, 170, 862, 296));
    EXPECT_EQ(form->btDiscard->geometry(), QRect(760, 472, 110, 32));
    EXPECT_EQ(form->btPrint->geometry(), QRect(8, 472, 110, 32));
    EXPECT_EQ(form->cbMimeType->geometry(), QRect(66, 143, 121, 21));
}

TEST_F(EMailFormTest, EnterMovesOnExceptInTheText)
{
    TEMail mail;
    std::unique_ptr<TfmEMail> form(TBaseForm::Create<TfmEMail>(&mail));
    Activate(form.get());
    form->edSender->setFocus();
    QTest::keyClick(form->edSender, Qt::Key_Return);
    EXPECT_TRUE(form->edRecipients->edEmail->hasFocus());

    form->mmBody->setFocus();
    QTest::keyClicks(form->mmBody, QStringLiteral("um"));
    QTest::keyClick(form->mmBody, Qt::Key_Return);
    QTest::keyClicks(form->mmBody, QStringLiteral("dois"));
    EXPECT_TRUE(form->mmBody->hasFocus());
    EXPECT_EQ(form->mmBody->toPlainText(), QStringLiteral("um\ndois"));

    // The sender is written in lower case.
    form->edSender->clear();
    form->edSender->setFocus();
    QTest::keyClicks(form->edSender, QStringLiteral("Loja@Example.COM"));
    EXPECT_EQ(form->edSender->text(), QStringLiteral("loja@example.com"));
}

TEST_F(EMailFormTest, AttachmentsAreAddedRemovedAndAppliedByName)
{
    TEMail mail;
    std::unique_ptr<TfmEMail> form(TBaseForm::Create<TfmEMail>(&mail));
    dialogs.AnswerFiles({QStringLiteral("/dados/nota 1.xml"), QStringLiteral("/dados/b.pdf")});
    form->btAddAttachment->click();
    ASSERT_EQ(dialogs.Requests().size(), 1);
    const core::FileDialogRequest& asked = dialogs.Requests()[0].file;
    EXPECT_EQ(asked.kind, core::TFileDialogKind::fdOpen);
    EXPECT_TRUE(asked.options & core::ofAllowMultiSelect);
    EXPECT_TRUE(asked.filter.isEmpty());
    EXPECT_TRUE(asked.fileName.isEmpty());
    EXPECT_EQ(QDir(asked.initialDir).absolutePath(), QDir(folder.Dir()).absolutePath());
    ASSERT_EQ(form->lbAttachments->count(), 2);
    EXPECT_EQ(form->lbAttachments->item(0)->text(), QStringLiteral("/dados/nota 1.xml"));

    // A cancelled dialog adds nothing.
    form->btAddAttachment->click();
    EXPECT_EQ(form->lbAttachments->count(), 2);

    // Nothing selected: nothing removed.
    form->lbAttachments->clearSelection();
    form->btRemoveAttachment->click();
    EXPECT_EQ(form->lbAttachments->count(), 2);
    form->lbAttachments->setCurrentRow(0);
    form->btRemoveAttachment->click();
    ASSERT_EQ(form->lbAttachments->count(), 1);
    EXPECT_EQ(form->lbAttachments->item(0)->text(), QStringLiteral("/dados/b.pdf"));

    form->lbAttachments->addItem(QStringLiteral("/dados/c.txt=Descrição"));
    form->edSender->setText(QStringLiteral("Loja <loja@example.com>"));
    form->edRecipients->SetEmail(QStringLiteral("ana@example.com, bia@example.org,"));
    form->edSubject->setText(QStringLiteral("Notas"));
    form->cbMimeType->setCurrentIndex(1);
    form->mmBody->setPlainText(QStringLiteral("linha 1\nlinha 2"));
    ASSERT_TRUE(form->ApplyToEMail());
    EXPECT_EQ(mail.Attachments().toQStringList(), (QStringList{QStringLiteral("/dados/b.pdf"),
                                                               QStringLiteral("/dados/c.txt")}));
    // The sender field writes in lower case, the name too.
    EXPECT_EQ(mail.From.Name, QStringLiteral("loja"));
    EXPECT_EQ(mail.From.Address, QStringLiteral("loja@example.com"));
    EXPECT_EQ(mail.Sender.Address, QStringLiteral("loja@example.com"));
    EXPECT_EQ(mail.RecipientsText(), QStringLiteral("ana@example.com, bia@example.org"));
    EXPECT_EQ(mail.Subject, QStringLiteral("Notas"));
    EXPECT_EQ(mail.BodyType(), mtHtml);
    EXPECT_EQ(mail.Body().toQStringList(), (QStringList{QStringLiteral("linha 1"), QStringLiteral("linha 2")}));

    TfmEMail empty(nullptr);
    EXPECT_FALSE(empty.ApplyToEMail());
}

TEST_F(EMailFormTest, SendToSendsWhatTheUserCompletedAndClosesWithOk)
{
    SmtpServer server(QStringLiteral("plain"));
    ASSERT_GT(server.port, 0);
    port = server.port;
    TEMail mail;
    mail.Subject = QStringLiteral("Pedido 15");
    mail.SetBodyStr(QStringLiteral("<p>Olá, <b>Ana</b></p>"));
    QString shownWhileSending;
    bool enabledWhileSending = true;
    dialogs.OnEMailForm = [&](TfmEMail* AForm) {
        EXPECT_EQ(AForm->edRecipients->Email(), QStringLiteral("ana@example.com"));
        AForm->edSender->setText(QStringLiteral("loja@example.com"));
        AForm->edRecipients->SetEmail(QStringLiteral("ana@example.com, bia@example.org"));
        AForm->cbMimeType->setCurrentIndex(1);
        dialogs.OnRequest = [&](const core::DialogRequest&) {
            shownWhileSending = AForm->btSend->text();
            enabledWhileSending = AForm->btSend->isEnabled();
        };
        AForm->btSend->click();
        dialogs.OnRequest = {};
        EXPECT_EQ(AForm->btSend->text(), QStringLiteral("Enviar"));
        EXPECT_TRUE(AForm->btSend->isEnabled());
    };
    EXPECT_TRUE(mail.SendTo(QStringLiteral("ana@example.com")));

    EXPECT_EQ(shownWhileSending, QStringLiteral("Enviando..."));
    EXPECT_FALSE(enabledWhileSending);
    const QList<core::DialogRequest> requests = dialogs.Requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].message.text, QStringLiteral("Mensagem enviada com sucesso!"));
    EXPECT_EQ(requests[1].formClass, QStringLiteral("lorvane::ui::TfmEMail"));
    const QList<QJsonObject> rcpt = server.Events(QStringLiteral("rcpt"));
    ASSERT_EQ(rcpt.size(), 2);
    EXPECT_EQ(rcpt[1].value(QStringLiteral("to")).toString(), QStringLiteral("bia@example.org"));
    const QJsonObject data = server.Events(QStringLiteral("data")).value(0);
    EXPECT_EQ(data.value(QStringLiteral("subject")).toString(), QStringLiteral("Pedido 15"));
    EXPECT_EQ(data.value(QStringLiteral("from")).toString(), QStringLiteral("loja@example.com"));
    EXPECT_EQ(data.value(QStringLiteral("text_type")).toString(), QStringLiteral("text/html"));
    EXPECT_EQ(data.value(QStringLiteral("text")).toString().trimmed(), QStringLiteral("<p>Olá, <b>Ana</b></p>"));
    // The form is gone, and with it its service and the connection it kept.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(uitest::WaitFor([] {
        for (QObject* o : QCoreApplication::instance()->children())
            if (qobject_cast<TEMailService*>(o))
                return false;
        return true;
    }));

    // Cancelling sends nothing.
    dialogs.OnEMailForm = [](TfmEMail* AForm) { AForm->btDiscard->click(); };
    EXPECT_FALSE(mail.SendTo(TEMailAccount(QStringLiteral("bia@example.org"), QStringLiteral("Bia"))));
    EXPECT_EQ(mail.RecipientsText(), QStringLiteral("bia@example.org"));
    EXPECT_EQ(server.Events(QStringLiteral("data")).size(), 1);
}

TEST_F(EMailFormTest, AFailedSendKeepsTheFormOpenWithTheInput)
{
    SmtpServer server(QStringLiteral("plain"));
    ASSERT_GT(server.port, 0);
    port = server.port;
    TEMail mail;
    mail.From.Address = QStringLiteral("loja@example.com");
    QList<QString> errors;
    const core::ExceptionHook previous = core::SetExceptionHook(
        [&](const std::exception& E) { errors << core::ExceptionMessage(E); });
    struct Restore {
        core::ExceptionHook hook;
        ~Restore() { core::SetExceptionHook(hook); }
    } restore{previous};

    dialogs.OnEMailForm = [&](TfmEMail* AForm) {
        AForm->edSender->setText(QStringLiteral("loja@example.com"));
        // No text: refused before any connection, the button comes back.
        AForm->btSend->click();
        EXPECT_EQ(AForm->btSend->text(), QStringLiteral("Enviar"));
        EXPECT_TRUE(AForm->btSend->isEnabled());
        EXPECT_EQ(AForm->result(), core::mrNone);
        // A recipient the server refuses: the error passes on, the input stays.
        AForm->mmBody->setPlainText(QStringLiteral("texto"));
        AForm->btSend->click();
        EXPECT_EQ(AForm->result(), core::mrNone);
        EXPECT_TRUE(AForm->btSend->isEnabled());
        EXPECT_EQ(AForm->btSend->text(), QStringLiteral("Enviar"));
        EXPECT_EQ(AForm->edRecipients->Email(), QStringLiteral("reject@example.com"));
        EXPECT_EQ(AForm->mmBody->toPlainText(), QStringLiteral("texto"));
    };
    EXPECT_FALSE(mail.SendTo(QStringLiteral("reject@example.com")));
    ASSERT_GE(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests()[0].message.text, QStringLiteral("Informe o conteúdo do e-mail."));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(server.Events(QStringLiteral("data")).isEmpty());
    EXPECT_EQ(server.Events(QStringLiteral("rcpt")).size(), 1);
}

namespace {

// The text of the preview the print dialog shows.
QString PreviewText(const QString& AHostName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == AHostName)
            if (auto* preview = w->findChild<reports::ReportPreview*>())
                return QString::fromUtf8(reports::ExportText(preview->report()));
    return QStringLiteral("<no preview>");
}

} // namespace

TEST_F(EMailFormTest, PrintPreviewsSenderRecipientsSubjectAndText)
{
    TEMail mail;
    QString shown;
    dialogs.OnRequest = [&](const core::DialogRequest& R) {
        if (R.kind == core::DialogRequest::Kind::Modal && R.formName == QStringLiteral("fmEMailPrint"))
            shown = PreviewText(R.formName);
    };
    dialogs.OnEMailForm = [](TfmEMail* AForm) {
        AForm->edSender->setText(QStringLiteral("loja@example.com"));
        AForm->edSubject->setText(QStringLiteral("Orçamento"));
        AForm->mmBody->setPlainText(QStringLiteral("Primeira linha\nSegunda linha"));
        AForm->btPrint->click();
        AForm->btDiscard->click();
    };
    EXPECT_FALSE(mail.SendTo(QStringLiteral("ana@example.com, bia@example.org")));

    EXPECT_TRUE(shown.contains(QStringLiteral("De: loja@example.com\r\n"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Para: ana@example.com, bia@example.org\r\n")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Assunto: Orçamento\r\n")));
    EXPECT_LT(shown.indexOf(QStringLiteral("Assunto:")), shown.indexOf(QStringLiteral("Primeira linha")));
    EXPECT_LT(shown.indexOf(QStringLiteral("Primeira linha")), shown.indexOf(QStringLiteral("Segunda linha")));
    // Printing wrote the fields into the message; the preview is gone.
    EXPECT_EQ(mail.Subject, QStringLiteral("Orçamento"));
    EXPECT_EQ(PreviewText(QStringLiteral("fmEMailPrint")), QStringLiteral("<no preview>"));
}

namespace {

// A report of a title and a few lines, built in code.
class LinesReport : public reports::TfrxCustomReport {
public:
    explicit LinesReport(const QString& AFirstLine = QStringLiteral("Vendas de março"))
    {
        using namespace reports;
        ReportPage* page = Project()->CreateDefaultPage();
        auto* band = new ReportBand(BandType::ReportTitle, page);
        band->Height = 60;
        const QString texts[] = {AFirstLine, QStringLiteral("Loja Centro: R$ 1.234,56"),
                                 QStringLiteral("Loja Sul: R$ 789,00")};
        for (int i = 0; i < 3; ++i) {
            auto* m = new MemoView(band);
            m->Text = texts[i];
            m->Top = i * 18;
            m->Width = 400;
            m->Height = 16;
        }
    }

protected:
    void SetupExecute() override {}
};

QStringList FilesIn(const QString& ADir)
{
    return QDir(ADir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

TEST_F(EMailFormTest, AReportSentByEMailArrivesAsTextAndLeavesNoTemporaryFile)
{
    SmtpServer server(QStringLiteral("plain"));
    ASSERT_GT(server.port, 0);
    port = server.port;
    const QString temp = core::TAppExec::GetTempDir();
    QStringList whileOpen{QStringLiteral("<not opened>")};
    dialogs.OnEMailForm = [&](TfmEMail* AForm) {
        whileOpen = FilesIn(temp);
        EXPECT_EQ(AForm->cbMimeType->currentText(), QStringLiteral("Texto"));
        AForm->edSender->setText(QStringLiteral("loja@example.com"));
        AForm->btSend->click();
    };
    LinesReport report;
    report.SendToMail(QStringLiteral("Relatório de vendas"), QStringLiteral("ana@example.com"));

    EXPECT_EQ(whileOpen, QStringList());
    EXPECT_EQ(FilesIn(temp), QStringList());
    const QList<QJsonObject> data = server.Events(QStringLiteral("data"));
    ASSERT_EQ(data.size(), 1);
    EXPECT_EQ(data[0].value(QStringLiteral("subject")).toString(), QStringLiteral("Relatório de vendas"));
    EXPECT_EQ(data[0].value(QStringLiteral("text_type")).toString(), QStringLiteral("text/plain"));
    const QString text = data[0].value(QStringLiteral("text")).toString();
    EXPECT_TRUE(text.contains(QStringLiteral("Vendas de março"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Loja Centro: R$ 1.234,56")));
    EXPECT_LT(text.indexOf(QStringLiteral("Loja Centro")), text.indexOf(QStringLiteral("Loja Sul")));
    EXPECT_EQ(server.Events(QStringLiteral("rcpt")).value(0).value(QStringLiteral("to")).toString(),
              QStringLiteral("ana@example.com"));

    // A report that cannot be laid out: its error is shown, the form opens
    // with no text, and nothing is left behind either.
    dialogs.ClearRequests();
    whileOpen = {QStringLiteral("<not opened>")};
    QString body = QStringLiteral("<not opened>");
    dialogs.OnEMailForm = [&](TfmEMail* AForm) {
        whileOpen = FilesIn(temp);
        body = AForm->mmBody->toPlainText();
        EXPECT_EQ(AForm->edSubject->text(), QStringLiteral("Falha"));
        AForm->btDiscard->click();
    };
    LinesReport broken(QStringLiteral("[FuncaoQueNaoExiste(1)]"));
    broken.SendToMail(QStringLiteral("Falha"), QStringLiteral("ana@example.com"));
    EXPECT_EQ(body, QString());
    EXPECT_EQ(whileOpen, QStringList());
    EXPECT_EQ(FilesIn(temp), QStringList());
    ASSERT_EQ(dialogs.Requests().size(), 2);
    EXPECT_EQ(dialogs.Requests()[0].kind, core::DialogRequest::Kind::MessageBox);
    EXPECT_EQ(server.Events(QStringLiteral("data")).size(), 1);
}
