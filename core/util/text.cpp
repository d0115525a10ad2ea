#include "core/util/text.h"

#include <QStringDecoder>

namespace lorvane::core {

namespace {
inline bool isTrimmed(QChar c) { return c.unicode() <= 0x20; }
}

QString Trim(QStringView s)
{
    return TrimmedView(s).toString();
}

QString Trim(const QString& s)
{
    if (s.isEmpty() || (!isTrimmed(s.front()) && !isTrimmed(s.back())))
        return s;
    return Trim(QStringView(s));
}

QString TrimLeft(QStringView s)
{
    qsizetype b = 0;
    while (b < s.size() && isTrimmed(s[b]))
        ++b;
    return s.mid(b).toString();
}

QString TrimRight(QStringView s)
{
    qsizetype e = s.size();
    while (e > 0 && isTrimmed(s[e - 1]))
        --e;
    return s.left(e).toString();
}

bool SameText(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int CompareText(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

std::optional<QString> DecodeByteOrderMarked(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        return QString(decoder.decode(QByteArrayView(bytes).sliced(2)));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        return QString(decoder.decode(QByteArrayView(bytes).sliced(2)));
    }
    return std::nullopt;
}

} // namespace lorvane::core
