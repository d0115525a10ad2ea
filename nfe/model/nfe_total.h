#pragma once

// The document's totals.

#include "nfe/model/nfe_types.h"
#include "nfe/rules/code_tables.h"

namespace lorvane::nfe {

struct TICMSTot : TNFeGroup<TICMSTot> {
    Currency vBC;
    Currency vICMS;
    Currency vICMSDeson;
    Currency vFCPUFDest;
    Currency vICMSUFDest;
    Currency vICMSUFRemet;
    Currency vFCP;
    Currency vBCST;
    Currency vST;
    Currency vFCPST;
    Currency vFCPSTRet;
    Currency vProd;
    Currency vFrete;
    Currency vSeg;
    Currency vDesc;
    Currency vII;
    Currency vIPI;
    Currency vIPIDevol;
    Currency vPIS;
    Currency vCOFINS;
    Currency vOutro;
    Currency vNF;
    Currency vTotTrib;

    bool operator==(const TICMSTot&) const = default;
};

struct TISSQNtot : TNFeGroup<TISSQNtot> {
    Currency vServ;
    Currency vBC;
    Currency vISS;
    Currency vPIS;
    Currency vCOFINS;
    TDateTime dCompet{};
    Currency vDeducao;
    Currency vOutro;
    Currency vDescIncond;
    Currency vDescCond;
    Currency vISSRet;
    TnfeRegTribISSQN cRegTrib{};

    bool operator==(const TISSQNtot&) const = default;
};

// Withheld taxes.
struct TretTrib : TNFeGroup<TretTrib> {
    Currency vRetPIS;
    Currency vRetCOFINS;
    Currency vRetCSLL;
    Currency vBCIRRF;
    Currency vIRRF;
    Currency vBCRetPrev;
    Currency vRetPrev;

    bool operator==(const TretTrib&) const = default;
};

struct TTotal : TNFeGroup<TTotal> {
    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;

    bool operator==(const TTotal&) const = default;
};

} // namespace lorvane::nfe
