// Writing whole NF-e documents of growing size: 10, 100, 495 and 990 items
// (the layout's maximum), each item with its own taxes (ICMS situations
// taken in turn, IPI, PIS and COFINS). The time per item must stay flat as
// the document grows; Google Benchmark fits the complexity over the sizes.
//
// Counters: items/s, the size of the XML written, the heap allocations per
// document (a counting malloc below) and the process's peak resident
// memory so far (getrusage). With LORVANE_BENCH_XML_DIR set, the
// largest document of each family is saved there for a schema check, e.g.
//     xmllint --noout --schema nfe_v4.00.xsd normal-4.00-990.xml
#include "core/util/currency.h"
#include "nfe/model/nfe_document.h"
#include "nfe/xml/nfe_writer.h"
#include "nfe/xml/test_nfe_parties.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QString>

#include <sys/resource.h>

#include <atomic>
#include <cstdlib>

// Every heap allocation of the process is counted, so a benchmark can state
// how many one document costs. Qt allocates its texts with malloc, not with
// operator new, so the C allocator itself is wrapped (glibc's own entry
// points do the work; operator new ends in malloc too).
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
}

namespace {
std::atomic<long long> gAllocations{0};
}

extern "C" void* malloc(std::size_t size) noexcept
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) noexcept
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, std::size_t size) noexcept
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}

using namespace lorvane;
using namespace lorvane::nfe;
using core::Currency;

