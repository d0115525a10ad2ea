#pragma once

// The documents of the NF-e benchmarks: a model-55 sale of 1 to 990 items
// whose codes, descriptions and values differ per item, with each item's own
// taxes (ICMS situations taken in turn, IPI, PIS and COFINS), in either tax
// regime and any layout; or the plain sale every item of which carries ICMS 00,
// PIS and COFINS only (no IPI).

#include "core/util/currency.h"
#include "core/util/date_time.h"
#include "nfe/model/nfe_document.h"
#include "nfe/xml/test_nfe_parties.h"

#include <QString>

#include <cstdint>

namespace lorvane::nfe::bench_document {

using core::Currency;

inline Currency money(int64_t cents)
{
    return Currency::fromRaw(cents * 100);
}

// Percentage of a value, in cents, rounded down: enough for plausible data.
inline int64_t percentOf(int64_t cents, int64_t hundredthsOfPercent)
{
    return cents * hundredthsOfPercent / 10000;
}

// The tests' issuer and recipient, sold on credit under the given regime.
inline void fillHeader(TNFe& nfe, double versao, TnfeCRT crt)
{
    nfe_fixture::FillParties(nfe, versao);
    nfe.Ide.indPag = ipPrazo;
    nfe.Ide.nNF = 4711;
    nfe.Emit.CRT = crt;
    nfe.Transp.modFrete = mfContaEmitente;
}

// The ICMS of item n under the normal regime: CST 00, 10, 20, 51 and 60 in
// turn, each with the values its situation carries in the layout.
inline void icmsNormal(TICMS& icms, int n, int64_t base, double versao, TICMSTot& tot)
{
    static const TnfeCSTIcms csts[] = {cst00, cst10, cst20, cst51, cst60};
    icms.orig = oeNacional;
    icms.CST = csts[n % 5];
    icms.modBC = dbiValorOperacao;
    switch (icms.CST) {
    case cst00:
        icms.vBC = money(base);
        icms.pICMS = money(1800);
        icms.vICMS = money(percentOf(base, 1800));
        break;
    case cst10: {
        icms.vBC = money(base);
        icms.pICMS = money(1800);
        icms.vICMS = money(percentOf(base, 1800));
        const int64_t baseST = base + percentOf(base, 4000);
        icms.modBCST = dbisMargemValorAgregado;
        icms.pMVAST = money(4000);
        icms.vBCST = money(baseST);
        icms.pICMSST = money(1800);
        icms.vICMSST = money(percentOf(baseST, 1800) - percentOf(base, 1800));
        tot.vBCST += icms.vBCST;
        tot.vST += icms.vICMSST;
        break;
    }
    case cst20: {
        const int64_t reduced = base - percentOf(base, 3333);
        icms.pRedBC = money(3333);
        icms.vBC = money(reduced);
        icms.pICMS = money(1800);
        icms.vICMS = money(percentOf(reduced, 1800));
        break;
    }
    case cst51:
        icms.vBC = money(base);
        icms.pICMS = money(1800);
        if (versao >= 3.10) {
            // Deferred in full: the operation's ICMS is all deferred.
            icms.vICMSOp = money(percentOf(base, 1800));
            icms.pDif = money(10000);
            icms.vICMSDif = icms.vICMSOp;
        } else {
            icms.vICMS = money(percentOf(base, 1800));
        }
        break;
    default: // cst60
        icms.vBCSTRet = money(base);
        if (versao >= 4.00)
            icms.pST = money(1800);
        icms.vICMSSTRet = money(percentOf(base, 1800));
        break;
    }
    tot.vBC += icms.vBC;
    tot.vICMS += icms.vICMS;
}

// The ICMS of item n under the simplified regime: CSOSN 101, 102, 201, 500
// and 900 in turn.
inline void icmsSimples(TICMS& icms, int n, int64_t base, TICMSTot& tot)
{
    static const TnfeCSOSNIcms csosns[] = {csosn101, csosn102, csosn201, csosn500, csosn900};
    icms.orig = oeNacional;
    icms.CSOSN = csosns[n % 5];
    switch (icms.CSOSN) {
    case csosn101:
        icms.pCredSN = money(125);
        icms.vCredICMSSN = money(percentOf(base, 125));
        break;
    case csosn102:
        break;
    case csosn201: {
        const int64_t baseST = base + percentOf(base, 4000);
        icms.modBCST = dbisMargemValorAgregado;
        icms.pMVAST = money(4000);
        icms.vBCST = money(baseST);
        icms.pICMSST = money(1800);
        icms.vICMSST = money(percentOf(baseST, 1800) - percentOf(base, 1800));
        icms.pCredSN = money(125);
        icms.vCredICMSSN = money(percentOf(base, 125));
        tot.vBCST += icms.vBCST;
        tot.vST += icms.vICMSST;
        break;
    }
    case csosn500:
        icms.vBCSTRet = money(base);
        icms.pST = money(1800);
        icms.vICMSSTRet = money(percentOf(base, 1800));
        break;
    default: // csosn900
        icms.modBC = dbiValorOperacao;
        icms.vBC = money(base);
        icms.pICMS = money(1200);
        icms.vICMS = money(percentOf(base, 1200));
        tot.vBC += icms.vBC;
        tot.vICMS += icms.vICMS;
        break;
    }
}

// Which taxes the items carry.
enum class Impostos {
    Variados,       // ICMS situations in turn, IPI on every item, PIS, COFINS
    Icms00PisCofins // ICMS 00, PIS and COFINS on every item, no IPI
};

// A document of `items` items: codes, descriptions and values differ per
// item, so nothing is shared between them but the layout.
inline void buildDocument(TNFe& nfe, int items, double versao, TnfeCRT crt,
                          Impostos impostos = Impostos::Variados)
{
    fillHeader(nfe, versao, crt);
    TICMSTot& tot = nfe.Total.ICMSTot;
    const bool simples = crt == crtSimplesNacional;
    for (int n = 1; n <= items; ++n) {
        TDetCollectionItem& item = nfe.Det.New();
        TProd& p = item.Prod;
        const int64_t qty = 1 + n % 7;
        const int64_t unit = 1000 + 37 * n; // cents
        const int64_t base = qty * unit;
        p.nItem = n;
        p.cProd = QStringLiteral("P%1").arg(n, 6, 10, QLatin1Char('0'));
        p.cEAN = QStringLiteral("7891234567895");
        p.cEANTrib = p.cEAN;
        p.xProd = QStringLiteral("PRODUTO DE TESTE NUMERO %1 & CIA").arg(n);
        p.NCM = QStringLiteral("84713012");
        p.CFOP = n % 5 == 4 ? QStringLiteral("5405") : QStringLiteral("5102");
        p.uCom = QStringLiteral("UN");
        p.qCom = Currency::fromInt(qty);
        p.vUnCom = double(unit) / 100.0;
        p.vProd = money(base);
        p.uTrib = p.uCom;
        p.qTrib = p.qCom;
        p.vUnTrib = p.vUnCom;
        p.IndTot = itSomaTotalNFe;
        if (n % 10 == 0)
            item.infAdProd = QStringLiteral("Item %1: garantia de 12 meses").arg(n);

        TImposto& imp = item.Imposto;
        const bool soIcms00 = impostos == Impostos::Icms00PisCofins;
        if (simples)
            icmsSimples(imp.ICMS, n, base, tot);
        else
            icmsNormal(imp.ICMS, soIcms00 ? 0 : n, base, versao, tot);

        if (soIcms00) {
            // The IPI group stays out: its values are left unset.
        } else if (n % 2 == 0) {
            imp.IPI.cEnq = QStringLiteral("999");
            imp.IPI.CST = ipi50;
            imp.IPI.vBC = money(base);
            imp.IPI.pIPI = money(500);
            imp.IPI.vIPI = money(percentOf(base, 500));
            tot.vIPI += imp.IPI.vIPI;
        } else {
            imp.IPI.cEnq = QStringLiteral("999");
            imp.IPI.CST = ipi53;
        }
        if (simples) {
            imp.PIS.CST = pis99;
            imp.COFINS.CST = cof99;
        } else {
            imp.PIS.CST = pis01;
            imp.PIS.vBC = money(base);
            imp.PIS.pPIS = Currency::fromRaw(16500);
            imp.PIS.vPIS = money(percentOf(base, 165));
            imp.COFINS.CST = cof01;
            imp.COFINS.vBC = money(base);
            imp.COFINS.pCOFINS = Currency::fromRaw(76000);
            imp.COFINS.vCOFINS = money(percentOf(base, 760));
        }
        tot.vPIS += imp.PIS.vPIS;
        tot.vCOFINS += imp.COFINS.vCOFINS;
        tot.vProd += p.vProd;
    }
    tot.vNF = tot.vProd + tot.vST + tot.vIPI;

    TpagCollectionItem& pag = nfe.pag.New();
    pag.tPag = fpBoletoBancario;
    pag.vPag = tot.vNF;
}

} // namespace lorvane::nfe::bench_document
