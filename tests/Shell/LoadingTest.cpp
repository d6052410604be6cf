// The loading screen: which droplets show after n frames, the sprite frames
// they use and where they stand (the same every run); its frames on the GL
// test context, and how it hands its picture over when start-up ends.
#include "Shell/Loading.h"
#include "Shell/Plovik.h"
#include "Core/Rules.h"
#include "Core/Singleton.h"
#include "Core/XmlNode.h"
#include "Graphics/GlTestContext.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/Texture.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

TEST(Loading, TheRowFillsOnePerFrameAndThenDrainsFromTheLeft)
{
    const struct
    {
        int steps;
        int first;
        int end;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {16, 0, 16}, {17, 1, 16}, {18, 2, 16}, {31, 15, 16}, {32, 16, 16},
                 {40, 24, 16}};
    for (const auto& c : cases)
    {
        int first = -1;
        int end = -1;
        CLoading::VisibleDroplets(c.steps, first, end);
        EXPECT_EQ(first, c.first) << c.steps;
        EXPECT_EQ(end, c.end) << c.steps;
    }
}

TEST(Loading, SpriteFramesAreCellsOfTheSheetsLowerHalf)
{
    const float* f0 = CLoading::DropletFrame(0);
    const float expected0[8] = {0.0f, 0.5f, 0.25f, 0.5f, 0.0f, 0.75f, 0.25f, 0.75f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(f0[i], expected0[i]) << i;
    const float* f6 = CLoading::DropletFrame(6);
    const float expected6[8] = {0.5f, 0.75f, 0.75f, 0.75f, 0.5f, 1.0f, 0.75f, 1.0f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(f6[i], expected6[i]) << i;
    EXPECT_EQ(CLoading::DropletFrameOf(0), 0);
    EXPECT_EQ(CLoading::DropletFrameOf(1), 5);
    EXPECT_EQ(CLoading::DropletFrameOf(2), 2);
}

TEST(Loading, DropletsStandInARowNearTheBottomAtFixedHeights)
{
    // Where the sixteen droplets stand, in clip space: evenly along x, each at
    // its own height drawn from a generator seeded with 16 i. A change to the
    // generator or the formula moves them.
    const Vector2<float> expected[CLoading::kDroplets] = {
        {-0.8f, -0.588654f},       {-0.693333f, -0.630972f}, {-0.586667f, -0.548344f}, {-0.48f, -0.657726f},
        {-0.373333f, -0.610717f},  {-0.266667f, -0.592151f}, {-0.16f, -0.632091f},     {-0.053333f, -0.611243f},
        {0.053333f, -0.547337f},   {0.16f, -0.647865f},      {0.266667f, -0.551659f},  {0.373333f, -0.613533f},
        {0.48f, -0.561551f},       {0.586667f, -0.645582f},  {0.693333f, -0.597413f},  {0.8f, -0.621844f},
    };
    for (int i = 0; i < CLoading::kDroplets; ++i)
    {
        const Vector2<float> at = CLoading::DropletPosition(i);
        EXPECT_NEAR(at.x, expected[i].x, 1e-6f) << i;
        EXPECT_NEAR(at.y, expected[i].y, 1e-6f) << i;
    }
}

namespace
{
// The loading screen started for real (file system, application object,
// textures) on SDL's dummy video driver, drawing into the GL test context
// as if a video mode were set.
class LoadingScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_GL();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        loading = CLoading::Get();
        loading->Start();
        app = CPlovik::Get();
        app->videoReady = true;
        ASSERT_TRUE(loading->IsLive());
    }
    void TearDown() override
    {
        CSingleton<CLoading>::Factory(false);
        CSingleton<CMaterialSet>::Factory(false);
        CSingleton<CPlovik>::Factory(false);
        unsetenv("SDL_VIDEODRIVER");
    }

    // Sum of the colour channels over a small square of pixels around (x, y).
    static uint64_t Patch(int x, int y)
    {
        uint64_t sum = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
            {
                const uint32_t p = CGlTestContext::ReadPixel(x + dx, y + dy);
                sum += (p >> 24) + ((p >> 16) & 0xff) + ((p >> 8) & 0xff);
            }
        return sum;
    }

    CLoading* loading = nullptr;
    CPlovik* app = nullptr;
};
} // namespace

