#include "core/util/string_routines.h"

#include "core/util/exception.h"
#include "core/util/format_settings.h"
#include "core/util/text.h"
#include "core/util/win1252.h"

#include <algorithm>
#include <limits>
#include <vector>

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

QString reversed(QStringView text)
{
    QString r(text.size(), Qt::Uninitialized);
    std::reverse_copy(text.begin(), text.end(), r.begin());
    return r;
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
    const QChar sep = resolveSeparator(separator);
    const qsizetype m = prefix.size();
    // Every macro of the text, and of the values it brings in, expands once in
    // a sound expansion; this many can only come from values that keep
    // producing macros.
    const qsizetype limit = 1000 + text.size();
    qsizetype expansions = 0;
    // The text as the search sees it is done + the reverse of pending: what
    // was passed over, then what is still to read, its next character last,
    // so that a value goes back in front of the rest in time of its own
    // length, not of the text's.
    QString done;
    done.reserve(text.size());
    QString pending = reversed(text);
    // Occurrences passed over for an empty name: where each starts in done
    // and where its name ended (the separator, or the end of the text).
    struct Skipped {
        qsizetype at;
        qsizetype nameEnd;
    };
    std::vector<Skipped> skipped;
    constexpr qsizetype TextEnd = std::numeric_limits<qsizetype>::max();
    auto prefixNext = [&] {
        if (pending.size() < m)
            return false;
        for (qsizetype k = 0; k < m; ++k)
            if (pending[pending.size() - 1 - k] != prefix[k])
                return false;
        return true;
    };
    while (!pending.isEmpty()) {
        if (!prefixNext()) {
            done += pending.back();
            pending.chop(1);
            continue;
        }
        const qsizetype at = done.size();
        // The name runs from behind the prefix to the separator or the end
        // (pending[first] down to pending[sepIndex + 1]), as NextToken reads it.
        const qsizetype first = pending.size() - 1 - m;
        qsizetype sepIndex = first;
        while (sepIndex >= 0 && pending[sepIndex] != sep)
            --sepIndex;
        QString raw;
        raw.reserve(first - sepIndex);
        for (qsizetype k = first; k > sepIndex; --k)
            raw += pending[k];
        const QString name = Trim(raw);
        if (name.isEmpty()) {
            skipped.push_back({at, sepIndex < 0 ? TextEnd : at + m + raw.size()});
            for (qsizetype k = 0; k < m; ++k) {
                done += pending.back();
                pending.chop(1);
            }
            continue;
        }
        const qsizetype length = m + raw.size() + (sepIndex >= 0 ? 1 : 0);
        const QString macro = reversed(QStringView(pending).last(length));
        const QString value = resolver ? resolver(name) : QString();
        if (value == macro || ++expansions > limit)
            throw Exception(QStringLiteral("Macro %1 keeps expanding into further macros; expansion stopped").arg(macro));
        pending.chop(length);
        pending += reversed(value);
        // The search starts again from the text's beginning. Before the
        // value, only a prefix that the value completes, and a name passed
        // over that ran into the macro, can read differently now: the search
        // resumes at the first of them.
        qsizetype back = std::max<qsizetype>(0, at - (m - 1));
        while (!skipped.empty() && (skipped.back().at >= back || skipped.back().nameEnd >= at)) {
            back = std::min(back, skipped.back().at);
            skipped.pop_back();
        }
        for (qsizetype k = done.size() - 1; k >= back; --k)
            pending += done[k];
        done.truncate(back);
    }
    return done;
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
