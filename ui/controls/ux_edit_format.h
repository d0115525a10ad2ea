#pragma once

#include "core/util/format_settings.h"

#include <QString>

namespace lorvane::ui {

// A number in a display format of the framework: "0" a digit always shown,
// "#" a digit shown when significant, "." the decimal separator's place, ","
// anywhere before it turns on thousands separators; text in quotes and other
// characters stand for themselves. Only the first ";"-section is used. An
// empty format gives the plain number text.
QString FormatFloat(const QString& AFormat, double AValue,
                    const core::FormatSettings& AFs = core::FormatSettings::current());

} // namespace lorvane::ui
