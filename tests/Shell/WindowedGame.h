// A game drawing through the application object into the GL test context's
// framebuffer, as if through a window of a given size: what the tests of the
// whole-screen effects (the page flip, the screen's rotation) stand on.
#pragma once

#include "Graphics/GlTestContext.h"

#include "Shell/Plovik.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Graphics/Graphics.h"

#include <cstdlib>

struct CWindowedGame
{
    // After the test's documents are written: a fresh game, the application
    // on SDL's dummy video driver with its view at width by height and a
    // black clear, and the frame clock well past zero.
    void Start(int width, int height)
    {
        CSingleton<CGame>::Factory(false);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        app = CPlovik::Get();
        app->videoReady = true;
        app->clearColour = Vector4<float>(0, 0, 0, 1);
        CGraphics::Get()->BindFramebuffer(0);
        CGraphics::Get()->ResetStateCache();
        app->ApplyView(Vector2<int>(width, height));
        CFrameClock::SetTicks(100000);
        game = CGame::Get();
    }
    // The view back at the context's size for the next test, and the game and
    // the application gone; the test's own singletons go before this.
    void Stop()
    {
        if (app)
        {
            app->ApplyView(Vector2<int>(CGlTestContext::kWidth, CGlTestContext::kHeight));
            app->videoReady = false;
        }
        CSingleton<CGame>::Factory(false);
        CSingleton<CPlovik>::Factory(false);
        unsetenv("SDL_VIDEODRIVER");
        CFrameClock::SetTicks(0);
        app = nullptr;
        game = nullptr;
    }

    CPlovik* app = nullptr;
    CGame* game = nullptr;
};
