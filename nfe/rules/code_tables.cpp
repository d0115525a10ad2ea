#include "nfe/rules/code_tables.h"

#include "nfe/rules/code_table.h"

namespace lorvane::nfe {

namespace {

constexpr CodePair<TnfeIndicadorPagamento> kIndicadorPagamentoCodes[] = {
    {u"0", ipVista}, {u"1", ipPrazo}, {u"2", ipOutras}, {u"", ipNenhum}
};

constexpr CodePair<TnfeTipoImpressao> kTipoImpressaoCodes[] = {
    {u"0", tiSemGeracao}, {u"1", tiRetrato}, {u"2", tiPaisagem}, {u"3", tiSimplificado}, {u"4", tiNFCe},
    {u"5", tiMsgEletronica}
};

constexpr CodePair<TnfeTipoEmissao> kTipoEmissaoCodes[] = {
    {u"1", teNormal}, {u"2", teContingencia}, {u"3", teSCAN}, {u"4", teDPEC}, {u"5", teFSDA},
    {u"6", teSVCAN}, {u"7", teSVCRS}, {u"8", teSVCSP}, {u"9", teOffLine}
};

constexpr CodePair<TnfeTipoAmbiente> kTipoAmbienteCodes[] = {
    {u"1", taProducao}, {u"2", taHomologacao}
};

constexpr CodePair<TnfeProcessoEmissao> kProcessoEmissaoCodes[] = {
    {u"0", peAplicativoContribuinte}, {u"1", peAvulsaFisco}, {u"2", peAvulsaContribuinte},
    {u"3", peContribuinteAplicativoFisco}
};

constexpr CodePair<TnfeOrigemMercadoria> kOrigemMercadoriaCodes[] = {
    {u"0", oeNacional}, {u"1", oeEstrangeiraImportacaoDireta}, {u"2", oeEstrangeiraAdquiridaBrasil},
    {u"3", oeNacionalConteudoImportacaoSuperior40}, {u"4", oeNacionalProcessosBasicos},
    {u"5", oeNacionalConteudoImportacaoInferiorIgual40}, {u"6", oeEstrangeiraImportacaoDiretaSemSimilar},
    {u"7", oeEstrangeiraAdquiridaBrasilSemSimilar}, {u"8", oeNacionalConteudoImportacaoSuperior70},
    {u"9", oeReservadoParaUsoFuturo}, {u"", oeVazio}
};

constexpr CodePair<TnfeCSOSNIcms> kCSOSNIcmsCodes[] = {
    {u"", csosnVazio}, {u"101", csosn101}, {u"102", csosn102}, {u"103", csosn103}, {u"201", csosn201},
    {u"202", csosn202}, {u"203", csosn203}, {u"300", csosn300}, {u"400", csosn400}, {u"500", csosn500},
    {u"900", csosn900}
};

// The writer's and the reader's CST tables share their order but differ in
// the codes of the partition and repasse variants: the XML carries the plain
// situation code, and the reader's caller builds the suffixed codes
// ("10part", "41rep") when it finds the variant's group.
constexpr CodePair<TnfeCSTIcms> kCSTIcmsWrittenCodes[] = {
    {u"", cstVazio}, {u"00", cst00}, {u"10", cst10}, {u"20", cst20}, {u"30", cst30}, {u"40", cst40},
    {u"41", cst41}, {u"45", cst45}, {u"50", cst50}, {u"51", cst51}, {u"60", cst60}, {u"70", cst70},
    {u"80", cst80}, {u"81", cst81}, {u"90", cst90}, {u"90", cstICMSOutraUF}, {u"SN", cstICMSSN},
    {u"10", cstPart10}, {u"90", cstPart90}, {u"41", cstRep41}, {u"60", cstRep60}
};
constexpr CodePair<TnfeCSTIcms> kCSTIcmsReadCodes[] = {
    {u"", cstVazio}, {u"00", cst00}, {u"10", cst10}, {u"20", cst20}, {u"30", cst30}, {u"40", cst40},
    {u"41", cst41}, {u"45", cst45}, {u"50", cst50}, {u"51", cst51}, {u"60", cst60}, {u"70", cst70},
    {u"80", cst80}, {u"81", cst81}, {u"90", cst90}, {u"91", cstICMSOutraUF}, {u"SN", cstICMSSN},
    {u"10part", cstPart10}, {u"90part", cstPart90}, {u"41rep", cstRep41}, {u"60rep", cstRep60}
};

constexpr CodePair<TnfeDeterminacaoBaseIcms> kDeterminacaoBaseIcmsCodes[] = {
    {u"0", dbiMargemValorAgregado}, {u"1", dbiPauta}, {u"2", dbiPrecoTabelado}, {u"3", dbiValorOperacao},
    {u"", dbiNenhum}
};

constexpr CodePair<TnfeDeterminacaoBaseIcmsST> kDeterminacaoBaseIcmsSTCodes[] = {
    {u"0", dbisPrecoTabelado}, {u"1", dbisListaNegativa}, {u"2", dbisListaPositiva}, {u"3", dbisListaNeutra},
    {u"4", dbisMargemValorAgregado}, {u"5", dbisPauta}, {u"6", dbisValordaOperacao},
    {u"", kDeterminacaoBaseIcmsSTNaoInformado}
};

constexpr CodePair<TnfeMotivoDesoneracaoICMS> kMotivoDesoneracaoICMSCodes[] = {
    {u"1", mdiTaxi}, {u"2", mdiDeficienteFisico}, {u"3", mdiProdutorAgropecuario},
    {u"4", mdiFrotistaLocadora}, {u"5", mdiDiplomaticoConsular}, {u"6", mdiAmazoniaLivreComercio},
    {u"7", mdiSuframa}, {u"8", mdiVendaOrgaosPublicos}, {u"9", mdiOutros}, {u"10", mdiDeficienteCondutor},
    {u"11", mdiDeficienteNaoCondutor}, {u"12", mdiOrgaoFomento}, {u"16", mdiOlimpiadaRio2016},
    {u"90", mdiSolicitadoFisco}, {u"", kMotivoDesoneracaoICMSNaoInformado}
};

constexpr CodePair<TnfeCstIpi> kCstIpiCodes[] = {
    {u"00", ipi00}, {u"49", ipi49}, {u"50", ipi50}, {u"99", ipi99}, {u"01", ipi01}, {u"02", ipi02},
    {u"03", ipi03}, {u"04", ipi04}, {u"05", ipi05}, {u"51", ipi51}, {u"52", ipi52}, {u"53", ipi53},
    {u"54", ipi54}, {u"55", ipi55}
};

constexpr CodePair<TnfeCstPis> kCstPisCodes[] = {
    {u"01", pis01}, {u"02", pis02}, {u"03", pis03}, {u"04", pis04}, {u"05", pis05}, {u"06", pis06},
    {u"07", pis07}, {u"08", pis08}, {u"09", pis09}, {u"49", pis49}, {u"50", pis50}, {u"51", pis51},
    {u"52", pis52}, {u"53", pis53}, {u"54", pis54}, {u"55", pis55}, {u"56", pis56}, {u"60", pis60},
    {u"61", pis61}, {u"62", pis62}, {u"63", pis63}, {u"64", pis64}, {u"65", pis65}, {u"66", pis66},
    {u"67", pis67}, {u"70", pis70}, {u"71", pis71}, {u"72", pis72}, {u"73", pis73}, {u"74", pis74},
    {u"75", pis75}, {u"98", pis98}, {u"99", pis99}
};

constexpr CodePair<TnfeCstCofins> kCstCofinsCodes[] = {
    {u"01", cof01}, {u"02", cof02}, {u"03", cof03}, {u"04", cof04}, {u"05", cof05}, {u"06", cof06},
    {u"07", cof07}, {u"08", cof08}, {u"09", cof09}, {u"49", cof49}, {u"50", cof50}, {u"51", cof51},
    {u"52", cof52}, {u"53", cof53}, {u"54", cof54}, {u"55", cof55}, {u"56", cof56}, {u"60", cof60},
    {u"61", cof61}, {u"62", cof62}, {u"63", cof63}, {u"64", cof64}, {u"65", cof65}, {u"66", cof66},
    {u"67", cof67}, {u"70", cof70}, {u"71", cof71}, {u"72", cof72}, {u"73", cof73}, {u"74", cof74},
    {u"75", cof75}, {u"98", cof98}, {u"99", cof99}
};

constexpr CodePair<TnfeIndicadorProcesso> kIndicadorProcessoCodes[] = {
    {u"0", ipSEFAZ}, {u"1", ipJusticaFederal}, {u"2", ipJusticaEstadual}, {u"3", ipSecexRFB},
    {u"9", ipOutros}
};

// The regular regime leads the table so that an absent CRT reads as it, and
// is written as "3" because its last pair wins.
constexpr CodePair<TnfeCRT> kCRTCodes[] = {
    {u"", crtRegimeNormal}, {u"1", crtSimplesNacional}, {u"2", crtSimplesExcessoReceita},
    {u"3", crtRegimeNormal}, {u"4", crtMEI}
};

constexpr CodePair<TnfeIndicadorTotal> kIndicadorTotalCodes[] = {
    {u"0", itNaoSomaTotalNFe}, {u"1", itSomaTotalNFe}
};

constexpr CodePair<TnfeECFModRef> kECFModRefCodes[] = {
    {u"", ECFModRefVazio}, {u"2B", ECFModRef2B}, {u"2C", ECFModRef2C}, {u"2D", ECFModRef2D}
};

constexpr CodePair<TnfeISSQNcSitTrib> kISSQNcSitTribCodes[] = {
    {u"", ISSQNcSitTribVazio}, {u"N", ISSQNcSitTribNORMAL}, {u"R", ISSQNcSitTribRETIDA},
    {u"S", ISSQNcSitTribSUBSTITUTA}, {u"I", ISSQNcSitTribISENTA}
};

constexpr CodePair<TnfeDestinoOperacao> kDestinoOperacaoCodes[] = {
    {u"1", doInterna}, {u"2", doInterestadual}, {u"3", doExterior}
};

constexpr CodePair<TnfeConsumidorFinal> kConsumidorFinalCodes[] = {
    {u"0", cfNao}, {u"1", cfConsumidorFinal}
};

constexpr CodePair<TnfePresencaComprador> kPresencaCompradorCodes[] = {
    {u"0", pcNao}, {u"1", pcPresencial}, {u"2", pcInternet}, {u"3", pcTeleatendimento},
    {u"4", pcEntregaDomicilio}, {u"5", pcPresencialForaEstabelecimento}, {u"9", pcOutros}
};

constexpr CodePair<TnfeFormaPagamento> kFormaPagamentoCodes[] = {
    {u"01", fpDinheiro}, {u"02", fpCheque}, {u"03", fpCartaoCredito}, {u"04", fpCartaoDebito},
    {u"05", fpCreditoLoja}, {u"10", fpValeAlimentacao}, {u"11", fpValeRefeicao}, {u"12", fpValePresente},
    {u"13", fpValeCombustivel}, {u"14", fpDuplicataMercantil}, {u"15", fpBoletoBancario},
    {u"16", fpDepositoBancario}, {u"17", fpPagamentoInstantaneo}, {u"18", fpTransfBancario},
    {u"19", fpProgramaFidelidade}, {u"90", fpSemPagamento}, {u"98", fpRegimeEspecial}, {u"99", fpOutro}
};

constexpr CodePair<TnfeBandeiraCartao> kBandeiraCartaoCodes[] = {
    {u"01", bcVisa}, {u"02", bcMasterCard}, {u"03", bcAmericanExpress}, {u"04", bcSorocred},
    {u"05", bcDinersClub}, {u"06", bcElo}, {u"07", bcHipercard}, {u"08", bcAura}, {u"09", bcCabal},
    {u"10", bcAlelo}, {u"11", bcBanesCard}, {u"12", bcCalCard}, {u"13", bcCredz}, {u"14", bcDiscover},
    {u"15", bcGoodCard}, {u"16", bcGreenCard}, {u"17", bcHiper}, {u"18", bcJcB}, {u"19", bcMais},
    {u"20", bcMaxVan}, {u"21", bcPolicard}, {u"22", bcRedeCompras}, {u"23", bcSodexo}, {u"24", bcValeCard},
    {u"25", bcVerocheque}, {u"26", bcVR}, {u"27", bcTicket}, {u"99", bcOutros},
    {u"", kBandeiraCartaoNaoInformada}
};

constexpr CodePair<TnfeRegTribISSQN> kRegTribISSQNCodes[] = {
    {u"0", RTISSNenhum}, {u"1", RTISSMicroempresaMunicipal}, {u"2", RTISSEstimativa},
    {u"3", RTISSSociedadeProfissionais}, {u"4", RTISSCooperativa}, {u"5", RTISSMEI}, {u"6", RTISSMEEPP}
};

constexpr CodePair<TnfeindIEDest> kIndIEDestCodes[] = {
    {u"1", inContribuinte}, {u"2", inIsento}, {u"9", inNaoContribuinte}
};

constexpr CodePair<TnfeTipoViaTransp> kTipoViaTranspCodes[] = {
    {u"1", tvMaritima}, {u"2", tvFluvial}, {u"3", tvLacustre}, {u"4", tvAerea}, {u"5", tvPostal},
    {u"6", tvFerroviaria}, {u"7", tvRodoviaria}, {u"8", tvConduto}, {u"9", tvMeiosProprios},
    {u"10", tvEntradaSaidaFicta}, {u"11", tvCourier}, {u"12", tvEmMaos}, {u"13", tvPorReboque}
};

constexpr CodePair<TnfeTipoIntermedio> kTipoIntermedioCodes[] = {
    {u"1", tiContaPropria}, {u"2", tiContaOrdem}, {u"3", tiEncomenda}
};

constexpr CodePair<TnfeindISS> kIndISSCodes[] = {
    {u"1", iiExigivel}, {u"2", iiNaoIncidencia}, {u"3", iiIsencao}, {u"4", iiExportacao},
    {u"5", iiImunidade}, {u"6", iiExigSuspDecisaoJudicial}, {u"7", iiExigSuspProcessoAdm}
};

constexpr CodePair<TnfeindIncentivo> kIndIncentivoCodes[] = {
    {u"1", iiSim}, {u"2", iiNao}
};

constexpr CodePair<TtpIntegra> kTpIntegraCodes[] = {
    {u"", tiNaoInformado}, {u"1", tiPagIntegrado}, {u"2", tiPagNaoIntegrado}
};

constexpr CodePair<TnfeTipoNFe> kTipoNFeCodes[] = {
    {u"0", tnEntrada}, {u"1", tnSaida}
};

constexpr CodePair<TIndSomaPISST> kIndSomaPISSTCodes[] = {
    {u"", ispNenhum}, {u"0", ispPISSTNaoCompoe}, {u"1", ispPISSTCompoe}
};

constexpr CodePair<TIndSomaCOFINSST> kIndSomaCOFINSSTCodes[] = {
    {u"", iscNenhum}, {u"0", iscCOFINSSTNaoCompoe}, {u"1", iscCOFINSSTCompoe}
};

// The writer's ICMS group helpers run on the same lookup.
constexpr CodePair<TnfeCSOSNIcms> kCSOSNGroupSuffixes[] = {
    {u"101", csosn101}, {u"102", csosn102}, {u"102", csosn103}, {u"102", csosn300}, {u"102", csosn400},
    {u"201", csosn201}, {u"202", csosn202}, {u"202", csosn203}, {u"500", csosn500}, {u"900", csosn900}
};
constexpr CodePair<TnfeCSOSNIcms> kCSOSNTagPositions[] = {
    {u"10c", csosn101}, {u"10d", csosn102}, {u"10d", csosn103}, {u"10d", csosn300}, {u"10d", csosn400},
    {u"10e", csosn201}, {u"10f", csosn202}, {u"10f", csosn203}, {u"10g", csosn500}, {u"10h", csosn900}
};
constexpr CodePair<TnfeCSTIcms> kCSTIcmsTagPositions[] = {
    {u"02", cst00}, {u"03", cst10}, {u"04", cst20}, {u"05", cst30}, {u"06", cst40}, {u"06", cst41},
    {u"06", cst50}, {u"07", cst51}, {u"08", cst60}, {u"09", cst70}, {u"10", cst80}, {u"11", cst81},
    {u"12", cst90}, {u"10a", cstPart10}, {u"10a", cstPart90}, {u"10b", cstRep41}, {u"10b", cstRep60}
};

} // namespace

QString IndicadorPagamentoToStr(TnfeIndicadorPagamento value)
{
    return EnumValueToCode(value, kIndicadorPagamentoCodes);
}
TnfeIndicadorPagamento StrToIndicadorPagamento(bool& ok, const QString& s)
{
    return CodeToEnumValue<kIndicadorPagamentoCodes>(ok, s);
}

QString TipoImpressaoToStr(TnfeTipoImpressao value)
{
    return EnumValueToCode(value, kTipoImpressaoCodes);
}
TnfeTipoImpressao StrToTipoImpressao(bool& ok, const QString& s)
{
    return CodeToEnumValue<kTipoImpressaoCodes>(ok, s);
}

QString TipoEmissaoToStr(TnfeTipoEmissao value)
{
    return EnumValueToCode(value, kTipoEmissaoCodes);
}
TnfeTipoEmissao StrToTipoEmissao(bool& ok, const QString& s)
{
    return CodeToEnumValue<kTipoEmissaoCodes>(ok, s);
}

QString TipoAmbienteToStr(TnfeTipoAmbiente value)
{
    return EnumValueToCode(value, kTipoAmbienteCodes);
}
TnfeTipoAmbiente StrToTipoAmbiente(bool& ok, const QString& s)
{
    return CodeToEnumValue<kTipoAmbienteCodes>(ok, s);
}

QString ProcessoEmissaoToStr(TnfeProcessoEmissao value)
{
    return EnumValueToCode(value, kProcessoEmissaoCodes);
}
TnfeProcessoEmissao StrToProcessoEmissao(bool& ok, const QString& s)
{
    return CodeToEnumValue<kProcessoEmissaoCodes>(ok, s);
}

QString OrigemMercadoriaToStr(TnfeOrigemMercadoria value)
{
    return EnumValueToCode(value, kOrigemMercadoriaCodes);
}
TnfeOrigemMercadoria StrToOrigemMercadoria(bool& ok, const QString& s)
{
    return CodeToEnumValue<kOrigemMercadoriaCodes>(ok, s);
}

QString CSOSNIcmsToStr(TnfeCSOSNIcms value)
{
    return EnumValueToCode(value, kCSOSNIcmsCodes);
}
TnfeCSOSNIcms StrToCSOSNIcms(bool& ok, const QString& s)
{
    return CodeToEnumValue<kCSOSNIcmsCodes>(ok, s);
}

QString CSTIcmsToStr(TnfeCSTIcms value)
{
    return EnumValueToCode(value, kCSTIcmsWrittenCodes);
}
TnfeCSTIcms StrToCSTIcms(bool& ok, const QString& s)
{
    return CodeToEnumValue<kCSTIcmsReadCodes>(ok, s);
}
QString DeterminacaoBaseIcmsToStr(TnfeDeterminacaoBaseIcms value)
{
    return EnumValueToCode(value, kDeterminacaoBaseIcmsCodes);
}
TnfeDeterminacaoBaseIcms StrToDeterminacaoBaseIcms(bool& ok, const QString& s)
{
    return CodeToEnumValue<kDeterminacaoBaseIcmsCodes>(ok, s);
}

QString DeterminacaoBaseIcmsSTToStr(TnfeDeterminacaoBaseIcmsST value)
{
    return EnumValueToCode(value, kDeterminacaoBaseIcmsSTCodes);
}
TnfeDeterminacaoBaseIcmsST StrToDeterminacaoBaseIcmsST(bool& ok, const QString& s)
{
    return CodeToEnumValue<kDeterminacaoBaseIcmsSTCodes>(ok, s);
}

QString MotivoDesoneracaoICMSToStr(TnfeMotivoDesoneracaoICMS value)
{
    return EnumValueToCode(value, kMotivoDesoneracaoICMSCodes);
}
TnfeMotivoDesoneracaoICMS StrToMotivoDesoneracaoICMS(bool& ok, const QString& s)
{
    return CodeToEnumValue<kMotivoDesoneracaoICMSCodes>(ok, s);
}

QString CstIpiToStr(TnfeCstIpi value)
{
    return EnumValueToCode(value, kCstIpiCodes);
}
TnfeCstIpi StrToCstIpi(bool& ok, const QString& s)
{
    return CodeToEnumValue<kCstIpiCodes>(ok, s);
}

QString CstPisToStr(TnfeCstPis value)
{
    return EnumValueToCode(value, kCstPisCodes);
}
TnfeCstPis StrToCstPis(bool& ok, const QString& s)
{
    return CodeToEnumValue<kCstPisCodes>(ok, s);
}

QString CstCofinsToStr(TnfeCstCofins value)
{
    return EnumValueToCode(value, kCstCofinsCodes);
}
TnfeCstCofins StrToCstCofins(bool& ok, const QString& s)
{
    return CodeToEnumValue<kCstCofinsCodes>(ok, s);
}

QString IndicadorProcessoToStr(TnfeIndicadorProcesso value)
{
    return EnumValueToCode(value, kIndicadorProcessoCodes);
}
TnfeIndicadorProcesso StrToIndicadorProcesso(bool& ok, const QString& s)
{
    return CodeToEnumValue<kIndicadorProcessoCodes>(ok, s);
}

QString CRTToStr(TnfeCRT value)
{
    return EnumValueToCode(value, kCRTCodes);
}
TnfeCRT StrToCRT(bool& ok, const QString& s)
{
    return CodeToEnumValue<kCRTCodes>(ok, s);
}

QString IndicadorTotalToStr(TnfeIndicadorTotal value)
{
    return EnumValueToCode(value, kIndicadorTotalCodes);
}
TnfeIndicadorTotal StrToIndicadorTotal(bool& ok, const QString& s)
{
    return CodeToEnumValue<kIndicadorTotalCodes>(ok, s);
}

QString ECFModRefToStr(TnfeECFModRef value)
{
    return EnumValueToCode(value, kECFModRefCodes);
}
TnfeECFModRef StrToECFModRef(bool& ok, const QString& s)
{
    return CodeToEnumValue<kECFModRefCodes>(ok, s);
}

QString ISSQNcSitTribToStr(TnfeISSQNcSitTrib value)
{
    return EnumValueToCode(value, kISSQNcSitTribCodes);
}
TnfeISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, const QString& s)
{
    return CodeToEnumValue<kISSQNcSitTribCodes>(ok, s);
}

