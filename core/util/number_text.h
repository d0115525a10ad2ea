#pragma once

#include "core/util/format_settings.h"

#include <QString>

namespace lorvane::core {

// Reads a number written with the regional settings: every thousands
// separator is dropped, the rest is read with the decimal separator (blanks
// around it and an exponent allowed). 0 when the text is no number; never
// raises, so a page full of odd amounts can be read without guarding each one.
double NumberTextToFloat(const QString& text);
double NumberTextToFloat(const QString& text, const FormatSettings& fs);

// Like NumberTextToFloat, but a text beginning with "=" is a formula (see
// TMathFormule). Empty or blank text gives 0. Raises what the formula raises:
// EConvertError for an operand that is no number, TMathError otherwise.
double EvalNumberText(const QString& text);

} // namespace lorvane::core
