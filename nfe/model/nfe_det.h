#pragma once

// The items of the document: product data with its special groups, and the
// item's taxes. Every sub-group of an item always exists, used or not.

#include "nfe/model/nfe_taxes.h"
#include "nfe/model/nfe_types.h"
#include "nfe/rules/code_tables.h"
#include "nfe/rules/nfe_code_tables.h"

#include <QString>

#include <cstddef>

namespace lorvane::nfe {

// A free observation of an item.
struct TobsItem : TNFeGroup<TobsItem> {
    QString xCampo;
    QString xTexto;

    bool operator==(const TobsItem&) const = default;
};

struct TNVECollectionItem : TNFeGroup<TNVECollectionItem> {
    QString NVE;

    bool operator==(const TNVECollectionItem&) const = default;
};
using TNVECollection = TOwningCollection<TNVECollectionItem>;

// Addition of an import declaration.
struct TAdiCollectionItem : TNFeGroup<TAdiCollectionItem> {
    int nAdicao{};
    int nSeqAdi{};
    QString cFabricante;
    Currency vDescDI;
    QString nDraw;

    bool operator==(const TAdiCollectionItem&) const = default;
};
using TAdiCollection = TOwningCollection<TAdiCollectionItem>;

// Import declaration.
struct TDICollectionItem : TNFeGroup<TDICollectionItem> {
    QString nDi;
    TDateTime dDi{};
    QString xLocDesemb;
    QString UFDesemb;
    TDateTime dDesemb{};
    TnfeTipoViaTransp tpViaTransp{};
    Currency vAFRMM;
    TnfeTipoIntermedio tpIntermedio{};
    QString CNPJ;
    QString UFTerceiro;
    QString cExportador;
    TAdiCollection adi;

    bool operator==(const TDICollectionItem&) const = default;
};
using TDICollection = TOwningCollection<TDICollectionItem>;

struct TdetExportCollectionItem : TNFeGroup<TdetExportCollectionItem> {
    QString nDraw;
    QString nRE;
    QString chNFe;
    Currency qExport;

    bool operator==(const TdetExportCollectionItem&) const = default;
};
using TdetExportCollection = TOwningCollection<TdetExportCollectionItem>;

// Traceability batch.
struct TRastroCollectionItem : TNFeGroup<TRastroCollectionItem> {
    QString nLote;
    Currency qLote;
    TDateTime dFab{};
    TDateTime dVal{};
    QString cAgreg;

    bool operator==(const TRastroCollectionItem&) const = default;
};
using TRastroCollection = TOwningCollection<TRastroCollectionItem>;

// New vehicle.
struct TveicProd : TNFeGroup<TveicProd> {
    TnfeTipoOperacao tpOP{};
    QString chassi;
    QString cCor;
    QString xCor;
    QString pot;
    QString Cilin;
    QString pesoL;
    QString pesoB;
    QString nSerie;
    QString tpComb;
    QString nMotor;
    QString CMT;
    QString dist;
    // Layout 1.10 only.
    QString RENAVAM;
    int anoMod{};
    int anoFab{};
    QString tpPint;
    TCodigoNumerico tpVeic;
    int espVeic{};
    QString VIN;
    TnfeCondicaoVeiculo condVeic{};
    QString cMod;
    QString cCorDENATRAN;
    TCodigoNumerico lota;
    int tpRest{};

    // The fuel type in tpComb as its description ("02 - GASOLINA"); a code
    // outside the list comes back as it stands.
    QString GetCombDescricao() const;
    QString CombDescricao() const { return GetCombDescricao(); }

    bool operator==(const TveicProd&) const = default;
};

// Medicine.
struct TmedCollectionItem : TNFeGroup<TmedCollectionItem> {
    QString cProdANVISA;
    QString xMotivoIsencao;
    QString nLote;
    Currency qLote;
    TDateTime dFab{};
    TDateTime dVal{};
    Currency vPMC;

