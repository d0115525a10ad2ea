#pragma once

// The ICMS groups of the NF-e layouts: the group each situation is written
// in, and the elements each group holds in each layout, so that a file whose
// group disagrees with its situation can be told what the situation's own
// group has no place for.

#include "nfe/rules/code_tables.h"

#include <QString>
#include <QStringList>

namespace lorvane::nfe {

// The part after "ICMS" of the group the writer puts a situation in ("00",
// "40" for CST 41 and 50, "Part", "ST"); empty for a situation without a
// group of its own. From 4.00 the ST repasse of CST 60 has the ICMSST group.
QString IcmsGroupSuffix(TnfeCSTIcms CST, bool desde400);

// The elements after orig and CST (or CSOSN) the group of that name holds in
// the layout (version in hundredths: 400 for "4.00"), in the layout's order;
// empty when the layout has no such group.
QStringList IcmsGroupElements(QStringView group, int hundredthsVersao);

// True when the layout has a group of that name.
bool IcmsGroupExists(QStringView group, int hundredthsVersao);

} // namespace lorvane::nfe
