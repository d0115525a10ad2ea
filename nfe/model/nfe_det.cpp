#include "nfe/model/nfe_det.h"

#include <array>
#include <new>

namespace lorvane::nfe {

namespace {

// The blocks of dropped items a thread keeps, linked through their first
// bytes. Plain data, so it stays usable while the thread ends; the keeper
// gives the blocks back then and closes it, and later items go straight
// back to the heap.
struct ItemBlocks {
    void* first;
    int count;
    bool closed;
};
thread_local ItemBlocks tItemBlocks{nullptr, 0, false};
// A thousand items, a large invoice, are kept; more go back at once.
constexpr int kKeptItemBlocks = 1024;

struct ItemBlocksKeeper {
    ~ItemBlocksKeeper()
    {
        ItemBlocks& kept = tItemBlocks;
        while (void* block = kept.first) {
            kept.first = *static_cast<void**>(block);
            ::operator delete(block);
        }
        kept.count = 0;
        kept.closed = true;
    }
};

} // namespace

void* TDetCollectionItem::operator new(std::size_t size)
{
    ItemBlocks& kept = tItemBlocks;
    if (size == sizeof(TDetCollectionItem) && kept.first) {
        void* block = kept.first;
        kept.first = *static_cast<void**>(block);
        --kept.count;
        return block;
    }
    return ::operator new(size);
}

void TDetCollectionItem::operator delete(void* block, std::size_t size) noexcept
{
    ItemBlocks& kept = tItemBlocks;
    if (size == sizeof(TDetCollectionItem) && !kept.closed && kept.count < kKeptItemBlocks) {
        // Made with the first block kept, so it ends with the thread.
        thread_local ItemBlocksKeeper keeper;
        *static_cast<void**>(block) = kept.first;
        kept.first = block;
        ++kept.count;
        return;
    }
    ::operator delete(block);
}

QString TveicProd::GetCombDescricao() const
{
    static constexpr std::array<const char16_t*, 18> kDescricoes = {
        u"01 - ALCOOL",
        u"02 - GASOLINA",
        u"03 - DIESEL",
        u"04 - GASOGENIO",
        u"05 - GAS METANO",
        u"06 - ELETRICO/FONTE INTERNA",
        u"07 - ELETRICO/FONTE EXTERNA",
        u"08 - GASOL/GAS NATURAL COMBUSTIVEL",
        u"09 - ALCOOL/GAS NATURAL COMBUSTIVEL",
        u"10 - DIESEL/GAS NATURAL COMBUSTIVEL",
        u"11 - VIDE/CAMPO/OBSERVACAO",
        u"12 - ALCOOL/GAS NATURAL VEICULAR",
        u"13 - GASOLINA/GAS NATURAL VEICULAR",
        u"14 - DIESEL/GAS NATURAL VEICULAR",
        u"15 - GAS NATURAL VEICULAR",
        u"16 - ALCOOL/GASOLINA",
        u"17 - GASOLINA/ALCOOL/GAS NATURAL",
        u"18 - GASOLINA/ELETRICO",
    };
    bool ok = false;
    const int code = tpComb.toInt(&ok); // not a whole number: no code
    if (ok && code >= 1 && code <= static_cast<int>(kDescricoes.size()))
        return QString::fromUtf16(kDescricoes[static_cast<std::size_t>(code - 1)]);
    return tpComb;
}

} // namespace lorvane::nfe
