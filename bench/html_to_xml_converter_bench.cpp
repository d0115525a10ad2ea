// The consultation page converter end to end on pages of growing size: the
// portal's complete page with 10 to 990 products (the layout's maximum) is
// flattened, read into a document, written as NF-e XML and saved, and the
// time per product as the page grows, also on pages of 5 to 50 MB (more
// products than a real invoice holds, which only makes the writer raise
// alerts).
//
// Counters: bytes/s of the page's HTML (its UTF-8 size, as the browser hands
// it over) by wall time, the page's size and the heap allocations per page.
//
// BM_FirstPageInFreshProcess/N runs each page in a new process of this
// program (started with --first_page_products): the page is built, then
// converted, written and saved once as the first thing the process does
// with the converter, and the wall time of that alone is the iteration's.
// BM_RealPageInFreshProcess does the same with a real 4.00 consultation page
// of 115 kB from the test data, read from its file before the clock starts.
#include "bench_allocation_counter.h"

#include "nfe/model/nfe_document.h"
#include "nfe/page/html_to_xml_converter.h"
#include "nfe/xml/nfe_writer.h"
#include "testsupport/product_pages.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using lorvane::nfe::THTMLToXMLConverter;

namespace {


const QString kRealPage =
    QStringLiteral(LORVANE_SOURCE_DIR "/testsupport/testdata/pages/"
                   "consulta-4.00-35180834128745000152550010000474491454651420.html");

QString readPage(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return QString::fromUtf8(f.readAll());
}

// The sample page with its products repeated, in turn, until there are n,
// numbered 1 to n.
QString buildPage(int n)
{
    // The test page of a normal-regime invoice with four products (one of
    // them a vehicle), kept beside the converter's tests.
    static const QString sample =
        readPage(QStringLiteral(LORVANE_SOURCE_DIR "/nfe/page/testdata/consulta_completa_regime_normal.html"));
    const QString page = lorvane::testing::RepeatProducts(sample, QStringLiteral("<table class=\"toggle box\">"),
        QStringLiteral("</div>\n</fieldset>\n</div>\n<div id=\"Totais\""), n);
    if (page.isEmpty()) {
        std::fprintf(stderr, "sample page has no products\n");
        std::exit(1);
    }
    return page;
}

void setCounters(benchmark::State& state, const QString& page, long long allocations)
{
    const double bytes = double(page.toUtf8().size());
    state.SetBytesProcessed(int64_t(double(state.iterations()) * bytes));
    state.counters["page_MB"] = bytes / 1e6;
    state.counters["allocs_per_page"] = state.iterations() > 0 ? double(allocations) / double(state.iterations()) : 0;
}

// With write, the document is also written as the saving would write it,
// without the file: the difference to convertWriteAndSave is the file's
// cost.
void convert(benchmark::State& state, const QString& page, bool write = false)
{
    const long long before = bench_allocations::Count();
    for (auto _ : state) {
        THTMLToXMLConverter c;
        c.SetHTML(page);
        c.Convert();
        benchmark::DoNotOptimize(c.NFe()->Det.Count());
        if (write) {
            lorvane::nfe::TNFe& nfe = *c.NFe();
            if (nfe.Ide.cNF == 0)
                nfe.Ide.cNF = -2;
            lorvane::nfe::TNFeW writer(nfe);
            writer.GerarXml();
            benchmark::DoNotOptimize(writer.Gerador().ArquivoFormatoXML().size());
        }
    }
    setCounters(state, page, bench_allocations::Count() - before);
}

void convertWriteAndSave(benchmark::State& state, const QString& page)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const long long before = bench_allocations::Count();
    for (auto _ : state) {
        THTMLToXMLConverter c;
        c.SetHTML(page);
        if (!c.SaveToXML(dir.path())) {
            state.SkipWithError("file not saved");
            return;
        }
        benchmark::DoNotOptimize(c.NFe()->Det.Count());
    }
    setCounters(state, page, bench_allocations::Count() - before);
}

// The sample page's products weigh about 5 kB each.
int productsForMegabytes(int megabytes)
{
    static const double perProduct = double(buildPage(990).toUtf8().size()) / 990.0;
    return int(megabytes * 1e6 / perProduct + 0.5);
}

void BM_Convert(benchmark::State& state)
{
    convert(state, buildPage(int(state.range(0))));
    state.SetComplexityN(state.range(0));
}

void BM_ConvertWriteAndSave(benchmark::State& state)
{
    convertWriteAndSave(state, buildPage(int(state.range(0))));
    state.SetComplexityN(state.range(0));
}

