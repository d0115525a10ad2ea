#include "nfe/model/nfe_document.h"

#include "core/util/format_settings.h"
#include "nfe/rules/code_tables.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

using namespace lorvane::nfe;
using lorvane::core::EncodeDate;
using lorvane::core::EncodeDateTime;
using lorvane::core::FormatSettings;

namespace {

Currency Fixed(double value)
{
    return Currency::fromDouble(value);
}

// A document with a value in every group and items in every collection,
// nested collections included. Filling two documents gives equal content
// built independently, so a copy can be checked without trusting Assign.
void FillRich(TNFe& nfe)
{
    nfe.infNFe.ID = QStringLiteral("NFe35250112345678000195550010000001231000001234");
    nfe.infNFe.Versao = 4;

    TIde& ide = nfe.Ide;
    ide.cUF = 35;
    ide.cNF = 1234;
    ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    ide.indPag = ipPrazo;
    ide.modelo = 55;
    ide.serie = 1;
    ide.nNF = 123;
    ide.dEmi = EncodeDateTime(2025, 1, 15, 10, 8, 20);
    ide.dSaiEnt = EncodeDate(2025, 1, 16);
    ide.tpNF = tnSaida;
    ide.idDest = doInterestadual;
    ide.cMunFG = 3550308;
    ide.tpAmb = taHomologacao;
    ide.finNFe = fnDevolucao;
    ide.indIntermed = iiOperacaoComIntermediador;
    ide.verProc = QStringLiteral("Lorvane 1.0");
    TNFrefCollectionItem& ref1 = ide.NFref.New();
    ref1.refNFe = QStringLiteral("35240112345678000195550010000000991000000995");
    ref1.RefNF.cUF = 35;
    ref1.RefNF.AAMM = QStringLiteral("2401");
    ref1.RefNF.nNF = 77;
    TNFrefCollectionItem& ref2 = ide.NFref.Add();
    ref2.RefNFP.CNPJCPF = QStringLiteral("12345678909");
    ref2.RefNFP.modelo = QStringLiteral("04");
    ref2.RefECF.modelo = ECFModRef2D;
    ref2.RefECF.nCOO = QStringLiteral("000321");

    nfe.Emit.CNPJCPF = QStringLiteral("12345678000195");
    nfe.Emit.xNome = QStringLiteral("EMITENTE LTDA");
    nfe.Emit.EnderEmit.xLgr = QStringLiteral("RUA UM");
    nfe.Emit.EnderEmit.CEP = 1001000;
    nfe.Emit.CRT = crtSimplesNacional;
    nfe.Avulsa.xOrgao = QStringLiteral("SEFAZ");
    nfe.Avulsa.vDAR = Fixed(12.34);
    nfe.Avulsa.dPag = EncodeDate(2025, 1, 10);
    nfe.Dest.CNPJCPF = QStringLiteral("98765432000110");
    nfe.Dest.EnderDest.xMun = QStringLiteral("CAMPINAS");
    nfe.Dest.indIEDest = inNaoContribuinte;
    nfe.Dest.Email = QStringLiteral("compras@example.com");
    nfe.Retirada.xLgr = QStringLiteral("DEPOSITO");
    nfe.Retirada.cPais = 1058;
    nfe.Entrega.xNome = QStringLiteral("LOJA 2");
    nfe.Entrega.IE = QStringLiteral("ISENTO");
    nfe.autXML.New().CNPJCPF = QStringLiteral("11111111000191");
    nfe.autXML.New().CNPJCPF = QStringLiteral("22222222000191");

    for (int n = 1; n <= 2; ++n) {
        TDetCollectionItem& det = nfe.Det.New();
        det.Prod.nItem = n;
        det.Prod.cProd = QStringLiteral("P%1").arg(n);
        det.Prod.qCom = Fixed(2.5 * n);
        det.Prod.vUnCom = 10.123456789 * n;
        det.Prod.vProd = Fixed(25.31 * n);
        det.Imposto.ICMS.CST = cst20;
        det.Imposto.ICMS.vBC = Fixed(100.5 * n);
        det.Imposto.PIS.CST = pis99;
        det.Imposto.ICMSUFDest.vICMSUFDest = Fixed(n);
        det.obsCont.xTexto = QStringLiteral("obs %1").arg(n);
        det.infAdProd = QStringLiteral("adicional %1").arg(n);
    }
    TProd& prod = nfe.Det.Items(1).Prod;
    prod.NVE.New().NVE = QStringLiteral("AA0001");
    TDICollectionItem& di = prod.DI.New();
    di.nDi = QStringLiteral("DI-1");
    di.dDi = EncodeDate(2024, 12, 20);
    di.tpViaTransp = tvAerea;
    di.vAFRMM = Fixed(3.21);
    for (int a = 1; a <= 2; ++a) {
        TAdiCollectionItem& adi = di.adi.New();
        adi.nAdicao = a;
        adi.nSeqAdi = 10 + a;
        adi.cFabricante = QStringLiteral("FAB%1").arg(a);
        adi.vDescDI = Fixed(a * 0.5);
    }
    prod.detExport.New().nRE = QStringLiteral("RE-9");
    prod.rastro.New().qLote = Fixed(4.75);
    prod.veicProd.chassi = QStringLiteral("9BWZZZ377VT004251");
    prod.veicProd.tpComb = QStringLiteral("16");
    TmedCollectionItem& med = prod.med.New();
    med.cProdANVISA = QStringLiteral("1234567890123");
    med.vPMC = Fixed(19.9);
    prod.arma.New().tpArma = taUsoRestrito;
    prod.comb.cProdANP = 210203001;
    prod.comb.CIDE.vCIDE = Fixed(0.07);
    prod.comb.ICMSCons.UFcons = QStringLiteral("MG");
    prod.comb.encerrante.vEncFin = Fixed(1234.5);

    nfe.Total.ICMSTot.vNF = Fixed(75.93);
    nfe.Total.ISSQNtot.dCompet = EncodeDate(2025, 1, 31);
    nfe.Total.retTrib.vIRRF = Fixed(1.5);

    nfe.Transp.modFrete = mfContaDestinatario;
    nfe.Transp.Transporta.xNome = QStringLiteral("TRANSPORTADORA");
    nfe.Transp.retTransp.cMunFG = 3509502;
    nfe.Transp.veicTransp.placa = QStringLiteral("ABC1D23");
    nfe.Transp.Reboque.New().placa = QStringLiteral("XYZ9876");
    for (int v = 1; v <= 2; ++v) {
        TVolCollectionItem& vol = nfe.Transp.Vol.New();
        vol.qVol = v;
        vol.esp = QStringLiteral("CAIXA");
        vol.pesoB = Fixed(10.25 * v);
    }
    for (int s = 1; s <= 3; ++s)
        nfe.Transp.Vol.Items(0).Lacres.New().nLacre = QStringLiteral("L%1").arg(s);
    nfe.Transp.vagao = QStringLiteral("V1");

    nfe.Cobr.Fat.nFat = QStringLiteral("F-123");
    nfe.Cobr.Fat.vLiq = Fixed(75.93);
    for (int d = 1; d <= 2; ++d) {
        TDupCollectionItem& dup = nfe.Cobr.Dup.New();
        dup.nDup = QStringLiteral("%1").arg(d, 3, 10, QLatin1Char('0'));
        dup.dVenc = EncodeDate(2025, 1 + d, 15);
        dup.vDup = Fixed(37.965);
    }

    nfe.pag.vTroco = Fixed(4.07);
    TpagCollectionItem& pag1 = nfe.pag.New();
    pag1.tPag = fpCartaoCredito;
    pag1.vPag = Fixed(50);
    pag1.tBand = bcElo;
    TpagCollectionItem& pag2 = nfe.pag.New();
    pag2.tPag = fpDinheiro;
    pag2.vPag = Fixed(30);

    nfe.infIntermed.CNPJ = QStringLiteral("33333333000191");
    nfe.InfAdic.infCpl = QStringLiteral("Documento emitido por ME ou EPP");
    TobsContCollectionItem& obsCont = nfe.InfAdic.obsCont.New();
    obsCont.xCampo = QStringLiteral("Pedido");
    obsCont.xTexto = QStringLiteral("4711");
    nfe.InfAdic.obsFisco.New().xTexto = QStringLiteral("fisco");
    TprocRefCollectionItem& proc = nfe.InfAdic.procRef.New();
    proc.nProc = QStringLiteral("PROC-1");
    proc.indProc = ipJusticaFederal;
    proc.tpAto = taTermoAcordo;
    nfe.exporta.UFSaidaPais = QStringLiteral("SP");
    nfe.compra.xPed = QStringLiteral("PED-8");
    nfe.cana.safra = QStringLiteral("2024/2025");
    nfe.cana.qTotMes = 1234.56789;
    TForDiaCollectionItem& dia = nfe.cana.fordia.New();
    dia.dia = 3;
    dia.qtde = Fixed(17.5);
    nfe.cana.deduc.New().vDed = Fixed(2.25);
    nfe.infNFeSupl.qrCode = QStringLiteral("https://example.com/qr?p=1");
    nfe.infRespTec.idCSRT = 1;
    nfe.infRespTec.hashCSRT = QStringLiteral("aGFzaA==");

    nfe.signature.SetURI(QStringLiteral("#NFe35250112345678000195550010000001231000001234"));
    nfe.signature.SetDigestValue(QStringLiteral("ZGlnZXN0"));
    nfe.signature.SetSignatureValue(QStringLiteral("c2lnbmF0dXJl"));
    nfe.signature.SetX509Certificate(QStringLiteral("Y2VydA=="));
    nfe.procNFe.SettpAmb(taHomologacao);
    nfe.procNFe.SetchNFe(QStringLiteral("35250112345678000195550010000001231000001234"));
    nfe.procNFe.SetdhRecbto(EncodeDateTime(2025, 1, 15, 10, 9, 0));
    nfe.procNFe.SetnProt(QStringLiteral("135250000012345"));
    nfe.procNFe.SetdigVal(QStringLiteral("ZGlnZXN0"));
    nfe.procNFe.SetcStat(100);
    nfe.procNFe.SetVersao(QStringLiteral("4.00"));
}

// Changes something in every group and every collection of the document.
void MutateEverywhere(TNFe& nfe)
{
    nfe.infNFe.ID.clear();
    nfe.infNFe.Versao = 3.1;
    nfe.Ide.natOp = QStringLiteral("OUTRA");
    nfe.Ide.NFref.Items(0).RefNF.nNF = 1;
    nfe.Ide.NFref.New();
    nfe.Emit.xNome = QStringLiteral("OUTRO NOME");
    nfe.Emit.EnderEmit.xLgr = QStringLiteral("OUTRA RUA");
    nfe.Avulsa.vDAR = Fixed(0);
    nfe.Dest.EnderDest.xMun = QStringLiteral("SANTOS");
    nfe.Retirada.cPais = 0;
    nfe.Entrega.IE.clear();
    nfe.autXML.Items(1).CNPJCPF.clear();
    TDetCollectionItem& det = nfe.Det.Items(1);
    det.Prod.DI.Items(0).adi.Items(1).vDescDI = Fixed(99);
    det.Prod.DI.Items(0).adi.New();
    det.Prod.NVE.Clear();
    det.Prod.med.Items(0).vPMC = Fixed(1);
    det.Prod.comb.encerrante.nBico = 5;
    det.Imposto.ICMS.vBC = Fixed(1);
    nfe.Det.SetItems(0, std::make_unique<TDetCollectionItem>());
    nfe.Det.New();
    nfe.Total.ICMSTot.vNF = Fixed(1);
    nfe.Transp.Vol.Items(0).Lacres.Clear();
    nfe.Transp.Vol.Items(1).pesoB = Fixed(1);
    nfe.Transp.Reboque.Clear();
    nfe.Cobr.Dup.Items(0).vDup = Fixed(1);
    nfe.pag.vTroco = Fixed(0);
    nfe.pag.Items(0).tBand = bcVisa;
    nfe.InfAdic.obsCont.Items(0).xTexto.clear();
    nfe.InfAdic.procRef.Clear();
    nfe.cana.fordia.Items(0).qtde = Fixed(1);
    nfe.cana.qTotMes = 0;
    nfe.infRespTec.idCSRT = 2;
    nfe.signature.Clear();
    nfe.procNFe.SetdigVal(QStringLiteral("outro"));
    nfe.procNFe.SetcStat(0);
}

bool SameSignature(const TSignature& a, const TSignature& b)
{
    return a.URI() == b.URI() && a.DigestValue() == b.DigestValue() && a.SignatureValue() == b.SignatureValue() &&
           a.X509Certificate() == b.X509Certificate();
}

bool SameProtocol(const TProcNFe& a, const TProcNFe& b)
{
    return a.PathNFe() == b.PathNFe() && a.PathRetConsReciNFe() == b.PathRetConsReciNFe() &&
           a.PathRetConsSitNFe() == b.PathRetConsSitNFe() && a.tpAmb() == b.tpAmb() &&
           a.verAplic() == b.verAplic() && a.chNFe() == b.chNFe() && a.dhRecbto() == b.dhRecbto() &&
           a.nProt() == b.nProt() && a.digVal() == b.digVal() && a.cStat() == b.cStat() &&
           a.xMotivo() == b.xMotivo() && a.Versao() == b.Versao() && a.cMsg() == b.cMsg() &&
           a.xMsg() == b.xMsg() && a.XML_NFe() == b.XML_NFe() && a.XML_prot() == b.XML_prot();
}

::testing::AssertionResult SameDocument(const TNFe& a, const TNFe& b)
{
    struct Group {
        const char* name;
        bool same;
    };
    const Group groups[] = {
        {"infNFe", a.infNFe == b.infNFe && a.infNFe.ID == b.infNFe.ID},
        {"Ide", a.Ide == b.Ide},
        {"Emit", a.Emit == b.Emit},
        {"Avulsa", a.Avulsa == b.Avulsa},
        {"Dest", a.Dest == b.Dest},
        {"Retirada", a.Retirada == b.Retirada},
        {"Entrega", a.Entrega == b.Entrega},
        {"autXML", a.autXML == b.autXML},
        {"Det", a.Det == b.Det},
        {"Total", a.Total == b.Total},
        {"Transp", a.Transp == b.Transp},
        {"Cobr", a.Cobr == b.Cobr},
        {"pag", a.pag == b.pag},
        {"infIntermed", a.infIntermed == b.infIntermed},
        {"InfAdic", a.InfAdic == b.InfAdic},
        {"exporta", a.exporta == b.exporta},
        {"compra", a.compra == b.compra},
        {"cana", a.cana == b.cana},
        {"infNFeSupl", a.infNFeSupl == b.infNFeSupl},
        {"signature", SameSignature(a.signature, b.signature)},
        {"procNFe", SameProtocol(a.procNFe, b.procNFe)},
        {"infRespTec", a.infRespTec == b.infRespTec},
    };
    for (const Group& g : groups) {
        if (!g.same)
            return ::testing::AssertionFailure() << "group " << g.name << " differs";
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(NFeDocument, NewDocumentHoldsTheConstructorValuesAndTypeDefaults)
{
    TNFe nfe;
    EXPECT_EQ(nfe.infNFe.Versao, 2.00);
    EXPECT_EQ(nfe.infNFe.VersaoStr(), QStringLiteral("versao=\"2.00\""));
    EXPECT_TRUE(nfe.infNFe.ID.isEmpty());

    EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(nfe.Emit.EnderEmit.xPais, QStringLiteral("BRASIL"));
    EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
    EXPECT_EQ(nfe.Dest.EnderDest.xPais, QStringLiteral("BRASIL"));
    EXPECT_EQ(nfe.Emit.CRT, crtRegimeNormal);
    // The pick-up and delivery addresses get no country.
    EXPECT_EQ(nfe.Retirada.cPais, 0);
    EXPECT_TRUE(nfe.Retirada.xPais.isEmpty());
    EXPECT_EQ(nfe.Entrega.cPais, 0);
    EXPECT_TRUE(nfe.Entrega.xPais.isEmpty());

    EXPECT_EQ(nfe.Ide.tpAmb, taProducao);
    EXPECT_EQ(nfe.Ide.tpEmis, teNormal);
    EXPECT_EQ(nfe.Ide.tpNF, tnEntrada);
    EXPECT_EQ(nfe.Ide.indPag, ipVista);
    EXPECT_EQ(nfe.Ide.dEmi, 0.0); // no date
    EXPECT_EQ(nfe.Transp.modFrete, mfContaEmitente);
    EXPECT_EQ(nfe.Total.ISSQNtot.cRegTrib, RTISSMicroempresaMunicipal);
    EXPECT_TRUE(nfe.pag.vTroco.isZero());

    const int counts[] = {nfe.Ide.NFref.Count(), nfe.autXML.Count(), nfe.Det.Count(), nfe.Transp.Vol.Count(),
                          nfe.Transp.Reboque.Count(), nfe.Cobr.Dup.Count(), nfe.pag.Count(),
                          nfe.InfAdic.obsCont.Count(), nfe.InfAdic.obsFisco.Count(), nfe.InfAdic.procRef.Count(),
                          nfe.cana.fordia.Count(), nfe.cana.deduc.Count()};
    for (int count : counts)
        EXPECT_EQ(count, 0);
}

TEST(NFeDocument, NewItemHasEveryGroupPresentAndEmpty)
{
    TNFe nfe;
    const TDetCollectionItem& det = nfe.Det.New();
    const TProd& prod = det.Prod;
    EXPECT_EQ(prod.indEscala, ieNenhum);
    EXPECT_EQ(prod.IndTot, itSomaTotalNFe);
    EXPECT_TRUE(prod.qCom.isZero());
    EXPECT_EQ(prod.vUnCom, 0.0);
    const int counts[] = {prod.NVE.Count(), prod.DI.Count(), prod.detExport.Count(), prod.rastro.Count(),
                          prod.med.Count(), prod.arma.Count()};
    for (int count : counts)
        EXPECT_EQ(count, 0);
    EXPECT_EQ(prod.comb.cProdANP, 0);
    EXPECT_TRUE(prod.comb.encerrante.vEncFin.isZero());

    const TICMS& icms = det.Imposto.ICMS;
    EXPECT_EQ(icms.orig, oeNacional);
    EXPECT_EQ(icms.CST, cst00);
    EXPECT_EQ(icms.CSOSN, csosnVazio);
    EXPECT_EQ(icms.modBC, dbiMargemValorAgregado);
    EXPECT_EQ(icms.modBCST, dbisPrecoTabelado);
    EXPECT_EQ(icms.motDesICMS, mdiTaxi);
    EXPECT_EQ(icms.motDesICMSST, mdiTaxi);
    EXPECT_EQ(det.Imposto.IPI.CST, ipi00);
    EXPECT_EQ(det.Imposto.PIS.CST, pis01);
    EXPECT_EQ(det.Imposto.COFINS.CST, cof01);
    EXPECT_TRUE(det.Imposto.ISSQN.vISSQN.isZero());

    // An import declaration brings its own empty list of additions.
    TDICollectionItem& di = nfe.Det.Items(0).Prod.DI.New();
    EXPECT_EQ(di.adi.Count(), 0);
    EXPECT_EQ(di.dDi, 0.0);
}

TEST(NFeDocument, PaymentItemStartsWithoutIndicatorAndCardBrand)
{
    TNFe nfe;
    const TpagCollectionItem& pag = nfe.pag.New();
    EXPECT_EQ(pag.indPag, ipNenhum);
    EXPECT_EQ(static_cast<int>(pag.tBand), 255);
    EXPECT_TRUE(BandeiraCartaoToStr(pag.tBand).isEmpty());
    EXPECT_EQ(pag.tPag, fpDinheiro);
    EXPECT_EQ(pag.tpIntegra, tiNaoInformado);
}

TEST(NFeDocument, VersionUnsetOrNotPositiveReadsAs200)
{
    struct Case {
        double set;
        double read;
        const char* text;
    };
    const Case cases[] = {
        {0, 2.00, "versao=\"2.00\""},     {-1, 2.00, "versao=\"2.00\""},  {-0.5, 2.00, "versao=\"2.00\""},
        {4, 4.00, "versao=\"4.00\""},     {3.1, 3.10, "versao=\"3.10\""}, {2, 2.00, "versao=\"2.00\""},
        {1.1, 1.10, "versao=\"1.10\""},   {3.105, 3.105, "versao=\"3.10\""},
        {12345.6, 12345.6, "versao=\"12345.60\""},
    };
    // A comma machine must not change the text.
    const QLocale oldLocale;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    FormatSettings::setCurrent(FormatSettings::brazilian());
    for (const Case& c : cases) {
        TNFe nfe;
        nfe.infNFe.Versao = c.set;
        EXPECT_EQ(nfe.infNFe.GetVersao(), c.read) << c.set;
        EXPECT_EQ(double(nfe.infNFe.Versao), c.read) << c.set;
        EXPECT_EQ(nfe.infNFe.GetVersaoStr(), QString::fromLatin1(c.text)) << c.set;
        EXPECT_EQ(nfe.infNFe.VersaoStr(), QString::fromLatin1(c.text)) << c.set;
        // The copy holds the version as read.
        TNFe copy;
        copy.infNFe.Versao = 9;
        copy.Assign(nfe);
        EXPECT_EQ(copy.infNFe.GetVersao(), c.read) << c.set;
    }
    EXPECT_TRUE(TNFe().infNFe.Versao >= 2.0 && TNFe().infNFe.Versao < 3.10);
    FormatSettings::resetCurrent();
    QLocale::setDefault(oldLocale);
}

TEST(NFeDocument, FixedValuesHoldFourDecimalsFloatsKeepEveryDigit)
{
    TNFe nfe;
    TProd& prod = nfe.Det.New().Prod;
    prod.qCom = Fixed(1.23456);
    prod.vProd = Fixed(-1.23455);
    prod.vUnCom = 1.23456789012345;
    prod.vUnTrib = 0.1 + 0.2; // not rounded to anything
    nfe.cana.qTotGer = 98765.4321012345;

    TNFe copy;
    copy.Assign(nfe);
    const TProd& copied = copy.Det.Items(0).Prod;
    EXPECT_EQ(copied.qCom.raw(), 12346);
    EXPECT_EQ(copied.qCom.toString(), QStringLiteral("1.2346"));
    EXPECT_EQ(copied.vProd.toString(), QStringLiteral("-1.2346"));
    EXPECT_EQ(copied.vUnCom, 1.23456789012345);
    EXPECT_EQ(copied.vUnTrib, 0.1 + 0.2);
    EXPECT_EQ(copy.cana.qTotGer, 98765.4321012345);
}

TEST(NFeDocument, AssignGivesADeepCopyThatSurvivesTheSource)
{
    TNFe expected;
    FillRich(expected);

    TNFe copy;
    // Earlier content of the copy goes entirely.
    copy.Det.New().Prod.cProd = QStringLiteral("OLD");
    copy.Det.New();
    copy.Det.New();
    copy.Ide.NFref.New().refCTe = QStringLiteral("OLD");
    copy.Transp.Vol.New().Lacres.New();
    // Sub-groups and collections of the copy stay the objects they were.
    const TenderEmit* enderEmit = &copy.Emit.EnderEmit;
    const TDetCollection* det = &copy.Det;
    const TpagCollection* pag = &copy.pag;
    const TGerador* gerador = &copy.signature.Gerador();

    auto source = std::make_unique<TNFe>();
    FillRich(*source);
    copy.Assign(*source);
    EXPECT_TRUE(SameDocument(copy, expected));
    EXPECT_EQ(&copy.Emit.EnderEmit, enderEmit);
    EXPECT_EQ(&copy.Det, det);
    EXPECT_EQ(&copy.pag, pag);
    EXPECT_EQ(&copy.signature.Gerador(), gerador);
    EXPECT_NE(&copy.procNFe.Gerador(), &source->procNFe.Gerador());

    // No item of any depth is shared.
    EXPECT_NE(&copy.Ide.NFref.Items(0), &source->Ide.NFref.Items(0));
    EXPECT_NE(&copy.autXML.Items(1), &source->autXML.Items(1));
    EXPECT_NE(&copy.Det.Items(1), &source->Det.Items(1));
    EXPECT_NE(&copy.Det.Items(1).Prod.DI.Items(0).adi.Items(1), &source->Det.Items(1).Prod.DI.Items(0).adi.Items(1));
    EXPECT_NE(&copy.Transp.Vol.Items(0).Lacres.Items(2), &source->Transp.Vol.Items(0).Lacres.Items(2));
    EXPECT_NE(&copy.pag.Items(0), &source->pag.Items(0));

    MutateEverywhere(*source);
    EXPECT_FALSE(SameDocument(*source, expected)); // the mutation did reach the source
    EXPECT_TRUE(SameDocument(copy, expected));

    source.reset(); // freed objects would be found here by the sanitizers
    EXPECT_TRUE(SameDocument(copy, expected));
    EXPECT_EQ(copy.Det.Items(1).Prod.DI.Items(0).adi.Items(1).cFabricante, QStringLiteral("FAB2"));
    EXPECT_EQ(copy.Transp.Vol.Items(0).Lacres.Count(), 3);
    EXPECT_EQ(copy.Transp.Vol.Items(1).Lacres.Count(), 0);
    EXPECT_EQ(copy.pag.vTroco.toString(2), QStringLiteral("4.07"));

    // The copy can be changed without touching a document built alike.
    MutateEverywhere(copy);
    TNFe again;
    FillRich(again);
    EXPECT_TRUE(SameDocument(again, expected));
}

TEST(NFeDocument, AssigningADocumentToItselfLosesNothing)
{
    TNFe nfe;
    FillRich(nfe);
    TDetCollectionItem* first = &nfe.Det.Items(0);
    nfe.Assign(nfe);
    nfe.Det.Assign(nfe.Det);
    nfe.pag.Assign(nfe.pag);
    nfe.Transp.Assign(nfe.Transp);
    TNFe expected;
    FillRich(expected);
    EXPECT_TRUE(SameDocument(nfe, expected));
    EXPECT_EQ(&nfe.Det.Items(0), first);
}

TEST(NFeDocument, AssigningACollectionPropertyCopiesIntoTheHoldersCollection)
{
    TNFe source;
    FillRich(source);
    TNFe target;
    TNFrefCollection* nfref = &target.Ide.NFref;
    target.Ide.NFref = source.Ide.NFref;
    target.autXML = source.autXML;
    target.Det = source.Det;
    EXPECT_EQ(&target.Ide.NFref, nfref);
    ASSERT_EQ(target.Ide.NFref.Count(), 2);
    EXPECT_TRUE(target.Ide.NFref == source.Ide.NFref);
    EXPECT_NE(&target.Ide.NFref.Items(1), &source.Ide.NFref.Items(1));

    source.Ide.NFref.Clear();
    source.autXML.Clear();
    source.Det.Clear();
    EXPECT_EQ(target.Ide.NFref.Items(1).RefECF.nCOO, QStringLiteral("000321"));
    EXPECT_EQ(target.autXML.Items(1).CNPJCPF, QStringLiteral("22222222000191"));
    EXPECT_EQ(target.Det.Items(1).Prod.DI.Items(0).adi.Count(), 2);
}

TEST(NFeDocument, ItemCollectionCopyKeepsNestedDeclarationsOfItsOwn)
{
    TDetCollection source;
    source.New().Prod.cProd = QStringLiteral("A");
    TDetCollectionItem& second = source.New();
    TDICollectionItem& di = second.Prod.DI.New();
    di.nDi = QStringLiteral("DI");
    di.adi.New().nAdicao = 1;
    di.adi.New().nAdicao = 2;

    TDetCollection copy;
    copy.Assign(source);
    source.Items(1).Prod.DI.Items(0).adi.Clear();
    source.Items(1).Prod.DI.Clear();
    source.Clear();

    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Items(0).Prod.cProd, QStringLiteral("A"));
    ASSERT_EQ(copy.Items(1).Prod.DI.Count(), 1);
    const TAdiCollection& adi = copy.Items(1).Prod.DI.Items(0).adi;
    ASSERT_EQ(adi.Count(), 2);
    EXPECT_EQ(adi.Items(0).nAdicao, 1);
    EXPECT_EQ(adi.Items(1).nAdicao, 2);
}

TEST(NFeDocument, PaymentCollectionCopyCarriesTheChange)
{
    TpagCollection source;
    source.vTroco = Fixed(2.5);
    source.New().vPag = Fixed(10);
    TpagCollection copy;
    copy.New();
    copy.New();
    copy.Assign(source);
    source.vTroco = Fixed(0);
    source.Items(0).vPag = Fixed(0);
    EXPECT_EQ(copy.vTroco, Fixed(2.5));
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.Items(0).vPag, Fixed(10));

    // Assigned as a property, the change comes along as well.
    TNFe a, b;
    b.pag.vTroco = Fixed(1.25);
    b.pag.New();
    a.pag = b.pag;
    EXPECT_EQ(a.pag.vTroco, Fixed(1.25));
    EXPECT_EQ(a.pag.Count(), 1);
}

TEST(NFeDocument, TransportCopyHasVolumesAndSealsOfItsOwn)
{
    auto source = std::make_unique<TTransp>();
    for (int v = 0; v < 2; ++v)
        source->Vol.New().nVol = QString::number(v + 1);
    for (int s = 0; s < 3; ++s)
        source->Vol.Items(0).Lacres.New().nLacre = QStringLiteral("S%1").arg(s);
    TTransp copy;
    copy.Assign(*source);
    source->Vol.Items(0).Lacres.Items(0).nLacre = QStringLiteral("changed");
    source.reset();

    ASSERT_EQ(copy.Vol.Count(), 2);
    ASSERT_EQ(copy.Vol.Items(0).Lacres.Count(), 3);
    EXPECT_EQ(copy.Vol.Items(0).Lacres.Items(0).nLacre, QStringLiteral("S0"));
    EXPECT_EQ(copy.Vol.Items(1).Lacres.Count(), 0);
}
