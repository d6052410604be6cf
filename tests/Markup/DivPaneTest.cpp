// Panes: loading from a document or from markup text, placement on the view,
// named values, touches, dimples, and the pixels of a pane with text.
#include "MarkupTestSupport.h"

#include "../Graphics/FontFixture.h"
#include "../WarningLines.h"
#include "Core/ControlEvent.h"
#include "Core/Rules.h"
#include "Graphics/Material.h"
#include "Graphics/Texture.h"
#include "Graphics/View.h"
#include "Markup/Buttons.h"
#include "Markup/DivLine.h"
#include "Markup/DivText.h"
#include "Core/InterfaceValues.h"
#include "Puzzle/Score.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{
class DivPaneTest : public CFontFixture
{
protected:
    void SetUp() override
    {
        CFontFixture::SetUp();
        WriteBlocks();
        install.Write("data/rules.xml", R"(<rules><default fontface="blocks" fontsize="8"/>
            <ui embossheight="1"/></rules>)");
        CRules::Get()->Load();
        std::filesystem::create_directories(install.File("data/ui"));
        savedViewport = CView::Default().GetViewport();
        savedView = CView::Default().GetView();
        // 0.015 view units a pixel each way: a pane's design unit is one pixel.
        SetDefaultView(Vector4<float>(0.0f, 0.0f, 0.96f, 0.96f));
    }
    void TearDown() override
    {
        CView::Default().ApplyOrtho(savedViewport, savedView);
        CFontFixture::TearDown();
    }
    static void SetDefaultView(const Vector4<float>& view)
    {
        CView::Default().ApplyOrtho(Vector4<int>(0, 0, CGlTestContext::kWidth, CGlTestContext::kHeight), view);
    }

    Vector4<int> savedViewport;
    Vector4<float> savedView;
};

// The same tree laid out the same way.
void ExpectSameLayout(CDiv* a, CDiv* b)
{
    ASSERT_EQ(a->GetTag(), b->GetTag());
    EXPECT_EQ(a->GetId(), b->GetId());
    EXPECT_EQ(a->GetPosition(), b->GetPosition()) << a->GetTag() << " " << a->GetId();
    EXPECT_EQ(a->GetSize(), b->GetSize()) << a->GetTag() << " " << a->GetId();
    ASSERT_EQ(a->GetChildren().size(), b->GetChildren().size());
    for (size_t i = 0; i < a->GetChildren().size(); ++i)
        ExpectSameLayout(a->GetChildren()[i].Get(), b->GetChildren()[i].Get());
}

const char* kCard = R"(<pane origin="top,left" placement="0.1,0.1,0.6,0.3" modal="true" shadow-vector="2"
    style="padding:2; colour:1,1,1,1;">
  <div id="title">AB BA</div>
  <div id="row" style="text-align:right;">IA <text id="t" transitionmap="0,1,0.5,0">A B</text></div>
  <emboss><dimple centre="-20,30" radius="4" height="2"/><dimple centre="1" radius="0" height="3"/></emboss>
</pane>)";
} // namespace

TEST_F(DivPaneTest, APaneFromMarkupTextEqualsThePaneFromTheSameDocument)
{
    REQUIRE_GL();
    install.Write("data/ui/card.xml", kCard);
    CRefPtr<CDivPane> fromDocument = CDivPane::Load("card");
    CRefPtr<CDivPane> fromText = CDivPane::Load(kCard);
    EXPECT_EQ(fromDocument->GetName(), "card");
    EXPECT_EQ(fromText->GetName(), kCard);
    for (CDivPane* pane : {fromDocument.Get(), fromText.Get()})
    {
        pane->PlaceOnScreen();
        pane->Rebuild();
    }
    EXPECT_EQ(fromDocument->GetRect(), fromText->GetRect());
    EXPECT_EQ(fromDocument->GetShadowVector(), Vector2<float>(2, 2));
    EXPECT_TRUE(fromDocument->IsModal());
    ExpectSameLayout(fromDocument.Get(), fromText.Get());
    // The emboss declaration is no element: the title is the first thing laid out.
    EXPECT_EQ(fromDocument->GetChildren().size(), 2u);
    EXPECT_EQ(fromDocument->FindById("title")->GetPosition(), Vector2<float>(2, 2));
    EXPECT_EQ(CDivPane::FindByName("card").Get(), fromDocument.Get());
    EXPECT_FALSE(CDivPane::FindByName("Card"));
}

