// The small element kinds: links (with their throttle, web addresses and the
// press that wanders off), aliases, line breaks, font sizes, image frames and
// the transform's named views.
#include "InstallDir.h"
#include "MarkupTestSupport.h"

#include "Core/Control.h"
#include "Core/ControlEvent.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Markup/DivA.h"
#include "Markup/DivAlias.h"
#include "Markup/DivImg.h"
#include "Markup/DivTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Drives single elements by hand and checks what they post, open or resolve to. Taps go straight
// to a link's own handlers; a posted command waits in the game's queue until Heard dispatches it
// and returns what the listener at the end of the receiver list noted. Web addresses take another
// path, through the opener, into this list. Time comes from the frame clock, which the tests set
// and advance themselves, so the throttle can be checked to the millisecond.
std::vector<std::string> s_opened;
// Installed as the opener in SetUp. Having no access to the fixture, it writes to the list at file
// scope, which SetUp empties for each test.
void RecordOpen(const std::string& address)
{
    s_opened.push_back(address);
}

// Notes each command as "name=value" and answers false to it. A command without a value ends in a
// bare "=".
class CListener : public CControl
{
public:
    bool OnCommand(const CControlEvent& e) override
    {
        heard.push_back(std::string(e.command.name) + "=" + e.command.value);
        return false;
    }
    std::vector<std::string> heard;
};

class ElementKindsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        install.Write("data/rules.xml", "<rules><default fontsize=\"16\" fontface=\"sans\" /></rules>");
        // The order matters: "ui" stands before "test", so the listener hears only what the
        // receiver before it has let through.
        install.Write("data/game.xml", "<game><control><receiver id=\"ui\" /><receiver id=\"test\" /></control></game>");
        listener.Register("global", "test");
        CDivA::SetOpener(&RecordOpen);
        s_opened.clear();
        // Gives each test the same starting tick, however far an earlier one advanced the clock.
        CFrameClock::SetTicks(100000);
    }
    void TearDown() override
    {
        // The opener is shared by all links, so it is taken back before another test can reach it.
        CDivA::SetOpener(nullptr);
        CSingleton<CGame>::Factory(false);
    }

    // The kind is kMove even for presses and releases, because the tests call the handler they
    // want directly. What differs is the held mask: 1 for a press or a drag, 0 for a release.
    static CControlEvent At(float x, float y, uint8_t held = 0)
    {
        return CControlEvent::Pointer(CControlEvent::kMove, x, y, held, 0);
    }

    std::vector<std::string> Heard()
    {
        // Posting only queues; without this the listener would have heard nothing yet.
        CGame::Get()->DispatchEvents();
        std::vector<std::string> heard;
        // The swap empties the listener's list, so each call returns only what came since the last
        // one.
        heard.swap(listener.heard);
        return heard;
    }

    // Press and release on a link; whether the release hit it.
    static bool Tap(CDiv& link, float x, float y)
    {
        link.OnLeftDown(At(x, y, 1));
        return link.OnLeftUp(At(x, y));
    }

    CInstallDir install{"elementkinds"};
    CListener listener;
};
} // namespace

TEST_F(ElementKindsTest, ALinkPostsOncePerThrottleAndOpensOnlyWebAddresses)
{
    CRefPtr<CDivPane> pane = LayOut("<pane width=\"400\"><a id=\"next\" href=\"next\" value=\"v\" throttle=\"2\">"
                                    "<box width=\"20\" height=\"10\" /></a>"
                                    "<a id=\"web\" href=\"http://example.org/frog\"><box width=\"20\" height=\"10\" /></a>"
                                    "<a id=\"caps\" href=\"HTTP://example.org\"><box width=\"20\" height=\"10\" /></a>"
                                    "<a id=\"none\"><box width=\"20\" height=\"10\" /></a></pane>");
    CDiv& next = *pane->FindById("next");
    EXPECT_TRUE(Tap(next, 5, 5));
    // The command carries the link's href as its name and the value attribute as its value.
    EXPECT_EQ(Heard(), std::vector<std::string>{"next=v"});
    // Again within the throttle's 2 s: no hit, nothing posted.
    CFrameClock::Advance(1999);
    EXPECT_FALSE(Tap(next, 5, 5));
    EXPECT_TRUE(Heard().empty());
    // At exactly 2000 ms after the first tap the link works again. The refused tap at 1999 ms did
    // not start the wait anew.
    CFrameClock::Advance(1);
    EXPECT_TRUE(Tap(next, 5, 5));
    EXPECT_EQ(Heard(), std::vector<std::string>{"next=v"});

    // Pressed, moved off, released back on it: the move forgot the press.
    CFrameClock::Advance(5000);
    next.OnLeftDown(At(5, 5, 1));
    next.OnMove(At(300, 5, 1));
    // The result says that the release hit the link, not that anything was posted.
    EXPECT_TRUE(next.OnLeftUp(At(5, 5)));
    EXPECT_TRUE(Heard().empty());

    // Only the exact web prefixes reach the opener; other text stays a
    // message, and a link without href posts nothing.
    const float webX = pane->FindById("web")->GetPosition().x + 5.0f;
    EXPECT_TRUE(Tap(*pane->FindById("web"), webX, 5));
    EXPECT_EQ(s_opened, std::vector<std::string>{"http://example.org/frog"});
    EXPECT_TRUE(Heard().empty());
    const float capsX = pane->FindById("caps")->GetPosition().x + 5.0f;
    EXPECT_TRUE(Tap(*pane->FindById("caps"), capsX, 5));
    EXPECT_EQ(Heard(), std::vector<std::string>{"HTTP://exampl="});
    EXPECT_EQ(s_opened.size(), 1u);
    const float noneX = pane->FindById("none")->GetPosition().x + 5.0f;
    EXPECT_TRUE(Tap(*pane->FindById("none"), noneX, 5));
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(CDivA::IsWebAddress("https://example.org"));
    EXPECT_FALSE(CDivA::IsWebAddress("ftp://example.org"));
}