QString DestinoOperacaoToStr(TnfeDestinoOperacao value)
{
    return EnumValueToCode(value, kDestinoOperacaoCodes);
}
TnfeDestinoOperacao StrToDestinoOperacao(bool& ok, const QString& s)
{
    return CodeToEnumValue<kDestinoOperacaoCodes>(ok, s);
}

QString ConsumidorFinalToStr(TnfeConsumidorFinal value)
{
    return EnumValueToCode(value, kConsumidorFinalCodes);
}
TnfeConsumidorFinal StrToConsumidorFinal(bool& ok, const QString& s)
{
    return CodeToEnumValue<kConsumidorFinalCodes>(ok, s);
}

QString PresencaCompradorToStr(TnfePresencaComprador value)
{
    return EnumValueToCode(value, kPresencaCompradorCodes);
}
TnfePresencaComprador StrToPresencaComprador(bool& ok, const QString& s)
{
    return CodeToEnumValue<kPresencaCompradorCodes>(ok, s);
}

QString FormaPagamentoToStr(TnfeFormaPagamento value)
{
    return EnumValueToCode(value, kFormaPagamentoCodes);
}
TnfeFormaPagamento StrToFormaPagamento(bool& ok, const QString& s)
{
    return CodeToEnumValue<kFormaPagamentoCodes>(ok, s);
}

