// The screen rotation: the shorter way round, retargets, requests held back
// while disabled, the swinging ease on a stepped clock, the window's own size
// kept through turns of a letterboxed screen, and frames read back from a
// real GL at each orientation once a turn is over (and just before).
#include "Graphics/GlTestContext.h"
#include "InstallDir.h"
#include "Shell/WindowedGame.h"

#include "Shell/ControlApp.h"
#include "Shell/Plovik.h"
#include "Shell/ScreenRotate.h"
#include "Core/Drawing.h"
#include "Core/Drawings.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/Rules.h"
#include "Core/ScopeContext.h"
#include "Graphics/Display.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/TextureSet.h"
#include "Graphics/View.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
constexpr int kWindowW = 48, kWindowH = 64;

// The scene: a blue screen with a red square in the view's top left corner
// and a green one in its bottom right, in the view's own pixels.
struct CScene : CDrawing
{
    void Draw() override
    {
        CView screen = CView::PushScreen();
        const Vector2<int> size = CDisplay::GetViewSize();
        const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
        CGraphics::Get()->SetMaterial(nullptr);
        CGraphics::Get()->BindSingleTexture(nullptr);
        CGlTestContext::FillRect(0, 0, w, h, 0, 0, 1);
        CGlTestContext::FillRect(0, 0, 8, 8, 1, 0, 0);
        CGlTestContext::FillRect(w - 8, h - 8, 8, 8, 0, 1, 0);
    }
};

class ScreenRotateTest : public ::testing::Test, protected CWindowedGame
{
protected:
    void SetUp() override
    {
        REQUIRE_GL();
        ASSERT_FALSE(install.Path().empty());
        install.Write("data/game.xml", R"(<game><draw><layer id="predraw1" /><layer id="scene" />)"
                                       R"(<layer id="post1" /></draw></game>)");
        install.Write("data/rules.xml", R"(<rules><ui rotatetime="0.5" clearcolour="#000000" /></rules>)");
        install.Write("data/materials.xml", R"(<materials><_screenrotate texture="_screenrotate" )"
                                            R"(mipmap="false" clamp="clamp" blend-src="one" blend-dst="zero" />)"
                                            R"(</materials>)");
        Start(kWindowW, kWindowH);
        game->GetGlobalContext()->GetOrCreateDrawings();
        scene.RegisterIn("global", "scene");
    }
    void TearDown() override
    {
        CScreenRotate::Factory(false);
        CControlApp::Factory(false);
        CDisplay::SetRequestedOrientation(0.0f);
        if (app)
            app->orientation = 0.0f;
        Stop();
    }

    // One frame `ms` after the last: the clocks, the updates, the drawing.
    void Frame(int ms = 40)
    {
        CFrameClock::Advance(ms);
        app->frameStart = static_cast<int>(CFrameClock::GetTicks());
        game->Tick();
        CDrawings::GetGlobal()->Draw(*app);
    }
    void FinishTurn(CScreenRotate* rotate)
    {
        for (int i = 0; i < 100 && rotate->IsRunning(); ++i)
            Frame();
        ASSERT_FALSE(rotate->IsRunning());
    }

    // The colour at a window pixel (y down): 'r', 'g', 'b' or '?'.
    static char At(int x, int y)
    {
        const uint32_t p = CGlTestContext::ReadPixel(x, kWindowH - 1 - y) >> 8;
        switch (p)
        {
        case 0xff0000: return 'r';
        case 0x00ff00: return 'g';
        case 0x0000ff: return 'b';
        default: return '?';
        }
    }
    // The four window corners, 2 pixels in, and the middle.
    static std::string Corners()
    {
        return {At(2, 2), At(kWindowW - 3, 2), At(kWindowW - 3, kWindowH - 3), At(2, kWindowH - 3),
                At(kWindowW / 2, kWindowH / 2)};
    }

    CInstallDir install{"rotatetest", [] {
                            CScreenRotate::Factory(false);
                            CMaterialSet::Factory(false);
                            CTextureSet::Factory(false);
                        }};
    CScene scene;
};
} // namespace