    bool operator==(const TmedCollectionItem&) const = default;
};
using TmedCollection = TOwningCollection<TmedCollectionItem>;

// Weapon.
struct TarmaCollectionItem : TNFeGroup<TarmaCollectionItem> {
    TnfeTipoArma tpArma{};
    QString nSerie;
    QString nCano;
    QString descr;

    bool operator==(const TarmaCollectionItem&) const = default;
};
using TarmaCollection = TOwningCollection<TarmaCollectionItem>;

struct TCIDE : TNFeGroup<TCIDE> {
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCIDE;

    bool operator==(const TCIDE&) const = default;
};

struct TICMSComb : TNFeGroup<TICMSComb> {
    Currency vBCICMS;
    Currency vICMS;
    Currency vBCICMSST;
    Currency vICMSST;

    bool operator==(const TICMSComb&) const = default;
};

struct TICMSInter : TNFeGroup<TICMSInter> {
    Currency vBCICMSSTDest;
    Currency vICMSSTDest;

    bool operator==(const TICMSInter&) const = default;
};

struct TICMSCons : TNFeGroup<TICMSCons> {
    Currency vBCICMSSTCons;
    Currency vICMSSTCons;
    QString UFcons;

    bool operator==(const TICMSCons&) const = default;
};

// Pump meter readings.
struct Tencerrante : TNFeGroup<Tencerrante> {
    int nBico{};
    int nBomba{};
    int nTanque{};
    Currency vEncIni;
    Currency vEncFin;

    bool operator==(const Tencerrante&) const = default;
};

// Fuel.
struct TComb : TNFeGroup<TComb> {
    int cProdANP{};
    Currency pMixGN;
    QString descANP;
    Currency pGLP;
    Currency pGNn;
    Currency pGNi;
    Currency vPart;
    QString CODIF;
    Currency qTemp;
    QString UFcons;
    TCIDE CIDE;
    TICMSComb ICMS;
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    Tencerrante encerrante;

    bool operator==(const TComb&) const = default;
};

struct TProd : TNFeGroup<TProd> {
    QString cProd;
    int nItem{};
    QString cEAN;
    QString cBarra;
    QString xProd;
    QString NCM;
    TNVECollection NVE;
    QString EXTIPI;
    // The NCM chapter; layout 1.10 only.
    QString genero;
    QString CFOP;
    QString uCom;
    Currency qCom;
    TDecimal vUnCom;
    Currency vProd;
    QString cEANTrib;
    QString cBarraTrib;
    QString uTrib;
    Currency qTrib;
    TDecimal vUnTrib;
    Currency vFrete;
    Currency vSeg;
    Currency vDesc;
    Currency vOutro;
    TnfeIndicadorTotal IndTot{};
    TDICollection DI;
    QString xPed;
    QString nItemPed;
    TdetExportCollection detExport;
    TRastroCollection rastro;
    TveicProd veicProd;
    TmedCollection med;
    TarmaCollection arma;
    TComb comb;
    QString nRECOPI;
    QString nFCI;
    QString CEST;
    TnfeIndEscala indEscala = ieNenhum;
    QString CNPJFab;
    QString cBenef;

    bool operator==(const TProd&) const = default;
};

// One invoice item.
struct TDetCollectionItem : TNFeGroup<TDetCollectionItem> {
    TProd Prod;
    TImposto Imposto;
    Currency pDevol;
    Currency vIPIDevol;
    QString infAdProd;
    TobsItem obsCont;
    TobsItem obsFisco;

    bool operator==(const TDetCollectionItem&) const = default;

    // Items come and go by the thousand as documents are read and dropped,
    // and a block of their size is slow to get from the general heap: the
    // blocks of dropped items are kept, per thread, for the next ones.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
};
using TDetCollection = TOwningCollection<TDetCollectionItem>;

} // namespace lorvane::nfe
