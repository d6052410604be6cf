// The element model: kinds made by tag in any case, skipped children, the
// attributes, finding by id, click routing, and the show/hide transition on a
// stepped clock.
#include "MarkupTestSupport.h"

#include "Core/Control.h"
#include "Core/ControlEvent.h"
#include "Core/Controls.h"
#include "Core/Game.h"
#include "Core/ScopeContext.h"
#include "InstallDir.h"
#include "Markup/DivText.h"

#include <gtest/gtest.h>

namespace
{
class DivTest : public ::testing::Test
{
protected:
    CInstallDir install{"divtest"};
};

CRefPtr<CDiv> FromMarkup(const std::string& markup)
{
    CXmlHandle handle;
    EXPECT_TRUE(CXmlNode::ParseText(handle, markup, false));
    CRefPtr<CDiv> root = CRefPtr<CDiv>::Adopt(new CDiv());
    root->LoadAttributes(handle.Root());
    return root;
}

// A root whose transitions read the tests' clock.
class CClockedDiv : public CDiv
{
public:
    CScheduler* GetScheduler() override { return clock.scheduler.Get(); }
    // Frames of 50 ms, each reading the progress as a drawing would.
    void Run(int ms)
    {
        for (; ms > 0; ms -= 50)
        {
            clock.Advance(50);
            GetTransitionProgress();
        }
    }
    CSteppedClock clock;
};

// Commands posted while a test runs, caught by a receiver of its own.
class CCatcher : public CControl
{
public:
    bool OnCommand(const CControlEvent& e) override
    {
        heard.push_back(e.command.name);
        return true;
    }
    std::vector<std::string> heard;
};
} // namespace

TEST_F(DivTest, TagsMakeTheirKindsInAnyCase)
{
    CRefPtr<CDiv> root = FromMarkup("<div><TEXT/><text/><tExt/><Div/><nonsense/>plain words</div>");
    const auto& children = root->GetChildren();
    ASSERT_EQ(children.size(), 6u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(dynamic_cast<CDivText*>(children[i].Get()), nullptr) << i;
    EXPECT_EQ(children[3]->GetTag(), "div");
    EXPECT_EQ(children[4]->GetTag(), "div");
    // Character data arrives as a text element holding the words.
    ASSERT_NE(dynamic_cast<CDivText*>(children[5].Get()), nullptr);
    EXPECT_EQ(static_cast<CDivText*>(children[5].Get())->GetContent(), "plain words");
    for (const auto& child : children)
        EXPECT_EQ(child->GetParent(), root.Get());
}

TEST_F(DivTest, IgnoredChildrenAreSkippedWithTheirSubtree)
{
    const struct
    {
        const char* value;
        bool skipped;
    } cases[] = {{"1", true}, {"7", true}, {"true", true}, {"TRUE", true}, {"0", false},
                 {"", false}, {"yes", false}};
    for (const auto& c : cases)
    {
        CRefPtr<CDiv> root =
            FromMarkup(std::string("<div><div id=\"x\" ignore=\"") + c.value + "\"><div id=\"inner\"/></div></div>");
        EXPECT_EQ(root->FindById("x") == nullptr, c.skipped) << c.value;
        EXPECT_EQ(root->FindById("inner") == nullptr, c.skipped) << c.value;
    }
}

TEST_F(DivTest, AttributesAreRead)
{
    CRefPtr<CDiv> root = FromMarkup(R"(<div><div id="a" width="12" height="3" align="right" valign="middle"/>
        <div id="b" z="0" halign="centre" align="left"/><div id="c" style="width:5;" width="7"/></div>)");
    CDiv* a = root->FindById("a");
    EXPECT_EQ(a->GetExplicitSize(), Vector2<float>(12, 3));
    EXPECT_EQ(a->GetHAlign(), CDiv::kAlignEnd);
    EXPECT_EQ(a->GetVAlign(), CDiv::kAlignCentre);
    EXPECT_FLOAT_EQ(a->GetZ(), 1.0f);
    CDiv* b = root->FindById("b");
    EXPECT_FLOAT_EQ(b->GetZ(), 0.0f);
    // "halign" comes after "align" and wins.
    EXPECT_EQ(b->GetHAlign(), CDiv::kAlignCentre);
    // The attribute overrides the style's width.
    EXPECT_FLOAT_EQ(root->FindById("c")->GetExplicitSize().x, 7.0f);
}

TEST_F(DivTest, FindsByIdDepthFirstAndLendsAPlaceholder)
{
    CRefPtr<CDiv> root = FromMarkup(R"(<div><div><div id="x" width="1"/></div><div id="x" width="2"/></div>)");
    EXPECT_FLOAT_EQ(root->FindById("x")->GetExplicitSize().x, 1.0f);
    int skip = 1;
    EXPECT_FLOAT_EQ(root->FindById("x", skip)->GetExplicitSize().x, 2.0f);
    EXPECT_EQ(root->FindById("X"), nullptr); // ids are case-sensitive
    CDiv* placeholder = root->GetOrCreateById("missing");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetParent(), nullptr);
    EXPECT_EQ(root->GetOrCreateById("other"), placeholder);
}

