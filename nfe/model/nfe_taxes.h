#pragma once

// The taxes of one item. Every tax group always exists; the writer decides
// from the values which of them to write.

#include "nfe/model/nfe_types.h"
#include "nfe/rules/code_tables.h"

#include <QString>

namespace lorvane::nfe {

// One group for every ICMS situation. The writer reads CSOSN for an issuer
// under the simplified regime and CST otherwise.
struct TICMS : TNFeGroup<TICMS> {
    TnfeOrigemMercadoria orig{};
    TnfeCSTIcms CST{};
    TnfeCSOSNIcms CSOSN{};
    TnfeDeterminacaoBaseIcms modBC{};
    Currency pRedBC;
    Currency vBC;
    Currency pICMS;
    Currency vICMS;
    TnfeDeterminacaoBaseIcmsST modBCST{};
    Currency pMVAST;
    Currency pRedBCST;
    Currency vBCST;
    Currency pICMSST;
    Currency vICMSST;
    QString UFST;
    Currency pBCOp;
    Currency vBCSTRet;
    Currency vICMSSTRet;
    TnfeMotivoDesoneracaoICMS motDesICMS{};
    Currency pCredSN;
    Currency vCredICMSSN;
    Currency vBCSTDest;
    Currency vICMSSTDest;
    Currency vICMSDeson;
    Currency vICMSOp;
    Currency pDif;
    Currency vICMSDif;
    Currency vBCFCP;
    Currency pFCP;
    Currency vFCP;
    Currency vBCFCPST;
    Currency pFCPST;
    Currency vFCPST;
    Currency vBCFCPSTRet;
    Currency pFCPSTRet;
    Currency vFCPSTRet;
    Currency pST;
    Currency pRedBCEfet;
    Currency vBCEfet;
    Currency pICMSEfet;
    Currency vICMSEfet;
    Currency vICMSSubstituto;
    Currency vICMSSTDeson;
    TnfeMotivoDesoneracaoICMS motDesICMSST{};
    Currency pFCPDif;
    Currency vFCPDif;
    Currency vFCPEfet;
    // ICMS90 and ICMSSN900 hold the own operation (modBC to vICMS) and the
    // ST (modBCST to vICMSST) as optional blocks. A block a file held is
    // kept even when all its values are zero; otherwise the writer writes a
    // block only when some of its values are set.
    bool comOperacaoPropria = false;
    bool comST = false;

    bool operator==(const TICMS&) const = default;
};

struct TIPI : TNFeGroup<TIPI> {
    QString clEnq;
    QString CNPJProd;
    QString cSelo;
    int64_t qSelo{};
    QString cEnq;
    TnfeCstIpi CST{};
    Currency vBC;
    Currency qUnid;
    Currency vUnid;
    Currency pIPI;
    Currency vIPI;

    bool operator==(const TIPI&) const = default;
};

// Import tax.
struct TII : TNFeGroup<TII> {
    Currency vBc;
    Currency vDespAdu;
    Currency vII;
    Currency vIOF;

    bool operator==(const TII&) const = default;
};

struct TPIS : TNFeGroup<TPIS> {
    TnfeCstPis CST{};
    Currency vBC;
    Currency pPIS;
    Currency vPIS;
    Currency qBCProd;
    Currency vAliqProd;

    bool operator==(const TPIS&) const = default;
};

struct TPISST : TNFeGroup<TPISST> {
    Currency vBc;
    Currency pPis;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vPIS;
    TIndSomaPISST indSomaPISST{};

    bool operator==(const TPISST&) const = default;
};

struct TCOFINS : TNFeGroup<TCOFINS> {
    TnfeCstCofins CST{};
    Currency vBC;
    Currency pCOFINS;
    Currency vCOFINS;
    Currency vBCProd;
    Currency vAliqProd;
    Currency qBCProd;

    bool operator==(const TCOFINS&) const = default;
};

struct TCOFINSST : TNFeGroup<TCOFINSST> {
    Currency vBC;
    Currency pCOFINS;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCOFINS;
    TIndSomaCOFINSST indSomaCOFINSST{};

    bool operator==(const TCOFINSST&) const = default;
};

struct TISSQN : TNFeGroup<TISSQN> {
    Currency vBC;
    Currency vAliq;
    Currency vISSQN;
    int cMunFG{};
    QString cListServ;
    TnfeISSQNcSitTrib cSitTrib{};
    Currency vDeducao;
    Currency vOutro;
    Currency vDescIncond;
    Currency vDescCond;
    TnfeindISSRet indISSRet{};
    Currency vISSRet;
    TnfeindISS indISS{};
    QString cServico;
    int cMun{};
    TCodigoNumerico cPais;
    QString nProcesso;
    TnfeindIncentivo indIncentivo{};

    bool operator==(const TISSQN&) const = default;
};

// Interstate ICMS split for a final consumer.
struct TICMSUFDest : TNFeGroup<TICMSUFDest> {
    Currency vBCUFDest;
    Currency vBCFCPUFDest;
    Currency pFCPUFDest;
    Currency pICMSUFDest;
    Currency pICMSInter;
    Currency pICMSInterPart;
    Currency vFCPUFDest;
    Currency vICMSUFDest;
    Currency vICMSUFRemet;

    bool operator==(const TICMSUFDest&) const = default;
};

struct TImposto : TNFeGroup<TImposto> {
    Currency vTotTrib;
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;

    bool operator==(const TImposto&) const = default;
};

} // namespace lorvane::nfe
