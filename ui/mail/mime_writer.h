#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The pieces of an Internet message that the e-mail writer assembles. Every
// line it produces ends with CR LF and stays within 76 characters, so the
// message travels through any SMTP server unchanged.
namespace lorvane::ui::mime {

// Quoted-printable (RFC 2045) of the bytes; CR LF pairs stay line breaks,
// longer lines get soft breaks.
QByteArray EncodeQuotedPrintable(const QByteArray& ABytes);
// Base64 cut into lines of 76 characters, each ended by CR LF.
QByteArray EncodeBase64Lines(const QByteArray& ABytes);
// A header value: plain ASCII without control characters stays as it is;
// anything else becomes RFC 2047 "B" encoded words in UTF-8, never splitting
// a character across two words.
QByteArray EncodeHeaderText(const QString& AText);
// The Content-Disposition file name parameter(s): a quoted name for short
// plain ASCII names, RFC 2231 UTF-8 percent-encoding (continued over several
// parameters when long) otherwise. Returns the text after "attachment".
QByteArray FileNameParameters(const QString& AFileName);
// RFC 5322 date ("Thu, 17 Dec 2026 09:53:17 -0300"), in English whatever the
// locale.
QByteArray FormatDate(const QDateTime& ADateTime);
// A fresh unique Message-ID ("<random@domain>").
QByteArray NewMessageId(const QString& ADomain);
// Text with line breaks normalised to CR LF.
QByteArray ToCrLf(const QByteArray& ABytes);

} // namespace lorvane::ui::mime
