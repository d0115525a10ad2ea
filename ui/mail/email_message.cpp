#include "ui/mail/email_message.h"

#include "core/util/messages.h"
#include "core/util/string_list_util.h"
#include "ui/mail/mime_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace lorvane::ui {

namespace {

bool HasLineBreak(const QString& AText)
{
    for (QChar c : AText)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2028) || c == QChar(0x2029)
            || c == QChar(0x85))
            return true;
    return false;
}

QByteArray MailboxHeader(const TEMailAddress& AAddress)
{
    const QString name = AAddress.Name.trimmed();
    if (name.isEmpty())
        return AAddress.Address.toUtf8();
    QByteArray encoded = mime::EncodeHeaderText(name);
    if (encoded == name.toUtf8()) {
        encoded.replace('\\', "\\\\").replace('"', "\\\"");
        encoded = '"' + encoded + '"';
    }
    return encoded + " <" + AAddress.Address.toUtf8() + ">";
}

void CheckMailbox(const TEMailAddress& AAddress)
{
    if (HasLineBreak(AAddress.Name) || HasLineBreak(AAddress.Address) || !IsValidAddress(AAddress.Address))
        core::RaiseError(QStringLiteral("Endereço de e-mail inválido: \"%1\".")
                             .arg(AAddress.Text().simplified()));
}

QByteArray NewBoundary()
{
    QByteArray random(12, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), 3);
    // "=_" can never occur in quoted-printable or base64 text.
    return "=_lorvane_" + random.toHex();
}

} // namespace

QString TEMailAddress::Text() const
{
    if (Name.isEmpty())
        return Address;
    return Name + QStringLiteral(" <") + Address + QLatin1Char('>');
}

TEMailAddress ParseAddress(const QString& AText)
{
    TEMailAddress result;
    const QString text = AText.trimmed();
    const qsizetype open = text.lastIndexOf(QLatin1Char('<'));
    if (open >= 0 && text.endsWith(QLatin1Char('>'))) {
        result.Address = text.mid(open + 1, text.size() - open - 2).trimmed();
        QString name = text.left(open).trimmed();
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
            name = name.mid(1, name.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\""));
        result.Name = name;
    } else {
        result.Address = text;
    }
    return result;
}

QList<TEMailAddress> ParseAddressList(const QString& AText)
{
    QList<TEMailAddress> result;
    QString item;
    bool quoted = false;
    bool angle = false;
    auto flush = [&] {
        if (!item.trimmed().isEmpty())
            result.append(ParseAddress(item));
        item.clear();
    };
    for (QChar c : AText) {
        if (c == QLatin1Char('"') && !angle)
            quoted = !quoted;
        else if (c == QLatin1Char('<') && !quoted)
            angle = true;
        else if (c == QLatin1Char('>') && !quoted)
            angle = false;
        if ((c == QLatin1Char(',') || c == QLatin1Char(';')) && !quoted && !angle)
            flush();
        else
            item += c;
    }
    flush();
    return result;
}

bool IsValidAddress(const QString& AAddress)
{
    static const QRegularExpression kAddress(QStringLiteral(
        R"(^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*)"
        R"(@[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$)"));
    return AAddress.size() <= 254 && kAddress.match(AAddress).hasMatch();
}

TEMail::TEMail()
    : Date(QDateTime::currentDateTime())
{
}

void TEMail::SetAttachments(const core::StringList& AValue)
{
    fAttachments.Assign(AValue);
}

void TEMail::SetBody(const core::StringList& AValue)
{
    fBody.Assign(AValue);
}

QString TEMail::BodyStr() const
{
    return fBody.Text();
}

void TEMail::SetBodyStr(const QString& AText)
{
    fBody.SetText(AText);
}

QString TEMail::RecipientsText() const
{
    QStringList items;
    for (const TEMailAddress& a : Recipients)
        items << a.Text();
    return items.join(QStringLiteral(", "));
}

void TEMail::SetRecipientsText(const QString& AText)
{
    Recipients = ParseAddressList(AText);
}

