#include "nfe/rules/code_table.h"
#include "nfe/rules/code_table_test.h"
#include "nfe/rules/code_tables.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <iterator>

using namespace lorvane::nfe;
using lorvane::nfe::testing::CodeFamily;
using lorvane::nfe::testing::CodeTableFamily;
using lorvane::nfe::testing::FamilyTestName;
using lorvane::nfe::testing::MakeFamily;

// ---- the lookup itself ----

namespace {
enum class Probe : uint8_t { A, B, C, D };
constexpr CodePair<Probe> kProbeCodes[] = {
    {u"x", Probe::A}, {u"y", Probe::B}, {u"X", Probe::C}, {u"z", Probe::A}, {u"ação", Probe::D},
};
} // namespace

TEST(CodeTableLookup, LastMatchWinsInBothDirections)
{
    bool ok = false;
    // "x" and "X" both match when case is ignored; the later pair wins.
    EXPECT_EQ(CodeToEnumValue<kProbeCodes>(ok, u"x"), Probe::C);
    EXPECT_TRUE(ok);
    EXPECT_EQ(EnumValueToCode(Probe::A, kProbeCodes), QStringLiteral("z"));
    EXPECT_EQ(EnumValueToCode(Probe::B, kProbeCodes), QStringLiteral("y"));
}

TEST(CodeTableLookup, CaseIsIgnoredBeyondAscii)
{
    bool ok = false;
    EXPECT_EQ(CodeToEnumValue<kProbeCodes>(ok, u"AÇÃO"), Probe::D);
    EXPECT_TRUE(ok);
}

TEST(CodeTableLookup, NoMatchGivesFirstValueOrEmptyCode)
{
    bool ok = true;
    EXPECT_EQ(CodeToEnumValue<kProbeCodes>(ok, u"w"), Probe::A);
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(CodeToEnumValue<kProbeCodes>(ok, u" y"), Probe::A); // no trimming
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(CodeToEnumValue<kProbeCodes>(ok, u""), Probe::A);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(EnumValueToCode(static_cast<Probe>(7), kProbeCodes).isEmpty());
}

// ---- every table, one set of checks (also run over the NF-e tables) ----

TEST_P(CodeTableFamily, EveryMemberRoundTripsInDeclarationOrder)
{
    const CodeFamily& f = GetParam();
    for (int i = 0; i < int(f.members.size()); ++i) {
        const auto& [member, code] = f.members[size_t(i)];
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(member, i) << "declaration order";
        EXPECT_EQ(f.toStr(member), code);
        bool ok = false;
        EXPECT_EQ(f.strTo(ok, code), member);
        EXPECT_TRUE(ok);
    }
    for (const auto& [code, member] : f.extraReads) {
        bool ok = false;
        EXPECT_EQ(f.strTo(ok, code), member) << code.toStdString();
        EXPECT_TRUE(ok);
    }
}

TEST_P(CodeTableFamily, ReadsCodesIgnoringLetterCase)
{
    const CodeFamily& f = GetParam();
    for (const auto& [member, code] : f.members) {
        for (const QString& variant : {code.toLower(), code.toUpper()}) {
            bool ok = false;
            EXPECT_EQ(f.strTo(ok, variant), member) << variant.toStdString();
            EXPECT_TRUE(ok) << variant.toStdString();
        }
    }
}

TEST_P(CodeTableFamily, UnknownCodeGivesFirstValueAndNotOk)
{
    const CodeFamily& f = GetParam();
    QStringList unknown = {QStringLiteral("zz"), QStringLiteral("-1")};
    bool hasEmptyCode = f.notInformed;
    for (const auto& [member, code] : f.members) {
        hasEmptyCode = hasEmptyCode || code.isEmpty();
        if (!code.isEmpty())
            unknown << QLatin1Char(' ') + code << code + QLatin1Char(' ');
    }
    for (const auto& extra : f.extraReads)
        hasEmptyCode = hasEmptyCode || extra.first.isEmpty();
    if (!hasEmptyCode)
        unknown << QString();
    for (const QString& s : unknown) {
        bool ok = true;
        EXPECT_EQ(f.strTo(ok, s), f.firstValue) << '"' << s.toStdString() << '"';
        EXPECT_FALSE(ok) << '"' << s.toStdString() << '"';
    }
}

