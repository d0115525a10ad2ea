#include "nfe/rules/nfe_code_tables.h"

#include "nfe/rules/code_table.h"
#include "nfe/rules/event_code_registry.h"

namespace lorvane::nfe {

namespace {

constexpr CodePair<TnfeFinalidadeNFe> kFinalidadeNFeCodes[] = {
    {u"1", fnNormal}, {u"2", fnComplementar}, {u"3", fnAjuste}, {u"4", fnDevolucao}
};

constexpr CodePair<TnfeTipoOperacao> kTipoOperacaoCodes[] = {
    {u"1", toVendaConcessionaria}, {u"2", toFaturamentoDireto}, {u"3", toVendaDireta}, {u"0", toOutros}
};

constexpr CodePair<TnfeCondicaoVeiculo> kCondicaoVeiculoCodes[] = {
    {u"1", cvAcabado}, {u"2", cvInacabado}, {u"3", cvSemiAcabado}
};

constexpr CodePair<TnfeTipoArma> kTipoArmaCodes[] = {
    {u"0", taUsoPermitido}, {u"1", taUsoRestrito}
};

constexpr CodePair<TnfeIndEscala> kIndEscalaCodes[] = {
    {u"S", ieRelevante}, {u"N", ieNaoRelevante}, {u"", ieNenhum}
};

constexpr CodePair<TnfeModalidadeFrete> kModalidadeFreteCodes[] = {
    {u"0", mfContaEmitente}, {u"1", mfContaDestinatario}, {u"2", mfContaTerceiros},
    {u"3", mfProprioRemetente}, {u"4", mfProprioDestinatario}, {u"9", mfSemFrete}
};

constexpr CodePair<TindIntermed> kIndIntermedCodes[] = {
    {u"", iiSemOperacao}, {u"0", iiOperacaoSemIntermediador}, {u"1", iiOperacaoComIntermediador}
};

constexpr CodePair<TtpAto> kTpAtoCodes[] = {
    {u"", taNenhum}, {u"08", taTermoAcordo}, {u"10", taRegimeEspecial}, {u"12", taAutorizacaoEspecifica}
};

// "-99999" leads so that an unknown code falls back to teNaoMapeado.
constexpr CodePair<TnfeTpEvento> kNFeEventCodes[] = {
    {u"-99999", teNaoMapeado}, {u"110110", teCCe}, {u"110111", teCancelamento},
    {u"110112", teCancSubst}, {u"110140", teEPECNFe}, {u"111500", tePedProrrog1},
    {u"111501", tePedProrrog2}, {u"111502", teCanPedProrrog1}, {u"111503", teCanPedProrrog2},
    {u"210200", teManifDestConfirmacao}, {u"210210", teManifDestCiencia},
    {u"210220", teManifDestDesconhecimento}, {u"210240", teManifDestOperNaoRealizada},
    {u"610600", teRegistroCTe}, {u"610614", teMDFeAutorizadoComCTe}, {u"790700", teAverbacaoExportacao},
    {u"990900", teVistoriaSuframa}, {u"990910", teConfInternalizacao}, {u"110180", teComprEntrega},
    {u"610554", teRegPasAutMDFeComCte}, {u"610510", teRegPasNfeProMDFe},
    {u"610615", teCancelamentoMDFeAutComCTe}, {u"610610", teMDFeAutorizado},
    {u"110130", teComprEntregaNFe}, {u"110131", teCancComprEntregaNFe}, {u"110150", teAtorInteressadoNFe},
    {u"610130", teComprEntregaCTe}, {u"610131", teCancComprEntregaCTe}, {u"610601", teCTeCancelado}
};

} // namespace

QString FinalidadeNFeToStr(TnfeFinalidadeNFe value)
{
    return EnumValueToCode(value, kFinalidadeNFeCodes);
}
TnfeFinalidadeNFe StrToFinalidadeNFe(bool& ok, const QString& s)
{
    return CodeToEnumValue<kFinalidadeNFeCodes>(ok, s);
}

QString TipoOperacaoToStr(TnfeTipoOperacao value)
{
    return EnumValueToCode(value, kTipoOperacaoCodes);
}
TnfeTipoOperacao StrToTipoOperacao(bool& ok, const QString& s)
{
    return CodeToEnumValue<kTipoOperacaoCodes>(ok, s);
}

QString CondicaoVeiculoToStr(TnfeCondicaoVeiculo value)
{
    return EnumValueToCode(value, kCondicaoVeiculoCodes);
}
TnfeCondicaoVeiculo StrToCondicaoVeiculo(bool& ok, const QString& s)
{
    return CodeToEnumValue<kCondicaoVeiculoCodes>(ok, s);
}

QString TipoArmaToStr(TnfeTipoArma value)
{
    return EnumValueToCode(value, kTipoArmaCodes);
}
TnfeTipoArma StrToTipoArma(bool& ok, const QString& s)
{
    return CodeToEnumValue<kTipoArmaCodes>(ok, s);
}

QString IndEscalaToStr(TnfeIndEscala value)
{
    return EnumValueToCode(value, kIndEscalaCodes);
}
TnfeIndEscala StrToIndEscala(bool& ok, const QString& s)
{
    return CodeToEnumValue<kIndEscalaCodes>(ok, s);
}

QString ModalidadeFreteToStr(TnfeModalidadeFrete value)
{
    return EnumValueToCode(value, kModalidadeFreteCodes);
}
TnfeModalidadeFrete StrToModalidadeFrete(bool& ok, const QString& s)
{
    return CodeToEnumValue<kModalidadeFreteCodes>(ok, s);
}

QString IndIntermedToStr(TindIntermed value)
{
    return EnumValueToCode(value, kIndIntermedCodes);
}
TindIntermed StrToIndIntermed(bool& ok, const QString& s)
{
    return CodeToEnumValue<kIndIntermedCodes>(ok, s);
}

QString TpAtoToStr(TtpAto value)
{
    return EnumValueToCode(value, kTpAtoCodes);
}
TtpAto StrToTpAto(bool& ok, const QString& s)
{
    return CodeToEnumValue<kTpAtoCodes>(ok, s);
}

TnfeTpEvento NFeEventCodeToTpEvento(bool& ok, const QString& s)
{
    return CodeToEnumValue<kNFeEventCodes>(ok, s);
}

void RegisterNFeEventCodeParser()
{
    AddEventCodeParser(&NFeEventCodeToTpEvento, QStringLiteral("NFe"));
}

} // namespace lorvane::nfe
