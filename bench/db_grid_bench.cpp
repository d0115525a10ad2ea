// A data grid over 1,000 and 100,000 records: time to the first painted frame, time to
// scroll to the last record, and the memory the grid itself adds.
#include "data/field_factory.h"
#include "data/mem_data_set.h"
#include "core/util/format_settings.h"
#include "ui/controls/ux_db_grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace lorvane::core;
using lorvane::ui::TUxDBGrid;

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "db_grid_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication a(argc, argv);
    return a;
}

// Resident memory now (not the peak), in KiB.
double residentKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024.0 : 0;
}

MemDataSet& customers(int ARows)
{
    static QHash<int, MemDataSet*> sets;
    MemDataSet*& ds = sets[ARows];
    if (!ds) {
        FormatSettings::setCurrent(FormatSettings::brazilian());
        InstallDefaultFieldClasses();
        ds = new MemDataSet;
        ds->GetFieldDefs().Add(QStringLiteral("ID"), ftInteger);
        ds->GetFieldDefs().Add(QStringLiteral("NOME"), ftString, 40);
        ds->GetFieldDefs().Add(QStringLiteral("CIDADE"), ftString, 30);
        ds->GetFieldDefs().Add(QStringLiteral("SALDO"), ftFloat);
        ds->GetFieldDefs().Add(QStringLiteral("ATIVO"), ftBoolean);
        ds->CreateDataSet();
        ds->DisableControls();
        for (int i = 1; i <= ARows; ++i)
            ds->AppendRecord({Variant(i), Variant(QStringLiteral("Cliente número %1").arg(i)),
                              Variant(QStringLiteral("Cidade %1").arg(i % 997)), Variant(i * 1.25),
                              Variant(i % 3 != 0)});
        ds->EnableControls();
    }
    return *ds;
}

void BM_DBGridOpenAndScrollToEnd(benchmark::State& state)
{
    app();
    MemDataSet& ds = customers(int(state.range(0)));
    DataSource source;
    source.SetDataSet(&ds);
    double firstPaintMs = 0, scrollMs = 0, closeMs = 0, rssDelta = -1, coldPaintMs = -1;
    qint64 reads = 0;
    // Qt's own first-widget costs (style, fonts) are paid by an empty grid
    // first, so the figures below are the data grid's.
    {
        TUxDBGrid warm;
        warm.resize(800, 600);
        warm.show();
        warm.grab();
    }
    double rewindMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ds.First();
        rewindMs = double(timer.nsecsElapsed()) / 1e6;
        const double before = residentKiB();
        timer.restart();
        {
            TUxDBGrid grid;
            grid.resize(800, 600);
            grid.SetDataSource(&source);
            grid.CreateCols(&ds, QStringLiteral("*"));
            grid.FindColumn(QStringLiteral("ATIVO"))->SetCheckable(true);
            grid.SetSortedCols(QStringLiteral("NOME"));
            grid.show();
            grid.grab();
            firstPaintMs = double(timer.nsecsElapsed()) / 1e6;
            // The first grid shows what it costs; later ones reuse freed memory.
            if (rssDelta < 0) {
                rssDelta = residentKiB() - before;
                coldPaintMs = firstPaintMs;
            }
            timer.restart();
            ds.Last();
            grid.grab();
            scrollMs = double(timer.nsecsElapsed()) / 1e6;
            reads = grid.Model()->CellReads();
            timer.restart();
            grid.SetDataSource(nullptr);
        }
        closeMs = double(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["first_paint_ms"] = firstPaintMs;
    state.counters["scroll_to_end_ms"] = scrollMs;
    state.counters["first_paint_cold_ms"] = coldPaintMs;
    state.counters["close_ms"] = closeMs;
    state.counters["dataset_first_ms"] = rewindMs;
    state.counters["rss_delta_KiB"] = rssDelta;
    state.counters["cells_read"] = double(reads);
}

} // namespace

BENCHMARK(BM_DBGridOpenAndScrollToEnd)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
