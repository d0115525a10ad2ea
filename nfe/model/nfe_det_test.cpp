#include "nfe/model/nfe_det.h"

#include <gtest/gtest.h>

#include <thread>

using namespace lorvane::nfe;
using lorvane::core::Currency;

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

// Item blocks are kept and handed out again: an item made in a block an
// earlier item filled starts with every value at its default, and items
// made and dropped on threads of their own, which then end, come and go as
// on the main thread (the sanitizer run checks the blocks themselves).
TEST(NFeItems, ItemsMadeInKeptBlocksStartAfresh)
{
    auto fillAll = [](TDetCollection& det, int count) {
        for (int i = 0; i < count; ++i) {
            TDetCollectionItem& item = det.New();
            item.Prod.cProd = QStringLiteral("P%1").arg(i);
            item.Prod.xProd = QStringLiteral("PRODUTO %1").arg(i);
            item.Prod.NVE.New().NVE = QStringLiteral("AA0001");
            item.infAdProd = QStringLiteral("NOTA");
            item.pDevol = Currency::fromRaw(12345);
        }
    };
    const TDetCollectionItem fresh;
    auto round = [&] {
        TDetCollection det;
        fillAll(det, 1500); // more than are kept
        det.Clear();
        for (int i = 0; i < 1500; ++i)
            if (!(det.New() == fresh))
                return false;
        return true;
    };
    EXPECT_TRUE(round());
    EXPECT_TRUE(round());
    bool onThreads = true;
    for (int t = 0; t < 3; ++t) {
        std::thread worker([&] { onThreads = round() && onThreads; });
        worker.join();
    }
    EXPECT_TRUE(onThreads);
    // Items dropped on another thread than the one that made them.
    TDetCollection made;
    fillAll(made, 300);
    std::thread dropper([&] { made.Clear(); });
    dropper.join();
    EXPECT_TRUE(round());
}
