#pragma once

// The supplementary groups: intermediary, additional information, export,
// purchase, sugar cane, consumer QR code and technical responsible.

#include "nfe/model/nfe_types.h"
#include "nfe/rules/code_tables.h"
#include "nfe/rules/nfe_code_tables.h"

#include <QString>

namespace lorvane::nfe {

class TNFe;

struct TinfIntermed : TNFeGroup<TinfIntermed> {
    QString CNPJ;
    QString idCadIntTran;

    bool operator==(const TinfIntermed&) const = default;
};

// Observations for the taxpayer and for the tax office are of one shape.
template <class Self>
struct TObsGroup : TNFeGroup<Self> {
    QString xCampo;
    QString xTexto;

    bool operator==(const TObsGroup&) const = default;
};

struct TobsContCollectionItem : TObsGroup<TobsContCollectionItem> {};
using TobsContCollection = TOwningCollection<TobsContCollectionItem>;

struct TobsFiscoCollectionItem : TObsGroup<TobsFiscoCollectionItem> {};
using TobsFiscoCollection = TOwningCollection<TobsFiscoCollectionItem>;

// Referenced process.
struct TprocRefCollectionItem : TNFeGroup<TprocRefCollectionItem> {
    QString nProc;
    TnfeIndicadorProcesso indProc{};
    TtpAto tpAto{};

    bool operator==(const TprocRefCollectionItem&) const = default;
};
using TprocRefCollection = TOwningCollection<TprocRefCollectionItem>;

struct TInfAdic : TNFeGroup<TInfAdic> {
    QString infAdFisco;
    QString infCpl;
    TobsContCollection obsCont;
    TobsFiscoCollection obsFisco;
    TprocRefCollection procRef;

    // The owning document is accepted, like every group's constructor takes
    // it, and deliberately not kept: a copied group must not point back into
    // another document.
    explicit TInfAdic(TNFe* AOwner = nullptr) { static_cast<void>(AOwner); }

    bool operator==(const TInfAdic&) const = default;
};

struct TExporta : TNFeGroup<TExporta> {
    QString UFembarq;
    QString xLocEmbarq;
    QString UFSaidaPais;
    QString xLocExporta;
    QString xLocDespacho;

    bool operator==(const TExporta&) const = default;
};

struct TCompra : TNFeGroup<TCompra> {
    QString xNEmp;
    QString xPed;
    QString xCont;

    bool operator==(const TCompra&) const = default;
};

// Daily supply of sugar cane.
struct TForDiaCollectionItem : TNFeGroup<TForDiaCollectionItem> {
    int dia{};
    Currency qtde;

    bool operator==(const TForDiaCollectionItem&) const = default;
};
using TForDiaCollection = TOwningCollection<TForDiaCollectionItem>;

struct TDeducCollectionItem : TNFeGroup<TDeducCollectionItem> {
    QString xDed;
    Currency vDed;

    bool operator==(const TDeducCollectionItem&) const = default;
};
using TDeducCollection = TOwningCollection<TDeducCollectionItem>;

// Sugar cane.
struct TCana : TNFeGroup<TCana> {
    QString safra;
    QString ref;
    TForDiaCollection fordia;
    TDecimal qTotMes;
    TDecimal qTotAnt;
    TDecimal qTotGer;
    TDeducCollection deduc;
    Currency vFor;
    Currency vTotDed;
    Currency vLiqFor;

    bool operator==(const TCana&) const = default;
};

struct TinfNFeSupl : TNFeGroup<TinfNFeSupl> {
    QString qrCode;
    QString urlChave;

    bool operator==(const TinfNFeSupl&) const = default;
};

// Technical responsible.
struct TinfRespTec : TNFeGroup<TinfRespTec> {
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
    int idCSRT{};
    QString hashCSRT;

    bool operator==(const TinfRespTec&) const = default;
};

} // namespace lorvane::nfe
