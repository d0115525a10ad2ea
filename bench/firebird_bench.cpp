// Reading a 100,000-row table of an embedded Firebird database: a raw
// forward-only QSqlQuery loop, the same rows converted to our values as the
// connector converts them, and the rows opened and read through a client
// DAO (provider packets, client dataset, fields).

#include "data/client_dao.h"
#include "data/field_factory.h"
#include "data/firebird_connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <unistd.h>

using namespace lorvane::core;

namespace {

constexpr int kRows = 100000;

struct BenchDb {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TFirebirdConnector> db;

    BenchDb()
    {
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
            const QString lock = QDir::temp().filePath(QStringLiteral("lorvane-firebird-lock-%1").arg(getuid()));
            QDir().mkpath(lock);
            qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
        }
        path = dir.filePath(QStringLiteral("bench.fdb"));
        CreateDatabaseFromScripts(path, {QStringLiteral(LORVANE_DB_SCRIPT_DIR "/schema.sql")});
        db = std::make_unique<TFirebirdConnector>(path);
        db->ExecSQL(QStringLiteral("CREATE TABLE ROWS100K (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(60), "
                                   "CODE CHAR(10), AMOUNT NUMERIC(15,2), QTY INTEGER, CREATED TIMESTAMP, "
                                   "NOTE VARCHAR(100), FLAG CHAR(1))"));
        // Filled by the engine itself: one statement, no round trips.
        db->ExecSQL(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 100000) DO BEGIN "
            "INSERT INTO ROWS100K VALUES (:I, 'Cliente número ' || :I, 'C' || MOD(:I, 1000), :I * 1.25, "
            "MOD(:I, 97), DATEADD(:I SECOND TO TIMESTAMP '01.01.2024 00:00:00'), 'observação ' || :I, 'S'); "
            "I = I + 1; END END"));
    }
};

BenchDb& benchDb()
{
    static BenchDb db;
    return db;
}

void BM_RawForwardOnlyLoop(benchmark::State& state)
{
    TFirebirdConnector& db = *benchDb().db;
    for (auto _ : state) {
        QSqlQuery q(db.Database());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM ROWS100K"));
        int64_t n = 0;
        while (q.next()) {
            for (int i = 0; i < 8; ++i)
                benchmark::DoNotOptimize(q.value(i));
            ++n;
        }
        if (n != kRows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawForwardOnlyLoop)->Unit(benchmark::kMillisecond);

void BM_ConnectorValues(benchmark::State& state)
{
    TFirebirdConnector& db = *benchDb().db;
    for (auto _ : state) {
        QSqlQuery q = db.PrepareQuery(QStringLiteral("SELECT * FROM ROWS100K"), Variant());
        db.Exec(q, QStringLiteral("bench"));
        const QSqlRecord rec = q.record();
        int64_t n = 0;
        while (q.next()) {
            for (int i = 0; i < 8; ++i)
                benchmark::DoNotOptimize(FirebirdFieldValue(rec, i, q.value(i)));
            ++n;
        }
        if (n != kRows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ConnectorValues)->Unit(benchmark::kMillisecond);

// A container with nobody to log in: the DAO only reads.
class BenchContainer : public TDAOContainer {
public:
    bool AuthenticateUser(TSysUser*, bool) override { return false; }
    void LoadUserPermissions(TSysUser*) override {}
};

void BM_ClientDAOOpenAndIterate(benchmark::State& state)
{
    BenchDb& bench = benchDb();
    InstallDefaultFieldClasses();
    // The DAO shares the benchmark's connection.
    std::shared_ptr<TFirebirdConnector> connector(bench.db.get(), [](TFirebirdConnector*) {});
    BenchContainer container;
    container.SetConnector(connector);
    TClientDAO dao(&container);
    dao.SQL().SetText(QStringLiteral("SELECT * FROM ROWS100K"));
    for (auto _ : state) {
        dao.Close();
        dao.Open();
        DataSet* ds = dao.GetDataSet();
        QList<Field*> fields;
        for (Field* f : ds->Fields())
            fields << f;
        int64_t n = 0;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            for (Field* f : fields)
                benchmark::DoNotOptimize(f->AsVariant());
            ++n;
        }
        if (n != kRows || dao.RecCount() != kRows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ClientDAOOpenAndIterate)->Unit(benchmark::kMillisecond);

} // namespace
