#pragma once

#include "core/util/currency.h"
#include "core/util/format_settings.h"

#include <QString>
#include <QStringView>

namespace lorvane::core {

// Formats a number with a picture, in the regional settings:
//   0  a digit, always shown          #  a digit, shown when significant
//   .  the decimal separator (first one)  ,  thousands separators on
//   E+ E- e+ e-  scientific notation with the 0s after it as exponent digits
//   'x' "x"  literal text             ;  sections: positive;negative;zero
// Rounds half away from zero at the picture's decimals. An empty picture
// gives the general format (FloatToStr).
QString FormatFloat(QStringView AFormat, double AValue, const FormatSettings& AFs = FormatSettings::current());
QString FormatCurr(QStringView AFormat, Currency AValue, const FormatSettings& AFs = FormatSettings::current());

} // namespace lorvane::core
