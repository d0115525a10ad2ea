#include "nfe/page/html_to_xml_converter.h"

#include "core/util/currency.h"
#include "core/util/date_time.h"
#include "core/util/exception.h"
#include "nfe/model/nfe_document.h"
#include "core/util/logger.h"
#include "nfe/rules/nfe_rules.h"
#include "testsupport/xml_schema_validator.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

// Failure messages show texts as text. Declared before GoogleTest so that its
// printers see it; inline, so another test file may carry the same.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

#include <gtest/gtest.h>

namespace lorvane::nfe {
namespace {

using core::Currency;
using core::EncodeDate;
using core::EncodeDateTime;
using core::EncodeTime;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

Currency m(const char* text)
{
    const auto v = Currency::fromText(QString::fromLatin1(text));
    if (!v)
        throw core::Exception(QStringLiteral("bad test value"));
    return *v;
}

QString testPage(const char* name)
{
    QFile f(QStringLiteral(LORVANE_SOURCE_DIR "/nfe/page/testdata/") + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        throw core::Exception(QStringLiteral("missing test page ") + f.fileName());
    return QString::fromUtf8(f.readAll());
}

const char* const kNormalPage = "consulta_completa_regime_normal.html";
const char* const kSimplesPage = "consulta_completa_simples_nacional.html";
const char* const kNormalKey = "35251012345678000195550010000045671123456787";
const char* const kSimplesKey = "31240344555666000181550020000987651403020105";

// ---------------------------------------------------------------------------
// Small pages in the portal's markup, for the cases the two full pages do not
// show.

QString cell(const QString& label, const QString& value)
{
    return QStringLiteral("<td><label>%1</label><span>%2</span></td>\n").arg(label, value);
}

QString fieldset(const QString& legend, const QString& cells)
{
    return QStringLiteral("<fieldset><legend>%1</legend>\n<table class=\"box\"><tr class=\"col-4\">\n%2</tr></table>\n"
                          "</fieldset>\n")
        .arg(legend, cells);
}

// One product: its summary row and its detail table holding the given cells
// and sub-groups.
QString product(int n, const QString& description, const QString& details)
{
    return QStringLiteral("<table class=\"toggle box\"><tr>\n"
                          "<td class=\"fixo-prod-serv-numero\"><span>%1</span></td>\n"
                          "<td class=\"fixo-prod-serv-descricao\"><span>%2</span></td>\n"
                          "<td class=\"fixo-prod-serv-qtd\"><span>1,0000</span></td>\n"
                          "<td class=\"fixo-prod-serv-uc\"><span>UN</span></td>\n"
                          "<td class=\"fixo-prod-serv-vb\"><span>10,00</span></td>\n"
                          "</tr></table>\n<table class=\"toggable box\"><tr><td>\n%3</td></tr></table>\n")
        .arg(n)
        .arg(description, details);
}

QString productsSection(const QString& products)
{
    return QStringLiteral("<fieldset><legend class=\"titulo-aba\">Dados dos Produtos e Serviços</legend>\n<div>\n")
           + products + QStringLiteral("</div>\n</fieldset>\n");
}

const TDetCollectionItem& item(const TNFe& nfe, int index) { return nfe.Det.Items(index); }

// ---------------------------------------------------------------------------
// The two full pages. Run under several locales (the names keep them
// together): nothing here sets the regional settings.

TEST(ConverterLocale, RegimeNormalPageFillsTheDocument)
{
    THTMLToXMLConverter c;
    c.SetHTML(testPage(kNormalPage));
    c.Convert();
    ASSERT_NE(c.NFe(), nullptr);
    const TNFe& nfe = *c.NFe();

    EXPECT_EQ(nfe.infNFe.ID, u(kNormalKey));
    EXPECT_DOUBLE_EQ(nfe.infNFe.Versao, 2.00);

    const TIde& ide = nfe.Ide;
    EXPECT_EQ(ide.cUF, 35);
    EXPECT_EQ(ide.cNF, 12345678);
    EXPECT_EQ(ide.nNF, 4567);
    EXPECT_DOUBLE_EQ(ide.dEmi, EncodeDateTime(2025, 10, 12, 10, 8, 20));
    EXPECT_DOUBLE_EQ(ide.dSaiEnt, EncodeDateTime(2025, 10, 13, 8, 30, 0));
    EXPECT_DOUBLE_EQ(ide.hSaiEnt, EncodeTime(8, 30, 0));
    EXPECT_EQ(ide.cMunFG, 3550308); // shown in the issuer's part, code alone
    EXPECT_EQ(ide.modelo, 55);
    EXPECT_EQ(ide.serie, 1);
    EXPECT_EQ(ide.idDest, doInterestadual);
    EXPECT_EQ(ide.indFinal, cfNao);
    EXPECT_EQ(ide.indPres, pcOutros);
    EXPECT_EQ(ide.procEmi, peAplicativoContribuinte);
    EXPECT_EQ(ide.verProc, u("Emissor Açaí 4.2"));
    EXPECT_EQ(ide.tpEmis, teNormal);
    EXPECT_EQ(ide.finNFe, fnNormal);
    EXPECT_EQ(ide.natOp, u("Venda de mercadoria adquirida de terceiros"));
    EXPECT_EQ(ide.tpNF, tnSaida);
    EXPECT_EQ(ide.indPag, ipPrazo);
    EXPECT_EQ(ide.tpImp, tiRetrato);
    EXPECT_EQ(nfe.procNFe.digVal(), u("m3Wq8yV0ZbR4cK1tXo2uLp9sHd7="));

    const TEmit& emit = nfe.Emit;
    EXPECT_EQ(emit.CNPJCPF, u("12345678000195"));
    EXPECT_EQ(emit.xNome, u("Açúcar & Café Comércio de Alimentos Ltda"));
    EXPECT_EQ(emit.IE, u("110.042.490.114"));
    EXPECT_EQ(emit.CRT, crtRegimeNormal);
    EXPECT_EQ(emit.EnderEmit.xLgr, u("Rua das Flores"));
    EXPECT_EQ(emit.EnderEmit.nro, u("120"));
    EXPECT_EQ(emit.EnderEmit.xCpl, u("Galpão 3"));
    EXPECT_EQ(emit.EnderEmit.xBairro, u("Vila Mariana"));
    EXPECT_EQ(emit.EnderEmit.cMun, 3550308);
    EXPECT_EQ(emit.EnderEmit.UF, u("SP"));
    EXPECT_EQ(emit.EnderEmit.CEP, 4010100);
    EXPECT_EQ(emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(emit.EnderEmit.xMun, u("SAO PAULO"));
    EXPECT_EQ(emit.EnderEmit.fone, u("1155551234")); // as digits

    // The delivery place further on shows a CPF: the recipient's is a CNPJ.
    const TDest& dest = nfe.Dest;
    EXPECT_EQ(dest.CNPJCPF, u("98765432000198"));
    EXPECT_EQ(dest.xNome, u("Distribuidora São João Ltda"));
    EXPECT_EQ(dest.IE, u("86.123.451"));
    EXPECT_EQ(dest.EnderDest.xLgr, u("Avenida Brasil"));
    EXPECT_EQ(dest.EnderDest.nro, u("1000"));
    EXPECT_EQ(dest.EnderDest.xCpl, QString());
    EXPECT_EQ(dest.EnderDest.xBairro, u("Penha"));
    EXPECT_EQ(dest.EnderDest.cMun, 3304557);
    EXPECT_EQ(dest.EnderDest.xMun, u("RIO DE JANEIRO"));
    EXPECT_EQ(dest.EnderDest.UF, u("RJ"));
    EXPECT_EQ(dest.EnderDest.CEP, 21020190);
    EXPECT_EQ(dest.EnderDest.cPais, 1058);
    EXPECT_EQ(dest.EnderDest.fone, u("2133334444"));
    EXPECT_EQ(dest.Email, u("compras@distribuidorasaojoao.com.br"));

    ASSERT_EQ(nfe.Det.Count(), 4);
    struct ProdRow {
        int nItem;
        const char *xProd, *qCom, *uCom, *vProd, *cProd, *NCM, *CFOP, *vDesc, *vFrete, *vSeg, *cEAN, *cEANTrib,
            *uTrib, *qTrib;
        double vUnCom, vUnTrib;
        const char *vTotTrib, *infAdProd;
    };
    const ProdRow rows[] = {
        {1, "Café torrado e moído 500g", "10", "PCT", "189", "CAF-500", "09012100", "6102", "9", "0", "0",
         "7891234567895", "7891234567895", "PCT", "10", 18.9, 18.9, "56.70", "Lote 2025-09; validade 12 meses"},
        {2, "Açúcar cristal 5kg", "20", "FD", "450", "ACU-5KG", "17019900", "6403", "0", "0", "12.40",
         "7894900011517", "7894900011500", "KG", "100", 22.5, 4.5, "135", ""},
        {3, "Motocicleta Honda CG 160 Fan, cor preta", "1", "UN", "14990", "MOTO-CG160", "87112020", "6102", "0",
         "150", "0", "", "", "UN", "1", 14990, 14990, "4497", "Motocicleta 0 km; garantia de fábrica de 3 anos"},
        {4, "Pão de queijo congelado 1kg", "30", "PCT", "450", "PQ-1KG", "19012000", "6101", "0", "0", "0",
         "7898765432104", "7898765432104", "PCT", "30", 15, 15, "135", ""},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        const ProdRow& r = rows[i];
        const TDetCollectionItem& d = item(nfe, i);
        EXPECT_EQ(d.Prod.nItem, r.nItem);
        EXPECT_EQ(d.Prod.xProd, u(r.xProd));
        EXPECT_EQ(d.Prod.qCom, m(r.qCom));
        EXPECT_EQ(d.Prod.uCom, u(r.uCom));
        EXPECT_EQ(d.Prod.vProd, m(r.vProd));
        EXPECT_EQ(d.Prod.cProd, u(r.cProd));
        EXPECT_EQ(d.Prod.NCM, u(r.NCM));
        EXPECT_EQ(d.Prod.CFOP, u(r.CFOP));
        EXPECT_EQ(d.Prod.vOutro, m("0"));
        EXPECT_EQ(d.Prod.vDesc, m(r.vDesc));
        EXPECT_EQ(d.Prod.vFrete, m(r.vFrete));
        EXPECT_EQ(d.Prod.vSeg, m(r.vSeg));
        EXPECT_EQ(d.Prod.cEAN, u(r.cEAN));
        EXPECT_EQ(d.Prod.cEANTrib, u(r.cEANTrib));
        EXPECT_EQ(d.Prod.uTrib, u(r.uTrib));
        EXPECT_EQ(d.Prod.qTrib, m(r.qTrib));
        EXPECT_DOUBLE_EQ(d.Prod.vUnCom, r.vUnCom);
        EXPECT_DOUBLE_EQ(d.Prod.vUnTrib, r.vUnTrib);
        EXPECT_EQ(d.Prod.IndTot, itSomaTotalNFe);
        EXPECT_EQ(d.Imposto.vTotTrib, m(r.vTotTrib));
        EXPECT_EQ(d.infAdProd, u(r.infAdProd));
        EXPECT_EQ(d.Imposto.ICMS.orig, oeNacional);
        EXPECT_EQ(d.Imposto.PIS.CST, pis01);
        EXPECT_EQ(d.Imposto.COFINS.CST, cof01);
    }

    // CST 00, no IPI sub-group: the next product's IPI is not taken.
    {
        const TImposto& t = item(nfe, 0).Imposto;
        EXPECT_EQ(t.ICMS.CST, cst00);
        EXPECT_EQ(t.ICMS.modBC, dbiValorOperacao);
        EXPECT_EQ(t.ICMS.vBC, m("189"));
        EXPECT_EQ(t.ICMS.pICMS, m("12"));
        EXPECT_EQ(t.ICMS.vICMS, m("22.68"));
        EXPECT_EQ(t.ICMS.vBCST, m("0"));
        EXPECT_EQ(t.IPI, TIPI{});
        EXPECT_EQ(t.PIS.vBC, m("189"));
        EXPECT_EQ(t.PIS.pPIS, m("1.65"));
        EXPECT_EQ(t.PIS.vPIS, m("3.12"));
        EXPECT_EQ(t.COFINS.vBC, m("189"));
        EXPECT_EQ(t.COFINS.pCOFINS, m("7.60"));
        EXPECT_EQ(t.COFINS.vCOFINS, m("14.36"));
        EXPECT_EQ(item(nfe, 0).Prod.veicProd, TveicProd{});
    }
    // CST 10: the ST reduction and MVA, no base determination mode.
    {
        const TImposto& t = item(nfe, 1).Imposto;
        EXPECT_EQ(t.ICMS.CST, cst10);
        EXPECT_EQ(t.ICMS.vBC, m("450"));
        EXPECT_EQ(t.ICMS.pICMS, m("12"));
        EXPECT_EQ(t.ICMS.vICMS, m("54"));
        EXPECT_EQ(t.ICMS.vBCST, m("567"));
        EXPECT_EQ(t.ICMS.pICMSST, m("20"));
        EXPECT_EQ(t.ICMS.vICMSST, m("59.40"));
        EXPECT_EQ(t.ICMS.pRedBCST, m("10"));
        EXPECT_EQ(t.ICMS.pMVAST, m("40"));
        EXPECT_EQ(t.ICMS.modBC, dbiValorOperacao); // as the page shows it
        EXPECT_EQ(t.IPI.cEnq, u("999"));
        EXPECT_EQ(t.IPI.CST, ipi50);
        EXPECT_EQ(t.IPI.vBC, m("450"));
        EXPECT_EQ(t.IPI.pIPI, m("5"));
        EXPECT_EQ(t.IPI.vIPI, m("22.50"));
        EXPECT_EQ(t.IPI.qSelo, 0);
        EXPECT_EQ(t.IPI.cSelo, QString());
        EXPECT_EQ(t.PIS.vPIS, m("7.43"));
        EXPECT_EQ(t.COFINS.vCOFINS, m("34.20"));
    }
    // CST 20 and the vehicle.
    {
        const TDetCollectionItem& d = item(nfe, 2);
        const TICMS& icms = d.Imposto.ICMS;
        EXPECT_EQ(icms.CST, cst20);
        EXPECT_EQ(icms.vBC, m("11992"));
        EXPECT_EQ(icms.pICMS, m("12"));
        EXPECT_EQ(icms.vICMS, m("1439.04"));
        EXPECT_EQ(icms.pRedBC, m("20"));
        EXPECT_EQ(icms.vICMSDeson, m("359.76"));
        EXPECT_EQ(icms.motDesICMS, mdiOutros);
        EXPECT_EQ(icms.modBC, dbiValorOperacao);
        EXPECT_EQ(d.Imposto.IPI.vIPI, m("1499"));
        EXPECT_EQ(d.Imposto.PIS.vPIS, m("247.34"));
        EXPECT_EQ(d.Imposto.COFINS.vCOFINS, m("1139.24"));
        const TveicProd& v = d.Prod.veicProd;
        EXPECT_EQ(v.chassi, u("9C2KC1670PR512345"));
        EXPECT_EQ(v.cCor, u("0003"));
        EXPECT_EQ(v.xCor, u("Preta"));
        EXPECT_EQ(v.nSerie, u("PR512345"));
        EXPECT_EQ(v.tpComb, u("16"));
        EXPECT_EQ(v.nMotor, u("KC16E1P512345"));
        EXPECT_EQ(v.anoMod, 2025);
        EXPECT_EQ(v.anoFab, 2024);
        EXPECT_EQ(v.tpOP, toVendaConcessionaria);
        EXPECT_EQ(v.pot, u("15"));
        EXPECT_EQ(v.Cilin, u("162"));
        EXPECT_EQ(v.pesoL, u("117"));
        EXPECT_EQ(v.pesoB, u("130"));
        EXPECT_EQ(v.CMT, u("0,2500"));
        EXPECT_EQ(v.dist, u("1311"));
        EXPECT_EQ(v.tpPint, u("S"));
        EXPECT_EQ(v.tpVeic, 4);
        EXPECT_EQ(v.espVeic, 1);
        EXPECT_EQ(v.VIN, u("N"));
        EXPECT_EQ(v.condVeic, cvAcabado);
        EXPECT_EQ(v.cMod, u("160123"));
        EXPECT_EQ(v.cCorDENATRAN, u("11"));
        EXPECT_EQ(v.lota, 2);
        EXPECT_EQ(v.tpRest, 1);
    }
    // CST 51, an IPI sub-group without values.
    {
        const TImposto& t = item(nfe, 3).Imposto;
        EXPECT_EQ(t.ICMS.CST, cst51);
        EXPECT_EQ(t.ICMS.vBC, m("450"));
        EXPECT_EQ(t.ICMS.vICMS, m("54"));
        EXPECT_EQ(t.ICMS.modBC, dbiValorOperacao);
        EXPECT_EQ(t.IPI.CST, ipi53);
        EXPECT_EQ(t.IPI.vIPI, m("0"));
    }

    const TICMSTot& tot = nfe.Total.ICMSTot;
    EXPECT_EQ(tot.vBC, m("13081"));
    EXPECT_EQ(tot.vICMS, m("1569.72"));
    EXPECT_EQ(tot.vICMSDeson, m("359.76"));
    EXPECT_EQ(tot.vBCST, m("567"));
    EXPECT_EQ(tot.vST, m("59.40"));
    EXPECT_EQ(tot.vProd, m("16079"));
    EXPECT_EQ(tot.vFrete, m("150"));
    EXPECT_EQ(tot.vSeg, m("12.40"));
    EXPECT_EQ(tot.vOutro, m("0"));
    EXPECT_EQ(tot.vIPI, m("1521.50"));
    EXPECT_EQ(tot.vNF, m("17813.30"));
    EXPECT_EQ(tot.vDesc, m("9"));
    EXPECT_EQ(tot.vII, m("0"));
    EXPECT_EQ(tot.vPIS, m("265.32"));
    EXPECT_EQ(tot.vCOFINS, m("1222"));

    const TTransp& transp = nfe.Transp;
    EXPECT_EQ(transp.modFrete, mfContaEmitente);
    EXPECT_EQ(transp.Transporta.CNPJCPF, u("11222333000181"));
    EXPECT_EQ(transp.Transporta.xNome, u("Transportes Rápidos Paulistas Ltda"));
    EXPECT_EQ(transp.Transporta.IE, u("110.042.490.114"));
    EXPECT_EQ(transp.Transporta.xEnder, u("Rodovia Anhanguera, km 25"));
    EXPECT_EQ(transp.Transporta.xMun, u("São Paulo"));
    EXPECT_EQ(transp.Transporta.UF, u("SP"));
    EXPECT_EQ(transp.veicTransp.placa, u("ABC1234"));
    EXPECT_EQ(transp.veicTransp.UF, u("SP"));
    ASSERT_EQ(transp.Vol.Count(), 1);
    EXPECT_EQ(transp.Vol[0].nVol, u("1 a 64"));
    EXPECT_EQ(transp.Vol[0].qVol, 64);
    EXPECT_EQ(transp.Vol[0].esp, u("Caixa"));
    EXPECT_EQ(transp.Vol[0].marca, u("Açúcar & Café"));
    EXPECT_EQ(transp.Vol[0].pesoL, m("1250.5"));
    EXPECT_EQ(transp.Vol[0].pesoB, m("1312.75"));

    const TCobr& cobr = nfe.Cobr;
    EXPECT_EQ(cobr.Fat.nFat, u("4567"));
    EXPECT_EQ(cobr.Fat.vOrig, m("17813.30"));
    EXPECT_EQ(cobr.Fat.vDesc, m("0"));
    EXPECT_EQ(cobr.Fat.vLiq, m("17813.30"));
    // Rows written one after another: each value cell ends at the next row.
    ASSERT_EQ(cobr.Dup.Count(), 3);
    const struct {
        const char* nDup;
        int y, mo, d;
        const char* vDup;
    } dups[] = {{"001", 2025, 11, 11, "5937.76"}, {"002", 2025, 12, 11, "5937.77"}, {"003", 2026, 1, 12, "5937.77"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(cobr.Dup[i].nDup, u(dups[i].nDup));
        EXPECT_DOUBLE_EQ(cobr.Dup[i].dVenc, EncodeDate(dups[i].y, dups[i].mo, dups[i].d));
        EXPECT_EQ(cobr.Dup[i].vDup, m(dups[i].vDup));
    }

    EXPECT_EQ(nfe.InfAdic.infAdFisco, u("ICMS ST recolhido conforme Protocolo ICMS 41/08"));
    EXPECT_EQ(nfe.InfAdic.infCpl, u("Pedido PED-7788. Entrega em horário comercial; conferir lacres."));
}

TEST(ConverterLocale, SimplesNacionalPageFillsTheDocument)
{
    THTMLToXMLConverter c;
    c.SetHTML(testPage(kSimplesPage));
    c.Convert();
    const TNFe& nfe = *c.NFe();

    EXPECT_EQ(nfe.infNFe.ID, u(kSimplesKey));
    EXPECT_EQ(nfe.Ide.cUF, 31);
    EXPECT_EQ(nfe.Ide.cNF, 40302010);
    EXPECT_EQ(nfe.Ide.nNF, 98765); // shown as 98.765
    EXPECT_EQ(nfe.Ide.serie, 2);
    EXPECT_DOUBLE_EQ(nfe.Ide.dEmi, EncodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(nfe.Ide.dSaiEnt, 0); // shown empty
    EXPECT_DOUBLE_EQ(nfe.Ide.hSaiEnt, 0);
    EXPECT_EQ(nfe.Ide.cMunFG, 3106200); // shown in the NF-e data with its name
    EXPECT_EQ(nfe.Ide.idDest, doInterna);
    EXPECT_EQ(nfe.Ide.indFinal, cfConsumidorFinal);
    EXPECT_EQ(nfe.Ide.indPres, pcPresencial);
    EXPECT_EQ(nfe.Ide.indPag, ipVista);
    EXPECT_EQ(nfe.Ide.verProc, u("Emissor Grátis 3.10"));

    EXPECT_EQ(nfe.Emit.CNPJCPF, u("44555666000181"));
    EXPECT_EQ(nfe.Emit.xNome, u("Laticínios Serra Mineira Ltda ME"));
    EXPECT_EQ(nfe.Emit.CRT, crtSimplesNacional);
    EXPECT_EQ(nfe.Emit.EnderEmit.xLgr, u("Rua Padre Eustáquio"));
    EXPECT_EQ(nfe.Emit.EnderEmit.nro, u("2345"));
    EXPECT_EQ(nfe.Emit.EnderEmit.xCpl, u("Loja 2"));
    EXPECT_EQ(nfe.Emit.EnderEmit.cMun, 3106200);
    EXPECT_EQ(nfe.Emit.EnderEmit.CEP, 30710580);

    EXPECT_EQ(nfe.Dest.CNPJCPF, u("12345678909"));
    EXPECT_EQ(nfe.Dest.xNome, u("José Antônio Gonçalves"));
    EXPECT_EQ(nfe.Dest.IE, QString());
    EXPECT_EQ(nfe.Dest.EnderDest.xLgr, u("Rua São Paulo"));
    EXPECT_EQ(nfe.Dest.EnderDest.nro, u("77"));
    EXPECT_EQ(nfe.Dest.EnderDest.xCpl, u("Apto 301"));
    EXPECT_EQ(nfe.Dest.EnderDest.fone, u("31988776655"));
    EXPECT_EQ(nfe.Dest.Email, u("jose.goncalves@exemplo.com.br"));

    ASSERT_EQ(nfe.Det.Count(), 2);
    const TICMS& sn101 = item(nfe, 0).Imposto.ICMS;
    EXPECT_EQ(sn101.CSOSN, csosn101);
    EXPECT_EQ(sn101.pCredSN, m("2.56"));
    EXPECT_EQ(sn101.vCredICMSSN, m("3.07"));
    EXPECT_EQ(sn101.vBCST, m("0"));
    EXPECT_EQ(item(nfe, 0).Prod.qCom, m("2.5"));
    EXPECT_EQ(item(nfe, 0).Imposto.PIS.CST, pis99);

    const TICMS& sn202 = item(nfe, 1).Imposto.ICMS;
    EXPECT_EQ(sn202.CSOSN, csosn202);
    EXPECT_EQ(sn202.modBCST, dbisMargemValorAgregado);
    EXPECT_EQ(sn202.pMVAST, m("35"));
    EXPECT_EQ(sn202.pRedBCST, m("0"));
    EXPECT_EQ(sn202.vBCST, m("101.25"));
    EXPECT_EQ(sn202.pICMSST, m("18"));
    EXPECT_EQ(sn202.vICMSST, m("4.73"));
    EXPECT_EQ(sn202.pCredSN, m("0"));
    EXPECT_EQ(item(nfe, 1).infAdProd, u("Produto artesanal; conservar refrigerado após aberto"));

    EXPECT_EQ(nfe.Total.ICMSTot.vNF, m("199.73"));
    EXPECT_EQ(nfe.Total.ICMSTot.vST, m("4.73"));
    EXPECT_EQ(nfe.Transp.modFrete, mfSemFrete);
    EXPECT_EQ(nfe.Transp.Transporta, TTransporta{});
    EXPECT_EQ(nfe.Transp.Vol.Count(), 0);
    EXPECT_EQ(nfe.Cobr, TCobr{});
    EXPECT_EQ(nfe.InfAdic.infAdFisco, QString());
    EXPECT_EQ(nfe.InfAdic.infCpl,
              u("Documento emitido por ME ou EPP optante pelo Simples Nacional. Não gera direito a crédito fiscal de IPI."));
}

// ---------------------------------------------------------------------------
// Products are read from their own part of the page.

TEST(ConverterItems, AProductNeverTakesAnotherProductsValues)
{
    const QString icms = QStringLiteral("ICMS Normal e ST");
    const QString first =
        fieldset(u("Produto"), cell(u("Código do Produto"), u("A1")) + cell(u("CFOP"), u("5102")))
        + fieldset(icms, cell(u("Origem da Mercadoria"), u("0 - Nacional")) + cell(u("Tributação do ICMS"), u("00 - Tributada"))
                             + cell(u("Base de Cálculo do ICMS Normal"), u("10,00")))
        + fieldset(u("COFINS"), cell(u("CST"), u("01 - Tributável")) + cell(u("Valor"), u("0,76")));
    const QString second =
        fieldset(u("Produto"), cell(u("Código do Produto"), u("B2")) + cell(u("Valor do Seguro"), u("7,00"))
                                   + cell(u("Código NCM"), u("12345678")))
        + fieldset(icms, cell(u("Origem da Mercadoria"), u("1 - Estrangeira")) + cell(u("Tributação do ICMS"), u("00 - Tributada"))
                             + cell(u("Valor do ICMS Normal"), u("1,80")))
        + fieldset(u("Imposto Sobre Produtos Industrializados"), cell(u("CST"), u("50 - Saída tributada"))
                                                                    + cell(u("Valor IPI"), u("5,00")))
        + fieldset(u("PIS"), cell(u("CST"), u("01 - Tributável")) + cell(u("Valor"), u("0,17")))
        + fieldset(u("Informações adicionais do produto"), cell(u("Descrição"), u("Só do segundo")));
    const QString page = productsSection(product(1, u("Primeiro"), first) + product(2, u("Segundo"), second))
                         + fieldset(u("Totais"), cell(u("Valor Total dos Produtos"), u("20,00")))
                         + fieldset(u("Dados de Cobrança"), fieldset(u("Fatura"), cell(u("Valor do Desconto"), u("3,00"))));
    THTMLToXMLConverter c;
    c.SetHTML(page);
    c.Convert();
    const TNFe& nfe = *c.NFe();
    ASSERT_EQ(nfe.Det.Count(), 2);

    const TDetCollectionItem& a = item(nfe, 0);
    EXPECT_EQ(a.Prod.cProd, u("A1"));
    EXPECT_EQ(a.Prod.vSeg, m("0"));
    EXPECT_EQ(a.Prod.NCM, QString());
    EXPECT_EQ(a.Imposto.ICMS.vBC, m("10"));
    EXPECT_EQ(a.Imposto.ICMS.vICMS, m("0"));
    EXPECT_EQ(a.Imposto.IPI, TIPI{});
    EXPECT_EQ(a.Imposto.PIS, TPIS{});
    EXPECT_EQ(a.infAdProd, QString());
    EXPECT_EQ(a.Imposto.COFINS.vCOFINS, m("0.76"));

    // The last product lacks values that the totals and the billing show.
    const TDetCollectionItem& b = item(nfe, 1);
    EXPECT_EQ(b.Prod.cProd, u("B2"));
    EXPECT_EQ(b.Prod.vSeg, m("7"));
    EXPECT_EQ(b.Prod.NCM, u("12345678"));
    EXPECT_EQ(b.Prod.CFOP, QString());
    EXPECT_EQ(b.Prod.vDesc, m("0"));
    EXPECT_EQ(b.Prod.vProd, m("10"));
    EXPECT_EQ(b.Imposto.ICMS.orig, oeEstrangeiraImportacaoDireta);
    EXPECT_EQ(b.Imposto.ICMS.vBC, m("0"));
    EXPECT_EQ(b.Imposto.ICMS.vICMS, m("1.80"));
    EXPECT_EQ(b.Imposto.IPI.CST, ipi50);
    EXPECT_EQ(b.Imposto.IPI.vIPI, m("5"));
    EXPECT_EQ(b.Imposto.PIS.vPIS, m("0.17"));
    EXPECT_EQ(b.Imposto.COFINS, TCOFINS{});
    EXPECT_EQ(b.infAdProd, u("Só do segundo"));

    EXPECT_EQ(nfe.Total.ICMSTot.vProd, m("20"));
    EXPECT_EQ(nfe.Cobr.Fat.vDesc, m("3"));
}

TEST(ConverterItems, ProductLoopStopsAtAProductNumberedZero)
{
    const QString details = fieldset(u("Produto"), cell(u("Código do Produto"), u("X")));
    THTMLToXMLConverter c;
    c.SetHTML(productsSection(product(1, u("Primeiro"), details) + product(0, u("Segundo"), details)
                              + product(3, u("Terceiro"), details)));
    c.Convert();
    ASSERT_EQ(c.NFe()->Det.Count(), 1);
    EXPECT_EQ(item(*c.NFe(), 0).Prod.xProd, u("Primeiro"));
}

QString cells(std::initializer_list<std::pair<const char*, const char*>> shown)
{
    QString out;
    for (const auto& [label, value] : shown)
        out += cell(u(label), u(value));
    return out;
}

TEST(ConverterItems, VehicleIsReadFromItsOwnProduct)
{
    // Cells in another order than they are read in, codes with their meaning.
    const QString full = cells({
        {"Código Cor DENATRAN ", "4 - Branca"},
        {"Condição do VIN ", "R - Remarcado"},
        {"Ano de Fabricação ", "2024"},
        {"Chassi do veículo ", "9BWZZZ377VT004251"},
        {"Condição do Veículo ", "3 - Semi-acabado"},
        {"Cor ", "A1"},
        {"Descrição da cor ", "Branco Cristal"},
        {"Potência Motor ", "101"},
        {"Cilindradas ", "999"},
        {"Peso Líquido ", "1090"},
        {"Peso Bruto ", "1520"},
        {"Serial (Série) ", "VT004251"},
        {"Tipo de Combustível ", "17"},
        {"Número de Motor ", "CFZ123456"},
        {"Capacidade Máxima de Tração ", "1.5200"},
        {"Distância entre eixos ", "2560"},
        {"Ano Modelo de Fabricação ", "2025"},
        {"Tipo de Pintura ", "M"},
        {"Tipo de Veículo ", "06 - Automóvel"},
        {"Espécie de Veículo ", "1 - Passageiro"},
        {"Código Marca Modelo ", "5401"},
        {"Capacidade Máxima de Lotação ", "5"},
        {"Restrição ", "9 - Outras"},
        {"Tipo de Operação ", "0 - Outros"},
    });
    // A second vehicle showing few fields, codes without their meaning.
    const QString sparse = cells({
        {"Chassi do veículo ", "93HGK5870EZ100777"},
        {"Cor ", "PR"},
        {"Tipo de Veículo ", "4"},
        {"Condição do Veículo ", "2"},
        {"Restrição ", "4 - Penhor de Veículos"},
        {"Tipo de Operação ", "3 - Venda direta"},
    });
    const QString vehicle = QStringLiteral("Veículo");
    const QString productCells = cell(u("Código do Produto"), u("P"));
    THTMLToXMLConverter c;
    c.SetHTML(productsSection(product(1, u("Carro"), fieldset(u("Produto"), productCells) + fieldset(vehicle, full))
                              + product(2, u("Moto"), fieldset(u("Produto"), productCells) + fieldset(vehicle, sparse))
                              + product(3, u("Capacete"), fieldset(u("Produto"), productCells))));
    c.Convert();
    const TNFe& nfe = *c.NFe();
    ASSERT_EQ(nfe.Det.Count(), 3);

    TveicProd first;
    first.tpOP = toOutros;
    first.chassi = u("9BWZZZ377VT004251");
    first.cCor = u("A1");
    first.xCor = u("Branco Cristal");
    first.pot = u("101");
    first.Cilin = u("999");
    first.pesoL = u("1090");
    first.pesoB = u("1520");
    first.nSerie = u("VT004251");
    first.tpComb = u("17");
    first.nMotor = u("CFZ123456");
    first.CMT = u("1.5200");
    first.dist = u("2560");
    first.anoMod = 2025;
    first.anoFab = 2024;
    first.tpPint = u("M");
    first.tpVeic = 6;
    first.espVeic = 1;
    first.VIN = u("R");
    first.condVeic = cvSemiAcabado;
    first.cMod = u("5401");
    first.cCorDENATRAN = u("4");
    first.lota = 5;
    first.tpRest = 9;
    EXPECT_EQ(item(nfe, 0).Prod.veicProd, first);

    // Nothing of the first vehicle reaches the second.
    TveicProd second;
    second.tpOP = toVendaDireta;
    second.chassi = u("93HGK5870EZ100777");
    second.cCor = u("PR");
    second.tpVeic = 4;
    second.condVeic = cvInacabado;
    second.tpRest = 4;
    EXPECT_EQ(item(nfe, 1).Prod.veicProd, second);

    EXPECT_EQ(item(nfe, 2).Prod.veicProd, TveicProd{});
}

// ---------------------------------------------------------------------------
// Groups and their labels.

TEST(ConverterGroups, RecipientDocumentIsTheOneItsOwnSectionShows)
{
    const QString delivery = fieldset(u("Local de Entrega"), cell(u("CPF"), u("987.654.321-00")));
    const QString transport = fieldset(u("Dados do Transporte"), cell(u("CPF"), u("111.222.333-96")));
    const struct {
        const char* name;
        QString recipient;
        QString after;
        const char* expected;
    } cases[] = {
        {"CPF", cell(u("CPF"), u("123.456.789-09")), transport, "12345678909"},
        {"CNPJ, CPF in the delivery place", cell(u("CNPJ"), u("98.765.432/0001-98")), delivery + transport,
         "98765432000198"},
        {"CNPJ, CPF in the transport", cell(u("CNPJ"), u("98.765.432/0001-98")), transport, "98765432000198"},
        // The recipient's own section ends where the next one begins: a CPF
        // further on is never the recipient's.
        {"CNPJ, CPF later without delivery or transport", cell(u("CNPJ"), u("98.765.432/0001-98")),
         fieldset(u("Outros"), cell(u("CPF"), u("111.222.333-96"))), "98765432000198"},
        {"neither", cell(u("Nome / Razão Social"), u("Fulano")), delivery, ""},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        THTMLToXMLConverter c;
        c.SetHTML(fieldset(u("Dados do Destinatário"), tc.recipient) + tc.after);
        c.Convert();
        EXPECT_EQ(c.NFe()->Dest.CNPJCPF, u(tc.expected));
    }
}

TEST(ConverterGroups, AddressIsSplitIntoStreetNumberAndComplement)
{
    const struct {
        const char *shown, *street, *number, *complement;
    } cases[] = {
        {"Rua das Flores, 120 Fundos", "Rua das Flores", "120", "Fundos"},
        {"Av Brasil, 1000", "Av Brasil", "1000", ""},
        {"Estrada Velha sem número", "Estrada Velha sem número", "", ""},
        {"Rua A, 5 Bloco B, apto 3", "Rua A", "5", "Bloco B, apto 3"},
        {"Travessa C, s/n", "Travessa C", "s/n", ""},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.shown);
        THTMLToXMLConverter c;
        c.SetHTML(fieldset(u("Dados do Emitente"), cell(u("Endereço"), u(tc.shown))));
        c.Convert();
        EXPECT_EQ(c.NFe()->Emit.EnderEmit.xLgr, u(tc.street));
        EXPECT_EQ(c.NFe()->Emit.EnderEmit.nro, u(tc.number));
        EXPECT_EQ(c.NFe()->Emit.EnderEmit.xCpl, u(tc.complement));
    }
}

TEST(ConverterGroups, MunicipalityGivesItsCodeAndName)
{
    const struct {
        const char* shown;
        int code;
        const char* name;
    } cases[] = {
        {"3550308 - SAO PAULO", 3550308, "SAO PAULO"},
        {"3304557 Rio de Janeiro", 3304557, "Rio de Janeiro"},
        {"3106200", 3106200, ""},
        {"Belo Horizonte", 0, ""},
        {"", 0, ""},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.shown);
        THTMLToXMLConverter c;
        c.SetHTML(fieldset(u("Dados do Emitente"), cell(u("Município"), u(tc.shown)))
                  + fieldset(u("Dados do Destinatário"), cell(u("Município"), u(tc.shown))));
        c.Convert();
        EXPECT_EQ(c.NFe()->Emit.EnderEmit.cMun, tc.code);
        EXPECT_EQ(c.NFe()->Emit.EnderEmit.xMun, u(tc.name));
        EXPECT_EQ(c.NFe()->Dest.EnderDest.cMun, tc.code);
        EXPECT_EQ(c.NFe()->Dest.EnderDest.xMun, u(tc.name));
    }
}

TEST(ConverterGroups, TaxMunicipalityIsReadByItsCode)
{
    const QString label = u("Município da Ocorrência do Fato Gerador do ICMS");
    const QString address = cell(u("Município"), u("3304557 - RIO DE JANEIRO"));
    const struct {
        const char* name;
        QString nfeData;
        QString issuer;
        int cMunFG;
    } cases[] = {
        {"NF-e data, code and name", cell(label, u("3550308 - SAO PAULO")), address, 3550308},
        {"NF-e data, code alone", cell(label, u("3550308")), address, 3550308},
        {"issuer's part, after the address", QString(), address + cell(label, u("3550308 - SAO PAULO")), 3550308},
        // It begins like the address's label: the address still gets its own.
        {"issuer's part, before the address", QString(), cell(label, u("3550308")) + address, 3550308},
        {"not shown", QString(), address, 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        THTMLToXMLConverter c;
        c.SetHTML(fieldset(u("Dados Gerais"), cell(u("Chave de Acesso"), u(kNormalKey)))
                  + fieldset(u("Dados da NF-e"), cell(u("Número"), u("4567")) + tc.nfeData)
                  + fieldset(u("Dados do Emitente"), tc.issuer));
        c.Convert();
        EXPECT_EQ(c.NFe()->Ide.cMunFG, tc.cMunFG);
        EXPECT_EQ(c.NFe()->Ide.nNF, 4567);
        EXPECT_EQ(c.NFe()->Emit.EnderEmit.cMun, 3304557);
        EXPECT_EQ(c.NFe()->Emit.EnderEmit.xMun, u("RIO DE JANEIRO"));
    }
}

// Each section is read on its own: the contributor's text is never taken for
// the tax office's.
TEST(ConverterGroups, FiscoSectionWithoutDescriptionStaysEmpty)
{
    THTMLToXMLConverter c;
    c.SetHTML(fieldset(u("Informações Adicionais de Interesse do Fisco"), cell(u("Observação"), u("x")))
              + fieldset(u("Informações Complementares de Interesse do Contribuinte"), cell(u("Descrição"), u("Texto livre"))));
    c.Convert();
    EXPECT_EQ(c.NFe()->InfAdic.infAdFisco, QString());
    EXPECT_EQ(c.NFe()->InfAdic.infCpl, u("Texto livre"));
}

TEST(ConverterGroups, PageWithoutKnownTitlesGivesAnEmptyDocument)
{
    THTMLToXMLConverter c;
    c.SetHTML(u("<div><p>Consulta indisponível</p></div>"));
    c.Convert();
    const TNFe& nfe = *c.NFe();
    TNFe fresh;
    EXPECT_EQ(nfe.infNFe.ID, QString());
    EXPECT_EQ(nfe.Ide, fresh.Ide);
    EXPECT_EQ(nfe.Emit, fresh.Emit);
    EXPECT_EQ(nfe.Dest, fresh.Dest);
    EXPECT_EQ(nfe.Det.Count(), 0);
    EXPECT_EQ(nfe.Total, fresh.Total);
    EXPECT_EQ(nfe.Transp, fresh.Transp);
    EXPECT_EQ(nfe.Cobr, fresh.Cobr);
}

// ---------------------------------------------------------------------------
// The access key and the numeric code taken from it.

QString keyPage(const QString& shownKey)
{
    return fieldset(u("Dados Gerais"), cell(u("Chave de Acesso"), shownKey))
           + fieldset(u("Dados da NF-e"), cell(u("Número"), u("4567")));
}

TEST(ConverterKey, NumericCodeComesFromTheKey)
{
    // A key whose numeric code is 00000000, with its check digit.
    QString zeroCode = u(kNormalKey).left(35) + QStringLiteral("00000000");
    int dv = -1;
    ASSERT_TRUE(AccessKeyCheckDigit(dv, zeroCode));
    zeroCode += QString::number(dv);

    const struct {
        const char* name;
        QString shown;
        int cNF;
    } cases[] = {
        {"spaced key", QStringLiteral("3525 1012 3456 7800 0195 5500 1000 0045 6711 2345 6787"), 12345678},
        {"zero code kept, not drawn at random", zeroCode, -2},
        {"short key: its first digits", QStringLiteral("1234"), 1234},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        THTMLToXMLConverter c;
        c.SetHTML(keyPage(tc.shown));
        c.Convert();
        EXPECT_EQ(c.NFe()->Ide.cNF, tc.cNF);
        EXPECT_EQ(c.NFe()->Ide.nNF, 4567);
    }
}

TEST(ConverterKey, MissingKeyWithNFeDataRaisesConversionError)
{
    const struct {
        QString page;
        const char* told;
    } cases[] = {
        // No key on the page: said so, not shown as an empty key.
        {fieldset(u("Dados da NF-e"), cell(u("Número"), u("1"))), "A página da consulta não mostra a chave de acesso"},
        {keyPage(u("")), "A página da consulta não mostra a chave de acesso"},
        {keyPage(u("sem chave")), "A página da consulta não mostra a chave de acesso"},
    };
    for (const auto& tc : cases) {
        THTMLToXMLConverter c;
        c.SetHTML(tc.page);
        try {
            c.Convert();
            ADD_FAILURE() << "no error";
        } catch (const core::EConvertError& e) {
            // In Portuguese: the message reaches the user's dialog.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(tc.told))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QStringLiteral("\"\""))) << e.message().toStdString();
        }
    }
    // Without the NF-e data nothing needs the key.
    THTMLToXMLConverter c;
    c.SetHTML(fieldset(u("Dados do Emitente"), cell(u("CNPJ"), u("1"))));
    EXPECT_NO_THROW(c.Convert());
    EXPECT_EQ(c.NFe()->infNFe.ID, QString());
}

// ---------------------------------------------------------------------------
// Saving: the pages through the NF-e writer into "<key>-rec.xml".

// The element at a path below an element: steps separated by "/", each a
// tag with an optional 1-based index among its like-named siblings
// ("det[3]/prod/veicProd/chassi"). Null when the path is missing.
QDomElement elementAt(const QDomElement& from, const QString& path)
{
    QDomElement e = from;
    for (const QString& step : path.split(QLatin1Char('/'))) {
        QString tag = step;
        int index = 1;
        if (const qsizetype b = step.indexOf(QLatin1Char('[')); b >= 0) {
            tag = step.left(b);
            index = step.mid(b + 1, step.size() - b - 2).toInt();
        }
        e = e.firstChildElement(tag);
        for (int i = 1; i < index && !e.isNull(); ++i)
            e = e.nextSiblingElement(tag);
        if (e.isNull())
            return e;
    }
    return e;
}

QString textAt(const QDomElement& from, const QString& path) { return elementAt(from, path).text(); }

// Writes the page into a fresh folder; the file must be the folder's only
// one and be named after the page's key.
struct Saved {
    QString fileName;
    QByteArray bytes;
    QDomElement infNFe;
    QDomDocument doc;
};

Saved saveAndLoad(THTMLToXMLConverter& c, const QTemporaryDir& dir, const char* key)
{
    Saved out;
    EXPECT_TRUE(c.SaveToXML(dir.path()));
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList{u(key) + QStringLiteral("-rec.xml")});
    out.fileName = dir.path() + QLatin1Char('/') + u(key) + QStringLiteral("-rec.xml");
    QFile f(out.fileName);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    out.bytes = f.readAll();
    EXPECT_TRUE(bool(out.doc.setContent(out.bytes)));
    out.infNFe = out.doc.documentElement().firstChildElement(QStringLiteral("infNFe"));
    return out;
}

// An element's text; a null text: the element is not written.
struct Expect {
    const char* path;
    const char* text;
};

void expectAll(const QDomElement& infNFe, const std::vector<Expect>& table)
{
    for (const Expect& e : table) {
        const QDomElement at = elementAt(infNFe, u(e.path));
        if (!e.text)
            EXPECT_TRUE(at.isNull()) << e.path << " is written";
        else if (at.isNull())
            ADD_FAILURE() << e.path << " is missing";
        else
            EXPECT_EQ(at.text(), u(e.text)) << e.path;
    }
}

const std::vector<Expect> kNormalXml = {
    {"ide/cUF", "35"}, {"ide/cNF", "12345678"}, {"ide/natOp", "Venda de mercadoria adquirida de terceiros"},
    {"ide/indPag", "1"}, {"ide/mod", "55"}, {"ide/serie", "1"}, {"ide/nNF", "4567"}, {"ide/dEmi", "2025-10-12"},
    {"ide/dSaiEnt", "2025-10-13"}, {"ide/hSaiEnt", "08:30:00"}, {"ide/tpNF", "1"}, {"ide/cMunFG", "3550308"},
    {"ide/tpImp", "1"},
    {"ide/tpEmis", "1"}, {"ide/cDV", "7"}, {"ide/finNFe", "1"}, {"ide/procEmi", "0"},
    {"ide/verProc", "Emissor Acai 4.2"},
    {"emit/CNPJ", "12345678000195"}, {"emit/xNome", "Acucar & Cafe Comercio de Alimentos Ltda"},
    {"emit/enderEmit/xLgr", "Rua das Flores"}, {"emit/enderEmit/nro", "120"}, {"emit/enderEmit/xCpl", "Galpao 3"},
    {"emit/enderEmit/xBairro", "Vila Mariana"}, {"emit/enderEmit/cMun", "3550308"}, {"emit/enderEmit/xMun", "SAO PAULO"}, {"emit/enderEmit/UF", "SP"},
    {"emit/enderEmit/CEP", "04010100"}, {"emit/enderEmit/cPais", "1058"}, {"emit/IE", "110042490114"},
    {"emit/CRT", "3"},
    {"dest/CNPJ", "98765432000198"}, {"dest/xNome", "Distribuidora Sao Joao Ltda"},
    {"dest/enderDest/xLgr", "Avenida Brasil"}, {"dest/enderDest/nro", "1000"}, {"dest/enderDest/xBairro", "Penha"},
    {"dest/enderDest/cMun", "3304557"}, {"dest/enderDest/xMun", "RIO DE JANEIRO"}, {"dest/enderDest/UF", "RJ"}, {"dest/enderDest/CEP", "21020190"},
    {"dest/enderDest/cPais", "1058"}, {"dest/enderDest/fone", "2133334444"}, {"dest/IE", "86123451"},
    {"dest/email", "compras@distribuidorasaojoao.com.br"},
    // Coffee: CST 00, no IPI.
    {"det[1]/prod/cProd", "CAF-500"}, {"det[1]/prod/cEAN", "7891234567895"},
    {"det[1]/prod/xProd", "Cafe torrado e moido 500g"}, {"det[1]/prod/NCM", "09012100"}, {"det[1]/prod/CFOP", "6102"},
    {"det[1]/prod/uCom", "PCT"}, {"det[1]/prod/qCom", "10.0000"}, {"det[1]/prod/vUnCom", "18.9000000000"},
    {"det[1]/prod/vProd", "189.00"}, {"det[1]/prod/cEANTrib", "7891234567895"}, {"det[1]/prod/uTrib", "PCT"},
    {"det[1]/prod/qTrib", "10.0000"}, {"det[1]/prod/vUnTrib", "18.9000000000"}, {"det[1]/prod/vDesc", "9.00"},
    {"det[1]/prod/indTot", "1"},
    {"det[1]/imposto/ICMS/ICMS00/orig", "0"}, {"det[1]/imposto/ICMS/ICMS00/CST", "00"},
    {"det[1]/imposto/ICMS/ICMS00/modBC", "3"}, {"det[1]/imposto/ICMS/ICMS00/vBC", "189.00"},
    {"det[1]/imposto/ICMS/ICMS00/pICMS", "12.00"}, {"det[1]/imposto/ICMS/ICMS00/vICMS", "22.68"},
    {"det[1]/imposto/IPI", nullptr}, {"det[1]/prod/veicProd", nullptr},
    {"det[1]/imposto/PIS/PISAliq/CST", "01"}, {"det[1]/imposto/PIS/PISAliq/vBC", "189.00"},
    {"det[1]/imposto/PIS/PISAliq/pPIS", "1.65"}, {"det[1]/imposto/PIS/PISAliq/vPIS", "3.12"},
    {"det[1]/imposto/COFINS/COFINSAliq/CST", "01"}, {"det[1]/imposto/COFINS/COFINSAliq/vBC", "189.00"},
    {"det[1]/imposto/COFINS/COFINSAliq/pCOFINS", "7.60"}, {"det[1]/imposto/COFINS/COFINSAliq/vCOFINS", "14.36"},
    {"det[1]/infAdProd", "Lote 2025-09; validade 12 meses"},
    // Sugar: CST 10 with ST, IPI.
    {"det[2]/prod/cProd", "ACU-5KG"}, {"det[2]/prod/xProd", "Acucar cristal 5kg"}, {"det[2]/prod/CFOP", "6403"},
    {"det[2]/prod/uTrib", "KG"}, {"det[2]/prod/qTrib", "100.0000"}, {"det[2]/prod/vUnTrib", "4.5000000000"},
    {"det[2]/prod/vSeg", "12.40"},
    {"det[2]/imposto/ICMS/ICMS10/CST", "10"}, {"det[2]/imposto/ICMS/ICMS10/vBC", "450.00"},
    {"det[2]/imposto/ICMS/ICMS10/pICMS", "12.00"}, {"det[2]/imposto/ICMS/ICMS10/vICMS", "54.00"},
    {"det[2]/imposto/ICMS/ICMS10/pMVAST", "40.00"}, {"det[2]/imposto/ICMS/ICMS10/pRedBCST", "10.00"},
    {"det[2]/imposto/ICMS/ICMS10/vBCST", "567.00"}, {"det[2]/imposto/ICMS/ICMS10/pICMSST", "20.00"},
    {"det[2]/imposto/ICMS/ICMS10/vICMSST", "59.40"},
    {"det[2]/imposto/IPI/cEnq", "999"}, {"det[2]/imposto/IPI/IPITrib/CST", "50"},
    {"det[2]/imposto/IPI/IPITrib/vBC", "450.00"}, {"det[2]/imposto/IPI/IPITrib/pIPI", "5.00"},
    {"det[2]/imposto/IPI/IPITrib/vIPI", "22.50"}, {"det[2]/imposto/PIS/PISAliq/vPIS", "7.43"},
    {"det[2]/imposto/COFINS/COFINSAliq/vCOFINS", "34.20"},
    // Motorcycle: CST 20, the vehicle.
    {"det[3]/prod/xProd", "Motocicleta Honda CG 160 Fan, cor preta"}, {"det[3]/prod/vProd", "14990.00"},
    {"det[3]/prod/vFrete", "150.00"}, {"det[3]/prod/veicProd/chassi", "9C2KC1670PR512345"},
    {"det[3]/prod/veicProd/cCor", "0003"}, {"det[3]/prod/veicProd/xCor", "Preta"},
    {"det[3]/prod/veicProd/nSerie", "PR512345"}, {"det[3]/prod/veicProd/tpComb", "16"},
    {"det[3]/prod/veicProd/nMotor", "KC16E1P512345"}, {"det[3]/prod/veicProd/anoMod", "2025"},
    {"det[3]/prod/veicProd/anoFab", "2024"}, {"det[3]/prod/veicProd/tpOp", "1"},
    {"det[3]/prod/veicProd/pot", "15"}, {"det[3]/prod/veicProd/cilin", "162"},
    {"det[3]/prod/veicProd/pesoL", "117"}, {"det[3]/prod/veicProd/pesoB", "130"},
    {"det[3]/prod/veicProd/CMT", "0,2500"}, {"det[3]/prod/veicProd/dist", "1311"},
    {"det[3]/prod/veicProd/tpPint", "S"}, {"det[3]/prod/veicProd/tpVeic", "4"},
    {"det[3]/prod/veicProd/espVeic", "1"}, {"det[3]/prod/veicProd/VIN", "N"},
    {"det[3]/prod/veicProd/condVeic", "1"}, {"det[3]/prod/veicProd/cMod", "160123"},
    {"det[3]/prod/veicProd/cCorDENATRAN", "11"}, {"det[3]/prod/veicProd/lota", "2"},
    {"det[3]/prod/veicProd/tpRest", "1"},
    {"det[3]/imposto/ICMS/ICMS20/CST", "20"}, {"det[3]/imposto/ICMS/ICMS20/modBC", "3"},
    {"det[3]/imposto/ICMS/ICMS20/pRedBC", "20.00"}, {"det[3]/imposto/ICMS/ICMS20/vBC", "11992.00"},
    {"det[3]/imposto/ICMS/ICMS20/pICMS", "12.00"}, {"det[3]/imposto/ICMS/ICMS20/vICMS", "1439.04"},
    {"det[3]/imposto/IPI/IPITrib/vIPI", "1499.00"}, {"det[3]/imposto/PIS/PISAliq/vPIS", "247.34"},
    {"det[3]/infAdProd", "Motocicleta 0 km; garantia de fabrica de 3 anos"},
    // Cheese bread: CST 51, IPI not taxed.
    {"det[4]/prod/xProd", "Pao de queijo congelado 1kg"}, {"det[4]/imposto/ICMS/ICMS51/CST", "51"},
    {"det[4]/imposto/ICMS/ICMS51/vBC", "450.00"}, {"det[4]/imposto/ICMS/ICMS51/vICMS", "54.00"},
    {"det[4]/imposto/IPI/IPINT/CST", "53"},
    {"total/ICMSTot/vBC", "13081.00"}, {"total/ICMSTot/vICMS", "1569.72"}, {"total/ICMSTot/vBCST", "567.00"},
    {"total/ICMSTot/vST", "59.40"}, {"total/ICMSTot/vProd", "16079.00"}, {"total/ICMSTot/vFrete", "150.00"},
    {"total/ICMSTot/vSeg", "12.40"}, {"total/ICMSTot/vDesc", "9.00"}, {"total/ICMSTot/vII", "0.00"},
    {"total/ICMSTot/vIPI", "1521.50"}, {"total/ICMSTot/vPIS", "265.32"}, {"total/ICMSTot/vCOFINS", "1222.00"},
    {"total/ICMSTot/vOutro", "0.00"}, {"total/ICMSTot/vNF", "17813.30"},
    {"transp/modFrete", "0"}, {"transp/transporta/CNPJ", "11222333000181"},
    {"transp/transporta/xNome", "Transportes Rapidos Paulistas Ltda"}, {"transp/transporta/IE", "110042490114"},
    {"transp/transporta/xEnder", "Rodovia Anhanguera, km 25"}, {"transp/transporta/xMun", "Sao Paulo"},
    {"transp/transporta/UF", "SP"}, {"transp/veicTransp/placa", "ABC1234"}, {"transp/veicTransp/UF", "SP"},
    {"transp/vol/qVol", "64"}, {"transp/vol/esp", "Caixa"}, {"transp/vol/marca", "Acucar & Cafe"},
    {"transp/vol/nVol", "1 a 64"}, {"transp/vol/pesoL", "1250.500"}, {"transp/vol/pesoB", "1312.750"},
    {"cobr/fat/nFat", "4567"}, {"cobr/fat/vOrig", "17813.30"}, {"cobr/fat/vLiq", "17813.30"},
    {"cobr/dup[1]/nDup", "001"}, {"cobr/dup[1]/dVenc", "2025-11-11"}, {"cobr/dup[1]/vDup", "5937.76"},
    {"cobr/dup[2]/nDup", "002"}, {"cobr/dup[2]/dVenc", "2025-12-11"}, {"cobr/dup[2]/vDup", "5937.77"},
    {"cobr/dup[3]/nDup", "003"}, {"cobr/dup[3]/dVenc", "2026-01-12"}, {"cobr/dup[3]/vDup", "5937.77"},
    {"infAdic/infAdFisco", "ICMS ST recolhido conforme Protocolo ICMS 41/08"},
    {"infAdic/infCpl", "Pedido PED-7788. Entrega em horario comercial; conferir lacres."},
};

const std::vector<Expect> kSimplesXml = {
    {"ide/cUF", "31"}, {"ide/cNF", "40302010"}, {"ide/nNF", "98765"}, {"ide/serie", "2"}, {"ide/dEmi", "2024-03-05"},
    {"ide/dSaiEnt", nullptr}, {"ide/hSaiEnt", nullptr}, {"ide/cMunFG", "3106200"}, {"ide/indPag", "0"}, {"ide/cDV", "5"}, {"ide/verProc", "Emissor Gratis 3.10"},
    {"emit/CNPJ", "44555666000181"}, {"emit/xNome", "Laticinios Serra Mineira Ltda ME"}, {"emit/CRT", "1"},
    {"emit/IE", "0623079040081"}, {"emit/enderEmit/xLgr", "Rua Padre Eustaquio"}, {"emit/enderEmit/nro", "2345"},
    {"emit/enderEmit/xCpl", "Loja 2"}, {"emit/enderEmit/CEP", "30710580"}, {"emit/enderEmit/UF", "MG"},
    {"dest/CPF", "12345678909"}, {"dest/CNPJ", nullptr}, {"dest/xNome", "Jose Antonio Goncalves"},
    {"dest/enderDest/xLgr", "Rua Sao Paulo"}, {"dest/enderDest/nro", "77"}, {"dest/enderDest/xCpl", "Apto 301"},
    {"dest/enderDest/fone", "31988776655"}, {"dest/email", "jose.goncalves@exemplo.com.br"},
    {"det[1]/prod/xProd", "Queijo minas padrao"}, {"det[1]/prod/qCom", "2.5000"}, {"det[1]/prod/vProd", "120.00"},
    {"det[1]/imposto/ICMS/ICMSSN101/orig", "0"}, {"det[1]/imposto/ICMS/ICMSSN101/CSOSN", "101"},
    {"det[1]/imposto/ICMS/ICMSSN101/pCredSN", "2.56"}, {"det[1]/imposto/ICMS/ICMSSN101/vCredICMSSN", "3.07"},
    {"det[1]/imposto/PIS/PISOutr/CST", "99"}, {"det[1]/imposto/COFINS/COFINSOutr/CST", "99"},
    {"det[2]/prod/xProd", "Doce de leite pastoso 400g"}, {"det[2]/prod/CFOP", "5401"},
    {"det[2]/imposto/ICMS/ICMSSN202/CSOSN", "202"}, {"det[2]/imposto/ICMS/ICMSSN202/modBCST", "4"},
    {"det[2]/imposto/ICMS/ICMSSN202/pMVAST", "35.00"}, {"det[2]/imposto/ICMS/ICMSSN202/vBCST", "101.25"},
    {"det[2]/imposto/ICMS/ICMSSN202/pICMSST", "18.00"}, {"det[2]/imposto/ICMS/ICMSSN202/vICMSST", "4.73"},
    {"det[2]/infAdProd", "Produto artesanal; conservar refrigerado apos aberto"},
    {"total/ICMSTot/vBCST", "101.25"}, {"total/ICMSTot/vST", "4.73"}, {"total/ICMSTot/vProd", "195.00"},
    {"total/ICMSTot/vNF", "199.73"}, {"transp/modFrete", "9"}, {"transp/transporta", nullptr}, {"transp/vol", nullptr}, {"cobr", nullptr},
    {"infAdic/infCpl",
     "Documento emitido por ME ou EPP optante pelo Simples Nacional. Nao gera direito a credito fiscal de IPI."},
};

TEST(ConverterLocale, PagesAreSavedAsNFeXmlNamedAfterTheirKey)
{
    const struct {
        const char* page;
        const char* key;
        const std::vector<Expect>* fields;
    } pages[] = {{kNormalPage, kNormalKey, &kNormalXml}, {kSimplesPage, kSimplesKey, &kSimplesXml}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        THTMLToXMLConverter c;
        c.SetHTML(testPage(p.page));
        const Saved out = saveAndLoad(c, dir, p.key);
        ASSERT_FALSE(out.infNFe.isNull()) << out.bytes.toStdString();
        EXPECT_EQ(out.infNFe.attribute(QStringLiteral("Id")), QStringLiteral("NFe") + u(p.key));
        EXPECT_EQ(out.infNFe.attribute(QStringLiteral("versao")), QStringLiteral("2.00"));
        expectAll(out.infNFe, *p.fields);
        const QStringList problems = testing::SchemaValidator::validate(out.bytes, QStringLiteral("2.00"));
        EXPECT_EQ(problems, QStringList()) << problems.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(ConverterLocale, PageWithoutVehicleIsValidNFeXml)
{
    QString page = testPage(kNormalPage);
    const qsizetype from = page.indexOf(u("<fieldset><legend>Veículo</legend>"));
    const qsizetype to = page.indexOf(QStringLiteral("</fieldset>"), from);
    ASSERT_TRUE(from > 0 && to > from);
    page.remove(from, to + 11 - from);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    THTMLToXMLConverter c;
    c.SetHTML(page);
    const Saved out = saveAndLoad(c, dir, kNormalKey);
    EXPECT_TRUE(elementAt(out.infNFe, QStringLiteral("det[3]/prod/veicProd")).isNull());
    EXPECT_EQ(textAt(out.infNFe, QStringLiteral("det[3]/imposto/ICMS/ICMS20/vICMS")), QStringLiteral("1439.04"));
    const QStringList problems = testing::SchemaValidator::validate(out.bytes, QStringLiteral("2.00"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// A full page with one shown text replaced.
QString pageWith(const char* name, const QString& shown, const QString& replacement)
{
    QString page = testPage(name);
    if (!page.contains(shown))
        throw core::Exception(QStringLiteral("test page lacks ") + shown);
    page.replace(shown, replacement);
    return page;
}

QString withCheckDigit(const QString& first43)
{
    int dv = -1;
    if (!AccessKeyCheckDigit(dv, first43))
        throw core::Exception(QStringLiteral("bad test key"));
    return first43 + QString::number(dv);
}

TEST(ConverterSave, NoFileForAPageWhoseKeyIsMissingOrDisagrees)
{
    const QString shownKey = QStringLiteral("3525 1012 3456 7800 0195 5500 1000 0045 6711 2345 6787");
    const struct {
        const char* name;
        QString page;
    } cases[] = {
        {"no key and no NF-e data", fieldset(u("Dados do Emitente"), cell(u("CNPJ"), u("12.345.678/0001-95")))},
        {"key shown empty", pageWith(kNormalPage, shownKey, QString())},
        {"43 digits", pageWith(kNormalPage, shownKey, u(kNormalKey).left(43))},
        {"45 digits", pageWith(kNormalPage, shownKey, u(kNormalKey) + u("1"))},
        {"wrong check digit", pageWith(kNormalPage, shownKey, u(kNormalKey).left(43) + u("0"))},
        {"series on the page differs from the key's",
         pageWith(kNormalPage, u("<label>Série</label><span>1</span>"), u("<label>Série</label><span>3</span>"))},
        {"issuer's state differs from the key's",
         pageWith(kNormalPage, u("<label>UF</label><span>SP</span>"), u("<label>UF</label><span>PR</span>"))},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        THTMLToXMLConverter c;
        c.SetHTML(tc.page);
        try {
            c.SaveToXML(dir.path());
            ADD_FAILURE() << "saved";
        } catch (const core::Exception& e) {
            // In Portuguese: the message reaches the user's dialog.
            EXPECT_TRUE(e.message().contains(QStringLiteral("nenhum arquivo da NF-e foi gravado"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("chave de acesso")) || e.message().contains(QStringLiteral("Dados Gerais")))
                << e.message().toStdString();
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
}

TEST(ConverterSave, ZeroNumericCodeIsWrittenAsShown)
{
    const QString key = withCheckDigit(u(kNormalKey).left(35) + QStringLiteral("00000000"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    THTMLToXMLConverter c;
    c.SetHTML(pageWith(kNormalPage, QStringLiteral("3525 1012 3456 7800 0195 5500 1000 0045 6711 2345 6787"), key));
    const Saved out = saveAndLoad(c, dir, key.toLatin1().constData());
    EXPECT_EQ(out.infNFe.attribute(QStringLiteral("Id")), QStringLiteral("NFe") + key);
    EXPECT_EQ(textAt(out.infNFe, QStringLiteral("ide/cNF")), QStringLiteral("00000000"));

    // Saved again, the document still carries the key the page shows.
    QTemporaryDir again;
    ASSERT_TRUE(again.isValid());
    EXPECT_EQ(saveAndLoad(c, again, key.toLatin1().constData()).bytes, out.bytes);
}

TEST(ConverterSave, ExitTimeIsWrittenApartFromItsDate)
{
    const struct {
        const char* shown;
        double dSaiEnt, hSaiEnt;
        const char *date, *time; // null: not written
    } cases[] = {
        {"13/10/2025 08:30:00-03:00", EncodeDateTime(2025, 10, 13, 8, 30, 0), EncodeTime(8, 30, 0), "2025-10-13",
         "08:30:00"},
        {"31/12/2025 23:59:59", EncodeDateTime(2025, 12, 31, 23, 59, 59), EncodeTime(23, 59, 59), "2025-12-31",
         "23:59:59"},
        {"14/10/2025 17:45", EncodeDateTime(2025, 10, 14, 17, 45, 0), EncodeTime(17, 45, 0), "2025-10-14", "17:45:00"},
        {"14/10/2025", EncodeDate(2025, 10, 14), 0, "2025-10-14", nullptr},
        {"", 0, 0, nullptr, nullptr},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.shown);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        THTMLToXMLConverter c;
        c.SetHTML(pageWith(kNormalPage, QStringLiteral("13/10/2025 08:30:00-03:00"), u(tc.shown)));
        c.Convert();
        EXPECT_DOUBLE_EQ(c.NFe()->Ide.dSaiEnt, tc.dSaiEnt);
        EXPECT_NEAR(c.NFe()->Ide.hSaiEnt, tc.hSaiEnt, 1e-9);
        const Saved out = saveAndLoad(c, dir, kNormalKey);
        expectAll(out.infNFe, {{"ide/dSaiEnt", tc.date}, {"ide/hSaiEnt", tc.time}});
        const QStringList problems = testing::SchemaValidator::validate(out.bytes, QStringLiteral("2.00"));
        EXPECT_EQ(problems, QStringList()) << problems.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(ConverterSave, LaterSaveWritesTheDocumentAlreadyBuilt)
{
    QTemporaryDir first, second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    THTMLToXMLConverter c;
    c.SetHTML(testPage(kNormalPage));
    const QByteArray written = saveAndLoad(c, first, kNormalKey).bytes;
    c.SetHTML(testPage(kSimplesPage));
    EXPECT_EQ(saveAndLoad(c, second, kNormalKey).bytes, written);
}

// A page is whole when it closes every fieldset it opens. The count looks
// at sixteen places at a time, and at the page in slices as it is read: the
// page is shifted through every place of such a block, and so that a tag
// stands across the end of the first slice in every way, with the word also
// standing where it is no tag of its own.
TEST(ConverterSave, APageThatLeavesAFieldsetOpenWritesNoFileWhereverItsTagsFall)
{
    const QString whole = testPage(kNormalPage);
    const QString lastClose = QStringLiteral("</fieldset>");
    const qsizetype last = whole.lastIndexOf(lastClose);
    ASSERT_GT(last, 0);
    // The word where no tag opens or closes with it.
    const QString decoys = QStringLiteral("<span>fieldset /fieldset -fieldset</span>");
    const QString cut = whole.left(last) + whole.mid(last + lastClose.size());
    // The page is read in slices of 65536 characters; a closing tag before
    // the last (which one case leaves out) goes across the first slice's end.
    constexpr qsizetype kSlice = 65536;
    const qsizetype beforeSliceEnd =
        whole.lastIndexOf(lastClose, std::min<qsizetype>(kSlice - 2 * lastClose.size(), last - 1));
    ASSERT_GT(beforeSliceEnd, 0);
    std::vector<qsizetype> shifts;
    for (qsizetype shift = 0; shift < 17; ++shift)
        shifts.push_back(shift);
    for (qsizetype k = 0; k <= lastClose.size(); ++k)
        shifts.push_back(kSlice - k - beforeSliceEnd);
    for (const qsizetype shift : shifts) {
        SCOPED_TRACE(shift);
        const QString pad(shift, QLatin1Char(' '));
        const struct {
            QString page;
            bool whole;
        } cases[] = {
            {pad + whole, true},
            {pad + cut, false},
            {pad + whole.left(last) + QStringLiteral("<fieldset>") + whole.mid(last), false},
            {pad + decoys + whole, true},
            {pad + decoys + cut, false},
        };
        for (const auto& c : cases) {
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            THTMLToXMLConverter converter;
            converter.SetHTML(c.page);
            QString message;
            try {
                converter.SaveToXML(dir.path());
            } catch (const core::Exception& e) {
                message = e.message();
            }
            EXPECT_EQ(message.contains(QStringLiteral("o fim da página")), !c.whole) << message.toStdString();
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), c.whole ? 1 : 0);
        }
    }
}

TEST(ConverterSave, SavingIntoAMissingFolderRaises)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    THTMLToXMLConverter c;
    c.SetHTML(testPage(kSimplesPage));
    EXPECT_THROW(c.SaveToXML(dir.path() + QStringLiteral("/no/such/folder")), core::EInOutError);
}

// Records what the application log tells its listeners.
class LogRecorder : public QObject, public core::ILogEventListener {
public:
    void LogEvent(const QString& AMsg, const core::StringList* AParams) override
    {
        messages << AMsg;
        params << (AParams ? AParams->toQStringList() : QStringList());
    }
    QStringList messages;
    QList<QStringList> params;
};

TEST(ConverterSave, WriterAlertsGoToTheApplicationLog)
{
    const QString taxMunicipality =
        u("<td><label>Município da Ocorrência do Fato Gerador do ICMS</label><span>3106200 - BELO HORIZONTE</span></td>");
    const struct {
        const char* name;
        QString page;
        const char* key;
        QStringList alertedFields; // one alert each; none: nothing is logged
    } cases[] = {
        // The 2.00 layout has no place for the exempted ICMS of a CST 20 item.
        {"normal page", testPage(kNormalPage), kNormalKey, {QStringLiteral("vICMSDeson")}},
        {"simples page", testPage(kSimplesPage), kSimplesKey, {}},
        {"without the municipality of the taxable event", pageWith(kSimplesPage, taxMunicipality, QString()),
         kSimplesKey, {QStringLiteral("cMunFG")}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        LogRecorder recorder;
        core::TLogger::GetInstance()->OnLog()->AddListener(&recorder);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        THTMLToXMLConverter c;
        c.SetHTML(tc.page);
        const bool saved = c.SaveToXML(dir.path());
        core::TLogger::GetInstance()->OnLog()->RemoveListener(&recorder);
        EXPECT_TRUE(saved);
        // The values the layout has no place for on any later invoice are
        // logged apart from the writer's alerts.
        for (qsizetype i = recorder.messages.size() - 1; i >= 0; --i)
            if (recorder.messages[i].contains(u("has no place for"))) {
                EXPECT_FALSE(recorder.params[i].isEmpty());
                recorder.messages.removeAt(i);
                recorder.params.removeAt(i);
            }

        if (tc.alertedFields.isEmpty()) {
            EXPECT_EQ(recorder.messages, QStringList())
                << recorder.params.value(0).join(QLatin1Char('\n')).toStdString();
            continue;
        }
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_TRUE(recorder.messages[0].contains(u(tc.key))) << recorder.messages[0].toStdString();
        const QStringList& alerts = recorder.params[0];
        EXPECT_EQ(alerts.size(), tc.alertedFields.size()) << alerts.join(QLatin1Char('\n')).toStdString();
        for (const QString& field : tc.alertedFields)
            EXPECT_TRUE(alerts.join(QLatin1Char('\n')).contains(QLatin1Char('/') + field + QLatin1Char('(')))
                << field.toStdString() << ": " << alerts.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
} // namespace lorvane::nfe
