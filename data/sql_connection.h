#pragma once

#include "core/util/field_type.h"
#include "core/util/variant.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;

namespace lorvane::core {

// A prepared statement whose parameters are reached by position (in order of
// their first appearance in the text) or by name.
class ISQLSupport {
public:
    virtual ~ISQLSupport() = default;
    virtual int ParamCount() = 0;
    virtual QString ParamName(int AIndex) = 0;
    virtual void Prepare(const QString& ASQL) = 0;
    // The value is converted to the data type first; Null stays Null.
    virtual void SetParam(int AIndex, TFieldType ADataType, const Variant& AValue) = 0;
};

// A statement that changes rows; Execute answers how many it changed.
class ISQLWriter : public ISQLSupport {
public:
    virtual int Execute() = 0;
};

// Transactions and statement writers of one database connection. Bulk work
// is bracketed by StartTransaction and then Commit, or Rollback on failure.
class ISQLConnection {
public:
    virtual ~ISQLConnection() = default;
    virtual std::unique_ptr<ISQLWriter> CreateWriter() = 0;
    virtual void Rollback() = 0;
    virtual void Commit() = 0;
    virtual void StartTransaction() = 0;
    // Whether an explicit transaction is open: what is written now is kept
    // only when its outermost Commit succeeds.
    virtual bool InTransaction() const { return false; }
    // AHandler runs once, when the open transaction ends, with whether it was
    // committed (it is not run once AContext is gone). Without an open
    // transaction nothing is kept.
    virtual void WhenTransactionEnds(QObject* AContext, std::function<void(bool ACommitted)> AHandler)
    {
        (void)AContext;
        (void)AHandler;
    }
};

// The distinct named parameters (":NAME") of a statement, in order of first
// appearance, without the colon; text inside quotes and comments is skipped.
QStringList SQLParamNames(const QString& ASQL);

// Whether the text is a plain identifier the database accepts unquoted:
// letters, digits, "_" and "$", starting with a letter, at most 31 characters.
bool IsValidSQLIdentifier(const QString& AName);
// Raises TDAOError "Invalid SQL identifier: X" unless IsValidSQLIdentifier.
void CheckSQLIdentifier(const QString& AName);

} // namespace lorvane::core
