// Floating texts on the stepped frame clock: fade in, hold while held, fade
// out once let go, turn back when revived, and keep on the screen.
#include "../Graphics/FontFixture.h"

#include "Core/FrameClock.h"
#include "Core/Rules.h"
#include "Graphics/Print.h"
#include "Graphics/View.h"
#include "Markup/Floater.h"

#include <gtest/gtest.h>

namespace
{
class FloaterTest : public CFontFixture
{
protected:
    void SetUp() override
    {
        CFontFixture::SetUp();
        WriteBlocks();
        install.Write("data/rules.xml", R"(<rules><default fontface="blocks"/>
            <ui floaterfadein="0.5" floatersurvive="1" floaterfadeout="0.5" floatersize="8"
                floatercolour="#ffffff" floaterglow="#00000080"/><interval animation="25"/></rules>)");
        CRules::Get()->Load();
        savedViewport = CView::Default().GetViewport();
        savedView = CView::Default().GetView();
        CView::Default().ApplyOrtho(Vector4<int>(0, 0, 64, 64), Vector4<float>(0, 0, 64, 64));
    }
    void TearDown() override
    {
        CView::Default().ApplyOrtho(savedViewport, savedView);
        CFontFixture::TearDown();
    }

    // Frames of 25 ms: the tick, then the draw.
    static void Run(CFloater* floater, int ms)
    {
        for (; ms > 0; ms -= 25)
        {
            CFrameClock::Advance(25);
            floater->Tick(0.025f);
            floater->Draw();
        }
    }

    Vector4<int> savedViewport;
    Vector4<float> savedView;
};
} // namespace

TEST_F(FloaterTest, ALetGoFloaterFadesInHoldsFadesOutAndEnds)
{
    REQUIRE_GL();
    CWeakPtr<CScheduled> watch; // the floater seen as its counted base
    CFloater* floater;
    {
        CRefPtr<CFloater> made = CFloater::Create("AB", 10, 10, 0);
        EXPECT_FLOAT_EQ(made->GetSize(), 8.0f);
        floater = made.Get();
        watch = floater;
    }
    ASSERT_TRUE(watch); // it holds itself
    Run(floater, 250);
    EXPECT_EQ(floater->GetState(), CFloater::kFadingIn);
    EXPECT_NEAR(floater->GetAlpha(), 0.5f, 0.06f);
    Run(floater, 300);
    EXPECT_EQ(floater->GetState(), CFloater::kHolding);
    Run(floater, 1000);
    EXPECT_EQ(floater->GetState(), CFloater::kFadingOut);
    // Ticked alone from here: drawing no longer revives a floater nobody holds.
    for (int i = 0; i < 40 && watch; ++i)
    {
        CFrameClock::Advance(25);
        watch->Tick(0.025f);
    }
    EXPECT_FALSE(watch);
}

TEST_F(FloaterTest, AHeldFloaterNeverFadesOutAndRevivingTurnsItBackSmoothly)
{
    REQUIRE_GL();
    CRefPtr<CFloater> floater = CFloater::Create("AB", 10, 10, 8);
    Run(floater.Get(), 3000);
    EXPECT_EQ(floater->GetState(), CFloater::kHolding);
    // Let go: it fades out survive seconds later.
    CFloater* raw = floater.Get();
    CWeakPtr<CScheduled> watch(static_cast<CScheduled*>(raw));
    floater.Reset();
    for (int i = 0; i < 48; ++i)
    {
        CFrameClock::Advance(25);
        raw->Tick(0.025f);
    }
    EXPECT_EQ(raw->GetState(), CFloater::kFadingOut);
    for (int i = 0; i < 8; ++i)
    {
        CFrameClock::Advance(25);
        raw->Tick(0.025f);
    }
    const float before = raw->GetAlpha();
    EXPECT_LT(before, 1.0f);
    raw->Revive();
    raw->Tick(0.0f);
    EXPECT_EQ(raw->GetState(), CFloater::kFadingIn);
    EXPECT_NEAR(raw->GetAlpha(), before, 0.06f);
    ASSERT_TRUE(watch);
}

TEST_F(FloaterTest, KeepOnScreenClampsOnceAndCentredStandsOnItsCentre)
{
    REQUIRE_GL();
    CRefPtr<CFloater> edge = CFloater::Create("AB", 60, 62, 8);
    edge->keepOnScreen = true;
    Run(edge.Get(), 50);
    // 16 wide and 8 high at size 8; a margin of trunc(8 * 0.2) = 1.
    EXPECT_FLOAT_EQ(edge->GetPosition().x, 64.0f - 16.0f - 1.0f);
    EXPECT_FLOAT_EQ(edge->GetPosition().y, 64.0f - 8.0f);

    CRefPtr<CFloater> centred = CFloater::Create("AAB", 30, 30, 8);
    centred->centred = true;
    Run(centred.Get(), 50);
    ASSERT_NE(centred->GetRun(), nullptr);
    EXPECT_EQ(centred->GetRun()->GetPosition(), Vector2<float>(30 - 12, 30 - 4));
}
