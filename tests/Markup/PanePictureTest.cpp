// A pane that holds still is shown from its kept picture: on the screen it
// must give the pixels the pane drawn live gives over whatever lies beneath,
// be drawn afresh when its look changes, stay as it is while nothing changes,
// and be drawn live while it moves or draws what a picture cannot keep.
#include "MarkupTestSupport.h"

#include "../Graphics/FontFixture.h"
#include "Core/Dictionary.h"
#include "Core/Rules.h"
#include "Graphics/Graphics.h"
#include "Graphics/RenderScope.h"
#include "Graphics/View.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

namespace
{
class PanePictureTest : public CFontFixture
{
protected:
    void SetUp() override
    {
        CFontFixture::SetUp();
        WriteBlocks();
        install.Write("data/rules.xml", R"(<rules><default fontface="blocks" fontsize="8"/></rules>)");
        CRules::Get()->Load();
        std::filesystem::create_directories(install.File("data/ui"));
        // A card whose texels fade from opaque to nearly clear, and a soft
        // shadow: the picture must keep how much of the screen each lets
        // through.
        WriteTexture("card", 2, 2, {0xb0a890ff, 0x90a070c0, 0x6080a860, 0x40602010});
        WriteTexture("soft", 2, 2, {0xffffff80, 0xffffff40, 0xffffff20, 0xffffffff});
        WriteMaterials(R"(<materials>
            <card texture="card" clamp="clamp" />
            <soft texture="soft" clamp="clamp" />
            <glowing texture="card" clamp="clamp" blend-src="src_alpha" blend-dst="one" />
            <opaque texture="card" clamp="clamp" blend-src="one" blend-dst="zero" />
            <multiply texture="card" clamp="clamp" blend-src="dst_colour" blend-dst="zero" />
            </materials>)");
        savedViewport = CView::Default().GetViewport();
        savedView = CView::Default().GetView();
        // A design unit is one pixel.
        CView::Default().ApplyOrtho(Vector4<int>(0, 0, CGlTestContext::kWidth, CGlTestContext::kHeight),
                                    Vector4<float>(0.0f, 0.0f, 0.96f, 0.96f));
    }
    void TearDown() override
    {
        CView::Default().ApplyOrtho(savedViewport, savedView);
        CFontFixture::TearDown();
    }

    // Bands of colour under the pane: a kept picture that holds any of the
    // screen, or lets the wrong share of it through, shows against them.
    // None so bright that the glow saturates it: light added to a full
    // channel is lost on the screen but not in the picture, where a later
    // translucent layer then lets more of it through.
    void Backdrop()
    {
        ClearScreen(0x203040);
        CView view = CView::PushScreen();
        CGraphics* graphics = CGraphics::Get();
        graphics->DrawRect(Vector2<float>(0, 0), Vector2<float>(24, 64), Vector4<float>(0.7f, 0.2f, 0.1f, 1.0f));
        graphics->DrawRect(Vector2<float>(24, 30), Vector2<float>(64, 44), Vector4<float>(0.1f, 0.6f, 0.3f, 1.0f));
        graphics->DrawRect(Vector2<float>(40, 0), Vector2<float>(50, 64), Vector4<float>(0.7f, 0.7f, 0.7f, 1.0f));
    }
    // One frame of the pane as the game draws it.
    std::vector<uint32_t> Frame(CDivPane& pane)
    {
        Backdrop();
        pane.Draw();
        return Screen();
    }
    // The same pane drawn live.
    std::vector<uint32_t> Live(CDivPane& pane)
    {
        Backdrop();
        pane.DrawBody();
        return Screen();
    }
    // Every channel of every pixel within a few levels of 255 of the other's.
    // Where a glow's added light lies under translucent layers the picture
    // has been seen up to 11 levels off; everywhere else within 3.
    static void ExpectClose(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance = 12)
    {
        ASSERT_EQ(a.size(), b.size());
        int worst = 0, differing = 0;
        for (size_t i = 0; i < a.size(); ++i)
        {
            int most = 0;
            for (int shift = 0; shift < 24; shift += 8)
                most = std::max(most, std::abs(int((a[i] >> shift) & 0xff) - int((b[i] >> shift) & 0xff)));
            worst = std::max(worst, most);
            differing += most > 0;
        }
        EXPECT_LE(worst, tolerance) << differing << " pixels differ";
    }

