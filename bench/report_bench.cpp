// A grouped columnar report of N rows: laid out (both passes) and written as PDF.
#include "ui/reports/frx_project.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace lorvane::ui::reports;
using lorvane::core::Variant;

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "report_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication a(argc, argv);
    return a;
}

void BM_GroupedReportToPdf(benchmark::State& state)
{
    app();
    const int rows = int(state.range(0));
    MemoryDataSource ds;
    ds.addField({QStringLiteral("CATEGORIA"), QStringLiteral("Categoria")});
    ds.addField({QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), FieldKind::Text, Qt::AlignLeft, {}, 30});
    ds.addField({QStringLiteral("VALOR"), QStringLiteral("Valor"), FieldKind::Float, Qt::AlignRight,
                 QStringLiteral("#,##0.00"), 10});
    for (int i = 0; i < rows; ++i)
        ds.addRow({Variant(QStringLiteral("Categoria %1").arg(i / 250, 3, 10, QLatin1Char('0'))),
                   Variant(QStringLiteral("Produto número %1").arg(i)), Variant(1.25 * i)});
    TfrxReportBuilder builder;
    builder.Title = QStringLiteral("Vendas");
    builder.MasterBand()->SetDataSet(&ds);
    builder.MasterBand()->AddTab(QStringLiteral("DESCRICAO"));
    builder.MasterBand()->AddTab(QStringLiteral("VALOR"))->fSummaryKind = skSum;
    builder.MasterBand()->AddGroup(QStringLiteral("CATEGORIA"), QStringLiteral("CATEGORIA"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.pdf"));
    int pages = 0;
    for (auto _ : state) {
        builder.Build(); // unprepared: SaveAs lays the report out again
        if (!builder.SaveAs(file))
            state.SkipWithError("PDF not written");
        pages = int(builder.Project()->PreparedPages().pages.size());
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(double(pages) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["rows_per_s"] = benchmark::Counter(double(rows) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_GroupedReportToPdf)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
