#pragma once

#include "data/format_float.h"

namespace lorvane::ui {

// The controls and reports show numbers with the data layer's number
// pictures, so a field and its edit never format a value two ways.
using core::FormatFloat;

} // namespace lorvane::ui
