#pragma once

// Transport: carrier, withheld ICMS, vehicles and volumes with their seals.

#include "nfe/model/nfe_types.h"
#include "nfe/rules/nfe_code_tables.h"

#include <QString>

namespace lorvane::nfe {

// Carrier.
struct TTransporta : TNFeGroup<TTransporta> {
    QString CNPJCPF;
    QString xNome;
    QString IE;
    QString xEnder;
    QString xMun;
    QString UF;

    bool operator==(const TTransporta&) const = default;
};

// ICMS withheld on the transport service.
struct TretTransp : TNFeGroup<TretTransp> {
    Currency vServ;
    Currency vBCRet;
    Currency pICMSRet;
    Currency vICMSRet;
    QString CFOP;
    int cMunFG{};

    bool operator==(const TretTransp&) const = default;
};

// The towing vehicle and each trailer are groups of one shape.
template <class Self>
struct TVeiculoGroup : TNFeGroup<Self> {
    QString placa;
    QString UF;
    QString RNTC;

    bool operator==(const TVeiculoGroup&) const = default;
};

struct TveicTransp : TVeiculoGroup<TveicTransp> {};
struct TreboqueCollectionItem : TVeiculoGroup<TreboqueCollectionItem> {};
using TreboqueCollection = TOwningCollection<TreboqueCollectionItem>;

// Seal.
struct TLacresCollectionItem : TNFeGroup<TLacresCollectionItem> {
    QString nLacre;

    bool operator==(const TLacresCollectionItem&) const = default;
};
using TLacresCollection = TOwningCollection<TLacresCollectionItem>;

// Volume.
struct TVolCollectionItem : TNFeGroup<TVolCollectionItem> {
    int64_t qVol{};
    QString esp;
    QString marca;
    QString nVol;
    Currency pesoL;
    Currency pesoB;
    TLacresCollection Lacres;

    bool operator==(const TVolCollectionItem&) const = default;
};
using TVolCollection = TOwningCollection<TVolCollectionItem>;

struct TTransp : TNFeGroup<TTransp> {
    TnfeModalidadeFrete modFrete{};
    TTransporta Transporta;
    TretTransp retTransp;
    TveicTransp veicTransp;
    TVolCollection Vol;
    TreboqueCollection Reboque;
    QString vagao;
    QString balsa;

    bool operator==(const TTransp&) const = default;
};

} // namespace lorvane::nfe
