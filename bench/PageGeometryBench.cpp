// The page flip's pages: posing both pages of a turn (turn, relief, curl) on
// the grids a full-screen page flip builds, eight cells per view unit of the
// game's critical view (10 x 15 units) on a 320 x 480 and a 1080 x 1620
// screen, with a whole-pane relief and a dozen round dimples; once per frame
// of a turn, so its time is one frame's cost.
#include "Game/ScreenFlip.h"

#include <benchmark/benchmark.h>

namespace
{
void PosePages(benchmark::State& state)
{
    const float w = static_cast<float>(state.range(0));
    const float h = w * 1.5f;
    CScreenFlip flip;
    flip.GetFromPage().Build(0, 0, w, h, 10 * 8 + 1, 15 * 8 + 1);
    flip.GetNextPage().Build(0, 0, w, h, 10 * 8 + 1, 15 * 8 + 1);
    std::vector<CDimple> dimples{CDimple{w / 2, h / 2, 0, w / 2 - 20, h / 2 - 20, 20}};
    for (int i = 0; i < 12; ++i)
        dimples.push_back(CDimple{w * (i % 4 + 1) / 5, h * (i / 4 + 1) / 4, w / 12, 0, 0, 8});
    flip.GetFromDimples() = dimples;
    flip.GetNextDimples() = dimples;
    float t = 0.0f;
    for (auto _ : state)
    {
        flip.PosePages(t, Vector2<float>(w, h));
        benchmark::DoNotOptimize(flip.GetFromPage().positions.data());
        t += 0.01f;
        if (t > 1.0f)
            t = 0.0f;
    }
    state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(flip.GetFromPage().positions.size()));
}
} // namespace

BENCHMARK(PosePages)->Arg(320)->Arg(1080)->Unit(benchmark::kMicrosecond);
