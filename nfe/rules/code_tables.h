#pragma once

// The general NF-e vocabulary: enumerations kept by the document model and the
// code tables that turn them into the XML codes and back.
//
// Every enumeration is one byte holding its ordinal. Each coded enumeration has
// a writer function (...ToStr: empty text for a value no pair holds) and a
// reader function (StrTo...: letter case ignored, last matching pair wins, no
// match gives ok = false and the value of the table's first pair).

#include <QString>

#include <cstdint>

namespace lorvane::nfe {

// ---- enumerations with a code table (comment: the XML tag they serve) ----

// indPag
enum TnfeIndicadorPagamento : uint8_t {
    ipVista, ipPrazo, ipOutras, ipNenhum
};

// tpImp
enum TnfeTipoImpressao : uint8_t {
    tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica
};

// tpEmis
enum TnfeTipoEmissao : uint8_t {
    teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine
};

// tpAmb
enum TnfeTipoAmbiente : uint8_t {
    taProducao, taHomologacao
};

// procEmi
enum TnfeProcessoEmissao : uint8_t {
    peAplicativoContribuinte, peAvulsaFisco, peAvulsaContribuinte, peContribuinteAplicativoFisco
};

// orig
enum TnfeOrigemMercadoria : uint8_t {
    oeNacional, oeEstrangeiraImportacaoDireta, oeEstrangeiraAdquiridaBrasil,
    oeNacionalConteudoImportacaoSuperior40, oeNacionalProcessosBasicos,
    oeNacionalConteudoImportacaoInferiorIgual40, oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar, oeNacionalConteudoImportacaoSuperior70, oeReservadoParaUsoFuturo,
    oeVazio
};

// CSOSN
enum TnfeCSOSNIcms : uint8_t {
    csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300, csosn400, csosn500,
    csosn900
};

// CST of ICMS. The partition and repasse variants (cstPart.., cstRep..) are
// written with their plain situation code and read only from suffixed codes.
enum TnfeCSTIcms : uint8_t {
    cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70, cst80, cst81, cst90,
    cstPart10, cstPart90, cstRep41, cstVazio, cstICMSOutraUF, cstICMSSN, cstRep60
};

// modBC
enum TnfeDeterminacaoBaseIcms : uint8_t {
    dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao, dbiNenhum
};

// modBCST
enum TnfeDeterminacaoBaseIcmsST : uint8_t {
    dbisPrecoTabelado, dbisListaNegativa, dbisListaPositiva, dbisListaNeutra, dbisMargemValorAgregado,
    dbisPauta, dbisValordaOperacao
};

// motDesICMS
enum TnfeMotivoDesoneracaoICMS : uint8_t {
    mdiTaxi, mdiDeficienteFisico, mdiProdutorAgropecuario, mdiFrotistaLocadora, mdiDiplomaticoConsular,
    mdiAmazoniaLivreComercio, mdiSuframa, mdiVendaOrgaosPublicos, mdiOutros, mdiDeficienteCondutor,
    mdiDeficienteNaoCondutor, mdiOrgaoFomento, mdiOlimpiadaRio2016, mdiSolicitadoFisco
};

// CST of IPI
enum TnfeCstIpi : uint8_t {
    ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05, ipi51, ipi52, ipi53, ipi54, ipi55
};

// CST of PIS
enum TnfeCstPis : uint8_t {
    pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49, pis50, pis51, pis52, pis53, pis54,
    pis55, pis56, pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67, pis70, pis71, pis72, pis73, pis74,
    pis75, pis98, pis99
};

// CST of COFINS
enum TnfeCstCofins : uint8_t {
    cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49, cof50, cof51, cof52, cof53, cof54,
    cof55, cof56, cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67, cof70, cof71, cof72, cof73, cof74,
    cof75, cof98, cof99
};

// indProc
enum TnfeIndicadorProcesso : uint8_t {
    ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipOutros
};

// CRT; an absent CRT (empty code) reads as crtRegimeNormal, which is written "3".
// "4" (Simples Nacional, MEI) exists from layout 4.00.
enum TnfeCRT : uint8_t {
    crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal, crtSimplesNacionalMEI
};

// indTot; an unknown code reads as itNaoSomaTotalNFe
enum TnfeIndicadorTotal : uint8_t {
    itSomaTotalNFe, itNaoSomaTotalNFe
};

// mod of a referenced fiscal-printer coupon
enum TnfeECFModRef : uint8_t {
    ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D
};

// cSitTrib
enum TnfeISSQNcSitTrib : uint8_t {
    ISSQNcSitTribVazio, ISSQNcSitTribNORMAL, ISSQNcSitTribRETIDA, ISSQNcSitTribSUBSTITUTA,
    ISSQNcSitTribISENTA
};

// idDest
enum TnfeDestinoOperacao : uint8_t {
    doInterna, doInterestadual, doExterior
};

// indFinal
enum TnfeConsumidorFinal : uint8_t {
    cfNao, cfConsumidorFinal
};

// indPres
enum TnfePresencaComprador : uint8_t {
    pcNao, pcPresencial, pcInternet, pcTeleatendimento, pcEntregaDomicilio, pcPresencialForaEstabelecimento,
    pcOutros
};

// tPag
enum TnfeFormaPagamento : uint8_t {
    fpDinheiro, fpCheque, fpCartaoCredito, fpCartaoDebito, fpCreditoLoja, fpValeAlimentacao, fpValeRefeicao,
    fpValePresente, fpValeCombustivel, fpDuplicataMercantil, fpBoletoBancario, fpDepositoBancario,
    fpPagamentoInstantaneo, fpTransfBancario, fpProgramaFidelidade, fpSemPagamento, fpRegimeEspecial, fpOutro
};

// tBand
enum TnfeBandeiraCartao : uint8_t {
    bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred, bcDinersClub, bcElo, bcHipercard, bcAura, bcCabal,
    bcAlelo, bcBanesCard, bcCalCard, bcCredz, bcDiscover, bcGoodCard, bcGreenCard, bcHiper, bcJcB, bcMais,
    bcMaxVan, bcPolicard, bcRedeCompras, bcSodexo, bcValeCard, bcVerocheque, bcVR, bcTicket, bcOutros
};

// cRegTrib; RTISSNenhum is "0" and what an unknown code reads as
enum TnfeRegTribISSQN : uint8_t {
    RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais, RTISSCooperativa, RTISSMEI,
    RTISSMEEPP, RTISSNenhum
};

// indIEDest
enum TnfeindIEDest : uint8_t {
    inContribuinte, inIsento, inNaoContribuinte
};

// tpViaTransp
enum TnfeTipoViaTransp : uint8_t {
    tvMaritima, tvFluvial, tvLacustre, tvAerea, tvPostal, tvFerroviaria, tvRodoviaria, tvConduto,
    tvMeiosProprios, tvEntradaSaidaFicta, tvCourier, tvEmMaos, tvPorReboque
};

// tpIntermedio
enum TnfeTipoIntermedio : uint8_t {
    tiContaPropria, tiContaOrdem, tiEncomenda
};

// indISS
enum TnfeindISS : uint8_t {
    iiExigivel, iiNaoIncidencia, iiIsencao, iiExportacao, iiImunidade, iiExigSuspDecisaoJudicial,
    iiExigSuspProcessoAdm
};

// indIncentivo
enum TnfeindIncentivo : uint8_t {
    iiSim, iiNao
};

// tpIntegra
enum TtpIntegra : uint8_t {
    tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado
};

// tpNF
enum TnfeTipoNFe : uint8_t {
    tnEntrada, tnSaida
};

// indSomaPISST
enum TIndSomaPISST : uint8_t {
    ispNenhum, ispPISSTNaoCompoe, ispPISSTCompoe
};

// indSomaCOFINSST
enum TIndSomaCOFINSST : uint8_t {
    iscNenhum, iscCOFINSSTNaoCompoe, iscCOFINSSTCompoe
};

// Three enumerations also hold 255, which is no member: the value was not
// informed. It is written as the empty code and the empty code reads as 255.
inline constexpr uint8_t kValorNaoInformado = 255;
inline constexpr TnfeDeterminacaoBaseIcmsST kDeterminacaoBaseIcmsSTNaoInformado =
    static_cast<TnfeDeterminacaoBaseIcmsST>(kValorNaoInformado);
inline constexpr TnfeMotivoDesoneracaoICMS kMotivoDesoneracaoICMSNaoInformado =
    static_cast<TnfeMotivoDesoneracaoICMS>(kValorNaoInformado);
inline constexpr TnfeBandeiraCartao kBandeiraCartaoNaoInformada =
    static_cast<TnfeBandeiraCartao>(kValorNaoInformado);

// ---- enumerations without a code table ----

// Field kinds of the XML field generator.
enum TnfeTipoCampo : uint8_t {
    tcStr, tcInt, tcDat, tcDatHor, tcEsp, tcDe2, tcDe3, tcDe4, tcDe5, tcDe6, tcDe7, tcDe8, tcDe10, tcHor,
    tcDatCFe, tcHorCFe, tcDatVcto, tcDatHorCFe, tcBoolStr, tcStrOrig, tcNumStr, tcInt64
};

// File format the writer produces.
enum TnfeFormatoGravacao : uint8_t {
    fgXML, fgTXT
};

// When the writer emits the signature block.
enum TnfeTagAssinatura : uint8_t {
    taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada
};

// Writer option: when an optional tag is forced out.
enum TForcarGeracaoTag : uint8_t {
    fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre
};

// ISSQN retention flag.
enum TnfeindISSRet : uint8_t {
    iirSim, iirNao
};

// Event types of the fiscal documents (read from the event codes of each document kind).
enum TnfeTpEvento : uint8_t {
    teNaoMapeado, teCCe, teCancelamento, teManifDestConfirmacao, teManifDestCiencia,
    teManifDestDesconhecimento, teManifDestOperNaoRealizada, teEncerramento, teEPEC, teInclusaoCondutor,
    teMultiModal, teRegistroPassagem, teRegistroPassagemBRId, teEPECNFe, teRegistroCTe,
    teRegistroPassagemNFeCancelado, teRegistroPassagemNFeRFID, teCTeCancelado, teMDFeCancelado,
    teVistoriaSuframa, tePedProrrog1, tePedProrrog2, teCanPedProrrog1, teCanPedProrrog2, teEventoFiscoPP1,
    teEventoFiscoPP2, teEventoFiscoCPP1, teEventoFiscoCPP2, teRegistroPassagemNFe, teConfInternalizacao,
    teCTeAutorizado, teMDFeAutorizado, tePrestDesacordo, teGTV, teMDFeAutorizado2, teNaoEmbarque,
    teMDFeCancelado2, teMDFeAutorizadoComCTe, teRegPasNfeProMDFe, teRegPasNfeProMDFeCte,
    teRegPasAutMDFeComCte, teCancelamentoMDFeAutComCTe, teAverbacaoExportacao, teAutCteComplementar,
    teCancCteComplementar, teCTeSubstituicao, teCTeAnulacao, teLiberacaoEPEC, teLiberacaoPrazoCanc,
    teAutorizadoRedespacho, teautorizadoRedespIntermed, teAutorizadoSubcontratacao,
    teautorizadoServMultimodal, teCancSubst, teAlteracaoPoltrona, teComprEntrega, teCancComprEntrega,
    teInclusaoDFe, teAutorizadoSubstituicao, teAutorizadoAjuste, teLiberacaoPrazoCancelado,
    tePagamentoOperacao, teExcessoBagagem, teEncerramentoFisco, teComprEntregaNFe, teCancComprEntregaNFe,
    teAtorInteressadoNFe, teComprEntregaCTe, teCancComprEntregaCTe, teConfirmaServMDFe,
    teAlteracaoPagtoServMDFe
};

// ---- conversions ----

QString IndicadorPagamentoToStr(TnfeIndicadorPagamento value);
TnfeIndicadorPagamento StrToIndicadorPagamento(bool& ok, const QString& s);

QString TipoImpressaoToStr(TnfeTipoImpressao value);
TnfeTipoImpressao StrToTipoImpressao(bool& ok, const QString& s);

QString TipoEmissaoToStr(TnfeTipoEmissao value);
TnfeTipoEmissao StrToTipoEmissao(bool& ok, const QString& s);

QString TipoAmbienteToStr(TnfeTipoAmbiente value);
TnfeTipoAmbiente StrToTipoAmbiente(bool& ok, const QString& s);

QString ProcessoEmissaoToStr(TnfeProcessoEmissao value);
TnfeProcessoEmissao StrToProcessoEmissao(bool& ok, const QString& s);

QString OrigemMercadoriaToStr(TnfeOrigemMercadoria value);
TnfeOrigemMercadoria StrToOrigemMercadoria(bool& ok, const QString& s);

QString CSOSNIcmsToStr(TnfeCSOSNIcms value);
TnfeCSOSNIcms StrToCSOSNIcms(bool& ok, const QString& s);

QString CSTIcmsToStr(TnfeCSTIcms value);
TnfeCSTIcms StrToCSTIcms(bool& ok, const QString& s);

QString DeterminacaoBaseIcmsToStr(TnfeDeterminacaoBaseIcms value);
TnfeDeterminacaoBaseIcms StrToDeterminacaoBaseIcms(bool& ok, const QString& s);

QString DeterminacaoBaseIcmsSTToStr(TnfeDeterminacaoBaseIcmsST value);
TnfeDeterminacaoBaseIcmsST StrToDeterminacaoBaseIcmsST(bool& ok, const QString& s);

QString MotivoDesoneracaoICMSToStr(TnfeMotivoDesoneracaoICMS value);
TnfeMotivoDesoneracaoICMS StrToMotivoDesoneracaoICMS(bool& ok, const QString& s);

QString CstIpiToStr(TnfeCstIpi value);
TnfeCstIpi StrToCstIpi(bool& ok, const QString& s);

QString CstPisToStr(TnfeCstPis value);
TnfeCstPis StrToCstPis(bool& ok, const QString& s);

QString CstCofinsToStr(TnfeCstCofins value);
TnfeCstCofins StrToCstCofins(bool& ok, const QString& s);

QString IndicadorProcessoToStr(TnfeIndicadorProcesso value);
TnfeIndicadorProcesso StrToIndicadorProcesso(bool& ok, const QString& s);

QString CRTToStr(TnfeCRT value);
TnfeCRT StrToCRT(bool& ok, const QString& s);

QString IndicadorTotalToStr(TnfeIndicadorTotal value);
TnfeIndicadorTotal StrToIndicadorTotal(bool& ok, const QString& s);

QString ECFModRefToStr(TnfeECFModRef value);
TnfeECFModRef StrToECFModRef(bool& ok, const QString& s);

QString ISSQNcSitTribToStr(TnfeISSQNcSitTrib value);
TnfeISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, const QString& s);

