#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace lorvane::core {

// Standard Base64 (RFC 4648 alphabet, "=" fill at the end), optionally cut
// into lines of a fixed length joined by a separator.
class TBase64Encoder {
public:
    // charsPerLine <= 0 or an empty separator: one unbroken line.
    explicit TBase64Encoder(int charsPerLine = 76, QString lineSeparator = QStringLiteral("\r\n"));

    int CharsPerLine() const { return fCharsPerLine; }
    const QString& LineSeparator() const { return fLineSeparator; }

    QString Encode(const QByteArray& bytes) const;
    // Line breaks, blanks and any other character outside the alphabet are
    // skipped, so the output of any line setting decodes.
    QByteArray Decode(QStringView text) const;
    // Text as UTF-8 bytes.
    QString EncodeString(const QString& text) const;
    QString DecodeString(QStringView text) const;

    // The process-wide encoder every part shares: lines of 100 characters with
    // an empty separator, so its output never breaks.
    static const TBase64Encoder& Shared();

private:
    int fCharsPerLine;
    QString fLineSeparator;
};

} // namespace lorvane::core
