#pragma once

// Billing (invoice and instalments) and payments.

#include "nfe/model/nfe_types.h"
#include "nfe/rules/code_tables.h"

#include <QString>

namespace lorvane::nfe {

// Invoice.
struct TFat : TNFeGroup<TFat> {
    QString nFat;
    Currency vOrig;
    Currency vDesc;
    Currency vLiq;

    bool operator==(const TFat&) const = default;
};

// Instalment.
struct TDupCollectionItem : TNFeGroup<TDupCollectionItem> {
    QString nDup;
    TDateTime dVenc{};
    Currency vDup;

    bool operator==(const TDupCollectionItem&) const = default;
};
using TDupCollection = TOwningCollection<TDupCollectionItem>;

struct TCobr : TNFeGroup<TCobr> {
    TFat Fat;
    TDupCollection Dup;

    bool operator==(const TCobr&) const = default;
};

struct TpagCollectionItem : TNFeGroup<TpagCollectionItem> {
    TnfeIndicadorPagamento indPag = ipNenhum;
    TnfeFormaPagamento tPag{};
    QString xPag;
    Currency vPag;
    TtpIntegra tpIntegra{};
    QString CNPJ;
    // No card brand until one is set: written as the empty code.
    TnfeBandeiraCartao tBand = kBandeiraCartaoNaoInformada;
    QString cAut;

    bool operator==(const TpagCollectionItem&) const = default;
};

// The payments, with the change given for all of them.
class TpagCollection : public TOwningCollection<TpagCollectionItem> {
public:
    Currency vTroco;

    void Assign(const TpagCollection& Source) { *this = Source; }

    bool operator==(const TpagCollection&) const = default;
};

} // namespace lorvane::nfe