    Vector4<int> savedViewport;
    Vector4<float> savedView;
};

// Translucent card and shadow, a glowing figure, a tinted block and text
// scaled so its glyph edges are partly covered.
const char* kCard = R"(<pane origin="top,left" placement="0.12,0.09,0.6,0.54" shadow-vector="4,5"
    style="material:card; shadow-material:soft; shadow-colour:0.05,0.1,0.0,0.6; transition:0;">
  <div style="position:absolute; left:3; top:3; font-size:11; colour:0.2,0.3,0.1,1;
       glow-colour:0.9,0.6,0.1,0.3; transition:0;" id="figure">%picturefigure%</div>
  <div style="position:absolute; left:4; top:18; width:26; height:12; material:card;
       colour:0.6,0.9,0.7,0.8; transition:0;"><text style="font-size:7;" content="IA"/></div>
</pane>)";
} // namespace

TEST_F(PanePictureTest, TheKeptPaneGivesTheLivePixelsAndIsDrawnAfreshOnlyWhenItChanges)
{
    REQUIRE_GL();
    CDictionary::Get()->SetText("picturefigure", "A");
    CRefPtr<CDivPane> pane = CDivPane::Load(kCard);
    const CPanePicture& picture = pane->GetPicture();

    Frame(*pane); // laid out and drawn live: new to the picture
    EXPECT_FALSE(picture.WasShown());
    const std::vector<uint32_t> kept = Frame(*pane);
    EXPECT_TRUE(picture.WasShown());
    EXPECT_EQ(picture.GetRenders(), 1);
    const std::vector<uint32_t> live = Live(*pane);
    ExpectClose(kept, live);
    // The pane does show, over several bands.
    EXPECT_NE(live, (Backdrop(), Screen()));

    // Nothing changed: shown again, not drawn again.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Frame(*pane), kept);
    EXPECT_EQ(picture.GetRenders(), 1);

    // A new figure shows on the very next frame, drawn afresh once; so do a
    // new glow colour and an element hidden.
    const std::function<void()> changes[] = {
        [] { CDictionary::Get()->SetText("picturefigure", "AB"); },
        [&] { pane->FindById("figure")->SetShadowColour(Vector4<float>(0.1f, 0.5f, 0.2f, 0.4f)); },
        [&] { pane->FindById("figure")->SetVisible(false); },
    };
    std::vector<uint32_t> before = kept;
    int renders = 1;
    for (const auto& change : changes)
    {
        change();
        const std::vector<uint32_t> after = Frame(*pane);
        EXPECT_TRUE(picture.WasShown());
        EXPECT_EQ(picture.GetRenders(), ++renders);
        EXPECT_NE(after, before);
        ExpectClose(after, Live(*pane));
        EXPECT_EQ(Frame(*pane), after);
        EXPECT_EQ(picture.GetRenders(), renders);
        before = after;
    }
}

TEST_F(PanePictureTest, APictureOfTheWholeScreenAboutToBeMadeTakesThePanesPictureAway)
{
    REQUIRE_GL();
    CDictionary::Get()->SetText("picturefigure", "A");
    CRefPtr<CDivPane> pane = CDivPane::Load(kCard);
    const CPanePicture& picture = pane->GetPicture();
    Frame(*pane);
    const std::vector<uint32_t> kept = Frame(*pane);
    ASSERT_TRUE(picture.WasShown());
    ASSERT_GT(picture.GetTileCount(), 0u);

    // A page turn or a frozen scene is about to be captured: the pane lets
    // its storage go, and its next frame makes the same picture again.
    CTexture::AnnounceCover();
    EXPECT_EQ(picture.GetTileCount(), 0u);
    Frame(*pane);
    EXPECT_EQ(Frame(*pane), kept);
    EXPECT_TRUE(picture.WasShown());
    EXPECT_EQ(picture.GetRenders(), 2);

    // Gone, it is told nothing more.
    pane.Reset();
    CTexture::AnnounceCover();
}