TEST_F(LoadingScreen, EachUpdateDrawsAFrameAndTakesAStep)
{
    // The first droplet stands at about (-0.8, -0.59) of clip space.
    const int x = static_cast<int>((1.0f - 0.8f) / 2.0f * CGlTestContext::kWidth);
    const int y = static_cast<int>((1.0f - 0.59f) / 2.0f * CGlTestContext::kHeight);
    app->clearColour = Vector4<float>(1.0f, 0.0f, 1.0f, 1.0f);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const int frames = app->frame;

    // The first frame shows the picture over the whole view, no droplet yet.
    loading->Update();
    EXPECT_EQ(loading->GetSteps(), 1);
    EXPECT_EQ(app->frame, frames + 1);
    EXPECT_NE(CGlTestContext::ReadPixel(CGlTestContext::kWidth / 2, CGlTestContext::kHeight / 2), 0xff00ffffu);
    const uint64_t bare = Patch(x, y);

    // The second one adds the first droplet over it.
    loading->Update();
    EXPECT_EQ(loading->GetSteps(), 2);
    EXPECT_EQ(app->frame, frames + 2);
    EXPECT_NE(Patch(x, y), bare);

    // Without a video mode nothing is drawn, but the step still counts.
    app->videoReady = false;
    loading->Update();
    EXPECT_EQ(app->frame, frames + 2);
    EXPECT_EQ(loading->GetSteps(), 3);
}

TEST_F(LoadingScreen, TheWindowGetsNoMoreLoadingFramesThanTheGamesFrameRateAllows)
{
    const int swaps = app->GetSwaps();
    const int start = static_cast<int>(SDL_GetTicks());
    for (int i = 0; i < 10; ++i)
        loading->Update();
    const int elapsed = static_cast<int>(SDL_GetTicks()) - start;
    // Every frame is drawn; the first is shown, then one a frame's time.
    EXPECT_EQ(loading->GetSteps(), 10);
    EXPECT_GE(app->GetSwaps() - swaps, 1);
    EXPECT_LE(app->GetSwaps() - swaps, 1 + elapsed / CPlovikCommon::kFrameMs);
}

TEST_F(LoadingScreen, FinishHandsThePictureToItsMaterialAndStopsDrawing)
{
    CRefPtr<CMaterial> material = CMaterialSet::Get()->FindMaterial("startup");
    ASSERT_TRUE(material);
    CRefPtr<CTexture> other = CTexture::Create("white");
    material->SetTexture(0, other.Get());
    // No start pane to show it next.
    CRules::Get()->GetRoot()->SetAttribute("ui/startpane", "");

    loading->Finish();
    EXPECT_FALSE(loading->IsLive());
    CRefPtr<CTexture> shown = material->GetTexture(0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetName(), "startup");
    // Its GL copy is given back until the material shows it: it comes back
    // from its file on the next bind.
    EXPECT_FALSE(shown->HasName());
    shown->Bind();
    EXPECT_TRUE(shown->HasName());

    // Later progress of the scope draws nothing and counts nothing.
    const int frames = app->frame;
    const int steps = loading->GetSteps();
    loading->Update();
    EXPECT_EQ(app->frame, frames);
    EXPECT_EQ(loading->GetSteps(), steps);
}

TEST_F(LoadingScreen, AStartPaneShowsThePictureAtOnceSoItStaysReady)
{
    // The start pane draws it behind itself in the very next frame: reading
    // the file again there would only delay the first frame.
    CRules::Get()->GetRoot()->SetAttribute("ui/startpane", "start");
    loading->Update();
    loading->Finish();
    CRefPtr<CTexture> shown = CMaterialSet::Get()->FindMaterial("startup")->GetTexture(0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetName(), "startup");
    EXPECT_TRUE(shown->HasName());
}

