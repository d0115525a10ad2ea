// The e-mail export filter as a user meets it: the e-mail form opens with
// the report attached as a PDF, and the message reaches a real SMTP server.

#include "ui/reports/frx_project.h"

#include "core/util/dialog_service.h"
#include "ui/forms/base_form_env_test.h"
#include "ui/mail/email_form.h"
#include "ui/mail/email_service.h"
#include "ui/mail/test_smtp_server.h"
#include "ui/reports/test_customer_report.h"

#include <QJsonArray>
#include <QDir>
#include <QPdfDocument>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace lorvane;
using namespace lorvane::ui;
using namespace lorvane::ui::reports;

namespace {

// Runs the e-mail form through the test instead of a modal loop.
class MailFormDialogs : public core::TScriptedDialogService {
public:
    std::function<void(TfmEMail*)> OnEMailForm;
    int ExecModal(QObject* AForm) override
    {
        auto* form = qobject_cast<TfmEMail*>(AForm);
        if (form && OnEMailForm)
            OnEMailForm(form);
        core::TScriptedDialogService::ExecModal(AForm);
        return form ? form->result() : core::mrNone;
    }
};

TEST(TfrxMailExport, TheReportReachesTheServerAsAPdfAttachment)
{
    ui::testing::SmtpServer server(QStringLiteral("plain"));
    ASSERT_GT(server.port, 0);
    formtest::ProgramFolder folder;
    TEMailServiceFactory::RegisterService([&](QObject* AOwner) -> TEMailService* {
        auto* s = new TEMailService(AOwner);
        s->Host = QStringLiteral("127.0.0.1");
        s->Port = server.port;
        s->Username = QStringLiteral("user");
        s->Password = QStringLiteral("secret");
        s->ConnectTimeout = 5000;
        s->ReadTimeout = 5000;
        return s;
    });
    MailFormDialogs dialogs;
    core::ScopedDialogService scoped(&dialogs);
    const QString company = std::exchange(TfrxProject::CompanyName, QStringLiteral("Ferragens Andrade Ltda"));

    lorvane::ui::reports::testing::CustomerReport report;
    TfrxProject& project = report.project;
    ASSERT_TRUE(project.PrepareReport());

    QStringList attached;
    QString body;
    dialogs.OnEMailForm = [&](TfmEMail* AForm) {
        for (int i = 0; i < AForm->lbAttachments->count(); ++i)
            attached << AForm->lbAttachments->item(i)->text();
        body = AForm->mmBody->toPlainText();
        AForm->edSender->setText(QStringLiteral("loja@example.com"));
        AForm->btSend->click();
    };
    TfrxMailExport* mail = project.MailExport();
    mail->Addresses = QStringLiteral("ana@example.com");
    EXPECT_TRUE(mail->Export(project.PreparedPages()));
    TfrxProject::CompanyName = company;
    TEMailServiceFactory::RegisterService({});

    const QString file = folder.Dir() + QStringLiteral("/frx/temp/Clientes ativos.pdf");
    EXPECT_EQ(attached, QStringList{file});
    EXPECT_EQ(body, QStringLiteral("Segue em anexo o relatório \"Clientes ativos\"."));
    EXPECT_FALSE(QFile::exists(file));
    const QList<QJsonObject> sent = server.Events(QStringLiteral("data"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value(QStringLiteral("subject")).toString(), QStringLiteral("Clientes ativos"));
    const QJsonArray attachments = sent[0].value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject pdf = attachments[0].toObject();
    EXPECT_EQ(pdf.value(QStringLiteral("name")).toString(), QStringLiteral("Clientes ativos.pdf"));
    QFile received(folder.Dir() + QStringLiteral("/recebido.pdf"));
    ASSERT_TRUE(received.open(QIODevice::WriteOnly));
    received.write(QByteArray::fromBase64(pdf.value(QStringLiteral("data")).toString().toLatin1()));
    received.close();
    QPdfDocument doc;
    ASSERT_EQ(doc.load(received.fileName()), QPdfDocument::Error::None);
    EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Author).toString(), QStringLiteral("Ferragens Andrade Ltda"));
    EXPECT_TRUE(doc.getAllText(0).text().contains(QStringLiteral("Cliente Ana Lima")));
}

} // namespace
