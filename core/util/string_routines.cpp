#include "core/util/string_routines.h"

#include "core/util/exception.h"
#include "core/util/format_settings.h"
#include "core/util/text.h"
#include "core/util/win1252.h"

#include <algorithm>

namespace lorvane::core {

namespace {

QChar resolveSeparator(QChar separator)
{
    return separator.isNull() ? FormatSettings::current().listSeparator : separator;
}

// Lower-cases character by character, so positions in the result are the
// positions in the given text (a full case mapping may change the length).
QString lowerChars(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = c.toLower();
    return result;
}

// The five bytes Windows-1252 leaves undefined. Windows carries them as the
// C1 controls of the same code; the scrambler must too, or a scrambled text
// could not always be unscrambled.
bool isUndefinedWin1252(unsigned code)
{
    return code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
}

} // namespace

void SplitAt(const QString& text, QString& left, QString& right, QChar separator)
{
    const qsizetype p = text.indexOf(separator);
    if (p < 0) {
        left = text;
        right.clear();
        return;
    }
    // Copy before assigning: text may be one of the outputs.
    QString l = text.left(p);
    QString r = text.mid(p + 1);
    left = std::move(l);
    right = std::move(r);
}

void NextToken(const QString& text, int& position, QChar separator, QString& token)
{
    if (position <= 0)
        position = 1;
    const QChar sep = resolveSeparator(separator);
    const qsizetype n = text.size();
    const qsizetype start = position - 1;
    if (start >= n) {
        token.clear();
        return;
    }
    qsizetype end = text.indexOf(sep, start);
    if (end < 0)
        end = n;
    if (end == start) {
        token.clear();
        return;
    }
    QString t = Trim(QStringView(text).mid(start, end - start));
    position = static_cast<int>(end < n ? end + 2 : n + 1);
    token = std::move(t);
}

void FirstToken(const QString& text, QChar separator, QString& token)
{
    int position = 1;
    NextToken(text, position, separator, token);
}

QString FilterChars(const QString& text, const CharSet& set)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (set.Contains(c))
            result += c;
    return result;
}

QString OnlyDigits(const QString& text)
{
    static const CharSet digits = CharSet::Digits();
    return FilterChars(text, digits);
}

void AppendWithSep(QString& target, const QString& text, const QString& separator)
{
    if (!target.isEmpty())
        target += separator;
    target += text;
}

QString FileToText(const QString& fileName)
{
    StringList list;
    list.LoadFromFile(fileName);
    return list.Text();
}

QString ReplaceAll(const QString& text, const QStringList& oldTexts, const QString& newText)
{
    QString result = text;
    for (const QString& old : oldTexts)
        if (!old.isEmpty()) // an empty pattern would match between every character
            result.replace(old, newText, Qt::CaseInsensitive);
    return result;
}

QString ExpandMacros(const QString& text, const QString& prefix, QChar separator, const MacroResolver& resolver)
{
    if (prefix.isEmpty())
        return text;
    QString result = text;
    // Every macro of the text, and of the values it brings in, expands once in
    // a sound expansion; this many can only come from values that keep
    // producing macros.
    const qsizetype limit = 1000 + text.size();
    qsizetype expansions = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = result.indexOf(prefix, from);
        if (at < 0)
            break;
        int position = static_cast<int>(at + prefix.size() + 1);
        QString name;
        NextToken(result, position, separator, name);
        if (name.isEmpty()) {
            from = at + prefix.size();
            continue;
        }
        const qsizetype length = (position - 1) - at;
        const QString macro = result.mid(at, length);
        const QString value = resolver ? resolver(name) : QString();
        if (value == macro || ++expansions > limit)
            throw Exception(QStringLiteral("Macro %1 keeps expanding into further macros; expansion stopped").arg(macro));
        result.replace(at, length, value);
        from = 0;
    }
    return result;
}

