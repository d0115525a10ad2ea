// NF-e XML writer: the items. det with prod and its special groups (import
// declarations, export details, batches, vehicle, medicine, weapon, fuel,
// RECOPI), impostoDevol, infAdProd and obsItem.
//
// Each layout has its own set of product elements. An element is written
// only from the layout whose schema carries it; a value that the document's
// layout has no place for raises the alert of alertNotInLayout instead of
// disappearing without a word.

#include "nfe/xml/nfe_writer.h"

#include "core/util/string_routines.h"
#include "core/util/text.h"
#include "core/util/variant.h"
#include "core/util/win1252.h"
#include "nfe/rules/access_key.h"
#include "nfe/rules/code_tables.h"
#include "nfe/rules/document_validators.h"
#include "nfe/rules/nfe_code_tables.h"
#include "nfe/rules/nfe_rules.h"

#include <charconv>

namespace lorvane::nfe {

using namespace Qt::StringLiterals;

namespace {

// The most items a document carries.
constexpr int kMaxItens = 990;
// The LPG product code whose petroleum and natural-gas shares are written.
constexpr int kProdutoGLP = 210203001;

const QString kSemGtin = u"SEM GTIN"_s;
const QString kConteudoInvalido = u"Conteúdo inválido"_s;
const QString kNumeroItem = u"Numero do item"_s;

// The product elements written for every item.
constexpr TElemento kCProd_I02{tcStr, u"I02", u"cProd", 1, 60, u"Código do produto ou serviço"};
constexpr TElemento kCEAN_I03{tcStr, u"I03", u"cEAN", 0, 14, u"Código de Barra do Item"};
constexpr TElemento kCBarra_I03a{tcStr, u"I03a", u"cBarra", 3, 30, u"Código de Barras próprio ou de terceiros"};
constexpr TElemento kNCM_I05{tcStr, u"I05", u"NCM", 2, 8, u"Código NCM"};
constexpr TElemento kCEST_I05c{tcStr, u"I05c", u"CEST", 7, 7, u"Código Identificador da Substitução Tributária"};
constexpr TElemento kIndEscala_I05d{tcStr, u"I05d", u"indEscala", 1, 1, u"Indicador de Escala de Produção"};
constexpr TElemento kCNPJFab_I05e{tcStr, u"I05e", u"CNPJFab", 14, 14, u"CNPJ do Fabricante da Mercadoria"};
constexpr TElemento kCBenef_I05f{tcStr, u"I05f", u"cBenef", 8, 10, u"Código de Benefício Fiscal na UF aplicado ao item"};
constexpr TElemento kCEST_I05w{tcStr, u"I05w", u"CEST", 7, 7, u"Código Identificador da Substitução Tributária"};
constexpr TElemento kEXTIPI_I06{tcStr, u"I06", u"EXTIPI", 2, 3, u"EX_TIPI"};
constexpr TElemento kCFOP_I08{tcEsp, u"I08", u"CFOP", 4, 4, u"CFOP"};
constexpr TElemento kUCom_I09{tcStr, u"I09", u"uCom", 1, 6, u"Unidade Comercial"};
constexpr TElemento kQCom_I10{tcDe4, u"I10", u"qCom", 0, 15, u"Quantidade Comercial"};
constexpr TElemento kVProd_I11{tcDe2, u"I11", u"vProd", 0, 15, u"Valor Total Bruto dos Produtos ou Serviços"};
constexpr TElemento kCEANTrib_I12{tcStr, u"I12", u"cEANTrib", 0, 14, u"Código de Barra do Item Tributação"};
constexpr TElemento kCBarraTrib_I12a{tcStr, u"I12a", u"cBarraTrib", 3, 30, u"Código de Barras próprio ou de terceiros (Tributação)"};
constexpr TElemento kUTrib_I13{tcStr, u"I13", u"uTrib", 1, 6, u"Unidade Tributável"};
constexpr TElemento kQTrib_I14{tcDe4, u"I14", u"qTrib", 0, 15, u"Quantidade Tributável"};
constexpr TElemento kVFrete_I15{tcDe2, u"I15", u"vFrete", 0, 15, u"Valor Total do Frete"};
constexpr TElemento kVSeg_I16{tcDe2, u"I16", u"vSeg", 0, 15, u"Valor Total do Seguro"};
constexpr TElemento kVDesc_I17{tcDe2, u"I17", u"vDesc", 0, 15, u"Valor do desconto"};
constexpr TElemento kVOutro_I17a{tcDe2, u"I17a", u"vOutro", 0, 15, u"Outras Despesas Acessórias"};
constexpr TElemento kIndTot_I17b{tcStr, u"I17b", u"indTot", 1, 1, u"Indicador de soma no total da NFe"};
constexpr TElemento kXPed_I30{tcStr, u"I30", u"xPed", 1, 15, u"Pedido"};
constexpr TElemento kNItemPed_I31{tcStr, u"I31", u"nItemPed", 1, 6, u"Item do Pedido de Compra da DI – adição"};
constexpr TElemento kNFCI_I70{tcStr, u"I70", u"nFCI", 36, 36, u"Número de Controle da FCI"};
constexpr TElemento kNRECOPI_L109{tcStr, u"L109", u"nRECOPI", 20, 20, u"Número do RECOPI"};


core::Variant dateValue(core::TDateTime value)
{
    return core::Variant::fromDateTime(value);
}

// Nothing but blanks and control characters, as core::Trim cuts them.
bool isBlank(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

// core::OnlyDigits without a new text for the usual value that holds
// nothing else.
QString onlyDigits(const QString& text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return core::OnlyDigits(text);
    return text;
}

// A state of the clearance or of the third party: a Brazilian one, "EX"
// (abroad) has no place there.
bool isBrazilianUF(const QString& uf)
{
    return uf != u"EX" && IsValidUF(uf);
}

} // namespace

struct TNFeW::DetSupport {
    // A GTIN field: "SEM GTIN" is the layout's own word for none and is
    // never checked; any other non-empty value goes to the GTIN validator,
    // whose message (in the ANSI repertoire) becomes the alert.
    static void alertaGtin(TNFeW& w, const QString& gtin, const QString& ID, const QString& TAG,
                           const QString& Descricao)
    {
        if (isBlank(gtin))
            return;
        const QString value = gtin.front().unicode() > 0x20 && gtin.back().unicode() > 0x20 ? gtin : core::Trim(gtin);
        if (value == kSemGtin)
            return;
        const QString message = core::FromWin1252(core::ToWin1252(ValidateGTIN(value)));
        if (!message.isEmpty())
            w.FGerador.wAlerta(ID, TAG, Descricao, message);
    }

