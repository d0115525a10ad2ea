// NF-e XML writer: the tax wrapper imposto and the ICMS group.
//
// Each situation (CST, or CSOSN under the Simples Nacional) has its own
// sub-group whose elements changed from layout to layout. Where the
// document's layout has no place for a value it holds, the value is left
// out and an alert says so: the text stays valid for its own schema and
// nothing is lost without a word.

#include "nfe/xml/nfe_writer.h"

#include "nfe/xml/icms_groups.h"

#include <QStringList>

#include <array>
#include <initializer_list>

namespace lorvane::nfe {

namespace {

using namespace Qt::StringLiterals;

// How a money or rate element of the group is formatted.
enum class Formato : uint8_t {
    Valor,       // tcDe2, 1-15
    Percentual,  // the writer's percentage kind (two or four decimals by layout)
    Percentual2, // tcDe2, 1-5 whatever the layout
};

// One fixed-point element of TICMS. Its texts are made once, when the
// tables are built, not every time an element is written.
struct Campo {
    QString id;
    QString tag;
    Formato formato;
    Currency TICMS::*valor;
    QString descricao;
    bool opcional = false;
};

bool algumPositivo(const TICMS& icms, std::initializer_list<Campo> bloco)
{
    for (const Campo& c : bloco)
        if ((icms.*(c.valor)).isPositive())
            return true;
    return false;
}

// ---- element tables (IDs and descriptions of the layout manual) ----

const std::initializer_list<Campo> kFCP = {
    {"N17a", "vBCFCP", Formato::Valor, &TICMS::vBCFCP, "Valor da Base de Cálculo do FCP"},
    {"N17b", "pFCP", Formato::Percentual, &TICMS::pFCP,
     "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {"N17c", "vFCP", Formato::Valor, &TICMS::vFCP, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
};

// ICMS00 carries the rate and the value of the FCP, without its base.
const std::initializer_list<Campo> kFCP00 = {
    {"N17b", "pFCP", Formato::Percentual, &TICMS::pFCP,
     "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {"N17c", "vFCP", Formato::Valor, &TICMS::vFCP, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
};

const std::initializer_list<Campo> kST = {
    {"N19", "pMVAST", Formato::Percentual, &TICMS::pMVAST, "Percentual da margem de valor Adicionado do ICMS ST",
     true},
    {"N20", "pRedBCST", Formato::Percentual, &TICMS::pRedBCST, "Percentual da Redução de BC do ICMS ST", true},
    {"N21", "vBCST", Formato::Valor, &TICMS::vBCST, "Valor da BC do ICMS ST"},
    {"N22", "pICMSST", Formato::Percentual, &TICMS::pICMSST, "Alíquota do imposto do ICMS ST"},
    {"N23", "vICMSST", Formato::Valor, &TICMS::vICMSST, "Valor do ICMS Substituição Tributaria"},
};

// ICMS90 and its partition keep the margin of value added at two decimals.
const std::initializer_list<Campo> kST90 = {
    {"N19", "pMVAST", Formato::Percentual2, &TICMS::pMVAST, "Percentual da margem de valor Adicionado do ICMS ST",
     true},
    {"N20", "pRedBCST", Formato::Percentual, &TICMS::pRedBCST, "Percentual da Redução de BC do ICMS ST", true},
    {"N21", "vBCST", Formato::Valor, &TICMS::vBCST, "Valor da BC do ICMS ST"},
    {"N22", "pICMSST", Formato::Percentual, &TICMS::pICMSST, "Alíquota do imposto do ICMS ST"},
    {"N23", "vICMSST", Formato::Valor, &TICMS::vICMSST, "Valor do ICMS Substituição Tributaria"},
};

const std::initializer_list<Campo> kFCPST = {
    {"N23a", "vBCFCPST", Formato::Valor, &TICMS::vBCFCPST,
     "Valor da Base de Cálculo do FCP por Substituição Tributária"},
    {"N23b", "pFCPST", Formato::Percentual, &TICMS::pFCPST, "Percentual do FCP retido por Substituição Tributária"},
    {"N23d", "vFCPST", Formato::Valor, &TICMS::vFCPST, "Valor do FCP retido por Substituição Tributária"},
};

const std::initializer_list<Campo> kEfet = {
    {"N34", "pRedBCEfet", Formato::Percentual, &TICMS::pRedBCEfet,
     "Percentual de redução da base de cálculo efetiva"},
    {"N35", "vBCEfet", Formato::Valor, &TICMS::vBCEfet, "Valor da base de cálculo efetiva"},
    {"N36", "pICMSEfet", Formato::Percentual, &TICMS::pICMSEfet, "Alíquota do ICMS efetiva"},
    {"N37", "vICMSEfet", Formato::Valor, &TICMS::vICMSEfet, "Valor do ICMS efetivo"},
};

const std::initializer_list<Campo> kCreditoSN = {
    {"N29", "pCredSN", Formato::Percentual, &TICMS::pCredSN,
     "Alíquota aplicável de cálculo do crédito (Simples Nacional)."},
    {"N30", "vCredICMSSN", Formato::Valor, &TICMS::vCredICMSSN,
     "Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)"},
};

// The FCP retained earlier, after ICMS60 and ICMSSN500's retained values.
const std::initializer_list<Campo> kFCPSTRet = {
    {"N27a", "vBCFCPSTRet", Formato::Valor, &TICMS::vBCFCPSTRet,
     "Valor da Base de Cálculo do FCP por Substituição Tributária"},
    {"N27b", "pFCPSTRet", Formato::Percentual, &TICMS::pFCPSTRet,
     "Percentual do FCP retido anteriormente por Substituição Tributária"},
    {"N27d", "vFCPSTRet", Formato::Valor, &TICMS::vFCPSTRet, "Valor do FCP retido por Substituição Tributária"},
};

// The same values in the ST repasse group, with that group's IDs and texts.
const std::initializer_list<Campo> kFCPSTRetRepasse = {
    {"N27a", "vBCFCPSTRet", Formato::Valor, &TICMS::vBCFCPSTRet, "Valor da Base de Cálculo do FCP"},
    {"N27b", "pFCPSTRet", Formato::Percentual, &TICMS::pFCPSTRet,
     "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {"N27c", "vFCPSTRet", Formato::Valor, &TICMS::vFCPSTRet,
     "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
};

const std::initializer_list<Campo> kFCPDif = {
    {"N17d", "pFCPDif", Formato::Percentual, &TICMS::pFCPDif,
     "Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {"N17e", "vFCPDif", Formato::Valor, &TICMS::vFCPDif,
     "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido"},
    {"N17f", "vFCPEfet", Formato::Valor, &TICMS::vFCPEfet,
     "Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)", true},
};

const Campo kVICMSOp = {"N16a", "vICMSOp", Formato::Valor, &TICMS::vICMSOp, "Valor do ICMS"};
// The layout takes a deferral rate from 1 to 100: none is no element.
const Campo kPDif = {"N16b", "pDif", Formato::Percentual, &TICMS::pDif, "Alíquota do imposto", true};
const Campo kVICMSDif = {"N16c", "vICMSDif", Formato::Valor, &TICMS::vICMSDif, "Valor do ICMS"};

const Campo kVICMSDeson = {"N27a", "vICMSDeson", Formato::Valor, &TICMS::vICMSDeson, "Valor do ICMS Desoneração"};
const Campo kVICMSSTDeson = {"N33a", "vICMSSTDeson", Formato::Valor, &TICMS::vICMSSTDeson,
                             "Valor do ICMS- ST desonerado"};
const Campo kPST = {"N26a", "pST", Formato::Percentual, &TICMS::pST, "Alíquota suportada pelo Consumidor Final"};
const Campo kVICMSSubstituto = {"N26b", "vICMSSubstituto", Formato::Valor, &TICMS::vICMSSubstituto,
                                "Valor do ICMS Substituto"};
const Campo kVBCSTDest = {"N31", "vBCSTDest", Formato::Valor, &TICMS::vBCSTDest, "BC do ICMS ST da UF de destino"};
const Campo kVICMSSTDest = {"N32", "vICMSSTDest", Formato::Valor, &TICMS::vICMSSTDest,
                            "Valor do ICMS Substituição Tributaria da UF de Destino"};

// The reasons of desoneration each group accepts, by layout. Before 3.10
// only the ICMS40 group carries one (with its vICMS).
bool motivoAceito(int hundredthsVersao, const QString& grupo, const QString& codigo)
{
    static const QStringList ate300 = {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s};
    static const QStringList g40 = {u"1"_s, u"3"_s, u"4"_s,  u"5"_s,  u"6"_s,
                                    u"7"_s, u"8"_s, u"9"_s, u"10"_s, u"11"_s, u"16"_s};
    static const QStringList g30 = {u"6"_s, u"7"_s, u"9"_s};
    static const QStringList outros = {u"3"_s, u"9"_s, u"12"_s};
    if (hundredthsVersao < 310)
        return grupo == u"40" && ate300.contains(codigo);
    if (grupo == u"40")
        return g40.contains(codigo) || (hundredthsVersao >= 400 && codigo == u"90");
    if (grupo == u"30")
        return g30.contains(codigo);
    return outros.contains(codigo);
}

// The texts of a situation's group, opening, closing and ID, made once for
// every situation instead of once per item.
struct TextosGrupo {
    QString abre;
    QString fecha;
    QString id;
};

constexpr int kSituacoesCST = cstRep60 + 1;
constexpr int kSituacoesCSOSN = csosn900 + 1;

const TextosGrupo& textosGrupoCST(TnfeCSTIcms CST, bool desde400)
{
    static const auto tabela = [] {
        std::array<std::array<TextosGrupo, kSituacoesCST>, 2> t;
        for (int v = 0; v < 2; ++v)
            for (int c = 0; c < kSituacoesCST; ++c) {
                const QString sufixo = IcmsGroupSuffix(TnfeCSTIcms(c), v == 1);
                t[v][c] = {u"ICMS"_s + sufixo, u"/ICMS"_s + sufixo, u"N"_s + CSTIcmsToTagPos(TnfeCSTIcms(c))};
            }
        return t;
    }();
    return tabela[desde400 ? 1 : 0][CST];
}

const TextosGrupo& textosGrupoCSOSN(TnfeCSOSNIcms CSOSN)
{
    static const auto tabela = [] {
        std::array<TextosGrupo, kSituacoesCSOSN> t;
        for (int c = 0; c < kSituacoesCSOSN; ++c) {
            const QString sufixo = CSOSNToGroupSuffix(TnfeCSOSNIcms(c));
            t[c] = {u"ICMSSN"_s + sufixo, u"/ICMSSN"_s + sufixo, u"N"_s + CSOSNToTagPos(TnfeCSOSNIcms(c))};
        }
        return t;
    }();
    return tabela[CSOSN];
}

} // namespace

struct TNFeW::IcmsSupport {
    static QString s(const char* text) { return QString::fromUtf8(text); }
    static const QString& s(const QString& text) { return text; }

    static void campo(TNFeW& w, const TICMS& icms, const Campo& c, int16_t ocorrencias)
    {
        const Currency value = icms.*(c.valor);
        switch (c.formato) {
        case Formato::Valor:
            w.FGerador.wCampo(tcDe2, s(c.id), s(c.tag), 1, 15, ocorrencias, value, s(c.descricao));
            break;
        case Formato::Percentual:
            w.FGerador.wCampo(w.percentKind(), s(c.id), s(c.tag), 1, w.percentMax(), ocorrencias, value,
                              s(c.descricao));
            break;
        case Formato::Percentual2:
            w.FGerador.wCampo(tcDe2, s(c.id), s(c.tag), 1, 5, ocorrencias, value, s(c.descricao));
            break;
        }
    }

    static void campo(TNFeW& w, const TICMS& icms, const Campo& c) { campo(w, icms, c, c.opcional ? 0 : 1); }

    static void bloco(TNFeW& w, const TICMS& icms, std::initializer_list<Campo> campos)
    {
        for (const Campo& c : campos)
            campo(w, icms, c);
    }

    // Each value of the block that the layout cannot carry gets its alert.
    static void perdidos(TNFeW& w, const TICMS& icms, std::initializer_list<Campo> campos)
    {
        for (const Campo& c : campos)
            if ((icms.*(c.valor)).isPositive())
                w.alertNotInLayout(s(c.id), s(c.tag), s(c.descricao));
    }

    // A block of the layout from `desde` on, written whole when any of its
    // values is set; before that layout its values are reported lost.
    static void blocoDesde(TNFeW& w, const TICMS& icms, double desde, std::initializer_list<Campo> campos)
    {
        if (!algumPositivo(icms, campos))
            return;
        if (w.layoutFrom(desde))
            bloco(w, icms, campos);
        else
            perdidos(w, icms, campos);
    }

    // A block that the layout nests inside another one which is not being
    // written, so it has nowhere to go.
    static void semGrupo(TNFeW& w, const TICMS& icms, std::initializer_list<Campo> campos, const QString& exige)
    {
        for (const Campo& c : campos)
            if ((icms.*(c.valor)).isPositive())
                w.FGerador.wAlerta(s(c.id), s(c.tag), s(c.descricao),
                                   u"Informado sem os valores de "_s + exige + u"; valor não gerado"_s);
    }

    static void modBC(TNFeW& w, const TICMS& icms)
    {
        w.FGerador.wCampo(tcStr, u"N13"_s, u"modBC"_s, 1, 1, 1, DeterminacaoBaseIcmsToStr(icms.modBC),
                          u"Modalidade de determinação da BC do ICMS"_s);
    }

    // Where the group puts its reduction of the base, if it has one.
    enum class RedBC { Nenhuma, AntesDaBase, DepoisDaBase };

    // The own operation: modBC, vBC, pICMS and vICMS, with pRedBC required
    // before vBC (ICMS20, ICMS70) or optional after it (ICMS90, ICMSPart,
    // ICMSSN900).
    static void own(TNFeW& w, const TICMS& icms, RedBC reducao)
    {
        modBC(w, icms);
        if (reducao == RedBC::AntesDaBase)
            pRedBC(w, icms, 1);
        w.FGerador.wCampo(tcDe2, u"N15"_s, u"vBC"_s, 1, 15, 1, icms.vBC, u"Valor da BC do ICMS"_s);
        if (reducao == RedBC::DepoisDaBase)
            pRedBC(w, icms, 0);
        w.FGerador.wCampo(w.percentKind(), u"N16"_s, u"pICMS"_s, 1, w.percentMax(), 1, icms.pICMS,
                          u"Alíquota do imposto"_s);
        w.FGerador.wCampo(tcDe2, u"N17"_s, u"vICMS"_s, 1, 15, 1, icms.vICMS, u"Valor do ICMS"_s);
    }

    static void pRedBC(TNFeW& w, const TICMS& icms, int16_t ocorrencias)
    {
        w.FGerador.wCampo(w.percentKind(), u"N14"_s, u"pRedBC"_s, 1, w.percentMax(), ocorrencias, icms.pRedBC,
                          u"Percentual da Redução de BC"_s);
    }

    static void st(TNFeW& w, const TICMS& icms, std::initializer_list<Campo> campos = kST)
    {
        const QString codigo = DeterminacaoBaseIcmsSTToStr(icms.modBCST);
        // The value of the operation as ST base came with 4.00; the element
        // is required, so it stays and the alert marks the text as invalid.
        if (icms.modBCST == dbisValordaOperacao && w.layoutBefore(4.00))
            w.FGerador.wAlerta(u"N18"_s, u"modBCST"_s, u"Modalidade de determinação da BC do ICMS ST"_s,
                               u"Código "_s + codigo + u" não existe na versão "_s +
                                   QString::number(w.versao(), 'f', 2) + u" do leiaute"_s);
        w.FGerador.wCampo(tcStr, u"N18"_s, u"modBCST"_s, 1, 1, 1, codigo,
                          u"Modalidade de determinação da BC do ICMS ST"_s);
        bloco(w, icms, campos);
    }

    // vICMSDeson and its reason, from 3.10, when the reason is one the
    // group accepts in the layout.
    static void deson(TNFeW& w, const TICMS& icms, const QString& grupo, const char* idValor = "N27a",
                      const char* idMotivo = "N28")
    {
        if (!icms.vICMSDeson.isPositive())
            return;
        if (w.layoutBefore(3.10)) {
            w.alertNotInLayout(s(kVICMSDeson.id), s(kVICMSDeson.tag), s(kVICMSDeson.descricao));
            return;
        }
        const QString motivo = MotivoDesoneracaoICMSToStr(icms.motDesICMS);
        if (!aceitaMotivo(w, grupo, motivo, idMotivo, u"motDesICMS"_s, u"Motivo da desoneração do ICMS"_s))
            return;
        w.FGerador.wCampo(tcDe2, s(idValor), u"vICMSDeson"_s, 1, 15, 1, icms.vICMSDeson,
                          u"Valor do ICMS Desoneração"_s);
        w.FGerador.wCampo(tcStr, s(idMotivo), u"motDesICMS"_s, 1, 2, 1, motivo, u"Motivo da desoneração do ICMS"_s);
    }

    static void stDeson(TNFeW& w, const TICMS& icms, const QString& grupo)
    {
        if (!icms.vICMSSTDeson.isPositive())
            return;
        if (w.layoutBefore(4.00)) {
            w.alertNotInLayout(s(kVICMSSTDeson.id), s(kVICMSSTDeson.tag), s(kVICMSSTDeson.descricao));
            return;
        }
        const QString motivo = MotivoDesoneracaoICMSToStr(icms.motDesICMSST);
        if (!aceitaMotivo(w, grupo, motivo, "N33b", u"motDesICMSST"_s, u"Motivo da desoneração do ICMS- ST"_s))
            return;
        w.FGerador.wCampo(tcDe2, u"N33a"_s, u"vICMSSTDeson"_s, 1, 15, 1, icms.vICMSSTDeson,
                          u"Valor do ICMS- ST desonerado"_s);
        w.FGerador.wCampo(tcStr, u"N33b"_s, u"motDesICMSST"_s, 1, 2, 1, motivo,
                          u"Motivo da desoneração do ICMS- ST"_s);
    }

    // True when the reason may be written; otherwise the alert is raised and
    // the pair stays out (both of its elements are required together).
    static bool aceitaMotivo(TNFeW& w, const QString& grupo, const QString& motivo, const char* id,
                             const QString& tag, const QString& descricao)
    {
        if (motivoAceito(hundredths(w.versao()), grupo, motivo))
            return true;
        w.FGerador.wAlerta(s(id), tag, descricao,
                           u"Código \""_s + motivo + u"\" não aceito no grupo ICMS"_s + grupo + u" da versão "_s +
                               QString::number(w.versao(), 'f', 2) + u" do leiaute; desoneração não gerada"_s);
        return false;
    }

    // The retained ST of ICMS60 and ICMSSN500.
    static void retido(TNFeW& w, const TICMS& icms)
    {
        const bool forcar = w.ForcarRejeicao938();
        if (icms.vBCSTRet.isPositive() || icms.pST.isPositive() || icms.vICMSSubstituto.isPositive() ||
            icms.vICMSSTRet.isPositive() || forcar) {
            w.FGerador.wCampo(tcDe2, u"N26"_s, u"vBCSTRet"_s, 1, 15, 1, icms.vBCSTRet,
                              u"Valor da BC do ICMS ST Retido"_s);
            if (w.layoutFrom(4.00)) {
                campo(w, icms, kPST, 1);
                campo(w, icms, kVICMSSubstituto, forcar ? 1 : 0);
            } else {
                perdidos(w, icms, {kPST, kVICMSSubstituto});
            }
            w.FGerador.wCampo(tcDe2, u"N27"_s, u"vICMSSTRet"_s, 1, 15, 1, icms.vICMSSTRet,
                              u"Valor do ICMS Substituição Tributaria Retido"_s);
        }
        blocoDesde(w, icms, 4.00, kFCPSTRet);
        blocoDesde(w, icms, 4.00, kEfet);
    }

    // ICMSST (and, before 4.00, ICMS60) for the ST repasse of CST 41 and 60.
    static void repasse(TNFeW& w, const TICMS& icms)
    {
        const bool forcar = w.ForcarRejeicao938();
        // Before 4.00 the repasse group took only CST 41; CST 60 goes in
        // ICMS60, which has room for the two retained values alone.
        const bool comoICMS60 = icms.CST == cstRep60 && w.layoutBefore(4.00);
        w.FGerador.wCampo(tcDe2, u"N26"_s, u"vBCSTRet"_s, 1, 15, 1, icms.vBCSTRet, u"BC do ICMS ST retido"_s);
        if (w.layoutFrom(4.00)) {
            campo(w, icms, kPST, forcar ? 1 : 0);
            campo(w, icms, kVICMSSubstituto, forcar ? 1 : 0);
        } else {
            perdidos(w, icms, {kPST, kVICMSSubstituto});
        }
        w.FGerador.wCampo(tcDe2, u"N27"_s, u"vICMSSTRet"_s, 1, 15, 1, icms.vICMSSTRet,
                          u"Valor do ICMS Substituição Tributaria Retido"_s);
        blocoDesde(w, icms, 4.00, kFCPSTRetRepasse);
        if (comoICMS60) {
            perdidos(w, icms, {kVBCSTDest, kVICMSSTDest});
        } else {
            campo(w, icms, kVBCSTDest, 1);
            campo(w, icms, kVICMSSTDest, 1);
        }
        blocoDesde(w, icms, 4.00, kEfet);
    }

    static void semGrupoNoLeiaute(TNFeW& w, const QString& id, const QString& tag, const QString& codigo)
    {
        w.FGerador.wAlerta(id, tag, u"Código da situação tributária"_s,
                           u"Situação \""_s + codigo + u"\" sem grupo no leiaute da NF-e"_s);
    }

    static void cst(TNFeW& w, const TICMS& icms)
    {
        const TextosGrupo& grupo = textosGrupoCST(icms.CST, w.layoutFrom(4.00));
        w.FGerador.wGrupo(grupo.abre, grupo.id);
        w.FGerador.wCampo(tcStr, u"N11"_s, u"orig"_s, 1, 1, 1, OrigemMercadoriaToStr(icms.orig),
                          u"Origem da mercadoria"_s);
        w.FGerador.wCampo(tcStr, u"N12"_s, u"CST"_s, 2, 2, 1, CSTIcmsToStr(icms.CST),
                          u"Código da situação tributária"_s);

        switch (icms.CST) {
        case cst00:
            own(w, icms, RedBC::Nenhuma);
            blocoDesde(w, icms, 4.00, kFCP00);
            break;

        case cst10:
            own(w, icms, RedBC::Nenhuma);
            blocoDesde(w, icms, 4.00, kFCP);
            st(w, icms);
            blocoDesde(w, icms, 4.00, kFCPST);
            stDeson(w, icms, u"10"_s);
            break;

        case cstPart10:
            modBC(w, icms);
            w.FGerador.wCampo(tcDe2, u"N15"_s, u"vBC"_s, 1, 15, 1, icms.vBC, u"Valor da BC do ICMS"_s);
            w.FGerador.wCampo(tcDe2, u"N14"_s, u"pRedBC"_s, 1, 5, 0, icms.pRedBC, u"Percentual da Redução de BC"_s);
            w.FGerador.wCampo(w.percentKind(), u"N16"_s, u"pICMS"_s, 1, w.percentMax(), 1, icms.pICMS,
                              u"Alíquota do imposto"_s);
            w.FGerador.wCampo(tcDe2, u"N17"_s, u"vICMS"_s, 1, 15, 1, icms.vICMS, u"Valor do ICMS"_s);
            st(w, icms);
            blocoDesde(w, icms, 4.00, kFCPST);
            partilha(w, icms);
            break;

        case cst20:
            own(w, icms, RedBC::AntesDaBase);
            blocoDesde(w, icms, 4.00, kFCP);
            deson(w, icms, u"20"_s);
            break;

        case cst30:
            st(w, icms);
            blocoDesde(w, icms, 4.00, kFCPST);
            deson(w, icms, u"30"_s);
            break;

        case cst40:
        case cst41:
        case cst50:
            if (w.layoutBefore(3.10)) {
                // The older form: the desonerated value is vICMS itself.
                if (icms.vICMS.isPositive()) {
                    const QString motivo = MotivoDesoneracaoICMSToStr(icms.motDesICMS);
                    if (aceitaMotivo(w, u"40"_s, motivo, "N28", u"motDesICMS"_s,
                                       u"Motivo da desoneração do ICMS"_s)) {
                        w.FGerador.wCampo(tcDe2, u"N17"_s, u"vICMS"_s, 1, 15, 0, icms.vICMS, u"Valor do ICMS"_s);
                        w.FGerador.wCampo(tcStr, u"N28"_s, u"motDesICMS"_s, 1, 1, 0, motivo,
                                          u"Motivo da desoneração do ICMS"_s);
                    }
                }
                if (icms.vICMSDeson.isPositive())
                    w.alertNotInLayout(s(kVICMSDeson.id), s(kVICMSDeson.tag), s(kVICMSDeson.descricao));
            } else {
                if (icms.vICMS.isPositive())
                    w.alertNotInLayout(u"N17"_s, u"vICMS"_s, u"Valor do ICMS"_s);
                deson(w, icms, u"40"_s, "N13a", "N13b");
            }
            break;

        case cst51:
            if (icms.modBC != dbiNenhum)
                modBC(w, icms);
            pRedBC(w, icms, 1);
            w.FGerador.wCampo(tcDe2, u"N15"_s, u"vBC"_s, 1, 15, 1, icms.vBC, u"Valor da BC do ICMS"_s);
            w.FGerador.wCampo(w.percentKind(), u"N16"_s, u"pICMS"_s, 1, w.percentMax(), 1, icms.pICMS,
                              u"Alíquota do imposto"_s);
            if (w.layoutFrom(3.10))
                bloco(w, icms, {kVICMSOp, kPDif, kVICMSDif});
            else
                perdidos(w, icms, {kVICMSOp, kPDif, kVICMSDif});
            w.FGerador.wCampo(tcDe2, u"N17"_s, u"vICMS"_s, 1, 15, 1, icms.vICMS, u"Valor do ICMS"_s);
            blocoDesde(w, icms, 4.00, kFCP);
            blocoDesde(w, icms, 4.00, kFCPDif);
            break;

        case cst60:
            if (w.layoutBefore(2.00)) {
                w.FGerador.wCampo(tcDe2, u"N21"_s, u"vBCST"_s, 1, 15, 1, icms.vBCST, u"Valor da BC do ICMS ST"_s);
                w.FGerador.wCampo(tcDe2, u"N23"_s, u"vICMSST"_s, 1, 15, 1, icms.vICMSST,
                                  u"Valor do ICMS Substituição Tributaria"_s);
            } else {
                retido(w, icms);
            }
            break;

        case cst70:
            own(w, icms, RedBC::AntesDaBase);
            blocoDesde(w, icms, 4.00, kFCP);
            st(w, icms);
            blocoDesde(w, icms, 4.00, kFCPST);
            deson(w, icms, u"70"_s);
            stDeson(w, icms, u"70"_s);
            break;

        case cst90: {
            const bool proprio = temProprio(icms);
            if (proprio)
                own(w, icms, RedBC::DepoisDaBase);
            // The FCP sits inside the own-operation block of the layout.
            if (proprio || w.layoutBefore(4.00))
                blocoDesde(w, icms, 4.00, kFCP);
            else
                semGrupo(w, icms, kFCP, u"vBC e vICMS"_s);
            stOpcional(w, icms, kST90);
            deson(w, icms, u"90"_s);
            stDeson(w, icms, u"90"_s);
            break;
        }

        case cstPart90:
            // ICMSPart requires the own operation, the ST and the partition.
            own(w, icms, RedBC::DepoisDaBase);
            st(w, icms, kST90);
            blocoDesde(w, icms, 4.00, kFCPST);
            partilha(w, icms);
            break;

        case cstRep41:
        case cstRep60:
            repasse(w, icms);
            break;

        case cst80:
        case cst81:
        case cst45:
        case cstVazio:
        case cstICMSOutraUF:
        case cstICMSSN:
            semGrupoNoLeiaute(w, u"N12"_s, u"CST"_s, CSTIcmsToStr(icms.CST));
            break;
        }

        w.FGerador.wGrupo(grupo.fecha);
    }

    // The own-operation block of ICMS90 and ICMSSN900: when there is one.
    static bool temProprio(const TICMS& icms)
    {
        return icms.comOperacaoPropria || icms.vBC.isPositive() || icms.vICMS.isPositive();
    }

    // The ST block of ICMS90 and ICMSSN900: only when there is ST, with the
    // FCP of the ST inside it.
    static void stOpcional(TNFeW& w, const TICMS& icms, std::initializer_list<Campo> campos)
    {
        const bool comST = icms.comST || icms.vBCST.isPositive() || icms.vICMSST.isPositive();
        if (comST)
            st(w, icms, campos);
        if (comST || w.layoutBefore(4.00))
            blocoDesde(w, icms, 4.00, kFCPST);
        else
            semGrupo(w, icms, kFCPST, u"vBCST e vICMSST"_s);
    }

    // Both elements are required by the partition group.
    static void partilha(TNFeW& w, const TICMS& icms)
    {
        w.FGerador.wCampo(w.percentKind(), u"N25"_s, u"pBCOp"_s, 1, w.percentMax(), 1, icms.pBCOp,
                          u"Percentual da BC operação própria"_s);
        w.FGerador.wCampo(tcStr, u"N24"_s, u"UFST"_s, 2, 2, 1, icms.UFST, u"UF para qual é devido o ICMS ST"_s);
    }

    static void csosn(TNFeW& w, const TICMS& icms)
    {
        const TextosGrupo& grupo = textosGrupoCSOSN(icms.CSOSN);
        w.FGerador.wGrupo(grupo.abre, grupo.id);
        w.FGerador.wCampo(tcStr, u"N11"_s, u"orig"_s, 1, 1, 1, OrigemMercadoriaToStr(icms.orig),
                          u"Origem da mercadoria"_s);
        w.FGerador.wCampo(tcStr, u"N12a"_s, u"CSOSN"_s, 3, 3, 1, CSOSNIcmsToStr(icms.CSOSN),
                          u"Código de Situação da Operação – Simples Nacional"_s);

        switch (icms.CSOSN) {
        case csosn101:
            bloco(w, icms, kCreditoSN);
            break;
        case csosn102:
        case csosn103:
        case csosn300:
        case csosn400:
            break;
        case csosn201:
            st(w, icms);
            blocoDesde(w, icms, 4.00, kFCPST);
            bloco(w, icms, kCreditoSN);
            break;
        case csosn202:
        case csosn203:
            st(w, icms);
            blocoDesde(w, icms, 4.00, kFCPST);
            break;
        case csosn500:
            retido(w, icms);
            break;
        case csosn900:
            if (temProprio(icms))
                own(w, icms, RedBC::DepoisDaBase);
            stOpcional(w, icms, kST);
            if (icms.pCredSN.isPositive())
                bloco(w, icms, kCreditoSN);
            break;
        case csosnVazio:
            semGrupoNoLeiaute(w, u"N12a"_s, u"CSOSN"_s, CSOSNIcmsToStr(icms.CSOSN));
            break;
        }

        w.FGerador.wGrupo(grupo.fecha);
    }
};

void TNFeW::GerarDetImposto(int i)
{
    const TImposto& imposto = FNFe.Det.Items(i).Imposto;
    FGerador.wGrupo(u"imposto"_s, u"M01"_s);
    FGerador.wCampo(tcDe2, u"M02"_s, u"vTotTrib"_s, 1, 15, 0, imposto.vTotTrib,
                    u"Valor Aproximado Total de Tributos"_s);

    const bool servico = imposto.ISSQN.cSitTrib != ISSQNcSitTribVazio ||
                         (hundredths(versao()) > 300 && !imposto.ISSQN.cListServ.isEmpty());
    if (servico) {
        // The IPI step itself leaves the group out (with an alert) in the
        // layouts whose service items have no IPI.
        GerarDetImpostoIPI(i);
        GerarDetImpostoISSQN(i);
    } else {
        GerarDetImpostoICMS(i);
        GerarDetImpostoIPI(i);
        GerarDetImpostoII(i);
    }

    GerarDetImpostoPIS(i);
    GerarDetImpostoPISST(i);
    GerarDetImpostoCOFINS(i);
    GerarDetImpostoCOFINSST(i);

    if (imposto.ICMSUFDest.pICMSInterPart.raw() > 0)
        GerarDetImpostoICMSUFDest(i);

    FGerador.wGrupo(u"/imposto"_s);
}

void TNFeW::GerarDetImpostoICMS(int i)
{
    const TICMS& icms = FNFe.Det.Items(i).Imposto.ICMS;
    FGerador.wGrupo(u"ICMS"_s, u"N01"_s);
    const TnfeCRT crt = FNFe.Emit.CRT;
    const bool simples = crt == crtSimplesNacional || crt == crtMEI;
    // The regime chooses the form; an item that holds only the other
    // form's situation (a file of another regime) keeps its values in that
    // form, with an alert, rather than lose them or write a group without
    // a situation.
    const bool temCST = !CSTToGroupSuffix(icms.CST).isEmpty();
    const bool temCSOSN = icms.CSOSN != csosnVazio;
    const auto regime = [crt] { return u"CRT "_s + CRTToStr(crt) + u"; valores mantidos"_s; };
    if (simples ? temCSOSN : temCST) {
        simples ? IcmsSupport::csosn(*this, icms) : IcmsSupport::cst(*this, icms);
    } else if (simples && temCST) {
        FGerador.wAlerta(u"N12"_s, u"CST"_s, u"Código da situação tributária"_s,
                         u"Situação do regime normal sob "_s + regime());
        IcmsSupport::cst(*this, icms);
    } else if (!simples && temCSOSN) {
        FGerador.wAlerta(u"N12a"_s, u"CSOSN"_s, u"Código de Situação da Operação – Simples Nacional"_s,
                         u"Situação do Simples Nacional sob "_s + regime());
        IcmsSupport::csosn(*this, icms);
    } else if (simples) {
        IcmsSupport::semGrupoNoLeiaute(*this, u"N12a"_s, u"CSOSN"_s, CSOSNIcmsToStr(icms.CSOSN));
    } else {
        IcmsSupport::semGrupoNoLeiaute(*this, u"N12"_s, u"CST"_s, CSTIcmsToStr(icms.CST));
    }
    FGerador.wGrupo(u"/ICMS"_s);
}

QString TNFeW::CSTToGroupSuffix(TnfeCSTIcms CST) const
{
    return IcmsGroupSuffix(CST, layoutFrom(4.00));
}

bool TNFeW::ForcarRejeicao938() const
{
    switch (FOpcoes.ForcarGerarTagRejeicao938()) {
    case fgtSempre:
        return true;
    case fgtSomenteProducao:
        return FNFe.Ide.tpAmb == taProducao;
    case fgtSomenteHomologacao:
        return FNFe.Ide.tpAmb == taHomologacao;
    case fgtNunca:
        break;
    }
    return false;
}

} // namespace lorvane::nfe