TEST_P(CodeTableFamily, ValueWithoutPairIsWrittenEmpty)
{
    const CodeFamily& f = GetParam();
    EXPECT_TRUE(f.toStr(int(f.members.size())).isEmpty());
    EXPECT_TRUE(f.toStr(255).isEmpty());
    bool ok = false;
    if (f.notInformed) {
        // Not informed: the empty code reads back as 255.
        EXPECT_EQ(f.strTo(ok, QString()), 255);
        EXPECT_TRUE(ok);
    } else {
        EXPECT_NE(f.strTo(ok, QString()), 255);
    }
}

INSTANTIATE_TEST_SUITE_P(GeneralTables, CodeTableFamily, ::testing::Values(
    MakeFamily("IndicadorPagamento", IndicadorPagamentoToStr, StrToIndicadorPagamento,
        {{ipVista, "0"}, {ipPrazo, "1"}, {ipOutras, "2"}, {ipNenhum, ""}},
        ipVista),
    MakeFamily("TipoImpressao", TipoImpressaoToStr, StrToTipoImpressao,
        {{tiSemGeracao, "0"}, {tiRetrato, "1"}, {tiPaisagem, "2"}, {tiSimplificado, "3"}, {tiNFCe, "4"},
         {tiMsgEletronica, "5"}},
        tiSemGeracao),
    MakeFamily("TipoEmissao", TipoEmissaoToStr, StrToTipoEmissao,
        {{teNormal, "1"}, {teContingencia, "2"}, {teSCAN, "3"}, {teDPEC, "4"}, {teFSDA, "5"}, {teSVCAN, "6"},
         {teSVCRS, "7"}, {teSVCSP, "8"}, {teOffLine, "9"}},
        teNormal),
    MakeFamily("TipoAmbiente", TipoAmbienteToStr, StrToTipoAmbiente,
        {{taProducao, "1"}, {taHomologacao, "2"}},
        taProducao),
    MakeFamily("ProcessoEmissao", ProcessoEmissaoToStr, StrToProcessoEmissao,
        {{peAplicativoContribuinte, "0"}, {peAvulsaFisco, "1"}, {peAvulsaContribuinte, "2"},
         {peContribuinteAplicativoFisco, "3"}},
        peAplicativoContribuinte),
    MakeFamily("OrigemMercadoria", OrigemMercadoriaToStr, StrToOrigemMercadoria,
        {{oeNacional, "0"}, {oeEstrangeiraImportacaoDireta, "1"}, {oeEstrangeiraAdquiridaBrasil, "2"},
         {oeNacionalConteudoImportacaoSuperior40, "3"}, {oeNacionalProcessosBasicos, "4"},
         {oeNacionalConteudoImportacaoInferiorIgual40, "5"}, {oeEstrangeiraImportacaoDiretaSemSimilar, "6"},
         {oeEstrangeiraAdquiridaBrasilSemSimilar, "7"}, {oeNacionalConteudoImportacaoSuperior70, "8"},
         {oeReservadoParaUsoFuturo, "9"}, {oeVazio, ""}},
        oeNacional),
    MakeFamily("CSOSNIcms", CSOSNIcmsToStr, StrToCSOSNIcms,
        {{csosnVazio, ""}, {csosn101, "101"}, {csosn102, "102"}, {csosn103, "103"}, {csosn201, "201"},
         {csosn202, "202"}, {csosn203, "203"}, {csosn300, "300"}, {csosn400, "400"}, {csosn500, "500"},
         {csosn900, "900"}},
        csosnVazio),
    MakeFamily("DeterminacaoBaseIcms", DeterminacaoBaseIcmsToStr, StrToDeterminacaoBaseIcms,
        {{dbiMargemValorAgregado, "0"}, {dbiPauta, "1"}, {dbiPrecoTabelado, "2"}, {dbiValorOperacao, "3"},
         {dbiNenhum, ""}},
        dbiMargemValorAgregado),
    MakeFamily("DeterminacaoBaseIcmsST", DeterminacaoBaseIcmsSTToStr, StrToDeterminacaoBaseIcmsST,
        {{dbisPrecoTabelado, "0"}, {dbisListaNegativa, "1"}, {dbisListaPositiva, "2"},
         {dbisListaNeutra, "3"}, {dbisMargemValorAgregado, "4"}, {dbisPauta, "5"}, {dbisValordaOperacao, "6"}},
        dbisPrecoTabelado, {}, true),
    MakeFamily("MotivoDesoneracaoICMS", MotivoDesoneracaoICMSToStr, StrToMotivoDesoneracaoICMS,
        {{mdiTaxi, "1"}, {mdiDeficienteFisico, "2"}, {mdiProdutorAgropecuario, "3"},
         {mdiFrotistaLocadora, "4"}, {mdiDiplomaticoConsular, "5"}, {mdiAmazoniaLivreComercio, "6"},
         {mdiSuframa, "7"}, {mdiVendaOrgaosPublicos, "8"}, {mdiOutros, "9"}, {mdiDeficienteCondutor, "10"},
         {mdiDeficienteNaoCondutor, "11"}, {mdiOrgaoFomento, "12"}, {mdiOlimpiadaRio2016, "16"},
         {mdiSolicitadoFisco, "90"}},
        mdiTaxi, {}, true),
    MakeFamily("CstIpi", CstIpiToStr, StrToCstIpi,
        {{ipi00, "00"}, {ipi49, "49"}, {ipi50, "50"}, {ipi99, "99"}, {ipi01, "01"}, {ipi02, "02"},
         {ipi03, "03"}, {ipi04, "04"}, {ipi05, "05"}, {ipi51, "51"}, {ipi52, "52"}, {ipi53, "53"},
         {ipi54, "54"}, {ipi55, "55"}},
        ipi00),
    MakeFamily("CstPis", CstPisToStr, StrToCstPis,
        {{pis01, "01"}, {pis02, "02"}, {pis03, "03"}, {pis04, "04"}, {pis05, "05"}, {pis06, "06"},
         {pis07, "07"}, {pis08, "08"}, {pis09, "09"}, {pis49, "49"}, {pis50, "50"}, {pis51, "51"},
         {pis52, "52"}, {pis53, "53"}, {pis54, "54"}, {pis55, "55"}, {pis56, "56"}, {pis60, "60"},
         {pis61, "61"}, {pis62, "62"}, {pis63, "63"}, {pis64, "64"}, {pis65, "65"}, {pis66, "66"},
         {pis67, "67"}, {pis70, "70"}, {pis71, "71"}, {pis72, "72"}, {pis73, "73"}, {pis74, "74"},
         {pis75, "75"}, {pis98, "98"}, {pis99, "99"}},
        pis01),
    MakeFamily("CstCofins", CstCofinsToStr, StrToCstCofins,
        {{cof01, "01"}, {cof02, "02"}, {cof03, "03"}, {cof04, "04"}, {cof05, "05"}, {cof06, "06"},
         {cof07, "07"}, {cof08, "08"}, {cof09, "09"}, {cof49, "49"}, {cof50, "50"}, {cof51, "51"},
         {cof52, "52"}, {cof53, "53"}, {cof54, "54"}, {cof55, "55"}, {cof56, "56"}, {cof60, "60"},
         {cof61, "61"}, {cof62, "62"}, {cof63, "63"}, {cof64, "64"}, {cof65, "65"}, {cof66, "66"},
         {cof67, "67"}, {cof70, "70"}, {cof71, "71"}, {cof72, "72"}, {cof73, "73"}, {cof74, "74"},
         {cof75, "75"}, {cof98, "98"}, {cof99, "99"}},
        cof01),
    MakeFamily("IndicadorProcesso", IndicadorProcessoToStr, StrToIndicadorProcesso,
        {{ipSEFAZ, "0"}, {ipJusticaFederal, "1"}, {ipJusticaEstadual, "2"}, {ipSecexRFB, "3"},
         {ipOutros, "9"}},
        ipSEFAZ),
    MakeFamily("CRT", CRTToStr, StrToCRT,
        {{crtSimplesNacional, "1"}, {crtSimplesExcessoReceita, "2"}, {crtRegimeNormal, "3"}, {crtMEI, "4"}},
        crtRegimeNormal, {{"", crtRegimeNormal}}),
    MakeFamily("IndicadorTotal", IndicadorTotalToStr, StrToIndicadorTotal,
        {{itSomaTotalNFe, "1"}, {itNaoSomaTotalNFe, "0"}},
        itNaoSomaTotalNFe),
    MakeFamily("ECFModRef", ECFModRefToStr, StrToECFModRef,
        {{ECFModRefVazio, ""}, {ECFModRef2B, "2B"}, {ECFModRef2C, "2C"}, {ECFModRef2D, "2D"}},
        ECFModRefVazio),
    MakeFamily("ISSQNcSitTrib", ISSQNcSitTribToStr, StrToISSQNcSitTrib,
        {{ISSQNcSitTribVazio, ""}, {ISSQNcSitTribNORMAL, "N"}, {ISSQNcSitTribRETIDA, "R"},
         {ISSQNcSitTribSUBSTITUTA, "S"}, {ISSQNcSitTribISENTA, "I"}},
        ISSQNcSitTribVazio),
    MakeFamily("DestinoOperacao", DestinoOperacaoToStr, StrToDestinoOperacao,
        {{doInterna, "1"}, {doInterestadual, "2"}, {doExterior, "3"}},
        doInterna),
    MakeFamily("ConsumidorFinal", ConsumidorFinalToStr, StrToConsumidorFinal,
        {{cfNao, "0"}, {cfConsumidorFinal, "1"}},
        cfNao),
    MakeFamily("PresencaComprador", PresencaCompradorToStr, StrToPresencaComprador,
        {{pcNao, "0"}, {pcPresencial, "1"}, {pcInternet, "2"}, {pcTeleatendimento, "3"},
         {pcEntregaDomicilio, "4"}, {pcPresencialForaEstabelecimento, "5"}, {pcOutros, "9"}},
        pcNao),
    MakeFamily("FormaPagamento", FormaPagamentoToStr, StrToFormaPagamento,
        {{fpDinheiro, "01"}, {fpCheque, "02"}, {fpCartaoCredito, "03"}, {fpCartaoDebito, "04"},
         {fpCreditoLoja, "05"}, {fpValeAlimentacao, "10"}, {fpValeRefeicao, "11"}, {fpValePresente, "12"},
         {fpValeCombustivel, "13"}, {fpDuplicataMercantil, "14"}, {fpBoletoBancario, "15"},
         {fpDepositoBancario, "16"}, {fpPagamentoInstantaneo, "17"}, {fpTransfBancario, "18"},
         {fpProgramaFidelidade, "19"}, {fpSemPagamento, "90"}, {fpRegimeEspecial, "98"}, {fpOutro, "99"}},
        fpDinheiro),
    MakeFamily("BandeiraCartao", BandeiraCartaoToStr, StrToBandeiraCartao,
        {{bcVisa, "01"}, {bcMasterCard, "02"}, {bcAmericanExpress, "03"}, {bcSorocred, "04"},
         {bcDinersClub, "05"}, {bcElo, "06"}, {bcHipercard, "07"}, {bcAura, "08"}, {bcCabal, "09"},
         {bcAlelo, "10"}, {bcBanesCard, "11"}, {bcCalCard, "12"}, {bcCredz, "13"}, {bcDiscover, "14"},
         {bcGoodCard, "15"}, {bcGreenCard, "16"}, {bcHiper, "17"}, {bcJcB, "18"}, {bcMais, "19"},
         {bcMaxVan, "20"}, {bcPolicard, "21"}, {bcRedeCompras, "22"}, {bcSodexo, "23"}, {bcValeCard, "24"},
         {bcVerocheque, "25"}, {bcVR, "26"}, {bcTicket, "27"}, {bcOutros, "99"}},
        bcVisa, {}, true),
    MakeFamily("RegTribISSQN", RegTribISSQNToStr, StrToRegTribISSQN,
        {{RTISSMicroempresaMunicipal, "1"}, {RTISSEstimativa, "2"}, {RTISSSociedadeProfissionais, "3"},
         {RTISSCooperativa, "4"}, {RTISSMEI, "5"}, {RTISSMEEPP, "6"}, {RTISSNenhum, "0"}},
        RTISSNenhum),
    MakeFamily("IndIEDest", IndIEDestToStr, StrToIndIEDest,
        {{inContribuinte, "1"}, {inIsento, "2"}, {inNaoContribuinte, "9"}},
        inContribuinte),
    MakeFamily("TipoViaTransp", TipoViaTranspToStr, StrToTipoViaTransp,
        {{tvMaritima, "1"}, {tvFluvial, "2"}, {tvLacustre, "3"}, {tvAerea, "4"}, {tvPostal, "5"},
         {tvFerroviaria, "6"}, {tvRodoviaria, "7"}, {tvConduto, "8"}, {tvMeiosProprios, "9"},
         {tvEntradaSaidaFicta, "10"}, {tvCourier, "11"}, {tvEmMaos, "12"}, {tvPorReboque, "13"}},
        tvMaritima),
    MakeFamily("TipoIntermedio", TipoIntermedioToStr, StrToTipoIntermedio,
        {{tiContaPropria, "1"}, {tiContaOrdem, "2"}, {tiEncomenda, "3"}},
        tiContaPropria),
    MakeFamily("IndISS", IndISSToStr, StrToIndISS,
        {{iiExigivel, "1"}, {iiNaoIncidencia, "2"}, {iiIsencao, "3"}, {iiExportacao, "4"},
         {iiImunidade, "5"}, {iiExigSuspDecisaoJudicial, "6"}, {iiExigSuspProcessoAdm, "7"}},
        iiExigivel),
    MakeFamily("IndIncentivo", IndIncentivoToStr, StrToIndIncentivo,
        {{iiSim, "1"}, {iiNao, "2"}},
        iiSim),
    MakeFamily("TpIntegra", TpIntegraToStr, StrToTpIntegra,
        {{tiNaoInformado, ""}, {tiPagIntegrado, "1"}, {tiPagNaoIntegrado, "2"}},
        tiNaoInformado),
    MakeFamily("TipoNFe", TipoNFeToStr, StrToTipoNFe,
        {{tnEntrada, "0"}, {tnSaida, "1"}},
        tnEntrada),
    MakeFamily("IndSomaPISST", IndSomaPISSTToStr, StrToIndSomaPISST,
        {{ispNenhum, ""}, {ispPISSTNaoCompoe, "0"}, {ispPISSTCompoe, "1"}},
        ispNenhum),
    MakeFamily("IndSomaCOFINSST", IndSomaCOFINSSTToStr, StrToIndSomaCOFINSST,
        {{iscNenhum, ""}, {iscCOFINSSTNaoCompoe, "0"}, {iscCOFINSSTCompoe, "1"}},
        iscNenhum)
), FamilyTestName);

