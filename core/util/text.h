#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace lorvane::core {

// The framework's trimming: strips every character up to U+0020 (controls
// included), and nothing else — unlike QString::trimmed(), which also strips
// Unicode spaces and keeps some controls.
QString Trim(QStringView s);
// The same trimming without a copy: the stretch of s that Trim keeps. A
// field's or a tag's text mostly has nothing to strip, so that is asked
// first.
inline QStringView TrimmedView(QStringView s)
{
    if (!s.isEmpty() && s.front().unicode() > 0x20 && s.back().unicode() > 0x20)
        return s;
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s[from].unicode() <= 0x20)
        ++from;
    while (to > from && s[to - 1].unicode() <= 0x20)
        --to;
    return s.mid(from, to - from);
}
// The same trimming for a whole string: when there is nothing to strip the
// string itself is handed back (shared, not copied).
QString Trim(const QString& s);
QString TrimLeft(QStringView s);
QString TrimRight(QStringView s);

// Case-insensitive comparisons of names, keywords and codes.
bool SameText(QStringView a, QStringView b);
int CompareText(QStringView a, QStringView b);

// Bytes that begin with a byte-order mark (UTF-8, UTF-16 LE or BE) decoded
// without it; nothing when there is no mark, so the caller decides the
// encoding of unmarked bytes.
std::optional<QString> DecodeByteOrderMarked(const QByteArray& bytes);

} // namespace lorvane::core
