// Impostors: the scene captured once and then covered, captures that come out
// the same way up however often they are taken, the blur's ease on a stepped
// clock with its three materials (read from the game's own materials
// document), the soft copy drawn the same way up, and pictures gone stale
// while a rotation is asked for.
#include "MaterialFixture.h"

#include "Core/Broadcasts.h"
#include "Core/Drawing.h"
#include "Core/Drawings.h"
#include "Core/Frame.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/Rules.h"
#include "Core/ScopeContext.h"
#include "Graphics/Display.h"
#include "Graphics/Imposter.h"
#include "Graphics/Material.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureSet.h"
#include "Graphics/View.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace
{
constexpr int kSide = CGlTestContext::kWidth;

// Blue, with a red quarter at the view's top left and a green one at its
// bottom right, in the view's own pixels.
struct CScene : CDrawing
{
    int draws = 0;
    void Draw() override
    {
        ++draws;
        CView screen = CView::PushScreen();
        const Vector2<int> size = CDisplay::GetViewSize();
        const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
        CGraphics::Get()->SetMaterial(nullptr);
        CGraphics::Get()->BindSingleTexture(nullptr);
        CGlTestContext::FillRect(0, 0, w, h, 0, 0, 1);
        CGlTestContext::FillRect(0, 0, w / 2, h / 2, 1, 0, 0);
        CGlTestContext::FillRect(w / 2, h / 2, w / 2, h / 2, 0, 1, 0);
    }
};

struct CTestFrame : CFrame
{
    bool BeginFrame() override
    {
        CGraphics::Get()->ResetStateCache();
        CGraphics::Get()->Clear(Vector4<float>(0, 0, 0, 1), 1.0f);
        return true;
    }
    void SwapBuffers() override {}
};

class ImposterTest : public CMaterialFixture
{
protected:
    void SetUp() override
    {
        CMaterialFixture::SetUp();
        install.Write("data/game.xml", R"(<game><draw><layer id="preposter" /><layer id="scene" />)"
                                       R"(<layer id="popout" /></draw></game>)");
        std::ifstream source(std::string(FROG_TEST_SOURCE_DIR) + "/../data/materials.xml");
        std::stringstream text;
        text << source.rdbuf();
        ASSERT_NE(text.str().find("_imposterblurrable"), std::string::npos);
        WriteMaterials(text.str());
        CSingleton<CGame>::Factory(false);
        CGame::Get()->GetGlobalContext()->GetOrCreateDrawings();
        CView::Default().ApplyOrtho(Vector4<int>(0, 0, kSide, kSide),
                                    Vector4<float>(0, 0, static_cast<float>(kSide), static_cast<float>(kSide)));
        scene.RegisterIn("global", "scene");
        CFrameClock::SetTicks(5000);
    }
    void TearDown() override
    {
        imposter.Reset();
        CDisplay::SetRequestedOrientation(0.0f);
        CSingleton<CGame>::Factory(false);
        CFrameClock::SetTicks(0);
        CMaterialFixture::TearDown();
    }

    void Frame() { CDrawings::GetGlobal()->Draw(frame); }

    // The dominant colour of the four quarters (clockwise from the top left).
    static std::string Quarters()
    {
        std::string out;
        for (const auto& at : {std::make_pair(kSide / 4, kSide / 4), std::make_pair(3 * kSide / 4, kSide / 4),
                               std::make_pair(3 * kSide / 4, 3 * kSide / 4), std::make_pair(kSide / 4, 3 * kSide / 4)})
        {
            const uint32_t p = Pixel(at.first, at.second);
            const int r = p >> 24 & 0xff, g = p >> 16 & 0xff, b = p >> 8 & 0xff;
            out += r > g && r > b ? 'r' : g > r && g > b ? 'g' : b > r && b > g ? 'b' : '?';
        }
        return out;
    }

    CScene scene;
    CTestFrame frame;
    CRefPtr<CImposter> imposter;
};
} // namespace

