// NF-e XML writer: IPI, II, PIS, PISST, COFINS, COFINSST, ISSQN and interstate ICMS.
//
// As in the ICMS group, a value the document's layout has no place for is
// left out with an alert instead of making the text invalid for its schema.

#include "nfe/xml/nfe_writer.h"

#include "core/util/text.h"
#include "nfe/rules/nfe_rules.h"

namespace lorvane::nfe {

namespace {

using namespace Qt::StringLiterals;

// PIS and COFINS share their forms; only names, IDs and descriptions differ.
struct NomesContribuicao {
    QString grupo, idGrupo;
    QString aliq, idAliq, qtde, idQtde, nt, idNT, outr, idOutr;
    QString idCST, idVBC;
    QString tagP, idP, descP;
    QString idQBCProd, idVAliqProd;
    QString tagV, idV, descV;
    QString alertaConjunto, descOutr;
    // The closing texts of the groups, made once.
    QString fechaGrupo = {}, fechaAliq = {}, fechaQtde = {}, fechaNT = {}, fechaOutr = {};
};

NomesContribuicao comFechamentos(NomesContribuicao n)
{
    n.fechaGrupo = u'/' + n.grupo;
    n.fechaAliq = u'/' + n.aliq;
    n.fechaQtde = u'/' + n.qtde;
    n.fechaNT = u'/' + n.nt;
    n.fechaOutr = u'/' + n.outr;
    return n;
}

struct NomesContribuicaoST {
    QString grupo, idGrupo;
    QString idVBC, tagP, idP, descP, idQBCProd, idVAliqProd, tagV, idV, descV;
    QString tagIndSoma, idIndSoma, descIndSoma;
    QString alertaConjunto, descGrupo;
    QString fechaGrupo = {};
};

NomesContribuicaoST comFechamentoST(NomesContribuicaoST n)
{
    n.fechaGrupo = u'/' + n.grupo;
    return n;
}

// The values of one item's PIS or COFINS, whatever the tax.
struct ValoresContribuicao {
    QString cst;
    Currency vBC, p, v, qBCProd, vAliqProd;
};

struct ValoresContribuicaoST {
    Currency vBC, p, v, qBCProd, vAliqProd;
    QString indSoma; // empty: not informed
};

const NomesContribuicao& nomesPIS()
{
    static const NomesContribuicao n = comFechamentos({
        u"PIS"_s, u"Q01"_s, u"PISAliq"_s, u"Q02"_s, u"PISQtde"_s, u"Q03"_s, u"PISNT"_s, u"Q04"_s, u"PISOutr"_s,
        u"Q05"_s, u"Q06"_s, u"Q07"_s, u"pPIS"_s, u"Q08"_s, u"Alíquota do PIS (em percentual)"_s, u"Q10"_s,
        u"Q11"_s, u"vPIS"_s, u"Q09"_s, u"Valor do PIS"_s,
        u"As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s,
        u"Grupo PIS outras operações"_s});
    return n;
}

const NomesContribuicao& nomesCOFINS()
{
    static const NomesContribuicao n = comFechamentos({
        u"COFINS"_s, u"S01"_s, u"COFINSAliq"_s, u"S02"_s, u"COFINSQtde"_s, u"S03"_s, u"COFINSNT"_s, u"S04"_s,
        u"COFINSOutr"_s, u"S05"_s, u"S06"_s, u"S07"_s, u"pCOFINS"_s, u"S08"_s,
        u"Alíquota da COFINS (em percentual)"_s, u"S09"_s, u"S10"_s, u"vCOFINS"_s, u"S11"_s, u"Valor do COFINS"_s,
        u"As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s,
        u"Grupo COFINS outras operações"_s});
    return n;
}

const NomesContribuicaoST& nomesPISST()
{
    static const NomesContribuicaoST n = comFechamentoST({
        u"PISST"_s, u"R01"_s, u"R02"_s, u"pPIS"_s, u"R03"_s, u"Alíquota do PIS (em percentual)"_s, u"R04"_s,
        u"R05"_s, u"vPIS"_s, u"R06"_s, u"Valor do PIS"_s, u"indSomaPISST"_s, u"R07"_s,
        u"Indica se o valor do PIS ST compõe o valor total da NF-e"_s,
        u"As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s,
        u"Grupo PIS Substituição Tributária"_s});
    return n;
}

const NomesContribuicaoST& nomesCOFINSST()
{
    static const NomesContribuicaoST n = comFechamentoST({
        u"COFINSST"_s, u"T01"_s, u"T02"_s, u"pCOFINS"_s, u"T03"_s, u"Alíquota da COFINS (em percentual)"_s,
        u"T04"_s, u"T05"_s, u"vCOFINS"_s, u"T06"_s, u"Valor do COFINS"_s, u"indSomaCOFINSST"_s, u"T07"_s,
        u"Indica se o valor da COFINS ST compõe o valor total da NF-e"_s,
        u"As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s,
        u"Grupo de COFINS Substituição Tributária"_s});
    return n;
}

bool ipiNaoTributado(TnfeCstIpi cst)
{
    switch (cst) {
    case ipi01:
    case ipi02:
    case ipi03:
    case ipi04:
    case ipi05:
    case ipi51:
    case ipi52:
    case ipi53:
    case ipi54:
    case ipi55:
        return true;
    case ipi00:
    case ipi49:
    case ipi50:
    case ipi99:
        break;
    }
    return false;
}

} // namespace

struct TNFeW::TaxSupport {
    // The same rule GerarDetImposto uses to choose the service branch.
    static bool itemDeServico(const TNFeW& w, const TImposto& imposto)
    {
        return imposto.ISSQN.cSitTrib != ISSQNcSitTribVazio ||
               (hundredths(w.versao()) > 300 && !imposto.ISSQN.cListServ.isEmpty());
    }