void TEMail::AddAttachment(const QString& AFileName)
{
    fAttachments.Add(AFileName);
}

void TEMail::AddAttachments(const core::StringList& AAttachments)
{
    core::TStringListUtil names;
    names.AssignNames(&AAttachments);
    fAttachments.Assign(names);
}

bool TEMail::HasContent() const
{
    return fBody.Count() > 0;
}

QString TEMail::EnvelopeSender() const
{
    return Sender.Address.trimmed().isEmpty() ? From.Address.trimmed() : Sender.Address.trimmed();
}

void TEMail::Prepare()
{
    // Every check comes before any byte is built, so a refused message never
    // reaches the server.
    if (HasLineBreak(Subject))
        core::RaiseError(QStringLiteral("O assunto do e-mail não pode conter quebras de linha."));
    const TEMailAddress from = From.Address.trimmed().isEmpty() ? Sender : From;
    CheckMailbox(from);
    if (!Sender.Address.trimmed().isEmpty())
        CheckMailbox(Sender);
    if (Recipients.isEmpty())
        core::RaiseError(QStringLiteral("Informe o destinatário do e-mail."));
    for (const TEMailAddress& a : Recipients)
        CheckMailbox(a);

    struct Attachment {
        QString name;
        QByteArray type;
        QByteArray data;
    };
    QList<Attachment> files;
    QMimeDatabase mimeTypes;
    for (int i = 0; i < fAttachments.Count(); ++i) {
        QFile file(fAttachments.Strings(i));
        if (!file.open(QIODevice::ReadOnly))
            core::RaiseError(QStringLiteral("Não foi possível ler o anexo \"%1\".").arg(fAttachments.Strings(i)));
        files.append({QFileInfo(file.fileName()).fileName(),
                      mimeTypes.mimeTypeForFile(file.fileName()).name().toLatin1(), file.readAll()});
    }

    const QString senderAddress = from.Address.trimmed();
    QByteArray head;
    head += "Date: " + mime::FormatDate(Date.isValid() ? Date : QDateTime::currentDateTime()) + "\r\n";
    head += "From: " + MailboxHeader(from) + "\r\n";
    if (!Sender.Address.trimmed().isEmpty() && Sender.Address.trimmed() != senderAddress)
        head += "Sender: " + MailboxHeader(Sender) + "\r\n";
    QByteArray to;
    for (const TEMailAddress& a : Recipients)
        to += (to.isEmpty() ? "" : ",\r\n ") + MailboxHeader(a);
    head += "To: " + to + "\r\n";
    head += "Subject: " + mime::EncodeHeaderText(Subject) + "\r\n";
    head += "Message-ID: " + mime::NewMessageId(senderAddress.section(QLatin1Char('@'), 1)) + "\r\n";
    head += "MIME-Version: 1.0\r\n";

    const QByteArray textType = fBodyType == mtHtml ? "text/html" : "text/plain";
    QByteArray textPart = "Content-Type: " + textType
                                + "; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
                                + mime::EncodeQuotedPrintable(BodyStr().toUtf8());
    if (!textPart.endsWith("\r\n"))
        textPart += "\r\n";
    if (files.isEmpty()) {
        fData = head + textPart;
        return;
    }
    const QByteArray boundary = NewBoundary();
    QByteArray data = head + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n"
                      + "This is a multi-part message in MIME format.\r\n";
    data += "\r\n--" + boundary + "\r\n" + textPart;
    for (const Attachment& f : files) {
        data += "\r\n--" + boundary + "\r\n";
        data += "Content-Type: " + (f.type.isEmpty() ? QByteArray("application/octet-stream") : f.type) + "\r\n";
        data += "Content-Transfer-Encoding: base64\r\n";
        data += "Content-Disposition: attachment" + mime::FileNameParameters(f.name) + "\r\n\r\n";
        data += mime::EncodeBase64Lines(f.data);
    }
    data += "\r\n--" + boundary + "--\r\n";
    fData = data;
}

} // namespace lorvane::ui
