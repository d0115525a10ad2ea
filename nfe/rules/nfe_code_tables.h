#pragma once

// The vocabulary of the NF-e document alone (purpose, vehicle and weapon
// details, scale indicator, freight, intermediary, concession act) and the
// parser of NF-e event-type codes. Same lookup rules as the general tables.

#include "nfe/rules/code_tables.h"

#include <QString>

#include <cstdint>

namespace lorvane::nfe {

// finNFe
enum TnfeFinalidadeNFe : uint8_t {
    fnNormal, fnComplementar, fnAjuste, fnDevolucao
};

// tpOp of a new vehicle
enum TnfeTipoOperacao : uint8_t {
    toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros
};

// condVeic
enum TnfeCondicaoVeiculo : uint8_t {
    cvAcabado, cvInacabado, cvSemiAcabado
};

// tpArma
enum TnfeTipoArma : uint8_t {
    taUsoPermitido, taUsoRestrito
};

// indEscala
enum TnfeIndEscala : uint8_t {
    ieRelevante, ieNaoRelevante, ieNenhum
};

// modFrete
enum TnfeModalidadeFrete : uint8_t {
    mfContaEmitente, mfContaDestinatario, mfContaTerceiros, mfProprioRemetente, mfProprioDestinatario,
    mfSemFrete
};

// indIntermed
enum TindIntermed : uint8_t {
    iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador
};

// tpAto of a referenced process
enum TtpAto : uint8_t {
    taNenhum, taTermoAcordo, taRegimeEspecial, taAutorizacaoEspecifica
};

QString FinalidadeNFeToStr(TnfeFinalidadeNFe value);
TnfeFinalidadeNFe StrToFinalidadeNFe(bool& ok, const QString& s);

QString TipoOperacaoToStr(TnfeTipoOperacao value);
TnfeTipoOperacao StrToTipoOperacao(bool& ok, const QString& s);

QString CondicaoVeiculoToStr(TnfeCondicaoVeiculo value);
TnfeCondicaoVeiculo StrToCondicaoVeiculo(bool& ok, const QString& s);

QString TipoArmaToStr(TnfeTipoArma value);
TnfeTipoArma StrToTipoArma(bool& ok, const QString& s);

QString IndEscalaToStr(TnfeIndEscala value);
TnfeIndEscala StrToIndEscala(bool& ok, const QString& s);

QString ModalidadeFreteToStr(TnfeModalidadeFrete value);
TnfeModalidadeFrete StrToModalidadeFrete(bool& ok, const QString& s);

QString IndIntermedToStr(TindIntermed value);
TindIntermed StrToIndIntermed(bool& ok, const QString& s);

QString TpAtoToStr(TtpAto value);
TtpAto StrToTpAto(bool& ok, const QString& s);

// Event-type code of an NF-e event ("110111" is a cancellation). Any code not
// listed gives teNaoMapeado with ok = false.
TnfeTpEvento NFeEventCodeToTpEvento(bool& ok, const QString& s);

// Registers NFeEventCodeToTpEvento under "NFe" in the event-code parser
// registry; called once by the program's start-up (a second call adds nothing).
void RegisterNFeEventCodeParser();

} // namespace lorvane::nfe