TEST_F(ScreenRotateTest, EachOrientationShowsTheViewTurnedAfterTheTurn)
{
    CScreenRotate* rotate = CScreenRotate::Get();
    Frame();
    // Upright: red top left, green bottom right (window corners clockwise
    // from the top left, then the middle).
    EXPECT_EQ(Corners(), "rbgbb");

    const struct
    {
        float angle;
        const char* corners;
    } turns[] = {{90, "bgbrb"}, {180, "gbrbb"}, {270, "brbgb"}, {0, "rbgbb"}, {180, "gbrbb"}, {90, "bgbrb"}};
    for (const auto& turn : turns)
    {
        rotate->Rotate(turn.angle);
        ASSERT_TRUE(rotate->IsRunning()) << turn.angle;
        const int64_t start = CFrameClock::GetTicks();
        // Frames through the turn; the last one just before its end shows
        // the turning picture already standing as the screen will.
        while (CFrameClock::GetTicks() + 40 < start + 495)
            Frame();
        Frame(static_cast<int>(start + 495 - CFrameClock::GetTicks()));
        ASSERT_TRUE(rotate->IsRunning());
        EXPECT_EQ(Corners(), turn.corners) << "turning to " << turn.angle;

        FinishTurn(rotate);
        Frame();
        EXPECT_EQ(app->orientation, turn.angle);
        EXPECT_EQ(app->windowSize, Vector2<int>(kWindowW, kWindowH));
        EXPECT_EQ(Corners(), turn.corners) << "at " << turn.angle;
    }
}

TEST_F(ScreenRotateTest, MidTurnThePictureStandsAskew)
{
    CScreenRotate* rotate = CScreenRotate::Get();
    Frame();
    rotate->Rotate(90);
    Frame(200); // t = 0.4
    const float angle = rotate->GetCurrentAngle();
    EXPECT_GT(angle, 20.0f);
    EXPECT_LT(angle, 70.0f);
    // The window's corners lie outside the turned picture: the frame's clear.
    EXPECT_EQ(At(0, 0), '?');
    EXPECT_EQ(At(kWindowW - 1, kWindowH - 1), '?');
    EXPECT_EQ(At(kWindowW / 2, kWindowH / 2), 'b');
}

TEST_F(ScreenRotateTest, TheEaseSwingsPastTheTargetWhileTheLayoutDoesNot)
{
    // The curve itself: 0 at the start, 1 at t = 0.5, past 1 until about
    // 0.87, 1 at the end.
    EXPECT_DOUBLE_EQ(CScreenRotate::Swing(0.0), 0.0);
    EXPECT_NEAR(CScreenRotate::Swing(0.5), 1.0, 1e-6);
    EXPECT_NEAR(CScreenRotate::Swing(std::sqrt(0.75)), 1.0, 1e-6);
    EXPECT_DOUBLE_EQ(CScreenRotate::Swing(1.0), 1.0);
    EXPECT_GT(CScreenRotate::Swing(std::sqrt(0.5)), 1.05);

    install.Write("data/rules.xml", R"(<rules><ui rotatetime="1" /></rules>)");
    CRules::Get()->Load();
    CScreenRotate* rotate = CScreenRotate::Get();
    rotate->Rotate(90);
    EXPECT_EQ(rotate->GetToAngle(), 90.0f);
    float highest = 0.0f;
    for (int step = 1; step < 10; ++step)
    {
        Frame(100);
        const double t = step / 10.0;
        const float angle = rotate->GetCurrentAngle();
        EXPECT_NEAR(angle, 90.0 * CScreenRotate::Swing(t), 1e-3) << t;
        highest = std::max(highest, angle);
        // Sizes run from the sideways window to the upright one, never beyond.
        const Vector2<int> size = rotate->GetCurrentSize();
        EXPECT_GE(size.x, kWindowW) << t;
        EXPECT_LE(size.x, kWindowH) << t;
        EXPECT_EQ(size.x + size.y, kWindowW + kWindowH) << t;
        EXPECT_EQ(app->windowSize, size) << t;
        EXPECT_EQ(app->orientation, 0.0f);
    }
    EXPECT_GT(highest, 94.0f);
    Frame(100);
    EXPECT_FALSE(rotate->IsRunning());
    EXPECT_EQ(app->orientation, 90.0f);
    EXPECT_EQ(app->windowSize, Vector2<int>(kWindowW, kWindowH));
}

