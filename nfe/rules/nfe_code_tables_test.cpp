#include "nfe/rules/code_table_test.h"
#include "nfe/rules/event_code_registry.h"
#include "nfe/rules/nfe_code_tables.h"

#include <gtest/gtest.h>

using namespace lorvane::nfe;
using lorvane::nfe::testing::CodeTableFamily;
using lorvane::nfe::testing::FamilyTestName;
using lorvane::nfe::testing::MakeFamily;

INSTANTIATE_TEST_SUITE_P(NFeTables, CodeTableFamily, ::testing::Values(
    MakeFamily("FinalidadeNFe", FinalidadeNFeToStr, StrToFinalidadeNFe,
        {{fnNormal, "1"}, {fnComplementar, "2"}, {fnAjuste, "3"}, {fnDevolucao, "4"}},
        fnNormal),
    MakeFamily("TipoOperacao", TipoOperacaoToStr, StrToTipoOperacao,
        {{toVendaConcessionaria, "1"}, {toFaturamentoDireto, "2"}, {toVendaDireta, "3"}, {toOutros, "0"}},
        toVendaConcessionaria),
    MakeFamily("CondicaoVeiculo", CondicaoVeiculoToStr, StrToCondicaoVeiculo,
        {{cvAcabado, "1"}, {cvInacabado, "2"}, {cvSemiAcabado, "3"}},
        cvAcabado),
    MakeFamily("TipoArma", TipoArmaToStr, StrToTipoArma,
        {{taUsoPermitido, "0"}, {taUsoRestrito, "1"}},
        taUsoPermitido),
    MakeFamily("IndEscala", IndEscalaToStr, StrToIndEscala,
        {{ieRelevante, "S"}, {ieNaoRelevante, "N"}, {ieNenhum, ""}},
        ieRelevante),
    MakeFamily("ModalidadeFrete", ModalidadeFreteToStr, StrToModalidadeFrete,
        {{mfContaEmitente, "0"}, {mfContaDestinatario, "1"}, {mfContaTerceiros, "2"},
         {mfProprioRemetente, "3"}, {mfProprioDestinatario, "4"}, {mfSemFrete, "9"}},
        mfContaEmitente),
    MakeFamily("IndIntermed", IndIntermedToStr, StrToIndIntermed,
        {{iiSemOperacao, ""}, {iiOperacaoSemIntermediador, "0"}, {iiOperacaoComIntermediador, "1"}},
        iiSemOperacao),
    MakeFamily("TpAto", TpAtoToStr, StrToTpAto,
        {{taNenhum, ""}, {taTermoAcordo, "08"}, {taRegimeEspecial, "10"}, {taAutorizacaoEspecifica, "12"}},
        taNenhum)
), FamilyTestName);

TEST(NFeEventCodes, EveryListedCodeReadsAsItsEvent)
{
    struct Row { const char* code; TnfeTpEvento event; };
    const Row rows[] = {
        {"-99999", teNaoMapeado}, {"110110", teCCe}, {"110111", teCancelamento}, {"110112", teCancSubst},
        {"110140", teEPECNFe}, {"111500", tePedProrrog1}, {"111501", tePedProrrog2},
        {"111502", teCanPedProrrog1}, {"111503", teCanPedProrrog2}, {"210200", teManifDestConfirmacao},
        {"210210", teManifDestCiencia}, {"210220", teManifDestDesconhecimento},
        {"210240", teManifDestOperNaoRealizada}, {"610600", teRegistroCTe}, {"610614", teMDFeAutorizadoComCTe},
        {"790700", teAverbacaoExportacao}, {"990900", teVistoriaSuframa}, {"990910", teConfInternalizacao},
        {"110180", teComprEntrega}, {"610554", teRegPasAutMDFeComCte}, {"610510", teRegPasNfeProMDFe},
        {"610615", teCancelamentoMDFeAutComCTe}, {"610610", teMDFeAutorizado}, {"110130", teComprEntregaNFe},
        {"110131", teCancComprEntregaNFe}, {"110150", teAtorInteressadoNFe}, {"610130", teComprEntregaCTe},
        {"610131", teCancComprEntregaCTe}, {"610601", teCTeCancelado},
    };
    for (const Row& r : rows) {
        bool ok = false;
        EXPECT_EQ(NFeEventCodeToTpEvento(ok, QString::fromUtf8(r.code)), r.event) << r.code;
        EXPECT_TRUE(ok) << r.code;
    }
    for (const char* unknown : {"", "110113", " 110111", "110111 ", "99999", "teCancelamento"}) {
        bool ok = true;
        EXPECT_EQ(NFeEventCodeToTpEvento(ok, QString::fromUtf8(unknown)), teNaoMapeado) << unknown;
        EXPECT_FALSE(ok) << unknown;
    }
}

// The registry is process-wide: each test starts and ends with it empty.
class EventCodeRegistry : public ::testing::Test {
protected:
    void SetUp() override { ClearEventCodeParsers(); }
    void TearDown() override { ClearEventCodeParsers(); }
};

namespace {
TnfeTpEvento OtherParser(bool& ok, const QString&)
{
    ok = true;
    return teGTV;
}
} // namespace

TEST_F(EventCodeRegistry, StartUpRegistersTheNFeParserOnce)
{
    RegisterNFeEventCodeParser();
    RegisterNFeEventCodeParser();
    const auto& parsers = EventCodeParsers();
    ASSERT_EQ(parsers.size(), 1);
    EXPECT_EQ(parsers[0].NomeDFe, QStringLiteral("NFE"));
    ASSERT_NE(parsers[0].StrToTpEventoMethod, nullptr);
    bool ok = false;
    EXPECT_EQ(parsers[0].StrToTpEventoMethod(ok, QStringLiteral("110111")), teCancelamento);
    EXPECT_TRUE(ok);
}

TEST_F(EventCodeRegistry, NamesAreUpperCasedAndTheFirstParserKept)
{
    AddEventCodeParser(&OtherParser, QStringLiteral("cte"));
    RegisterNFeEventCodeParser();
    AddEventCodeParser(&OtherParser, QStringLiteral("nfe"));        // same name, other case
    AddEventCodeParser(&NFeEventCodeToTpEvento, QStringLiteral("CTe"));
    const auto& parsers = EventCodeParsers();
    ASSERT_EQ(parsers.size(), 2);
    EXPECT_EQ(parsers[0].NomeDFe, QStringLiteral("CTE"));
    EXPECT_EQ(parsers[0].StrToTpEventoMethod, &OtherParser);
    EXPECT_EQ(parsers[1].NomeDFe, QStringLiteral("NFE"));
    EXPECT_EQ(parsers[1].StrToTpEventoMethod, &NFeEventCodeToTpEvento);

    ClearEventCodeParsers();
    EXPECT_TRUE(EventCodeParsers().isEmpty());
}
