// The memory dataset under load: filling it with rows of 8 fields through
// Append/Post, scanning every row reading every field, locating the last row
// by an integer and by a text key, and sorting by a text field (collation
// keys). Sizes 1,000 to 100,000 rows; Google Benchmark fits the complexity
// over the sizes: fill, scan and locate must come out linear, the sort
// n log n.
//
// Counters: rows/s, and for the fill the heap bytes per row (glibc's count
// of allocated bytes before and after, the dataset's every allocation
// included, Qt's strings too).
#include "data/field_factory.h"
#include "data/mem_data_set.h"
#include "core/util/format_settings.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

using namespace lorvane::core;

namespace {

const char* const kNames[] = {"José", "Maria", "Édson", "Ana", "João", "Lúcia", "Pedro", "Zélia", "Carlos", "Bia"};
const char* const kCities[] = {"São Paulo", "Curitiba", "Três Corações", "Recife", "Belém"};

void setUpProcess()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    FormatSettings::setCurrent(FormatSettings::brazilian());
    InstallDefaultFieldClasses();
}

std::unique_ptr<MemDataSet> makeDataSet()
{
    auto ds = std::make_unique<MemDataSet>();
    FieldDefs& defs = ds->GetFieldDefs();
    defs.Add(QStringLiteral("ID"), ftInteger);
    defs.Add(QStringLiteral("NOME"), ftString, 60);
    defs.Add(QStringLiteral("CIDADE"), ftString, 40);
    defs.Add(QStringLiteral("SALDO"), ftFloat);
    defs.Add(QStringLiteral("NASC"), ftDate);
    defs.Add(QStringLiteral("QTD"), ftInteger);
    defs.Add(QStringLiteral("ATIVO"), ftBoolean);
    defs.Add(QStringLiteral("OBS"), ftString, 80);
    ds->CreateDataSet();
    return ds;
}

void fill(MemDataSet& ds, int rows)
{
    Field* f[8];
    for (int i = 0; i < 8; ++i)
        f[i] = ds.Fields()[i];
    ds.DisableControls();
    for (int i = 0; i < rows; ++i) {
        ds.Append();
        f[0]->SetAsInteger(i + 1);
        // Distinct names, in no order: the sort has work to do.
        f[1]->SetAsString(QStringLiteral("%1 %2").arg(QString::fromUtf8(kNames[(i * 7) % 10])).arg((i * 7919) % rows));
        f[2]->SetAsString(QString::fromUtf8(kCities[i % 5]));
        f[3]->SetAsFloat(i * 1.25);
        f[4]->SetAsDateTime(EncodeDate(1950 + i % 60, 1 + i % 12, 1 + i % 28));
        f[5]->SetAsInteger(i % 100);
        f[6]->SetAsBoolean(i % 2 == 0);
        f[7]->SetAsString(QStringLiteral("observação %1").arg(i));
        ds.Post();
    }
    ds.EnableControls();
}

void BM_Fill(benchmark::State& state)
{
    setUpProcess();
    const int rows = int(state.range(0));
    double bytesPerRow = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto ds = makeDataSet();
        fill(*ds, rows);
        const size_t after = mallinfo2().uordblks;
        bytesPerRow = double(after - before) / rows;
        benchmark::DoNotOptimize(ds->RecordCount());
    }
    state.SetComplexityN(rows);
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/row"] = bytesPerRow;
}

void BM_Scan(benchmark::State& state)
{
    setUpProcess();
    const int rows = int(state.range(0));
    auto ds = makeDataSet();
    fill(*ds, rows);
    for (auto _ : state) {
        int64_t sum = 0;
        ds->First();
        while (!ds->Eof()) {
            for (Field* f : ds->Fields())
                benchmark::DoNotOptimize(f->AsVariant());
            sum += ds->Fields()[5]->AsInteger();
            ds->Next();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(rows);
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LocateLastById(benchmark::State& state)
{
    setUpProcess();
    const int rows = int(state.range(0));
    auto ds = makeDataSet();
    fill(*ds, rows);
    for (auto _ : state) {
        ds->First();
        if (!ds->Locate(QStringLiteral("ID"), Variant(rows)))
            state.SkipWithError("last row not found");
    }
    state.SetComplexityN(rows);
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LocateLastByTextCaseInsensitive(benchmark::State& state)
{
    setUpProcess();
    const int rows = int(state.range(0));
    auto ds = makeDataSet();
    fill(*ds, rows);
    ds->Last();
    const QString key = ds->FieldByName(QStringLiteral("OBS"))->AsString().toUpper();
    for (auto _ : state) {
        ds->First();
        if (!ds->Locate(QStringLiteral("OBS"), Variant(key), loCaseInsensitive))
            state.SkipWithError("last row not found");
    }
    state.SetComplexityN(rows);
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SortByText(benchmark::State& state)
{
    setUpProcess();
    const int rows = int(state.range(0));
    auto ds = makeDataSet();
    fill(*ds, rows);
    for (auto _ : state) {
        ds->SetIndexFieldNames(QStringLiteral("NOME"));
        state.PauseTiming();
        ds->SetIndexFieldNames(QString());
        state.ResumeTiming();
    }
    state.SetComplexityN(rows);
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_Fill)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_Scan)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_LocateLastById)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_LocateLastByTextCaseInsensitive)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_SortByText)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
