#include "nfe/page/page_groups.h"

#include "core/util/string_routines.h"
#include "core/util/text.h"
#include "nfe/model/nfe_document.h"
#include "nfe/page/conversion_report.h"
#include "nfe/page/html_form_reader.h"
#include "nfe/page/html_to_xml_converter.h"
#include "nfe/page/page_address.h"
#include "nfe/rules/code_tables.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace lorvane::nfe {

namespace {

// The value shown beside the label: a page whose value the file cannot
// hold is refused by that label.
core::Currency money(const QString& shown, const QString& label)
{
    return THTMLToXMLConverter::PageMoney(shown, label);
}

// The label's one form, for the values below.
core::Currency money(TPagePart& box, const char* label)
{
    return money(box.Text(upperList({label})), QString::fromUtf8(label));
}

int integer(TPagePart& box, const char* label)
{
    return THTMLToXMLConverter::PageInteger(box.Text(upperList({label})), QString::fromUtf8(label));
}

template <class Place>
void ReadPlace(const TPagePart& page, const QStringList& title, Place& place)
{
    const std::unique_ptr<TPagePart> box = page.Box(title, true);
    if (!box->Found())
        return;
    TPagePart& f = *box;
    place.CNPJCPF = core::OnlyDigits(f.Has(L({"CNPJ"})) ? f.Text(L({"CNPJ"})) : f.Text(L({"CPF"})));
    SplitAddress(f.Text(L({"Logradouro", "Endereço"})), place);
    place.xBairro = f.Text(L({"Bairro", "Bairro / Distrito"}));
    SetMunicipality(f.Text(L({"Município"})), place);
    place.UF = f.Text(L({"UF"})).left(2);
}

// "Observações do Contribuinte" and "Observações do Fisco": a table of
// field names and texts under a head of two labels.
template <class Collection>
void ReadObservationTable(const TPagePart& tab, const QStringList& title, Collection& out)
{
    const std::unique_ptr<TPagePart> box = tab.Box(title);
    const QStringList values = box->ValuesAfter(L({"Texto"}));
    for (qsizetype i = 0; i + 1 < values.size(); i += 2) {
        auto& o = out.New();
        o.xCampo = values[i];
        o.xTexto = values[i + 1];
    }
}

void ReadObservations(const TPagePart& tab, TInfAdic& infAdic)
{
    ReadObservationTable(tab, L({"Observações do Contribuinte"}), infAdic.obsCont);
    ReadObservationTable(tab, L({"Observações do Fisco"}), infAdic.obsFisco);
}


// "Documentos Fiscais Referenciados": one box per document, of the kind its
// title names, in the order the invoice lists them.
void ReadReferences(const TPagePart& tab, TNFrefCollection& refs)
{
    enum Kind { NF, NFe, NFP, CTe, ECF };
    const std::pair<Kind, const QStringList*> kinds[] = {
        {NF, &L({"Nota Fiscal"})},
        {NFe, &L({"Nota Fiscal Eletrônica"})},
        {NFP, &L({"Nota Fiscal de Produtor Rural"})},
        {CTe, &L({"Conhecimento de Transporte Eletrônico"})},
        {ECF, &L({"Informações do Cupom Fiscal"})},
    };
    std::vector<std::pair<Kind, std::unique_ptr<TPagePart>>> boxes;
    for (const auto& [kind, titles] : kinds)
        for (std::unique_ptr<TPagePart>& box : tab.Boxes(*titles))
            boxes.emplace_back(kind, std::move(box));
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const auto& a, const auto& b) { return a.second->Start() < b.second->Start(); });
    for (auto& [kind, box] : boxes) {
        TPagePart& f = *box;
        TNFrefCollectionItem& ref = refs.New();
        bool ok = false;
        switch (kind) {
        case NFe:
            ref.refNFe = core::OnlyDigits(f.Text(L({"Chave de Acesso"})));
            break;
        case CTe:
            ref.refCTe = core::OnlyDigits(f.Text(L({"Chave de Acesso"})));
            break;
        case NF:
            ref.RefNF.cUF = integer(f, "Código da UF");
            ref.RefNF.AAMM = core::OnlyDigits(f.Text(L({"Ano / Mês"})));
            ref.RefNF.CNPJ = core::OnlyDigits(f.Text(L({"CNPJ"})));
            ref.RefNF.modelo = THTMLToXMLConverter::PageInteger(f.Text(L({"Modelo"})).left(2), u"Modelo");
            ref.RefNF.serie = integer(f, "Série");
            ref.RefNF.nNF = integer(f, "Número");
            break;
        case NFP:
            ref.RefNFP.cUF = integer(f, "Código da UF");
            ref.RefNFP.AAMM = core::OnlyDigits(f.Text(L({"Ano / Mês"})));
            ref.RefNFP.CNPJCPF = core::OnlyDigits(f.Has(L({"CNPJ"})) ? f.Text(L({"CNPJ"})) : f.Text(L({"CPF"})));
            ref.RefNFP.IE = f.Text(L({"IE"}));
            ref.RefNFP.modelo = f.Text(L({"Modelo do Documento Fiscal"})).left(2);
            ref.RefNFP.serie = integer(f, "Série do Documento Fiscal");
            ref.RefNFP.nNF = integer(f, "Número do Documento Fiscal");
            break;
        case ECF:
            ref.RefECF.modelo = StrToECFModRef(ok, f.Text(L({"Modelo de Documento Fiscal"})).left(2));
            ref.RefECF.nECF = f.Text(L({"Número de Ordem Sequencial do ECF"}));
            ref.RefECF.nCOO = f.Text(L({"Número do Contador de Ordem de Operação"}));
            break;
        }
    }
}

} // namespace

