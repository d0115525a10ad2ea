// A grouped columnar report of N rows: laid out (both passes) and written as
// PDF, from rows in memory and from a data-access object. The fitted
// complexity shows whether the time grows linearly with the rows.
#include "testsupport/data/dao_test_support.h"
#include "data/field_factory.h"
#include "data/sys_user.h"
#include "testsupport/data/test_dao_connector.h"
#include "ui/reports/dataset_source.h"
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

QString category(int i)
{
    return QStringLiteral("Categoria %1").arg(i / 250, 3, 10, QLatin1Char('0'));
}

void runGroupedReport(benchmark::State& state, ReportDataSource& ds)
{
    const int rows = int(state.range(0));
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
    state.SetComplexityN(rows);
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
        ds.addRow({Variant(category(i)), Variant(QStringLiteral("Produto número %1").arg(i)), Variant(1.25 * i)});
    runGroupedReport(state, ds);
}

// The same report over a DAO's open dataset: the rows are read from the
// dataset on every layout.
void BM_GroupedDAOReportToPdf(benchmark::State& state)
{
    app();
    lorvane::core::InstallDefaultFieldClasses();
    lorvane::core::SetAllowWithoutLogin(true);
    lorvane::core::testing::TestUserContainer container;
    container.SetConnector(std::make_shared<lorvane::core::testing::TestDAOConnector>());
    lorvane::core::SetDAOContainer(&container);
    const int rows = int(state.range(0));
    lorvane::core::testing::MemTable table;
    table.Defs.Add(QStringLiteral("CATEGORIA"), lorvane::core::ftString, 20);
    table.Defs.Add(QStringLiteral("DESCRICAO"), lorvane::core::ftString, 40);
    table.Defs.Add(QStringLiteral("VALOR"), lorvane::core::ftFloat);
    for (int i = 0; i < rows; ++i)
        table.Rows << QList<Variant>{Variant(category(i)), Variant(QStringLiteral("Produto número %1").arg(i)),
                                     Variant(1.25 * i)};
    lorvane::core::testing::TMemDAO dao(&table);
    dao.SQL().SetDefaultText(QStringLiteral("SELECT * FROM VENDAS"));
    dao.Open();
    DataSetReportSource ds(&dao);
    runGroupedReport(state, ds);
    lorvane::core::SetDAOContainer(nullptr);
}

} // namespace

// 2.5k, 5k and 10k rows, with the complexity fitted over them.
void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(benchmark::oN);
}

BENCHMARK(BM_GroupedReportToPdf)->Apply(sizes);
BENCHMARK(BM_GroupedDAOReportToPdf)->Apply(sizes);
