// Interface panes: laying out the in-game pane (data/ui/ingame.xml, its texts
// split into words and measured in the default face), which happens when the
// pane opens and whenever a text it shows changes, such as after every move;
// and drawing the laid-out pane as a frame does, into an offscreen OpenGL ES
// context.
#include "Core/Dictionary.h"
#include "Core/FrameClock.h"
#include "Core/InstallDir.h"
#include "Graphics/Display.h"
#include "Graphics/Graphics.h"
#include "Graphics/OpenGL.h"
#include "Graphics/View.h"
#include "Markup/DivPane.h"
#include "Platform/EglContext.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int kWidth = 320;
constexpr int kHeight = 480;

// The context and the pane, made once, in a view like the game's.
CDivPane* InGamePane()
{
    static CDivPane* pane = [] {
        PlatformSetInstallDir(std::string(FROG_INSTALL_DIR));
        static CEglContext context;
        if (!context.CreatePbuffer(kWidth, kHeight))
            return static_cast<CDivPane*>(nullptr);
        COpenGL::Get();
        CGraphics::Get()->InitTextureUnits();
        CDisplay::SetWindowSize(Vector2<int>(kWidth, kHeight));
        CView::Default().ApplyOrtho(Vector4<int>(0, 0, kWidth, kHeight), Vector4<float>(-1.5f, -4.0f, 10.0f, 15.0f));
        CRefPtr<CDivPane> made = CDivPane::Load("ingame");
        if (made->GetChildren().empty())
            return static_cast<CDivPane*>(nullptr);
        made->PlaceOnScreen();
        CDivPane* kept = made.Get();
        kept->AddRef();
        return kept;
    }();
    return pane;
}

void BM_LayOutTheInGamePane(benchmark::State& state)
{
    CDivPane* pane = InGamePane();
    if (!pane)
    {
        state.SkipWithError("no context or no data/ui/ingame.xml");
        return;
    }
    int moves = 0;
    for (auto _ : state)
    {
        // A move changes the figure, which lays the pane out again.
        CDictionary::Get()->SetText("puz_moved", std::to_string(++moves % 100));
        pane->Rebuild();
        benchmark::DoNotOptimize(pane->GetInnerLine());
    }
}
BENCHMARK(BM_LayOutTheInGamePane);

void BM_DrawTheInGamePane(benchmark::State& state)
{
    CDivPane* pane = InGamePane();
    if (!pane)
    {
        state.SkipWithError("no context or no data/ui/ingame.xml");
        return;
    }
    pane->Draw();
    for (auto _ : state)
    {
        CFrameClock::NextFrame();
        CFrameClock::Advance(25);
        pane->Draw();
    }
    glFinish();
}
BENCHMARK(BM_DrawTheInGamePane);
} // namespace
