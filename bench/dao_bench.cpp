// Opening and reading 100,000 rows through a data-access object over the
// in-memory client dataset: the open (the provider's packet loaded into the
// dataset, fields built from the metadata) and a forward scan that reads
// four typed values per row through the DAO's accessors. A second case scans
// the dataset directly, so the DAO's own share of the time shows beside it.
//
// Counters: rows/s.
#include "data/dao.h"
#include "testsupport/data/dao_test_support.h"
#include "data/field_factory.h"
#include "testsupport/data/test_dao_connector.h"

#include <benchmark/benchmark.h>

using namespace lorvane::core;
using namespace lorvane::core::testing;

namespace {

constexpr int kRows = 100000;

struct Fixture {
    std::shared_ptr<TestDAOConnector> connector = std::make_shared<TestDAOConnector>();
    TestUserContainer container;
    MemTable table;

    Fixture()
    {
        InstallDefaultFieldClasses();
        SetAllowWithoutLogin(true);
        container.SetConnector(connector);
        auto info = std::make_unique<TDAOInfo>(QStringLiteral("PRD"));
        info->SetTableName(QStringLiteral("PRODUTOS"));
        info->SetKeyField(QStringLiteral("ID"));
        info->SetNameField(QStringLiteral("NOME"));
        for (const char* n : {"ID", "NOME", "PRECO", "ESTOQUE"})
            info->AddField(QString::fromLatin1(n))->Visible = true;
        container.InfoList().Add(std::move(info));
        SetDAOContainer(&container);
        table.Defs.Add(QStringLiteral("ID"), ftInteger);
        table.Defs.Add(QStringLiteral("NOME"), ftString, 60);
        table.Defs.Add(QStringLiteral("PRECO"), ftFloat);
        table.Defs.Add(QStringLiteral("ESTOQUE"), ftInteger);
        table.Rows.reserve(kRows);
        for (int i = 0; i < kRows; ++i)
            table.Rows << QList<Variant>{i + 1, QStringLiteral("Produto %1").arg(i + 1), 1.5 * i, i % 100};
    }
    ~Fixture() { SetDAOContainer(nullptr); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_DAOOpenAndIterate(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        TMemDAO dao(&f.table);
        dao.LoadInfo(QStringLiteral("PRD"));
        dao.Open();
        int64_t sum = 0;
        qsizetype chars = 0;
        TBookmark bm = dao.BeginScan(soFromFirst | soDisableCtrls);
        while (dao.Scan()) {
            sum += dao.GetInt(0) + dao.GetInt(3);
            chars += dao.GetStr(1).size();
            sum += int64_t(dao.GetFlt(2));
        }
        dao.EndScan(bm);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DAOOpenAndIterate)->Unit(benchmark::kMillisecond);

void BM_DataSetOpenAndIterate(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        ClientDataSet ds;
        ds.SetProvider(&f.table);
        ds.Open();
        Field* id = ds.Fields()[0];
        Field* nome = ds.Fields()[1];
        Field* preco = ds.Fields()[2];
        Field* estoque = ds.Fields()[3];
        int64_t sum = 0;
        qsizetype chars = 0;
        ds.DisableControls();
        for (ds.First(); !ds.Eof(); ds.Next()) {
            sum += id->AsInteger() + estoque->AsInteger();
            chars += nome->AsString().size();
            sum += int64_t(preco->AsFloat());
        }
        ds.EnableControls();
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DataSetOpenAndIterate)->Unit(benchmark::kMillisecond);

} // namespace
