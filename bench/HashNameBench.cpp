// Throughput of HashName over the kind of names the engine looks up every
// frame: scopes, modes, layers, receiver ids and rule paths.
#include "Core/HashName.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = {
        "maingame",
        "frontend",
        "ui/startpane",
        "puzzle1000",
        "puzzle/closeenough",
        "ui/dragdistancemin",
        "currenthistory",
        "layerboardpetals",
        "global_scope_receiver_keys",
        "fonts/statistics-frame-large-i",
        "materials/pond_surface_lightrays_blue",
        "particles/entice_sparkle_trail_long_01x",
    };
    return names;
}

void BM_HashName(benchmark::State& state)
{
    const std::vector<std::string>& names = Names();
    size_t bytes = 0;
    for (const std::string& name : names)
        bytes += name.size();

    for (auto _ : state)
    {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(HashName(name.c_str()));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_HashName);

} // namespace
