#pragma once

#include "data/client_dao_connector.h"
#include "data/client_data_set.h"
#include "data/firebird_describe.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace lorvane::core {

class TFirebirdConnector;
struct TFirebirdColumn;

// The data provider of one client DAO over a Firebird table or query.
//
// Reading: the command runs once with its parameters bound by name and its
// cursor stays open between packets. When the first packet holds every row,
// it carries their number in the optional value "VInt"; otherwise the total
// is counted by the database only when asked (TotalRows), since counting
// costs as much as reading. With metadata, each master row carries the rows of
// the table's details (the KEYS of its metadata) in a nested column named
// "dtl<master code>_<detail code>", unless the flags ask for no details.
//
// Writing: a delta is written in one transaction. Every row that fails is
// reported (its delta position and the reason), and the remaining rows are
// still tried, so the caller learns of all of them at once; past the
// tolerated number of errors nothing is committed. A changed row is written
// only while it still holds the values it was read with: when another user
// changed or deleted it meanwhile, the row fails with the conflict message
// instead of overwriting that user's work.
class TFirebirdProvider : public DataProvider, public IPacketSource {
public:
    TFirebirdProvider(TFirebirdConnector& AConnector, const QString& ATableCode);
    ~TFirebirdProvider() override;

    const QString& TableCode() const { return fTableCode; }
    uint16_t Flags() const { return fFlags; }
    // Changed flags take effect at the next read.
    void SetFlags(uint16_t AFlags);
    // A condition added to the nested rows of that detail code.
    void SetDetailFilter(const QString& ADetailCode, const QString& AFilter);

    DataPacket GetRecords(const QString& ACommandText, const Params& AParams, int AMaxRows, bool& AMoreRows) override;
    int ApplyUpdates(const DataPacket& ADelta, int AMaxErrors, QList<EReconcileError>& AErrors) override;
    void RestartFetch() override;
    int TotalRows() override;
    // The transaction the open read runs in is about to end (commit or
    // rollback): the rows still to come are read now and served from memory,
    // so the read goes on after its cursor is gone. Reads that run in their
    // own transaction are left as they are.
    void TransactionEnding();
    // The connection is closing: an open read can no longer go on.
    void ConnectionClosing();

    struct Table;
    struct Detail;

private:
    // AExact: scaled numbers read exactly (a read of rows, not only of the
    // column definitions).
    void openCursor(const QString& ACommandText, const Params& AParams, bool AExact);
    void loadTables();
    DataPacket definitions() const;
    void readRow(DataPacket& APacket);

    TFirebirdConnector& fConnector;
    QString fTableCode;
    uint16_t fFlags = 0;
    bool fTablesLoaded = false;
    std::unique_ptr<Table> fTable;
    std::vector<std::unique_ptr<Detail>> fDetails;
    QHash<QString, QString> fDetailFilters;

    // The open read.
    QSqlQuery fQuery;
    bool fOpen = false;
    // Opened inside the connector's explicit transaction.
    bool fInTransaction = false;
    // Rows read ahead when the read's transaction ended (fQuery is done).
    bool fBuffered = false;
    QList<DataPacket::Row> fBuffer;
    // The read ended before its last row: a further packet is refused
    // rather than starting over from the first row.
    bool fInterrupted = false;
    QString fCommand;
    Params fParams;
    std::vector<TFirebirdColumn> fColumns;
    QList<TFirebirdColumnSource> fSources;
};

} // namespace lorvane::core
