#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace lorvane::core {

// Our own Windows-1252 table. Where a rule decides by the Windows-1252
// repertoire (what a filter keeps, what becomes "?"), this table decides —
// never a system codec, which may map the five undefined bytes to control
// characters.

// The character for a byte; U+FFFD for the undefined bytes 81, 8D, 8F, 90, 9D.
char16_t Win1252ToUnicode(unsigned char byte);
// The byte for a character; -1 when the character is not in the repertoire.
int UnicodeToWin1252(char32_t ch);
inline bool IsWin1252Char(char32_t ch) { return UnicodeToWin1252(ch) >= 0; }

// Encodes text; a character outside the repertoire (a surrogate pair counts
// as one character) becomes the replacement byte.
QByteArray ToWin1252(QStringView text, char replacement = '?');
// Decodes bytes; the undefined bytes become U+FFFD.
QString FromWin1252(QByteArrayView bytes);

} // namespace lorvane::core
