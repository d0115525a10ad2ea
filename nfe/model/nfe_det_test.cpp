#include "nfe/model/nfe_det.h"

#include <gtest/gtest.h>

using namespace lorvane::nfe;

TEST(NFeVehicle, FuelTypeDescriptionByNumberOrTheTextItself)
{
    struct Case {
        const char* tpComb;
        const char* descricao;
    };
    const Case cases[] = {
        {"01", "01 - ALCOOL"},
        {"02", "02 - GASOLINA"},
        {"2", "02 - GASOLINA"},
        {"6", "06 - ELETRICO/FONTE INTERNA"},
        {"11", "11 - VIDE/CAMPO/OBSERVACAO"},
        {"16", "16 - ALCOOL/GASOLINA"},
        {"18", "18 - GASOLINA/ELETRICO"},
        {"19", "19"},
        {"0", "0"},
        {"-2", "-2"},
        {"2A", "2A"},
        {"GASOLINA", "GASOLINA"},
        {"", ""},
    };
    for (const Case& c : cases) {
        TveicProd veic;
        veic.tpComb = QString::fromLatin1(c.tpComb);
        EXPECT_EQ(veic.CombDescricao(), QString::fromLatin1(c.descricao)) << c.tpComb;
        EXPECT_EQ(veic.GetCombDescricao(), QString::fromLatin1(c.descricao)) << c.tpComb;
    }
}
