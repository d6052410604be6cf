// The application object: frame step, orientation sums, the clear, the
// window size that fits the desktop; on SDL's dummy video driver (no window,
// no GL), the event pump, quits seen by the loading screen and a failed video
// mode that keeps the previous size; and, on an X server of its own,
// switching between the window and the whole display.
#include "Shell/Input.h"
#include "Shell/Plovik.h"
#include "Core/Broadcasts.h"
#include "Core/Control.h"
#include "Core/ControlEvent.h"
#include "Core/Game.h"
#include "Graphics/GlTestContext.h"

#include <SDL/SDL.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <gtest/gtest.h>

#include <cstdlib>
#include <poll.h>
#include <signal.h>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

TEST(PlovikCommon, FrameStepIsClampedToAMillisecondAndATenth)
{
    const struct
    {
        int ms;
        float seconds;
    } cases[] = {{-5, 0.001f}, {0, 0.001f}, {1, 0.001f}, {2, 0.002f}, {40, 0.04f}, {99, 0.099f}, {100, 0.1f},
                 {250, 0.1f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CPlovikCommon::FrameStep(c.ms), c.seconds) << c.ms;
}

TEST(PlovikCommon, OrientationSnapsToQuarterTurns)
{
    const struct
    {
        float in;
        float out;
    } cases[] = {{0, 0}, {44, 0}, {45, 90}, {-90, 270}, {180, 180}, {314, 270}, {350, 360}, {720, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CPlovikCommon::SnapOrientation(c.in), c.out) << c.in;
}

TEST(PlovikCommon, ScreenPointsTurnWithTheOrientation)
{
    CPlovikCommon app;
    app.windowSize = Vector2<int>(320, 480);
    const struct
    {
        float orientation;
        Vector2<float> view;
        Vector2<int> viewSize;
    } cases[] = {{0, {10, 20}, {320, 480}},
                 {90, {460, 10}, {480, 320}},
                 {180, {310, 460}, {320, 480}},
                 {270, {20, 310}, {480, 320}},
                 {360, {10, 20}, {320, 480}}};
    for (const auto& c : cases)
    {
        app.orientation = c.orientation;
        EXPECT_EQ(app.ScreenToView(Vector2<float>(10, 20)), c.view) << c.orientation;
        EXPECT_EQ(app.GetViewSize(), c.viewSize) << c.orientation;
    }
}

TEST(PlovikCommon, TheClearFollowsColourAlphaAndDepthSign)
{
    REQUIRE_GL();
    CGraphics* graphics = CGraphics::Get();
    const Vector4<float> red(1, 0, 0, 1);
    const struct
    {
        Vector4<float> colour;
        float depth;
        uint32_t pixel;
    } cases[] = {
        {red, 1.0f, 0xff0000ff},
        {red, -1.0f, 0xff0000ff},
        {Vector4<float>(1, 0, 0, 0), 1.0f, 0x00ff00ff},  // no colour clear
        {Vector4<float>(1, 0, 0, 0), -1.0f, 0x00ff00ff}, // nothing at all
    };
    for (const auto& c : cases)
    {
        graphics->ClearColour(Vector4<float>(0, 1, 0, 1));
        CPlovikCommon::Clear(c.colour, c.depth);
        EXPECT_EQ(CGlTestContext::ReadPixel(3, 3), c.pixel);
    }
}

TEST(PlovikCommon, BeginFrameNeedsAVideoModeAndCountsFrames)
{
    REQUIRE_GL();
    CPlovikCommon app;
    EXPECT_FALSE(app.BeginFrame());
    EXPECT_EQ(app.frame, 0);
    app.videoReady = true;
    app.frameStart = 1000;
    app.lastFrameTime = 960;
    EXPECT_TRUE(app.BeginFrame());
    EXPECT_EQ(app.frame, 1);
    EXPECT_FLOAT_EQ(app.frameSeconds, 0.04f);
    EXPECT_EQ(app.lastFrameTime, 1000);
}

namespace
{
// The application object on SDL's dummy video driver: SDL runs, but there is
// no X11 window, so no GL context and no video mode.
class PlovikDummy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        game = CGame::Get();
        game->GetGlobalContext()->GetOrCreateControls();
        app = CPlovik::Get();
    }
    void TearDown() override
    {
        CSingleton<CPlovik>::Factory(false);
        CSingleton<CInput>::Factory(false);
        CSingleton<CGame>::Factory(false);
        unsetenv("SDL_VIDEODRIVER");
    }

    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 0); }

    CGame* game = nullptr;
    CPlovik* app = nullptr;
};
} // namespace

