// The button record on its own: its look read from a "buttons" document, the
// enable map, the arbitration between overlapping buttons, presses and
// releases, shortcuts, the hit box and the frame walk, on a stepped clock.
#include "InstallDir.h"

#include "Core/Control.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/Preferences.h"
#include "Core/XmlNode.h"
#include "Markup/ButtonRecord.h"
#include "Markup/ButtonTransition.h"
#include "Markup/Buttons.h"
#include "WarningLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Four frames (one per look), the last two of no and of long duration.
const char* const kButtons = R"(<buttons>
  <pad radius="1,0.5">
    <frames>
      <a uvs="0,0,0.25,1" duration="40" />
      <b uvs="0.25,0,0.5,1" duration="40" colour="0.5,0.5,0.5,1" />
      <c uvs="0.5,0,0.75,1" duration="0" />
      <d uvs="0.75,0,1,1" duration="1000" />
    </frames>
    <state><active frame="0" /><hover frame="1" /><pressed frame="2" /><inactive frame="3" /></state>
  </pad>
  <wild>
    <frames><a /><b /><c /><d /></frames>
    <state><active frame="-4" /><hover frame="9" /><pressed frame="1" variance="3" /></state>
  </wild>
  <flat radius="-0" activeradius="2,0">
    <frames><a /></frames>
  </flat>
  <toggle>
    <frames><off /><on /></frames>
    <state><active frame="0" /></state>
    <state><active frame="1" /></state>
  </toggle>
</buttons>)";

// Hears every command the buttons post.
class CListener : public CControl
{
public:
    bool OnCommand(const CControlEvent& e) override
    {
        heard.push_back(std::string(e.command.name) + "=" + e.command.value);
        return true;
    }
    std::vector<std::string> heard;
};

class ButtonRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        install.Write("data/buttons.xml", kButtons);
        install.Write("data/game.xml", "<game><control><receiver id=\"test\" /></control></game>");
        CFrameClock::SetTicks(10000);
        CFrameClock::SetFrame(100);
        listener.Register("global", "test");
        CButtonRecord::ClearArbitration();
    }
    void TearDown() override
    {
        CButtonRecord::ClearArbitration();
        CButtons::Factory(false);
        CSingleton<CGame>::Factory(false);
    }

    // A record of the type from an instance element with these attributes.
    CButtonRecord Make(const std::string& attributes)
    {
        CXmlHandle instance;
        EXPECT_TRUE(CXmlNode::ParseText(instance, "<button " + attributes + " />", false));
        CButtonRecord record;
        CButtons::Get()->ParseDefinition(record, instance.Root());
        return record;
    }

    std::vector<std::string> Heard()
    {
        CGame::Get()->DispatchEvents();
        std::vector<std::string> heard;
        heard.swap(listener.heard);
        return heard;
    }

    CButtons& Buttons() { return *CButtons::Get(); }

    CInstallDir install{"buttonrecord", [] { CButtons::Factory(false); }};
    CListener listener;
};
} // namespace