// ---- the ICMS situation code: one order, two sets of codes ----

TEST(CSTIcmsCodes, WriterUsesPlainCodesReaderTheSuffixedOnes)
{
    struct Row { TnfeCSTIcms member; const char* written; const char* read; };
    const Row rows[] = { // declaration order
        {cst00, "00", "00"}, {cst10, "10", "10"}, {cst20, "20", "20"}, {cst30, "30", "30"},
        {cst40, "40", "40"}, {cst41, "41", "41"}, {cst45, "45", "45"}, {cst50, "50", "50"},
        {cst51, "51", "51"}, {cst60, "60", "60"}, {cst70, "70", "70"}, {cst80, "80", "80"},
        {cst81, "81", "81"}, {cst90, "90", "90"}, {cstPart10, "10", "10part"}, {cstPart90, "90", "90part"},
        {cstRep41, "41", "41rep"}, {cstVazio, "", ""}, {cstICMSOutraUF, "90", "91"}, {cstICMSSN, "SN", "SN"},
        {cstRep60, "60", "60rep"},
    };
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.read);
        EXPECT_EQ(int(r.member), i) << "declaration order";
        EXPECT_EQ(CSTIcmsToStr(r.member), QString::fromUtf8(r.written));
        for (const QString& code : {QString::fromUtf8(r.read), QString::fromUtf8(r.read).toUpper()}) {
            bool ok = false;
            EXPECT_EQ(StrToCSTIcms(ok, code), r.member);
            EXPECT_TRUE(ok);
        }
    }
    for (const char* unknown : {"92", "part", "10 part", " 10", "ICMSSN"}) {
        bool ok = true;
        EXPECT_EQ(StrToCSTIcms(ok, QString::fromUtf8(unknown)), cstVazio) << unknown;
        EXPECT_FALSE(ok) << unknown;
    }
    EXPECT_TRUE(CSTIcmsToStr(static_cast<TnfeCSTIcms>(21)).isEmpty());
}

