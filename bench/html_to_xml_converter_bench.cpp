// The consultation page converter end to end on pages of growing size: the
// portal's complete page with 10 to 990 products (the layout's maximum) is
// flattened, read into a document, written as NF-e XML and saved. The time
// per product must stay flat as the page grows.
#include "nfe/model/nfe_document.h"
#include "nfe/page/html_to_xml_converter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using lorvane::nfe::THTMLToXMLConverter;

namespace {

// The test page of a normal-regime invoice with four products (one of them a
// vehicle), kept beside the converter's tests.
QString loadSamplePage()
{
    const QString path = QStringLiteral(LORVANE_SOURCE_DIR "/nfe/page/testdata/consulta_completa_regime_normal.html");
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
    static const QString sample = loadSamplePage();
    const QString productStart = QStringLiteral("<table class=\"toggle box\">");
    const qsizetype first = sample.indexOf(productStart);
    const qsizetype end = sample.indexOf(QStringLiteral("</div>\n</fieldset>\n</div>\n<div id=\"Totais\""));
    if (first < 0 || end < first) {
        std::fprintf(stderr, "sample page has no products\n");
        std::exit(1);
    }
    QStringList products;
    for (qsizetype at = first; at < end;) {
        qsizetype next = sample.indexOf(productStart, at + 1);
        if (next < 0 || next > end)
            next = end;
        products << sample.mid(at, next - at);
        at = next;
    }
    const QString numberCell = QStringLiteral("<td class=\"fixo-prod-serv-numero\"><span>%1</span></td>");

    QString page = sample.left(first);
    page.reserve(sample.size() * (n / 4 + 1));
    for (int i = 0; i < n; ++i) {
        const int source = i % int(products.size());
        QString p = products[source];
        p.replace(numberCell.arg(source + 1), numberCell.arg(i + 1));
        page += p;
    }
    page += sample.mid(end);
    return page;
}

void BM_Convert(benchmark::State& state)
{
    const QString page = buildPage(int(state.range(0)));
    for (auto _ : state) {
        THTMLToXMLConverter c;
        c.SetHTML(page);
        c.Convert();
        benchmark::DoNotOptimize(c.NFe()->Det.Count());
    }
    state.SetComplexityN(state.range(0));
    state.counters["page_chars"] = double(page.size());
}

void BM_ConvertWriteAndSave(benchmark::State& state)
{
    const QString page = buildPage(int(state.range(0)));
    QTemporaryDir dir;
    if (!dir.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : state) {
        THTMLToXMLConverter c;
        c.SetHTML(page);
        if (!c.SaveToXML(dir.path())) {
            state.SkipWithError("file not saved");
            return;
        }
        benchmark::DoNotOptimize(c.NFe()->Det.Count());
    }
    state.SetComplexityN(state.range(0));
    state.counters["page_chars"] = double(page.size());
}

} // namespace

BENCHMARK(BM_Convert)->Arg(10)->Arg(100)->Arg(200)->Arg(495)->Arg(990)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ConvertWriteAndSave)
    ->Arg(10)
    ->Arg(100)
    ->Arg(200)
    ->Arg(495)
    ->Arg(990)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The writer logs its alerts through the application log, which lives on the
// application object.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
