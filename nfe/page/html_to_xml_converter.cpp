#include "nfe/page/html_to_xml_converter.h"

#include "core/util/currency.h"
#include "core/util/date_time.h"
#include "core/util/exception.h"
#include "core/util/logger.h"
#include "core/util/string_routines.h"
#include "core/util/text.h"
#include "nfe/model/nfe_document.h"
#include "nfe/rules/code_tables.h"
#include "nfe/rules/nfe_code_tables.h"
#include "nfe/rules/nfe_rules.h"
#include "nfe/xml/nfe_writer.h"

#include <QFileInfo>

#include <algorithm>

namespace lorvane::nfe {

using core::Currency;
using core::TDateTime;

namespace {

const QString kProductMarker = QStringLiteral("#PRODUTO#");
const QString kInstallmentMarker = QStringLiteral("#TRCOL3#");
const QString kTaxMunicipalityLabel = QStringLiteral("Município da Ocorrência do Fato Gerador do ICMS");

// Labelled values read either from the reader's current group or from a text
// of their own; each value is removed from where it was read.
class Fields {
public:
    explicit Fields(THTMLFormReader& reader) : fReader(reader) {}
    Fields(THTMLFormReader& reader, QString& text) : fReader(reader), fText(&text) {}

    QString Text(const QString& label, int maxLength = 0)
    {
        QString value;
        if (fText)
            fReader.GetField(*fText, label, value, maxLength);
        else
            fReader.GetField(label, maxLength, value);
        return value;
    }
    QString Digits(const QString& label) { return core::OnlyDigits(Text(label)); }
    int Integer(const QString& label, int maxLength = 0) { return THTMLFormReader::AsInteger(Text(label, maxLength)); }
    TDateTime Date(const QString& label) { return THTMLFormReader::AsDate(Text(label)); }
    double Floating(const QString& label) { return THTMLFormReader::AsFloat(Text(label)); }
    Currency Money(const QString& label) { return Currency::fromDouble(Floating(label)); }

    // The portal shows a code with its meaning ("9 - Outros"); the code is
    // the shown text cut to the code's length, without the blank that a
    // shorter code leaves behind.
    QString CodeText(const QString& label, int maxLength) { return core::Trim(Text(label, maxLength)); }
    int CodeInteger(const QString& label, int maxLength)
    {
        return THTMLFormReader::AsInteger(CodeText(label, maxLength));
    }
    template <class E>
    E Code(E (*toValue)(bool&, const QString&), const QString& label, int maxLength)
    {
        bool ok = false;
        return toValue(ok, CodeText(label, maxLength));
    }

private:
    THTMLFormReader& fReader;
    QString* fText = nullptr;
};

// "RUA DAS FLORES, 120 FUNDOS": street up to the first ", ", number up to
// the next blank, complement the rest.
template <class Address>
void SplitAddress(const QString& text, Address& address)
{
    const qsizetype comma = text.indexOf(QLatin1String(", "));
    if (comma < 0) {
        address.xLgr = text;
        address.nro.clear();
        address.xCpl.clear();
        return;
    }
    address.xLgr = text.left(comma);
    const QStringView rest = QStringView(text).mid(comma + 2);
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        address.nro = rest.toString();
        address.xCpl.clear();
    } else {
        address.nro = rest.left(blank).toString();
        address.xCpl = rest.mid(blank + 1).toString();
    }
}

// "3550308 - SAO PAULO": the municipality's code and, after it, its name.
// The name is required in the written address; a value that does not begin
// with a seven-digit code gives no name.
template <class Address>
void SetMunicipality(const QString& shown, Address& address)
{
    const QString text = core::Trim(shown);
    address.cMun = THTMLFormReader::AsInteger(text.left(7));
    const QString code = text.left(7);
    if (code.size() < 7 || !std::all_of(code.begin(), code.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; }))
        return;
    qsizetype at = 7;
    while (at < text.size() && (text[at] == QLatin1Char(' ') || text[at] == QLatin1Char('-')))
        ++at;
    address.xMun = text.mid(at);
}

QString LastDigitsBeforeCheckDigit(const QString& key)
{
    // The 8 characters that end one before the last (36 to 43 of 44); a
    // shorter key gives what it has from its start.
    const qsizetype start = std::max<qsizetype>(key.size() - 9, 0);
    return key.mid(start, 8);
}

} // namespace

