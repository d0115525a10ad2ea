#pragma once

#include "core/util/string_list.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <bitset>
#include <functional>
#include <initializer_list>
#include <memory>

namespace lorvane::core {

// A set of 8-bit character codes, as the scanning routines take them. A
// character above code 255 is never in a set.
class CharSet {
public:
    CharSet() = default;
    CharSet(std::initializer_list<char16_t> chars)
    {
        for (char16_t c : chars)
            Add(c);
    }
    // Every character of the text (those up to code 255).
    static CharSet Of(QStringView chars)
    {
        CharSet set;
        for (QChar c : chars)
            set.Add(c.unicode());
        return set;
    }
    static CharSet Range(char16_t from, char16_t to)
    {
        CharSet set;
        for (unsigned c = from; c <= to && c < 256; ++c)
            set.fBits.set(c);
        return set;
    }
    static CharSet Digits() { return Range(u'0', u'9'); }

    CharSet& Add(char16_t c)
    {
        if (c < 256)
            fBits.set(c);
        return *this;
    }
    CharSet& Remove(char16_t c)
    {
        if (c < 256)
            fBits.reset(c);
        return *this;
    }
    bool Contains(QChar c) const { return c.unicode() < 256 && fBits.test(c.unicode()); }
    bool IsEmpty() const { return fBits.none(); }

    friend CharSet operator+(CharSet a, const CharSet& b) { a.fBits |= b.fBits; return a; }
    friend CharSet operator-(CharSet a, const CharSet& b) { a.fBits &= ~b.fBits; return a; }
    friend CharSet operator~(CharSet a) { a.fBits.flip(); return a; }
    bool operator==(const CharSet&) const = default;

private:
    std::bitset<256> fBits;
};

// Positions are 1-based character positions throughout. A separator #0
// (QChar()) stands for the list separator of the current regional settings.

// left := the text before the first separator, right := the text after it;
// without a separator, left := the whole text and right := empty.
void SplitAt(const QString& text, QString& left, QString& right, QChar separator);

// The trimmed text from the position to the next separator (or the end); the
// position moves behind the separator. When the position is at a separator or
// past the end, the token is empty and the position stays, so a loop that only
// advances on tokens stops at an empty field. A position below 1 becomes 1.
void NextToken(const QString& text, int& position, QChar separator, QString& token);
// NextToken from position 1.
void FirstToken(const QString& text, QChar separator, QString& token);

// The characters of the text that are in the set, in order.
QString FilterChars(const QString& text, const CharSet& set);
// The digits 0-9 of the text, in order: documents, keys and codes written
// with their punctuation ("11.222.333/0001-81") become bare numbers.
QString OnlyDigits(const QString& text);
// One of the digits 0-9; QChar::isDigit also takes the digits of other
// scripts, which no number of the fiscal documents holds.
inline bool IsAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Appends the separator only when the target is not empty, then the text.
void AppendWithSep(QString& target, const QString& text, const QString& separator);

// The file read as a string list (see StringList::LoadFromFile), each line
// followed by CR LF. Raises EFOpenError when the file cannot be read.
QString FileToText(const QString& fileName);

// For each old text in order, every occurrence, found without regard to
// case, is replaced by the new text. Empty old texts are skipped.
QString ReplaceAll(const QString& text, const QStringList& oldTexts, const QString& newText);

// The value of a macro name; an empty function stands for no resolver, and
// every macro then expands to an empty text.
using MacroResolver = std::function<QString(const QString& name)>;

// Replaces every macro — the prefix, a name, the separator — by the
// resolver's value for the (trimmed) name, searching again from the start
// after each replacement, so values may hold macros of their own. A prefix
// with an empty name stays as it is. Raises Exception naming the macro when
// the values keep producing macros: a value that reproduces its own macro, or
// more expansions than the text can account for (1000 plus the text's
// length).
QString ExpandMacros(const QString& text, const QString& prefix, QChar separator, const MacroResolver& resolver);

// Deletes the characters from position `from` up to, not including, position
// `to`, and inserts the value at `from`. Positions are clamped into the text
// (1 .. length + 1), and `to` before `from` deletes nothing.
void ReplaceRange(QString& text, int from, int to, const QString& value);

// Moves the position forward while the character there is in the set.
void SkipChars(const QString& text, int& position, const CharSet& set);
// SkipChars, returning the characters passed over.
QString ReadChars(const QString& text, int& position, const CharSet& set);
// Moves the position forward while the character there is not in the set;
// true when it stopped on a character of the set.
bool SkipUntil(const QString& text, int& position, const CharSet& set);

// Skips to the next digit and reads the run of digits as a number; the
// position ends just behind the digits. 0 when no digit follows (the position
// then ends past the text). A run of digits beyond the Integer range raises
// EConvertError and leaves the position where it was.
int ReadInteger(const QString& text, int& position);

// Searches, in word order, each word (ignoring case) within the first
// `position` characters; the first word found sets the position to its first
// occurrence and ends the search. True when the position moved back.
bool FindAnyBefore(const QString& text, int& position, const QStringList& words);
// Searches, in word order, each word (ignoring case) from the position on; the
// first word found moves the position to its start, or with movePast just
// behind it, and ends the search. True when the position moved forward.
bool FindAnyAfter(const QString& text, int& position, const QStringList& words, bool movePast);

// The trimmed text is not empty and is any number of "+"/"-" followed only by
// the digits 0-9 (signs alone count as numeric).
bool IsNumeric(const QString& text);

// Splits at the separator and at line breaks. Blanks stay; double quotes and
// line breaks at the start of a part are skipped; a separator inside single or
// double quotes does not split, and the quotes stay in the part; empty parts
// are dropped. The caller owns the list (never null).
std::unique_ptr<StringList> SplitToList(const QString& text, QChar separator = QChar());
QStringList SplitToArray(const QString& text, QChar separator = QChar());

// Reversible byte scrambler over Windows-1252: every byte b becomes
// (not b) xor key. A character outside Windows-1252 becomes "?" first;
// applying it twice with the same key gives back any Windows-1252 text.
QString ScrambleText(const QString& text, quint8 key);

} // namespace lorvane::core