    static void valor(TNFeW& w, const QString& id, const QString& tag, int16_t ocorrencias, const Currency& v,
                      const QString& descricao)
    {
        w.FGerador.wCampo(tcDe2, id, tag, 1, 15, ocorrencias, v, descricao);
    }

    static void percentual(TNFeW& w, const QString& id, const QString& tag, const Currency& v,
                           const QString& descricao)
    {
        w.FGerador.wCampo(w.percentKind(), id, tag, 1, w.percentMax(), 1, v, descricao);
    }

    static void qBCProd(TNFeW& w, const QString& id, const Currency& v)
    {
        w.FGerador.wCampo(tcDe4, id, u"qBCProd"_s, 1, 16, 1, v, u"BC da CIDE"_s);
    }

    static void vAliqProd(TNFeW& w, const QString& id, const Currency& v)
    {
        w.FGerador.wCampo(tcDe4, id, u"vAliqProd"_s, 1, 15, 1, v, u"Valor da alíquota (em reais)"_s);
    }

    static void contribuicao(TNFeW& w, const NomesContribuicao& n, const ValoresContribuicao& x)
    {
        static const QStringList semValoresMasEscritos = {u"04"_s, u"05"_s, u"06"_s, u"07"_s,
                                                          u"08"_s, u"09"_s, u"49"_s, u"99"_s};
        const bool semValores = !x.vBC.isPositive() && !x.p.isPositive() && !x.v.isPositive() &&
                                !x.qBCProd.isPositive() && !x.vAliqProd.isPositive();
        if (w.FNFe.Ide.modelo != 55 && semValores && !semValoresMasEscritos.contains(x.cst))
            return;

        static const QStringList naoTributados = {u"04"_s, u"05"_s, u"06"_s, u"07"_s, u"08"_s, u"09"_s};
        const QString descCST = u"Código da situação tributária"_s;
        auto cst = [&] { w.FGerador.wCampo(tcStr, n.idCST, u"CST"_s, 2, 2, 1, x.cst, descCST); };
        auto formaAliquota = [&] {
            valor(w, n.idVBC, u"vBC"_s, 1, x.vBC, u"Valor da BC do ICMS"_s);
            percentual(w, n.idP, n.tagP, x.p, n.descP);
        };
        auto formaQuantidade = [&] {
            qBCProd(w, n.idQBCProd, x.qBCProd);
            vAliqProd(w, n.idVAliqProd, x.vAliqProd);
        };

        w.FGerador.wGrupo(n.grupo, n.idGrupo);
        if (x.cst == u"01" || x.cst == u"02") {
            w.FGerador.wGrupo(n.aliq, n.idAliq);
            cst();
            formaAliquota();
            valor(w, n.idV, n.tagV, 1, x.v, n.descV);
            w.FGerador.wGrupo(n.fechaAliq);
        } else if (x.cst == u"03") {
            w.FGerador.wGrupo(n.qtde, n.idQtde);
            cst();
            formaQuantidade();
            valor(w, n.idV, n.tagV, 1, x.v, n.descV);
            w.FGerador.wGrupo(n.fechaQtde);
        } else if (naoTributados.contains(x.cst)) {
            // CST 05 has no group before 3.10; PIS and COFINS are required
            // there, so the group stays and the alert marks the text.
            if (x.cst == u"05" && w.layoutBefore(3.10))
                w.FGerador.wAlerta(n.idCST, u"CST"_s, descCST,
                                   u"Código 05 não existe na versão "_s + QString::number(w.versao(), 'f', 2) +
                                       u" do leiaute"_s);
            w.FGerador.wGrupo(n.nt, n.idNT);
            cst();
            w.FGerador.wGrupo(n.fechaNT);
        } else {
            w.FGerador.wGrupo(n.outr, n.idOutr);
            cst();
            const bool aliquota = (x.p + x.vBC).isPositive();
            const bool quantidade = (x.vAliqProd + x.qBCProd).isPositive();
            if (aliquota && quantidade)
                w.FGerador.wAlerta(n.idOutr, n.outr, n.descOutr, n.alertaConjunto);
            if (quantidade)
                formaQuantidade();
            else
                formaAliquota();
            valor(w, n.idV, n.tagV, 1, x.v, n.descV);
            w.FGerador.wGrupo(n.fechaOutr);
        }
        w.FGerador.wGrupo(n.fechaGrupo);
    }