void ReadPickupAndDelivery(const TPagePart& page, TNFe& nfe)
{
    ReadPlace(page, L({"Local de Retirada"}), nfe.Retirada);
    ReadPlace(page, L({"Local de Entrega"}), nfe.Entrega);
}

void ReadAdditionalGroups(TPagePart& additionalInfo, TNFe& nfe, TConversionReport& report)
{
    if (!additionalInfo.Found())
        return;
    const QString entered = additionalInfo.Text(L({"Entrada em Contingência"}));
    if (!entered.isEmpty()) {
        nfe.Ide.dhCont = THTMLFormReader::AsDate(entered.left(19));
        nfe.Ide.xJust = additionalInfo.Text(L({"Justificativa"}));
        if (entered.size() > 19)
            report.NotKeptByLayout(QStringLiteral("dhCont"), QStringLiteral("Fuso horário da entrada em contingência"),
                                   entered);
    }
    ReadObservations(additionalInfo, nfe.InfAdic);
    ReadReferences(additionalInfo, nfe.Ide.NFref);
    if (const std::unique_ptr<TPagePart> box = additionalInfo.Box(L({"Exportação"})); box->Found()) {
        TExporta& e = nfe.exporta;
        // One place and one UF shown for both layouts' names of them.
        e.xLocEmbarq = box->Text(L({"Local de Embarque"}));
        e.xLocExporta = e.xLocEmbarq;
        e.UFembarq = box->Text(L({"UF de Embarque"})).left(2);
        e.UFSaidaPais = e.UFembarq;
        const QString dispatch = box->Text(L({"Descrição Local Despacho"}));
        if (!dispatch.isEmpty()) {
            e.xLocDespacho = dispatch;
            report.Lose({QStringLiteral("Exportação"), QStringLiteral("Descrição Local Despacho"), dispatch,
                         TConversionReport::NotInLayout(), QStringLiteral("xLocDespacho"), 0});
        }
    }
    if (const std::unique_ptr<TPagePart> box = additionalInfo.Box(L({"Informações de Compra"})); box->Found()) {
        TCompra& c = nfe.compra;
        c.xNEmp = box->Text(L({"Nota de Empenho"}));
        c.xPed = box->Text(L({"Pedido"}));
        c.xCont = box->Text(L({"Contrato"}));
    }
}