namespace {

Currency money(int64_t cents)
{
    return Currency::fromRaw(cents * 100);
}

// Percentage of a value, in cents, rounded down: enough for plausible data.
int64_t percentOf(int64_t cents, int64_t hundredthsOfPercent)
{
    return cents * hundredthsOfPercent / 10000;
}

// The tests' issuer and recipient, sold on credit under the given regime.
void fillHeader(TNFe& nfe, double versao, TnfeCRT crt)
{
    nfe_fixture::FillParties(nfe, versao);
    nfe.Ide.indPag = ipPrazo;
    nfe.Ide.nNF = 4711;
    nfe.Emit.CRT = crt;
    nfe.Transp.modFrete = mfContaEmitente;
}

// The ICMS of item n under the normal regime: CST 00, 10, 20, 51 and 60 in
// turn, each with the values its situation carries in the layout.
void icmsNormal(TICMS& icms, int n, int64_t base, double versao, TICMSTot& tot)
{
    static const TnfeCSTIcms csts[] = {cst00, cst10, cst20, cst51, cst60};
    icms.orig = oeNacional;
    icms.CST = csts[n % 5];
    icms.modBC = dbiValorOperacao;
    switch (icms.CST) {
    case cst00:
        icms.vBC = money(base);
        icms.pICMS = money(1800);
        icms.vICMS = money(percentOf(base, 1800));
        break;
    case cst10: {
        icms.vBC = money(base);
        icms.pICMS = money(1800);
        icms.vICMS = money(percentOf(base, 1800));
        const int64_t baseST = base + percentOf(base, 4000);
        icms.modBCST = dbisMargemValorAgregado;
        icms.pMVAST = money(4000);
        icms.vBCST = money(baseST);
        icms.pICMSST = money(1800);
        icms.vICMSST = money(percentOf(baseST, 1800) - percentOf(base, 1800));
        tot.vBCST += icms.vBCST;
        tot.vST += icms.vICMSST;
        break;
    }
    case cst20: {
        const int64_t reduced = base - percentOf(base, 3333);
        icms.pRedBC = money(3333);
        icms.vBC = money(reduced);
        icms.pICMS = money(1800);
        icms.vICMS = money(percentOf(reduced, 1800));
        break;
    }
    case cst51:
        icms.vBC = money(base);
        icms.pICMS = money(1800);
        if (versao >= 3.10) {
            // Deferred in full: the operation's ICMS is all deferred.
            icms.vICMSOp = money(percentOf(base, 1800));
            icms.pDif = money(10000);
            icms.vICMSDif = icms.vICMSOp;
        } else {
            icms.vICMS = money(percentOf(base, 1800));
        }
        break;
    default: // cst60
        icms.vBCSTRet = money(base);
        if (versao >= 4.00)
            icms.pST = money(1800);
        icms.vICMSSTRet = money(percentOf(base, 1800));
        break;
    }
    tot.vBC += icms.vBC;
    tot.vICMS += icms.vICMS;
}

// The ICMS of item n under the simplified regime: CSOSN 101, 102, 201, 500
// and 900 in turn.
void icmsSimples(TICMS& icms, int n, int64_t base, TICMSTot& tot)
{
    static const TnfeCSOSNIcms csosns[] = {csosn101, csosn102, csosn201, csosn500, csosn900};
    icms.orig = oeNacional;
    icms.CSOSN = csosns[n % 5];
    switch (icms.CSOSN) {
    case csosn101:
        icms.pCredSN = money(125);
        icms.vCredICMSSN = money(percentOf(base, 125));
        break;
    case csosn102:
        break;
    case csosn201: {
        const int64_t baseST = base + percentOf(base, 4000);
        icms.modBCST = dbisMargemValorAgregado;
        icms.pMVAST = money(4000);
        icms.vBCST = money(baseST);
        icms.pICMSST = money(1800);
        icms.vICMSST = money(percentOf(baseST, 1800) - percentOf(base, 1800));
        icms.pCredSN = money(125);
        icms.vCredICMSSN = money(percentOf(base, 125));
        tot.vBCST += icms.vBCST;
        tot.vST += icms.vICMSST;
        break;
    }
    case csosn500:
        icms.vBCSTRet = money(base);
        icms.pST = money(1800);
        icms.vICMSSTRet = money(percentOf(base, 1800));
        break;
    default: // csosn900
        icms.modBC = dbiValorOperacao;
        icms.vBC = money(base);
        icms.pICMS = money(1200);
        icms.vICMS = money(percentOf(base, 1200));
        tot.vBC += icms.vBC;
        tot.vICMS += icms.vICMS;
        break;
    }
}

// A document of `items` items: codes, descriptions and values differ per
// item, so nothing is shared between them but the layout.
void buildDocument(TNFe& nfe, int items, double versao, TnfeCRT crt)
{
    fillHeader(nfe, versao, crt);
    TICMSTot& tot = nfe.Total.ICMSTot;
    const bool simples = crt == crtSimplesNacional;
    for (int n = 1; n <= items; ++n) {
        TDetCollectionItem& item = nfe.Det.New();
        TProd& p = item.Prod;
        const int64_t qty = 1 + n % 7;
        const int64_t unit = 1000 + 37 * n; // cents
        const int64_t base = qty * unit;
        p.nItem = n;
        p.cProd = QStringLiteral("P%1").arg(n, 6, 10, QLatin1Char('0'));
        p.cEAN = QStringLiteral("7891234567895");
        p.cEANTrib = p.cEAN;
        p.xProd = QStringLiteral("PRODUTO DE TESTE NUMERO %1 & CIA").arg(n);
        p.NCM = QStringLiteral("84713012");
        p.CFOP = n % 5 == 4 ? QStringLiteral("5405") : QStringLiteral("5102");
        p.uCom = QStringLiteral("UN");
        p.qCom = Currency::fromInt(qty);
        p.vUnCom = double(unit) / 100.0;
        p.vProd = money(base);
        p.uTrib = p.uCom;
        p.qTrib = p.qCom;
        p.vUnTrib = p.vUnCom;
        p.IndTot = itSomaTotalNFe;
        if (n % 10 == 0)
            item.infAdProd = QStringLiteral("Item %1: garantia de 12 meses").arg(n);

        TImposto& imp = item.Imposto;
        if (simples)
            icmsSimples(imp.ICMS, n, base, tot);
        else
            icmsNormal(imp.ICMS, n, base, versao, tot);

        if (n % 2 == 0) {
            imp.IPI.cEnq = QStringLiteral("999");
            imp.IPI.CST = ipi50;
            imp.IPI.vBC = money(base);
            imp.IPI.pIPI = money(500);
            imp.IPI.vIPI = money(percentOf(base, 500));
            tot.vIPI += imp.IPI.vIPI;
        } else {
            imp.IPI.cEnq = QStringLiteral("999");
            imp.IPI.CST = ipi53;
        }
        if (simples) {
            imp.PIS.CST = pis99;
            imp.COFINS.CST = cof99;
        } else {
            imp.PIS.CST = pis01;
            imp.PIS.vBC = money(base);
            imp.PIS.pPIS = Currency::fromRaw(16500);
            imp.PIS.vPIS = money(percentOf(base, 165));
            imp.COFINS.CST = cof01;
            imp.COFINS.vBC = money(base);
            imp.COFINS.pCOFINS = Currency::fromRaw(76000);
            imp.COFINS.vCOFINS = money(percentOf(base, 760));
        }
        tot.vPIS += imp.PIS.vPIS;
        tot.vCOFINS += imp.COFINS.vCOFINS;
        tot.vProd += p.vProd;
    }
    tot.vNF = tot.vProd + tot.vST + tot.vIPI;

    TpagCollectionItem& pag = nfe.pag.New();
    pag.tPag = fpBoletoBancario;
    pag.vPag = tot.vNF;
}

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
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
    const long long allocationsBefore = gAllocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        const bool clean = writer.GerarXml();
        benchmark::DoNotOptimize(clean);
        benchmark::DoNotOptimize(writtenSize());
    }
    const long long allocations = gAllocations.load(std::memory_order_relaxed) - allocationsBefore;
    state.counters["allocs_per_doc"] = state.iterations() > 0 ? double(allocations) / double(state.iterations()) : 0;
    state.SetItemsProcessed(state.iterations() * items);
    state.SetComplexityN(items);
}

