#pragma once

// Shared by the writer's and the reader's tests: a rich NF-e of a given
// layout, model and tax regime that fills every group the layout has (several
// items with different tax groups, references, parties, transport, billing,
// payments, supplements), written clean and valid by the writer.
//
//     TNFe nfe;
//     nfe_fixture::FillRichNFe(nfe, {4.00, 55, false});
//     const auto out = nfe_fixture::writeRich(nfe);

#include "core/util/date_time.h"
#include "nfe/rules/access_key.h"
#include "nfe/rules/time_zone.h"
#include "nfe/xml/nfe_writer.h"
#include "nfe/xml/test_nfe_fixture.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QString>

#include <string>

namespace lorvane::nfe::nfe_fixture {

using namespace Qt::StringLiterals;

// A valid access key of another document (model 55 or 57) of a supplier.
inline QString otherKey(int model, int number)
{
    return BuildAccessKey(35, core::EncodeDate(2023, 5, 10), u"11222333000181"_s, model, 1, number, 1, 23456789);
}

// An export registration of this year: the layouts' rule ties it to the
// current year.
inline QString exportRegistration()
{
    return QString::number(QDate::currentDate().year() % 100).rightJustified(2, u'0') + u"1234567001"_s;
}

inline const QString kCSRT = u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s;

// ---- items ----

inline void fillProd(TProd& p, int n, const char* cProd, const char* xProd, const char* NCM, const char* CFOP,
              const char* valor)
{
    p.nItem = n;
    p.cProd = QString::fromLatin1(cProd);
    p.xProd = QString::fromLatin1(xProd);
    p.NCM = QString::fromLatin1(NCM);
    p.CFOP = QString::fromLatin1(CFOP);
    p.uCom = u"UN"_s;
    p.qCom = Money("1");
    p.vUnCom = QString::fromLatin1(valor).toDouble();
    p.vProd = Money(valor);
    p.uTrib = u"UN"_s;
    p.qTrib = Money("1");
    p.vUnTrib = p.vUnCom;
    p.IndTot = itSomaTotalNFe;
}

inline void taxedIcms(TICMS& icms, const char* base, const char* rate, const char* value)
{
    icms.modBC = dbiValorOperacao;
    icms.vBC = Money(base);
    icms.pICMS = Money(rate);
    icms.vICMS = Money(value);
}

inline void withST(TICMS& icms, bool v4)
{
    icms.modBCST = dbisMargemValorAgregado;
    icms.pMVAST = Money("40");
    icms.pRedBCST = Money("10");
    icms.vBCST = Money("126");
    icms.pICMSST = Money("18");
    icms.vICMSST = Money("4.68");
    if (v4) {
        icms.vBCFCPST = Money("126");
        icms.pFCPST = Money("2");
        icms.vFCPST = Money("2.52");
    }
}

inline void pisCofinsAliquota(TImposto& t, const char* base)
{
    t.PIS.CST = pis01;
    t.PIS.vBC = Money(base);
    t.PIS.pPIS = Money("1.65");
    t.PIS.vPIS = Money("1.65");
    t.COFINS.CST = cof01;
    t.COFINS.vBC = Money(base);
    t.COFINS.pCOFINS = Money("7.6");
    t.COFINS.vCOFINS = Money("7.6");
}

inline void pisCofinsNaoTributado(TImposto& t)
{
    t.PIS.CST = pis07;
    t.COFINS.CST = cof07;
}

inline void ipiTributado(TIPI& ipi, const char* base)
{
    ipi.cEnq = u"999"_s;
    ipi.CST = ipi50;
    ipi.vBC = Money(base);
    ipi.pIPI = Money("10");
    ipi.vIPI = Money("10");
}

// The CST of a regime-normal issuer, or the CSOSN of a Simples Nacional one.
struct Situacao {
    TnfeCSTIcms cst;
    TnfeCSOSNIcms csosn;
};

inline void fillIcms(TICMS& icms, Situacao s, bool simples, double versao)
{
    const bool v31 = versao >= 3.1;
    const bool v4 = versao >= 4.0;
    if (simples) {
        icms.CSOSN = s.csosn;
        switch (s.csosn) {
        case csosn101:
            icms.pCredSN = Money("2.5");
            icms.vCredICMSSN = Money("2.5");
            break;
        case csosn201:
            withST(icms, v4);
            icms.pCredSN = Money("2.5");
            icms.vCredICMSSN = Money("2.5");
            break;
        case csosn202:
        case csosn203:
            withST(icms, v4);
            break;
        case csosn500:
            icms.vBCSTRet = Money("80");
            icms.vICMSSTRet = Money("14.4");
            break;
        case csosn900:
            taxedIcms(icms, "100", "18", "18");
            withST(icms, v4);
            icms.pCredSN = Money("2.5");
            icms.vCredICMSSN = Money("2.5");
            break;
        default:
            break;
        }
        return;
    }
    icms.CST = s.cst;
    switch (s.cst) {
    case cst00:
        taxedIcms(icms, "100", "18", "18");
        if (v4) {
            icms.pFCP = Money("2");
            icms.vFCP = Money("2");
        }
        break;
    case cst10:
    case cstPart10:
        taxedIcms(icms, "100", "18", "18");
        withST(icms, v4);
        if (s.cst == cstPart10) {
            icms.pBCOp = Money("100");
            icms.UFST = u"RJ"_s;
        }
        break;
    case cst20:
        taxedIcms(icms, "90", "18", "16.2");
        icms.pRedBC = Money("10");
        if (v31) {
            icms.vICMSDeson = Money("1.8");
            icms.motDesICMS = mdiOutros;
        }
        break;
    case cst30:
        withST(icms, v4);
        break;
    case cst40:
        if (v31)
            icms.vICMSDeson = Money("18");
        else
            icms.vICMS = Money("18");
        icms.motDesICMS = mdiTaxi;
        break;
    case cst51:
        taxedIcms(icms, "100", "18", "9");
        if (v31) {
            icms.vICMSOp = Money("18");
            icms.pDif = Money("50");
            icms.vICMSDif = Money("9");
        }
        break;
    case cst60:
        icms.vBCSTRet = Money("80");
        icms.vICMSSTRet = Money("14.4");
        break;
    case cstRep41:
        icms.vBCSTRet = Money("80");
        icms.vICMSSTRet = Money("14.4");
        icms.vBCSTDest = Money("80");
        icms.vICMSSTDest = Money("9.6");
        break;
    case cst70:
        taxedIcms(icms, "90", "18", "16.2");
        icms.pRedBC = Money("10");
        withST(icms, v4);
        break;
    case cst90:
        taxedIcms(icms, "100", "18", "18");
        withST(icms, v4);
        break;
    default:
        break;
    }
}

// One item per kind of product and per kind of tax, so that every group of
// the item has its place in some item.
inline void fillItems(TNFe& nfe, double versao, bool simples)
{
    nfe.Det.Clear();
    const bool v31 = versao >= 3.1;
    const bool v4 = versao >= 4.0;
    const core::TDateTime fab = core::EncodeDate(2023, 1, 10);
    const core::TDateTime val = core::EncodeDate(2025, 1, 10);

    // 1: a national product with every optional element of prod, IPI taxed,
    // a returned share and the interstate destination's ICMS.
    {
        TDetCollectionItem& d = nfe.Det.New();
        TProd& p = d.Prod;
        fillProd(p, 1, "001", "PRODUTO NACIONAL COMPLETO", "84713012", "5102", "100");
        p.cEAN = u"7891000100103"_s;
        p.cEANTrib = u"7891000100103"_s;
        if (v31) {
            p.NVE.New().NVE = u"AA0001"_s;
            p.NVE.New().NVE = u"BB0002"_s;
            p.CEST = u"2104700"_s;
        }
        if (v4) {
            p.indEscala = ieRelevante;
            p.cBenef = u"SP000001"_s;
        }
        p.EXTIPI = u"01"_s;
        p.vFrete = Money("10");
        p.vSeg = Money("5");
        p.vDesc = Money("2");
        p.vOutro = Money("3");
        p.xPed = u"PED-1"_s;
        p.nItemPed = u"1"_s;
        p.nFCI = u"B01F70AF-10BF-4B1F-848C-65FF57F616FE"_s;
        if (v4) {
            TRastroCollectionItem& r = p.rastro.New();
            r.nLote = u"LOTE-1"_s;
            r.qLote = Money("10");
            r.dFab = fab;
            r.dVal = val;
            r.cAgreg = u"AGREG1"_s;
        }
        fillIcms(d.Imposto.ICMS, {cst00, csosn101}, simples, versao);
        ipiTributado(d.Imposto.IPI, "100");
        pisCofinsAliquota(d.Imposto, "100");
        d.Imposto.vTotTrib = Money("30");
        if (v31) {
        TICMSUFDest& u = d.Imposto.ICMSUFDest;
        u.vBCUFDest = Money("100");
        if (v4)
            u.vBCFCPUFDest = Money("100");
        u.pFCPUFDest = Money("2");
        u.pICMSUFDest = Money("18");
        u.pICMSInter = Money("12");
        u.pICMSInterPart = Money("100");
        u.vFCPUFDest = Money("2");
        u.vICMSUFDest = Money("6");
        u.vICMSUFRemet = Money("0");
        d.pDevol = Money("100");
        d.vIPIDevol = Money("10");
        }
        d.infAdProd = u"PRODUTO COM GARANTIA & MANUAL"_s;
        if (v4) {
            d.obsCont.xCampo = u"GARANTIA"_s;
            d.obsCont.xTexto = u"12 MESES"_s;
            d.obsFisco.xCampo = u"BENEFICIO"_s;
            d.obsFisco.xTexto = u"ART. 1"_s;
        }
    }
    // 2: an imported product with its import declaration and import tax.
    {
        TDetCollectionItem& d = nfe.Det.New();
        TProd& p = d.Prod;
        fillProd(p, 2, "002", "PRODUTO IMPORTADO", "85171231", "5102", "100");
        TDICollectionItem& di = p.DI.New();
        di.nDi = u"2312345678"_s;
        di.dDi = core::EncodeDate(2023, 6, 1);
        di.xLocDesemb = u"PORTO DE SANTOS"_s;
        di.UFDesemb = u"SP"_s;
        di.dDesemb = core::EncodeDate(2023, 6, 2);
        di.tpViaTransp = tvMaritima;
        if (v31)
            di.vAFRMM = Money("25");
        di.tpIntermedio = tiContaPropria;
        di.cExportador = u"EXP-01"_s;
        for (int a = 1; a <= 2; ++a) {
            TAdiCollectionItem& adi = di.adi.New();
            adi.nAdicao = 1;
            adi.nSeqAdi = a;
            adi.cFabricante = u"FAB-0"_s + QString::number(a);
            adi.vDescDI = Money("1");
        }
        d.Imposto.ICMS.orig = oeEstrangeiraImportacaoDireta;
        fillIcms(d.Imposto.ICMS, {cst10, csosn201}, simples, versao);
        d.Imposto.IPI.cEnq = u"999"_s;
        d.Imposto.IPI.CST = ipi00;
        d.Imposto.IPI.vBC = Money("100");
        d.Imposto.IPI.pIPI = Money("5");
        d.Imposto.IPI.vIPI = Money("5");
        TII& ii = d.Imposto.II;
        ii.vBc = Money("100");
        ii.vDespAdu = Money("5");
        ii.vII = Money("10");
        ii.vIOF = Money("1");
        pisCofinsAliquota(d.Imposto, "100");
        d.Imposto.PISST.vBc = Money("100");
        d.Imposto.PISST.pPis = Money("1.65");
        d.Imposto.PISST.vPIS = Money("1.65");
        d.Imposto.COFINSST.vBC = Money("100");
        d.Imposto.COFINSST.pCOFINS = Money("7.6");
        d.Imposto.COFINSST.vCOFINS = Money("7.6");
    }
    // 3: a new vehicle.
    {
        TDetCollectionItem& d = nfe.Det.New();
        TProd& p = d.Prod;
        fillProd(p, 3, "003", "AUTOMOVEL 0KM", "87032310", "5102", "50000");
        FillVehicle(p.veicProd);
        fillIcms(d.Imposto.ICMS, {cst20, csosn102}, simples, versao);
        ipiTributado(d.Imposto.IPI, "50000");
        pisCofinsAliquota(d.Imposto, "50000");
    }
    // 4: a medicine.
    {
        TDetCollectionItem& d = nfe.Det.New();
        TProd& p = d.Prod;
        fillProd(p, 4, "004", "MEDICAMENTO", "30049099", "5405", "80");
        TmedCollectionItem& m = p.med.New();
        if (versao >= 4.0) {
            m.cProdANVISA = u"1234567890123"_s;
        } else {
            m.nLote = u"L123"_s;
            m.qLote = Money("10");
            m.dFab = fab;
            m.dVal = val;
        }
        m.vPMC = Money("95");
        if (versao >= 4.0) {
            TRastroCollectionItem& r = p.rastro.New();
            r.nLote = u"L123"_s;
            r.qLote = Money("10");
            r.dFab = fab;
            r.dVal = val;
        }
        fillIcms(d.Imposto.ICMS, {cst60, csosn500}, simples, versao);
        d.Imposto.PIS.CST = pis04;
        d.Imposto.COFINS.CST = cof04;
    }
    // 5: a weapon, exempt with the reason.
    {
        TDetCollectionItem& d = nfe.Det.New();
        TProd& p = d.Prod;
        fillProd(p, 5, "005", "PISTOLA", "93020000", "5102", "3000");
        TarmaCollectionItem& a = p.arma.New();
        a.tpArma = taUsoPermitido;
        a.nSerie = u"SERIE-1"_s;
        a.nCano = u"CANO-1"_s;
        a.descr = u"PISTOLA CALIBRE 380"_s;
        fillIcms(d.Imposto.ICMS, {cst40, csosn103}, simples, versao);
        d.Imposto.IPI.cEnq = u"999"_s;
        d.Imposto.IPI.CST = ipi52;
        pisCofinsNaoTributado(d.Imposto);
    }
    // 6: fuel with its contribution and the pump readings.
    {
        TDetCollectionItem& d = nfe.Det.New();
        TProd& p = d.Prod;
        fillProd(p, 6, "006", "GASOLINA C COMUM", "27101259", "5656", "500");
        TComb& c = p.comb;
        c.cProdANP = 320102001;
        if (v4)
            c.descANP = u"GASOLINA C COMUM"_s;
        c.CODIF = u"123456"_s;
        c.qTemp = Money("100");
        c.UFcons = u"SP"_s;
        c.CIDE.qBCProd = Money("100");
        c.CIDE.vAliqProd = Money("0.1");
        c.CIDE.vCIDE = Money("10");
        if (v31)
            c.encerrante.nBico = 1;
        c.encerrante.nBomba = 2;
        c.encerrante.nTanque = 3;
        c.encerrante.vEncIni = Money("1000");
        c.encerrante.vEncFin = Money("1100");
        fillIcms(d.Imposto.ICMS, {cst51, csosn202}, simples, versao);
        d.Imposto.PIS.CST = pis03;
        d.Imposto.PIS.qBCProd = Money("100");
        d.Imposto.PIS.vAliqProd = Money("0.1");
        d.Imposto.PIS.vPIS = Money("10");
        d.Imposto.COFINS.CST = cof03;
        d.Imposto.COFINS.qBCProd = Money("100");
        d.Imposto.COFINS.vAliqProd = Money("0.2");
        d.Imposto.COFINS.vCOFINS = Money("20");
    }
    // 7: an export through a trading company.
    {
        TDetCollectionItem& d = nfe.Det.New();
        TProd& p = d.Prod;
        fillProd(p, 7, "007", "PRODUTO PARA EXPORTACAO", "09011110", "5501", "200");
        if (v31) {
            TdetExportCollectionItem& e = p.detExport.New();
            e.nRE = exportRegistration();
            e.chNFe = otherKey(55, 77);
            e.qExport = Money("1");
        }
        fillIcms(d.Imposto.ICMS, {cst41, csosn300}, simples, versao);
        pisCofinsNaoTributado(d.Imposto);
    }
    // 8 to 11: the remaining ICMS situations.
    const struct {
        const char* cProd;
        Situacao situacao;
    } outros[] = {
        {"008", {cst30, csosn203}},
        {"009", {cst70, csosn400}},
        {"010", {cst90, csosn900}},
        {"011", {cstPart10, csosn102}},
        {"012", {cstRep41, csosn102}},
    };
    int n = 8;
    for (const auto& o : outros) {
        TDetCollectionItem& d = nfe.Det.New();
        fillProd(d.Prod, n++, o.cProd, "MERCADORIA", "84713012", "5102", "100");
        fillIcms(d.Imposto.ICMS, o.situacao, simples, versao);
        pisCofinsAliquota(d.Imposto, "100");
    }
    // Last: a service under the municipal tax.
    {
        TDetCollectionItem& d = nfe.Det.New();
        TProd& p = d.Prod;
        fillProd(p, n, "SRV", "SERVICO DE MANUTENCAO", "00", "5933", "50");
        TISSQN& s = d.Imposto.ISSQN;
        s.vBC = Money("50");
        s.vAliq = Money("5");
        s.vISSQN = Money("2.5");
        s.cMunFG = 3550308;
        if (v31) {
            s.cListServ = u"14.01"_s;
            s.vDeducao = Money("1");
            s.vOutro = Money("1");
            s.vDescIncond = Money("1");
            s.vDescCond = Money("1");
            s.indISSRet = iirNao;
            s.indISS = iiExigivel;
            s.cServico = u"1401"_s;
            s.cMun = 3550308;
            s.cPais = 1058;
            s.nProcesso = u"PROC-9"_s;
            s.indIncentivo = iiNao;
        } else {
            s.cSitTrib = ISSQNcSitTribNORMAL;
            s.cListServ = u"1401"_s;
        }
        pisCofinsAliquota(d.Imposto, "50");
    }
}

// ---- the rich document ----

struct Perfil {
    double versao;
    int modelo;
    bool simples;
};

inline std::string nome(const Perfil& p)
{
    return LayoutName(p.versao).toStdString() + " model " + std::to_string(p.modelo) + (p.simples ? " simples" : " normal");
}

inline void FillRichNFe(TNFe& nfe, const Perfil& perfil)
{
    const double versao = perfil.versao;
    const bool v31 = versao >= 3.1;
    const bool v4 = versao >= 4.0;
    FillMinimalNFe(nfe, versao);

    TIde& ide = nfe.Ide;
    ide.modelo = perfil.modelo;
    ide.natOp = u"VENDA DE MERCADORIA E SERVICO"_s;
    ide.indPag = ipPrazo;
    ide.dSaiEnt = core::EncodeDateTime(2023, 6, 15, 14, 30, 0);
    ide.hSaiEnt = core::EncodeTime(14, 30, 0, 0);
    ide.idDest = doInterestadual;
    ide.indIntermed = iiOperacaoComIntermediador;
    if (perfil.modelo == 65) {
        ide.tpImp = tiNFCe;
        ide.indFinal = cfConsumidorFinal;
    }
    ide.NFref.New().refNFe = otherKey(55, 10);
    TRefNF& nf = ide.NFref.New().RefNF;
    nf.cUF = 35;
    nf.AAMM = u"2305"_s;
    nf.CNPJ = u"11.222.333/0001-81"_s;
    nf.modelo = 1;
    nf.serie = 1;
    nf.nNF = 10;
    TRefNFP& nfp = ide.NFref.New().RefNFP;
    nfp.cUF = 35;
    nfp.AAMM = u"2305"_s;
    nfp.CNPJCPF = u"123.456.789-09"_s;
    nfp.IE = u"ISENTO"_s;
    nfp.modelo = u"04"_s;
    nfp.serie = 0;
    nfp.nNF = 55;
    ide.NFref.New().refCTe = otherKey(57, 20);
    TRefECF& ecf = ide.NFref.New().RefECF;
    ecf.modelo = ECFModRef2D;
    ecf.nECF = u"1"_s;
    ecf.nCOO = u"123"_s;

    TEmit& emit = nfe.Emit;
    emit.IEST = u"110.042.490.114"_s;
    emit.IM = u"12345"_s;
    emit.CNAE = u"4751201"_s;
    emit.EnderEmit.xCpl = u"SALA 1"_s;
    emit.CRT = perfil.simples ? crtSimplesNacional : crtRegimeNormal;

    TAvulsa& avulsa = nfe.Avulsa;
    avulsa.CNPJ = u"11.222.333/0001-81"_s;
    avulsa.xOrgao = u"SECRETARIA DA FAZENDA"_s;
    avulsa.matr = u"12345"_s;
    avulsa.xAgente = u"AGENTE FISCAL"_s;
    avulsa.fone = u"(11) 3333-5555"_s;
    avulsa.UF = u"SP"_s;
    avulsa.nDAR = u"DAR-1"_s;
    avulsa.dEmi = core::EncodeDate(2023, 6, 14);
    avulsa.vDAR = Money("10");
    avulsa.repEmi = u"REPARTICAO CENTRAL"_s;
    avulsa.dPag = core::EncodeDate(2023, 6, 14);

    TDest& dest = nfe.Dest;
    dest.EnderDest.xCpl = u"ANDAR 2"_s;
    dest.EnderDest.fone = u"(11) 2222-3333"_s;
    dest.ISUF = u"200000000"_s;
    if (v31)
        dest.IM = u"54321"_s;
    dest.Email = u"compras@example.com"_s;

    auto local = [v4](auto& l, const char* logradouro) {
        l.CNPJCPF = u"11.222.333/0001-81"_s;
        l.xLgr = QString::fromLatin1(logradouro);
        l.nro = u"10"_s;
        l.xCpl = u"GALPAO 3"_s;
        l.xBairro = u"CENTRO"_s;
        l.cMun = 3550308;
        l.xMun = u"SAO PAULO"_s;
        l.UF = u"SP"_s;
        if (v4) {
            l.xNome = u"DEPOSITO CENTRAL"_s;
            l.CEP = 1001000;
            l.cPais = 1058;
            l.xPais = u"BRASIL"_s;
            l.fone = u"(11) 4444-5555"_s;
            l.Email = u"deposito@example.com"_s;
            l.IE = u"110.042.490.114"_s;
        }
    };
    local(nfe.Retirada, "RUA DA RETIRADA");
    local(nfe.Entrega, "RUA DA ENTREGA");
    if (v31) {
        nfe.autXML.New().CNPJCPF = u"11.222.333/0001-81"_s;
        nfe.autXML.New().CNPJCPF = u"123.456.789-09"_s;
    }

    fillItems(nfe, versao, perfil.simples);

    TICMSTot& t = nfe.Total.ICMSTot;
    t.vBC = Money("1000");
    t.vICMS = Money("180");
    t.vICMSDeson = Money("19.8");
    t.vFCPUFDest = Money("2");
    t.vICMSUFDest = Money("6");
    t.vICMSUFRemet = Money("0");
    t.vFCP = Money("2");
    t.vBCST = Money("630");
    t.vST = Money("23.4");
    t.vFCPST = Money("12.6");
    t.vFCPSTRet = Money("0");
    t.vProd = Money("55130");
    t.vFrete = Money("10");
    t.vSeg = Money("5");
    t.vDesc = Money("2");
    t.vII = Money("10");
    t.vIPI = Money("5015");
    t.vIPIDevol = Money("10");
    t.vPIS = Money("100");
    t.vCOFINS = Money("400");
    t.vOutro = Money("3");
    t.vNF = Money("60000");
    t.vTotTrib = Money("30");
    TISSQNtot& s = nfe.Total.ISSQNtot;
    s.vServ = Money("50");
    s.vBC = Money("50");
    s.vISS = Money("2.5");
    s.vPIS = Money("0.83");
    s.vCOFINS = Money("3.8");
    s.dCompet = core::EncodeDate(2023, 6, 15);
    s.vDeducao = Money("1");
    s.vOutro = Money("1");
    s.vDescIncond = Money("1");
    s.vDescCond = Money("1");
    s.cRegTrib = RTISSMEEPP;
    TretTrib& r = nfe.Total.retTrib;
    r.vRetPIS = Money("1");
    r.vRetCOFINS = Money("2");
    r.vRetCSLL = Money("3");
    r.vBCIRRF = Money("100");
    r.vIRRF = Money("1.5");
    r.vBCRetPrev = Money("100");
    r.vRetPrev = Money("11");

    TTransp& tr = nfe.Transp;
    tr.modFrete = mfContaDestinatario;
    tr.Transporta.CNPJCPF = u"11.222.333/0001-81"_s;
    tr.Transporta.xNome = u"TRANSPORTADORA TESTE"_s;
    tr.Transporta.IE = u"110.042.490.114"_s;
    tr.Transporta.xEnder = u"RODOVIA ANHANGUERA KM 10"_s;
    tr.Transporta.xMun = u"SAO PAULO"_s;
    tr.Transporta.UF = u"SP"_s;
    tr.retTransp.vServ = Money("100");
    tr.retTransp.vBCRet = Money("100");
    tr.retTransp.pICMSRet = Money("12");
    tr.retTransp.vICMSRet = Money("12");
    tr.retTransp.CFOP = u"5352"_s;
    tr.retTransp.cMunFG = 3550308;
    tr.veicTransp.placa = u"ABC-1234"_s;
    tr.veicTransp.UF = u"SP"_s;
    tr.veicTransp.RNTC = u"RNTC-1"_s;
    for (const char* placa : {"DEF5678", "GHI9012"}) {
        TreboqueCollectionItem& rb = tr.Reboque.New();
        rb.placa = QString::fromLatin1(placa);
        rb.UF = u"PR"_s;
        rb.RNTC = u"RNTC-2"_s;
    }
    for (int i = 1; i <= 2; ++i) {
        TVolCollectionItem& v = tr.Vol.New();
        v.qVol = i * 5;
        v.esp = u"CAIXA"_s;
        v.marca = u"ACME"_s;
        v.nVol = u"V-"_s + QString::number(i);
        v.pesoL = Money("12.5");
        v.pesoB = Money("13.75");
        v.Lacres.New().nLacre = u"LACRE-"_s + QString::number(i) + u"A"_s;
        v.Lacres.New().nLacre = u"LACRE-"_s + QString::number(i) + u"B"_s;
    }

    nfe.Cobr.Fat.nFat = u"FAT-123"_s;
    nfe.Cobr.Fat.vOrig = Money("60000");
    nfe.Cobr.Fat.vDesc = Money("0");
    nfe.Cobr.Fat.vLiq = Money("60000");
    for (int i = 1; i <= 3; ++i) {
        TDupCollectionItem& d = nfe.Cobr.Dup.New();
        d.nDup = u"00"_s + QString::number(i);
        d.dVenc = core::EncodeDate(2023, 6 + i, 15);
        d.vDup = Money("20000");
    }

    nfe.pag.Clear();
    TpagCollectionItem& dinheiro = nfe.pag.New();
    dinheiro.indPag = ipVista;
    dinheiro.tPag = fpDinheiro;
    dinheiro.vPag = Money("10000");
    TpagCollectionItem& cartao = nfe.pag.New();
    cartao.indPag = ipVista;
    cartao.tPag = fpCartaoCredito;
    cartao.vPag = Money("20000");
    cartao.tpIntegra = tiPagIntegrado;
    cartao.CNPJ = u"11.222.333/0001-81"_s;
    cartao.tBand = bcMasterCard;
    cartao.cAut = u"AUT123"_s;
    TpagCollectionItem& outro = nfe.pag.New();
    outro.indPag = ipPrazo;
    outro.tPag = fpOutro;
    outro.vPag = Money("30010");
    if (versao >= 4.0)
        outro.xPag = u"CARTEIRA DIGITAL"_s;
    nfe.pag.vTroco = Money("10");

    nfe.infIntermed.CNPJ = u"11.222.333/0001-81"_s;
    nfe.infIntermed.idCadIntTran = u"LOJA-DO-EMITENTE"_s;

    TInfAdic& a = nfe.InfAdic;
    a.infAdFisco = u"DOCUMENTO COM DIFERIMENTO PARCIAL"_s;
    a.infCpl = u"ENTREGAR NO PERIODO DA MANHA & CONFERIR LACRES"_s;
    TobsContCollectionItem& oc = a.obsCont.New();
    oc.xCampo = u"Pedido \"A\""_s;
    oc.xTexto = u"PED-1"_s;
    TobsFiscoCollectionItem& of = a.obsFisco.New();
    of.xCampo = u"Regime & Lei"_s;
    of.xTexto = u"ART. 5"_s;
    TprocRefCollectionItem& pr = a.procRef.New();
    pr.nProc = u"PROC-2023-1"_s;
    pr.indProc = ipSEFAZ;
    pr.tpAto = versao >= 4.0 ? taTermoAcordo : taNenhum;
    TprocRefCollectionItem& pj = a.procRef.New();
    pj.nProc = u"PROC-2023-2"_s;
    pj.indProc = ipJusticaFederal;

    nfe.exporta.UFembarq = u"SP"_s;
    nfe.exporta.xLocEmbarq = u"PORTO DE SANTOS"_s;
    nfe.exporta.UFSaidaPais = u"SP"_s;
    nfe.exporta.xLocExporta = u"PORTO DE SANTOS"_s;
    nfe.exporta.xLocDespacho = u"RECINTO ALFANDEGADO"_s;

    nfe.compra.xNEmp = u"EMP-1"_s;
    nfe.compra.xPed = u"PED-1"_s;
    nfe.compra.xCont = u"CONTRATO-1"_s;

    TCana& c = nfe.cana;
    c.safra = u"2022/2023"_s;
    c.ref = u"06/2023"_s;
    for (int dia = 1; dia <= 3; ++dia) {
        TForDiaCollectionItem& f = c.fordia.New();
        f.dia = dia;
        f.qtde = Money("10.5");
    }
    c.qTotMes = 31.5;
    c.qTotAnt = 100;
    c.qTotGer = 131.5;
    for (const char* ded : {"TAXA DE TRANSPORTE", "CONTRIBUICAO"}) {
        TDeducCollectionItem& d = c.deduc.New();
        d.xDed = QString::fromLatin1(ded);
        d.vDed = Money("5");
    }
    c.vFor = Money("300");
    c.vTotDed = Money("10");
    c.vLiqFor = Money("290");

    if (perfil.modelo == 65) {
        // 3.10 takes the first form of the code (parameters by name, written
        // in a CDATA section), 4.00 the compact one.
        if (v4)
            nfe.infNFeSupl.qrCode = u"https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/"_s
                                    u"Paginas/ConsultaQRCode.aspx?p="_s +
                                    QString(44, u'3') + u"|2|1|1|"_s + QString(40, u'A');
        else
            nfe.infNFeSupl.qrCode = u"http://www.fazenda.sp.gov.br/nfce/qrcode?chNFe="_s + QString(44, u'3') +
                                    u"&nVersao=100&tpAmb=1&dhEmi="_s + QString(50, u'a') +
                                    u"&vNF=60000.00&vICMS=180.00&digVal="_s + QString(56, u'b') +
                                    u"&cIdToken=000001&cHashQRCode="_s + QString(40, u'c');
        nfe.infNFeSupl.urlChave = u"https://www.nfce.fazenda.sp.gov.br/consulta"_s;
    }

    TinfRespTec& rt = nfe.infRespTec;
    rt.CNPJ = u"11.222.333/0001-81"_s;
    rt.xContato = u"RESPONSAVEL TECNICO"_s;
    rt.email = u"suporte@example.com"_s;
    rt.fone = u"(11) 99999-8888"_s;
}

inline WriteResult writeRich(TNFe& nfe)
{
    return WriteAndValidate(nfe, [](TNFeW& w) {
        w.SetIdCSRT(1);
        w.SetCSRT(kCSRT);
    });
}

// A signature and an authorization protocol for the document of the key.
inline void signAndAuthorize(TNFe& nfe, const QString& key)
{
    nfe.signature.SetDigestValue(u"AAECAwQFBgcICQoLDA0ODxAREhM="_s);
    nfe.signature.SetSignatureValue(u"c2lnbmF0dXJl"_s);
    nfe.signature.SetX509Certificate(u"Y2VydGlmaWNhdGU="_s);
    TProcNFe& proc = nfe.procNFe;
    proc.SettpAmb(taProducao);
    proc.SetverAplic(u"SP_NFE_PL_009_V4"_s);
    proc.SetchNFe(key);
    proc.SetdhRecbto(core::EncodeDateTime(2023, 6, 15, 10, 25, 0));
    proc.SetnProt(u"135230000012345"_s);
    proc.SetdigVal(u"AAECAwQFBgcICQoLDA0ODxAREhM="_s);
    proc.SetcStat(100);
    proc.SetxMotivo(u"Autorizado o uso da NF-e"_s);
}


} // namespace lorvane::nfe::nfe_fixture
