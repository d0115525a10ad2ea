#include "nfe/xml/xml_escape.h"

#include <QStringView>

namespace lorvane::nfe {

namespace {

bool isForbiddenCodePoint(char32_t cp)
{
    if (cp < 0x20)
        return cp != 0x09 && cp != 0x0A && cp != 0x0D;
    return cp == 0xFFFE || cp == 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF);
}

// A surrogate pair at i passes whole (and i moves onto its second half); a
// lone surrogate is left to the caller, which drops it as a forbidden code.
bool appendSurrogatePair(QString& out, QStringView text, qsizetype& i)
{
    if (!text[i].isHighSurrogate() || i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
        return false;
    out.append(text[i]);
    out.append(text[i + 1]);
    ++i;
    return true;
}

// Appends text[from, to) to out without the characters XML cannot carry;
// a surrogate pair passes whole, a lone surrogate is dropped.
void appendXmlChars(QString& out, QStringView text, bool attribute)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (appendSurrogatePair(out, text, i))
            continue;
        switch (c.unicode()) {
        case u'&': out.append(QLatin1String("&amp;")); break;
        case u'<': out.append(QLatin1String("&lt;")); break;
        case u'>': out.append(QLatin1String("&gt;")); break;
        case u'"':
            if (attribute)
                out.append(QLatin1String("&quot;"));
            else
                out.append(c);
            break;
        case u'\'':
            if (attribute)
                out.append(QLatin1String("&#39;"));
            else
                out.append(c);
            break;
        default:
            if (!isForbiddenCodePoint(c.unicode()))
                out.append(c);
        }
    }
}

void appendCdataChars(QString& out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!appendSurrogatePair(out, text, i) && !isForbiddenCodePoint(c.unicode()))
            out.append(c);
    }
}

} // namespace

QString EscapeXmlContent(const QString& text)
{
    static const QString open = QStringLiteral("<![CDATA[");
    static const QString close = QStringLiteral("]]>");
    QString out;
    out.reserve(text.size() + 16);
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype start = text.indexOf(open, pos);
        const qsizetype end = start < 0 ? -1 : text.indexOf(close, start + open.size());
        if (start < 0 || end < 0) {
            appendXmlChars(out, QStringView(text).mid(pos), false);
            break;
        }
        appendXmlChars(out, QStringView(text).mid(pos, start - pos), false);
        appendCdataChars(out, QStringView(text).mid(start, end + close.size() - start));
        pos = end + close.size();
    }
    return out;
}

QString EscapeXmlAttribute(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    appendXmlChars(out, text, true);
    return out;
}

} // namespace lorvane::nfe