void ReadItemGroups(TPagePart& item, TDetCollectionItem& det, TConversionReport& report)
{
    TProd& prod = det.Prod;
    prod.nFCI = item.Text(L({"Número da FCI"}));
    const QString where = QStringLiteral("Item %1").arg(prod.nItem);

    // A product's own observations (layout 4.00) have no place in 2.00:
    // each is named, field and text.
    const std::pair<const QStringList*, const char*> observations[] = {
        {&L({"Observações do Contribuinte"}), "Observações do Contribuinte"},
        {&L({"Observações do Fisco"}), "Observações do Fisco"},
    };
    for (const auto& [title, shownTitle] : observations) {
        const QStringList values = item.Box(*title)->ValuesAfter(L({"Texto"}));
        for (qsizetype i = 0; i + 1 < values.size(); i += 2)
            report.Lose({where + QStringLiteral(" – ") + QString::fromUtf8(shownTitle), values[i], values[i + 1],
                         TConversionReport::NotInLayout(), QStringLiteral("obsItem"), prod.nItem});
    }

    if (const std::unique_ptr<TPagePart> box = item.Box(L({"Imposto de Importação"})); box->Found()) {
        TII& ii = det.Imposto.II;
        ii.vBc = money(*box, "Base de Cálculo");
        ii.vDespAdu = money(*box, "Despesas Aduaneiras");
        ii.vII = money(*box, "Imposto de Importação");
        ii.vIOF = money(*box, "IOF");
    }

    // Each declaration starts at its number; its additions follow it, each
    // showing every label of its own.
    const std::unique_ptr<TPagePart> imports = item.Box(L({"Documentos de Importação"}));
    for (const std::unique_ptr<TPagePart>& part : imports->SplitAt(L({"Número"}))) {
        TPagePart& f = *part;
        TDICollectionItem& di = prod.DI.New();
        di.nDi = f.Text(L({"Número"}));
        di.dDi = THTMLFormReader::AsDate(f.Text(L({"Data de registro"})));
        di.cExportador = f.Text(L({"Código do Exportador"}));
        di.UFDesemb = f.Text(L({"UF do desembaraço"})).left(2);
        di.dDesemb = THTMLFormReader::AsDate(f.Text(L({"Data do desembaraço"})));
        di.xLocDesemb = f.Text(L({"Local do desembaraço aduaneiro"}));
        // Shown from layout 3.10 on ("01 = Marítima"); the writer names what
        // 2.00 cannot hold.
        bool ok = false;
        const QString via = f.Text(L({"Via Transporte Internacional"})).left(2);
        if (!via.isEmpty())
            di.tpViaTransp = StrToTipoViaTransp(ok, QString::number(via.toInt()));
        const QString afrmm = f.Text(L({"Valor da AFRMM"}));
        di.vAFRMM = money(afrmm, QStringLiteral("Valor da AFRMM"));
        report.Saw(QStringLiteral("vAFRMM"), prod.nItem, where + QStringLiteral(" – Documentos de Importação"),
                   QStringLiteral("Valor da AFRMM"), afrmm);
        const QString intermediary = f.Text(L({"Forma de Importação Intermediação"})).left(2);
        if (!intermediary.isEmpty())
            di.tpIntermedio = StrToTipoIntermedio(ok, QString::number(intermediary.toInt()));
        const QString buyer = f.Text(L({"CNPJ Adquirente/Encomendante"}));
        di.CNPJ = core::OnlyDigits(buyer);
        const QString buyerState = f.Text(L({"Sigla UF Adquirente/Encomendante"}));
        di.UFTerceiro = buyerState.left(2);
        const QString imports = where + QStringLiteral(" – Documentos de Importação");
        report.Saw(QStringLiteral("CNPJ"), prod.nItem, imports, QStringLiteral("CNPJ Adquirente/Encomendante"), buyer);
        report.Saw(QStringLiteral("UFTerceiro"), prod.nItem, imports, QStringLiteral("Sigla UF Adquirente/Encomendante"),
                   buyerState);
        while (f.Has(L({"Adição"}))) {
            TAdiCollectionItem& adi = di.adi.New();
            adi.nAdicao = integer(f, "Adição");
            adi.nSeqAdi = integer(f, "Item");
            adi.cFabricante = f.Text(L({"Código Fabricante Estrangeiro"}));
            adi.vDescDI = money(f, "Valor do Desconto");
            adi.nDraw = f.Text(L({"Número Drawback"}));
            report.Saw(QStringLiteral("nDraw"), prod.nItem, imports, QStringLiteral("Número Drawback"), adi.nDraw);
        }
    }

    // Each medicine shows every label of its own. Layout 2.00 wants its
    // batch and dates, which a page of layout 4.00 leaves empty (the batch
    // went to the product's traceability, which the page does not show):
    // such a medicine is not written, and its price is told.
    if (const std::unique_ptr<TPagePart> box = item.Box(L({"Detalhamento específico dos medicamentos"}));
        box->Found()) {
        TPagePart& f = *box;
        while (f.Has(L({"Preço Máximo Consumidor"}))) {
            TmedCollectionItem med;
            med.nLote = f.Text(L({"Nro. do Lote"}));
            med.qLote = money(f, "Quantidade de produtos no lote");
            med.dFab = THTMLFormReader::AsDate(f.Text(L({"Data de fabricação"})));
            med.dVal = THTMLFormReader::AsDate(f.Text(L({"Data de validade"})));
            const QString price = f.Text(L({"Preço Máximo Consumidor"}));
            med.vPMC = money(price, QStringLiteral("Preço Máximo Consumidor"));
            if (med.nLote.isEmpty() || med.dFab == 0 || med.dVal == 0) {
                report.Lose({where + QStringLiteral(" – Medicamento"), QStringLiteral("Preço Máximo Consumidor"), price,
                             QStringLiteral("não gravado: o leiaute 2.00 exige o lote e as datas do medicamento, que a "
                                            "página não mostra"),
                             QStringLiteral("vPMC"), prod.nItem});
                continue;
            }
            prod.med.New() = med;
        }
    }

    if (const std::unique_ptr<TPagePart> box = item.Box(L({"Detalhamento específico de combustível"}));
        box->Found()) {
        TComb& comb = prod.comb;
        TPagePart& f = *box;
        comb.cProdANP = integer(f, "Código do Produto da ANP");
        const QString mix = f.Text(L({"Percentual Gás Natural"}));
        comb.pMixGN = money(mix, QStringLiteral("Percentual Gás Natural"));
        report.Saw(QStringLiteral("pMixGN"), prod.nItem, where + QStringLiteral(" – Combustível"),
                   QStringLiteral("Percentual Gás Natural"), mix);
        comb.CODIF = f.Text(L({"CODIF"}));
        comb.qTemp = money(f, "Quantidade Combustível Faturada");
        comb.UFcons = f.Text(L({"UF de Consumo"})).left(2);
        // The contribution's box follows the fuel's, inside the item.
        if (const std::unique_ptr<TPagePart> cide = item.Box(L({"CIDE"})); cide->Found()) {
            comb.CIDE.qBCProd = money(*cide, "Quant. Base de Cálculo");
            comb.CIDE.vAliqProd = money(*cide, "Valor da Alíquota (R$)");
            comb.CIDE.vCIDE = money(*cide, "Valor");
        }
    }
}

} // namespace lorvane::nfe
