#include "core/util/number_text.h"

#include "core/util/math_formule.h"
#include "core/util/text.h"

namespace lorvane::core {

double NumberTextToFloat(const QString& text)
{
    return NumberTextToFloat(text, FormatSettings::current());
}

double NumberTextToFloat(const QString& text, const FormatSettings& fs)
{
    QString digits = text;
    // Removed first, whatever the decimal separator is, so "1,234.56" under a
    // "." thousands separator reads as 1.23456: the text is taken as written
    // for this machine, not guessed.
    if (!fs.thousandSeparator.isNull())
        digits.remove(fs.thousandSeparator);
    return StrToFloatDef(digits, 0.0, fs);
}

double EvalNumberText(const QString& text)
{
    const QString t = Trim(text);
    if (t.isEmpty())
        return 0.0;
    if (t.startsWith(QLatin1Char('=')))
        return TMathFormule::CalcExpression(t.mid(1));
    return NumberTextToFloat(t);
}

} // namespace lorvane::core