void ReplaceRange(QString& text, int from, int to, const QString& value)
{
    const int end = static_cast<int>(text.size()) + 1;
    from = std::clamp(from, 1, end);
    to = std::clamp(to, from, end);
    text.replace(from - 1, to - from, value);
}

void SkipChars(const QString& text, int& position, const CharSet& set)
{
    if (position < 1)
        position = 1;
    const qsizetype n = text.size();
    while (position <= n && set.Contains(text[position - 1]))
        ++position;
}

QString ReadChars(const QString& text, int& position, const CharSet& set)
{
    if (position < 1)
        position = 1;
    const int start = position;
    SkipChars(text, position, set);
    return text.mid(start - 1, position - start);
}

bool SkipUntil(const QString& text, int& position, const CharSet& set)
{
    if (position < 1)
        position = 1;
    const qsizetype n = text.size();
    while (position <= n && !set.Contains(text[position - 1]))
        ++position;
    return position <= n;
}

int ReadInteger(const QString& text, int& position)
{
    static const CharSet digits = CharSet::Digits();
    int p = position;
    if (!SkipUntil(text, p, digits)) {
        position = p;
        return 0;
    }
    const QString run = ReadChars(text, p, digits);
    bool ok = false;
    const int value = run.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(run));
    position = p;
    return value;
}

bool FindAnyBefore(const QString& text, int& position, const QStringList& words)
{
    if (position < 1)
        return false;
    const QString head = lowerChars(text.left(position));
    for (const QString& word : words) {
        if (word.isEmpty())
            continue;
        const qsizetype at = head.indexOf(lowerChars(word));
        if (at >= 0) {
            const int old = position;
            position = static_cast<int>(at + 1);
            return position < old;
        }
    }
    return false;
}

bool FindAnyAfter(const QString& text, int& position, const QStringList& words, bool movePast)
{
    const int start = std::max(position, 1);
    if (start > text.size())
        return false;
    const QString tail = lowerChars(text.mid(start - 1));
    for (const QString& word : words) {
        if (word.isEmpty())
            continue;
        const QString lower = lowerChars(word);
        const qsizetype at = tail.indexOf(lower);
        if (at >= 0) {
            const int old = position;
            position = static_cast<int>(start + at + (movePast ? lower.size() : 0));
            return position > old;
        }
    }
    return false;
}

bool IsNumeric(const QString& text)
{
    const QString t = Trim(text);
    if (t.isEmpty())
        return false;
    qsizetype i = 0;
    while (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    for (; i < t.size(); ++i)
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9'))
            return false;
    return true;
}

std::unique_ptr<StringList> SplitToList(const QString& text, QChar separator)
{
    auto list = std::make_unique<StringList>();
    const QChar sep = resolveSeparator(separator);
    const auto isBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (text[i] == QLatin1Char('"') || isBreak(text[i])))
            ++i;
        const qsizetype start = i;
        QChar quote; // null: outside quotes
        while (i < n) {
            const QChar c = text[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == sep || isBreak(c)) {
                break;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            }
            ++i;
        }
        if (i > start)
            list->Add(text.mid(start, i - start));
        ++i; // the separator or line break
    }
    return list;
}

QStringList SplitToArray(const QString& text, QChar separator)
{
    return SplitToList(text, separator)->toQStringList();
}

QString ScrambleText(const QString& text, quint8 key)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        int byte;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i; // one character outside the repertoire
            byte = '?';
        } else if (isUndefinedWin1252(c.unicode())) {
            byte = c.unicode();
        } else {
            byte = UnicodeToWin1252(c.unicode());
            if (byte < 0)
                byte = '?';
        }
        const unsigned scrambled = (~static_cast<unsigned>(byte) ^ key) & 0xFFu;
        result += isUndefinedWin1252(scrambled) ? QChar(static_cast<char16_t>(scrambled))
                                                : QChar(Win1252ToUnicode(static_cast<unsigned char>(scrambled)));
    }
    return result;
}

} // namespace lorvane::core