TEST_F(ButtonRecordTest, ReadsItsLookFromTheDocument)
{
    CButtonRecord record = Make("type=\"pad\" action=\"go\" attributes=\"now\" scale=\"2\" position=\"10,20\"");
    ASSERT_EQ(record.frames.size(), 4u);
    EXPECT_EQ(record.radius, Vector2<float>(2.0f, 1.0f));
    // Without "activeradius" the hit box is the scaled radius, scaled again.
    EXPECT_EQ(record.activeRadius, Vector2<float>(4.0f, 2.0f));
    EXPECT_EQ(record.frames[1].colour1, Vector4<float>(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(record.frames[2].duration, 0);
    EXPECT_EQ(record.position, Vector3<float>(10.0f, 20.0f, 20.0f));
    EXPECT_TRUE(record.overlaps);
    EXPECT_EQ(record.colour, Vector4<float>::One);
    ASSERT_EQ(record.stateSets.size(), 1u);
    EXPECT_TRUE(record.stateSets[0].entries[CButtonRecord::kHover].present);

    // The hit box reaches four times the definition's radius across.
    EXPECT_TRUE(record.Contains(Vector2<float>(13.9f, 20.0f)));
    EXPECT_TRUE(record.Contains(Vector2<float>(6.0f, 22.0f)));
    EXPECT_FALSE(record.Contains(Vector2<float>(14.1f, 20.0f)));
    EXPECT_FALSE(record.Contains(Vector2<float>(10.0f, 22.1f)));

    // A type the document lacks leaves a record of no size that still posts.
    CButtonRecord missing = Make("type=\"nothing\" action=\"go\"");
    EXPECT_TRUE(missing.frames.empty());
    EXPECT_EQ(missing.radius, Vector2<float>());
    EXPECT_FALSE(missing.Contains(Vector2<float>()));
}

// A button of no size is neither seen nor hit: a radius or scale of nothing
// takes the default, with a line for each document.
TEST_F(ButtonRecordTest, ASizeOfNothingTakesTheDefault)
{
    CWarningLines lines;
    CButtonRecord record = Make("type=\"flat\" scale=\"-0\" action=\"go\"");
    EXPECT_EQ(record.radius, Vector2<float>(1.0f, 1.0f));
    EXPECT_EQ(record.activeRadius, Vector2<float>(2.0f, 1.0f));
    EXPECT_TRUE(record.Contains(Vector2<float>(1.9f, 0.9f)));
    EXPECT_EQ(lines.Get(), (std::vector<std::string>{
                               "a document: <button> \"scale\" is \"-0\", not above 0; using 1",
                               "buttons.xml: <flat> \"radius\" is \"-0\", not above 0; using 1",
                           }));
}

TEST_F(ButtonRecordTest, LooksNamingFramesBeyondTheStripAreClamped)
{
    for (int run = 0; run < 20; ++run)
    {
        CButtonRecord record = Make("type=\"wild\"");
        const CButtonRecord::CStateSet& set = record.GetStateSet();
        EXPECT_EQ(set.entries[CButtonRecord::kActive].frame, 0);
        EXPECT_EQ(set.entries[CButtonRecord::kHover].frame, 3);
        EXPECT_GE(set.entries[CButtonRecord::kPressed].frame, 1);
        EXPECT_LE(set.entries[CButtonRecord::kPressed].frame, 3);
        EXPECT_FALSE(set.entries[CButtonRecord::kInactive].present);
        // Walking to any look never steps past the frames.
        for (int32_t state : {0, 1, 2, 3})
        {
            record.state = state;
            CFrameClock::Advance(5000);
            record.Animate();
            EXPECT_LT(record.currentFrame, record.frames.size());
        }
    }
}

TEST_F(ButtonRecordTest, PressAndReleaseMustBothLandOnTheButton)
{
    struct Case
    {
        Vector2<float> press, release;
        bool posts;
    };
    const Case cases[] = {
        {{10, 20}, {10.5f, 20}, true},  // in, in
        {{30, 20}, {10, 20}, false},    // out, then in
        {{10, 20}, {30, 20}, false},    // in, dragged out
    };
    for (const Case& c : cases)
    {
        CButtonRecord record = Make("type=\"pad\" action=\"go\" attributes=\"now\" position=\"10,20\" overlaps=\"0\"");
        record.SetHover(c.press, false);
        EXPECT_EQ(record.OnPress(c.press), record.Contains(c.press));
        record.SetHover(c.release, true);
        EXPECT_EQ(record.OnRelease(c.release), c.posts);
        EXPECT_EQ(Heard(), c.posts ? std::vector<std::string>{"go=now"} : std::vector<std::string>{});
        CButtonRecord::ClearArbitration();
    }
}

TEST_F(ButtonRecordTest, StatesFollowThePointerAndTheActionFlag)
{
    CButtonRecord record = Make("type=\"pad\" action=\"back\" position=\"10,20\"");
    EXPECT_EQ(record.state, CButtonRecord::kInactive);
    record.SetHover(Vector2<float>(30, 20), false);
    EXPECT_EQ(record.state, CButtonRecord::kActive);
    record.SetHover(Vector2<float>(10, 20), false);
    EXPECT_EQ(record.state, CButtonRecord::kHover);
    record.OnPress(Vector2<float>(10, 20));
    EXPECT_EQ(record.state, CButtonRecord::kPressed);
    EXPECT_TRUE(record.OnRelease(Vector2<float>(10, 20)));
    EXPECT_EQ(Heard(), std::vector<std::string>{"back="});

    // With its action switched off the button shows its inactive look,
    // ignores the press and posts nothing.
    EXPECT_EQ(Buttons().IsActionEnabled("back"), 1);
    Buttons().SetActionEnabled("back", 0);
    EXPECT_EQ(Buttons().IsActionEnabled("back"), 0);
    record.SetHover(Vector2<float>(10, 20), false);
    EXPECT_EQ(record.state, CButtonRecord::kInactive);
    record.OnPress(Vector2<float>(10, 20));
    EXPECT_EQ(record.state, CButtonRecord::kInactive);
    EXPECT_FALSE(record.OnRelease(Vector2<float>(10, 20)));
    EXPECT_FALSE(record.Activate());
    EXPECT_TRUE(Heard().empty());
}

TEST_F(ButtonRecordTest, AGrowingButtonIsUsableButNotYetTouchable)
{
    // Usable asks only the button and its action; a grow under way keeps the
    // button from hover, press, click and activation until it is over.
    CButtonRecord record = Make("type=\"pad\" action=\"go\" position=\"10,20\" overlaps=\"0\"");
    record.transition = CButtonTransitionGrow::Create();
    EXPECT_TRUE(record.IsUsable());
    record.SetHover(Vector2<float>(10, 20), false);
    EXPECT_FALSE(record.hovered);
    record.OnPress(Vector2<float>(10, 20));
    EXPECT_FALSE(record.OnRelease(Vector2<float>(10, 20)));
    EXPECT_FALSE(record.Activate());
    EXPECT_TRUE(Heard().empty());

    record.transition.Reset(); // grown
    record.OnPress(Vector2<float>(10, 20));
    EXPECT_TRUE(record.OnRelease(Vector2<float>(10, 20)));
    EXPECT_EQ(Heard(), std::vector<std::string>{"go="});

    record.enabled = false;
    EXPECT_FALSE(record.IsUsable());
}

TEST_F(ButtonRecordTest, TheNearerOfTwoOverlappingButtonsTakesTheClick)
{
    CButtonRecord left = Make("type=\"pad\" action=\"left\" position=\"10,20\"");
    CButtonRecord right = Make("type=\"pad\" action=\"right\" position=\"11,20\"");
    const Vector2<float> point(10.8f, 20.0f);
    for (CButtonRecord* r : {&left, &right})
        r->SetHover(point, false);
    EXPECT_EQ(CButtonRecord::GetFocusButton(), &right);
    for (CButtonRecord* r : {&left, &right})
        r->OnPress(point);
    bool acted[2];
    acted[0] = left.OnRelease(point);
    acted[1] = right.OnRelease(point);
    EXPECT_FALSE(acted[0]);
    EXPECT_TRUE(acted[1]);
    EXPECT_EQ(Heard(), std::vector<std::string>{"right="});

    // At equal distances the button that had the focus first keeps it.
    CButtonRecord::ClearArbitration();
    const Vector2<float> middle(10.5f, 20.0f);
    left.SetHover(middle, false);
    right.SetHover(middle, false);
    EXPECT_EQ(CButtonRecord::GetFocusButton(), &left);
    right.SetHover(middle, false);
    EXPECT_EQ(CButtonRecord::GetFocusButton(), &left);
}

TEST_F(ButtonRecordTest, ShortcutsMatchWholeNamesAndHoldThePressedLook)
{
    CButtonRecord record = Make("type=\"pad\" action=\"go\" shortcut=\"x,y\" position=\"10,20\"");
    EXPECT_FALSE(record.ActivateByShortcut("Y"));
    EXPECT_FALSE(record.ActivateByShortcut("x,y"));
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(record.ActivateByShortcut("y"));
    EXPECT_EQ(Heard(), std::vector<std::string>{"go="});
    record.SetHover(Vector2<float>(30, 20), false);
    EXPECT_EQ(record.state, CButtonRecord::kPressed);
    CFrameClock::Advance(199);
    record.Update();
    EXPECT_EQ(record.state, CButtonRecord::kPressed);
    CFrameClock::Advance(1);
    record.Update();
    EXPECT_EQ(record.state, CButtonRecord::kActive);
}

TEST_F(ButtonRecordTest, FramesWalkTowardTheLookAndPassZeroDurations)
{
    CButtonRecord record = Make("type=\"pad\" position=\"10,20\"");
    record.state = CButtonRecord::kActive;
    record.Animate();
    EXPECT_EQ(record.currentFrame, 0u);
    // Toward the inactive look: frame 1 lasts 40 ms, frame 2 none at all.
    record.state = CButtonRecord::kInactive;
    record.Animate();
    EXPECT_EQ(record.currentFrame, 1u);
    CFrameClock::Advance(39);
    record.Animate();
    EXPECT_EQ(record.currentFrame, 1u);
    CFrameClock::Advance(1);
    record.Animate();
    EXPECT_EQ(record.currentFrame, 3u);
    // A frame limit holds the walk below it.
    record.frameLimit = 1;
    CFrameClock::Advance(5000);
    record.Animate();
    EXPECT_EQ(record.currentFrame, 1u);
}

TEST_F(ButtonRecordTest, APreferenceButtonFlipsItAndShowsItsStateSet)
{
    CPreferences::Get();
    CButtonRecord record = Make("type=\"toggle\" preference=\"testflag\" position=\"10,20\"");
    record.Update();
    // A missing preference is written as "false" on the first update.
    EXPECT_EQ(CPreferences::Get()->GetText("testflag"), "false");
    EXPECT_EQ(record.stateSetIndex, 0u);
    record.SetHover(Vector2<float>(10, 20), false);
    record.OnPress(Vector2<float>(10, 20));
    EXPECT_TRUE(record.OnRelease(Vector2<float>(10, 20)));
    EXPECT_EQ(CPreferences::Get()->GetText("testflag"), "true");
    EXPECT_EQ(record.stateSetIndex, 1u);
}

TEST(ButtonTransitionTest, TheGrowHoldsTheBudThenEasesIn)
{
    CFrameClock::SetTicks(0);
    CGame* game = CGame::Get();
    CRefPtr<CButtonTransitionGrow> grow = CButtonTransitionGrow::Create();
    EXPECT_TRUE(grow->IsActive());
    const int32_t start = grow->Start(0, 0.5f);
    EXPECT_EQ(start, static_cast<int32_t>(game->GetTime()) + 500);
    EXPECT_TRUE(grow->IsActive());

    // Before the start the look is the bud's; halfway the rectangle's top
    // lies halfway between the bud's and the full one's.
    EXPECT_FLOAT_EQ(CButtonTransitionGrow::Progress(-1, 0.4f), 0.0f);
    EXPECT_FLOAT_EQ(CButtonTransitionGrow::Progress(200, 0.4f), 0.5f);
    EXPECT_FLOAT_EQ(CButtonTransitionGrow::Progress(100, 0.4f), 0.125f);
    EXPECT_FLOAT_EQ(CButtonTransitionGrow::Progress(400, 0.4f), 1.0f);
    // A change of no duration is over at once, without a division by zero.
    EXPECT_FLOAT_EQ(CButtonTransitionGrow::Progress(0, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(CButtonTransitionGrow::Progress(0, -1.0f), 1.0f);

    CButtonRecord record;
    Vector4<float> colour = Vector4<float>::One;
    Vector4<float> rect(-1, -1, 1, 1);
    Vector4<float> uvs(0, 0, 1, 1);
    grow->Apply(record, colour, rect, uvs);
    EXPECT_EQ(rect, Vector4<float>(-1, 0.25f, 1, 1));
    EXPECT_EQ(uvs, Vector4<float>(0, 0.5f, 1, 1));
    EXPECT_EQ(colour, Vector4<float>(0.75f, 1, 0.75f, 1));
    CSingleton<CGame>::Factory(false);
}
