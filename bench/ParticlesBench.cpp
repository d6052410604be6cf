// Processor time of the particle system at the size of a busy scene: 2,000
// live particles updated (keys, motion, quads) and drawn as one batch into an
// off-screen GL ES 1.1 context (Mesa's software renderer), one frame per
// iteration. A frame of the game has 25 ms for everything.
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/MersenneTwister.h"
#include "Core/XmlNode.h"
#include "Graphics/Display.h"
#include "Graphics/Graphics.h"
#include "Graphics/OpenGL.h"
#include "Graphics/Particles.h"
#include "Graphics/View.h"
#include "Platform/EglContext.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

namespace
{
constexpr int kParticles = 2000;
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 480;

// The GL context, made once; null when EGL cannot make one.
CEglContext* Context()
{
    static CEglContext* context = [] {
        auto* made = new CEglContext;
        if (!made->CreatePbuffer(kScreenWidth, kScreenHeight))
            return static_cast<CEglContext*>(nullptr);
        COpenGL::Get();
        CGraphics::Get()->InitTextureUnits();
        CDisplay::SetWindowSize(Vector2<int>(kScreenWidth, kScreenHeight));
        return made;
    }();
    return context;
}

// A burst that fills a pool of 2,000 with long-lived particles spread over
// the screen, drifting and changing colour and size all the time.
CRefPtr<CParticles> MakeBusySystem()
{
    CXmlHandle document;
    CXmlNode::ParseText(document,
                        "<busy space=\"screen\" poolsize=\"2000\">"
                        "<spawn radius=\"0,200\" frequency=\"0\" velocity=\"5,40\" /><behaviour drag=\"0.1,0.3\" />"
                        "<animation><key tick=\"100000000\" r=\"0.2,1\" g=\"0.5,1\" b=\"1\" a=\"0.5,1\" radius=\"2,8\" />"
                        "<key tick=\"100000000\" a=\"0\" radius=\"1\" /></animation></busy>",
                        false);
    CRefPtr<CParticles> system = CRefPtr<CParticles>::Adopt(new CParticles);
    system->LoadElement(*document.Root());
    system->SetOrigin(Vector2<float>(160.0f, 240.0f));
    system->SetEnabled(true);
    return system;
}

void Prepare(benchmark::State& state)
{
    GlobalRandom().Seed(1);
    CFrameClock::SetTicks(0);
    CGame::Get();
    (void)state;
}

void BM_ParticlesUpdate(benchmark::State& state)
{
    Prepare(state);
    CRefPtr<CParticles> system = MakeBusySystem();
    for (auto _ : state)
    {
        CFrameClock::Advance(25);
        CGame::Get()->Tick();
        system->Update(0.025f);
    }
    state.counters["alive"] = system->CountAlive();
}
BENCHMARK(BM_ParticlesUpdate)->Unit(benchmark::kMicrosecond);

void BM_ParticlesUpdateAndDraw(benchmark::State& state)
{
    if (!Context())
    {
        state.SkipWithError("no OpenGL ES 1.1 context through EGL");
        return;
    }
    Prepare(state);
    CRefPtr<CParticles> system = MakeBusySystem();
    CView screen = CView::PushScreen();
    for (auto _ : state)
    {
        CFrameClock::Advance(25);
        CGame::Get()->Tick();
        system->Update(0.025f);
        CGraphics::Get()->ResetStateCache();
        glClear(GL_COLOR_BUFFER_BIT);
        system->Draw();
        // The software renderer's work belongs to the frame.
        glFinish();
    }
    state.counters["alive"] = system->CountAlive();
}
BENCHMARK(BM_ParticlesUpdateAndDraw)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
} // namespace
