#pragma once

// The state registration (inscrição estadual, IE) of the 27 Brazilian states,
// checked by the length, fixed digits and check digits each state publishes
// for its own registrations.

#include <QString>

namespace lorvane::nfe {

// Empty when ie is a valid registration of the state uf (a two-letter
// abbreviation, letter case ignored); otherwise the reason.
// - Separators (".", "-", "/", blanks) are ignored; any other character that
//   is not a digit makes the registration invalid, except the leading "P" of
//   a São Paulo rural producer.
// - "ISENTO" (exempt, letter case and outer blanks ignored) is valid for every
//   state, as the NF-e layout accepts it in place of a number.
// - A registration made only of zeros is never valid.
QString ValidateStateRegistration(const QString& ie, const QString& uf);

} // namespace lorvane::nfe
