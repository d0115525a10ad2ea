// Writing whole NF-e documents of growing size: 10, 100, 495 and 990 items
// (the layout's maximum), each item with its own taxes (ICMS situations
// taken in turn, IPI, PIS and COFINS). The time per item must stay flat as
// the document grows; Google Benchmark fits the complexity over the sizes.
//
// Counters: items/s, bytes/s of UTF-8 XML, the size of the XML written, the
// heap allocations per document (the counting malloc of
// bench_allocation_counter.h) and the process's peak resident
// memory so far (getrusage). With LORVANE_BENCH_XML_DIR set, the
// largest document of each family is saved there for a schema check, e.g.
//     xmllint --noout --schema nfe_v4.00.xsd normal-4.00-990.xml
#include "core/util/currency.h"
#include "core/util/date_time.h"
#include "nfe/model/nfe_document.h"
#include "nfe/xml/nfe_writer.h"

#include "bench_allocation_counter.h"
#include "nfe_bench_document.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QString>

#include <sys/resource.h>

#include <cstdlib>
#include <memory>

using namespace lorvane;
using namespace lorvane::nfe;
using core::Currency;
using bench_document::buildDocument;

namespace {

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long minorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void saveForSchemaCheck(TNFeW& writer, const char* family, int items, double versao)
{
    const char* dir = std::getenv("LORVANE_BENCH_XML_DIR");
    if (dir == nullptr || *dir == '\0' || items != 990)
        return;
    const QString path = QDir(QString::fromLocal8Bit(dir))
                             .filePath(QStringLiteral("%1-%2-%3.xml")
                                           .arg(QLatin1String(family))
                                           .arg(versao, 0, 'f', 2)
                                           .arg(items));
    writer.Gerador().SalvarArquivo(path);
}

// Times GerarXml over and over; the size of the text written is kept from
// the optimiser, and items/s and the complexity come from the item count.
template <typename WrittenSize>
void timeWriting(benchmark::State& state, TNFeW& writer, int items, WrittenSize writtenSize)
{
    const long long allocationsBefore = bench_allocations::Count();
    const long faultsBefore = minorPageFaults();
    for (auto _ : state) {
        const bool clean = writer.GerarXml();
        benchmark::DoNotOptimize(clean);
        benchmark::DoNotOptimize(writtenSize());
    }
    const long long allocations = bench_allocations::Count() - allocationsBefore;
    state.counters["page_faults_per_doc"] =
        state.iterations() > 0 ? double(minorPageFaults() - faultsBefore) / double(state.iterations()) : 0;
    state.counters["allocs_per_doc"] = state.iterations() > 0 ? double(allocations) / double(state.iterations()) : 0;
    state.SetItemsProcessed(state.iterations() * items);
    state.SetComplexityN(items);
}

void writeDocument(benchmark::State& state, const char* family, double versao, TnfeCRT crt,
                   bench_document::Impostos impostos = bench_document::Impostos::Variados)
{
    const int items = static_cast<int>(state.range(0));
    TNFe nfe;
    buildDocument(nfe, items, versao, crt, impostos);
    TNFeW writer(nfe);

    // The document is meant to be clean: a run with alerts measures
    // something else.
    if (!writer.GerarXml()) {
        state.SkipWithError(writer.Gerador().ListaDeAlertas().Strings(0).toStdString().c_str());
        return;
    }
    saveForSchemaCheck(writer, family, items, versao);

    timeWriting(state, writer, items, [&] { return writer.Gerador().ArquivoFormatoXML().size(); });
    // bytes_per_second: the document as saved (UTF-8) per second of writing.
    state.SetBytesProcessed(state.iterations() * writer.Gerador().ArquivoFormatoXML().toUtf8().size());
    state.counters["xml_KiB"] = double(writer.Gerador().ArquivoFormatoXML().size() * 2) / 1024.0;
    state.counters["utf8_kB"] = double(writer.Gerador().ArquivoFormatoXML().toUtf8().size()) / 1000.0;
    state.counters["peak_rss_MiB"] = double(peakRssKiB()) / 1024.0;
}

void BM_WriteNormalRegime400(benchmark::State& state) { writeDocument(state, "normal", 4.00, crtRegimeNormal); }
void BM_WriteNormalRegime200(benchmark::State& state) { writeDocument(state, "normal", 2.00, crtRegimeNormal); }
void BM_WriteSimplesNacional400(benchmark::State& state) { writeDocument(state, "simples", 4.00, crtSimplesNacional); }
// The plain sale: every item with ICMS 00, PIS and COFINS only (990 items
// make about 695 kB of UTF-8 XML). The writer's speed target is set on it.
void BM_WriteIcms00PisCofins400(benchmark::State& state)
{
    writeDocument(state, "icms00", 4.00, crtRegimeNormal, bench_document::Impostos::Icms00PisCofins);
}

// With the TXT image built alongside, every field is also placed into the
// TXT text. standIn: a layout of two records (item number, product) whose
// lower-case placeholders no field fills, so only the look-ups are timed;
// layout400: the writer's own 4.00 layout, every record and field of the
// document filled. The time per item must stay flat.
void BM_WriteWithTXTImage(benchmark::State& state, bool realLayout)
{
    const int items = static_cast<int>(state.range(0));
    TNFe nfe;
    buildDocument(nfe, items, 4.00, crtRegimeNormal);
    TNFeW writer(nfe);
    writer.Opcoes().SetGerarTXTSimultaneamente(true);
    if (!realLayout) {
        writer.SetTXTLayoutProvider([](const QString&) {
            return QStringLiteral("<H01>H|nItem\u00A8|\r\n<I01>I|cProd\u00A8|cEAN\u00A8|xProd\u00A8|NCM\u00A8|CFOP\u00A8|");
        });
    }
    for (auto _ : state) {
        const bool clean = writer.GerarXml();
        benchmark::DoNotOptimize(clean);
        benchmark::DoNotOptimize(writer.Gerador().ArquivoFormatoTXT().size());
    }
    state.SetItemsProcessed(state.iterations() * items);
    state.SetComplexityN(items);
    state.counters["txt_KiB"] = double(writer.Gerador().ArquivoFormatoTXT().size() * 2) / 1024.0;
}

// A fresh document: a new model and a new writer for every document, as a
// program that writes each invoice once does. The model is built and freed
// outside the timing; the writer's whole life, its text included, is timed.
// Beside BM_WriteNormalRegime400 (one writer reused) it shows what a first
// write costs over a later one.
void BM_WriteFreshDocument(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto nfe = std::make_unique<TNFe>();
        buildDocument(*nfe, items, 4.00, crtRegimeNormal);
        const long before = minorPageFaults();
        state.ResumeTiming();
        {
            TNFeW writer(*nfe);
            const bool clean = writer.GerarXml();
            benchmark::DoNotOptimize(clean);
            benchmark::DoNotOptimize(writer.Gerador().ArquivoFormatoXML().size());
        }
        state.PauseTiming();
        faults += minorPageFaults() - before;
        nfe.reset();
        state.ResumeTiming();
    }
    state.counters["page_faults_per_doc"] =
        state.iterations() > 0 ? double(faults) / double(state.iterations()) : 0;
    state.SetItemsProcessed(state.iterations() * items);
    state.SetComplexityN(items);
}

// Building the document itself, for comparison with writing it.
void BM_BuildDocument(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TNFe nfe;
        buildDocument(nfe, items, 4.00, crtRegimeNormal);
        benchmark::DoNotOptimize(nfe.Det.Count());
    }
    state.SetItemsProcessed(state.iterations() * items);
}

} // namespace

#define ITEM_SIZES Arg(10)->Arg(100)->Arg(495)->Arg(990)
BENCHMARK(BM_WriteNormalRegime400)->ITEM_SIZES->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteFreshDocument)->ITEM_SIZES->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteNormalRegime200)->ITEM_SIZES->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSimplesNacional400)->ITEM_SIZES->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteIcms00PisCofins400)->ITEM_SIZES->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteWithTXTImage, standIn, false)->ITEM_SIZES->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteWithTXTImage, layout400, true)->ITEM_SIZES->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildDocument)->ITEM_SIZES->Unit(benchmark::kMicrosecond);