    static void contribuicaoST(TNFeW& w, const NomesContribuicaoST& n, const ValoresContribuicaoST& x)
    {
        if (!x.vBC.isPositive() && !x.p.isPositive() && !x.qBCProd.isPositive() && !x.vAliqProd.isPositive() &&
            !x.v.isPositive())
            return;
        const bool aliquota = (x.p + x.vBC).isPositive();
        const bool quantidade = (x.vAliqProd + x.qBCProd).isPositive();
        // The layout holds one group per item: with both forms filled the
        // quantity form is written, as in the other-operations group.
        if (aliquota && quantidade)
            w.FGerador.wAlerta(n.idGrupo, n.grupo, n.descGrupo, n.alertaConjunto);

        w.FGerador.wGrupo(n.grupo, n.idGrupo);
        if (quantidade) {
            qBCProd(w, n.idQBCProd, x.qBCProd);
            vAliqProd(w, n.idVAliqProd, x.vAliqProd);
        } else {
            valor(w, n.idVBC, u"vBC"_s, 1, x.vBC, u"Valor da BC do ICMS"_s);
            percentual(w, n.idP, n.tagP, x.p, n.descP);
        }
        valor(w, n.idV, n.tagV, 1, x.v, n.descV);
        if (!x.indSoma.isEmpty()) {
            if (w.layoutFrom(4.00))
                w.FGerador.wCampo(tcStr, n.idIndSoma, n.tagIndSoma, 1, 1, 1, x.indSoma, n.descIndSoma);
            else
                w.alertNotInLayout(n.idIndSoma, n.tagIndSoma, n.descIndSoma);
        }
        w.FGerador.wGrupo(n.fechaGrupo);
    }

    static void perdidoSePositivo(TNFeW& w, const Currency& v, const QString& id, const QString& tag,
                                  const QString& descricao)
    {
        if (v.isPositive())
            w.alertNotInLayout(id, tag, descricao);
    }