void writeDocument(benchmark::State& state, const char* family, double versao, TnfeCRT crt)
{
    const int items = static_cast<int>(state.range(0));
    TNFe nfe;
    buildDocument(nfe, items, versao, crt);
    TNFeW writer(nfe);

    // The document is meant to be clean: a run with alerts measures
    // something else.
    if (!writer.GerarXml()) {
        state.SkipWithError(writer.Gerador().ListaDeAlertas().Strings(0).toStdString().c_str());
        return;
    }
    saveForSchemaCheck(writer, family, items, versao);

    timeWriting(state, writer, items, [&] { return writer.Gerador().ArquivoFormatoXML().size(); });
    state.counters["xml_KiB"] = double(writer.Gerador().ArquivoFormatoXML().size() * 2) / 1024.0;
    state.counters["peak_rss_MiB"] = double(peakRssKiB()) / 1024.0;
}

void BM_WriteNormalRegime400(benchmark::State& state) { writeDocument(state, "normal", 4.00, crtRegimeNormal); }
void BM_WriteNormalRegime200(benchmark::State& state) { writeDocument(state, "normal", 2.00, crtRegimeNormal); }
void BM_WriteSimplesNacional400(benchmark::State& state) { writeDocument(state, "simples", 4.00, crtSimplesNacional); }

// With the TXT image built alongside, every field is also placed into the
// TXT text. A stand-in layout of two records (item number, product) is
// enough to see how that part grows with the document.
void BM_WriteWithTXTImage(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    TNFe nfe;
    buildDocument(nfe, items, 4.00, crtRegimeNormal);
    TNFeW writer(nfe);
    writer.Opcoes().SetGerarTXTSimultaneamente(true);
    writer.SetTXTLayoutProvider([](const QString&) {
        return QStringLiteral("<H01>H|nItem\u00A8|\r\n<I01>I|cProd\u00A8|cEAN\u00A8|xProd\u00A8|NCM\u00A8|CFOP\u00A8|");
    });
    timeWriting(state, writer, items, [&] { return writer.Gerador().ArquivoFormatoTXT().size(); });
    state.counters["txt_KiB"] = double(writer.Gerador().ArquivoFormatoTXT().size() * 2) / 1024.0;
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
BENCHMARK(BM_WriteNormalRegime200)->ITEM_SIZES->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSimplesNacional400)->ITEM_SIZES->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
// Without 990: the TXT part grows with the square of the items, and 990
// items take seconds.
BENCHMARK(BM_WriteWithTXTImage)->Arg(10)->Arg(100)->Arg(495)->Complexity()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildDocument)->ITEM_SIZES->Unit(benchmark::kMicrosecond);
