#pragma once

#include "data/client_dao_connector.h"
#include "data/sql_connection.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QSqlField;
class QSqlQuery;
class QSqlRecord;

namespace lorvane::core {

// A write that met another user's write on the same row (update or lock
// conflict, deadlock). Its message is for the user, in Portuguese; the
// pending changes of the caller are untouched.
LORVANE_DECLARE_EXCEPTION(EDBConflictError, TDAOError)
// The connection to the server broke (the server stopped, the network
// failed): every further statement of the attachment fails the same way.
LORVANE_DECLARE_EXCEPTION(EDBConnectionLost, TDAOError)

// One column of a table that CreateTable builds.
struct TColumnDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0; // characters, for text columns
};

// The database connector over Firebird 3 through Qt's QIBASE driver.
//
// The database is a file opened embedded (no server; an embedded file is
// opened exclusively by one process) or "host:path" / "host/port:path" on a
// Firebird server when several users share it. The connection speaks UTF-8.
// Values come back as our Variant kinds: CHAR text right-trimmed, text BLOBs
// as text, binary BLOBs as bytes, scaled NUMERIC/DECIMAL exactly as Currency
// (up to four decimals) or double (more), a value either cannot hold refused;
// TIMESTAMP and DATE as date-times of the stored fields, with no time zone.
// Every value from outside is a bound parameter.
//
// Transactions nest by depth: only the outermost Commit commits; a Rollback
// at any depth rolls the whole transaction back (the outer Commit then has
// nothing left to commit). Statements outside a transaction commit at once.
class TFirebirdProvider;
struct TFirebirdColumnSource;
struct TFirebirdColumn;

class TFirebirdConnector : public IClientDAOConnector {
public:
    // Text sizes in bytes are this many times the size in characters.
    static constexpr int BytesPerChar = 4;
    // A text column created without a size gets this many characters.
    static constexpr int MinStringColumnSize = 255;

    explicit TFirebirdConnector(const QString& ADatabase, const QString& AUserName = QStringLiteral("SYSDBA"),
                                const QString& APassword = QString());
    ~TFirebirdConnector() override;
    TFirebirdConnector(const TFirebirdConnector&) = delete;
    TFirebirdConnector& operator=(const TFirebirdConnector&) = delete;

    // Raises TDAOError with the driver's reason when the database cannot be
    // opened.
    void Open();
    void Close();
    bool Connected() const;
    const QString& DatabaseName() const { return fDatabaseName; }
    QSqlDatabase Database() const;

    // ISQLConnection
    std::unique_ptr<ISQLWriter> CreateWriter() override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    int TransactionDepth() const { return fDepth; }
    bool InTransaction() const override { return fDepth > 0; }
    void WhenTransactionEnds(QObject* AContext, std::function<void(bool ACommitted)> AHandler) override;

    // IDAOConnector
    std::unique_ptr<TDAOInfo> LoadInfo(const QString& ATableCode) override;
    Variant SelectValueParams(const QString& ASQL, const Variant& AParams) override;
    Variant ExecSQLParams(const QString& ASQL, const Variant& AParams, int AReserved = 0) override;
    int64_t GeneratorValue(const QString& AGenerator, int AIncrement, TSequenceValueSize ASize) override;

    Variant SelectValue(const QString& ASQL) override { return SelectValueParams(ASQL, Variant()); }
    // The number of rows the statement changed.
    Variant ExecSQL(const QString& ASQL) override { return ExecSQLParams(ASQL, Variant()); }
    // An entry of the audit log (SYS_LOG) for the row AKey of ATable, made by
    // the logged-in user of the process-wide container (when there is one).
    void WriteAuditEntry(const QString& ATable, const Variant& AKey, const QString& AAction,
                         const QString& AParams) override;

    // Whether a table of that name exists (names compared in upper case).
    bool TableExists(const QString& ATableName);
    // Creates the table, or empties it when it exists and ADropIfExists is
    // false (dropped and created again when true). Names are checked first.
    void CreateTable(const QString& ATableName, const QList<TColumnDef>& AColumns, bool ADropIfExists);
    // "CREATE TABLE ..." for the columns after a key "ID VARCHAR(32) NOT NULL
    // PRIMARY KEY"; columns of types without a database type are left out.
    static QString CreateTableSQL(const QString& ATableName, const QList<TColumnDef>& AColumns);
    // The column type for a data type ("" when the type has none).
    static QString ColumnType(TFieldType ADataType, int ASize);