    static void perdidoSePreenchido(TNFeW& w, const QString& v, const QString& id, const QString& tag,
                                    const QString& descricao)
    {
        if (!semConteudo(v))
            w.alertNotInLayout(id, tag, descricao);
    }
};

void TNFeW::GerarDetImpostoIPI(int i)
{
    if (FNFe.Ide.modelo != 55)
        return;
    TImposto& imposto = FNFe.Det.Items(i).Imposto;
    TIPI& ipi = imposto.IPI;
    const bool naoTributado = ipiNaoTributado(ipi.CST);
    if (naoTributado && !FOpcoes.GerarTagIPIparaNaoTributado())
        return;
    const bool vazio = semConteudo(ipi.cEnq) && ipi.CST == ipi00 && ipi.vBC.isZero() &&
                       ipi.qUnid.isZero() && ipi.vUnid.isZero() && ipi.pIPI.isZero() && ipi.vIPI.isZero();
    if (vazio)
        return;
    // Service items carry the IPI only from 3.10 on (in 2.00 and 3.00 the
    // service branch of imposto holds the ISSQN alone).
    if (TaxSupport::itemDeServico(*this, imposto) && layoutBefore(3.10)) {
        alertNotInLayout(u"O01"_s, u"IPI"_s, u"Grupo do IPI"_s);
        return;
    }

    if (semConteudo(ipi.cEnq))
        ipi.cEnq = u"999"_s;

    FGerador.wGrupo(u"IPI"_s, u"O01"_s);
    const QString descClEnq = u"Classe de enquadramento do IPI para Cigarros e Bebidas"_s;
    if (layoutBefore(4.00))
        FGerador.wCampo(tcStr, u"O02"_s, u"clEnq"_s, 1, 5, 0, ipi.clEnq, descClEnq);
    else
        TaxSupport::perdidoSePreenchido(*this, ipi.clEnq, u"O02"_s, u"clEnq"_s, descClEnq);
    FGerador.wCampo(tcStr, u"O03"_s, u"CNPJProd"_s, 14, 14, 0, ipi.CNPJProd,
                    u"CNPJ do produtor da mercadoria, quando diferente do emitente"_s);
    FGerador.wCampo(tcStr, u"O04"_s, u"cSelo"_s, 1, 60, 0, ipi.cSelo, u"Código do selo"_s);
    FGerador.wCampo(tcInt64, u"O05"_s, u"qSelo"_s, 1, 12, 0, ipi.qSelo, u"Quantidade de selo de controle"_s);
    FGerador.wCampo(tcStr, u"O06"_s, u"cEnq"_s, 3, 3, 1, ipi.cEnq, u"Código de Enquadramento Legal do IPI"_s);

    const QString cst = CstIpiToStr(ipi.CST);
    const QString descCST = u"Código da situação tributária"_s;
    if (naoTributado) {
        FGerador.wGrupo(u"IPINT"_s, u"O08"_s);
        FGerador.wCampo(tcStr, u"O09"_s, u"CST"_s, 2, 2, 1, cst, descCST);
        FGerador.wGrupo(u"/IPINT"_s);
    } else {
        const bool unidade = (ipi.vUnid + ipi.qUnid).isPositive();
        if ((ipi.pIPI + ipi.vBC).isPositive() && unidade)
            FGerador.wAlerta(u"O07"_s, u"IPITrib"_s, u"IPI Tributável"_s,
                             u"As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e "
                             u"<vUnid>"_s);
        FGerador.wGrupo(u"IPITrib"_s, u"O07"_s);
        FGerador.wCampo(tcStr, u"O09"_s, u"CST"_s, 2, 2, 1, cst, descCST);
        if (unidade) {
            FGerador.wCampo(tcDe4, u"O11"_s, u"qUnid"_s, 1, 16, 1, ipi.qUnid,
                            u"Quantidade total na unidade padrão para tributação (somente para os produtos "
                            u"tributados por unidade)"_s);
            FGerador.wCampo(tcDe4, u"O12"_s, u"vUnid"_s, 1, 15, 1, ipi.vUnid, u"Valor por Unidade Tributável"_s);
        } else {
            TaxSupport::valor(*this, u"O10"_s, u"vBC"_s, 1, ipi.vBC, u"Valor da BC do ICMS"_s);
            TaxSupport::percentual(*this, u"O13"_s, u"pIPI"_s, ipi.pIPI, u"Alíquota do IPI"_s);
        }
        TaxSupport::valor(*this, u"O14"_s, u"vIPI"_s, 1, ipi.vIPI,
                          u"Valor do Imposto sobre Produtos Industrializados"_s);
        FGerador.wGrupo(u"/IPITrib"_s);
    }
    FGerador.wGrupo(u"/IPI"_s);
}

void TNFeW::GerarDetImpostoII(int i)
{
    const TDetCollectionItem& item = FNFe.Det.Items(i);
    const TII& ii = item.Imposto.II;
    const bool importacao = item.Prod.CFOP.startsWith(u'3');
    if (!ii.vBc.isPositive() && !ii.vDespAdu.isPositive() && !ii.vII.isPositive() && !ii.vIOF.isPositive() &&
        !importacao)
        return;
    FGerador.wGrupo(u"II"_s, u"P01"_s);
    TaxSupport::valor(*this, u"P02"_s, u"vBC"_s, 1, ii.vBc, u"Valor da BC do ICMS"_s);
    TaxSupport::valor(*this, u"P03"_s, u"vDespAdu"_s, 1, ii.vDespAdu, u"Valor das despesas aduaneiras"_s);
    TaxSupport::valor(*this, u"P04"_s, u"vII"_s, 1, ii.vII, u"Valor do Imposto de Importação"_s);
    TaxSupport::valor(*this, u"P05"_s, u"vIOF"_s, 1, ii.vIOF, u"Valor do Imposto sobre operações Financeiras"_s);
    FGerador.wGrupo(u"/II"_s);
}

void TNFeW::GerarDetImpostoPIS(int i)
{
    const TPIS& pis = FNFe.Det.Items(i).Imposto.PIS;
    TaxSupport::contribuicao(*this, nomesPIS(),
                             {CstPisToStr(pis.CST), pis.vBC, pis.pPIS, pis.vPIS, pis.qBCProd, pis.vAliqProd});
}

void TNFeW::GerarDetImpostoPISST(int i)
{
    const TPISST& st = FNFe.Det.Items(i).Imposto.PISST;
    TaxSupport::contribuicaoST(
        *this, nomesPISST(),
        {st.vBc, st.pPis, st.vPIS, st.qBCProd, st.vAliqProd, IndSomaPISSTToStr(st.indSomaPISST)});
}

void TNFeW::GerarDetImpostoCOFINS(int i)
{
    const TCOFINS& cofins = FNFe.Det.Items(i).Imposto.COFINS;
    TaxSupport::contribuicao(*this, nomesCOFINS(),
                             {CstCofinsToStr(cofins.CST), cofins.vBC, cofins.pCOFINS, cofins.vCOFINS, cofins.qBCProd,
                              cofins.vAliqProd});
}

void TNFeW::GerarDetImpostoCOFINSST(int i)
{
    const TCOFINSST& st = FNFe.Det.Items(i).Imposto.COFINSST;
    TaxSupport::contribuicaoST(*this, nomesCOFINSST(),
                               {st.vBC, st.pCOFINS, st.vCOFINS, st.qBCProd, st.vAliqProd,
                                IndSomaCOFINSSTToStr(st.indSomaCOFINSST)});
}

void TNFeW::GerarDetImpostoISSQN(int i)
{
    const TISSQN& iss = FNFe.Det.Items(i).Imposto.ISSQN;
    if (!iss.vBC.isPositive() && !iss.vAliq.isPositive() && !iss.vISSQN.isPositive() && iss.cMunFG < 1 &&
        iss.cListServ.isEmpty())
        return;

    FGerador.wGrupo(u"ISSQN"_s, u"U01"_s);
    TaxSupport::valor(*this, u"U02"_s, u"vBC"_s, 1, iss.vBC, u"Valor da Base de Cálculo do ISSQN"_s);
    TaxSupport::percentual(*this, u"U03"_s, u"vAliq"_s, iss.vAliq, u"Alíquota"_s);
    TaxSupport::valor(*this, u"U04"_s, u"vISSQN"_s, 1, iss.vISSQN,
                      u"Valor do Imposto sobre Serviço de Qualquer Natureza"_s);
    FGerador.wCampo(tcInt, u"U05"_s, u"cMunFG"_s, 7, 7, 1, iss.cMunFG, u"Código do Município FG"_s);
    if (!IsValidMunicipalityCode(iss.cMunFG))
        FGerador.wAlerta(u"U05"_s, u"cMunFG"_s, u"Código do Município FG"_s, u"Conteúdo inválido"_s);

    const QString descLista = u"Lista Prestação de Serviços"_s;
    const bool lista310 = layoutFrom(3.10);
    FGerador.wCampo(tcStr, u"U06"_s, u"cListServ"_s, lista310 ? 5 : 3, lista310 ? 5 : 4, 1, iss.cListServ,
                    descLista);
    if (FOpcoes.ValidarListaServicos() && !iss.cListServ.isEmpty()) {
        const QString codigo =
            lista310 ? iss.cListServ.left(2) + iss.cListServ.mid(3, 2) : iss.cListServ;
        bool ok = false;
        int numero = codigo.toInt(&ok);
        if (!ok)
            numero = 0;
        if (!IsValidServiceListCode(numero))
            FGerador.wAlerta(u"U06"_s, u"cListServ"_s, descLista, u"Conteúdo inválido"_s);
    }

    const QString descSitTrib = u"Código de Tributação do ISSQN"_s;
    // cSitTrib belongs to 2.00 and 3.00 (whose schema requires it too);
    // 3.10 replaced it by indISS and the elements below.
    if (layoutFrom(2.00) && layoutBefore(3.10))
        FGerador.wCampo(tcStr, u"U07"_s, u"cSitTrib"_s, 1, 1, 1, ISSQNcSitTribToStr(iss.cSitTrib), descSitTrib);
    else if (iss.cSitTrib != ISSQNcSitTribVazio)
        alertNotInLayout(u"U07"_s, u"cSitTrib"_s, descSitTrib);

    struct Valor {
        const char16_t* id;
        const char16_t* tag;
        Currency v;
        const char16_t* desc;
    };
    const Valor valores[] = {
        {u"U07", u"vDeducao", iss.vDeducao, u"Valor da Dedução"},
        {u"U08", u"vOutro", iss.vOutro, u"Valor Outras Deduções"},
        {u"U09", u"vDescIncond", iss.vDescIncond, u"Valor Desconto Incondicionado"},
        {u"U10", u"vDescCond", iss.vDescCond, u"Valor Desconto Condicionado"},
        {u"U12", u"vISSRet", iss.vISSRet, u"Valor Retenção ISS"},
    };
    const QString descCServico = u"Código do Serviço"_s;
    const QString descNProcesso = u"Número do Processo"_s;
    if (lista310) {
        for (const Valor& x : valores)
            TaxSupport::valor(*this, QString::fromUtf16(x.id), QString::fromUtf16(x.tag), 0, x.v,
                              QString::fromUtf16(x.desc));
        FGerador.wCampo(tcStr, u"U13"_s, u"indISS"_s, 1, 1, 1, IndISSToStr(iss.indISS),
                        u"Indicador da Exigibilidade do ISS"_s);
        FGerador.wCampo(tcStr, u"U14"_s, u"cServico"_s, 1, 20, 0, iss.cServico, descCServico);
        FGerador.wCampo(tcInt, u"U15"_s, u"cMun"_s, 1, 7, 0, iss.cMun, u"Código do Município"_s);
        FGerador.wCampo(tcInt, u"U16"_s, u"cPais"_s, iss.cPais.Largura(1), 4, 0, int(iss.cPais), u"Código do País"_s);
        FGerador.wCampo(tcStr, u"U17"_s, u"nProcesso"_s, 1, 30, 0, iss.nProcesso, descNProcesso);
        FGerador.wCampo(tcStr, u"U18"_s, u"indIncentivo"_s, 1, 1, 1, IndIncentivoToStr(iss.indIncentivo),
                        u"Indicador de Incentivo Fiscal"_s);
    } else {
        // The indicators always hold a value, so only what was filled in is
        // reported as not written.
        for (const Valor& x : valores)
            TaxSupport::perdidoSePositivo(*this, x.v, QString::fromUtf16(x.id), QString::fromUtf16(x.tag),
                                          QString::fromUtf16(x.desc));
        TaxSupport::perdidoSePreenchido(*this, iss.cServico, u"U14"_s, u"cServico"_s, descCServico);
        if (iss.cMun > 0)
            alertNotInLayout(u"U15"_s, u"cMun"_s, u"Código do Município"_s);
        if (iss.cPais > 0)
            alertNotInLayout(u"U16"_s, u"cPais"_s, u"Código do País"_s);
        TaxSupport::perdidoSePreenchido(*this, iss.nProcesso, u"U17"_s, u"nProcesso"_s, descNProcesso);
    }
    FGerador.wGrupo(u"/ISSQN"_s);
}

void TNFeW::GerarDetImpostoICMSUFDest(int i)
{
    const TICMSUFDest& uf = FNFe.Det.Items(i).Imposto.ICMSUFDest;
    // The interstate split for final consumers came with 3.10.
    if (layoutBefore(3.10)) {
        alertNotInLayout(u"NA01"_s, u"ICMSUFDest"_s, u"Grupo de ICMS para a UF do destinatário"_s);
        return;
    }
    FGerador.wGrupo(u"ICMSUFDest"_s, u"NA01"_s);
    TaxSupport::valor(*this, u"NA03"_s, u"vBCUFDest"_s, 1, uf.vBCUFDest,
                      u"Valor da BC do ICMS na UF do destinatário"_s);
    if (layoutFrom(4.00))
        TaxSupport::valor(*this, u"NA04"_s, u"vBCFCPUFDest"_s, 1, uf.vBCFCPUFDest,
                          u"Valor da BC do ICMS na UF do destinatário"_s);
    else
        TaxSupport::perdidoSePositivo(*this, uf.vBCFCPUFDest, u"NA04"_s, u"vBCFCPUFDest"_s,
                                      u"Valor da BC do ICMS na UF do destinatário"_s);
    TaxSupport::percentual(*this, u"NA05"_s, u"pFCPUFDest"_s, uf.pFCPUFDest,
                           u"Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza"_s);
    TaxSupport::percentual(*this, u"NA07"_s, u"pICMSUFDest"_s, uf.pICMSUFDest,
                           u"Alíquota interna da UF do destinatário"_s);
    FGerador.wCampo(tcDe2, u"NA09"_s, u"pICMSInter"_s, 1, 5, 1, uf.pICMSInter,
                    u"Alíquota interestadual das UF envolvidas"_s);
    TaxSupport::percentual(*this, u"NA11"_s, u"pICMSInterPart"_s, uf.pICMSInterPart,
                           u"Percentual provisório de partilha entre os Estados"_s);
    TaxSupport::valor(*this, u"NA13"_s, u"vFCPUFDest"_s, 1, uf.vFCPUFDest,
                      u"Valor do ICMS realtivo ao Fundo de Combate à Pobreza"_s);
    TaxSupport::valor(*this, u"NA15"_s, u"vICMSUFDest"_s, 1, uf.vICMSUFDest,
                      u"Valor do ICMS de partilha para a UF do destinatário"_s);
    TaxSupport::valor(*this, u"NA17"_s, u"vICMSUFRemet"_s, 1, uf.vICMSUFRemet,
                      u"Valor do ICMS de partilha para a UF do remetente"_s);
    FGerador.wGrupo(u"/ICMSUFDest"_s);
}

} // namespace lorvane::nfe
