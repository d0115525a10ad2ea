#include "core/util/app_exec.h"
#include "ui/mail/email_message.h"
#include "ui/reports/frx_project.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace lorvane::ui::reports {

void TfrxCustomReport::SendToMail(const QString& ASubject, const QString& AAddresses)
{
    TEMail mail;
    mail.Subject = ASubject;
    mail.SetBodyType(mtPlain);
    {
        // A name of its own, readable by this user only, in place of a fixed
        // name in the shared temporary folder that anyone could prepare.
        QTemporaryFile file(QDir(core::TAppExec::GetTempDir()).filePath(QStringLiteral("mailto-XXXXXX.txt")));
        if (file.open()) {
            const QString name = file.fileName();
            file.close();
            if (fProject->SaveAs(name)) {
                QFile text(name);
                if (text.open(QIODevice::ReadOnly))
                    mail.SetBodyStr(QString::fromUtf8(text.readAll()));
            }
        }
        // The file goes here, before the form opens, whatever happened.
    }
    mail.SendTo(AAddresses);
}

} // namespace lorvane::ui::reports
