#pragma once

#include <QList>
#include <QString>

class QSqlQuery;

namespace lorvane::core {

// Where a result column of a statement comes from, as the client library
// describes the prepared statement (the SQL driver keeps only the column's
// label and table).
struct TFirebirdColumnSource {
    QString Table;   // the table the column is read from ("" for an expression)
    QString Column;  // the table's own name of the column, under any alias
    QString Label;   // the name the statement gives the column
    int CharSet = -1; // the character set of a text column; -1 for the rest
    int Length = 0;   // the described length in bytes
};

// Firebird's character sets whose text is not transliterated: their lengths
// are bytes, one per character.
constexpr int kFirebirdCharSetNone = 0;
constexpr int kFirebirdCharSetOctets = 1;

// The sources of the columns of an executed (or prepared) query, in column
// order; empty when the query is not a Firebird statement.
QList<TFirebirdColumnSource> DescribeFirebirdColumns(const QSqlQuery& AQuery);

// Whether each parameter of a prepared query, in the order its placeholders
// stand in the statement, is taken as an integer (SMALLINT, INTEGER, BIGINT,
// or a NUMERIC/DECIMAL stored as one); false when the query is not a
// Firebird statement.
bool FirebirdParamsAreIntegers(const QSqlQuery& AQuery, QList<bool>& AIntegers);

} // namespace lorvane::core