QString BandeiraCartaoToStr(TnfeBandeiraCartao value)
{
    return EnumValueToCode(value, kBandeiraCartaoCodes);
}
TnfeBandeiraCartao StrToBandeiraCartao(bool& ok, const QString& s)
{
    return CodeToEnumValue<kBandeiraCartaoCodes>(ok, s);
}

QString RegTribISSQNToStr(TnfeRegTribISSQN value)
{
    return EnumValueToCode(value, kRegTribISSQNCodes);
}
TnfeRegTribISSQN StrToRegTribISSQN(bool& ok, const QString& s)
{
    return CodeToEnumValue<kRegTribISSQNCodes>(ok, s);
}

QString IndIEDestToStr(TnfeindIEDest value)
{
    return EnumValueToCode(value, kIndIEDestCodes);
}
TnfeindIEDest StrToIndIEDest(bool& ok, const QString& s)
{
    return CodeToEnumValue<kIndIEDestCodes>(ok, s);
}

QString TipoViaTranspToStr(TnfeTipoViaTransp value)
{
    return EnumValueToCode(value, kTipoViaTranspCodes);
}
TnfeTipoViaTransp StrToTipoViaTransp(bool& ok, const QString& s)
{
    return CodeToEnumValue<kTipoViaTranspCodes>(ok, s);
}