TEST_F(ScreenRotateTest, TurnsTheShorterWayAndRetargetsFromWhereItIs)
{
    CScreenRotate* rotate = CScreenRotate::Get();
    const struct
    {
        float request;
        float to;
    } cases[] = {{270, -90}, {180, -180}, {450, 90}, {-90, -90}, {90, 90}};
    for (const auto& c : cases)
    {
        rotate->Rotate(c.request);
        EXPECT_EQ(rotate->GetFromAngle(), 0.0f) << c.request;
        EXPECT_EQ(rotate->GetToAngle(), c.to) << c.request;
        FinishTurn(rotate);
        EXPECT_EQ(app->orientation, std::fmod(c.to + 360.0f, 360.0f)) << c.request;
        rotate->Rotate(0);
        FinishTurn(rotate);
        EXPECT_EQ(app->orientation, 0.0f);
    }

    // A second request during a turn restarts it from the angle reached.
    rotate->Rotate(90);
    Frame(300); // t = 0.6: past the target
    const float reached = rotate->GetCurrentAngle();
    EXPECT_GT(reached, 90.0f);
    rotate->Rotate(180);
    EXPECT_EQ(rotate->GetFromAngle(), reached);
    EXPECT_EQ(rotate->GetToAngle(), 180.0f);
    Frame(1);
    EXPECT_NEAR(rotate->GetCurrentAngle(), reached, 0.1f);
    FinishTurn(rotate);
    EXPECT_EQ(app->orientation, 180.0f);

    // Asking for upright during a turn is carried out, though the screen
    // stands upright while it turns.
    rotate->Rotate(90);
    Frame(100);
    rotate->Rotate(0);
    EXPECT_TRUE(rotate->IsRunning());
    EXPECT_EQ(rotate->GetToAngle(), 0.0f);
    FinishTurn(rotate);
    EXPECT_EQ(app->orientation, 0.0f);
    EXPECT_EQ(CDisplay::GetRequestedOrientation(), 0.0f);

    // Asking again for where a turn heads changes nothing.
    rotate->Rotate(270);
    Frame(100);
    rotate->Rotate(-90);
    EXPECT_EQ(rotate->GetFromAngle(), 0.0f);
    FinishTurn(rotate);
}

TEST_F(ScreenRotateTest, WhileDisabledRequestsWait)
{
    CScreenRotate* rotate = CScreenRotate::Get();
    rotate->SetEnabled(false);
    rotate->Rotate(90);
    EXPECT_FALSE(rotate->IsRunning());
    EXPECT_EQ(rotate->GetRequestedAngle(), 90.0f);
    EXPECT_EQ(CDisplay::GetRequestedOrientation(), 0.0f);
    rotate->SetEnabled(true);
    EXPECT_TRUE(rotate->IsRunning());
    FinishTurn(rotate);
    EXPECT_EQ(app->orientation, 90.0f);

    // A request that the screen meets meanwhile is dropped.
    rotate->SetEnabled(false);
    rotate->Rotate(180);
    rotate->Rotate(90);
    rotate->SetEnabled(true);
    EXPECT_FALSE(rotate->IsRunning());

    // Disabling does not stop a turn; enabling again on the way leaves it be.
    rotate->Rotate(0);
    rotate->SetEnabled(false);
    Frame();
    EXPECT_TRUE(rotate->IsRunning());
    rotate->SetEnabled(true);
    FinishTurn(rotate);
    EXPECT_EQ(app->orientation, 0.0f);
}

TEST_F(ScreenRotateTest, ATimeOfNothingTurnsAtOnceAndTheCommandsAskForTurns)
{
    install.Write("data/rules.xml", R"(<rules><ui rotatetime="0" /></rules>)");
    CRules::Get()->Load();
    install.Write("data/keyboard.xml", "<keyboard />");
    CControlApp* commands = CControlApp::Get();
    for (const char* name : {"_rot090", "_rot180", "_rot270", "_rot000"})
    {
        EXPECT_TRUE(commands->HandleEvent(CControlEvent::Command(name, ""))) << name;
        Frame();
        EXPECT_EQ(app->orientation, static_cast<float>(std::atoi(name + 4))) << name;
    }
}

TEST_F(ScreenRotateTest, ALetterboxedWindowKeepsItsSizeThroughTurns)
{
    install.Write("data/rules.xml", R"(<rules><ui rotatetime="0.2" letterboxmax="0.5" /></rules>)");
    CRules::Get()->Load();
    app->ApplyView(Vector2<int>(kWindowW, kWindowH));
    const Vector4<int> upright = CView::Default().GetViewport();
    ASSERT_LT(upright.z, kWindowW); // bars left and right
    CScreenRotate* rotate = CScreenRotate::Get();
    for (float angle : {90.0f, 180.0f, 270.0f, 0.0f, 90.0f, 0.0f})
    {
        rotate->Rotate(angle);
        FinishTurn(rotate);
        EXPECT_EQ(app->windowSize, Vector2<int>(kWindowW, kWindowH)) << angle;
        EXPECT_EQ(CDisplay::GetWindowSize(), Vector2<int>(kWindowW, kWindowH)) << angle;
    }
    EXPECT_EQ(CView::Default().GetViewport(), upright);
    // The pointer maps the window's corners onto the view's.
    EXPECT_EQ(app->ScreenToView(Vector2<float>(kWindowW, kWindowH)), Vector2<float>(kWindowW, kWindowH));

    // A video-mode change during a turn ends it at its target first.
    rotate->Rotate(90);
    Frame();
    CResizes::BroadcastResize();
    EXPECT_FALSE(rotate->IsRunning());
    EXPECT_EQ(app->orientation, 90.0f);
    EXPECT_EQ(app->windowSize, Vector2<int>(kWindowW, kWindowH));
}
