// Macro expansion over texts of many macros, as generated SQL and report
// texts hold them: the time must grow with the text, not with its square.
#include "core/util/string_routines.h"

#include <benchmark/benchmark.h>

#include <QHash>

using lorvane::core::ExpandMacros;

namespace {

// N groups of a macro, an empty one and a macro whose value is a macro.
void BM_ExpandMacros(benchmark::State& state)
{
    const QString text = QStringLiteral("[$a] [$] [$b]|").repeated(state.range(0));
    const auto resolver = [](const QString& name) { return name == QLatin1String("b") ? QStringLiteral("[$a]") : QStringLiteral("A"); };
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpandMacros(text, QStringLiteral("[$"), QLatin1Char(']'), resolver));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExpandMacros)->RangeMultiplier(4)->Range(250, 16000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
