#pragma once

// The parties of the document: issuer, issue by the tax office, recipient,
// pick-up and delivery places, and those allowed to download the XML.

#include "nfe/model/nfe_types.h"
#include "nfe/rules/code_tables.h"

#include <QString>

namespace lorvane::nfe {

// The address of the issuer and of the recipient are two groups of one shape.
template <class Self>
struct TEnderecoGroup : TNFeGroup<Self> {
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun{};
    QString xMun;
    QString UF;
    int CEP{};
    TCodigoNumerico cPais;
    QString xPais;
    QString fone;

    bool operator==(const TEnderecoGroup&) const = default;
};

struct TenderEmit : TEnderecoGroup<TenderEmit> {};
struct TenderDest : TEnderecoGroup<TenderDest> {};

struct TEmit : TNFeGroup<TEmit> {
    QString CNPJCPF;
    QString xNome;
    QString xFant;
    TenderEmit EnderEmit;
    QString IE;
    QString IEST;
    QString IM;
    QString CNAE;
    TnfeCRT CRT = crtRegimeNormal;

    bool operator==(const TEmit&) const = default;
};

// Issue by the tax office.
struct TAvulsa : TNFeGroup<TAvulsa> {
    QString CNPJ;
    QString xOrgao;
    QString matr;
    QString xAgente;
    QString fone;
    QString UF;
    QString nDAR;
    TDateTime dEmi{};
    Currency vDAR;
    QString repEmi;
    TDateTime dPag{};

    bool operator==(const TAvulsa&) const = default;
};

struct TDest : TNFeGroup<TDest> {
    QString CNPJCPF;
    QString idEstrangeiro;
    QString xNome;
    TenderDest EnderDest;
    TnfeindIEDest indIEDest{};
    QString IE;
    QString ISUF;
    QString IM;
    QString Email;

    bool operator==(const TDest&) const = default;
};

// Pick-up and delivery places are two groups of one shape.
template <class Self>
struct TLocalGroup : TNFeGroup<Self> {
    QString CNPJCPF;
    QString xNome;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun{};
    QString xMun;
    QString UF;
    int CEP{};
    TCodigoNumerico cPais;
    QString xPais;
    QString fone;
    QString Email;
    QString IE;

    bool operator==(const TLocalGroup&) const = default;
};

struct TRetirada : TLocalGroup<TRetirada> {};
struct TEntrega : TLocalGroup<TEntrega> {};

struct TautXMLCollectionItem : TNFeGroup<TautXMLCollectionItem> {
    QString CNPJCPF;

    bool operator==(const TautXMLCollectionItem&) const = default;
};

using TautXMLCollection = TOwningCollection<TautXMLCollectionItem>;

} // namespace lorvane::nfe