TEST_F(ImposterTest, CapturesTheSceneOnceAndThenCoversIt)
{
    imposter = CImposter::Create("popout", "_imposter");
    EXPECT_FALSE(imposter->CoversBelow());
    Frame();
    EXPECT_EQ(scene.draws, 1);
    ASSERT_NE(imposter->GetPicture(), nullptr);
    // Taken once: the framebuffer and depth buffer that drew it are gone.
    EXPECT_EQ(imposter->GetPicture()->GetFramebuffer(), 0u);
    EXPECT_EQ(Quarters(), "rbgb");
    for (int i = 0; i < 3; ++i)
    {
        Frame();
        EXPECT_EQ(Quarters(), "rbgb");
    }
    EXPECT_EQ(scene.draws, 1);
    EXPECT_TRUE(imposter->CoversBelow());

    // Disabled, it is neither drawn nor covering: the live scene shows.
    imposter->SetEnabled(false);
    Frame();
    EXPECT_EQ(scene.draws, 2);
    imposter->SetEnabled(true);
    Frame();
    Frame();
    EXPECT_EQ(scene.draws, 2);
    EXPECT_EQ(Quarters(), "rbgb");
}

TEST_F(ImposterTest, WhatTheSceneLeavesUndrawnIsTheFramesClearColour)
{
    // A letterboxed picture leaves bars beside the view; live they show the
    // frame's clear colour, and so must the picture laid over them.
    install.Write("data/rules.xml", R"(<rules><ui clearcolour="#10202a" /></rules>)");
    CRules::Get()->Load();
    scene.UnregisterFrom("global", "scene");
    imposter = CImposter::Create("popout", "_imposter");
    Frame();
    ASSERT_NE(imposter->GetPicture(), nullptr);
    for (const int at : {kSide / 4, 3 * kSide / 4})
        EXPECT_EQ(Pixel(at, at) >> 8, 0x10202au) << at;
}

TEST_F(ImposterTest, WhatItCoversLetsGoFirstAndItsPicturesGoWithIt)
{
    // What is kept only for the screen is let go before the picture that
    // covers it takes its memory: the picture has no storage yet when told.
    struct Listener
    {
        int told = 0;
        bool pictureHadStorage = false;
    } listener;
    CTexture::AddCoverListener(&listener, [](void* owner) {
        Listener& l = *static_cast<Listener*>(owner);
        ++l.told;
        CTexture* picture = CTextureSet::Get()->Find("_imposter");
        l.pictureHadStorage = l.pictureHadStorage || (picture && picture->HasName());
    });
    imposter = CImposter::Create("popout", "_imposter");
    imposter->SetBlur(1.0f, 0.0f);
    Frame();
    Frame();
    CTexture::RemoveCoverListener(&listener);
    EXPECT_EQ(listener.told, 1);
    EXPECT_FALSE(listener.pictureHadStorage);
    ASSERT_NE(imposter->GetPicture(), nullptr);
    const CRefPtr<CTexture> picture(imposter->GetPicture());
    const CRefPtr<CTexture> soft(CTextureSet::Get()->Find("_imposterblur_"));
    ASSERT_TRUE(soft && soft->HasName());

    // Gone, it leaves no storage in the texture set; the next impostor of
    // the name takes the scene anew and shows it the right way up.
    imposter.Reset();
    EXPECT_FALSE(picture->HasName());
    EXPECT_FALSE(soft->HasName());
    imposter = CImposter::Create("popout", "_imposter");
    Frame();
    Frame();
    EXPECT_EQ(scene.draws, 2);
    EXPECT_TRUE(picture->HasName());
    EXPECT_EQ(Quarters(), "rbgb");
}

TEST_F(ImposterTest, CapturesComeOutTheSameWayUpEveryTime)
{
    imposter = CImposter::Create("popout", "_imposter");
    Frame();
    // A new video mode drops the picture; it is taken again.
    CResizes::BroadcastResize();
    EXPECT_EQ(imposter->GetPicture(), nullptr);
    Frame();
    EXPECT_EQ(scene.draws, 2);
    EXPECT_EQ(Quarters(), "rbgb");

    // A one-time capture into a texture that stays made, twice, shown as the
    // impostor's picture: upright both times.
    for (int i = 0; i < 2; ++i)
    {
        imposter->RequestCapture("snapshot");
        EXPECT_FALSE(imposter->CoversBelow());
        Frame();
        CTexture* snapshot = CTextureSet::Get()->Find("snapshot");
        ASSERT_NE(snapshot, nullptr);
        imposter->SetPicture(snapshot);
        Frame();
        EXPECT_EQ(Quarters(), "rbgb") << i;
        EXPECT_TRUE(imposter->CoversBelow());
    }
    EXPECT_EQ(scene.draws, 4);
}

TEST_F(ImposterTest, TheBlurEasesBetweenItsLevels)
{
    imposter = CImposter::Create("popout", "_imposter");
    // From unblurred to 0: stays sharp.
    imposter->SetBlur(0.0f, 1.0f);
    EXPECT_EQ(imposter->GetBlur(5000), 0.0f);
    EXPECT_EQ(imposter->GetBlur(5500), 0.0f);

    imposter->SetBlur(1.0f, 2.0f);
    EXPECT_EQ(imposter->GetBlur(5000), 0.0f);
    EXPECT_FLOAT_EQ(imposter->GetBlur(5500), 0.15625f); // u = 1/4: u^2 (3 - 2u)
    EXPECT_FLOAT_EQ(imposter->GetBlur(6000), 0.5f);
    EXPECT_EQ(imposter->GetBlur(7000), 1.0f);

    // A new ease starts from the level reached.
    CFrameClock::SetTicks(6000);
    imposter->SetBlur(0.25f, 1.0f);
    EXPECT_FLOAT_EQ(imposter->GetBlur(6000), 0.5f);
    EXPECT_FLOAT_EQ(imposter->GetBlur(6500), 0.375f);
    EXPECT_EQ(imposter->GetBlur(7000), 0.25f);

    // No time: at the target at once.
    imposter->SetBlur(0.75f, 0.0f);
    EXPECT_EQ(imposter->GetBlur(6000), 0.75f);

    // What a broken document gives: a level that is no number blurs
    // nothing, an endless time is a long one, a time that is no number none.
    const float infinite = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    imposter->SetBlur(nan, 0.0f);
    EXPECT_EQ(imposter->GetBlur(6000), 0.0f);
    imposter->SetBlur(1.0f, infinite);
    EXPECT_EQ(imposter->GetBlur(6000), 0.0f);
    EXPECT_GT(imposter->GetBlur(6000 + 86400000 / 2), 0.4f);
    imposter->SetBlur(0.5f, nan);
    EXPECT_EQ(imposter->GetBlur(6000), 0.5f);
}

TEST_F(ImposterTest, TheMaterialFollowsTheBlurAndTheSoftCopyStandsUpright)
{
    imposter = CImposter::Create("popout", "_imposter");
    Frame();
    EXPECT_EQ(imposter->GetQuad().GetMaterial()->GetName(), "_imposter");
    EXPECT_EQ(imposter->GetBlurred(), nullptr);

    // On the way: the mixing material, the level as the quad's alpha.
    imposter->SetBlur(0.5f, 1.0f);
    CFrameClock::Advance(500);
    Frame();
    ASSERT_NE(imposter->GetBlurred(), nullptr);
    EXPECT_EQ(imposter->GetBlurred()->GetSize(), Vector2<int>(kSide / 4, kSide / 4));
    EXPECT_EQ(imposter->GetQuad().GetMaterial()->GetName(), "_imposterblurrable");
    EXPECT_FLOAT_EQ(imposter->GetQuad().GetColour().w, 0.25f);
    EXPECT_EQ(Quarters(), "rbgb");

    // There: the soft copy alone, which has the picture's way up.
    CFrameClock::Advance(500);
    Frame();
    EXPECT_EQ(imposter->GetQuad().GetMaterial()->GetName(), "_imposterblur_");
    EXPECT_EQ(Quarters(), "rbgb");
    // Soft: the quarters bleed into each other across the middle.
    const uint32_t edge = Pixel(kSide / 2 - 1, kSide / 4);
    EXPECT_GT(edge >> 8 & 0xff, 0x10u);
    EXPECT_GT(edge >> 24 & 0xff, 0x10u);
    EXPECT_EQ(scene.draws, 1);
}

TEST_F(ImposterTest, APictureTakenBeforeARotationGoesStale)
{
    imposter = CImposter::Create("popout", "_imposter");
    imposter->trackOrientation = true;
    imposter->releaseOnOrientation = true;
    Frame();
    EXPECT_TRUE(imposter->CoversBelow());

    // A rotation is asked for: the live scene shows while the screen turns.
    CDisplay::SetRequestedOrientation(90.0f);
    EXPECT_FALSE(imposter->CoversBelow());
    EXPECT_TRUE(imposter->IsStale());
    Frame();
    EXPECT_EQ(scene.draws, 2);

    // The turn is over: the picture is taken again.
    CResizes::BroadcastOrientation();
    EXPECT_FALSE(imposter->IsStale());
    EXPECT_EQ(imposter->GetPicture(), nullptr);
    Frame();
    EXPECT_EQ(scene.draws, 3);
    Frame();
    EXPECT_EQ(scene.draws, 3);
    EXPECT_EQ(Quarters(), "rbgb");
}