TEST_F(PlovikDummy, WithoutAWindowItIsNotReadyAndSaysWhy)
{
    EXPECT_FALSE(app->videoReady);
    EXPECT_FALSE(app->IsReady());
    EXPECT_FALSE(app->GetStartError().empty());
    EXPECT_FALSE(app->BeginFrame());
}

// The application object reads capability lists as materials do: words
// trimmed, so "rtt, mt2" means the same to both.
TEST_F(PlovikDummy, CapabilityListsReadAsMaterialsReadThem)
{
    REQUIRE_GL();
    for (const char* list : {"rtt, mt2", " rtt ,mt2", "rtt, mt99", "!rtt, mt2", "", "mt2,,"})
        EXPECT_EQ(app->TestCapabilities(list), COpenGL::Get()->TestCapabilities(list)) << list;
    EXPECT_TRUE(app->TestCapabilities("rtt, mt2"));
    EXPECT_FALSE(app->TestCapabilities("rtt, mt99"));
    EXPECT_TRUE(app->TestCapabilities(nullptr));
}

TEST_F(PlovikDummy, AFailedVideoModeKeepsThePreviousSize)
{
    app->windowSize = Vector2<int>(300, 400);
    EXPECT_FALSE(app->SetVideoMode(false, Vector2<int>(500, 600), true));
    EXPECT_EQ(app->windowSize, Vector2<int>(300, 400));

    // The same through a resize from the window manager.
    SDL_Event resize = {};
    resize.type = SDL_VIDEORESIZE;
    resize.resize.w = 700;
    resize.resize.h = 800;
    Push(resize);
    EXPECT_TRUE(app->PumpEvents());
    EXPECT_EQ(app->windowSize, Vector2<int>(300, 400));
    EXPECT_FALSE(app->videoReady);
}

TEST_F(PlovikDummy, AQuitSeenByTheLoadingScreenStillEndsTheGame)
{
    SDL_Event key = {};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    Push(key);
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    Push(quit);
    app->DrainEvents();
    EXPECT_FALSE(app->running);
    // Everything else was thrown away.
    EXPECT_FALSE(CInput::Get()->IsKeyDown(SDLK_a));
    EXPECT_FALSE(app->PumpEvents());
}

TEST_F(PlovikDummy, PointerEventsFollowTheOrientationAndNeedAButtonToMove)
{
    CInput* input = CInput::Get();
    input->SetPosition(Vector2<float>(0, 0));
    app->windowSize = Vector2<int>(320, 480);
    app->orientation = 90.0f;

    // Motion with no button held moves nothing.
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 20;
    Push(motion);
    EXPECT_TRUE(app->PumpEvents());
    EXPECT_EQ(input->GetPosition(), Vector2<float>(0, 0));
    EXPECT_EQ(input->GetButtons(), 0);

    SDL_Event press = {};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_RIGHT;
    press.button.x = 10;
    press.button.y = 20;
    Push(press);
    EXPECT_TRUE(app->PumpEvents());
    EXPECT_EQ(input->GetButtons(), CControlEvent::kRight);
    EXPECT_EQ(input->GetPosition(), Vector2<float>(460, 10));

    motion.motion.x = 30;
    motion.motion.y = 40;
    motion.motion.state = SDL_BUTTON(SDL_BUTTON_RIGHT);
    Push(motion);
    EXPECT_TRUE(app->PumpEvents());
    EXPECT_EQ(input->GetPosition(), Vector2<float>(440, 30));

    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    Push(release);
    EXPECT_TRUE(app->PumpEvents());
    EXPECT_EQ(input->GetButtons(), 0);
}

