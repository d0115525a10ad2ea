// Flattening and reading consultation-like pages of growing size, and the
// time per product as the page grows.
#include "nfe/page/html_form_reader.h"

#include <benchmark/benchmark.h>

#include <QString>

using lorvane::nfe::THTMLFormReader;

namespace {

const QString Sep = QStringLiteral("|&|");
const QString Marker = QStringLiteral("#PRODUTO#");

// The replacements a page converter adds for the portal's page.
void addPageReplacements(THTMLFormReader& r)
{
    r.AddReplacement(QStringLiteral("\n"), QStringLiteral(" "));
    r.AddReplacement(QStringLiteral("\"toggle box\">"), QStringLiteral(">#PRODUTO#"));
    r.AddReplacement(QStringLiteral("<tr class=\"col-3\"><td><span>"), QStringLiteral("#TRCOL3#"));
    r.AddReplacement(QStringLiteral("<fieldset"), Sep + QStringLiteral("<"));
    r.AddReplacement(QStringLiteral("<td class=\"fixo-prod-serv-"), Sep + QStringLiteral("<"));
    r.AddReplacement(QStringLiteral("<label>"), Sep);
    r.AddReplacement(QStringLiteral("<td>"), Sep);
}

QString cell(const QString& label, const QString& value)
{
    return QStringLiteral("<td><label>%1</label><span>%2</span></td>\r\n").arg(label, value);
}

QString fieldset(const QString& legend, const QString& cells)
{
    return QStringLiteral("<fieldset><legend>%1</legend><table class=\"box\"><tr class=\"col-4\">\r\n%2"
                          "</tr></table></fieldset>\r\n")
        .arg(legend, cells);
}

const char* const ProductLabels[] = {
    "Código do Produto", "Código NCM", "CFOP", "Outras Despesas Acessórias", "Valor do Desconto",
    "Valor Total do Frete", "Valor do Seguro", "Código EAN Comercial", "Código EAN Tributável",
    "Unidade Tributável", "Quantidade Tributável", "Valor unitário de comercialização",
    "Valor unitário de tributação", "Valor Aproximado dos Tributos",
};

QString productRows(int n)
{
    const QString number = QString::number(n);
    QString html = QStringLiteral(
                       "<table class=\"toggle box\"><tr>"
                       "<td class=\"fixo-prod-serv-numero\"><span>%1</span></td>"
                       "<td class=\"fixo-prod-serv-descricao\"><span>Parafuso&nbsp;sextavado %1 &amp; porca</span></td>"
                       "<td class=\"fixo-prod-serv-qtd\"><span>1.%1,0000</span></td>"
                       "<td class=\"fixo-prod-serv-uc\"><span>UN</span></td>"
                       "<td class=\"fixo-prod-serv-vb\"><span>2.%1,50</span></td></tr></table>\r\n"
                       "<table class=\"toggable box\"><tr><td>\r\n")
                       .arg(number);
    QString cells;
    for (const char* label : ProductLabels)
        cells += cell(QString::fromUtf8(label), QStringLiteral("%1,%2").arg(number).arg(label[0] == 'C' ? 1 : 2));
    html += fieldset(QStringLiteral("Dados do Produto"), cells);
    html += fieldset(QStringLiteral("ICMS Normal e ST"),
                     cell(QStringLiteral("Origem da Mercadoria"), QStringLiteral("0 - Nacional"))
                         + cell(QStringLiteral("Tributação do ICMS"), QStringLiteral("00 - Tributada integralmente"))
                         + cell(QStringLiteral("Base de Cálculo do ICMS Normal"), QStringLiteral("100,00"))
                         + cell(QStringLiteral("Alíquota do ICMS Normal"), QStringLiteral("18,00")));
    html += fieldset(QStringLiteral("PIS"), cell(QStringLiteral("CST"), QStringLiteral("01"))
                                                + cell(QStringLiteral("Base de Cálculo"), QStringLiteral("100,00"))
                                                + cell(QStringLiteral("Alíquota"), QStringLiteral("1,65"))
                                                + cell(QStringLiteral("Valor"), QStringLiteral("1,65")));
    html += fieldset(QStringLiteral("COFINS"), cell(QStringLiteral("CST"), QStringLiteral("01"))
                                                   + cell(QStringLiteral("Valor"), QStringLiteral("7,60")));
    html += QStringLiteral("</td></tr></table>\r\n");
    return html;
}

QString buildPage(int products)
{
    QString html = QStringLiteral("<div id=\"conteudo\">\r\n");
    html += fieldset(QStringLiteral("Dados Gerais"),
                     cell(QStringLiteral("Chave de acesso"),
                          QStringLiteral("3525 1012 3456 7800 0190 5500 1000 0012 3410 0000 1230")));
    html += fieldset(QStringLiteral("Dados da NF-e"),
                     cell(QStringLiteral("Modelo"), QStringLiteral("55")) + cell(QStringLiteral("Série"), QStringLiteral("1"))
                         + cell(QStringLiteral("Número"), QStringLiteral("123"))
                         + cell(QStringLiteral("Data de Emissão"), QStringLiteral("12/10/2025 10:08:20-03:00")));
    html += fieldset(QStringLiteral("Dados do Emitente"),
                     cell(QStringLiteral("Nome / Razão Social"), QStringLiteral("Açúcar &amp; Café Ltda"))
                         + cell(QStringLiteral("CNPJ"), QStringLiteral("12.345.678/0001-90"))
                         + cell(QStringLiteral("Endereço"), QStringLiteral("Rua das Flores, 120 Fundos"))
                         + cell(QStringLiteral("UF"), QStringLiteral("SP")));
    html += QStringLiteral("<fieldset><legend>Dados dos Produtos e Serviços</legend>\r\n");
    for (int i = 1; i <= products; ++i)
        html += productRows(i);
    html += QStringLiteral("</fieldset>\r\n");
    html += fieldset(QStringLiteral("Totais"), cell(QStringLiteral("Valor Total dos Produtos"), QStringLiteral("1.234,56"))
                                                   + cell(QStringLiteral("Valor Total da NFe"), QStringLiteral("1.300,00")));
    html += fieldset(QStringLiteral("Dados de Cobrança"),
                     QStringLiteral("<table><tr><th>Número</th><th>Vencimento</th><th>Valor</th></tr>"
                                    "<tr class=\"col-3\"><td><span>001</span></td><td><span>12/11/2025</span></td>"
                                    "<td><span>650,00</span></td></tr></table>"));
    html += QStringLiteral("</div>");
    return html;
}

// Reads the page the way a converter does: a few labelled fields of the
// general groups, then every product with its unlabelled cells, its labelled
// fields and its tax sub-groups.
double readPage(THTMLFormReader& r)
{
    double sum = 0;
    if (r.FindGroup(QStringLiteral("Dados Gerais")))
        sum += r.GetField(QStringLiteral("Chave de acesso")).size();
    if (r.FindGroup(QStringLiteral("Dados da NF-e"))) {
        sum += r.GetInteger(QStringLiteral("Número"));
        sum += r.GetDate(QStringLiteral("Data de Emissão"));
    }
    if (r.FindGroup(QStringLiteral("Dados do Emitente")))
        sum += r.GetField(QStringLiteral("UF"), 2).size();
    if (r.FindGroup(QStringLiteral("Dados dos Produtos e Serviços"))) {
        for (;;) {
            const qsizetype at = r.GroupView().indexOf(Marker);
            if (at < 0)
                break;
            r.SetGroupFrom(int(at + Marker.size()) + 1);
            int pos = 1;
            QString value;
            for (int k = 0; k < 5; ++k) {
                r.NextField(pos, value);
                sum += value.size();
            }
            r.SetGroupFrom(pos);
            for (const char* label : ProductLabels)
                sum += r.GetFloat(QString::fromUtf8(label));
            qsizetype blockEnd = r.GroupView().indexOf(Marker);
            if (blockEnd < 0)
                blockEnd = r.GroupView().size();
            const QString block = r.GroupView().left(blockEnd).toString();
            QString sub;
            if (r.FindGroup(QStringLiteral("ICMS Normal e ST"), block, int(blockEnd), sub)) {
                QString v;
                r.GetField(sub, QStringLiteral("Origem da Mercadoria"), v, 1);
                r.GetField(sub, QStringLiteral("Tributação do ICMS"), v, 3);
                r.GetField(sub, QStringLiteral("Base de Cálculo do ICMS Normal"), v, 0);
                sum += THTMLFormReader::AsFloat(v);
            }
            for (const QString& title : {QStringLiteral("PIS"), QStringLiteral("COFINS")}) {
                if (r.FindGroup(title, block, int(blockEnd), sub)) {
                    QString v;
                    r.GetField(sub, QStringLiteral("CST"), v, 2);
                    r.GetField(sub, QStringLiteral("Valor"), v, 0);
                    sum += THTMLFormReader::AsFloat(v);
                }
            }
        }
    }
    if (r.FindGroup(QStringLiteral("Totais")))
        sum += r.GetFloat(QStringLiteral("Valor Total da NFe"));
    return sum;
}

void BM_Flatten(benchmark::State& state)
{
    const QString page = buildPage(int(state.range(0)));
    THTMLFormReader r;
    addPageReplacements(r);
    for (auto _ : state) {
        r.SetHTML(page);
        benchmark::DoNotOptimize(r.FlatHTML().size());
    }
    state.SetComplexityN(state.range(0));
    state.counters["page_chars"] = double(page.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * 2);
}

void BM_FlattenAndRead(benchmark::State& state)
{
    const QString page = buildPage(int(state.range(0)));
    THTMLFormReader r;
    addPageReplacements(r);
    double sum = 0;
    for (auto _ : state) {
        r.SetHTML(page);
        sum += readPage(r);
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
    state.counters["page_chars"] = double(page.size());
}

} // namespace

BENCHMARK(BM_Flatten)->Arg(10)->Arg(100)->Arg(200)->Arg(495)->Arg(990)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_FlattenAndRead)->Arg(10)->Arg(100)->Arg(200)->Arg(495)->Arg(990)->Unit(benchmark::kMillisecond)->Complexity();
