// Text on screen: laying out a 200-character run in the game's default face
// (data/fonts/sans.fnt, as generated), and drawing 50 cached runs as a frame
// of interface text does, into an offscreen OpenGL ES context.
#include "Core/FrameClock.h"
#include "Core/Singleton.h"
#include "Graphics/Display.h"
#include "Graphics/Font.h"
#include "Core/FontDescription.h"
#include "Graphics/Graphics.h"
#include "Graphics/OpenGL.h"
#include "Graphics/View.h"
#include "Platform/EglContext.h"
#include "Core/InstallDir.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int kSize = 256;

// The context and the default font, made once.
CFont* DefaultFont()
{
    static CFont* font = [] {
        PlatformSetInstallDir(std::string(FROG_INSTALL_DIR));
        static CEglContext context;
        if (!context.CreatePbuffer(kSize, kSize))
            return static_cast<CFont*>(nullptr);
        COpenGL::Get();
        CGraphics::Get()->InitTextureUnits();
        CDisplay::SetWindowSize(Vector2<int>(kSize, kSize));
        CRefPtr<CFont> made = CFont::Create("sans", CFont::kRegular);
        if (!made->IsLoaded())
            return static_cast<CFont*>(nullptr);
        CFont* kept = made.Get();
        kept->AddRef();
        return kept;
    }();
    return font;
}

std::string Text(int length, int salt)
{
    static const std::string words =
        "The frog stretches one foot to the next knob, the lily pads sway and the pond keeps its secrets; "
        "\xC3\xA9t\xC3\xA9 \xC3\xA0 l'\xC3\xA9tang, Fr\xC3\xB6sche qu\xC3\xA4ken. ";
    std::string text = std::to_string(salt) + " ";
    while (static_cast<int>(text.size()) < length)
        text += words;
    text.resize(static_cast<size_t>(length));
    return text;
}

void BM_LayOutA200CharacterRun(benchmark::State& state)
{
    CFont* font = DefaultFont();
    if (!font)
    {
        state.SkipWithError("no GL context or no generated font");
        return;
    }
    const std::string text = Text(200, 0);
    for (auto _ : state)
    {
        CRefPtr<CPrint> run = font->GetPrint(text, false);
        benchmark::DoNotOptimize(run->GetExtent());
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_LayOutA200CharacterRun);

void BM_Draw50CachedRuns(benchmark::State& state)
{
    CFont* font = DefaultFont();
    if (!font)
    {
        state.SkipWithError("no GL context or no generated font");
        return;
    }
    std::vector<std::string> texts;
    for (int i = 0; i < 50; ++i)
        texts.push_back(Text(24, i));
    CView screen = CView::PushScreen();
    for (auto _ : state)
    {
        CGraphics::Get()->ResetStateCache();
        CFrameClock::NextFrame();
        for (int i = 0; i < 50; ++i)
            font->DrawText(texts[static_cast<size_t>(i)], Vector2<float>(4.0f, 5.0f * static_cast<float>(i)), 14.0f,
                           Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f));
        // Wait for the GL, so the time is that of the frame's drawing.
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_Draw50CachedRuns);
} // namespace
