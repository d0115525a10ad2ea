// NF-e XML writer: totals, transport, billing, payment and the closing groups
// (intermediary, additional information, export, purchase, sugar cane and the
// technical responsible).
//
// Where a layout's schema has no place for a value, or takes it in another
// form, the step writes what that layout accepts and leaves an alert for
// what it could not write, so that a clean run means a document the layout
// takes.

#include "nfe/xml/nfe_writer.h"

#include "core/util/string_routines.h"
#include "core/util/text.h"
#include "core/util/variant.h"
#include "nfe/rules/access_key.h"
#include "nfe/rules/code_tables.h"
#include "nfe/rules/nfe_code_tables.h"
#include "nfe/rules/nfe_rules.h"

#include <initializer_list>

namespace lorvane::nfe {

using namespace Qt::StringLiterals;

namespace {

const QString kOcorrencias = u"Número de ocorrências maior que o máximo permitido - Máximo "_s;
const QString kConteudoInvalido = u"Conteúdo inválido"_s;

bool blank(const QString& text)
{
    return core::Trim(text).isEmpty();
}

core::Variant dateValue(core::TDateTime value)
{
    return core::Variant::fromDateTime(value);
}

// The state registration as the layouts take it: the word ISENTO, or digits.
QString ieText(const QString& ie)
{
    return core::Trim(ie) == u"ISENTO" ? ie : core::OnlyDigits(ie);
}

// A plate as the layouts take it: capital letters and digits, so "abc-1234"
// is written ABC1234.
QString plateText(const QString& placa)
{
    QString out;
    for (QChar c : placa) {
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
            out.append(c);
        else if (c >= u'a' && c <= u'z')
            out.append(c.toUpper());
    }
    return out;
}

bool oneOf(const QString& code, std::initializer_list<const char16_t*> codes)
{
    for (const char16_t* c : codes) {
        if (code == QStringView(c))
            return true;
    }
    return false;
}

} // namespace

struct TNFeW::ClosingSupport {
    // One trailer or the towing vehicle: both take the same three elements.
    template <class TVeiculo>
    static void veiculo(TNFeW& w, const TVeiculo& v, const char* idPlaca, const char* idUF, const char* idRNTC)
    {
        TGerador& g = w.FGerador;
        const QString ufID = QString::fromLatin1(idUF);
        g.wCampo(tcStr, QString::fromLatin1(idPlaca), u"placa"_s, 6, 7, 1, plateText(v.placa), u"Placa do Veículo"_s);
        // Before 4.00 the vehicle's state is a required element.
        g.wCampo(tcStr, ufID, u"UF"_s, 2, 2, w.layoutFrom(4.00) ? 0 : 1, v.UF, u"Sigla da UF"_s);
        if (!blank(v.UF) && !IsValidUF(v.UF))
            g.wAlerta(ufID, u"UF"_s, u"Sigla da UF"_s, kConteudoInvalido);
        g.wCampo(tcStr, QString::fromLatin1(idRNTC), u"RNTC"_s, 1, 20, 0, v.RNTC,
                 u"Registro Nacional de Transportador de Carga (ANTT)"_s);
    }

    // The elements of one payment, in the layout's own order.
    static void pagamento(TNFeW& w, const TpagCollectionItem& p)
    {
        TGerador& g = w.FGerador;
        const QString tPag = FormaPagamentoToStr(p.tPag);
        g.wCampo(tcStr, u"YA02"_s, u"tPag"_s, 2, 2, 1, tPag, u"Forma de Pagamento"_s);
        // Before 4.00 the layouts list their own few payment forms.
        if (w.layoutBefore(4.00) && !tPag.isEmpty() &&
            !oneOf(tPag, {u"01", u"02", u"03", u"04", u"05", u"10", u"11", u"12", u"13", u"99"}))
            g.wAlerta(u"YA02"_s, u"tPag"_s, u"Forma de Pagamento"_s, kConteudoInvalido);
        if (w.layoutFrom(4.00))
            g.wCampo(tcStr, u"YA02a"_s, u"xPag"_s, 2, 60, 0, p.xPag, u"Descrição da forma de Pagamento"_s);
        else if (!blank(p.xPag))
            w.alertNotInLayout(u"YA02a"_s, u"xPag"_s, u"Descrição da forma de Pagamento"_s);
        g.wCampo(tcDe2, u"YA03"_s, u"vPag"_s, 1, 15, 1, p.vPag, u"Valor do Pagamento"_s);

        const bool cartao = p.tPag == fpCartaoCredito || p.tPag == fpCartaoDebito;
        if (!cartao || (p.CNPJ.isEmpty() && p.tpIntegra == tiNaoInformado))
            return;
        // Before 4.00 the TXT keeps the card in the payment's own record.
        if (w.layoutFrom(4.00)) {
            g.wGrupo(u"card"_s, u"YA04"_s);
        } else {
            g.wGrupo(u"card"_s);
            w.setIDNivel(u"YA01"_s);
        }
        // The kind of integration came with 3.10, optional until 4.00.
        if (w.layoutFrom(3.10))
            g.wCampo(tcStr, u"YA04a"_s, u"tpIntegra"_s, 1, 1, w.layoutFrom(4.00) ? 1 : 0, TpIntegraToStr(p.tpIntegra),
                     u"Tipo de Integração para pagamento"_s);
        else if (p.tpIntegra != tiNaoInformado)
            w.alertNotInLayout(u"YA04a"_s, u"tpIntegra"_s, u"Tipo de Integração para pagamento"_s);
        // 3.00 requires every element of the card.
        const int16_t occCard = w.layoutIs(3.00) ? 1 : 0;
        g.wCampo(tcStr, u"YA05"_s, u"CNPJ"_s, 14, 14, occCard, core::OnlyDigits(p.CNPJ), u"CNPJ(MF)"_s);
        const QString tBand = BandeiraCartaoToStr(p.tBand);
        g.wCampo(tcStr, u"YA06"_s, u"tBand"_s, 2, 2, occCard, tBand, u"Bandeira da Operadora de Cartão"_s);
        if (w.layoutBefore(4.00) && !tBand.isEmpty() && !oneOf(tBand, {u"01", u"02", u"03", u"04", u"99"}))
            g.wAlerta(u"YA06"_s, u"tBand"_s, u"Bandeira da Operadora de Cartão"_s, kConteudoInvalido);
        g.wCampo(tcStr, u"YA07"_s, u"cAut"_s, 1, 20, occCard, p.cAut, u"Número da Autorização"_s);
        g.wGrupo(u"/card"_s);
    }