TEST_F(ElementKindsTest, AliasesBreaksFontsAndImages)
{
    CRefPtr<CDivPane> pane = LayOut("<pane width=\"400\">"
                                    "<b id=\"bold\" /><B id=\"plainb\" /><i id=\"italic\" /><centre id=\"mid\" />"
                                    "<font id=\"big\" size=\"5\" /><font id=\"small\" size=\"1\" color=\"#ff0000\" />"
                                    "<box id=\"one\" width=\"10\" height=\"12\" /><br /><box id=\"two\" width=\"10\" height=\"12\" />"
                                    "<img id=\"pic\" width=\"8\" height=\"6\" frame=\"7\"><f /><g /></img>"
                                    "</pane>");
    EXPECT_EQ(pane->FindById("bold")->GetFontStyle(), CDivAlias::kFontBold);
    // Element names are case sensitive: "B" is not the bold alias and keeps the normal style.
    EXPECT_EQ(pane->FindById("plainb")->GetFontStyle(), CDiv::kFontNormal);
    EXPECT_EQ(pane->FindById("italic")->GetFontStyle(), CDiv::kFontItalic);
    EXPECT_EQ(pane->FindById("mid")->GetHAlign(), CDiv::kAlignCentre);
    // 1.8225 is 1.35 squared, two steps of 1.35 away from the default 16. Size 5 gives 16 * 1.8225
    // = 29.16 and size 1 gives 16 / 1.8225, about 8.78.
    EXPECT_NEAR(pane->FindById("big")->GetFontSize(), 16.0f * 1.8225f, 1e-3f);
    EXPECT_NEAR(pane->FindById("small")->GetFontSize(), 16.0f / 1.8225f, 1e-3f);
    // A colour of six digits comes out with full alpha.
    EXPECT_EQ(pane->FindById("small")->GetColour(), Vector4<float>(1, 0, 0, 1));
    // The break starts a new line under the first box.
    EXPECT_EQ(pane->FindById("one")->GetPosition().y, 0.0f);
    EXPECT_EQ(pane->FindById("two")->GetPosition(), Vector2<float>(0.0f, 12.0f));
    // An image frame past its frames shows the last one.
    auto* pic = static_cast<CDivImg*>(pane->FindById("pic"));
    // Each child element counts as a frame whatever its name, so "f" and "g" make two and the
    // asked frame 7 ends at index 1.
    EXPECT_EQ(pic->GetFrames().size(), 2u);
    EXPECT_EQ(pic->GetFrameIndex(), 1u);
    EXPECT_EQ(pic->GetResolvedSize(), Vector2<float>(8.0f, 6.0f));
}

TEST_F(ElementKindsTest, ATransformAnimatesItsPaneAndLetsTheCommandGoOn)
{
    CRefPtr<CDivPane> pane = LayOut("<pane width=\"400\"><transform id=\"t\"><near pan=\"0.25\" zoom=\"2\" />"
                                    "<far pan=\"1,2\" time=\"3\" /><near pan=\"0.5\" zoom=\"3\" /></transform></pane>");
    auto* transform = static_cast<CDivTransform*>(pane->GetChildren()[0].Get());
    // Three view elements but two views: the second "near" replaces the first.
    ASSERT_EQ(transform->GetViews().size(), 2u);
    // A single pan number fills both axes, and a view without a zoom, like "far", gets 1.
    EXPECT_EQ(transform->GetViews().at("near").pan, Vector2<float>(0.5f, 0.5f));
    EXPECT_EQ(transform->GetViews().at("far").zoom, 1.0f);
    // The transform hears commands as a receiver of its own ("ui") and
    // still lets them through to those after it.
    CGame::Get()->PostCommand("near");
    // Names no view, so the pane keeps the state that "near" gave it, and the command still
    // reaches the listener.
    CGame::Get()->PostCommand("nowhere");
    EXPECT_EQ(Heard(), (std::vector<std::string>{"near=", "nowhere="}));
    const CDivPane::ViewState state = pane->GetViewState();
    EXPECT_FLOAT_EQ(state.panX, 0.5f);
    EXPECT_FLOAT_EQ(state.zoom, 3.0f);
}
