#include "ui/mail/mime_writer.h"

#include <QRandomGenerator>
#include <QTimeZone>

namespace lorvane::ui::mime {

namespace {

constexpr int kMaxLine = 76;
const char kHex[] = "0123456789ABCDEF";

bool IsPlainHeaderChar(char c)
{
    return c >= 0x20 && c < 0x7F;
}

} // namespace

QByteArray ToCrLf(const QByteArray& ABytes)
{
    QByteArray out;
    out.reserve(ABytes.size() + ABytes.size() / 20);
    for (qsizetype i = 0; i < ABytes.size(); ++i) {
        const char c = ABytes[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < ABytes.size() && ABytes[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray EncodeQuotedPrintable(const QByteArray& ABytes)
{
    const QByteArray text = ToCrLf(ABytes);
    QByteArray out;
    out.reserve(text.size() * 3 / 2 + 16);
    int lineLen = 0;
    auto emit = [&](const QByteArray& piece) {
        // A soft break keeps the encoded line, its "=" included, at 76.
        if (lineLen + piece.size() > kMaxLine - 1) {
            out += "=\r\n";
            lineLen = 0;
        }
        out += piece;
        lineLen += int(piece.size());
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\r\n";
            lineLen = 0;
            ++i;
            continue;
        }
        const bool atLineEnd = (i + 1 == text.size()) || (text[i + 1] == '\r');
        // Blanks at a line's end would be stripped by some servers; a dot at
        // a line's start is safe (the transport stuffs it) but encoding it
        // keeps the text identical through relays that mishandle it.
        const bool literal = (c >= 33 && c <= 126 && c != '=' && !(c == '.' && lineLen == 0))
                             || ((c == ' ' || c == '\t') && !atLineEnd);
        if (literal) {
            emit(QByteArray(1, char(c)));
        } else {
            const char enc[3] = {'=', kHex[c >> 4], kHex[c & 15]};
            emit(QByteArray(enc, 3));
        }
    }
    return out;
}

QByteArray EncodeBase64Lines(const QByteArray& ABytes)
{
    const QByteArray b64 = ABytes.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / kMaxLine * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += kMaxLine) {
        out += b64.mid(i, kMaxLine);
        out += "\r\n";
    }
    return out;
}

QByteArray EncodeHeaderText(const QString& AText)
{
    const QByteArray utf8 = AText.toUtf8();
    bool plain = true;
    for (char c : utf8)
        plain = plain && IsPlainHeaderChar(c);
    // "=?" in plain text would be read back as an encoded word.
    if (plain && !utf8.contains("=?") && utf8.size() <= 900)
        return utf8;

    // Each word "=?UTF-8?B?...?=" stays under 76 characters: 12 of framing,
    // so at most 45 bytes (60 base64 characters) per word.
    constexpr int kBytesPerWord = 45;
    QByteArray out;
    qsizetype i = 0;
    while (i < utf8.size()) {
        qsizetype end = qMin(i + kBytesPerWord, utf8.size());
        // Back off to the start of a UTF-8 sequence.
        while (end < utf8.size() && end > i + 1 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(i, end - i).toBase64() + "?=";
        i = end;
    }
    return out;
}

QByteArray FileNameParameters(const QString& AFileName)
{
    const QByteArray utf8 = AFileName.toUtf8();
    bool plain = utf8.size() <= 60;
    for (char c : utf8)
        plain = plain && IsPlainHeaderChar(c) && c != '"' && c != '\\';
    if (plain)
        return "; filename=\"" + utf8 + "\"";

    auto percent = [](unsigned char c) -> QByteArray {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                          || c == '-' || c == '.' || c == '_' || c == '~';
        if (keep)
            return QByteArray(1, char(c));
        const char enc[3] = {'%', kHex[c >> 4], kHex[c & 15]};
        return QByteArray(enc, 3);
    };
    // Pieces of at most 48 encoded characters, never splitting an escape.
    QList<QByteArray> pieces{QByteArray()};
    for (char c : utf8) {
        const QByteArray enc = percent(static_cast<unsigned char>(c));
        if (pieces.last().size() + enc.size() > 48)
            pieces.append(QByteArray());
        pieces.last() += enc;
    }
    if (pieces.size() == 1)
        return ";\r\n filename*=UTF-8''" + pieces.first();
    QByteArray out;
    for (int n = 0; n < pieces.size(); ++n) {
        out += ";\r\n filename*" + QByteArray::number(n) + "*=";
        if (n == 0)
            out += "UTF-8''";
        out += pieces[n];
    }
    return out;
}

QByteArray FormatDate(const QDateTime& ADateTime)
{
    static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = ADateTime.date();
    const QTime t = ADateTime.time();
    const int offset = ADateTime.offsetFromUtc() / 60;
    const int absOffset = offset < 0 ? -offset : offset;
    return QStringLiteral("%1, %2 %3 %4 %5:%6:%7 %8%9%10")
        .arg(QLatin1String(kDays[d.dayOfWeek() - 1]))
        .arg(d.day())
        .arg(QLatin1String(kMonths[d.month() - 1]))
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(absOffset / 60, 2, 10, QLatin1Char('0'))
        .arg(absOffset % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

QByteArray NewMessageId(const QString& ADomain)
{
    QByteArray random(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), 4);
    QByteArray domain = ADomain.toUtf8();
    for (char c : domain)
        if (!IsPlainHeaderChar(c) || c == '<' || c == '>' || c == ' ' || c == '@')
            domain.clear();
    if (domain.isEmpty())
        domain = "lorvane.localdomain";
    return "<" + random.toHex() + "." + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + "@" + domain
           + ">";
}

} // namespace lorvane::ui::mime
