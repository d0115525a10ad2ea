#pragma once

#include "core/util/string_list.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace lorvane::ui {

class TEMailAccount;

// The body's format; a rich-text body is sent as plain text.
enum TMimeType { mtPlain, mtHtml, mtRich };

// One mailbox: an optional display name and the address.
struct TEMailAddress {
    QString Name;
    QString Address;
    // "Name <address>" or the bare address.
    QString Text() const;
};

// Splits an address-list text ("Ana <ana@x.com.br>, bia@y.com") at the commas
// outside quotes and angle brackets. Blank items are skipped. No checking:
// see CheckAddress.
QList<TEMailAddress> ParseAddressList(const QString& AText);
TEMailAddress ParseAddress(const QString& AText);
// True for an address a server can take: local@domain with no blanks,
// control characters, brackets or quotes.
bool IsValidAddress(const QString& AAddress);

// A message to send: sender, recipients, subject, body lines and files to
// attach; Prepare builds the MIME text that goes on the wire.
class TEMail {
public:
    TEMail();
    virtual ~TEMail() = default;

    TEMailAddress From;
    TEMailAddress Sender;
    QList<TEMailAddress> Recipients;
    QString Subject;
    QDateTime Date;

    core::StringList& Attachments() { return fAttachments; }
    const core::StringList& Attachments() const { return fAttachments; }
    void SetAttachments(const core::StringList& AValue);
    core::StringList& Body() { return fBody; }
    const core::StringList& Body() const { return fBody; }
    void SetBody(const core::StringList& AValue);
    QString BodyStr() const;
    void SetBodyStr(const QString& AText);
    TMimeType BodyType() const { return fBodyType; }
    void SetBodyType(TMimeType AValue) { fBodyType = AValue; }

    // The recipients' text: the items joined by ", ".
    QString RecipientsText() const;
    void SetRecipientsText(const QString& AText);

    void AddAttachment(const QString& AFileName);
    // Each line's name part, or the whole line when it has no "=".
    void AddAttachments(const core::StringList& AAttachments);
    // At least one body line (an empty line counts).
    bool HasContent() const;

    // Checks sender, recipients and subject and builds the whole message as
    // sent. Raises, before anything leaves the machine, on a line break in
    // the subject or a display name, on a malformed address and on an
    // attachment that cannot be read.
    virtual void Prepare();
    // The message built by the last Prepare.
    const QByteArray& Data() const { return fData; }
    // The bare sender address the envelope uses.
    QString EnvelopeSender() const;

    // Previews the message as a text report: sender, recipients, subject
    // and the body's lines.
    void Print();
    // The recipients become the addresses of ARecipients; then the user
    // completes the message in the e-mail form. True when it was sent.
    bool SendTo(const QString& ARecipients);
    bool SendTo(const TEMailAccount& ARecipient);

private:
    core::StringList fAttachments;
    core::StringList fBody;
    TMimeType fBodyType = mtPlain;
    QByteArray fData;
};

} // namespace lorvane::ui
