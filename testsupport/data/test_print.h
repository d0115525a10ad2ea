#pragma once

#include <QString>

#include <ostream>

// Readable QString values in the data layer's test failures.
[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
