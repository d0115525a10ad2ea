#pragma once

// Test-only: draws an NF-e document as the portal's complete-consultation
// page looks in the running browser, so that document -> page -> converter ->
// document can be compared field by field.
//
//     const QString page = page_renderer::Render(nfe, {.layout = 2.00});
//
// The shape is the one the portal's consultation stylesheets give and the
// browser returns as the content element's inner HTML after the page's
// scripts ran: the page chrome with its input fields around the content, the
// "Dados Gerais" box, the tab strip (whose titles include "Totais"), then the
// tabs aba_nft_0 … aba_nft_7 in their natural order with the inactive ones
// hidden; product tables of class "toggle box opened" with rgb() colours,
// every table with its <tbody>, labels and values broken over indented
// lines, and text escaped as a browser escapes it. The labels are the
// portal's for the layout given: the invoice's own layout, as the portal
// shows each invoice with the labels of its layout.

#include "core/util/currency.h"
#include "core/util/date_time.h"
#include "core/util/string_routines.h"
#include "nfe/model/nfe_document.h"
#include "nfe/rules/access_key.h"
#include "nfe/rules/code_tables.h"
#include "nfe/rules/nfe_code_tables.h"
#include "nfe/rules/nfe_rules.h"

#include <QString>
#include <QStringList>

#include <cstdlib>

namespace lorvane::nfe::page_renderer {

struct Style {
    explicit Style(double invoiceLayout = 4.00) : layout(invoiceLayout) {}

    // The invoice's layout: 2.00, 3.10 or 4.00 (labels and date forms).
    double layout = 4.00;
    // The issuer's document as shown: empty for the document's own, or any
    // text (an alphanumeric CNPJ, for instance).
    QString issuerDocumentShown;
    // The key shown: empty for the one built from the document's fields.
    QString keyShown;
    // The layout shown in "Versão XML": empty for the style's layout.
    QString layoutShown;
};

inline QString esc(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case 0xA0: out += QLatin1String("&nbsp;"); break;
        default: out += c;
        }
    }
    return out;
}

// The value broken over indented lines, as the stylesheets write many of
// them.
inline QString indented(const QString& escaped)
{
    return QStringLiteral("\n                      ") + escaped + QStringLiteral("\n                    ");
}

// 1234.5 with 2 decimals: "1.234,50".
inline QString br(const core::Currency& value, int decimals = 2)
{
    const QString plain = value.toString(decimals, QLatin1Char(','));
    const bool negative = plain.startsWith(QLatin1Char('-'));
    QString digits = negative ? plain.mid(1) : plain;
    const qsizetype comma = digits.indexOf(QLatin1Char(','));
    QString whole = comma < 0 ? digits : digits.left(comma);
    const QString frac = comma < 0 ? QString() : digits.mid(comma);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + whole + frac;
}