TEST(CSTIcmsCodes, WriterGroupHelpers)
{
    struct CsosnRow { TnfeCSOSNIcms member; const char* suffix; const char* tagPos; };
    const CsosnRow csosn[] = {
        {csosnVazio, "", ""}, {csosn101, "101", "10c"}, {csosn102, "102", "10d"}, {csosn103, "102", "10d"},
        {csosn201, "201", "10e"}, {csosn202, "202", "10f"}, {csosn203, "202", "10f"},
        {csosn300, "102", "10d"}, {csosn400, "102", "10d"}, {csosn500, "500", "10g"},
        {csosn900, "900", "10h"}, {static_cast<TnfeCSOSNIcms>(11), "", ""},
    };
    for (const CsosnRow& r : csosn) {
        EXPECT_EQ(CSOSNToGroupSuffix(r.member), QString::fromUtf8(r.suffix)) << int(r.member);
        EXPECT_EQ(CSOSNToTagPos(r.member), QString::fromUtf8(r.tagPos)) << int(r.member);
    }

    struct CstRow { TnfeCSTIcms member; const char* tagPos; };
    const CstRow cst[] = {
        {cst00, "02"}, {cst10, "03"}, {cst20, "04"}, {cst30, "05"}, {cst40, "06"}, {cst41, "06"},
        {cst45, ""}, {cst50, "06"}, {cst51, "07"}, {cst60, "08"}, {cst70, "09"}, {cst80, "10"},
        {cst81, "11"}, {cst90, "12"}, {cstPart10, "10a"}, {cstPart90, "10a"}, {cstRep41, "10b"},
        {cstVazio, ""}, {cstICMSOutraUF, ""}, {cstICMSSN, ""}, {cstRep60, "10b"},
    };
    for (const CstRow& r : cst)
        EXPECT_EQ(CSTIcmsToTagPos(r.member), QString::fromUtf8(r.tagPos)) << int(r.member);
}