QString DestinoOperacaoToStr(TnfeDestinoOperacao value);
TnfeDestinoOperacao StrToDestinoOperacao(bool& ok, const QString& s);

QString ConsumidorFinalToStr(TnfeConsumidorFinal value);
TnfeConsumidorFinal StrToConsumidorFinal(bool& ok, const QString& s);

QString PresencaCompradorToStr(TnfePresencaComprador value);
TnfePresencaComprador StrToPresencaComprador(bool& ok, const QString& s);

QString FormaPagamentoToStr(TnfeFormaPagamento value);
TnfeFormaPagamento StrToFormaPagamento(bool& ok, const QString& s);

QString BandeiraCartaoToStr(TnfeBandeiraCartao value);
TnfeBandeiraCartao StrToBandeiraCartao(bool& ok, const QString& s);

QString RegTribISSQNToStr(TnfeRegTribISSQN value);
TnfeRegTribISSQN StrToRegTribISSQN(bool& ok, const QString& s);

QString IndIEDestToStr(TnfeindIEDest value);
TnfeindIEDest StrToIndIEDest(bool& ok, const QString& s);

QString TipoViaTranspToStr(TnfeTipoViaTransp value);
TnfeTipoViaTransp StrToTipoViaTransp(bool& ok, const QString& s);

