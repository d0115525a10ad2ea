#include "nfe/model/nfe_det.h"

#include <array>

namespace lorvane::nfe {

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