inline QString brDouble(double value, int decimals)
{
    QString s = QString::number(value, 'f', decimals);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

inline QString date(core::TDateTime d)
{
    if (d == 0)
        return {};
    int y, m, day;
    core::DecodeDate(d, y, m, day);
    return QStringLiteral("%1/%2/%3").arg(day, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(y, 4, 10, QLatin1Char('0'));
}

inline QString time(core::TDateTime d)
{
    int h, mi, s, ms;
    core::DecodeTime(d, h, mi, s, ms);
    return QStringLiteral("%1:%2:%3").arg(h, 2, 10, QLatin1Char('0')).arg(mi, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

inline QString cnpjShown(const QString& digits)
{
    if (digits.size() == 14)
        return QStringLiteral("%1.%2.%3/%4-%5")
            .arg(digits.mid(0, 2), digits.mid(2, 3), digits.mid(5, 3), digits.mid(8, 4), digits.mid(12, 2));
    if (digits.size() == 11)
        return QStringLiteral("%1.%2.%3-%4").arg(digits.mid(0, 3), digits.mid(3, 3), digits.mid(6, 3), digits.mid(9, 2));
    return digits;
}

inline QString cepShown(int cep)
{
    if (cep <= 0)
        return {};
    const QString d = QString::number(cep).rightJustified(8, QLatin1Char('0'));
    return d.left(5) + QLatin1Char('-') + d.mid(5);
}

inline QString phoneShown(const QString& phone)
{
    const QString d = core::OnlyDigits(phone);
    if (d.size() == 10)
        return QStringLiteral("(%1)%2-%3").arg(d.left(2), d.mid(2, 4), d.mid(6));
    return d;
}

// "code - meaning"; the meaning is only there to be skipped.
inline QString coded(const QString& code, const char* meaning = "Descrição do código")
{
    if (code.isEmpty())
        return {};
    return code + QStringLiteral(" - ") + QString::fromUtf8(meaning);
}

class Page {
public:
    explicit Page(const Style& style) : fStyle(style) {}

    bool v2() const { return fStyle.layout < 3.0; }
    bool v4() const { return fStyle.layout >= 4.0; }

    QString label(const QString& text, bool broken = false) const
    {
        if (broken)
            return QStringLiteral("<label>\n                          ") + text +
                   QStringLiteral("\n                        </label>");
        return QStringLiteral("<label>") + text + QStringLiteral("</label>");
    }
    // One labelled cell; the value is escaped here.
    QString cell(const char* labelText, const QString& value, bool brokenValue = false,
                 const char* attrs = "") const
    {
        return QStringLiteral("<td%1>%2<span>%3</span></td>")
            .arg(QString::fromLatin1(attrs), label(QString::fromUtf8(labelText)),
                 brokenValue ? indented(esc(value)) : esc(value));
    }
    QString table(const QStringList& rows, const char* rowClass = "col-3") const
    {
        QString out = QStringLiteral("<table class=\"box\"><tbody>");
        bool first = true;
        for (const QString& r : rows) {
            out += first ? QStringLiteral("<tr class=\"%1\">").arg(QString::fromLatin1(rowClass)) : QStringLiteral("<tr>");
            out += r + QStringLiteral("</tr>");
            first = false;
        }
        return out + QStringLiteral("</tbody></table>");
    }
    QString box(const QString& legend, const QString& content, const char* legendClass = nullptr) const
    {
        const QString cls = legendClass ? QStringLiteral(" class=\"%1\"").arg(QString::fromLatin1(legendClass)) : QString();
        return QStringLiteral("<fieldset><legend%1>%2</legend>%3</fieldset>").arg(cls, legend, content);
    }
    QString tab(int n, const char* id, const QString& content) const
    {
        const QString style = n == 0 ? QStringLiteral(" style=\"display: block;\"") : QStringLiteral(" style=\"display: none;\"");
        return QStringLiteral("<div id=\"aba_nft_%1\" class=\"nft\"%2><div id=\"%3\" class=\"GeralXslt\">%4</div></div>")
            .arg(n)
            .arg(style, QString::fromLatin1(id), content);
    }

    Style fStyle;
};

inline QString emissionDate(const Page& p, core::TDateTime d)
{
    if (p.v2())
        return date(d);
    return date(d) + QLatin1Char(' ') + time(d) + QStringLiteral("-03:00");
}

// The exit, and its label: before 3.10 the date and, when there is one, the
// time; from 3.10 one date-time.
inline QString exitCell(const Page& p, const TIde& ide)
{
    if (ide.dSaiEnt == 0)
        return p.cell("Data/Hora de Saída ou da Entrada", QString());
    if (!p.v2())
        return p.cell("Data/Hora de Saída ou da Entrada", date(ide.dSaiEnt) + QLatin1Char(' ') + time(ide.dSaiEnt) +
                                                              QStringLiteral("-03:00"));
    const core::TDateTime t = core::TimeOf(ide.hSaiEnt != 0 ? ide.hSaiEnt : ide.dSaiEnt);
    if (t == 0)
        return QStringLiteral("<td>%1<span>%2</span></td>")
            .arg(p.label(QStringLiteral("Data  Saída/Entrada"), true), date(ide.dSaiEnt));
    return QStringLiteral("<td>%1<span>%2\n                        às %3</span></td>")
        .arg(p.label(QStringLiteral("Data/Hora  Saída/Entrada"), true), date(ide.dSaiEnt), time(t));
}

inline QString documentCell(const Page& p, const QString& digits, const QString& shown, const char* attrs = "")
{
    const QString text = shown.isEmpty() ? cnpjShown(core::OnlyDigits(digits)) : shown;
    return p.cell(core::OnlyDigits(digits).size() == 11 && shown.isEmpty() ? "CPF" : "CNPJ", text, false, attrs);
}

inline QString addressShown(const QString& street, const QString& number, const QString& complement)
{
    QString s = esc(street) + QStringLiteral(",&nbsp;\n                ") + esc(number) + QStringLiteral("&nbsp;\n                ");
    if (!complement.isEmpty())
        s += esc(complement);
    return s;
}

inline QString generalTab(const Page& p, const TNFe& nfe, const QString& key, const QString& issuerShown)
{
    const TIde& ide = nfe.Ide;
    QString out;
    out += p.box(QStringLiteral("Dados da NF-e"),
                 p.table({p.cell("Modelo", QString::number(ide.modelo)) + p.cell("Série", QString::number(ide.serie)) +
                          p.cell("Número", QString::number(ide.nNF)) +
                          p.cell("Data de Emissão", emissionDate(p, ide.dEmi)) + exitCell(p, ide) +
                          QStringLiteral("<td><label>Valor&nbsp;Total&nbsp;da&nbsp;Nota&nbsp;Fiscal&nbsp;&nbsp;</label>"
                                         "<span>%1</span></td>")
                              .arg(br(nfe.Total.ICMSTot.vNF))},
                         ""),
                 "titulo-aba");
    out += p.box(QStringLiteral("Emitente"),
                 p.table({documentCell(p, nfe.Emit.CNPJCPF, issuerShown, " class=\"col-5\"") +
                          p.cell("Nome / Razão Social", nfe.Emit.xNome, false, " class=\"col-2\"") +
                          p.cell("Inscrição Estadual", nfe.Emit.IE, false, " class=\"col-5\"") +
                          p.cell("UF", nfe.Emit.EnderEmit.UF, false, " class=\"col-10\"")},
                         ""));
    const bool entry = ide.tpNF == tnEntrada;
    out += p.box(entry ? QStringLiteral("Remetente") : QStringLiteral("Destinatário"),
                 p.table({documentCell(p, nfe.Dest.CNPJCPF, QString(), " class=\"col-5\"") +
                              p.cell("Nome / Razão Social", nfe.Dest.xNome, false, " class=\"col-2\"") +
                              p.cell("Inscrição Estadual", nfe.Dest.IE, false, " class=\"col-5\"") +
                              p.cell("UF", nfe.Dest.EnderDest.UF, false, " class=\"col-10\""),
                          p.cell("Destino da operação", p.v2() ? QString() : coded(DestinoOperacaoToStr(ide.idDest)), true) +
                              p.cell("Consumidor final", p.v2() ? QString() : coded(ConsumidorFinalToStr(ide.indFinal)), true) +
                              p.cell("Presença do Comprador", p.v2() ? QString() : coded(PresencaCompradorToStr(ide.indPres)), true,
                                     " colspan=\"2\" class=\"col-3\"")},
                         ""));
    out += p.box(QStringLiteral("Emissão"),
                 p.table({p.cell("Processo", coded(ProcessoEmissaoToStr(ide.procEmi), "com aplicativo do Contribuinte"), true) +
                              p.cell("Versão do Processo", ide.verProc) +
                              QStringLiteral("<td><label>\n                Tipo de Emissão</label><span>%1</span></td>")
                                  .arg(coded(TipoEmissaoToStr(ide.tpEmis), "Normal")) +
                              p.cell("Finalidade", coded(FinalidadeNFeToStr(ide.finNFe), "Normal"), true),
                          p.cell("Natureza da Operação", ide.natOp) +
                              p.cell("Tipo da Operação", coded(TipoNFeToStr(ide.tpNF), entry ? "Entrada" : "Saída"), true) +
                              p.cell("Forma de Pagamento", p.v4() ? QString() : coded(IndicadorPagamentoToStr(ide.indPag), "À vista"), true) +
                              QStringLiteral("<td><label><i>Digest</i> Value da NF-e\n              </label><span>%1</span></td>")
                                  .arg(esc(nfe.procNFe.digVal()))},
                         ""));
    out += QStringLiteral("<fieldset><legend>\n          Situação Atual:\n          &nbsp;AUTORIZADA\n\n\n"
                          "          (Ambiente de autorização:\n           %1)\n        </legend>")
               .arg(ide.tpAmb == taHomologacao ? QStringLiteral("homologação") : QStringLiteral("produção"));
    out += QStringLiteral("<table class=\"box\"><tbody><tr><td><label>Eventos da NF-e</label></td><td><label>Protocolo</label>"
                          "</td><td><label>Data Autorização</label></td><td><label>Data Inclusão BD</label></td></tr>"
                          "<tr><td><span>\n                    Autorização de Uso (Cód.: 110100)\n                  </span>"
                          "</td><td><span>135180531287041<input type=\"hidden\" id=\"nProt\" value=\"135180531287041\">"
                          "</span></td><td><span>%1 \n        às\n      10:26:58</span></td><td><span></span></td></tr>"
                          "</tbody></table></fieldset>")
               .arg(date(ide.dEmi));
    (void)key;
    return p.tab(0, "NFe", out);
}

inline QString issuerTab(const Page& p, const TNFe& nfe, const QString& issuerShown)
{
    const TEmit& e = nfe.Emit;
    const auto& a = e.EnderEmit;
    QStringList rows;
    rows << p.cell("Nome / Razão Social", e.xNome) + p.cell("Nome Fantasia", e.xFant);
    rows << documentCell(p, e.CNPJCPF, issuerShown) +
                QStringLiteral("<td><label>Endereço</label><span>%1</span></td>").arg(addressShown(a.xLgr, a.nro, a.xCpl));
    rows << p.cell("Bairro / Distrito", a.xBairro) + p.cell("CEP", cepShown(a.CEP));
    rows << QStringLiteral("<td><label>Município</label><span>%1\n                -\n                %2</span></td>")
                .arg(a.cMun)
                .arg(esc(a.xMun)) +
                p.cell("Telefone", phoneShown(a.fone));
    rows << p.cell("UF", a.UF) + QStringLiteral("<td><label>País</label><span>1058\n                    -\n                  BRASIL</span></td>");
    rows << p.cell("Inscrição Estadual", e.IE) + p.cell("Inscrição Estadual do Substituto Tributário", e.IEST);
    rows << p.cell("Inscrição Municipal", e.IM) +
                p.cell("Município da Ocorrência do Fato Gerador do ICMS", QString::number(nfe.Ide.cMunFG));
    rows << p.cell("CNAE Fiscal", e.CNAE) + p.cell("Código de Regime Tributário", coded(CRTToStr(e.CRT), "Regime"), true);
    return p.tab(1, "Emitente", p.box(QStringLiteral("Dados do Emitente"), p.table(rows, "col-2"), "titulo-aba"));
}

inline QString recipientTab(const Page& p, const TNFe& nfe)
{
    const TDest& d = nfe.Dest;
    const auto& a = d.EnderDest;
    QStringList rows;
    rows << p.cell("Nome / Razão Social", d.xNome, false, " colspan=\"3\"");
    rows << documentCell(p, d.CNPJCPF, QString(), " colspan=\"2\"") +
                QStringLiteral("<td><label>Endereço</label><span>%1</span></td>").arg(addressShown(a.xLgr, a.nro, a.xCpl));
    rows << p.cell("Bairro / Distrito", a.xBairro, false, " colspan=\"2\"") + p.cell("CEP", cepShown(a.CEP));
    rows << QStringLiteral("<td colspan=\"2\"><label>Município</label><span>%1\n                    -\n                  %2</span></td>")
                .arg(a.cMun)
                .arg(esc(a.xMun)) +
                p.cell("Telefone", phoneShown(a.fone));
    rows << p.cell("UF", a.UF, false, " colspan=\"2\"") +
                QStringLiteral("<td><label>País</label><span>%1\n                      -\n                    %2</span></td>")
                    .arg(a.cPais)
                    .arg(esc(a.xPais));
    rows << p.cell("Indicador IE", QString(), true, " style=\"width:25%\"") +
                p.cell("Inscrição Estadual", d.IE, false, " style=\"width:25%\"") +
                p.cell("Inscrição SUFRAMA", d.ISUF, false, " style=\"width:50%\"");
    rows << p.cell("IM", d.IM) + p.cell("E-mail", d.Email, false, " colspan=\"2\"");
    const bool entry = nfe.Ide.tpNF == tnEntrada;
    QString content = p.box(entry ? QStringLiteral("Dados do Remetente") : QStringLiteral("Dados do Destinatário"),
                            p.table(rows, "col-2"), "titulo-aba");
    if (!nfe.Entrega.xLgr.isEmpty())
        content += p.box(QStringLiteral("Local de Entrega"),
                         p.table({documentCell(p, nfe.Entrega.CNPJCPF, QString()) +
                                  p.cell("Logradouro", nfe.Entrega.xLgr) + p.cell("UF", nfe.Entrega.UF)}),
                         "titulo-aba-interna");
    return p.tab(2, "DestRem", content);
}

inline QString icmsBox(const Page& p, const TICMS& icms, bool simples)
{
    QStringList cells;
    auto add = [&](const char* l, const QString& v) { cells << p.cell(l, v); };
    add("Origem da Mercadoria", coded(OrigemMercadoriaToStr(icms.orig), "Nacional"));
    if (simples) {
        cells << p.cell(p.v2() ? "Código de Situação da Operação" : "Código de Situação da Operação ? Simples Nacional",
                        coded(CSOSNIcmsToStr(icms.CSOSN), "Tributada pelo Simples Nacional"), true);
        if (icms.CSOSN == csosn900) {
            add("Modalidade Definição da BC do ICMS", coded(DeterminacaoBaseIcmsToStr(icms.modBC)));
            add("Base de Cálculo", br(icms.vBC));
            add("Percentual Redução de BC do ICMS Normal", br(icms.pRedBC, 4));
            add("Alíquota", br(icms.pICMS, 4));
            add("Valor do ICMS", br(icms.vICMS));
        }
        if (icms.CSOSN == csosn201 || icms.CSOSN == csosn202 || icms.CSOSN == csosn203 || icms.CSOSN == csosn900) {
            add("Modalidade Determinação BC do ICMS ST", coded(DeterminacaoBaseIcmsSTToStr(icms.modBCST)));
            add("Percentual Margem Valor Adicionado ICMS ST", br(icms.pMVAST, 4));
            add("Percentual Redução de BC do ICMS ST", br(icms.pRedBCST, 4));
            add("Valor BC do ICMS ST", br(icms.vBCST));
            add("Alíquota Imposto ICMS ST", br(icms.pICMSST, 4));
            add("Valor do ICMS ST", br(icms.vICMSST));
        }
        if (icms.CSOSN == csosn101 || icms.CSOSN == csosn201 || icms.CSOSN == csosn900) {
            cells << QStringLiteral("<td><label>Alíquota aplicável de cálculo do crédito </label><span>%1</span></td>")
                         .arg(br(icms.pCredSN, 4));
            add("Valor de crédito do ICMS", br(icms.vCredICMSSN));
        }
        if (icms.CSOSN == csosn500) {
            cells << QStringLiteral("<td><label>Valor da BC do ICMS ST retido </label><span>%1</span></td>").arg(br(icms.vBCSTRet));
            cells << QStringLiteral("<td><label>Valor do ICMS ST retido </label><span>%1</span></td>").arg(br(icms.vICMSSTRet));
        }
    } else {
        const TnfeCSTIcms cst = icms.CST;
        cells << p.cell("Tributação do ICMS", coded(CSTIcmsToStr(cst), "Tributada"));
        auto normal = [&] {
            add("Modalidade Definição da BC ICMS NORMAL", coded(DeterminacaoBaseIcmsToStr(icms.modBC), "Valor da Operação"));
            add("Base de Cálculo do ICMS Normal", br(icms.vBC));
            add("Alíquota do ICMS Normal", br(icms.pICMS, 4));
            add("Valor do ICMS Normal", br(icms.vICMS));
        };
        auto st = [&] {
            add("Modalidade Definição da BC ICMS ST", coded(DeterminacaoBaseIcmsSTToStr(icms.modBCST)));
            add("Percentual Redução de BC do ICMS ST", br(icms.pRedBCST, 4));
            add("Percentual do MVA do ICMS ST", br(icms.pMVAST, 4));
            add("Base de Cálculo do ICMS ST", br(icms.vBCST));
            add("Alíquota do ICMS ST", br(icms.pICMSST, 4));
            add("Valor do ICMS ST", br(icms.vICMSST));
        };
        auto reduced = [&](bool shortValue) {
            add("Modalidade Definição da BC do ICMS", coded(DeterminacaoBaseIcmsToStr(icms.modBC), "Valor da Operação"));
            add("Base de Cálculo", br(icms.vBC));
            add("Alíquota", br(icms.pICMS, 4));
            add(shortValue ? "Valor" : "Valor do ICMS", br(icms.vICMS));
            add("Percentual Redução de BC do ICMS Normal", br(icms.pRedBC, 4));
        };
        auto desonerado = [&] {
            add("Valor ICMS Desonerado", icms.vICMSDeson.isZero() ? QString() : br(icms.vICMSDeson));
            add("Motivo Desoneração ICMS", icms.vICMSDeson.isZero() ? QString() : coded(MotivoDesoneracaoICMSToStr(icms.motDesICMS)));
        };
        switch (cst) {
        case cst00: normal(); break;
        case cst10: normal(); st(); break;
        case cst20: reduced(true); desonerado(); break;
        case cst30: st(); desonerado(); break;
        case cst40: case cst41: case cst50: desonerado(); break;
        case cst51: reduced(true); break;
        case cst60:
            cells << QStringLiteral("<td><label>Valor da BC do ICMS ST retido </label><span>%1</span></td>").arg(br(icms.vBCSTRet));
            cells << QStringLiteral("<td><label>Valor do ICMS ST retido </label><span>%1</span></td>").arg(br(icms.vICMSSTRet));
            break;
        case cst70:
            // The short form of the ICMS 70 group.
            add("Modalidade", coded(DeterminacaoBaseIcmsToStr(icms.modBC)));
            add("Base de Cálculo", br(icms.vBC));
            add("Percentual Redução de BC do ICMS Normal", br(icms.pRedBC, 4));
            add("Alíquota", br(icms.pICMS, 4));
            add("Valor do ICMS", br(icms.vICMS));
            st();
            desonerado();
            break;
        case cst90: normal(); st(); desonerado(); break;
        default: break;
        }
    }
    QStringList rows;
    for (qsizetype i = 0; i < cells.size(); i += 3)
        rows << cells.mid(i, 3).join(QString());
    return p.box(QStringLiteral("ICMS Normal e ST"), p.table(rows));
}

inline QString ipiBox(const Page& p, const TIPI& ipi)
{
    return p.box(QStringLiteral("Imposto Sobre Produtos Industrializados"),
                 p.table({p.cell("Classe de Enquadramento", ipi.clEnq) + p.cell("Código de Enquadramento", ipi.cEnq) +
                              p.cell("Código do Selo", ipi.cSelo),
                          p.cell("CNPJ do Produtor", cnpjShown(core::OnlyDigits(ipi.CNPJProd))) +
                              p.cell("Qtd. Selo", ipi.qSelo ? QString::number(ipi.qSelo) : QString()) +
                              QStringLiteral("<td><label>CST</label><span>\n                                            %1-Saída\n                                          </span></td>")
                                  .arg(CstIpiToStr(ipi.CST)),
                          p.cell("Qtd Total Unidade Padrão", ipi.qUnid.isZero() ? QString() : br(ipi.qUnid, 4)) +
                              p.cell("Valor por Unidade", ipi.vUnid.isZero() ? QString() : br(ipi.vUnid, 4)) +
                              p.cell("Valor IPI", br(ipi.vIPI)),
                          p.cell("Base de Cálculo", br(ipi.vBC)) + p.cell("Alíquota", br(ipi.pIPI, 4))}));
}

// PIS and COFINS: a box that shows only its CST when the contribution has no
// values (the page then shows nothing else in it).
template <class Tax>
QString contributionBox(const Page& p, const char* title, const QString& cst, const Tax& t, core::Currency vBC,
                        core::Currency rate, core::Currency value, bool isPis)
{
    QStringList rows;
    rows << QStringLiteral("<td colspan=\"3\"><label>CST</label><span>%1</span></td>").arg(esc(coded(cst, "Operação")));
    if (!vBC.isZero() || !rate.isZero() || !value.isZero()) {
        if (p.v2())
            rows << p.cell("Base de Cálculo", br(vBC)) + p.cell("Alíquota (%)", br(rate, 4)) +
                        p.cell(isPis ? "Valor do PIS" : "Valor", br(value));
        else
            rows << p.cell("Base de Cálculo", br(vBC)) + p.cell("Alíquota", br(rate, 4)) + p.cell("Valor", br(value));
    }
    (void)t;
    return QStringLiteral("<fieldset><legend class=\"toggle\">%1</legend><div class=\"toggable\">%2</div></fieldset>")
        .arg(QString::fromLatin1(title), p.table(rows));
}

inline QString issqnBox(const Page& p, const TISSQN& s)
{
    return QStringLiteral("<fieldset><legend class=\"toggle\">ISSQN</legend><div class=\"toggable\">%1</div></fieldset>")
        .arg(p.table({QStringLiteral("<td><label>Código de Tributação do ISSQN</label><span>\n                  %1 - NORMAL\n                </span></td>")
                              .arg(ISSQNcSitTribToStr(s.cSitTrib)) +
                          p.cell("Base de Cálculo", br(s.vBC)) + p.cell("Alíquota", br(s.vAliq, 4)),
                      p.cell("Valor", br(s.vISSQN)) + p.cell("Município", QString::number(s.cMunFG)) +
                          p.cell("Serviço", s.cListServ) + QStringLiteral("<td></td>")}));
}

inline QString vehicleBox(const Page& p, const TveicProd& v)
{
    QStringList cells;
    auto add = [&](const char* l, const QString& value) {
        cells << QStringLiteral("<td><label>%1 </label><span>%2</span></td>").arg(QString::fromUtf8(l), esc(value));
    };
    add("Chassi do veículo", v.chassi);
    add("Condição do Veículo", coded(CondicaoVeiculoToStr(v.condVeic), "ACABADO"));
    add("Cor", v.cCor);
    add("Descrição da cor", v.xCor);
    add("Potência Motor", v.pot);
    add("Cilindradas", v.Cilin);
    add("Peso Líquido", v.pesoL);
    add("Peso Bruto", v.pesoB);
    add("Serial (Série)", v.nSerie);
    add("Tipo de Combustível", v.tpComb);
    add("Número de Motor", v.nMotor);
    add("Capacidade Máxima de Tração", v.CMT);
    add("Distância entre eixos", v.dist);
    add("Ano Modelo de Fabricação", QString::number(v.anoMod));
    add("Ano de Fabricação", QString::number(v.anoFab));
    add("Tipo de Pintura", v.tpPint);
    add("Tipo de Veículo", QString::number(v.tpVeic).rightJustified(2, QLatin1Char('0')) + QStringLiteral(" - AUTOMOVEL"));
    add("Espécie de Veículo", QString::number(v.espVeic) + QStringLiteral(" - PASSAGEIRO"));
    add("Condição do VIN", v.VIN);
    add("Código Marca Modelo", v.cMod);
    add("Código Cor DENATRAN", v.cCorDENATRAN + QStringLiteral(" - PRATA"));
    add("Capacidade Máxima de Lotação", QString::number(v.lota));
    add("Restrição", QString::number(v.tpRest) + QStringLiteral(" - Não há"));
    add("Tipo de Operação", coded(TipoOperacaoToStr(v.tpOP), "Venda concessionária"));
    QStringList rows;
    for (qsizetype i = 0; i < cells.size(); i += 3)
        rows << cells.mid(i, 3).join(QString());
    return p.box(QStringLiteral("Veículo"), p.table(rows));
}

inline QString productRows(const Page& p, const TNFe& nfe)
{
    const bool simples = nfe.Emit.CRT != crtRegimeNormal;
    QString out;
    for (int i = 0; i < nfe.Det.Count(); ++i) {
        const TDetCollectionItem& d = nfe.Det.Items(i);
        const TProd& pr = d.Prod;
        out += QStringLiteral("<table class=\"toggle box opened\" style=\"background-color: rgb(236, 236, 236); display: table;\">"
                              "<tbody><tr%1>"
                              "<td class=\"fixo-prod-serv-numero\"><span>%2</span></td>"
                              "<td class=\"fixo-prod-serv-descricao\"><span>%3</span></td>"
                              "<td class=\"fixo-prod-serv-qtd\"><span>%4</span></td>"
                              "<td class=\"fixo-prod-serv-uc\"><span>%5</span></td>"
                              "<td class=\"fixo-prod-serv-vb\"><span>%6</span></td></tr></tbody></table>")
                   .arg(i > 0 ? QStringLiteral(" class=\"highlighted\"") : QString())
                   .arg(pr.nItem)
                   .arg(esc(pr.xProd), br(pr.qCom, 4), esc(pr.uCom), br(pr.vProd));
        QString details;
        details += p.table({p.cell("Código do Produto", pr.cProd, false, " colspan=\"4\"") +
                                p.cell("Código NCM", pr.NCM, false, " colspan=\"4\"") + QStringLiteral("<td colspan=\"4\"></td>"),
                            p.cell("Código EX da TIPI", pr.EXTIPI, false, " colspan=\"4\"") +
                                p.cell("CFOP", pr.CFOP, false, " colspan=\"4\"") +
                                p.cell("Outras Despesas Acessórias", pr.vOutro.isZero() ? QString() : br(pr.vOutro), false, " colspan=\"4\""),
                            p.cell("Valor do Desconto", pr.vDesc.isZero() ? QString() : br(pr.vDesc), false, " colspan=\"4\"") +
                                p.cell("Valor Total do Frete", pr.vFrete.isZero() ? QString() : br(pr.vFrete), false, " colspan=\"4\"") +
                                p.cell("Valor do Seguro", pr.vSeg.isZero() ? QString() : br(pr.vSeg), false, " colspan=\"4\"")},
                           "col-4");
        details += QStringLiteral("<br>");
        const QString ean = pr.cEAN.isEmpty() && p.v4() ? QStringLiteral("SEM GTIN") : pr.cEAN;
        const QString eanTrib = pr.cEANTrib.isEmpty() && p.v4() ? QStringLiteral("SEM GTIN") : pr.cEANTrib;
        QStringList rows;
        rows << QStringLiteral("<td colspan=\"12\">%1<span>%2</span></td>")
                    .arg(p.label(QStringLiteral("Indicador de Composição do Valor Total da NF-e"), true),
                         indented(coded(IndicadorTotalToStr(pr.IndTot), "O valor do item (vProd) compõe o valor total da NF-e (vProd)")));
        rows << p.cell("Código EAN Comercial", ean, false, " colspan=\"4\"") + p.cell("Unidade Comercial", pr.uCom, false, " colspan=\"4\"") +
                    p.cell("Quantidade Comercial", br(pr.qCom, 4), false, " colspan=\"4\"");
        rows << p.cell("Código EAN Tributável", eanTrib, false, " colspan=\"4\"") +
                    p.cell("Unidade Tributável", pr.uTrib, false, " colspan=\"4\"") +
                    p.cell("Quantidade Tributável", br(pr.qTrib, 4), false, " colspan=\"4\"");
        rows << p.cell("Valor unitário de comercialização", brDouble(pr.vUnCom, 10), false, " colspan=\"4\"") +
                    p.cell("Valor unitário de tributação", brDouble(pr.vUnTrib, 10), false, " colspan=\"4\"") +
                    QStringLiteral("<td colspan=\"4\"></td>");
        rows << p.cell("Número do pedido de compra", pr.xPed, false, " colspan=\"4\"") +
                    p.cell("Item do pedido de compra", pr.nItemPed, false, " colspan=\"4\"") +
                    p.cell("Valor Aproximado dos Tributos", d.Imposto.vTotTrib.isZero() ? QString() : br(d.Imposto.vTotTrib));
        rows << p.cell("Número da FCI", pr.nFCI, false, " colspan=\"4\"");
        if (!pr.veicProd.chassi.isEmpty())
            rows << QStringLiteral("<td colspan=\"12\">%1</td>").arg(vehicleBox(p, pr.veicProd));
        const TImposto& t = d.Imposto;
        const bool service = t.ISSQN.cSitTrib != ISSQNcSitTribVazio || !t.ISSQN.vBC.isZero();
        QString taxes = service ? p.box(QStringLiteral("ICMS Normal e ST"), QString()) : icmsBox(p, t.ICMS, simples);
        if (!service && (!t.IPI.cEnq.isEmpty() || !t.IPI.vIPI.isZero()))
            taxes += ipiBox(p, t.IPI);
        rows << QStringLiteral("<td colspan=\"12\">%1</td>").arg(taxes);
        rows << QStringLiteral("<td colspan=\"12\">%1</td>")
                    .arg(contributionBox(p, "PIS", CstPisToStr(t.PIS.CST), t.PIS, t.PIS.vBC, t.PIS.pPIS, t.PIS.vPIS, true));
        rows << QString();
        rows << QStringLiteral("<td colspan=\"12\">%1</td>")
                    .arg(contributionBox(p, "COFINS", CstCofinsToStr(t.COFINS.CST), t.COFINS, t.COFINS.vBC, t.COFINS.pCOFINS,
                                         t.COFINS.vCOFINS, false));
        if (service)
            rows << QStringLiteral("<td colspan=\"12\">%1</td>").arg(issqnBox(p, t.ISSQN));
        if (!d.infAdProd.isEmpty())
            rows << QStringLiteral("<td colspan=\"12\">%1</td>")
                        .arg(p.box(QStringLiteral("Informações adicionais do produto"),
                                   p.table({p.cell("Descrição", d.infAdProd)})));
        rows << QStringLiteral("<td colspan=\"12\"></td>");
        details += p.table(rows, "col-12");
        out += QStringLiteral("<table class=\"toggable box\" style=\"background-color: rgb(236, 236, 236); display: table;\">"
                              "<tbody><tr><td>%1</td></tr></tbody></table>")
                   .arg(details);
    }
    return out;
}

inline QString productsTab(const Page& p, const TNFe& nfe)
{
    const QString header = QStringLiteral(
        "<table class=\"prod-serv-header box\"><tbody><tr><td class=\"fixo-prod-serv-numero\"><label>Num.</label></td>"
        "<td class=\"fixo-prod-serv-descricao\"><label>Descrição</label></td><td class=\"fixo-prod-serv-qtd\"><label>Qtd.</label>"
        "</td><td class=\"fixo-prod-serv-uc\"><label>Unidade Comercial</label></td><td class=\"fixo-prod-serv-vb\">"
        "<label>Valor(R$)</label></td></tr></tbody></table>");
    return p.tab(3, "Prod",
                 p.box(QStringLiteral("Dados dos Produtos e Serviços"),
                       QStringLiteral("<div>") + header + productRows(p, nfe) + QStringLiteral("</div>"), "titulo-aba"));
}

inline QString totalsTab(const Page& p, const TNFe& nfe)
{
    const TICMSTot& t = nfe.Total.ICMSTot;
    QString content = p.box(
        QStringLiteral("\n            ICMS\n          "),
        p.table({p.cell("Base de Cálculo ICMS", br(t.vBC)) + p.cell("Valor do ICMS", br(t.vICMS)) +
                     p.cell("Valor do ICMS Desonerado", br(t.vICMSDeson)) + p.cell("Base de Cálculo ICMS ST", br(t.vBCST)),
                 p.cell("Valor ICMS Substituição", br(t.vST)) +
                     QStringLiteral("<td>%1<span>%2</span></td>").arg(p.label(QStringLiteral("Valor Total dos Produtos"), true), br(t.vProd)) +
                     p.cell("Valor do Frete", br(t.vFrete)) + p.cell("Valor do Seguro", br(t.vSeg)),
                 p.cell("Outras Despesas Acessórias", br(t.vOutro)) + p.cell("Valor Total do IPI", br(t.vIPI)) +
                     p.cell("Valor Total da NFe", br(t.vNF)) + p.cell("Valor Total dos Descontos", br(t.vDesc)),
                 p.cell("Valor Total do II", br(t.vII)) + p.cell("Valor do PIS", br(t.vPIS)) +
                     p.cell("Valor da COFINS", br(t.vCOFINS)) +
                     p.cell("Valor Aproximado dos Tributos", t.vTotTrib.isZero() ? QString() : br(t.vTotTrib))},
                "col-4"));
    const TISSQNtot& s = nfe.Total.ISSQNtot;
    if (!s.vServ.isZero() || !s.vISS.isZero())
        content += QStringLiteral("<br>") +
                   p.box(QStringLiteral("\n              ISSQN\n            "),
                         p.table({QStringLiteral("<td><label>Valor&nbsp;Total&nbsp;Serv.&nbsp;Não&nbsp;Tributados&nbsp;p/&nbsp;ICMS&nbsp;</label>"
                                                 "<span>%1</span></td>")
                                          .arg(br(s.vServ)) +
                                      p.cell("Base de Cálculo do ISS", br(s.vBC)) + p.cell("Valor Total do ISS", br(s.vISS)),
                                  p.cell("Valor do PIS sobre Serviços", s.vPIS.isZero() ? QString() : br(s.vPIS)) +
                                      p.cell("Valor da COFINS sobre Serviços", s.vCOFINS.isZero() ? QString() : br(s.vCOFINS)) +
                                      p.cell("Data Prestação Serviço", QString())}));
    return p.tab(4, "Totais", p.box(QStringLiteral("Totais"), content, "titulo-aba"));
}

inline QString transportTab(const Page& p, const TNFe& nfe)
{
    const TTransp& t = nfe.Transp;
    QString content = p.box(QStringLiteral("Dados do Transporte"),
                            p.table({p.cell("Modalidade do Frete", coded(ModalidadeFreteToStr(t.modFrete), "Por Conta do Emitente"), true)}, ""),
                            "titulo-aba");
    const TTransporta& c = t.Transporta;
    if (!c.xNome.isEmpty() || !c.CNPJCPF.isEmpty())
        content += p.box(QStringLiteral("Transportador"),
                         p.table({(c.CNPJCPF.isEmpty() ? QStringLiteral("<td><span></span></td>") : documentCell(p, c.CNPJCPF, QString())) +
                                      p.cell("Razão Social / Nome", c.xNome, false, " colspan=\"2\"") + QStringLiteral("<td></td>"),
                                  p.cell("Inscrição Estadual", c.IE) + p.cell("Endereço Completo", c.xEnder) +
                                      p.cell("Município", c.xMun),
                                  p.cell("UF", c.UF)}),
                         "titulo-aba-interna");
    if (!t.veicTransp.placa.isEmpty())
        content += p.box(QStringLiteral("Veículo"),
                         p.table({p.cell("Placa", t.veicTransp.placa) + p.cell("UF", t.veicTransp.UF) +
                                  p.cell("RNTC", t.veicTransp.RNTC)}),
                         "titulo-aba-interna");
    if (t.Vol.Count() > 0) {
        QString rows = QStringLiteral("<table class=\"box\"><tbody>");
        for (int i = 0; i < t.Vol.Count(); ++i) {
            const TVolCollectionItem& v = t.Vol.Items(i);
            rows += QStringLiteral("<tr class=\"col-1\"><td colspan=\"3\" style=\"border-bottom:solid 1px #CCC\"><label>\n"
                                   "                    Volume %1</label></td></tr>")
                        .arg(i + 1);
            rows += QStringLiteral("<tr class=\"col-3\">") + p.cell("Quantidade", QString::number(v.qVol)) +
                    p.cell("Espécie", v.esp) + p.cell("Marca dos Volumes", v.marca) + QStringLiteral("</tr>");
            rows += QStringLiteral("<tr>") + p.cell("Numeração", v.nVol) + p.cell("Peso Líquido", br(v.pesoL, 3)) +
                    p.cell("Peso Bruto", br(v.pesoB, 3)) + QStringLiteral("</tr><tr></tr>");
        }
        rows += QStringLiteral("</tbody></table><br>");
        content += p.box(QStringLiteral("Volumes"), rows, "titulo-aba-interna");
    }
    return p.tab(5, "Transporte", content);
}

inline QString billingTab(const Page& p, const TNFe& nfe)
{
    const TCobr& c = nfe.Cobr;
    QString inner;
    inner += p.box(QStringLiteral("Fatura"),
                   p.table({p.cell("Número", c.Fat.nFat) + p.cell("Valor Original", br(c.Fat.vOrig)) +
                                p.cell("Valor do Desconto", c.Fat.vDesc.isZero() ? QString() : br(c.Fat.vDesc)),
                            p.cell("Valor Líquido", br(c.Fat.vLiq))}));
    QString dups = QStringLiteral("<table class=\"box\"><tbody><tr class=\"col-3\"><td><label>Número</label></td><td><label>"
                                  "Vencimento</label></td><td><label>Valor</label></td></tr>");
    for (int i = 0; i < c.Dup.Count(); ++i) {
        const TDupCollectionItem& d = c.Dup.Items(i);
        dups += QStringLiteral("<tr class=\"col-3\"><td><span>%1</span></td><td><span>%2</span></td><td><span>%3</span></td></tr>")
                    .arg(esc(d.nDup), date(d.dVenc), br(d.vDup));
    }
    dups += QStringLiteral("</tbody></table>");
    inner += QStringLiteral("<br>") + p.box(QStringLiteral("Duplicatas"), dups) + QStringLiteral("<br>");
    return p.tab(6, "Cobranca", p.box(QStringLiteral("Dados de Cobrança"), inner, "titulo-aba") +
                                    QStringLiteral("<fieldset></fieldset>"));
}

inline QString infoTab(const Page& p, const TNFe& nfe)
{
    QString inner = QStringLiteral("<div id=\"Versao\">\n          XSLT:\n    v3.1.2 \n  </div>") +
                    p.table({p.cell("Formato de Impressão DANFE", coded(TipoImpressaoToStr(nfe.Ide.tpImp), "DANFE normal, retrato"), false,
                                    " colspan=\"3\"")},
                            "");
    auto description = [&](const QString& text) {
        return p.table({QStringLiteral("<td><label>Descrição</label><span><div style=\"word-wrap: break-word\">%1</div></span></td>")
                            .arg(esc(text))},
                       "");
    };
    if (!nfe.InfAdic.infAdFisco.isEmpty())
        inner += p.box(QStringLiteral("Informações Adicionais de Interesse do Fisco"), description(nfe.InfAdic.infAdFisco));
    if (!nfe.InfAdic.infCpl.isEmpty())
        inner += p.box(QStringLiteral("Informações Complementares de Interesse do Contribuinte"), description(nfe.InfAdic.infCpl));
    return p.tab(7, "Inf", p.box(QStringLiteral("\n          Informações Adicionais\n        "), inner, "titulo-aba"));
}

// The key built from the document's own fields, as the writer builds it.
inline QString KeyOf(const TNFe& nfe)
{
    return BuildAccessKey(nfe.Ide.cUF, nfe.Ide.dEmi, nfe.Emit.CNPJCPF, nfe.Ide.modelo, nfe.Ide.serie, nfe.Ide.nNF,
                          TipoEmissaoToStr(nfe.Ide.tpEmis).toInt(), nfe.Ide.cNF);
}

inline QString keyShown(const QString& key)
{
    QString out;
    for (qsizetype i = 0; i < key.size(); i += 4)
        out += (i ? QStringLiteral(" ") : QString()) + key.mid(i, 4);
    return out;
}

inline QString Render(const TNFe& nfe, const Style& style = Style())
{
    const Page p(style);
    const QString key = style.keyShown.isEmpty() ? KeyOf(nfe) : style.keyShown;
    const QString layout = style.layoutShown.isEmpty() ? QString::number(style.layout, 'f', 2) : style.layoutShown;
    QString page;
    // The chrome of the portal's page around the consultation.
    page += QStringLiteral("<div id=\"ctl00_ContentPlaceHolder1_pnlBotoes\" class=\"botoes\">"
                           "<input type=\"hidden\" name=\"ctl00$ContentPlaceHolder1$hdnChave\" value=\"%1\">"
                           "<input type=\"submit\" name=\"ctl00$ContentPlaceHolder1$btnDownload\" value=\"Download do documento*\" "
                           "class=\"botao\">\n    <input type=\"button\" value=\"Imprimir\" onclick=\"window.print();\" class=\"botao\">"
                           "<input type=\"submit\" name=\"ctl00$ContentPlaceHolder1$btnVoltar\" value=\"Nova Consulta\" class=\"botao\">"
                           "</div>\n")
                .arg(key);
    page += QStringLiteral("<div class=\"GeralXslt\"><fieldset><legend>Dados Gerais</legend><table class=\"box\"><tbody><tr>"
                           "<td><label>Chave de Acesso</label><span>%1</span></td><td class=\"fixo-nro-serie\"><label>Número</label>"
                           "<span>%2</span></td><td class=\"fixo-versao-xml\"><label>Versão XML</label><span>%3</span></td></tr>"
                           "</tbody></table></fieldset></div><br>")
                .arg(keyShown(key))
                .arg(nfe.Ide.nNF)
                .arg(layout);
    page += QStringLiteral(
        "<ul id=\"botoes_nft\"><li class=\"nftselected\" id=\"tab_0\" onclick=\"mostraAba(0)\"><b>\n              NFe\n"
        "            </b></li><li id=\"tab_1\" onclick=\"mostraAba(1)\"><b>Emitente</b></li><li id=\"tab_2\" "
        "onclick=\"mostraAba(2)\"><b>Destinatário</b></li><li id=\"tab_3\" onclick=\"mostraAba(3)\"><b>Produtos&nbsp;e&nbsp;"
        "Serviços</b></li><li id=\"tab_4\" onclick=\"mostraAba(4)\"><b>Totais</b></li><li id=\"tab_5\" onclick=\"mostraAba(5)\">"
        "<b>Transporte</b></li><li id=\"tab_6\" onclick=\"mostraAba(6)\"><b>Cobrança</b></li><li id=\"tab_7\" "
        "onclick=\"mostraAba(7)\"><b>Informações&nbsp;Adicionais</b></li></ul><div class=\"aba_container\" style=\"clear:both;\">");
    page += generalTab(p, nfe, key, style.issuerDocumentShown);
    page += issuerTab(p, nfe, style.issuerDocumentShown);
    page += recipientTab(p, nfe);
    page += productsTab(p, nfe);
    page += totalsTab(p, nfe);
    page += transportTab(p, nfe);
    page += billingTab(p, nfe);
    page += infoTab(p, nfe);
    page += QStringLiteral("<div id=\"aba_nft_10\" class=\"nft\" style=\"display: none;\"></div></div>\n"
                           "<div class=\"rodape\"><input type=\"button\" value=\"Voltar\" class=\"botao\"></div>");
    return page;
}

} // namespace lorvane::nfe::page_renderer