TEST_F(DivPaneTest, AMissingDocumentGivesAnEmptyPane)
{
    CRefPtr<CDivPane> pane = CDivPane::Load("nothing-here");
    EXPECT_TRUE(pane->GetChildren().empty());
    EXPECT_EQ(pane->GetName(), "");
    CRefPtr<CDivPane> broken = CDivPane::Load("<pane><div></pane>");
    EXPECT_TRUE(broken->GetChildren().empty());
}

TEST_F(DivPaneTest, OnlyAPaneWithContentAtANumberedPlaceCanBeShown)
{
    const struct
    {
        const char* markup;
        bool usable;
    } cases[] = {
        {"<pane placement=\"0,0,100,100\"><div height=\"5\"/></pane>", true},
        {"<pane><div height=\"5\"/></pane>", true},
        {"<pane placement=\"0,0,100,100\"/>", false},
        {"<pane placement=\"nan,0,100,100\"><div height=\"5\"/></pane>", false},
        {"<pane placement=\"0,0,1e308,100\"><div height=\"5\"/></pane>", false},
        // A place may be anything; a width or height must be above 0, also
        // where a missing field repeats the one before.
        {"<pane placement=\"-0,-0,-0,-0\"><div height=\"5\"/></pane>", false},
        {"<pane placement=\"-4,-3,8,0\"><div height=\"5\"/></pane>", false},
        {"<pane placement=\"-4,-3\"><div height=\"5\"/></pane>", false},
        {"<pane placement=\"-4,-3,8\"><div height=\"5\"/></pane>", true},
        {"<pane><div></pane>", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDivPane::Load(c.markup)->IsUsable("-"), c.usable) << c.markup;
    EXPECT_FALSE(CDivPane::Load("nothing-here")->IsUsable("-"));
}

TEST_F(DivPaneTest, AModalPaneCanBeShownOnlyWithAButtonOnTheScreen)
{
    REQUIRE_GL();
    // The screen is 64 pixels square; a pane unit is a pixel. "round" is a
    // button 13 pixels across; "bare" is read with a radius of nothing.
    install.Write("data/buttons.xml", R"(<buttons><round radius="0.1"><frames><a/></frames></round>
        <bare radius="0"><frames><a/></frames></bare></buttons>)");
    CButtons::Get()->Reload();
    CButtons::Get()->SetActionEnabled("off", 0);
    CDivPane::SetValue("hidden", false);
    const struct
    {
        const char* pane;
        const char* body;
        bool usable;
    } cases[] = {
        {R"(placement="0,0,0.6,0.6")", R"(<div onclick="go" height="10"/>)", true},
        {R"(placement="0,0,0.6,0.6")", R"(<button type="round" action="go"/>)", true},
        // One of two on the screen is enough.
        {R"(placement="0,0,0.6,0.6")", R"(<div onclick="go" height="10"/>
            <div onclick="go" height="10" style="position:absolute; left:0; top:900;"/>)", true},
        // With no button at all, or not modal, there is nothing to ask.
        {R"(placement="0,0,0.6,0.6")", R"(<div height="10"/>)", true},
        {R"(placement="2,2,0.6,0.6" modal="false")", R"(<div onclick="go" height="10"/>)", true},
        // Off the screen, off its own pane, of no size, hidden, disabled.
        {R"(placement="2,2,0.6,0.6")", R"(<div onclick="go" height="10"/>)", false},
        {R"(placement="-0.5,0.3,0.6,0.6")", R"(<div onclick="go" width="20" height="10"/>)", false},
        {R"(placement="0,0,0.6,0.6")", R"(<div onclick="go" height="10" style="position:absolute; left:0; top:45;"/>)",
         false},
        {R"(placement="0,0,0,0")", R"(<div onclick="go" height="10"/>)", false},
        {R"(placement="-0,-0,-0,-0")", R"(<div onclick="go" height="-0"/>)", false},
        {R"(placement="0,0,0.6,0.6")", R"(<div onclick="go" height="0"/>)", false},
        {R"(placement="0,0,0.6,0.6")", R"(<button type="gone" action="go"/>)", false},
        // A radius or scale of nothing is refused as it is read: the
        // button keeps its default size.
        {R"(placement="0,0,0.6,0.6")", R"(<button type="bare" action="go"/>)", true},
        {R"(placement="0,0,0.6,0.6")", R"(<button type="round" action="go" scale="0"/>)", true},
        {R"(placement="0,0,0.6,0.6")", R"(<div id="hidden"><div onclick="go" height="10"/></div>)", false},
        {R"(placement="0,0,0.6,0.6")", R"(<button type="round" action="off"/>)", false},
    };
    for (const auto& c : cases)
    {
        const std::string markup =
            std::string("<pane modal=\"true\" ") + c.pane + " style=\"padding:0;\">" + c.body + "</pane>";
        CRefPtr<CDivPane> pane = CDivPane::Load(markup);
        EXPECT_EQ(pane->IsUsable("-"), c.usable) << markup;
        // The check leaves no layout behind: the pane is laid out afresh
        // when first drawn.
        EXPECT_FALSE(pane->GetInnerLine()) << markup;
    }
    CButtons::Factory(false);
    CDivPane::SetValue("hidden", true);
}

TEST_F(DivPaneTest, AModalPaneWithNoButtonOnTheScreenIsSaidOnceForItsDocument)
{
    REQUIRE_GL();
    CWarningLines lines;
    install.Write("data/ui/card.xml",
                  R"(<pane modal="true" placement="3,0,0.6,0.6"><div onclick="go" height="10"/></pane>)");
    EXPECT_FALSE(CDivPane::Load("card")->IsUsable("the card stays closed"));
    EXPECT_FALSE(CDivPane::Load("card")->IsUsable("the card stays closed"));
    EXPECT_EQ(lines.Take(),
              std::vector<std::string>{"ui/card.xml: no button of it lies on the screen; the card stays closed"});
    // A document that does not load has said why in its own one line.
    install.Write("data/ui/card.xml", "<pane");
    ResetWarningsSaid();
    EXPECT_FALSE(CDivPane::Load("card")->IsUsable("the card stays closed"));
    ASSERT_EQ(lines.Get().size(), 1u);
    EXPECT_EQ(lines.Get()[0].rfind("ui/card.xml: ", 0), 0u) << lines.Get()[0];
    EXPECT_EQ(lines.Get()[0].find("no button"), std::string::npos) << lines.Get()[0];
}

TEST_F(DivPaneTest, OriginsPlaceThePaneOnTheView)
{
    REQUIRE_GL();
    // Ten view units a pixel.
    SetDefaultView(Vector4<float>(0.0f, 0.0f, 640.0f, 640.0f));
    const struct
    {
        const char* origin;
        const char* placement;
        Vector4<float> rect;
    } cases[] = {
        {"bottom,right", "10,10,200,100", {43, 53, 20, 10}},
        {"centre,centre", "-100,-50,200,100", {22, 27, 20, 10}},
        {"top,centre", "-100,10,200,100", {22, 1, 20, 10}},
        {"top,left", "10,20,200,100", {1, 2, 20, 10}},
        {"left", "10,20,200,100", {1, 2, 20, 10}},
    };
    for (const auto& c : cases)
    {
        CRefPtr<CDivPane> pane = CDivPane::Load(std::string("<pane origin=\"") + c.origin + "\" placement=\"" +
                                                c.placement + "\"/>");
        pane->PlaceOnScreen();
        const Vector4<float>& r = pane->GetRect();
        EXPECT_NEAR(r.x, c.rect.x, 1e-3f) << c.origin;
        EXPECT_NEAR(r.y, c.rect.y, 1e-3f) << c.origin;
        EXPECT_NEAR(r.z, c.rect.z, 1e-3f) << c.origin;
        EXPECT_NEAR(r.w, c.rect.w, 1e-3f) << c.origin;
        // 12 design units at 800 times the mean view units a pixel.
        EXPECT_FLOAT_EQ(pane->GetScale(), 12.0f / (400.0f * 20.0f)) << c.origin;
    }
}

TEST_F(DivPaneTest, NamedValuesReachPanesNowAndLater)
{
    CDivPane::SetValue("laterid", false);
    CRefPtr<CDivPane> pane = LayOut(R"(<pane width="50"><div id="laterid" height="5"/><div id="muteon"/></pane>)");
    EXPECT_FALSE(pane->FindById("laterid")->IsVisible());
    CDivPane::SetValue("laterid", true);
    EXPECT_TRUE(pane->FindById("laterid")->IsVisible());
    // The audio object's integer values arrive the same way.
    CInterfaceValues::Set("muteon", 0);
    EXPECT_FALSE(pane->FindById("muteon")->IsVisible());
    CInterfaceValues::Set("muteon", 1);
    EXPECT_TRUE(pane->FindById("muteon")->IsVisible());
    bool value = false;
    EXPECT_TRUE(CDivPane::FindValue("muteon", &value));
    EXPECT_TRUE(value);
}

TEST_F(DivPaneTest, AModalPaneSwallowsTapsOutsideItAndAPlainOneLetsThemThrough)
{
    REQUIRE_GL();
    SetDefaultView(Vector4<float>(0.0f, 0.0f, 640.0f, 640.0f));
    for (const bool modal : {true, false})
    {
        CRefPtr<CDivPane> pane = CDivPane::Load(std::string("<pane placement=\"0,0,100,100\" modal=\"") +
                                                (modal ? "1" : "0") + "\"><div onclick=\"x\" height=\"1\"/></pane>");
        pane->PlaceOnScreen();
        const CControlEvent outside = CControlEvent::Pointer(CControlEvent::kRelease, 50, 50, 0, CControlEvent::kLeft);
        EXPECT_EQ(pane->HitTest(outside), modal);
        EXPECT_EQ(pane->OnLeftClick(outside), modal);
        EXPECT_EQ(pane->OnLeftDown(outside), modal);
        const CControlEvent command = CControlEvent::Command("anything", "");
        EXPECT_EQ(static_cast<CControl*>(pane.Get())->OnCommand(command), modal);
        EXPECT_FALSE(static_cast<CControl*>(pane.Get())->OnCommand(CControlEvent::Command("_quit", "")));
    }
}

// A receiver behind the pane that takes every press, as the frog's feet do.
struct CPressTaker : CControl
{
    bool HitTest(const CControlEvent&) override { return true; }
    bool OnLeftDown(const CControlEvent&) override { return true; }
};

TEST_F(DivPaneTest, AReleaseOnAnEntryIsItsTapOnlyWhereThePressWentDownOnTheEntry)
{
    REQUIRE_GL();
    SetDefaultView(Vector4<float>(0.0f, 0.0f, 640.0f, 640.0f));
    // An entry above a plain part of the card.
    CRefPtr<CDivPane> pane =
        CDivPane::Load("<pane placement=\"0,0,100,100\"><div onclick=\"x\" style=\"width:100; height:50;\"/>"
                       "<div style=\"width:100; height:50;\"/></pane>");
    pane->PlaceOnScreen();
    pane->Draw(); // laid out
    // The middles of the entry and of the plain part, from the pane's space
    // to the view's.
    const Vector4<float> r = pane->GetRect();
    CDiv* entry = pane->GetChildren()[0].Get();
    CDiv* plain = pane->GetChildren()[1].Get();
    const Vector2<float> middle = entry->GetPosition() + entry->GetResolvedSize() * 0.5f;
    const Vector2<float> beside = plain->GetPosition() + plain->GetResolvedSize() * 0.5f;
    ASSERT_FALSE(entry->Contains(beside));
    const float inX = r.x + middle.x, inY = r.y + middle.y;
    const float outX = r.x + r.z + 50.0f, outY = r.y + r.w + 50.0f;
    const CControlEvent release = CControlEvent::Pointer(CControlEvent::kRelease, inX, inY, 0, CControlEvent::kLeft);
    CPressTaker behind;
    struct Case
    {
        const char* what;
        float x, y;
        bool tap;
    } const cases[] = {
        {"pressed on the entry", inX, inY, true},
        {"pressed elsewhere and carried over", outX, outY, false},
        {"pressed on the card beside the entry and slid onto it", r.x + beside.x, r.y + beside.y, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CControlEvent press = CControlEvent::Pointer(CControlEvent::kPress, c.x, c.y, CControlEvent::kLeft,
                                                           CControlEvent::kLeft);
        // The pane hears the press first; one it does not hold goes on.
        if (!pane->HandleEvent(press))
        {
            EXPECT_TRUE(behind.HandleEvent(press));
        }
        EXPECT_EQ(pane->HandleEvent(release), c.tap);
    }
}

TEST_F(DivPaneTest, DimplesAreScaledAndCountFromTheFarEdges)
{
    REQUIRE_GL();
    CRefPtr<CDivPane> pane = CDivPane::Load(kCard);
    pane->PlaceOnScreen();
    pane->Rebuild();
    std::vector<CDivPane::Dimple> dimples;
    pane->GetDimples(dimples);
    ASSERT_EQ(dimples.size(), 1u); // the one without a radius is dropped
    const Vector4<float> r = pane->GetAnimatedRect();
    const float s = pane->GetScale();
    EXPECT_NEAR(dimples[0].centreX, r.x + r.z - 20.0f * s, 1e-3f);
    EXPECT_NEAR(dimples[0].centreY, r.y + 30.0f * s, 1e-3f);
    EXPECT_NEAR(dimples[0].radius, 4.0f * s, 1e-3f);
    EXPECT_FLOAT_EQ(dimples[0].height, 2.0f);
}

TEST_F(DivPaneTest, APaneWithTextIsDrawnWhereItsLayoutSays)
{
    REQUIRE_GL();
    ClearScreen(0x000000);
    CRefPtr<CDivPane> pane = CDivPane::Load(R"(<pane style="padding:4; colour:1,1,1,1;">AB I</pane>)");
    pane->Draw();
    // A, B and I: 8 pixels each from x = 4 (the I a 2-pixel stroke 3 in), rows 4 to 11.
    EXPECT_TRUE(Lit(6, 6));
    EXPECT_TRUE(Lit(14, 10));
    EXPECT_FALSE(Lit(2, 6));
    EXPECT_FALSE(Lit(6, 13));
    CDiv* text = pane->GetChildren()[0].Get();
    ASSERT_EQ(text->GetChildren().size(), 2u);
    const float iX = text->GetChildren()[1]->GetPosition().x;
    EXPECT_TRUE(Lit(static_cast<int>(iX) + 3, 6));
    EXPECT_FALSE(Lit(static_cast<int>(iX) + 1, 6));
    // Laid out once, then only drawn.
    CDivLine* line = pane->GetInnerLine();
    pane->Draw();
    EXPECT_EQ(pane->GetInnerLine(), line);
    pane->SetScale(pane->GetScale()); // the same scale: no new layout
    EXPECT_EQ(pane->GetInnerLine(), line);
}

TEST_F(DivPaneTest, TheScoreCardTintsTheMovesFigureOfTheStatcardPane)
{
    install.Write("data/ui/statcard.xml", R"(<pane><div id="moves">0</div></pane>)");
    CRefPtr<CDivPane> card = CDivPane::Load("statcard");
    CScore* score = CScore::Get();
    CScore::Play play;
    play.par = 10;
    play.moves = 10;
    score->Update(play);
    EXPECT_EQ(card->FindById("moves")->GetShadowColour(), CScore::TintFor(score->GetScore()));
    CScore::Factory(false);
}

TEST_F(DivPaneTest, ABackdropsPictureGoesWithItsPane)
{
    // A window-sized picture behind one pane (the start-up picture): nothing
    // shows it once the pane is gone, so neither does the GL keep it.
    REQUIRE_GL();
    CRefPtr<CDivPane> pane = CDivPane::Load(R"(<pane behind="backdroppicture">AB</pane>)");
    ASSERT_TRUE(pane->GetBehind());
    CRefPtr<CTexture> picture = pane->GetBehind()->GetTexture(0);
    ASSERT_TRUE(picture);
    std::vector<uint8_t> pixels(4 * 4 * 4, 200);
    ASSERT_TRUE(picture->Upload(pixels.data(), Vector2<int>(4, 4), GL_RGBA));
    pane->Draw();
    EXPECT_TRUE(picture->HasName());

    pane.Reset();
    EXPECT_FALSE(picture->HasName());
}