QString TipoIntermedioToStr(TnfeTipoIntermedio value);
TnfeTipoIntermedio StrToTipoIntermedio(bool& ok, const QString& s);

QString IndISSToStr(TnfeindISS value);
TnfeindISS StrToIndISS(bool& ok, const QString& s);

QString IndIncentivoToStr(TnfeindIncentivo value);
TnfeindIncentivo StrToIndIncentivo(bool& ok, const QString& s);

QString TpIntegraToStr(TtpIntegra value);
TtpIntegra StrToTpIntegra(bool& ok, const QString& s);

QString TipoNFeToStr(TnfeTipoNFe value);
TnfeTipoNFe StrToTipoNFe(bool& ok, const QString& s);

QString IndSomaPISSTToStr(TIndSomaPISST value);
TIndSomaPISST StrToIndSomaPISST(bool& ok, const QString& s);

QString IndSomaCOFINSSTToStr(TIndSomaCOFINSST value);
TIndSomaCOFINSST StrToIndSomaCOFINSST(bool& ok, const QString& s);

// ---- ICMS group helpers of the writer ----

// Suffix of the Simples Nacional ICMS group name, appended to "ICMSSN".
QString CSOSNToGroupSuffix(TnfeCSOSNIcms value);
// Layout position of the Simples Nacional ICMS group, appended to "N".
QString CSOSNToTagPos(TnfeCSOSNIcms value);
// Layout position of the ICMS group of a situation code, appended to "N";
// empty for the members that have no group of their own.
QString CSTIcmsToTagPos(TnfeCSTIcms value);

} // namespace lorvane::nfe