void BM_ConvertAndWrite(benchmark::State& state)
{
    convert(state, buildPage(int(state.range(0))), true);
}

void BM_ConvertMegabytes(benchmark::State& state)
{
    convert(state, buildPage(productsForMegabytes(int(state.range(0)))));
    state.SetComplexityN(state.range(0));
}

void BM_ConvertWriteAndSaveMegabytes(benchmark::State& state)
{
    convertWriteAndSave(state, buildPage(productsForMegabytes(int(state.range(0)))));
    state.SetComplexityN(state.range(0));
}

// A page converted, written and saved once in a fresh process started with
// argument: nothing of the converter, the writer or their memory has been
// used before. The process is started untimed; its own clock times the page.
void inFreshProcess(benchmark::State& state, const QString& page, const QString& argument)
{
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {argument});
        if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            state.SkipWithError("the fresh process failed");
            return;
        }
        bool ok = false;
        const double seconds = QString::fromUtf8(child.readAllStandardOutput()).trimmed().toDouble(&ok);
        if (!ok) {
            state.SkipWithError("the fresh process gave no time");
            return;
        }
        state.SetIterationTime(seconds);
    }
    setCounters(state, page, 0);
    state.counters.erase("allocs_per_page");
}

void BM_FirstPageInFreshProcess(benchmark::State& state)
{
    const int products = productsForMegabytes(int(state.range(0)));
    inFreshProcess(state, buildPage(products), QStringLiteral("--first_page_products=%1").arg(products));
}

void BM_RealPageInFreshProcess(benchmark::State& state)
{
    inFreshProcess(state, readPage(kRealPage), QStringLiteral("--first_page_file=") + kRealPage);
}

// The child's side: one page, timed from the converter's creation to the
// file saved and the converter gone.
int firstPage(const QString& page)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const auto start = std::chrono::steady_clock::now();
    {
        THTMLToXMLConverter c;
        c.SetHTML(page);
        if (!c.SaveToXML(dir.path()))
            return 1;
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    std::printf("%.6f\n", wall.count());
    return 0;
}

// The reader's own part: the page flattened and upper-cased.
void setHTML(benchmark::State& state, const QString& page)
{
    const long long before = bench_allocations::Count();
    for (auto _ : state) {
        THTMLToXMLConverter c;
        c.SetHTML(page);
        benchmark::DoNotOptimize(c.FlatHTML().size());
    }
    setCounters(state, page, bench_allocations::Count() - before);
}

void BM_SetHTML(benchmark::State& state) { setHTML(state, buildPage(int(state.range(0)))); }

void BM_SetHTMLMegabytes(benchmark::State& state)
{
    setHTML(state, buildPage(productsForMegabytes(int(state.range(0)))));
}

// The sizes the flat-time cases grow through, by products and by megabytes.
void growing(benchmark::internal::Benchmark* b, std::initializer_list<int> sizes)
{
    for (int size : sizes)
        b->Arg(size);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity();
}
void productCounts(benchmark::internal::Benchmark* b) { growing(b, {10, 100, 200, 495, 990}); }
void pageMegabytes(benchmark::internal::Benchmark* b) { growing(b, {5, 10, 25, 50}); }

} // namespace

// Wall time throughout: the user waits for the file, not for the processor.
BENCHMARK(BM_SetHTML)->Arg(990)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetHTMLMegabytes)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Convert)->Apply(productCounts);
BENCHMARK(BM_ConvertWriteAndSave)->Apply(productCounts);
BENCHMARK(BM_ConvertAndWrite)->Arg(990)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertMegabytes)->Apply(pageMegabytes);
BENCHMARK(BM_ConvertWriteAndSaveMegabytes)->Apply(pageMegabytes);
BENCHMARK(BM_FirstPageInFreshProcess)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_RealPageInFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The writer logs its alerts through the application log, which lives on the
// application object.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr const char* kFirstPage = "--first_page_products=";
    constexpr const char* kFirstFile = "--first_page_file=";
    if (argc == 2 && std::strncmp(argv[1], kFirstPage, std::strlen(kFirstPage)) == 0)
        return firstPage(buildPage(std::atoi(argv[1] + std::strlen(kFirstPage))));
    if (argc == 2 && std::strncmp(argv[1], kFirstFile, std::strlen(kFirstFile)) == 0)
        return firstPage(readPage(QString::fromLocal8Bit(argv[1] + std::strlen(kFirstFile))));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