QString TipoIntermedioToStr(TnfeTipoIntermedio value)
{
    return EnumValueToCode(value, kTipoIntermedioCodes);
}
TnfeTipoIntermedio StrToTipoIntermedio(bool& ok, const QString& s)
{
    return CodeToEnumValue<kTipoIntermedioCodes>(ok, s);
}

QString IndISSToStr(TnfeindISS value)
{
    return EnumValueToCode(value, kIndISSCodes);
}
TnfeindISS StrToIndISS(bool& ok, const QString& s)
{
    return CodeToEnumValue<kIndISSCodes>(ok, s);
}

QString IndIncentivoToStr(TnfeindIncentivo value)
{
    return EnumValueToCode(value, kIndIncentivoCodes);
}
TnfeindIncentivo StrToIndIncentivo(bool& ok, const QString& s)
{
    return CodeToEnumValue<kIndIncentivoCodes>(ok, s);
}

QString TpIntegraToStr(TtpIntegra value)
{
    return EnumValueToCode(value, kTpIntegraCodes);
}
TtpIntegra StrToTpIntegra(bool& ok, const QString& s)
{
    return CodeToEnumValue<kTpIntegraCodes>(ok, s);
}

QString TipoNFeToStr(TnfeTipoNFe value)
{
    return EnumValueToCode(value, kTipoNFeCodes);
}
TnfeTipoNFe StrToTipoNFe(bool& ok, const QString& s)
{
    return CodeToEnumValue<kTipoNFeCodes>(ok, s);
}

QString IndSomaPISSTToStr(TIndSomaPISST value)
{
    return EnumValueToCode(value, kIndSomaPISSTCodes);
}
TIndSomaPISST StrToIndSomaPISST(bool& ok, const QString& s)
{
    return CodeToEnumValue<kIndSomaPISSTCodes>(ok, s);
}

QString IndSomaCOFINSSTToStr(TIndSomaCOFINSST value)
{
    return EnumValueToCode(value, kIndSomaCOFINSSTCodes);
}
TIndSomaCOFINSST StrToIndSomaCOFINSST(bool& ok, const QString& s)
{
    return CodeToEnumValue<kIndSomaCOFINSSTCodes>(ok, s);
}

QString CSOSNToGroupSuffix(TnfeCSOSNIcms value)
{
    return EnumValueToCode(value, kCSOSNGroupSuffixes);
}
QString CSOSNToTagPos(TnfeCSOSNIcms value)
{
    return EnumValueToCode(value, kCSOSNTagPositions);
}
QString CSTIcmsToTagPos(TnfeCSTIcms value)
{
    return EnumValueToCode(value, kCSTIcmsTagPositions);
}

} // namespace lorvane::nfe
