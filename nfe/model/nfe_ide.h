#pragma once

// The document's version holder and its identification group with the
// documents it refers to.

#include "nfe/model/nfe_types.h"
#include "nfe/rules/code_tables.h"
#include "nfe/rules/nfe_code_tables.h"

#include <QString>

namespace lorvane::nfe {

// The layout version as every reader sees it. The page converter never sets
// one, so a version of 0 or below reads as 2.00 wherever it is read, the
// writer's version tests included; comparisons too.
class TVersaoLayout {
public:
    TVersaoLayout() = default;
    TVersaoLayout(double value) : fValue(value) {}
    operator double() const { return fValue <= 0 ? 2.00 : fValue; }

private:
    double fValue = 0;
};

struct TInfNFe {
    QString ID;
    TVersaoLayout Versao;

    TInfNFe() = default;
    TInfNFe(const TInfNFe& Source) { Assign(Source); }
    TInfNFe& operator=(const TInfNFe& Source)
    {
        Assign(Source);
        return *this;
    }

    double GetVersao() const { return Versao; }
    // versao="2.00": the version with two decimals and a point, whatever the
    // machine's separators.
    QString GetVersaoStr() const;
    QString VersaoStr() const { return GetVersaoStr(); }

    // A copy holds the version as read, so an unset version becomes 2.00.
    void Assign(const TInfNFe& Source)
    {
        ID = Source.ID;
        Versao = Source.GetVersao();
    }

    bool operator==(const TInfNFe&) const = default;
};

// Referenced paper invoice.
struct TRefNF : TNFeGroup<TRefNF> {
    int cUF{};
    QString AAMM;
    QString CNPJ;
    int modelo{};
    int serie{};
    int nNF{};

    bool operator==(const TRefNF&) const = default;
};

// Referenced producer invoice.
struct TRefNFP : TNFeGroup<TRefNFP> {
    int cUF{};
    QString AAMM;
    QString CNPJCPF;
    QString IE;
    QString modelo;
    int serie{};
    int nNF{};

    bool operator==(const TRefNFP&) const = default;
};

// Referenced fiscal-printer coupon.
struct TRefECF : TNFeGroup<TRefECF> {
    TnfeECFModRef modelo{};
    QString nECF;
    QString nCOO;

    bool operator==(const TRefECF&) const = default;
};

struct TNFrefCollectionItem : TNFeGroup<TNFrefCollectionItem> {
    QString refNFe;
    QString refCTe;
    TRefNF RefNF;
    TRefNFP RefNFP;
    TRefECF RefECF;

    bool operator==(const TNFrefCollectionItem&) const = default;
};

using TNFrefCollection = TOwningCollection<TNFrefCollectionItem>;

struct TIde : TNFeGroup<TIde> {
    int cUF{};
    int cNF{};
    QString natOp;
    TnfeIndicadorPagamento indPag{};
    int modelo{};
    int serie{};
    int nNF{};
    TDateTime dEmi{};
    TDateTime dSaiEnt{};
    TDateTime hSaiEnt{};
    TnfeTipoNFe tpNF{};
    TnfeDestinoOperacao idDest{};
    int cMunFG{};
    TNFrefCollection NFref;
    TnfeTipoImpressao tpImp{};
    TnfeTipoEmissao tpEmis{};
    int cDV{};
    TnfeTipoAmbiente tpAmb{};
    TnfeFinalidadeNFe finNFe{};
    TnfeConsumidorFinal indFinal{};
    TnfePresencaComprador indPres{};
    TindIntermed indIntermed{};
    TnfeProcessoEmissao procEmi{};
    QString verProc;
    TDateTime dhCont{};
    QString xJust;
    // The UTC offsets ("-02:00") the date-times were read with, written
    // back with them; empty for a date-time given in code, whose offset the
    // time-zone setting decides.
    QString dEmiUTC;
    QString dSaiEntUTC;
    QString dhContUTC;

    bool operator==(const TIde&) const = default;
};

} // namespace lorvane::nfe
