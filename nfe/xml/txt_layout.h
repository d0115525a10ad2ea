#pragma once

// The TXT layout: for each layout version, the records of the pipe-separated
// TXT image of an NF-e, the XML group each record belongs to and its fields.
// The writer loads it into its generator, which copies a record when the
// group with the record's tag opens and fills each "|FIELD¨" placeholder
// with the field's value.

#include <QString>

namespace lorvane::nfe {

// The layout text of "1.10", "2.00", "3.00", "3.10" or "4.00" (compared exactly):
// one line per record, "<" group tag ">", blanks, the record, then "|" name
// "¨" per field, each line followed by LF and CR and upper-cased (a to z
// only). Any other version gives an empty text.
QString BuildTXTLayout(const QString& versao);

} // namespace lorvane::nfe