    // Any of the fuel's ICMS values: before 2.00 they choose the group path
    // with ICMSComb.
    static bool temValoresICMS(const TComb& comb)
    {
        return comb.ICMS.vBCICMS.isPositive() || comb.ICMS.vICMS.isPositive() || comb.ICMS.vBCICMSST.isPositive() ||
               comb.ICMS.vICMSST.isPositive() || comb.ICMSInter.vBCICMSSTDest.isPositive() ||
               comb.ICMSInter.vICMSSTDest.isPositive() || comb.ICMSCons.vBCICMSSTCons.isPositive() ||
               comb.ICMSCons.vICMSSTCons.isPositive();
    }

    static bool temICMSInter(const TComb& comb)
    {
        return comb.ICMSInter.vBCICMSSTDest.isPositive() || comb.ICMSInter.vICMSSTDest.isPositive();
    }

    static bool temICMSCons(const TComb& comb)
    {
        return comb.ICMSCons.vBCICMSSTCons.isPositive() || comb.ICMSCons.vICMSSTCons.isPositive() ||
               !isBlank(comb.ICMSCons.UFcons);
    }

    // The layouts hold at most one of the specific product groups per item
    // (a choice in every schema); a second one makes the document invalid,
    // which must not pass as a clean run.
    static void alertaGruposEspecificos(TNFeW& w, const TProd& prod)
    {
        QStringList grupos;
        if (!isBlank(prod.veicProd.chassi))
            grupos << u"veicProd"_s;
        if (prod.med.Count() > 0)
            grupos << u"med"_s;
        if (prod.arma.Count() > 0)
            grupos << u"arma"_s;
        if (prod.comb.cProdANP > 0)
            grupos << u"comb"_s;
        if (!isBlank(prod.nRECOPI) && w.layoutFrom(3.10))
            grupos << u"nRECOPI"_s;
        if (grupos.size() > 1)
            w.FGerador.wAlerta(u"I01"_s, u"prod"_s, u"Grupo específico do produto"_s,
                               u"Informado mais de um grupo específico ("_s + grupos.join(u", "_s) +
                                   u"); o leiaute aceita somente um"_s);
    }
};

void TNFeW::GerarDet()
{
    TGerador& g = FGerador;
    const int count = FNFe.Det.Count();
    for (int i = 0; i < count; ++i) {
        const TDetCollectionItem& item = FNFe.Det.Items(i);
        // The item number and the group text are written into texts kept
        // from item to item; a number needs no escaping in an attribute.
        char digitos[16];
        const auto fim = std::to_chars(digitos, digitos + sizeof digitos, item.Prod.nItem).ptr;
        const QLatin1StringView nItem(digitos, fim - digitos);
        FNumeroItem.resize(0);
        FNumeroItem.append(nItem);
        FGrupoDet.resize(0);
        FGrupoDet.append(u"det nItem=\"");
        FGrupoDet.append(nItem);
        FGrupoDet.append(u'"');

        g.wGrupo(FGrupoDet, u"H01"_s);
        g.gtCampo(u"nItem"_s, FNumeroItem);

        GerarDetProd(i);
        GerarDetImposto(i);
        if (item.pDevol.isPositive())
            GerarDetImpostoDevol(i);

        setIDNivel(u"H01"_s);
        g.wCampo(tcStr, u"V01"_s, u"infAdProd"_s, 1, 500, 0, item.infAdProd, u"Informações adicionais do Produto"_s);

        GerarDetObsItem(i);
        g.wGrupo(u"/det"_s);
    }
    if (count > kMaxItens)
        alertTooMany(u"H02"_s, u"nItem"_s, kNumeroItem, kMaxItens);
}

void TNFeW::GerarDetProd(int i)
{
    TGerador& g = FGerador;
    TProd& prod = FNFe.Det.Items(i).Prod;

    // From 4.00 a product without barcode says so in words; the document
    // keeps the words.
    if (layoutFrom(4.00)) {
        if (isBlank(prod.cEAN))
            prod.cEAN = kSemGtin;
        if (isBlank(prod.cEANTrib))
            prod.cEANTrib = kSemGtin;
    }

    g.wGrupo(u"prod"_s, u"I01"_s);
    g.wCampo(kCProd_I02, 1, prod.cProd);
    g.wCampo(kCEAN_I03, 1, prod.cEAN);
    DetSupport::alertaGtin(*this, prod.cEAN, u"I03"_s, u"cEAN"_s, u"Código de Barra do Item"_s);
    if (layoutFrom(4.00))
        g.wCampo(kCBarra_I03a, 0, prod.cBarra);
    else if (!isBlank(prod.cBarra))
        alertNotInLayout(u"I03a"_s, u"cBarra"_s, u"Código de Barras próprio ou de terceiros"_s);

    const bool homologacaoNFCe =
        prod.nItem == 1 && FNFe.Ide.tpAmb == taHomologacao && FNFe.Ide.modelo == 65;
    g.wCampo(tcStr, u"I04"_s, u"xProd"_s, 1, 120, 1,
             homologacaoNFCe ? u"NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s : prod.xProd,
             u"Descrição do Produto ou Serviço"_s);

    g.wCampo(kNCM_I05, layoutFrom(2.00) ? 1 : 0, prod.NCM);
    const qsizetype digitosNCM = onlyDigits(prod.NCM).size();
    if (digitosNCM != 2 && digitosNCM != 8)
        g.wAlerta(u"I05"_s, u"NCM"_s, u"Código NCM"_s, kConteudoInvalido);

    GerarDetProdNVE(i);

    const QString CEST = onlyDigits(prod.CEST);
    if (layoutFrom(4.00)) {
        if (!CEST.isEmpty()) {
            g.wCampo(kCEST_I05c, 1, CEST);
            g.wCampo(kIndEscala_I05d, 0, IndEscalaToStr(prod.indEscala));
            g.wCampo(kCNPJFab_I05e, 0, prod.CNPJFab);
        } else if (prod.indEscala != ieNenhum || !isBlank(prod.CNPJFab)) {
            // The scale indicator and the manufacturer belong to the CEST
            // and cannot be written without it.
            g.wAlerta(u"I05c"_s, u"CEST"_s, u"Código Identificador da Substitução Tributária"_s,
                      u"Nenhum valor informado"_s);
        }
        g.wCampo(kCBenef_I05f, 0, prod.cBenef);
    } else {
        if (prod.indEscala != ieNenhum)
            alertNotInLayout(u"I05d"_s, u"indEscala"_s, u"Indicador de Escala de Produção"_s);
        if (!isBlank(prod.CNPJFab))
            alertNotInLayout(u"I05e"_s, u"CNPJFab"_s, u"CNPJ do Fabricante da Mercadoria"_s);
        if (!isBlank(prod.cBenef))
            alertNotInLayout(u"I05f"_s, u"cBenef"_s, u"Código de Benefício Fiscal na UF aplicado ao item"_s);
        if (layoutFrom(3.10))
            g.wCampo(kCEST_I05w, 0, CEST);
        else if (!CEST.isEmpty())
            alertNotInLayout(u"I05w"_s, u"CEST"_s, u"Código Identificador da Substitução Tributária"_s);
    }

    g.wCampo(kEXTIPI_I06, 0, prod.EXTIPI);
    if (layoutBefore(2.00))
        g.wCampo(tcStr, u"I07"_s, u"genero"_s, 1, 2, 0, prod.genero, u"Gênero do produto"_s);
    else if (!isBlank(prod.genero))
        alertNotInLayout(u"I07"_s, u"genero"_s, u"Gênero do produto"_s);
    g.wCampo(kCFOP_I08, 1, onlyDigits(prod.CFOP));
    g.wCampo(kUCom_I09, 1, prod.uCom);
    g.wCampo(kQCom_I10, 1, prod.qCom);
    const TnfeTipoCampo unitario = layoutFrom(2.00) ? tcDe10 : tcDe4;
    campoDecimal(unitario, u"I10a"_s, u"vUnCom"_s, 0, 21, 1, prod.vUnCom, u"Valor Unitário de Comercialização"_s);
    g.wCampo(kVProd_I11, 1, prod.vProd);

    g.wCampo(kCEANTrib_I12, 1, prod.cEANTrib);
    DetSupport::alertaGtin(*this, prod.cEANTrib, u"I12"_s, u"cEANTrib"_s, u"Código de Barra do Item Tributação"_s);
    if (layoutFrom(4.00))
        g.wCampo(kCBarraTrib_I12a, 0, prod.cBarraTrib);
    else if (!isBlank(prod.cBarraTrib))
        alertNotInLayout(u"I12a"_s, u"cBarraTrib"_s, u"Código de Barras próprio ou de terceiros (Tributação)"_s);

    g.wCampo(kUTrib_I13, 1, prod.uTrib);
    g.wCampo(kQTrib_I14, 1, prod.qTrib);
    campoDecimal(unitario, u"I14a"_s, u"vUnTrib"_s, 0, 21, 1, prod.vUnTrib, u"Valor unitário de Tributação"_s);
    g.wCampo(kVFrete_I15, 0, prod.vFrete);
    g.wCampo(kVSeg_I16, 0, prod.vSeg);
    g.wCampo(kVDesc_I17, 0, prod.vDesc);
    if (layoutFrom(2.00)) {
        g.wCampo(kVOutro_I17a, 0, prod.vOutro);
        g.wCampo(kIndTot_I17b, 1, IndicadorTotalToStr(prod.IndTot));
    } else if (!prod.vOutro.isZero()) {
        alertNotInLayout(u"I17a"_s, u"vOutro"_s, u"Outras Despesas Acessórias"_s);
    }

    GerarDetProdDI(i);
    GerarDetProddetExport(i);

    if (layoutFrom(2.00)) {
        // The order and the FCI fill the item's own record, not the last
        // import or export group's.
        setIDNivel(u"I01"_s);
        g.wCampo(kXPed_I30, 0, prod.xPed);
        g.wCampo(kNItemPed_I31, 0, onlyDigits(prod.nItemPed));
        g.wCampo(kNFCI_I70, 0, prod.nFCI);
    } else {
        if (!isBlank(prod.xPed))
            alertNotInLayout(u"I30"_s, u"xPed"_s, u"Pedido"_s);
        if (!onlyDigits(prod.nItemPed).isEmpty())
            alertNotInLayout(u"I31"_s, u"nItemPed"_s, u"Item do Pedido de Compra da DI – adição"_s);
        if (!isBlank(prod.nFCI))
            alertNotInLayout(u"I70"_s, u"nFCI"_s, u"Número de Controle da FCI"_s);
    }

    GerarDetProdRastro(i);

    DetSupport::alertaGruposEspecificos(*this, prod);
    GerarDetProdVeicProd(i);
    GerarDetProdMed(i);
    GerarDetProdArma(i);
    GerarDetProdComb(i);

    if (!isBlank(prod.nRECOPI)) {
        if (layoutFrom(3.10)) {
            g.wCampo(kNRECOPI_L109, 0, prod.nRECOPI);
            if (!CheckRECOPINumber(prod.nRECOPI))
                g.wAlerta(u"L109"_s, u"nRECOPI"_s, u"Número do RECOPI"_s, kConteudoInvalido);
        } else {
            alertNotInLayout(u"L109"_s, u"nRECOPI"_s, u"Número do RECOPI"_s);
        }
    }

    g.wGrupo(u"/prod"_s);
}

void TNFeW::GerarDetProdNVE(int i)
{
    TGerador& g = FGerador;
    const TNVECollection& nves = FNFe.Det.Items(i).Prod.NVE;
    const QString descricao = u"Nomenclatura de Valor Aduaneiro e Estatística"_s;
    if (nves.Count() == 0)
        return;
    if (layoutBefore(3.10)) {
        alertNotInLayout(u"I05a"_s, u"NVE"_s, descricao);
        return;
    }
    for (const TNVECollectionItem& nve : nves) {
        g.wCampo(tcStr, u"I05a"_s, u"NVE"_s, 6, 6, 0, nve.NVE, descricao);
        if (!CheckNVECode(nve.NVE))
            g.wAlerta(u"I05a"_s, u"NVE"_s, descricao, kConteudoInvalido);
    }
    if (nves.Count() > 8)
        alertTooMany(u"I05a"_s, u"NVE"_s, kNumeroItem, 8);
}

void TNFeW::GerarDetProdDI(int i)
{
    TGerador& g = FGerador;
    const TDICollection& dis = FNFe.Det.Items(i).Prod.DI;
    // The declaration number grew with the layouts: 10 in 1.10, 12 up to
    // 3.10, 15 from 4.00.
    const int16_t maxNDI = layoutFrom(4.00) ? 15 : layoutFrom(2.00) ? 12 : 10;

    for (int j = 0; j < dis.Count(); ++j) {
        const TDICollectionItem& di = dis.Items(j);
        g.wGrupo(u"DI"_s, u"I18"_s);
        g.wCampo(tcStr, u"I19"_s, u"nDI"_s, 1, maxNDI, 1, di.nDi, u"Numero do Documento de Importação DI/DSI/DA"_s);
        g.wCampo(tcDat, u"I20"_s, u"dDI"_s, 10, 10, 1, dateValue(di.dDi), u"Data de registro da DI/DSI/DA"_s);
        g.wCampo(tcStr, u"I21"_s, u"xLocDesemb"_s, 1, 60, 1, di.xLocDesemb, u"Local de Desembaraço"_s);
        g.wCampo(tcStr, u"I22"_s, u"UFDesemb"_s, 2, 2, 1, di.UFDesemb,
                 u"Sigla da UF onde ocorreu o Desembaraço Aduaneiro"_s);
        if (!isBrazilianUF(di.UFDesemb))
            g.wAlerta(u"I22"_s, u"UFDesemb"_s, u"Sigla da UF onde ocorreu o Desembaraço Aduaneiro"_s,
                      kConteudoInvalido);
        g.wCampo(tcDat, u"I23"_s, u"dDesemb"_s, 10, 10, 1, dateValue(di.dDesemb), u"Data do Desembaraço Aduaneiro"_s);

        // The transport way, the AFRMM, the import form and the third
        // party's document arrived with 3.10 (3.00 has none of them).
        if (layoutFrom(3.10)) {
            g.wCampo(tcStr, u"I23a"_s, u"tpViaTransp"_s, 1, 2, 1, TipoViaTranspToStr(di.tpViaTransp),
                     u"Via de Transporte Internacional"_s);
            if (di.tpViaTransp == tvPorReboque && layoutBefore(4.00))
                g.wAlerta(u"I23a"_s, u"tpViaTransp"_s, u"Via de Transporte Internacional"_s,
                          u"Valor não existe na versão "_s + QString::number(versao(), 'f', 2) + u" do leiaute"_s);
            g.wCampo(tcDe2, u"I23b"_s, u"vAFRMM"_s, 0, 15, di.tpViaTransp == tvMaritima ? 1 : 0, di.vAFRMM,
                     u"Valor da AFRMM"_s);
            g.wCampo(tcStr, u"I23c"_s, u"tpIntermedio"_s, 1, 1, 1, TipoIntermedioToStr(di.tpIntermedio),
                     u"Forma de Importação"_s);
            g.wCampo(tcStr, u"I23d"_s, u"CNPJ"_s, 14, 14, 0, di.CNPJ, u"CNPJ(MF)"_s);
            g.wCampo(tcStr, u"I23e"_s, u"UFTerceiro"_s, 2, 2, 0, di.UFTerceiro, u"Sigla da UF"_s);
            if (!isBlank(di.UFTerceiro) && !isBrazilianUF(di.UFTerceiro))
                g.wAlerta(u"I23e"_s, u"UFTerceiro"_s, u"Sigla da UF"_s, kConteudoInvalido);
        } else {
            if (!di.vAFRMM.isZero())
                alertNotInLayout(u"I23b"_s, u"vAFRMM"_s, u"Valor da AFRMM"_s);
            if (!isBlank(di.CNPJ))
                alertNotInLayout(u"I23d"_s, u"CNPJ"_s, u"CNPJ(MF)"_s);
            if (!isBlank(di.UFTerceiro))
                alertNotInLayout(u"I23e"_s, u"UFTerceiro"_s, u"Sigla da UF"_s);
        }

        g.wCampo(tcStr, u"I24"_s, u"cExportador"_s, 1, 60, 1, di.cExportador, u"Código do exportador"_s);
        GerarDetProdDIadi(i, j);
        g.wGrupo(u"/DI"_s);
    }
    if (dis.Count() > 100)
        alertTooMany(u"I18"_s, u"DI"_s, kNumeroItem, 100);
}

void TNFeW::GerarDetProdDIadi(int i, int j)
{
    TGerador& g = FGerador;
    const TAdiCollection& adis = FNFe.Det.Items(i).Prod.DI.Items(j).adi;
    // 999 additions and five-digit sequence numbers from 4.00; 100 and
    // three digits before.
    const bool v4 = layoutFrom(4.00);
    const int maximo = v4 ? 999 : 100;

    for (const TAdiCollectionItem& adi : adis) {
        g.wGrupo(u"adi"_s, u"I25"_s);
        g.wCampo(tcInt, u"I26"_s, u"nAdicao"_s, 1, 3, 0, adi.nAdicao, u"Numero da Adição"_s);
        // Optional only from 4.00: before, an addition without number is
        // incomplete.
        if (!v4 && adi.nAdicao <= 0)
            g.wAlerta(u"I26"_s, u"nAdicao"_s, u"Numero da Adição"_s, u"Nenhum valor informado"_s);
        g.wCampo(tcInt, u"I27"_s, u"nSeqAdic"_s, 1, v4 ? 5 : 3, 1, adi.nSeqAdi,
                 u"Numero seqüencial do item dentro da adição"_s);
        g.wCampo(tcStr, u"I28"_s, u"cFabricante"_s, 1, 60, 1, adi.cFabricante, u"Fabricante"_s);
        g.wCampo(tcDe2, u"I29"_s, u"vDescDI"_s, 0, 15, 0, adi.vDescDI, u"Valor do desconto do item da DI – adição"_s);
        if (!isBlank(adi.nDraw)) {
            if (layoutFrom(3.10)) {
                g.wCampo(tcStr, u"I29a"_s, u"nDraw"_s, 1, 20, 0, adi.nDraw, u"Número do Drawback"_s);
                if (!CheckDrawbackNumber(adi.nDraw))
                    g.wAlerta(u"I29a"_s, u"nDraw"_s, u"Número do Drawback"_s, kConteudoInvalido);
            } else {
                alertNotInLayout(u"I29a"_s, u"nDraw"_s, u"Número do Drawback"_s);
            }
        }
        g.wGrupo(u"/adi"_s);
    }
    if (adis.Count() > maximo)
        alertTooMany(u"I25"_s, u"adi"_s, kNumeroItem, maximo);
}

void TNFeW::GerarDetProddetExport(int i)
{
    TGerador& g = FGerador;
    const TdetExportCollection& exports = FNFe.Det.Items(i).Prod.detExport;
    if (exports.Count() == 0)
        return;
    if (layoutBefore(3.10)) {
        alertNotInLayout(u"I50"_s, u"detExport"_s, u"Grupo de informações de exportação para o item"_s);
        return;
    }
    for (const TdetExportCollectionItem& ex : exports) {
        g.wGrupo(u"detExport"_s, u"I50"_s);
        g.wCampo(tcStr, u"I51"_s, u"nDraw"_s, 1, 20, 0, ex.nDraw, u"Número do Drawback"_s);
        if (!isBlank(ex.nDraw) && !CheckDrawbackNumber(ex.nDraw))
            g.wAlerta(u"I51"_s, u"nDraw"_s, u"Número do Drawback"_s, kConteudoInvalido);
        if (!ex.nRE.isEmpty() || !ex.chNFe.isEmpty()) {
            g.wGrupo(u"exportInd"_s, u"I52"_s);
            g.wCampo(tcStr, u"I53"_s, u"nRE"_s, 0, 12, 1, ex.nRE, u"Número do Registro de Exportação"_s);
            if (!CheckRENumber(ex.nRE))
                g.wAlerta(u"I53"_s, u"nRE"_s, u"Número do Registro de Exportação"_s, kConteudoInvalido);
            g.wCampo(tcEsp, u"I54"_s, u"chNFe"_s, 44, 44, 1, core::OnlyDigits(ex.chNFe),
                     u"Chave de acesso das NF-e referenciadas"_s);
            if (!IsValidAccessKey(ex.chNFe))
                g.wAlerta(u"I54"_s, u"chNFe"_s, u"Chave de acesso das NF-e referenciadas"_s, kConteudoInvalido);
            g.wCampo(tcDe4, u"I55"_s, u"qExport"_s, 0, 15, 1, ex.qExport, u"Qtde Exportada"_s);
            g.wGrupo(u"/exportInd"_s);
        }
        g.wGrupo(u"/detExport"_s);
    }
    if (exports.Count() > 500)
        alertTooMany(u"I50"_s, u"detExport"_s, kNumeroItem, 500);
}

void TNFeW::GerarDetProdRastro(int i)
{
    TGerador& g = FGerador;
    const TRastroCollection& lotes = FNFe.Det.Items(i).Prod.rastro;
    if (lotes.Count() == 0)
        return;
    if (layoutBefore(4.00)) {
        alertNotInLayout(u"I80"_s, u"rastro"_s, u"Detalhamento de produto sujeito a rastreabilidade"_s);
        return;
    }
    for (const TRastroCollectionItem& lote : lotes) {
        g.wGrupo(u"rastro"_s, u"I80"_s);
        g.wCampo(tcStr, u"I81"_s, u"nLote"_s, 1, 20, 1, lote.nLote, u"Número do Lote do medicamento"_s);
        g.wCampo(tcDe3, u"I82"_s, u"qLote"_s, 0, 11, 1, lote.qLote, u"Quantidade de produto no Lote do medicamento"_s);
        g.wCampo(tcDat, u"I83"_s, u"dFab"_s, 10, 10, 1, dateValue(lote.dFab), u"Data de fabricação"_s);
        g.wCampo(tcDat, u"I84"_s, u"dVal"_s, 10, 10, 1, dateValue(lote.dVal), u"Data de validade"_s);
        g.wCampo(tcStr, u"I85"_s, u"cAgreg"_s, 1, 20, 0, lote.cAgreg, u"Código de Agregação"_s);
        g.wGrupo(u"/rastro"_s);
    }
    if (lotes.Count() > 500)
        alertTooMany(u"I80"_s, u"rastro"_s, kNumeroItem, 500);
}

void TNFeW::GerarDetProdVeicProd(int i)
{
    TGerador& g = FGerador;
    const TveicProd& veic = FNFe.Det.Items(i).Prod.veicProd;
    if (isBlank(veic.chassi))
        return;
    const bool v2 = layoutFrom(2.00);

    g.wGrupo(u"veicProd"_s, u"J01"_s);
    g.wCampo(tcStr, u"J02"_s, u"tpOp"_s, 1, 1, 1, TipoOperacaoToStr(veic.tpOP), u"Tipo da operação"_s);
    g.wCampo(tcStr, u"J03"_s, u"chassi"_s, 17, 17, 1, veic.chassi, u"Número do chassi"_s);
    g.wCampo(tcStr, u"J04"_s, u"cCor"_s, 1, 4, 1, veic.cCor, u"Cor do Veículo"_s);
    g.wCampo(tcStr, u"J05"_s, u"xCor"_s, 1, 40, 1, veic.xCor, u"Descrição da Cor"_s);
    g.wCampo(tcStr, u"J06"_s, u"pot"_s, 1, 4, 1, veic.pot, u"Potência Motor"_s);
    if (v2)
        g.wCampo(tcStr, u"J07"_s, u"cilin"_s, 1, 4, 1, veic.Cilin, u"Cilindradas"_s);
    else
        g.wCampo(tcStr, u"J07"_s, u"CM3"_s, 4, 4, 1, veic.Cilin, u"Cilindradas"_s);
    g.wCampo(tcStr, u"J08"_s, u"pesoL"_s, 0, 9, 1, veic.pesoL, u"Peso Líquido (em kg)"_s);
    g.wCampo(tcStr, u"J09"_s, u"pesoB"_s, 0, 9, 1, veic.pesoB, u"Peso Bruto (em kg)"_s);
    g.wCampo(tcStr, u"J10"_s, u"nSerie"_s, 0, 9, 1, veic.nSerie, u"Número de série"_s);
    g.wCampo(tcStr, u"J11"_s, u"tpComb"_s, 1, 2, 1, veic.tpComb, u"Tipo de combustível"_s);
    g.wCampo(tcStr, u"J12"_s, u"nMotor"_s, 0, 21, 1, veic.nMotor, u"Número de Motor"_s);
    if (v2)
        g.wCampo(tcStr, u"J13"_s, u"CMT"_s, 1, 9, 1, veic.CMT, u"Capacidade Máxima de Tração"_s);
    else
        g.wCampo(tcStr, u"J13"_s, u"CMKG"_s, 9, 9, 1, veic.CMT, u"Capacidade Máxima de Tração"_s);
    g.wCampo(tcStr, u"J14"_s, u"dist"_s, 0, 4, 1, veic.dist, u"Distância entre os eixos"_s);
    if (!v2)
        g.wCampo(tcStr, u"J15"_s, u"RENAVAM"_s, 9, 9, 0, veic.RENAVAM, u"RENAVAM"_s);
    else if (!isBlank(veic.RENAVAM))
        alertNotInLayout(u"J15"_s, u"RENAVAM"_s, u"RENAVAM"_s);
    g.wCampo(tcInt, u"J16"_s, u"anoMod"_s, 0, 4, 1, veic.anoMod, u"Ano do Modelo de Fabricação"_s);
    g.wCampo(tcInt, u"J17"_s, u"anoFab"_s, 0, 4, 1, veic.anoFab, u"Ano de Fabricação"_s);
    g.wCampo(tcStr, u"J18"_s, u"tpPint"_s, 0, 1, 1, veic.tpPint, u"Tipo de Pintura"_s);
    g.wCampo(tcInt, u"J19"_s, u"tpVeic"_s, veic.tpVeic.Largura(0), 2, 1, int(veic.tpVeic), u"Tipo de Veículo"_s);
    g.wCampo(tcInt, u"J20"_s, u"espVeic"_s, 0, 1, 1, veic.espVeic, u"Espécie de veículo"_s);
    g.wCampo(tcStr, u"J21"_s, u"VIN"_s, 0, 1, 1, veic.VIN, u"Condição do VIN"_s);
    g.wCampo(tcStr, u"J22"_s, u"condVeic"_s, 0, 1, 1, CondicaoVeiculoToStr(veic.condVeic),
             u"Condições do Veículo"_s);
    g.wCampo(tcStr, u"J23"_s, u"cMod"_s, 0, 6, 1, veic.cMod, u"Modelo do Veículo"_s);
    if (v2) {
        g.wCampo(tcStr, u"J24"_s, u"cCorDENATRAN"_s, 0, 2, 1, veic.cCorDENATRAN, u"Código da Cor DENATRAN"_s);
        g.wCampo(tcInt, u"J25"_s, u"lota"_s, veic.lota.Largura(1), 3, 1, int(veic.lota), u"Indicador de lotação"_s);
        g.wCampo(tcInt, u"J26"_s, u"tpRest"_s, 1, 1, 1, veic.tpRest, u"Restrição"_s);
    } else {
        if (!isBlank(veic.cCorDENATRAN))
            alertNotInLayout(u"J24"_s, u"cCorDENATRAN"_s, u"Código da Cor DENATRAN"_s);
        if (veic.lota != 0)
            alertNotInLayout(u"J25"_s, u"lota"_s, u"Indicador de lotação"_s);
        if (veic.tpRest != 0)
            alertNotInLayout(u"J26"_s, u"tpRest"_s, u"Restrição"_s);
    }
    g.wGrupo(u"/veicProd"_s);
}

void TNFeW::GerarDetProdMed(int i)
{
    TGerador& g = FGerador;
    const TmedCollection& meds = FNFe.Det.Items(i).Prod.med;
    // From 4.00 a medicine carries its ANVISA code, and its batches move to
    // rastro; before, the batch is part of med.
    const bool v4 = layoutFrom(4.00);
    const QString descANVISA = u"Código de Produto da ANVISA"_s;
    const QString descIsencao = u"Motivo da isenção da ANVISA"_s;

    for (const TmedCollectionItem& med : meds) {
        g.wGrupo(u"med"_s, u"K01"_s);
        if (v4) {
            g.wCampo(tcStr, u"K01a"_s, u"cProdANVISA"_s, 6, 13, 1, med.cProdANVISA, descANVISA);
            if (!ValidarCodigoANVISA(med.cProdANVISA))
                g.wAlerta(u"K01a"_s, u"cProdANVISA"_s, descANVISA, u"Valor inválido."_s);
            g.wCampo(tcStr, u"K01b"_s, u"xMotivoIsencao"_s, 1, 255, 0, med.xMotivoIsencao, descIsencao);
            if (!isBlank(med.nLote))
                alertNotInLayout(u"K02"_s, u"nLote"_s, u"Número do Lote do medicamento"_s);
            if (!med.qLote.isZero())
                alertNotInLayout(u"K03"_s, u"qLote"_s, u"Quantidade de produto no Lote do medicamento"_s);
            if (med.dFab != 0)
                alertNotInLayout(u"K04"_s, u"dFab"_s, u"Data de fabricação"_s);
            if (med.dVal != 0)
                alertNotInLayout(u"K05"_s, u"dVal"_s, u"Data de validade"_s);
        } else {
            if (!isBlank(med.cProdANVISA))
                alertNotInLayout(u"K01a"_s, u"cProdANVISA"_s, descANVISA);
            if (!isBlank(med.xMotivoIsencao))
                alertNotInLayout(u"K01b"_s, u"xMotivoIsencao"_s, descIsencao);
            g.wCampo(tcStr, u"K02"_s, u"nLote"_s, 1, 20, 1, med.nLote, u"Número do Lote do medicamento"_s);
            g.wCampo(tcDe3, u"K03"_s, u"qLote"_s, 0, 11, 1, med.qLote,
                     u"Quantidade de produto no Lote do medicamento"_s);
            g.wCampo(tcDat, u"K04"_s, u"dFab"_s, 10, 10, 1, dateValue(med.dFab), u"Data de fabricação"_s);
            g.wCampo(tcDat, u"K05"_s, u"dVal"_s, 10, 10, 1, dateValue(med.dVal), u"Data de validade"_s);
        }
        g.wCampo(tcDe2, u"K06"_s, u"vPMC"_s, 0, 15, 1, med.vPMC, u"Preço Máximo ao Consumidor"_s);
        g.wGrupo(u"/med"_s);
    }
    const int maximo = v4 ? 1 : 500;
    if (meds.Count() > maximo)
        alertTooMany(u"K01"_s, u"med"_s, kNumeroItem, maximo);
}

void TNFeW::GerarDetProdArma(int i)
{
    TGerador& g = FGerador;
    const TarmaCollection& armas = FNFe.Det.Items(i).Prod.arma;
    // Serial numbers took 9 characters up to 3.00 and 15 from 3.10.
    const int16_t maxSerie = layoutFrom(3.10) ? 15 : 9;
    for (const TarmaCollectionItem& arma : armas) {
        g.wGrupo(u"arma"_s, u"L01"_s);
        g.wCampo(tcStr, u"L02"_s, u"tpArma"_s, 1, 1, 1, TipoArmaToStr(arma.tpArma),
                 u"Indicador do tipo de arma de fogo"_s);
        g.wCampo(tcStr, u"L03"_s, u"nSerie"_s, 1, maxSerie, 1, arma.nSerie, u"Número de série"_s);
        g.wCampo(tcStr, u"L04"_s, u"nCano"_s, 1, maxSerie, 1, arma.nCano, u"Numero de série do cano"_s);
        g.wCampo(tcStr, u"L05"_s, u"descr"_s, 1, 256, 1, arma.descr, u"Descrição completa"_s);
        g.wGrupo(u"/arma"_s);
    }
    if (armas.Count() > 500)
        alertTooMany(u"L01"_s, u"arma"_s, kNumeroItem, 500);
}

void TNFeW::GerarDetProdComb(int i)
{
    TGerador& g = FGerador;
    const TComb& comb = FNFe.Det.Items(i).Prod.comb;
    if (comb.cProdANP <= 0)
        return;

    const QString descGLP = u"Percentual do GLP derivado do petróleo no produto GLP"_s;
    const QString descGNn = u"Percentual de Gás Natural Nacional – GLGNn para o produto GLP"_s;
    const QString descGNi = u"Percentual de Gás Natural Importado – GLGNi para o produto GLP"_s;
    const QString descPart = u"Valor de partida"_s;
    const QString descANP = u"Descrição do produto conforme ANP"_s;
    const QString descMixGN = u"Percentual de Gás Natural"_s;
    const QString descUFCons = u"Sigla da UF de consumo"_s;

    // From 3.10 the TXT layout files the fuel under a tag of its own (the
    // weapon keeps L01).
    g.wGrupo(u"comb"_s, layoutFrom(3.10) ? u"LA"_s : u"L01"_s);
    g.wCampo(tcInt, u"L102"_s, u"cProdANP"_s, 9, 9, 1, comb.cProdANP, u"Código do produto ANP"_s);

    if (layoutFrom(4.00)) {
        g.wCampo(tcStr, u"LA03"_s, u"descANP"_s, 2, 95, 1, comb.descANP, descANP);
        if (comb.cProdANP == kProdutoGLP) {
            // A whole share (100) goes with two decimals, any other with four.
            auto share = [&g](const QString& ID, const QString& TAG, const Currency& value, const QString& desc) {
                const bool cem = value == Currency::fromInt(100);
                g.wCampo(cem ? tcDe2 : tcDe4, ID, TAG, 1, 7, cem ? 0 : 1, value, desc);
            };
            share(u"LA03a"_s, u"pGLP"_s, comb.pGLP, descGLP);
            share(u"LA03b"_s, u"pGNn"_s, comb.pGNn, descGNn);
            share(u"LA03c"_s, u"pGNi"_s, comb.pGNi, descGNi);
            g.wCampo(tcDe2, u"LA03d"_s, u"vPart"_s, 1, 15, 1, comb.vPart, descPart);
        }
    } else {
        if (!isBlank(comb.descANP))
            alertNotInLayout(u"LA03"_s, u"descANP"_s, descANP);
        if (!comb.pGLP.isZero())
            alertNotInLayout(u"LA03a"_s, u"pGLP"_s, descGLP);
        if (!comb.pGNn.isZero())
            alertNotInLayout(u"LA03b"_s, u"pGNn"_s, descGNn);
        if (!comb.pGNi.isZero())
            alertNotInLayout(u"LA03c"_s, u"pGNi"_s, descGNi);
        if (!comb.vPart.isZero())
            alertNotInLayout(u"LA03d"_s, u"vPart"_s, descPart);
    }

    // The natural-gas share exists in 3.10 only.
    if (layoutFrom(3.10) && layoutBefore(4.00))
        g.wCampo(tcDe4, u"L102a"_s, u"pMixGN"_s, 0, 6, 0, comb.pMixGN, descMixGN);
    else if (!comb.pMixGN.isZero())
        alertNotInLayout(u"L102a"_s, u"pMixGN"_s, descMixGN);

    if (!isBlank(comb.CODIF))
        g.wCampo(tcEsp, u"L103"_s, u"CODIF"_s, 0, 21, 1, comb.CODIF, u"Código de autorização / registro do CODIF"_s);
    if (!comb.qTemp.isZero())
        g.wCampo(tcDe4, u"L104"_s, u"qTemp"_s, 1, 16, 1, comb.qTemp,
                 u"Quantidade de combustível faturada à temperatura ambiente."_s);

    // Before 2.00 the fuel's ICMS goes in ICMSComb, which that layout always
    // requires; from 2.00 the consumer's state takes its place and the fuel
    // ICMS groups no longer exist.
    if (layoutFrom(2.00)) {
        g.wCampo(tcStr, u"L120"_s, u"UFCons"_s, 2, 2, 1, comb.UFcons, descUFCons);
        if (!IsValidUF(comb.UFcons))
            g.wAlerta(u"L120"_s, u"UFcons"_s, descUFCons, kConteudoInvalido);
        GerarDetProdCombCIDE(i);
        if (comb.encerrante.nBico > 0)
            GerarDetProdCombEncerrante(i);
        if (DetSupport::temValoresICMS(comb) || !isBlank(comb.ICMSCons.UFcons)) {
            if (comb.ICMS.vBCICMS.isPositive() || comb.ICMS.vICMS.isPositive() || comb.ICMS.vBCICMSST.isPositive() ||
                comb.ICMS.vICMSST.isPositive())
                alertNotInLayout(u"L109"_s, u"ICMSComb"_s, u"ICMS do combustível"_s);
            if (DetSupport::temICMSInter(comb))
                alertNotInLayout(u"L114"_s, u"ICMSInter"_s, u"ICMS ST da UF de destino"_s);
            if (DetSupport::temICMSCons(comb))
                alertNotInLayout(u"L117"_s, u"ICMSCons"_s, u"ICMS ST da UF de consumo"_s);
        }
    } else {
        if (!isBlank(comb.UFcons))
            alertNotInLayout(u"L120"_s, u"UFCons"_s, descUFCons);
        GerarDetProdCombCIDE(i);
        GerarDetProdCombICMS(i);
        if (DetSupport::temICMSInter(comb))
            GerarDetProdCombICMSInter(i);
        if (DetSupport::temICMSCons(comb))
            GerarDetProdCombICMSCons(i);
        if (comb.encerrante.nBico > 0)
            alertNotInLayout(u"LA11"_s, u"encerrante"_s, u"Grupo de informações do encerrante"_s);
    }

    g.wGrupo(u"/comb"_s);
}

void TNFeW::GerarDetProdCombCIDE(int i)
{
    TGerador& g = FGerador;
    const TCIDE& cide = FNFe.Det.Items(i).Prod.comb.CIDE;
    if (!cide.qBCProd.isPositive() && !cide.vAliqProd.isPositive() && !cide.vCIDE.isPositive())
        return;
    g.wGrupo(u"CIDE"_s, u"L105"_s);
    g.wCampo(tcDe4, u"L106"_s, u"qBCProd"_s, 1, 16, 1, cide.qBCProd, u"BC da CIDE"_s);
    g.wCampo(tcDe4, u"L107"_s, u"vAliqProd"_s, 1, 15, 1, cide.vAliqProd, u"Valor da alíquota (em reais)"_s);
    g.wCampo(tcDe2, u"L108"_s, u"vCIDE"_s, 1, 15, 1, cide.vCIDE, u"Valor da CIDE"_s);
    g.wGrupo(u"/CIDE"_s);
}

void TNFeW::GerarDetProdCombEncerrante(int i)
{
    TGerador& g = FGerador;
    const Tencerrante& enc = FNFe.Det.Items(i).Prod.comb.encerrante;
    // The pump meter readings arrived with 3.10.
    if (layoutBefore(3.10)) {
        alertNotInLayout(u"LA11"_s, u"encerrante"_s, u"Grupo de informações do encerrante"_s);
        return;
    }
    g.wGrupo(u"encerrante"_s, u"LA11"_s);
    g.wCampo(tcInt, u"LA12"_s, u"nBico"_s, 1, 3, 1, enc.nBico, u"Número de identificação do bico"_s);
    g.wCampo(tcInt, u"LA13"_s, u"nBomba"_s, 1, 3, 0, enc.nBomba, u"Número de identificação da bomba"_s);
    g.wCampo(tcInt, u"LA14"_s, u"nTanque"_s, 1, 3, 1, enc.nTanque, u"Número de identificação do tanque"_s);
    g.wCampo(tcDe3, u"LA15"_s, u"vEncIni"_s, 1, 15, 1, enc.vEncIni, u"Valor do Encerrante no início do abastecimento"_s);
    g.wCampo(tcDe3, u"LA16"_s, u"vEncFin"_s, 1, 15, 1, enc.vEncFin, u"Valor do Encerrante no final do abastecimento"_s);
    g.wGrupo(u"/encerrante"_s);
}

void TNFeW::GerarDetProdCombICMS(int i)
{
    TGerador& g = FGerador;
    const TICMSComb& icms = FNFe.Det.Items(i).Prod.comb.ICMS;
    g.wGrupo(u"ICMSComb"_s, u"L109"_s);
    g.wCampo(tcDe2, u"L110"_s, u"vBCICMS"_s, 1, 15, 1, icms.vBCICMS, u"BC do ICMS"_s);
    g.wCampo(tcDe2, u"L111"_s, u"vICMS"_s, 1, 15, 1, icms.vICMS, u"Valor do ICMS"_s);
    g.wCampo(tcDe2, u"L112"_s, u"vBCICMSST"_s, 1, 15, 1, icms.vBCICMSST, u"BC do ICMS ST retido"_s);
    g.wCampo(tcDe2, u"L113"_s, u"vICMSST"_s, 1, 15, 1, icms.vICMSST, u"Valor do ICMS Substituição Tributaria"_s);
    g.wGrupo(u"/ICMSComb"_s);
}

void TNFeW::GerarDetProdCombICMSInter(int i)
{
    TGerador& g = FGerador;
    const TICMSInter& inter = FNFe.Det.Items(i).Prod.comb.ICMSInter;
    g.wGrupo(u"ICMSInter"_s, u"L114"_s);
    g.wCampo(tcDe2, u"L115"_s, u"vBCICMSSTDest"_s, 1, 15, 1, inter.vBCICMSSTDest, u"BC do ICMS ST da UF de destino"_s);
    g.wCampo(tcDe2, u"L116"_s, u"vICMSSTDest"_s, 1, 15, 1, inter.vICMSSTDest,
             u"Valor do ICMS Substituição Tributaria da UF de Destino"_s);
    g.wGrupo(u"/ICMSInter"_s);
}

void TNFeW::GerarDetProdCombICMSCons(int i)
{
    TGerador& g = FGerador;
    const TICMSCons& cons = FNFe.Det.Items(i).Prod.comb.ICMSCons;
    const QString descUFCons = u"Sigla da UF de consumo"_s;
    g.wGrupo(u"ICMSCons"_s, u"L117"_s);
    g.wCampo(tcDe2, u"L118"_s, u"vBCICMSSTCons"_s, 1, 15, 1, cons.vBCICMSSTCons, u"Valor do ICMS ST da UF de consumo"_s);
    g.wCampo(tcDe2, u"L119"_s, u"vICMSSTCons"_s, 1, 15, 1, cons.vICMSSTCons,
             u"Valor do ICMS Substituição Tributaria da UF de Consumo"_s);
    g.wCampo(tcStr, u"L120"_s, u"UFCons"_s, 2, 2, 1, cons.UFcons, descUFCons);
    if (!IsValidUF(cons.UFcons))
        g.wAlerta(u"L120"_s, u"UFcons"_s, descUFCons, kConteudoInvalido);
    g.wGrupo(u"/ICMSCons"_s);
}

void TNFeW::GerarDetImpostoDevol(int i)
{
    TGerador& g = FGerador;
    const TDetCollectionItem& item = FNFe.Det.Items(i);
    // The returned-goods group arrived with 3.10.
    if (layoutBefore(3.10)) {
        alertNotInLayout(u"U50"_s, u"impostoDevol"_s, u"Informação do Imposto devolvido"_s);
        return;
    }
    g.wGrupo(u"impostoDevol"_s, u"U50"_s);
    g.wCampo(tcDe2, u"U51"_s, u"pDevol"_s, 1, 5, 1, item.pDevol, u"Percentual da Mercadoria Devolvida"_s);
    // 3.10's TXT keeps the returned IPI in impostoDevol's own record.
    if (layoutFrom(4.00)) {
        g.wGrupo(u"IPI"_s, u"U60"_s);
    } else {
        g.wGrupo(u"IPI"_s);
        setIDNivel(u"U50"_s);
    }
    g.wCampo(tcDe2, u"U61"_s, u"vIPIDevol"_s, 1, 15, 1, item.vIPIDevol, u"Valor do IPI Devolvido"_s);
    g.wGrupo(u"/IPI"_s);
    g.wGrupo(u"/impostoDevol"_s);
}

void TNFeW::GerarDetObsItem(int i)
{
    TGerador& g = FGerador;
    const TDetCollectionItem& item = FNFe.Det.Items(i);
    if (item.obsCont.xTexto.isEmpty() && item.obsFisco.xTexto.isEmpty())
        return;
    // The item observations arrived with 4.00.
    if (layoutBefore(4.00)) {
        alertNotInLayout(u"VA01"_s, u"obsItem"_s, u"Grupo de observações de uso livre (para o item da NF-e)"_s);
        return;
    }

    auto observacao = [&g](const TobsItem& obs, const QString& grupo, const QString& idGrupo,
                           const QString& idCampo, const QString& idTexto) {
        if (obs.xTexto.isEmpty())
            return;
        g.wGrupo(grupo + u" xCampo=\""_s + EscapeXmlAttribute(obs.xCampo) + u'"', idGrupo);
        const QString xCampo = core::Trim(obs.xCampo);
        if (xCampo.size() > 20)
            g.wAlerta(idCampo, u"xCampo"_s, u"Identificação do Campo"_s, u"Tamanho maior que o máximo permitido"_s);
        if (xCampo.isEmpty())
            g.wAlerta(idCampo, u"xCampo"_s, u"Identificação do Campo"_s, u"Nenhum valor informado"_s);
        g.wCampo(tcStr, idTexto, u"xTexto"_s, 1, 60, 1, obs.xTexto, u"Conteúdo do Campo"_s);
        g.wGrupo(u'/' + grupo);
    };

    g.wGrupo(u"obsItem"_s, u"VA01"_s);
    observacao(item.obsCont, u"obsCont"_s, u"VA02"_s, u"VA03"_s, u"VA04"_s);
    observacao(item.obsFisco, u"obsFisco"_s, u"VA05"_s, u"VA06"_s, u"VA07"_s);
    g.wGrupo(u"/obsItem"_s);
}

bool TNFeW::ValidarCodigoANVISA(const QString& codigo) const
{
    // Six characters are only right for the word of an exempt product; any
    // other length is left to the field's own size check.
    return !(codigo.size() == 6 && codigo != u"ISENTO");
}

} // namespace lorvane::nfe
