#pragma once

#include <QString>

namespace lorvane::ui {

// Letter case an edit forces on what is typed.
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// The text in the letter case.
inline QString ApplyCharCase(const QString& AText, TEditCharCase ACase)
{
    return ACase == ecUpperCase ? AText.toUpper() : ACase == ecLowerCase ? AText.toLower() : AText;
}

// An edit mask of the framework ("!99/99/99;1; ": the mask, whether the
// literals are kept in the value, the blank character) as a Qt input mask.
struct TQtInputMask {
    QString Mask;         // empty: no mask
    bool SaveLiterals = true;
    QChar Blank = QLatin1Char('_');
};

// Translates the mask characters: 0 (digit required) and 9 (digit
// optional) trade places, L/l letters, A/a letters or digits, C/c any
// character, # digit or sign, > and < case, \ a literal; the leading "!"
// (blanks trimmed) has no Qt counterpart and is dropped; any other character
// is a literal and is escaped when Qt would read it as a mask character.
TQtInputMask EditMaskToInputMask(const QString& AMask);

} // namespace lorvane::ui