    // One observation group with its field name as attribute.
    template <class TCollection>
    static void observacoes(TNFeW& w, const TCollection& obs, const QString& tag, const QString& id,
                            const QString& idCampo, const QString& idTexto, const QString& descricao)
    {
        TGerador& g = w.FGerador;
        if (obs.Count() > 10)
            w.alertTooMany(id, tag, descricao, 10);
        for (const auto& o : obs) {
            // The attribute takes the trimmed name, as the layouts' text type
            // allows no outer blanks, escaped like every attribute value.
            const QString xCampo = core::Trim(o.xCampo);
            g.wGrupo(tag + u" xCampo=\""_s + EscapeXmlAttribute(xCampo) + u'"', id);
            if (xCampo.size() > 20)
                g.wAlerta(idCampo, u"xCampo"_s, u"Identificação do Campo"_s,
                          u"Tamanho maior que o máximo permitido"_s);
            if (xCampo.isEmpty())
                g.wAlerta(idCampo, u"xCampo"_s, u"Identificação do Campo"_s, u"Nenhum valor informado"_s);
            g.wCampo(tcStr, idTexto, u"xTexto"_s, 1, 60, 1, o.xTexto, u"Conteúdo do Campo"_s);
            g.wGrupo(u'/' + tag);
        }
    }
};

// ---------------------------------------------------------------------------
// total

void TNFeW::GerarTotal()
{
    FGerador.wGrupo(u"total"_s, u"W01"_s);
    GerarTotalICMSTotal();
    GerarTotalISSQNtot();
    GerarTotalretTrib();
    FGerador.wGrupo(u"/total"_s);
}

void TNFeW::GerarTotalICMSTotal()
{
    const TICMSTot& t = FNFe.Total.ICMSTot;
    TGerador& g = FGerador;
    const QString valorICMS = u"Valor do ICMS"_s;
    const QString valorFCPST = u"Valor do FCP retido por Substituição Tributária"_s;

    g.wGrupo(u"ICMSTot"_s, u"W02"_s);
    g.wCampo(tcDe2, u"W03"_s, u"vBC"_s, 1, 15, 1, t.vBC, u"Valor da BC do ICMS"_s);
    g.wCampo(tcDe2, u"W04"_s, u"vICMS"_s, 1, 15, 1, t.vICMS, valorICMS);
    if (layoutFrom(3.10)) {
        g.wCampo(tcDe2, u"W04a"_s, u"vICMSDeson"_s, 1, 15, 1, t.vICMSDeson, u"Valor do ICMS Desoneração"_s);
        g.wCampo(tcDe2, u"W04c"_s, u"vFCPUFDest"_s, 1, 15, 0, t.vFCPUFDest, valorICMS);
        g.wCampo(tcDe2, u"W04e"_s, u"vICMSUFDest"_s, 1, 15, 0, t.vICMSUFDest, valorICMS);
        g.wCampo(tcDe2, u"W04g"_s, u"vICMSUFRemet"_s, 1, 15, 0, t.vICMSUFRemet, valorICMS);
    }
    if (layoutFrom(4.00))
        g.wCampo(tcDe2, u"W04h"_s, u"vFCP"_s, 1, 15, 1, t.vFCP,
                 u"Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"_s);
    g.wCampo(tcDe2, u"W05"_s, u"vBCST"_s, 1, 15, 1, t.vBCST, u"Valor da BC do ICMS ST"_s);
    g.wCampo(tcDe2, u"W06"_s, u"vST"_s, 1, 15, 1, t.vST, u"Valor TOTAL Icms substituição Tributária"_s);
    if (layoutFrom(4.00)) {
        g.wCampo(tcDe2, u"W06a"_s, u"vFCPST"_s, 1, 15, 1, t.vFCPST, valorFCPST);
        g.wCampo(tcDe2, u"W06b"_s, u"vFCPSTRet"_s, 1, 15, 1, t.vFCPSTRet, valorFCPST);
    }
    g.wCampo(tcDe2, u"W07"_s, u"vProd"_s, 1, 15, 1, t.vProd, u"Valor Total Bruto dos Produtos ou Serviços"_s);
    g.wCampo(tcDe2, u"W08"_s, u"vFrete"_s, 1, 15, 1, t.vFrete, u"Valor Total do Frete"_s);
    g.wCampo(tcDe2, u"W09"_s, u"vSeg"_s, 1, 15, 1, t.vSeg, u"Valor Total do Seguro"_s);
    g.wCampo(tcDe2, u"W10"_s, u"vDesc"_s, 1, 15, 1, t.vDesc, u"Valor do desconto"_s);
    g.wCampo(tcDe2, u"W11"_s, u"vII"_s, 1, 15, 1, t.vII, u"Valor do Imposto de Importação"_s);
    g.wCampo(tcDe2, u"W12"_s, u"vIPI"_s, 1, 15, 1, t.vIPI, u"Valor do Imposto sobre Produtos Industrializados"_s);
    if (layoutFrom(4.00))
        g.wCampo(tcDe2, u"W12a"_s, u"vIPIDevol"_s, 1, 15, 1, t.vIPIDevol, u"Valor do IPI Devolvido"_s);
    g.wCampo(tcDe2, u"W13"_s, u"vPIS"_s, 1, 15, 1, t.vPIS, u"Valor do PIS"_s);
    g.wCampo(tcDe2, u"W14"_s, u"vCOFINS"_s, 1, 15, 1, t.vCOFINS, u"Valor do COFINS"_s);
    g.wCampo(tcDe2, u"W15"_s, u"vOutro"_s, 1, 15, 1, t.vOutro, u"Outras Despesas Acessórias"_s);
    g.wCampo(tcDe2, u"W16"_s, u"vNF"_s, 1, 15, 1, t.vNF, u"Valor Total do DF-e"_s);
    g.wCampo(tcDe2, u"W16a"_s, u"vTotTrib"_s, 1, 15, 0, t.vTotTrib, u"Valor Aproximado Total de Tributos"_s);
    g.wGrupo(u"/ICMSTot"_s);
}

void TNFeW::GerarTotalISSQNtot()
{
    const TISSQNtot& t = FNFe.Total.ISSQNtot;
    if (!(t.vServ.isPositive() || t.vBC.isPositive() || t.vISS.isPositive() || t.vPIS.isPositive() ||
          t.vCOFINS.isPositive()))
        return;
    TGerador& g = FGerador;
    g.wGrupo(u"ISSQNtot"_s, u"W17"_s);
    g.wCampo(tcDe2, u"W18"_s, u"vServ"_s, 1, 15, 0, t.vServ,
             u"Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço"_s);
    g.wCampo(tcDe2, u"W19"_s, u"vBC"_s, 1, 15, 0, t.vBC, u"Valor da BC do ICMS"_s);
    g.wCampo(tcDe2, u"W20"_s, u"vISS"_s, 1, 15, 0, t.vISS, u"Valor do Imposto sobre Serviço"_s);
    g.wCampo(tcDe2, u"W21"_s, u"vPIS"_s, 1, 15, 0, t.vPIS, u"Valor do PIS"_s);
    g.wCampo(tcDe2, u"W22"_s, u"vCOFINS"_s, 1, 15, 0, t.vCOFINS, u"Valor do COFINS"_s);
    if (layoutFrom(3.10)) {
        g.wCampo(tcDat, u"W22a"_s, u"dCompet"_s, 10, 10, 1, dateValue(t.dCompet), u"Data da Prestação do Serviço"_s);
        g.wCampo(tcDe2, u"W22b"_s, u"vDeducao"_s, 1, 15, 0, t.vDeducao, u"Valor da Dedução"_s);
        g.wCampo(tcDe2, u"W22c"_s, u"vOutro"_s, 1, 15, 0, t.vOutro, u"Valor Outras Deduções"_s);
        g.wCampo(tcDe2, u"W22d"_s, u"vDescIncond"_s, 1, 15, 0, t.vDescIncond, u"Valor Desconto Incondicionado"_s);
        g.wCampo(tcDe2, u"W22e"_s, u"vDescCond"_s, 1, 15, 0, t.vDescCond, u"Valor Desconto Condicionado"_s);
        g.wCampo(tcDe2, u"W22f"_s, u"vISSRet"_s, 1, 15, 0, t.vISSRet, u"Valor Retenção ISS"_s);
        if (t.cRegTrib != RTISSNenhum)
            g.wCampo(tcStr, u"W22g"_s, u"cRegTrib"_s, 1, 1, 0, RegTribISSQNToStr(t.cRegTrib),
                     u"Código do Regime Especial de Tributação"_s);
    }
    g.wGrupo(u"/ISSQNtot"_s);
}

void TNFeW::GerarTotalretTrib()
{
    const TretTrib& t = FNFe.Total.retTrib;
    if (!(t.vRetPIS.isPositive() || t.vRetCOFINS.isPositive() || t.vRetCSLL.isPositive() || t.vBCIRRF.isPositive() ||
          t.vIRRF.isPositive() || t.vBCRetPrev.isPositive() || t.vRetPrev.isPositive()))
        return;
    TGerador& g = FGerador;
    g.wGrupo(u"retTrib"_s, u"W23"_s);
    g.wCampo(tcDe2, u"W24"_s, u"vRetPIS"_s, 1, 15, 0, t.vRetPIS, u"Valor Retido do PIS"_s);
    g.wCampo(tcDe2, u"W25"_s, u"vRetCOFINS"_s, 1, 15, 0, t.vRetCOFINS, u"Valor Retido do COFINS"_s);
    g.wCampo(tcDe2, u"W26"_s, u"vRetCSLL"_s, 1, 15, 0, t.vRetCSLL,
             u"Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO"_s);
    g.wCampo(tcDe2, u"W27"_s, u"vBCIRRF"_s, 1, 15, 0, t.vBCIRRF, u"Base de Cálculo do IRRF"_s);
    g.wCampo(tcDe2, u"W28"_s, u"vIRRF"_s, 1, 15, 0, t.vIRRF, u"Valor do Imposto de Renda Retido na Fonte"_s);
    g.wCampo(tcDe2, u"W29"_s, u"vBCRetPrev"_s, 1, 15, 0, t.vBCRetPrev,
             u"Base de Cálculo da Retenção da Previdência Social"_s);
    g.wCampo(tcDe2, u"W30"_s, u"vRetPrev"_s, 1, 15, 0, t.vRetPrev, u"Valor da Retenção da Previdência Social"_s);
    g.wGrupo(u"/retTrib"_s);
}

// ---------------------------------------------------------------------------
// cobr

void TNFeW::GerarCobr()
{
    const TCobr& c = FNFe.Cobr;
    const TFat& f = c.Fat;
    if (blank(f.nFat) && !f.vOrig.isPositive() && !f.vDesc.isPositive() && !f.vLiq.isPositive() && c.Dup.Count() == 0)
        return;
    FGerador.wGrupo(u"cobr"_s, u"Y01"_s);
    GerarCobrFat();
    GerarCobrDup();
    FGerador.wGrupo(u"/cobr"_s);
}

void TNFeW::GerarCobrFat()
{
    const TFat& f = FNFe.Cobr.Fat;
    if (blank(f.nFat) && !f.vOrig.isPositive() && !f.vDesc.isPositive() && !f.vLiq.isPositive())
        return;
    TGerador& g = FGerador;
    const int16_t occ = FOpcoes.CamposFatObrigatorios() && layoutFrom(4.00) ? 1 : 0;
    g.wGrupo(u"fat"_s, u"Y02"_s);
    campoExigidoSeHouver(u"Y03"_s, u"nFat"_s, 1, 60, occ, f.nFat, u"Número da fatura"_s);
    g.wCampo(tcDe2, u"Y04"_s, u"vOrig"_s, 1, 15, occ, f.vOrig, u"Valor Original da Fatura"_s);
    g.wCampo(tcDe2, u"Y05"_s, u"vDesc"_s, 1, 15, occ, f.vDesc, u"Valor do desconto"_s);
    g.wCampo(tcDe2, u"Y06"_s, u"vLiq"_s, 1, 15, occ, f.vLiq, u"Valor Líquido da Fatura"_s);
    g.wGrupo(u"/fat"_s);
}

void TNFeW::GerarCobrDup()
{
    const TDupCollection& dups = FNFe.Cobr.Dup;
    TGerador& g = FGerador;
    const int16_t occ = layoutFrom(4.00) ? 1 : 0;
    for (const TDupCollectionItem& d : dups) {
        g.wGrupo(u"dup"_s, u"Y07"_s);
        campoExigidoSeHouver(u"Y08"_s, u"nDup"_s, 1, 60, occ, d.nDup, u"Número da duplicata"_s);
        // As nDup: a due date the layout asks for but the schema lets be absent.
        if (occ == 1 && core::DateOf(d.dVenc) == 0)
            g.wAlerta(u"Y09"_s, u"dVenc"_s, u"Data de vencimento"_s, u"Nenhum valor informado"_s);
        else
            g.wCampo(tcDat, u"Y09"_s, u"dVenc"_s, 10, 10, occ, dateValue(d.dVenc), u"Data de vencimento"_s);
        g.wCampo(tcDe2, u"Y10"_s, u"vDup"_s, 1, 15, 1, d.vDup, u"Valor da duplicata"_s);
        // Every layout takes an instalment's value only above zero.
        if (!d.vDup.isPositive())
            g.wAlerta(u"Y10"_s, u"vDup"_s, u"Valor da duplicata"_s, kConteudoInvalido);
        g.wGrupo(u"/dup"_s);
    }
    if (dups.Count() > 120)
        alertTooMany(u"Y07"_s, u"dup"_s, u"Numero do item"_s, 120);
}

// ---------------------------------------------------------------------------
// transp

void TNFeW::GerarTransp()
{
    TGerador& g = FGerador;
    g.wGrupo(u"transp"_s, u"X01"_s);
    const QString modFrete = ModalidadeFreteToStr(FNFe.Transp.modFrete);
    g.wCampo(tcStr, u"X02"_s, u"modFrete"_s, 1, 1, 1, modFrete, u"Modalidade do Frete"_s);
    // Own transport of sender or recipient (3 and 4) came with 4.00.
    if (layoutBefore(4.00) && (modFrete == u"3" || modFrete == u"4"))
        g.wAlerta(u"X02"_s, u"modFrete"_s, u"Modalidade do Frete"_s, kConteudoInvalido);
    GerarTranspTransporta();
    GerarTranspRetTransp();

    // Road vehicles, a wagon or a ferry: the layouts take one kind only. The
    // first one the document holds is written, in the layout's order.
    const TTransp& t = FNFe.Transp;
    const bool rodoviario = !blank(t.veicTransp.placa) || !blank(t.veicTransp.UF) || !blank(t.veicTransp.RNTC) ||
                            t.Reboque.Count() > 0;
    const bool temVagao = !blank(t.vagao);
    const bool temBalsa = !blank(t.balsa);
    QString escolhido;
    auto excluido = [&](const QString& ID, const QString& TAG, const QString& Descricao) {
        g.wAlerta(ID, TAG, Descricao,
                  u"Não pode ser informado junto com "_s + escolhido + u"; valor não gerado"_s);
    };
    if (rodoviario) {
        escolhido = u"veicTransp/reboque"_s;
        GerarTranspVeicTransp();
        GerarTranspReboque();
    } else if (temVagao) {
        escolhido = u"vagao"_s;
        g.wCampo(tcStr, u"X25a"_s, u"vagao"_s, 1, 20, 0, t.vagao, u"Identificação do vagão"_s);
    } else if (temBalsa) {
        escolhido = u"balsa"_s;
    }
    if (temVagao && escolhido != u"vagao")
        excluido(u"X25a"_s, u"vagao"_s, u"Identificação do vagão"_s);
    if (temBalsa) {
        if (escolhido == u"balsa")
            g.wCampo(tcStr, u"X25b"_s, u"balsa"_s, 1, 20, 0, t.balsa, u"Identificação da balsa"_s);
        else
            excluido(u"X25b"_s, u"balsa"_s, u"Identificação da balsa"_s);
    }

    GerarTranspVol();
    g.wGrupo(u"/transp"_s);
}

void TNFeW::GerarTranspTransporta()
{
    const TTransporta& t = FNFe.Transp.Transporta;
    if (blank(t.CNPJCPF) && blank(t.xNome) && blank(t.IE) && blank(t.xEnder) && blank(t.xMun) && blank(t.UF))
        return;
    TGerador& g = FGerador;
    g.wGrupo(u"transporta"_s, u"X03"_s);
    if (!blank(t.CNPJCPF))
        g.wCampoCNPJCPF(u"X04"_s, u"X05"_s, t.CNPJCPF, true, true);
    g.wCampo(tcStr, u"X06"_s, u"xNome"_s, 1, 60, 0, t.xNome, u"Razão Social ou Nome"_s);
    const bool isento = core::Trim(t.IE) == u"ISENTO";
    g.wCampo(tcStr, u"X07"_s, u"IE"_s, 2, 14, 0, ieText(t.IE), u"Inscrição Estadual"_s);
    if (FOpcoes.ValidarInscricoes() && !blank(t.IE) && !isento && !IsValidStateRegistration(t.IE, t.UF))
        g.wAlerta(u"X07"_s, u"IE"_s, u"Inscrição Estadual"_s, kConteudoInvalido);
    g.wCampo(tcStr, u"X08"_s, u"xEnder"_s, 1, 60, 0, t.xEnder, u"Endereço Completo"_s);
    g.wCampo(tcStr, u"X09"_s, u"xMun"_s, 1, 60, 0, t.xMun, u"Nome do Município"_s);
    if (!blank(t.UF)) {
        g.wCampo(tcStr, u"X10"_s, u"UF"_s, 1, 2, 0, t.UF, u"Sigla da UF"_s);
        if (!IsValidUF(t.UF))
            g.wAlerta(u"X10"_s, u"UF"_s, u"Sigla da UF"_s, kConteudoInvalido);
    }
    g.wGrupo(u"/transporta"_s);
}

void TNFeW::GerarTranspRetTransp()
{
    const TretTransp& r = FNFe.Transp.retTransp;
    if (!r.vServ.isPositive() && !r.vBCRet.isPositive() && !r.pICMSRet.isPositive() && !r.vICMSRet.isPositive() &&
        blank(r.CFOP) && r.cMunFG <= 0)
        return;
    TGerador& g = FGerador;
    g.wGrupo(u"retTransp"_s, u"X11"_s);
    g.wCampo(tcDe2, u"X12"_s, u"vServ"_s, 1, 15, 1, r.vServ,
             u"Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço"_s);
    g.wCampo(tcDe2, u"X13"_s, u"vBCRet"_s, 1, 15, 1, r.vBCRet, u"BC da Retenção do ICMS"_s);
    g.wCampo(tcDe2, u"X14"_s, u"pICMSRet"_s, 1, 5, 1, r.pICMSRet, u"Alíquota da Retenção"_s);
    g.wCampo(tcDe2, u"X15"_s, u"vICMSRet"_s, 1, 15, 1, r.vICMSRet, u"Valor do ICMS Retido"_s);
    g.wCampo(tcEsp, u"X16"_s, u"CFOP"_s, 4, 4, 1, core::OnlyDigits(r.CFOP), u"CFOP"_s);
    g.wCampo(tcStr, u"X17"_s, u"cMunFG"_s, 7, 7, 1, QString::number(r.cMunFG), u"Código do Município FG"_s);
    if (!IsValidMunicipalityCode(r.cMunFG))
        g.wAlerta(u"X17"_s, u"cMunFG"_s, u"Código do Município FG"_s, kConteudoInvalido);
    g.wGrupo(u"/retTransp"_s);
}

void TNFeW::GerarTranspVeicTransp()
{
    const TveicTransp& v = FNFe.Transp.veicTransp;
    if (blank(v.placa) && blank(v.UF) && blank(v.RNTC))
        return;
    FGerador.wGrupo(u"veicTransp"_s, u"X18"_s);
    ClosingSupport::veiculo(*this, v, "X19", "X20", "X21");
    FGerador.wGrupo(u"/veicTransp"_s);
}

void TNFeW::GerarTranspReboque()
{
    const TreboqueCollection& reboques = FNFe.Transp.Reboque;
    if (reboques.Count() > 5)
        alertTooMany(u"X22"_s, u"reboque"_s, u"Reboque"_s, 5);
    for (const TreboqueCollectionItem& r : reboques) {
        FGerador.wGrupo(u"reboque"_s, u"X22"_s);
        ClosingSupport::veiculo(*this, r, "X23", "X24", "X25");
        FGerador.wGrupo(u"/reboque"_s);
    }
}

void TNFeW::GerarTranspVol()
{
    const TVolCollection& vols = FNFe.Transp.Vol;
    TGerador& g = FGerador;
    for (int i = 0; i < vols.Count(); ++i) {
        const TVolCollectionItem& v = vols.Items(i);
        g.wGrupo(u"vol"_s, u"X26"_s);
        g.wCampo(tcInt64, u"X27"_s, u"qVol"_s, 1, 15, 1, v.qVol, u"Quantidade de volumes transportados"_s);
        g.wCampo(tcStr, u"X28"_s, u"esp"_s, 1, 60, 0, v.esp, u"Espécie dos volumes transportados"_s);
        g.wCampo(tcStr, u"X29"_s, u"marca"_s, 1, 60, 0, v.marca, u"Marca dos volumes transportados"_s);
        g.wCampo(tcStr, u"X30"_s, u"nVol"_s, 1, 60, 0, v.nVol, u"Numeração dos volumes transportados"_s);
        g.wCampo(tcDe3, u"X31"_s, u"pesoL"_s, 1, 15, 0, v.pesoL, u"Peso Líquido (em kg)"_s);
        g.wCampo(tcDe3, u"X32"_s, u"pesoB"_s, 1, 15, 0, v.pesoB, u"Peso Bruto (em kg)"_s);
        GerarTranspVolLacres(i);
        g.wGrupo(u"/vol"_s);
    }
}

void TNFeW::GerarTranspVolLacres(int i)
{
    TGerador& g = FGerador;
    for (const TLacresCollectionItem& l : FNFe.Transp.Vol.Items(i).Lacres) {
        g.wGrupo(u"lacres"_s, u"X33"_s);
        g.wCampo(tcStr, u"X34"_s, u"nLacre"_s, 1, 60, 1, l.nLacre, u"Número dos Lacres"_s);
        g.wGrupo(u"/lacres"_s);
    }
}

// ---------------------------------------------------------------------------
// pag

void TNFeW::GerarPag()
{
    const TpagCollection& pags = FNFe.pag;
    TGerador& g = FGerador;
    if (layoutFrom(4.00)) {
        // From 4.00 pag is required and holds at least one detPag: a group
        // without any would be refused, so the missing payment is an alert.
        if (pags.Count() == 0) {
            g.wAlerta(u"YA01"_s, u"pag"_s, u"Grupo de Formas de Pagamento"_s, u"Nenhum valor informado"_s);
            return;
        }
        g.wGrupo(u"pag"_s, u"YA01"_s);
        for (const TpagCollectionItem& p : pags) {
            g.wGrupo(u"detPag"_s, u"YA01a"_s);
            const QString indPag = IndicadorPagamentoToStr(p.indPag);
            g.wCampo(tcStr, u"YA01b"_s, u"indPag"_s, 1, 1, 0, indPag, u"Indicador da forma de pagamento"_s);
            // Only cash (0) and instalments (1) identify a payment's form here.
            if (!indPag.isEmpty() && indPag != u"0" && indPag != u"1")
                g.wAlerta(u"YA01b"_s, u"indPag"_s, u"Indicador da forma de pagamento"_s, kConteudoInvalido);
            ClosingSupport::pagamento(*this, p);
            g.wGrupo(u"/detPag"_s);
        }
        g.wCampo(tcDe2, u"YA09"_s, u"vTroco"_s, 1, 15, 0, pags.vTroco, u"Valor do Pagamento"_s);
        g.wGrupo(u"/pag"_s);
    } else {
        for (const TpagCollectionItem& p : pags) {
            g.wGrupo(u"pag"_s, u"YA01"_s);
            ClosingSupport::pagamento(*this, p);
            g.wGrupo(u"/pag"_s);
        }
    }
    if (pags.Count() > 100)
        alertTooMany(u"YA01"_s, u"pag"_s, QString(), 100);
}

// ---------------------------------------------------------------------------
// infIntermed

void TNFeW::GerarInfIntermed()
{
    const TinfIntermed& i = FNFe.infIntermed;
    if (blank(i.CNPJ) && blank(i.idCadIntTran))
        return;
    TGerador& g = FGerador;
    g.wGrupo(u"infIntermed"_s, u"YB01"_s);
    g.wCampo(tcStr, u"YB02"_s, u"CNPJ"_s, 14, 14, 1, core::OnlyDigits(i.CNPJ),
             u"CNPJ do Intermediador da Transação"_s);
    g.wCampo(tcStr, u"YB03"_s, u"idCadIntTran"_s, 2, 60, 1, i.idCadIntTran,
             u"Nome do usuário ou identificação do perfil do vendedor no site do intermediador"_s);
    g.wGrupo(u"/infIntermed"_s);
}

// ---------------------------------------------------------------------------
// infAdic

void TNFeW::GerarInfAdic()
{
    const TInfAdic& a = FNFe.InfAdic;
    if (blank(a.infAdFisco) && blank(a.infCpl) && a.obsCont.Count() == 0 && a.obsFisco.Count() == 0 &&
        a.procRef.Count() == 0)
        return;
    TGerador& g = FGerador;
    g.wGrupo(u"infAdic"_s, u"Z01"_s);
    g.wCampo(tcStr, u"Z02"_s, u"infAdFisco"_s, 1, 2000, 0, a.infAdFisco,
             u"Informações adicionais de interesse do Fisco"_s);
    g.wCampo(tcStr, u"Z03"_s, u"infCpl"_s, 1, 5000, 0, a.infCpl,
             u"Informações complementares de interesse do contribuinte"_s);
    GerarInfAdicObsCont();
    GerarInfAdicObsFisco();
    GerarInfAdicProcRef();
    g.wGrupo(u"/infAdic"_s);
}

void TNFeW::GerarInfAdicObsCont()
{
    ClosingSupport::observacoes(*this, FNFe.InfAdic.obsCont, u"obsCont"_s, u"Z04"_s, u"Z05"_s, u"Z06"_s,
                                u"Observações de interesse do contribuite"_s);
}

void TNFeW::GerarInfAdicObsFisco()
{
    ClosingSupport::observacoes(*this, FNFe.InfAdic.obsFisco, u"obsFisco"_s, u"Z07"_s, u"Z08"_s, u"Z09"_s,
                                u"Observações de interesse do fisco"_s);
}

void TNFeW::GerarInfAdicProcRef()
{
    const TprocRefCollection& procs = FNFe.InfAdic.procRef;
    TGerador& g = FGerador;
    for (const TprocRefCollectionItem& p : procs) {
        g.wGrupo(u"procRef"_s, u"Z10"_s);
        g.wCampo(tcStr, u"Z11"_s, u"nProc"_s, 1, 60, 1, p.nProc, u"Identificador do processo ou ato concessório"_s);
        g.wCampo(tcStr, u"Z12"_s, u"indProc"_s, 1, 1, 1, IndicadorProcessoToStr(p.indProc),
                 u"Indicador da origem do processo"_s);
        if (p.indProc == ipSEFAZ) {
            // The kind of concession act came with 4.00.
            if (layoutFrom(4.00))
                g.wCampo(tcStr, u"Z13"_s, u"tpAto"_s, 2, 2, 0, TpAtoToStr(p.tpAto), u"Tipo do Ato Concessório"_s);
            else if (p.tpAto != taNenhum)
                alertNotInLayout(u"Z13"_s, u"tpAto"_s, u"Tipo do Ato Concessório"_s);
        }
        g.wGrupo(u"/procRef"_s);
    }
    if (procs.Count() > 100)
        alertTooMany(u"Z10"_s, u"procRef"_s, QString(), 100);
}

// ---------------------------------------------------------------------------
// exporta, compra

void TNFeW::GerarExporta()
{
    const TExporta& e = FNFe.exporta;
    TGerador& g = FGerador;
    const QString descUF = u"Sigla da UF onde ocorrerá o embarque dos produtos"_s;
    const QString descLocal = u"Local onde ocorrerá o embarque dos produtos"_s;
    if (layoutBefore(3.10)) {
        if (blank(e.UFembarq) && blank(e.xLocEmbarq))
            return;
        g.wGrupo(u"exporta"_s, u"ZA01"_s);
        g.wCampo(tcStr, u"ZA02"_s, u"UFEmbarq"_s, 2, 2, 1, e.UFembarq, descUF);
        if (!IsValidUF(e.UFembarq))
            g.wAlerta(u"ZA02"_s, u"UFEmbarq"_s, descUF, kConteudoInvalido);
        g.wCampo(tcStr, u"ZA03"_s, u"xLocEmbarq"_s, 1, 60, 1, e.xLocEmbarq, descLocal);
        g.wGrupo(u"/exporta"_s);
    } else {
        if (blank(e.UFSaidaPais) && blank(e.xLocExporta))
            return;
        g.wGrupo(u"exporta"_s, u"ZA01"_s);
        g.wCampo(tcStr, u"ZA02"_s, u"UFSaidaPais"_s, 2, 2, 1, e.UFSaidaPais, descUF);
        if (!IsValidUF(e.UFSaidaPais))
            g.wAlerta(u"ZA02"_s, u"UFSaidaPais"_s, descUF, kConteudoInvalido);
        g.wCampo(tcStr, u"ZA03"_s, u"xLocExporta"_s, 1, 60, 1, e.xLocExporta, descLocal);
        g.wCampo(tcStr, u"ZA04"_s, u"xLocDespacho"_s, 1, 60, 0, e.xLocDespacho, u"Local de Despacho"_s);
        g.wGrupo(u"/exporta"_s);
    }
}

void TNFeW::GerarCompra()
{
    const TCompra& c = FNFe.compra;
    if (blank(c.xNEmp) && blank(c.xPed) && blank(c.xCont))
        return;
    TGerador& g = FGerador;
    g.wGrupo(u"compra"_s, u"ZB01"_s);
    g.wCampo(tcStr, u"ZB02"_s, u"xNEmp"_s, 1, 22, 0, c.xNEmp, u"Nota de Empenho"_s);
    g.wCampo(tcStr, u"ZB03"_s, u"xPed"_s, 1, 60, 0, c.xPed, u"Pedido"_s);
    g.wCampo(tcStr, u"ZB04"_s, u"xCont"_s, 1, 60, 0, c.xCont, u"Contrato"_s);
    g.wGrupo(u"/compra"_s);
}

// ---------------------------------------------------------------------------
// cana

void TNFeW::GerarCana()
{
    const TCana& c = FNFe.cana;
    if (blank(c.safra) && blank(c.ref) && c.fordia.Count() == 0 && c.deduc.Count() == 0)
        return;
    TGerador& g = FGerador;
    g.wGrupo(u"cana"_s, u"ZC01"_s);
    // Every layout requires the harvest and the reference month once the
    // group is there: a missing one is reported instead of left out.
    g.wCampo(tcStr, u"ZC02"_s, u"safra"_s, 4, 9, 1, c.safra, u"Identificação da safra"_s);
    g.wCampo(tcStr, u"ZC03"_s, u"ref"_s, 4, 9, 1, c.ref, u"Mês e ano de referência"_s);
    GerarCanaFordia();
    // The totals fill the group's own record, not the last daily supply's.
    setIDNivel(u"ZC01"_s);
    campoDecimal(tcDe10, u"ZC07"_s, u"qTotMes"_s, 1, 21, 1, c.qTotMes, u"Quantidade Total do Mês"_s);
    campoDecimal(tcDe10, u"ZC08"_s, u"qTotAnt"_s, 1, 21, 1, c.qTotAnt, u"Quantidade Total Anterior"_s);
    campoDecimal(tcDe10, u"ZC09"_s, u"qTotGer"_s, 1, 21, 1, c.qTotGer, u"Quantidade Total Geral"_s);
    GerarCanaDeduc();
    setIDNivel(u"ZC01"_s);
    g.wCampo(tcDe2, u"ZC13"_s, u"vFor"_s, 1, 15, 1, c.vFor, u"Valor dos Fornecimentos"_s);
    g.wCampo(tcDe2, u"ZC14"_s, u"vTotDed"_s, 1, 15, 1, c.vTotDed, u"Valor Total da Dedução"_s);
    g.wCampo(tcDe2, u"ZC15"_s, u"vLiqFor"_s, 1, 15, 1, c.vLiqFor, u"Valor Líquido dos Fornecimentos"_s);
    g.wGrupo(u"/cana"_s);
}

void TNFeW::GerarCanaFordia()
{
    const TForDiaCollection& dias = FNFe.cana.fordia;
    TGerador& g = FGerador;
    const QString descricao = u"Grupo de Fornecimento diário de cana"_s;
    if (dias.Count() >= 32)
        alertTooMany(u"ZC04"_s, u"forDia"_s, descricao, 31);
    // The layouts require at least one daily supply in the group.
    if (dias.Count() == 0)
        g.wAlerta(u"ZC04"_s, u"forDia"_s, descricao, u"Nenhum valor informado"_s);
    for (const TForDiaCollectionItem& d : dias) {
        g.wGrupo(u"forDia dia=\""_s + QString::number(d.dia) + u'"', u"ZC04"_s);
        g.wCampo(tcDe10, u"ZC06"_s, u"qtde"_s, 11, 21, 1, d.qtde, u"Quantidade"_s);
        g.wGrupo(u"/forDia"_s);
    }
}

void TNFeW::GerarCanaDeduc()
{
    const TDeducCollection& deducs = FNFe.cana.deduc;
    TGerador& g = FGerador;
    if (deducs.Count() > 10)
        alertTooMany(u"ZC10"_s, u"deduc"_s, u"Grupo de Deduções – Taxas e Contribuições"_s, 10);
    for (const TDeducCollectionItem& d : deducs) {
        g.wGrupo(u"deduc"_s, u"ZC10"_s);
        g.wCampo(tcStr, u"ZC11"_s, u"xDed"_s, 1, 60, 1, d.xDed, u"Descrição da Dedução"_s);
        g.wCampo(tcDe2, u"ZC12"_s, u"vDed"_s, 1, 15, 1, d.vDed, u"Valor da Dedução"_s);
        g.wGrupo(u"/deduc"_s);
    }
}

// ---------------------------------------------------------------------------
// infRespTec

void TNFeW::GerarInfRespTec()
{
    const TinfRespTec& r = FNFe.infRespTec;
    if (r.CNPJ.isEmpty())
        return;
    TGerador& g = FGerador;
    g.wGrupo(u"infRespTec"_s, u"#081"_s);
    g.wCampoCNPJ(u"#082"_s, r.CNPJ, 1058, true);
    g.wCampo(tcStr, u"#083"_s, u"xContato"_s, 2, 60, 1, r.xContato, u"Nome do Contato"_s);
    g.wCampo(tcStr, u"#084"_s, u"email"_s, 6, 60, 1, r.email, u"Endereço de Email"_s);
    // The layout takes the telephone as digits only.
    g.wCampo(tcStr, u"#085"_s, u"fone"_s, 7, 12, 1, core::OnlyDigits(r.fone), u"Telefone"_s);
    // The hash is built from the writer's own code and this run's key; the
    // code itself never leaves the writer.
    if (FIdCSRT != 0 && !FCSRT.isEmpty()) {
        g.gtNivel(u"ZD07"_s); // the TXT gives the code's pair a record of its own
        g.wCampo(tcInt, u"#086"_s, u"idCSRT"_s, 2, 2, 1, FIdCSRT,
                 u"Identificador CSRT - Código de Segurança do Responsável Técnico"_s);
        g.wCampo(tcStr, u"#087"_s, u"hashCSRT"_s, 28, 28, 1, CSRTHash(FCSRT, FChaveNFe),
                 u"Hash do CSRT - Código de Segurança do Responsável Técnico"_s);
    }
    g.wGrupo(u"/infRespTec"_s);
}

} // namespace lorvane::nfe