TEST_F(DivTest, ClicksPostTheNearestOnclickAndSkipUnmarkedTrees)
{
    // A game of this test's own, with a receiver order naming the catcher.
    install.Write("data/game.xml", R"(<game><control><receiver id="catcher"/></control></game>)");
    CGame::Factory(false);
    CGame* game = CGame::Get();
    CCatcher catcher;
    game->AddControl("global", &catcher, "catcher");
    CRefPtr<CDiv> root = FromMarkup(R"(<div><div id="outer" onclick="outer" width="10" height="10"><div id="inner" onclick="inner" width="4" height="4"/></div>
        <div id="plain"><div/></div></div>)");
    EXPECT_NE(root->GetRouteFlags() & CDiv::kRouteClick, 0u);
    EXPECT_EQ(root->FindById("plain")->GetRouteFlags(), 0u);
    CControlEvent click = CControlEvent::Pointer(CControlEvent::kRelease, 1, 1, 0, CControlEvent::kLeft);
    EXPECT_FALSE(root->FindById("plain")->OnLeftClick(click));
    // A tap beside the element is not its click.
    EXPECT_FALSE(root->OnLeftClick(CControlEvent::Pointer(CControlEvent::kRelease, 50, 50, 0, CControlEvent::kLeft)));
    // The element with the onclick posts it, though its child has one too.
    EXPECT_TRUE(root->OnLeftClick(click));
    game->DispatchEvents();
    ASSERT_EQ(catcher.heard.size(), 1u);
    EXPECT_EQ(catcher.heard[0], "outer");
    // Disabled (a page still turning in), the same tap chooses nothing;
    // enabled again, it does.
    root->SetEnabled(false);
    EXPECT_FALSE(root->OnLeftClick(click));
    game->DispatchEvents();
    EXPECT_EQ(catcher.heard.size(), 1u);
    root->SetEnabled(true);
    EXPECT_TRUE(root->OnLeftClick(click));
    game->DispatchEvents();
    EXPECT_EQ(catcher.heard.size(), 2u);
    CGame::Factory(false);
}

TEST_F(DivTest, TransitionsRunOnTheSteppedClock)
{
    CRefPtr<CClockedDiv> root = CRefPtr<CClockedDiv>::Adopt(new CClockedDiv());
    root->ParseStyle("transition: 2;");
    EXPECT_FLOAT_EQ(root->GetTransitionProgress(), 0.0f);
    root->StartTransition(true);
    root->Run(1000);
    EXPECT_NEAR(root->GetTransitionProgress(), 0.5f, 0.03f);
    // Going out half-way resumes from the current alpha, without the delay.
    root->ParseStyle("transition-delay: 5;");
    root->StartTransition(false);
    const float resumed = root->GetTransitionProgress();
    EXPECT_NEAR(resumed, 0.5f, 0.03f);
    EXPECT_GT(root->GetTransitionElapsed(), 0);
    root->Run(500);
    EXPECT_NEAR(root->GetTransitionProgress(), resumed - 0.25f, 0.03f);
    EXPECT_TRUE(root->IsAnimating());
    root->Run(2000);
    EXPECT_FLOAT_EQ(root->GetTransitionProgress(), 0.0f);
    EXPECT_FALSE(root->IsAnimating());
}

