#pragma once

#include "core/util/exception.h"
#include "core/util/variant.h"

#include <QString>

#include <functional>
#include <memory>

namespace lorvane::core {

// A boolean expression over a record's fields, as datasets filter locally:
//   comparisons  = <> < > <= >= between fields, literals and expressions
//   LIKE / NOT LIKE with % (any text) and _ (one character), optionally
//   ESCAPE 'c': the character after c matches only itself
//   IS NULL, IS NOT NULL, IN (a, b, ...)
//   AND, OR, NOT, parentheses; + - * / on numbers, + joins texts
//   UPPER(x), LOWER(x), TRIM(x), SUBSTRING(x, from[, count])
//   literals: 'text' (a quote doubled inside), numbers with ".", NULL,
//   TRUE, FALSE; field names bare or in [brackets] or "double quotes".
// Keywords are case-insensitive. A comparison with Null is false.
// With case-insensitive filtering texts compare without regard to case; a
// trailing "*" in a text literal compared with "=" matches as a prefix
// unless partial comparison is off.
class RowExpression {
public:
    using FieldReader = std::function<Variant(const QString& AName)>;

    // Raises EDatabaseError with the position for text that cannot be read.
    explicit RowExpression(const QString& AText);
    ~RowExpression();
    RowExpression(const RowExpression&) = delete;
    RowExpression& operator=(const RowExpression&) = delete;

    const QString& Text() const { return fText; }
    // The field names the expression reads, as written.
    QStringList FieldNames() const;
    Variant Evaluate(const FieldReader& AReader, bool ACaseInsensitive = false, bool APartial = true) const;
    bool Accepts(const FieldReader& AReader, bool ACaseInsensitive = false, bool APartial = true) const;

    struct Node;

private:
    QString fText;
    std::unique_ptr<Node> fRoot;
};

// The condition that the text of the field AField holds AText, without
// regard to case, every character typed (a "%" or "_" too) standing for
// itself, as the database's CONTAINING takes it:
// UPPER(AField) LIKE '%TEXT%' ESCAPE '\'.
QString RowExpressionContaining(const QString& AField, const QString& AText);

} // namespace lorvane::core