TEST(Loading, AFrameChangesOnlyTheBoxOfTheDropletThatComesOrGoes)
{
    const Vector4<int> port(10, 20, 300, 400);
    const auto pixelX = [&port](float clip) { return port.x + (clip + 1.0f) / 2.0f * port.z; };
    const auto pixelY = [&port](float clip) { return port.y + (clip + 1.0f) / 2.0f * port.w; };
    // Steps and the droplet that comes (the first sixteen) or goes.
    const struct
    {
        int steps;
        int droplet;
    } cases[] = {{1, 0}, {2, 1}, {16, 15}, {17, 0}, {18, 1}, {32, 15}};
    for (const auto& c : cases)
    {
        const Vector4<int> box = CLoading::ChangedBox(c.steps, port);
        const Vector2<float> at = CLoading::DropletPosition(c.droplet);
        // The whole droplet, 0.3 by 0.2 of clip space, and little more.
        EXPECT_LE(box.x, pixelX(at.x - 0.15f)) << c.steps;
        EXPECT_GE(box.x + box.z, pixelX(at.x + 0.15f)) << c.steps;
        EXPECT_LE(box.y, pixelY(at.y - 0.1f)) << c.steps;
        EXPECT_GE(box.y + box.w, pixelY(at.y + 0.1f)) << c.steps;
        EXPECT_LE(box.z, 0.15f * port.z + 4) << c.steps;
        EXPECT_LE(box.w, 0.1f * port.w + 4) << c.steps;
        EXPECT_GE(box.x, port.x);
        EXPECT_GE(box.y, port.y);
    }
    // Once the row has drained nothing changes.
    for (int steps : {33, 40})
    {
        const Vector4<int> box = CLoading::ChangedBox(steps, port);
        EXPECT_EQ(box.z * box.w, 0) << steps;
    }
    // The first droplet stands at the left edge: its box stops there.
    EXPECT_EQ(CLoading::ChangedBox(1, Vector4<int>(0, 0, 64, 64)).x, 0);
}

TEST_F(LoadingScreen, AKeptBackBufferIsDrawnAgainOnlyWhereADropletCameOrWent)
{
    const Vector4<int> port(0, 0, CGlTestContext::kWidth, CGlTestContext::kHeight);
    // Twenty frames from a fresh start, with or without the last frame kept.
    // After ten, red is laid over a droplet that stays, away from every one
    // that comes or goes, and over the box the next frame changes.
    const Vector2<float> stays = CLoading::DropletPosition(5);
    const int stayX = static_cast<int>((stays.x + 1.0f) / 2.0f * port.z) - 2;
    const int stayY = static_cast<int>((stays.y + 1.0f) / 2.0f * port.w) - 2;
    const Vector4<int> next = CLoading::ChangedBox(10, port);
    const auto frames = [&](bool kept) {
        CSingleton<CLoading>::Factory(false);
        loading = CLoading::Get();
        loading->Start();
        app->backBufferKept = kept;
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < 20; ++i)
        {
            loading->Update();
            if (i == 9)
            {
                glEnable(GL_SCISSOR_TEST);
                glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
                glScissor(stayX, stayY, 4, 4);
                glClear(GL_COLOR_BUFFER_BIT);
                glScissor(next.x, next.y, next.z, next.w);
                glClear(GL_COLOR_BUFFER_BIT);
                glDisable(GL_SCISSOR_TEST);
            }
        }
        std::vector<uint32_t> pixels;
        for (int y = 0; y < CGlTestContext::kHeight; ++y)
            for (int x = 0; x < CGlTestContext::kWidth; ++x)
                pixels.push_back(CGlTestContext::ReadPixel(x, y));
        return pixels;
    };
    const std::vector<uint32_t> whole = frames(false);
    const std::vector<uint32_t> changes = frames(true);

    // Drawn whole, the red is gone. Kept, the block over the standing droplet
    // stays red and every other pixel is as the whole frames left it.
    int differing = 0;
    for (int y = 0; y < CGlTestContext::kHeight; ++y)
        for (int x = 0; x < CGlTestContext::kWidth; ++x)
        {
            const size_t at = static_cast<size_t>(y) * CGlTestContext::kWidth + x;
            const bool block = x >= stayX && x < stayX + 4 && y >= stayY && y < stayY + 4;
            EXPECT_NE(whole[at], 0xff0000ffu) << x << "," << y;
            if (block)
                EXPECT_EQ(changes[at], 0xff0000ffu) << x << "," << y;
            else
                differing += changes[at] != whole[at];
        }
    EXPECT_EQ(differing, 0);
}