TEST_F(DivTest, AnUntouchedTransitionAdvancesAtMostATenthOfASecondARead)
{
    CRefPtr<CClockedDiv> root = CRefPtr<CClockedDiv>::Adopt(new CClockedDiv());
    root->ParseStyle("transition: 1;");
    root->StartTransition(true);
    root->clock.Advance(5000);
    EXPECT_NEAR(root->GetTransitionProgress(), 0.1f, 0.001f);
}

TEST_F(DivTest, ADelayHoldsATransitionFromItsStart)
{
    CRefPtr<CClockedDiv> root = CRefPtr<CClockedDiv>::Adopt(new CClockedDiv());
    root->ParseStyle("transition: 1; transition-delay: 0.5;");
    root->StartTransition(true);
    for (int i = 0; i < 5; ++i)
    {
        root->clock.Advance(100);
        EXPECT_FLOAT_EQ(root->GetTransitionProgress(), 0.0f) << i;
    }
    root->clock.Advance(100);
    root->GetTransitionProgress();
    root->clock.Advance(100);
    EXPECT_NEAR(root->GetTransitionProgress(), 0.2f, 0.001f);
}

TEST_F(DivTest, ChildrenWithoutTimesFollowTheirParent)
{
    CRefPtr<CClockedDiv> root = CRefPtr<CClockedDiv>::Adopt(new CClockedDiv());
    CRefPtr<CDiv> child = CRefPtr<CDiv>::Adopt(new CDiv());
    root->AddChild(child.Get());
    root->ParseStyle("transition-in: 1;");
    child->ParseStyle("transition-in: 0;");
    root->StartTransition(true);
    // A zero time completes at once and then follows the parent.
    EXPECT_EQ(child->GetTransitionDuration(), 1);
    EXPECT_TRUE(child->IsShown());
    root->clock.Advance(100);
    root->GetTransitionProgress();
    root->clock.Advance(100);
    EXPECT_NEAR(root->GetTransitionProgress(), 0.2f, 0.001f);
    EXPECT_FLOAT_EQ(child->GetTransitionProgress(), 1.0f);
}

// A closing pane waits for every element to stop animating before it lets
// go of the input; an element whose progress no drawing reads (a text drawn
// through its words) must still finish going out.
TEST_F(DivTest, AnElementNobodyDrawsStillFinishesGoingOut)
{
    CRefPtr<CClockedDiv> root = CRefPtr<CClockedDiv>::Adopt(new CClockedDiv());
    CRefPtr<CDiv> child = CRefPtr<CDiv>::Adopt(new CDiv());
    root->AddChild(child.Get());
    root->ParseStyle("transition: 0.3;");
    child->ParseStyle("transition: 0.3;");
    root->StartTransition(true);
    for (int i = 0; i < 10; ++i)
    {
        root->clock.Advance(50);
        root->IsAnimating();
    }
    root->StartTransition(false);
    // Frames of 50 ms that read only the root, as the drawing does, and ask
    // whether the pane is done, as its owner does.
    bool done = false;
    for (int i = 0; i < 20 && !done; ++i)
    {
        root->Run(50);
        done = !root->IsAnimating();
    }
    EXPECT_TRUE(done);
    EXPECT_FALSE(child->IsShown());
}

TEST_F(DivTest, MarkupNestedTooDeepIsCutNotFollowed)
{
    std::string markup;
    for (int i = 0; i < 200; ++i)
        markup += "<div id=\"d" + std::to_string(i) + "\">";
    for (int i = 0; i < 200; ++i)
        markup += "</div>";
    // The markup reader refuses it whole: the pane is there, and empty.
    CRefPtr<CDivPane> pane = LayOut(markup);
    ASSERT_NE(pane.Get(), nullptr);
    EXPECT_EQ(pane->FindById("d0"), nullptr);
    EXPECT_EQ(pane->FindById("d" + std::to_string(CDiv::kMaxDepth + 1)), nullptr);
}
