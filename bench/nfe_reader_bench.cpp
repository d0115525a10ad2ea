// Reading whole NF-e documents of growing size (10, 100, 495 and 990 items,
// layout 4.00, the writer benchmark's documents) back into the model, beside
// writing the same documents, with the heap allocations per document read
// and the fit of the time to the number of items.
#include "nfe/model/nfe_document.h"
#include "nfe/xml/nfe_reader.h"
#include "nfe/xml/nfe_writer.h"

#include "bench_allocation_counter.h"
#include "nfe_bench_document.h"

#include <benchmark/benchmark.h>

#include <QString>

using namespace lorvane;
using namespace lorvane::nfe;

namespace {

// The text of a clean document of `items` items.
QString documentText(benchmark::State& state, int items, TnfeCRT crt)
{
    TNFe nfe;
    bench_document::buildDocument(nfe, items, 4.00, crt);
    TNFeW writer(nfe);
    if (!writer.GerarXml())
        state.SkipWithError(writer.Gerador().ListaDeAlertas().Strings(0).toStdString().c_str());
    return writer.Gerador().ArquivoFormatoXML();
}

void readDocument(benchmark::State& state, TnfeCRT crt)
{
    const int items = static_cast<int>(state.range(0));
    const QString text = documentText(state, items, crt);
    TNFe nfe;
    // Reading empties the document first, so every run reads afresh.
    const long long allocationsBefore = bench_allocations::Count();
    for (auto _ : state) {
        const QList<TNFeRAviso> avisos = nfe.SetXMLString(text);
        benchmark::DoNotOptimize(avisos.size());
        benchmark::DoNotOptimize(nfe.Det.Count());
    }
    const long long allocations = bench_allocations::Count() - allocationsBefore;
    state.counters["allocs_per_doc"] = state.iterations() > 0 ? double(allocations) / double(state.iterations()) : 0;
    if (nfe.Det.Count() != items)
        state.SkipWithError("items lost in reading");
    state.SetItemsProcessed(state.iterations() * items);
    state.SetComplexityN(items);
    state.counters["xml_KiB"] = double(text.size() * 2) / 1024.0;
}

void writeDocument(benchmark::State& state, TnfeCRT crt)
{
    const int items = static_cast<int>(state.range(0));
    TNFe nfe;
    bench_document::buildDocument(nfe, items, 4.00, crt);
    TNFeW writer(nfe);
    for (auto _ : state) {
        const bool clean = writer.GerarXml();
        benchmark::DoNotOptimize(clean);
        benchmark::DoNotOptimize(writer.Gerador().ArquivoFormatoXML().size());
    }
    state.SetItemsProcessed(state.iterations() * items);
    state.SetComplexityN(items);
}

void BM_ReadNormalRegime400(benchmark::State& state) { readDocument(state, crtRegimeNormal); }
void BM_WriteNormalRegime400(benchmark::State& state) { writeDocument(state, crtRegimeNormal); }
void BM_ReadSimplesNacional400(benchmark::State& state) { readDocument(state, crtSimplesNacional); }
void BM_WriteSimplesNacional400(benchmark::State& state) { writeDocument(state, crtSimplesNacional); }

} // namespace

#define ITEM_SIZES Arg(10)->Arg(100)->Arg(495)->Arg(990)
BENCHMARK(BM_ReadNormalRegime400)->ITEM_SIZES->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteNormalRegime400)->ITEM_SIZES->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSimplesNacional400)->ITEM_SIZES->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSimplesNacional400)->ITEM_SIZES->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