    // IClientDAOConnector: one provider per client DAO, named
    // "dsp<table code>_<n>"; releasing one withdraws it at once.
    QString GetProviderName(const QString& ATableCode, const QString& AProviderName, uint16_t AFlags) override;
    void ReleaseProvider(const QString& AProviderName) override;
    void OpenProvider(const QString& AProviderName, uint16_t AFlags) override;
    void SetDetailFilter(const QString& ADetailProviderName, const QString& AFilter) override;
    DataProvider* FindProvider(const QString& AProviderName) override;

    // Runs a script of statements separated by ";" (see SplitSQLScript) in
    // one transaction.
    void ExecScript(const QString& AScript);

    // Internal: a query on the current transaction, prepared, its named
    // parameters bound in order of appearance from AParams (one value or an
    // array); raises on failure.
    // Currency values are bound as exact text, and so are doubles where the
    // statement takes an integer or a scaled NUMERIC; ATextNames, when
    // given, receives the names of the parameters so taken.
    QSqlQuery PrepareQuery(const QString& ASQL, const Variant& AParams, QStringList* ATextNames = nullptr);
    void Exec(QSqlQuery& AQuery, const QString& ASQL);
    // Internal: a read, run, its columns described in AColumns (or, when
    // AColumns is not empty, taken as describing the statement) and, when
    // ASources is given, where each comes from. With AExact, scaled 64-bit
    // NUMERIC/DECIMAL columns come as Firebird's exact text, which
    // FirebirdValue reads without loss.
    QSqlQuery OpenQuery(const QString& ASQL, const Variant& AParams, std::vector<TFirebirdColumn>& AColumns,
                        bool AExact = true, QList<TFirebirdColumnSource>* ASources = nullptr);

private:
    QString fConnectionName;
    QString fDatabaseName;
    int fDepth = 0;
    bool fRolledBack = false;
    int fProviderSerial = 0;
    std::map<QString, std::unique_ptr<TFirebirdProvider>> fProviders;
    // Told when the transaction ends (WhenTransactionEnds).
    std::vector<std::pair<QPointer<QObject>, std::function<void(bool)>>> fEndHandlers;
    void transactionEnded(bool ACommitted);
};

// How the driver describes a result column, read once per statement so that
// converting its values costs no further lookups.
struct TFirebirdColumn {
    QString Name;
    QString Table;   // the table the column comes from, when the driver says
    int SqlType = 0; // Firebird's type code without the nullable bit
    int Scale = 0;   // digits after the point (NUMERIC); the charset of text BLOBs
    int Size = 0;    // characters for text, bytes for the rest
    bool Required = false;
    TFieldType DataType = ftUnknown;
};
TFirebirdColumn FirebirdColumn(const QSqlField& AField);
Variant FirebirdValue(const TFirebirdColumn& AColumn, const QVariant& AValue);

// A value as the driver binds it to a parameter: Empty and Null as NULL,
// date-times as their wall-clock fields (no zone, no daylight saving).
QVariant FirebirdParamValue(const Variant& AValue);

// A column value of a fetched row as our Variant kind (see the connector).
Variant FirebirdFieldValue(const QSqlRecord& ARecord, int AIndex, const QVariant& AValue);
// A field's size in characters (text) or bytes (the rest).
int FirebirdFieldSize(const QSqlRecord& ARecord, int AIndex);

// The error of a failed statement as the exception to raise: a conflict with
// another user's write becomes EDBConflictError with a Portuguese message, a
// broken connection EDBConnectionLost (also in Portuguese, the driver's text
// after it); anything else TDAOError with the driver's text and the statement.
// What a user reads when another user changed the row they are saving.
QString FirebirdConflictMessage();
[[noreturn]] void RaiseFirebirdError(const QSqlError& AError, const QString& ASQL);

// Statements of a script: split at ";" outside quotes and comments; empty
// statements and comment-only pieces dropped. "SET TERM" is not supported.
QStringList SplitSQLScript(const QString& AScript);

// Creates an empty database file (UTF-8 by default) through the client
// library; raises TDAOError when it cannot (for example, when it exists).
void CreateFirebirdDatabase(const QString& ADatabase, const QString& AUserName = QStringLiteral("SYSDBA"),
                            const QString& APassword = QString(), int APageSize = 8192);

// Creates the database and runs the script files on it, in order (read as
// UTF-8); raises TDAOError naming the file that failed, after dropping the
// database it made.
void CreateDatabaseFromScripts(const QString& ADatabase, const QStringList& AScriptFiles,
                               const QString& AUserName = QStringLiteral("SYSDBA"),
                               const QString& APassword = QString());

} // namespace lorvane::core