THTMLToXMLConverter::THTMLToXMLConverter()
{
    const QString& sep = FieldSep();
    AddReplacement(QStringLiteral("\n"), QStringLiteral(" "));
    AddReplacement(QStringLiteral("\"toggle box\">"), QStringLiteral(">") + kProductMarker);
    AddReplacement(QStringLiteral("<tr class=\"col-3\"><td><span>"), kInstallmentMarker);
    AddReplacement(QStringLiteral("<fieldset"), sep + QStringLiteral("<"));
    AddReplacement(QStringLiteral("<td class=\"fixo-prod-serv-"), sep + QStringLiteral("<"));
    AddReplacement(QStringLiteral("<label>"), sep);
    AddReplacement(QStringLiteral("<td>"), sep);
}

THTMLToXMLConverter::~THTMLToXMLConverter() = default;

void THTMLToXMLConverter::Convert()
{
    fNFe = std::make_unique<TNFe>();
    TNFe& nfe = *fNFe;
    Fields f(*this);

    QString key;
    if (FindGroup(QStringLiteral("Dados Gerais")))
        key = f.Digits(QStringLiteral("Chave de acesso"));
    nfe.infNFe.ID = key;

    if (FindGroup(QStringLiteral("Emitente")))
        nfe.Ide.cUF = UFAbbrevToCode(f.Text(QStringLiteral("UF"), 2));

    if (FindGroup(QStringLiteral("Dados da NF-e"))) {
        const QString piece = LastDigitsBeforeCheckDigit(key);
        bool ok = false;
        const int code = piece.toInt(&ok);
        if (!ok)
            throw core::EConvertError(
                QStringLiteral("A chave de acesso \"%2\" mostrada na página não traz o código numérico da NF-e "
                               "('%1' não é um número); nenhum arquivo da NF-e foi gravado.")
                    .arg(piece, key));
        // A code of 0 would make the writer draw a random one, and the file
        // would no longer carry the key the page shows; -2 is written as 0.
        nfe.Ide.cNF = code == 0 ? -2 : code;
        nfe.Ide.nNF = f.Integer(QStringLiteral("Número"));
        nfe.Ide.dEmi = f.Date(QStringLiteral("Data de Emissão"));
        nfe.Ide.dSaiEnt = f.Date(QStringLiteral("Data/Hora de Saída ou da Entrada"));
        // The 2.00 layout carries the exit's time in an element of its own,
        // apart from its date.
        nfe.Ide.hSaiEnt = core::TimeOf(nfe.Ide.dSaiEnt);
        nfe.Ide.modelo = f.Integer(QStringLiteral("Modelo"));
        nfe.Ide.serie = f.Integer(QStringLiteral("Série"));
        // Shown as "3550308 - SAO PAULO" or as the code alone; the portal
        // may show it in the issuer's part of the page, which this group
        // reaches as it runs to the end of the page.
        nfe.Ide.cMunFG = f.Integer(kTaxMunicipalityLabel, 7);
    }

    if (FindGroup(QStringLiteral("Destinatário"))) {
        nfe.Ide.idDest = f.Code(StrToDestinoOperacao, QStringLiteral("Destino da operação"), 1);
        nfe.Ide.indFinal = f.Code(StrToConsumidorFinal, QStringLiteral("Consumidor final"), 1);
        nfe.Ide.indPres = f.Code(StrToPresencaComprador, QStringLiteral("Presença do Comprador"), 1);
    }

    if (FindGroup(QStringLiteral("Emissão"))) {
        nfe.Ide.procEmi = f.Code(StrToProcessoEmissao, QStringLiteral("Processo"), 1);
        nfe.Ide.verProc = f.Text(QStringLiteral("Versão do Processo"));
        nfe.Ide.tpEmis = f.Code(StrToTipoEmissao, QStringLiteral("Tipo de Emissão"), 1);
        nfe.Ide.finNFe = f.Code(StrToFinalidadeNFe, QStringLiteral("Finalidade"), 1);
        nfe.Ide.natOp = f.Text(QStringLiteral("Natureza da Operação"));
        nfe.Ide.tpNF = f.Code(StrToTipoNFe, QStringLiteral("Tipo da Operação"), 1);
        nfe.Ide.indPag = f.Code(StrToIndicadorPagamento, QStringLiteral("Forma de Pagamento"), 1);
        nfe.procNFe.SetdigVal(f.Text(QStringLiteral("Digest Value da NF-e")));
    }

    if (FindGroup(QStringLiteral("Dados do Emitente"))) {
        TEmit& emit = nfe.Emit;
        emit.CNPJCPF = f.Digits(QStringLiteral("CNPJ"));
        emit.xNome = f.Text(QStringLiteral("Nome / Razão Social"));
        emit.IE = f.Text(QStringLiteral("Inscrição Estadual"));
        emit.CRT = f.Code(StrToCRT, QStringLiteral("Código de Regime Tributário"), 1);
        SplitAddress(f.Text(QStringLiteral("Endereço")), emit.EnderEmit);
        emit.EnderEmit.xBairro = f.Text(QStringLiteral("Bairro / Distrito"));
        // The municipality of the taxable event begins like the address's
        // "Município" and may stand before it: out of the way first.
        f.Text(kTaxMunicipalityLabel);
        SetMunicipality(f.Text(QStringLiteral("Município")), emit.EnderEmit);
        emit.EnderEmit.UF = f.Text(QStringLiteral("UF"), 2);
        emit.EnderEmit.CEP = AsInteger(f.Digits(QStringLiteral("CEP")));
        emit.EnderEmit.cPais = 1058;
    }

    if (FindGroup(QStringLiteral("Dados do Destinatário"))) {
        TDest& dest = nfe.Dest;
        // The recipient shows either a CPF or a CNPJ; a CPF label further on,
        // in the delivery place or the transport, is not the recipient's.
        const QStringView group = GroupView();
        const qsizetype cpfAt = group.indexOf(FieldSep() + QStringLiteral("CPF"));
        qsizetype endAt = group.indexOf(QStringLiteral("LOCAL DE ENTREGA"));
        if (endAt < 0)
            endAt = group.indexOf(QStringLiteral("DADOS DO TRANSPORTE"));
        const bool byCNPJ = cpfAt < 0 || (endAt >= 0 && cpfAt >= endAt);
        dest.CNPJCPF = f.Digits(byCNPJ ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
        dest.xNome = f.Text(QStringLiteral("Nome / Razão Social"));
        dest.IE = f.Text(QStringLiteral("Inscrição Estadual"));
        SplitAddress(f.Text(QStringLiteral("Endereço")), dest.EnderDest);
        dest.EnderDest.xBairro = f.Text(QStringLiteral("Bairro / Distrito"));
        SetMunicipality(f.Text(QStringLiteral("Município")), dest.EnderDest);
        dest.EnderDest.UF = f.Text(QStringLiteral("UF"));
        dest.EnderDest.CEP = AsInteger(f.Digits(QStringLiteral("CEP")));
        dest.EnderDest.cPais = f.Integer(QStringLiteral("País"), 4);
        dest.EnderDest.fone = f.Digits(QStringLiteral("Telefone"));
        dest.Email = f.Text(QStringLiteral("E-mail")).toLower();
    }

    if (FindGroup(QStringLiteral("Dados dos Produtos e Serviços")))
        ReadItems();

    if (FindGroup(QStringLiteral("Totais"))) {
        TICMSTot& tot = nfe.Total.ICMSTot;
        tot.vBC = f.Money(QStringLiteral("Base de Cálculo ICMS"));
        tot.vICMS = f.Money(QStringLiteral("Valor do ICMS"));
        tot.vICMSDeson = f.Money(QStringLiteral("Valor do ICMS Desonerado"));
        tot.vBCST = f.Money(QStringLiteral("Base de Cálculo ICMS ST"));
        tot.vST = f.Money(QStringLiteral("Valor ICMS Substituição"));
        tot.vProd = f.Money(QStringLiteral("Valor Total dos Produtos"));
        tot.vFrete = f.Money(QStringLiteral("Valor do Frete"));
        tot.vSeg = f.Money(QStringLiteral("Valor do Seguro"));
        tot.vOutro = f.Money(QStringLiteral("Outras Despesas Acessórias"));
        tot.vIPI = f.Money(QStringLiteral("Valor Total do IPI"));
        tot.vNF = f.Money(QStringLiteral("Valor Total da NFe"));
        tot.vDesc = f.Money(QStringLiteral("Valor Total dos Descontos"));
        tot.vII = f.Money(QStringLiteral("Valor Total do II"));
        tot.vPIS = f.Money(QStringLiteral("Valor do PIS"));
        tot.vCOFINS = f.Money(QStringLiteral("Valor da COFINS"));
    }

    if (FindGroup(QStringLiteral("Dados do Transporte"))) {
        TTransp& transp = nfe.Transp;
        transp.modFrete = f.Code(StrToModalidadeFrete, QStringLiteral("Modalidade do Frete"), 1);
        transp.Transporta.CNPJCPF = f.Digits(QStringLiteral("CNPJ"));
        transp.Transporta.xNome = f.Text(QStringLiteral("Razão Social / Nome"));
        transp.Transporta.IE = f.Text(QStringLiteral("Inscrição Estadual"));
        transp.Transporta.xEnder = f.Text(QStringLiteral("Endereço Completo"));
        transp.Transporta.xMun = f.Text(QStringLiteral("Município"));
        transp.Transporta.UF = f.Text(QStringLiteral("UF"));
        transp.veicTransp.placa = f.Text(QStringLiteral("Placa"));
        transp.veicTransp.UF = f.Text(QStringLiteral("UF"), 2);
        QString volumes;
        if (FindGroup(QStringLiteral("Volumes"), GroupView(), 0, volumes)) {
            SetGroup(volumes);
            TVolCollectionItem& vol = transp.Vol.New();
            vol.nVol = f.Text(QStringLiteral("Numeração"));
            vol.qVol = f.Integer(QStringLiteral("Quantidade"));
            vol.esp = f.Text(QStringLiteral("Espécie"));
            vol.marca = f.Text(QStringLiteral("Marca dos Volumes"));
            vol.pesoL = f.Money(QStringLiteral("Peso Líquido"));
            vol.pesoB = f.Money(QStringLiteral("Peso Bruto"));
        }
    }

    if (FindGroup(QStringLiteral("Dados de Cobrança"))) {
        QString sub;
        if (FindGroup(QStringLiteral("Fatura"), GroupView(), 0, sub)) {
            SetGroup(sub);
            TFat& fat = nfe.Cobr.Fat;
            fat.nFat = f.Text(QStringLiteral("Número"));
            fat.vOrig = f.Money(QStringLiteral("Valor Original"));
            fat.vDesc = f.Money(QStringLiteral("Valor do Desconto"));
            fat.vLiq = f.Money(QStringLiteral("Valor Líquido"));
        }
        if (FindGroup(QStringLiteral("Duplicatas"), GroupView(), 0, sub)) {
            SetGroup(sub);
            // The rows follow the table's header, whose last column is "Valor".
            FindGroup(QStringLiteral("Valor"), GroupView(), 0, sub);
            SetGroup(sub);
            ReadInstallments();
        }
    }

    if (FindGroup(QStringLiteral("Informações Adicionais")))
        nfe.Ide.tpImp = f.Code(StrToTipoImpressao, QStringLiteral("Formato de Impressão DANFE"), 1);
    if (FindGroup(QStringLiteral("Informações Adicionais de Interesse do Fisco")))
        nfe.InfAdic.infAdFisco = f.Text(QStringLiteral("Descrição"));
    if (FindGroup(QStringLiteral("Informações Complementares de Interesse do Contribuinte")))
        nfe.InfAdic.infCpl = f.Text(QStringLiteral("Descrição"));
}

bool THTMLToXMLConverter::SaveToXML(const QString& APath)
{
    if (!fNFe)
        Convert();
    TNFe& nfe = *fNFe;

    // The name carries the 44 digits the page shows (the writer later puts
    // "NFe" before them in the identifier). A name without them, or a file
    // whose identifier differs from its name, would be reported as saved.
    const QString key = core::OnlyDigits(nfe.infNFe.ID);
    if (key.isEmpty())
        throw core::Exception(
            QStringLiteral("A página da consulta não mostra a chave de acesso; nenhum arquivo da NF-e foi gravado."));
    if (key.size() != 44)
        throw core::Exception(
            QStringLiteral("A chave de acesso \"%1\" mostrada na página não tem 44 dígitos; nenhum arquivo da NF-e foi "
                           "gravado.")
                .arg(key));
    const QString fileName = APath + QLatin1Char('/') + key + QStringLiteral("-rec.xml");

    // A numeric code of 0 would be drawn anew at random by the writer.
    if (nfe.Ide.cNF == 0)
        nfe.Ide.cNF = -2;

    TNFeW writer(nfe);
    writer.GerarXml();
    const core::StringList& alerts = writer.Gerador().ListaDeAlertas();
    if (alerts.Count() > 0)
        core::TLogger::GetInstance()->Log(
            QStringLiteral("NF-e %1: the XML writer raised %2 alert(s)").arg(key).arg(alerts.Count()), &alerts);

    if (writer.ChaveNFe() != key)
        throw core::Exception(
            QStringLiteral("A chave de acesso formada pelos dados da página (%1) difere da chave mostrada na página "
                           "(%2); nenhum arquivo da NF-e foi gravado.")
                .arg(writer.ChaveNFe(), key));

    writer.Gerador().SalvarArquivo(fileName);
    return QFileInfo::exists(fileName);
}

void THTMLToXMLConverter::ReadItems()
{
    // The products section ends where the totals begin; the last product's
    // part of the page ends there too, so that a value it lacks is not taken
    // from the totals or the billing that follow.
    const QString totalsTitle = FieldSep() + QStringLiteral("TOTAIS") + FieldSep();

    for (;;) {
        const qsizetype markerAt = GroupView().indexOf(kProductMarker);
        if (markerAt < 0)
            break;
        SetGroupFrom(int(markerAt + kProductMarker.size()) + 1);

        // This product's own part of the page: up to the next product.
        const QStringView rest = GroupView();
        qsizetype blockEnd = rest.indexOf(kProductMarker);
        if (blockEnd < 0) {
            blockEnd = rest.indexOf(totalsTitle);
            if (blockEnd < 0)
                blockEnd = rest.size();
        }
        const QString block = rest.left(blockEnd).toString();

        int pos = 1;
        const int number = core::ReadInteger(block, pos);
        if (number < 1)
            break;

        TDetCollectionItem& item = fNFe->Det.New();
        TProd& prod = item.Prod;
        prod.nItem = number;

        QString value;
        NextField(block, pos, value);
        prod.xProd = value;
        NextField(block, pos, value);
        prod.qCom = Currency::fromDouble(AsFloat(value));
        NextField(block, pos, value);
        prod.uCom = value;
        NextField(block, pos, value);
        prod.vProd = Currency::fromDouble(AsFloat(value));

        QString text = block.mid(pos - 1);
        Fields f(*this, text);
        prod.cProd = f.Text(QStringLiteral("Código do Produto"));
        prod.NCM = f.Text(QStringLiteral("Código NCM"));
        prod.CFOP = f.Text(QStringLiteral("CFOP"));
        prod.vOutro = f.Money(QStringLiteral("Outras Despesas Acessórias"));
        prod.vDesc = f.Money(QStringLiteral("Valor do Desconto"));
        prod.vFrete = f.Money(QStringLiteral("Valor Total do Frete"));
        prod.vSeg = f.Money(QStringLiteral("Valor do Seguro"));
        prod.cEAN = f.Text(QStringLiteral("Código EAN Comercial"));
        prod.cEANTrib = f.Text(QStringLiteral("Código EAN Tributável"));
        prod.uTrib = f.Text(QStringLiteral("Unidade Tributável"));
        prod.qTrib = f.Money(QStringLiteral("Quantidade Tributável"));
        prod.vUnCom = f.Floating(QStringLiteral("Valor unitário de comercialização"));
        prod.vUnTrib = f.Floating(QStringLiteral("Valor unitário de tributação"));
        // The portal shows the code with its meaning ("1 - O valor do item
        // ... compõe o valor total"): only the code counts.
        prod.IndTot = f.Code(StrToIndicadorTotal, QStringLiteral("Indicador de Composição do Valor Total da NF-e"), 1);
        item.Imposto.vTotTrib = f.Money(QStringLiteral("Valor Aproximado dos Tributos"));

        const QString chassisLabel = QStringLiteral("Chassi do veículo ");
        if (block.contains(FieldSep() + chassisLabel.toUpper())) {
            TveicProd& veic = prod.veicProd;
            veic.chassi = f.Text(chassisLabel);
            veic.cCor = f.Text(QStringLiteral("Cor "));
            veic.xCor = f.Text(QStringLiteral("Descrição da cor "));
            veic.nSerie = f.Text(QStringLiteral("Serial (Série) "));
            veic.tpComb = f.Text(QStringLiteral("Tipo de Combustível "));
            veic.nMotor = f.Text(QStringLiteral("Número de Motor "));
            veic.anoMod = f.Integer(QStringLiteral("Ano Modelo de Fabricação "));
            veic.anoFab = f.Integer(QStringLiteral("Ano de Fabricação "));
            // The rest of what the layout requires of a new vehicle. Coded
            // values are shown with their meaning ("4 - MOTOCICLETA"): only
            // the code counts.
            veic.tpOP = f.Code(StrToTipoOperacao, QStringLiteral("Tipo de Operação "), 1);
            veic.pot = f.Text(QStringLiteral("Potência Motor "));
            veic.Cilin = f.Text(QStringLiteral("Cilindradas "));
            veic.pesoL = f.Text(QStringLiteral("Peso Líquido "));
            veic.pesoB = f.Text(QStringLiteral("Peso Bruto "));
            veic.CMT = f.Text(QStringLiteral("Capacidade Máxima de Tração "));
            veic.dist = f.Text(QStringLiteral("Distância entre eixos "));
            veic.tpPint = f.CodeText(QStringLiteral("Tipo de Pintura "), 1);
            veic.tpVeic = f.CodeInteger(QStringLiteral("Tipo de Veículo "), 2);
            veic.espVeic = f.CodeInteger(QStringLiteral("Espécie de Veículo "), 1);
            veic.VIN = f.CodeText(QStringLiteral("Condição do VIN "), 1);
            veic.condVeic = f.Code(StrToCondicaoVeiculo, QStringLiteral("Condição do Veículo "), 1);
            veic.cMod = f.Text(QStringLiteral("Código Marca Modelo "));
            veic.cCorDENATRAN = f.CodeText(QStringLiteral("Código Cor DENATRAN "), 2);
            veic.lota = f.Integer(QStringLiteral("Capacidade Máxima de Lotação "));
            veic.tpRest = f.CodeInteger(QStringLiteral("Restrição "), 1);
        }

        // Tax sub-groups run from their title to the end of this product's
        // part, and are read from copies of it.
        QString sub;
        if (FindGroup(QStringLiteral("ICMS Normal e ST"), text, 0, sub)) {
            Fields g(*this, sub);
            TICMS& icms = item.Imposto.ICMS;
            icms.orig = g.Code(StrToOrigemMercadoria, QStringLiteral("Origem da Mercadoria"), 1);
            const QString cst = core::Trim(g.Text(QStringLiteral("Tributação do ICMS"), 3));
            icms.vBCSTRet = g.Money(QStringLiteral("Valor da BC do ICMS ST retido"));
            icms.vICMSSTRet = g.Money(QStringLiteral("Valor do ICMS ST retido"));
            icms.vICMSDeson = g.Money(QStringLiteral("Valor ICMS desoneração"));
            if (!cst.isEmpty()) {
                bool ok = false;
                icms.CST = StrToCSTIcms(ok, cst);
                if (cst == QLatin1String("20")) {
                    icms.vBC = g.Money(QStringLiteral("Base de Cálculo"));
                    icms.pICMS = g.Money(QStringLiteral("Alíquota"));
                    icms.vICMS = g.Money(QStringLiteral("Valor"));
                    icms.pRedBC = g.Money(QStringLiteral("Percentual Redução de BC do ICMS Normal"));
                    icms.vICMSDeson = g.Money(QStringLiteral("Valor ICMS Desonerado"));
                    icms.motDesICMS = g.Code(StrToMotivoDesoneracaoICMS, QStringLiteral("Motivo Desoneração ICMS"), 2);
                } else {
                    icms.vBC = g.Money(QStringLiteral("Base de Cálculo do ICMS Normal"));
                    icms.pICMS = g.Money(QStringLiteral("Alíquota do ICMS Normal"));
                    icms.vICMS = g.Money(QStringLiteral("Valor do ICMS Normal"));
                    icms.vBCST = g.Money(QStringLiteral("Base de Cálculo do ICMS ST"));
                    icms.pICMSST = g.Money(QStringLiteral("Alíquota do ICMS ST"));
                    icms.vICMSST = g.Money(QStringLiteral("Valor do ICMS ST"));
                }
                if (cst == QLatin1String("10")) {
                    icms.pRedBCST = g.Money(QStringLiteral("Percentual Redução de BC do ICMS ST"));
                    icms.pMVAST = g.Money(QStringLiteral("Percentual do MVA do ICMS ST"));
                } else {
                    icms.modBC =
                        g.Code(StrToDeterminacaoBaseIcms, QStringLiteral("Modalidade Definição da BC ICMS NORMAL"), 1);
                }
            } else {
                bool ok = false;
                icms.CSOSN = StrToCSOSNIcms(ok, g.Text(QStringLiteral("Código de Situação da Operação"), 3));
                if (icms.CSOSN == csosn201 || icms.CSOSN == csosn202) {
                    icms.modBCST =
                        g.Code(StrToDeterminacaoBaseIcmsST, QStringLiteral("Modalidade Determinação BC do ICMS ST"), 1);
                    icms.pMVAST = g.Money(QStringLiteral("Percentual Margem Valor Adicionado ICMS ST"));
                    icms.pRedBCST = g.Money(QStringLiteral("Percentual Redução de BC do ICMS ST"));
                    icms.vBCST = g.Money(QStringLiteral("Valor BC do ICMS ST"));
                    icms.pICMSST = g.Money(QStringLiteral("Alíquota Imposto ICMS ST"));
                    icms.vICMSST = g.Money(QStringLiteral("Valor do ICMS ST"));
                } else {
                    icms.pCredSN = g.Money(QStringLiteral("Alíquota aplicável de cálculo do crédito"));
                    icms.vCredICMSSN = g.Money(QStringLiteral("Valor de crédito do ICMS"));
                }
            }
        }
        if (FindGroup(QStringLiteral("Imposto Sobre Produtos Industrializados"), text, 0, sub)) {
            Fields g(*this, sub);
            TIPI& ipi = item.Imposto.IPI;
            ipi.cEnq = g.Text(QStringLiteral("Código de Enquadramento"));
            ipi.cSelo = g.Text(QStringLiteral("Código do Selo"));
            ipi.qSelo = g.Integer(QStringLiteral("Qtd. Selo"));
            ipi.CNPJProd = g.Text(QStringLiteral("CNPJ do Produtor"));
            ipi.CST = g.Code(StrToCstIpi, QStringLiteral("CST"), 2);
            ipi.qUnid = g.Money(QStringLiteral("Qtd Total Unidade Padrão"));
            ipi.vUnid = g.Money(QStringLiteral("Valor por Unidade"));
            ipi.vBC = g.Money(QStringLiteral("Base de Cálculo"));
            ipi.pIPI = g.Money(QStringLiteral("Alíquota"));
            ipi.vIPI = g.Money(QStringLiteral("Valor IPI"));
        }
        if (FindGroup(QStringLiteral("PIS"), text, 0, sub)) {
            Fields g(*this, sub);
            TPIS& pis = item.Imposto.PIS;
            pis.CST = g.Code(StrToCstPis, QStringLiteral("CST"), 2);
            pis.vBC = g.Money(QStringLiteral("Base de Cálculo"));
            pis.pPIS = g.Money(QStringLiteral("Alíquota"));
            pis.vPIS = g.Money(QStringLiteral("Valor"));
        }
        if (FindGroup(QStringLiteral("COFINS"), text, 0, sub)) {
            Fields g(*this, sub);
            TCOFINS& cofins = item.Imposto.COFINS;
            cofins.CST = g.Code(StrToCstCofins, QStringLiteral("CST"), 2);
            cofins.vBC = g.Money(QStringLiteral("Base de Cálculo"));
            cofins.pCOFINS = g.Money(QStringLiteral("Alíquota"));
            cofins.vCOFINS = g.Money(QStringLiteral("Valor"));
        }
        if (FindGroup(QStringLiteral("INFORMAÇÕES ADICIONAIS DO PRODUTO"), text, 0, sub)) {
            Fields g(*this, sub);
            item.infAdProd = g.Text(QStringLiteral("DESCRIÇÃO"));
        }

        SetGroupFrom(int(blockEnd) + 1);
    }
}

void THTMLToXMLConverter::ReadInstallments()
{
    for (;;) {
        const qsizetype markerAt = GroupView().indexOf(kInstallmentMarker);
        if (markerAt < 0)
            break;
        SetGroupFrom(int(markerAt + kInstallmentMarker.size()) + 1);
        TDupCollectionItem& dup = fNFe->Cobr.Dup.New();
        int pos = 1;
        QString value;
        NextField(pos, value);
        dup.nDup = value;
        NextField(pos, value);
        dup.dVenc = AsDate(value);
        NextField(pos, value);
        const qsizetype next = value.indexOf(kInstallmentMarker);
        if (next >= 0)
            value.truncate(next);
        dup.vDup = Currency::fromDouble(AsFloat(value));
    }
}

} // namespace lorvane::nfe