// ---- enumerations without a code table: stored as one-byte ordinals ----

static_assert(sizeof(TnfeTipoCampo) == 1 && sizeof(TnfeTpEvento) == 1 && sizeof(TnfeCSTIcms) == 1
              && sizeof(TnfeBandeiraCartao) == 1 && sizeof(TForcarGeracaoTag) == 1);

TEST(UntabledEnumerations, KeepTheirDeclarationOrder)
{
    struct Row { int ordinal; int expected; const char* what; };
    const Row rows[] = {
        {tcStr, 0, "tcStr"}, {tcDe10, 12, "tcDe10"}, {tcBoolStr, 18, "tcBoolStr"}, {tcInt64, 21, "tcInt64"},
        {fgXML, 0, "fgXML"}, {fgTXT, 1, "fgTXT"},
        {taSempre, 0, "taSempre"}, {taSomenteParaNaoAssinada, 3, "taSomenteParaNaoAssinada"},
        {fgtNunca, 0, "fgtNunca"}, {fgtSomenteHomologacao, 2, "fgtSomenteHomologacao"},
        {fgtSempre, 3, "fgtSempre"},
        {iirSim, 0, "iirSim"}, {iirNao, 1, "iirNao"},
        {teNaoMapeado, 0, "teNaoMapeado"}, {teCancelamento, 2, "teCancelamento"}, {teEPECNFe, 13, "teEPECNFe"},
        {teRegistroPassagemNFe, 28, "teRegistroPassagemNFe"}, {teCancSubst, 53, "teCancSubst"},
        {teComprEntregaNFe, 64, "teComprEntregaNFe"}, {teAlteracaoPagtoServMDFe, 70, "teAlteracaoPagtoServMDFe"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.ordinal, r.expected) << r.what;
}