namespace
{
// Writes down every record the pump delivers to it, as text, and takes none.
struct CRecorder : CControl
{
    std::vector<std::string> heard;
    bool HandleEvent(const CControlEvent& e) override
    {
        switch (e.type)
        {
        case CControlEvent::kCommand:
            heard.push_back(std::string(e.command.name) + " " + e.command.value);
            break;
        case CControlEvent::kKeyDown:
        case CControlEvent::kKeyUp:
            heard.push_back((e.type == CControlEvent::kKeyDown ? "down " : "up ") + std::to_string(e.key.code) + " " +
                            std::to_string(e.key.unicode));
            break;
        default:
            heard.push_back("pointer " + std::to_string(e.type));
            break;
        }
        return false;
    }
};

SDL_Event Active(bool gain, int state)
{
    SDL_Event event = {};
    event.type = SDL_ACTIVEEVENT;
    event.active.gain = gain ? 1 : 0;
    event.active.state = static_cast<Uint8>(state);
    return event;
}
} // namespace

TEST_F(PlovikDummy, FocusChangesBecomeCommandsThroughThePump)
{
    CRecorder recorder;
    game->AddControl("global", &recorder, "console");
    Push(Active(false, SDL_APPMOUSEFOCUS | SDL_APPINPUTFOCUS | SDL_APPACTIVE));
    Push(Active(true, SDL_APPINPUTFOCUS));
    EXPECT_TRUE(app->PumpEvents());
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"_mousefocus lost", "_inputfocus lost", "_appactive lost",
                                                        "_inputfocus gained"}));
}

TEST_F(PlovikDummy, ABlockedPointerPostsNothingButKeysStillPass)
{
    CRecorder recorder;
    game->AddControl("global", &recorder, "console");
    CInput* input = CInput::Get();
    input->SetPosition(Vector2<float>(7, 8));
    app->windowSize = Vector2<int>(320, 480);
    input->SetBlocked(this, true);

    SDL_Event press = {};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 10;
    press.button.y = 20;
    Push(press);
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 30;
    motion.motion.y = 40;
    motion.motion.state = SDL_BUTTON(SDL_BUTTON_LEFT);
    Push(motion);
    Push(Active(false, SDL_APPINPUTFOCUS));
    SDL_Event key = {};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_b;
    key.key.keysym.unicode = 'b';
    Push(key);
    EXPECT_TRUE(app->PumpEvents());
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"down " + std::to_string(SDLK_b) + " 98"}));
    EXPECT_EQ(input->GetPosition(), Vector2<float>(7, 8));
    EXPECT_EQ(input->GetButtons(), 0);

    // Unblocked, the same press arrives.
    input->SetBlocked(this, false);
    recorder.heard.clear();
    Push(press);
    EXPECT_TRUE(app->PumpEvents());
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"pointer " + std::to_string(CControlEvent::kPress)}));
    EXPECT_EQ(input->GetButtons(), CControlEvent::kLeft);
}

TEST_F(PlovikDummy, KeysGoDownAndUpThroughThePump)
{
    CRecorder recorder;
    game->AddControl("global", &recorder, "console");
    CInput* input = CInput::Get();
    SDL_Event key = {};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_x;
    key.key.keysym.unicode = 'x';
    Push(key);
    EXPECT_TRUE(app->PumpEvents());
    EXPECT_TRUE(input->IsKeyDown(SDLK_x));

    key.type = SDL_KEYUP;
    Push(key);
    EXPECT_TRUE(app->PumpEvents());
    EXPECT_FALSE(input->IsKeyDown(SDLK_x));
    // A key-up record carries no character.
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"down " + std::to_string(SDLK_x) + " 120",
                                                        "up " + std::to_string(SDLK_x) + " 0"}));
}

TEST_F(PlovikDummy, FramesStartAtLeast25MsApart)
{
    app->PumpEvents();
    const int first = app->GetTicks();
    app->PumpEvents();
    EXPECT_GE(app->GetTicks() - first, CPlovikCommon::kFrameMs);
}

