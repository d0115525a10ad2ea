#include "core/util/base64.h"

namespace lorvane::core {

TBase64Encoder::TBase64Encoder(int charsPerLine, QString lineSeparator)
    : fCharsPerLine(charsPerLine), fLineSeparator(std::move(lineSeparator))
{
}

QString TBase64Encoder::Encode(const QByteArray& bytes) const
{
    const QString encoded = QString::fromLatin1(bytes.toBase64());
    if (fCharsPerLine <= 0 || fLineSeparator.isEmpty() || encoded.size() <= fCharsPerLine)
        return encoded;
    QString result;
    result.reserve(encoded.size() + (encoded.size() / fCharsPerLine) * fLineSeparator.size());
    for (qsizetype at = 0; at < encoded.size(); at += fCharsPerLine) {
        if (at > 0)
            result += fLineSeparator;
        result += QStringView(encoded).mid(at, fCharsPerLine);
    }
    return result;
}

QByteArray TBase64Encoder::Decode(QStringView text) const
{
    // Characters beyond Latin-1 are outside the alphabet as well: drop them
    // before narrowing, so none can turn into an alphabet byte.
    QByteArray ascii;
    ascii.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() < 0x80)
            ascii.append(static_cast<char>(c.unicode()));
    return QByteArray::fromBase64(ascii);
}

QString TBase64Encoder::EncodeString(const QString& text) const
{
    return Encode(text.toUtf8());
}

QString TBase64Encoder::DecodeString(QStringView text) const
{
    return QString::fromUtf8(Decode(text));
}

const TBase64Encoder& TBase64Encoder::Shared()
{
    static const TBase64Encoder shared(100, QString());
    return shared;
}

} // namespace lorvane::core