TEST_F(PanePictureTest, APaneOnItsWayInOrOutIsDrawnLiveAndKeptOnceItHoldsStill)
{
    REQUIRE_GL();
    CSteppedClock clock;
    CRefPtr<CDivPane> pane = CDivPane::Load(R"(<pane placement="0.12,0.09,0.6,0.54"
        style="material:card; transition-in:0.5; transition-out:0.5;">AB</pane>)");
    pane->SetScheduler(clock.scheduler.Get());
    const CPanePicture& picture = pane->GetPicture();
    for (int i = 0; i < 8; ++i)
    {
        Frame(*pane);
        EXPECT_FALSE(picture.WasShown());
        clock.Advance(50);
    }
    EXPECT_EQ(picture.GetRenders(), 0);
    // Each read of a transition moves it on by at most 100 ms.
    for (int i = 0; i < 20; ++i)
    {
        Frame(*pane);
        clock.Advance(50);
    }
    const std::vector<uint32_t> kept = Frame(*pane);
    EXPECT_TRUE(picture.WasShown());
    ExpectClose(kept, Live(*pane), 3);

    pane->StartTransition(false);
    clock.Advance(100);
    const std::vector<uint32_t> leaving = Frame(*pane);
    EXPECT_FALSE(picture.WasShown());
    EXPECT_NE(leaving, kept);
    EXPECT_EQ(picture.GetRenders(), 1);
}

TEST_F(PanePictureTest, PanesThePictureCannotStandForAreDrawnLive)
{
    REQUIRE_GL();
    struct Case
    {
        const char* why;
        const char* markup;
    };
    const Case cases[] = {
        {"an opaque material", R"(<pane placement="0.12,0.09,0.6,0.54" style="material:opaque; transition:0;"/>)"},
        {"a blend by the screen's colour",
         R"(<pane placement="0.12,0.09,0.6,0.54" style="transition:0;"><div style="material:multiply; width:9; height:9;"/></pane>)"},
        {"a link, which follows the pointer",
         R"(<pane placement="0.12,0.09,0.6,0.54" style="material:card; transition:0;"><a href="x">AB</a></pane>)"},
    };
    for (const Case& c : cases)
    {
        CRefPtr<CDivPane> pane = CDivPane::Load(c.markup);
        for (int i = 0; i < 4; ++i)
        {
            const std::vector<uint32_t> frame = Frame(*pane);
            EXPECT_FALSE(pane->GetPicture().WasShown()) << c.why;
            EXPECT_EQ(frame, Live(*pane)) << c.why;
        }
        EXPECT_LE(pane->GetPicture().GetRenders(), 1) << c.why;
    }

    // A pane on its way to another pan and zoom.
    CSteppedClock clock;
    CRefPtr<CDivPane> zooming = CDivPane::Load(R"(<pane placement="0.12,0.09,0.6,0.54" style="material:card; transition:0;">AB</pane>)");
    zooming->SetScheduler(clock.scheduler.Get());
    CDivPane::ViewState state;
    state.zoom = 1.5f;
    state.time = 1.0f;
    zooming->AnimateView(state);
    for (int i = 0; i < 3; ++i)
    {
        Frame(*zooming);
        EXPECT_FALSE(zooming->GetPicture().WasShown());
        clock.Advance(100);
    }

    // A pane drawn into a render target of its own (a page turn's picture).
    CRefPtr<CDivPane> paged = CDivPane::Load(R"(<pane placement="0.12,0.09,0.6,0.54" style="material:card; transition:0;">AB</pane>)");
    CRefPtr<CTexture> page = CTexture::Create("_panepage");
    page->SetKind(CTexture::kProgram);
    page->SetSize(Vector2<int>(CGlTestContext::kWidth, CGlTestContext::kHeight));
    for (int i = 0; i < 3; ++i)
    {
        CRenderScope scope(page.Get(), CView::Default().GetView());
        paged->Draw();
        EXPECT_FALSE(paged->GetPicture().WasShown());
    }
    page->ReleaseGL();
}

TEST_F(PanePictureTest, APictureKeptInTilesGivesTheLivePixels)
{
    REQUIRE_GL();
    // Tiles of 16 pixels on the 64-pixel screen: the card's picture spans
    // several each way, and no seam may show where they meet.
    CPanePicture::SetTileSide(16);
    CDictionary::Get()->SetText("picturefigure", "A");
    CRefPtr<CDivPane> pane = CDivPane::Load(kCard);
    Frame(*pane);
    const std::vector<uint32_t> kept = Frame(*pane);
    EXPECT_TRUE(pane->GetPicture().WasShown());
    EXPECT_GE(pane->GetPicture().GetTileCount(), 4u);
    ExpectClose(kept, Live(*pane));
    CPanePicture::SetTileSide(512);
}