TEST_F(PlovikDummy, AskedToKeepTheFrameRateASwapWaitsForAFramesTime)
{
    const int start = static_cast<int>(SDL_GetTicks());
    EXPECT_TRUE(app->SwapBuffersAtFrameRate());
    const bool again = app->SwapBuffersAtFrameRate();
    // Only a machine too busy to come back within a frame may swap again.
    if (static_cast<int>(SDL_GetTicks()) - start < CPlovikCommon::kFrameMs)
    {
        EXPECT_FALSE(again);
    }
    EXPECT_EQ(app->GetSwaps(), again ? 2 : 1);

    SDL_Delay(CPlovikCommon::kFrameMs + 5);
    EXPECT_TRUE(app->SwapBuffersAtFrameRate());
    // A plain swap always shows its frame.
    const int swaps = app->GetSwaps();
    app->SwapBuffers();
    EXPECT_EQ(app->GetSwaps(), swaps + 1);
}

namespace
{
#if defined(__SANITIZE_ADDRESS__)
// Allocations made while one exists are not reported as leaks.
struct CLeakCheckOff
{
    CLeakCheckOff() { __lsan_disable(); }
    ~CLeakCheckOff() { __lsan_enable(); }
};
#else
struct CLeakCheckOff
{
    CLeakCheckOff() {}
};
#endif

// A private X server: a fullscreen window on it covers no other test's
// window. Empty display name when it cannot start.
struct CPrivateXServer
{
    pid_t pid = -1;
    std::string display;

    CPrivateXServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            // -noreset: SDL opens and closes a probe connection before its
            // real one, and a server that resets when its last client leaves
            // may turn the real one away.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0)
        {
            close(fds[0]);
            return;
        }
        // The server writes its display number once it accepts clients.
        std::string number;
        pollfd wait = {fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            display = ":" + number;
    }
    ~CPrivateXServer()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The application object with its window on the X display `display`; not
// ready when it never opened.
CPlovik* OpenOn(const std::string& display)
{
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    CPlovik* app = nullptr;
    // A busy machine may take a moment to let the first client in.
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        if (attempt > 0)
        {
            CSingleton<CPlovik>::Factory(false);
            usleep(200000);
        }
        // Xlib keeps two small strings of its input method for good when
        // SDL opens the display; nothing of ours is allocated here that
        // the program tests do not check for leaks.
        CLeakCheckOff off;
        app = CPlovik::Get();
        if (app->IsReady())
            break;
    }
    return app;
}

// The application object with a real window and GL context, on a private X
// server.
class PlovikOnX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (server.display.empty())
            GTEST_SKIP() << "cannot start Xvfb";
        CGlTestContext::KeepLibrariesLoaded();
        const char* previous = std::getenv("DISPLAY");
        previousDisplay = previous ? previous : "";
        app = OpenOn(server.display);
        if (!app->IsReady())
            GTEST_SKIP() << "no window: " << app->GetStartError();
    }
    void TearDown() override
    {
        CSingleton<CPlovik>::Factory(false);
        CSingleton<CInput>::Factory(false);
        CSingleton<CGame>::Factory(false);
        unsetenv("SDL_VIDEODRIVER");
        if (previousDisplay.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", previousDisplay.c_str(), 1);
        // Later tests of this process draw on the shared pbuffer context:
        // give the graphics cache that context's state again.
        if (CGlTestContext::Get())
            CGraphics::Get()->InitTextureUnits();
    }

    // Clears a frame to `colour` and reads the middle of the picture back.
    uint32_t ClearAndRead(const Vector4<float>& colour)
    {
        app->clearColour = colour;
        EXPECT_TRUE(app->BeginFrame());
        uint8_t rgba[4] = {0, 0, 0, 0};
        glReadPixels(app->windowSize.x / 2, app->windowSize.y / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        app->SwapBuffers();
        return (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | rgba[2];
    }

    struct CountResizes : CResizes
    {
        void OnResize() override { ++drops; }
        int drops = 0;
    };

    CPrivateXServer server;
    std::string previousDisplay;
    CPlovik* app = nullptr;
};
} // namespace

TEST_F(PlovikOnX, FullscreenSwitchesToTheWholeDisplayAndBack)
{
    const bool startedFullscreen = app->fullscreen;
    const Vector2<int> desktop = CWindow::DesktopSize();
    ASSERT_EQ(desktop, Vector2<int>(1024, 768));
    CountResizes resizes;

    for (const bool fullscreen : {!startedFullscreen, startedFullscreen})
    {
        SCOPED_TRACE(fullscreen ? "to fullscreen" : "to a window");
        const int dropsBefore = resizes.drops;
        // What "_fullscreen" asks for: the other mode at no particular size.
        ASSERT_TRUE(app->SetVideoMode(fullscreen, Vector2<int>::Max));
        EXPECT_EQ(app->fullscreen, fullscreen);
        EXPECT_EQ(resizes.drops, dropsBefore + 1);
        if (fullscreen)
        {
            EXPECT_EQ(app->windowSize, desktop);
        }
        else
        {
            // Portrait, fitted to the desktop.
            EXPECT_LT(app->windowSize.x, app->windowSize.y);
            EXPECT_LE(app->windowSize.y, desktop.y);
        }
        // The context draws in the new mode.
        EXPECT_EQ(ClearAndRead(Vector4<float>(1, 0, 0, 1)), 0xff0000u);
        EXPECT_EQ(ClearAndRead(Vector4<float>(0, 0, 1, 1)), 0x0000ffu);
    }
    // Asking for the mode already set changes nothing.
    const int drops = resizes.drops;
    EXPECT_TRUE(app->SetVideoMode(startedFullscreen, Vector2<int>::Max));
    EXPECT_EQ(resizes.drops, drops);
}

// The server goes away while the game draws and reads its events: the write
// that meets the closed connection must not end the game by SIGPIPE without
// a word; Xlib's handler says why and ends it with status 1. The child that
// dies has a server and a window of its own: the parent never shares the
// connection that breaks.
TEST(PlovikOnXDeathTest, AServerGoneWhileDrawingEndsTheGameWithItsLine)
{
    EXPECT_EXIT(
        {
            CPrivateXServer server;
            if (server.display.empty() || !OpenOn(server.display)->IsReady())
                std::_Exit(3);
            CPlovik* app = CPlovik::Get();
            kill(server.pid, SIGKILL);
            for (int frame = 0; frame < 5000; ++frame)
            {
                app->BeginFrame();
                app->SwapBuffers();
                app->PumpEvents();
            }
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(1), "lost the connection to the X display :[0-9]+; the game ends");
}

TEST_F(PlovikOnX, LeavingFullscreenGivesBackTheWindowsOwnSize)
{
    // A window the player made another size than the one the game opens at.
    const Vector2<int> own(500, 600);
    ASSERT_TRUE(app->SetVideoMode(false, own, true));
    ASSERT_EQ(app->windowSize, own);

    ASSERT_TRUE(app->SetVideoMode(true, Vector2<int>::Max));
    EXPECT_EQ(app->windowSize, CWindow::DesktopSize());
    ASSERT_TRUE(app->SetVideoMode(false, Vector2<int>::Max));
    EXPECT_EQ(app->windowSize, own);
    EXPECT_FALSE(app->fullscreen);
}

TEST_F(PlovikOnX, AKeptBackBufferStillHoldsTheLastFrameAfterTheSwap)
{
    // Mesa's software GL on X keeps it when asked, through a new video mode too.
    app->KeepBackBuffer(true);
    ASSERT_TRUE(app->backBufferKept);
    EXPECT_EQ(ClearAndRead(Vector4<float>(0, 1, 0, 1)), 0x00ff00u);
    uint8_t rgba[4] = {0, 0, 0, 0};
    glReadPixels(app->windowSize.x / 2, app->windowSize.y / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ((uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | rgba[2], 0x00ff00u);

    ASSERT_TRUE(app->SetVideoMode(false, Vector2<int>(500, 600), true));
    EXPECT_TRUE(app->backBufferKept);
    EXPECT_EQ(ClearAndRead(Vector4<float>(0, 0, 1, 1)), 0x0000ffu);
    glReadPixels(app->windowSize.x / 2, app->windowSize.y / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ((uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | rgba[2], 0x0000ffu);

    app->KeepBackBuffer(false);
    EXPECT_FALSE(app->backBufferKept);
}
