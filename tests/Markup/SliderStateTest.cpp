// The slider record: its look from the "sliders" document, the value it
// reads from and writes to its preference, the drag that pins at the ends,
// and the knob frame the value picks.
#include "InstallDir.h"
#include "WarningLines.h"

#include "Shell/Input.h"
#include "Core/Control.h"
#include "Core/Game.h"
#include "Core/Preferences.h"
#include "Core/XmlNode.h"
#include "Markup/SliderState.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
// A track 10 by 2 units with four knob frames of radius 1.
const char* const kSliders = R"(<sliders>
  <plain size="10,2" material="track">
    <knob radius="1"><a /><b /><c /><d active="2" /></knob>
  </plain>
  <bare size="10,2" />
</sliders>)";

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

class SliderStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        install.Write("data/sliders.xml", kSliders);
        install.Write("data/game.xml", "<game><control><receiver id=\"test\" /></control></game>");
        listener.Register("global", "test");
    }
    void TearDown() override
    {
        CInput::Get()->SetFlags(1, false);
        CSingleton<CGame>::Factory(false);
    }

    CSliderState Make(const std::string& attributes)
    {
        CXmlHandle element;
        EXPECT_TRUE(CXmlNode::ParseText(element, "<slider " + attributes + " />", false));
        CSliderState state;
        state.Load(element.Root());
        // Scale 1 at the origin: the knob runs from x 1 to x 9 at y 1.
        state.position = Vector2<float>();
        state.scale = 1.0f;
        return state;
    }

    std::vector<std::string> Heard()
    {
        CGame::Get()->DispatchEvents();
        std::vector<std::string> heard;
        heard.swap(listener.heard);
        return heard;
    }

    CInstallDir install{"sliderstate"};
    CListener listener;
};
} // namespace

TEST_F(SliderStateTest, AnAbsentPreferenceStartsAtTheMiddle)
{
    CSliderState state = Make("type=\"plain\" preference=\"testvolume\"");
    EXPECT_FLOAT_EQ(state.GetValue(), 0.5f);
    EXPECT_EQ(CPreferences::Get()->GetText("testvolume"), "0.500000");
    EXPECT_EQ(state.GetKnobPosition(), Vector2<float>(5.0f, 1.0f));
    // Four frames: the value picks the nearest.
    const struct
    {
        float value;
        int frame;
    } cases[] = {{0.0f, 0}, {0.16f, 0}, {0.17f, 1}, {0.4f, 1}, {0.5f, 2}, {1.0f, 3}};
    for (const auto& c : cases)
    {
        state.value = c.value;
        EXPECT_EQ(state.GetKnobFrameIndex(), c.frame) << c.value;
    }
}

TEST_F(SliderStateTest, AStoredValueOutsideTheTrackIsClamped)
{
    for (const char* stored : {"7.5", "-3", "nan"})
    {
        CPreferences::Get()->SetText("testvolume", stored);
        CSliderState state = Make("type=\"plain\" preference=\"testvolume\"");
        EXPECT_GE(state.GetValue(), 0.0f) << stored;
        EXPECT_LE(state.GetValue(), 1.0f) << stored;
        EXPECT_GE(state.GetKnobFrameIndex(), 0);
        EXPECT_LE(state.GetKnobFrameIndex(), 3);
    }
}

TEST_F(SliderStateTest, DraggedPastAnEndTheValueStopsAndTheKnobWaits)
{
    CSliderState state = Make("type=\"plain\" preference=\"testvolume\" action=\"vol\"");
    EXPECT_TRUE(Heard().empty());
    // A press beside the knob, on the track, does not take it.
    EXPECT_FALSE(state.BeginDrag(Vector2<float>(8.0f, 1.0f)));
    CInput::Get()->SetFlags(1, true);
    state.OnClick(Vector2<float>(9.0f, 1.0f));
    EXPECT_FLOAT_EQ(state.GetValue(), 0.5f);

    ASSERT_TRUE(state.BeginDrag(Vector2<float>(5.0f, 1.0f)));
    state.OnClick(Vector2<float>(6.0f, 1.0f)); // one unit of eight: +0.125
    EXPECT_FLOAT_EQ(state.GetValue(), 0.625f);
    state.OnClick(Vector2<float>(20.0f, 1.0f)); // far past the right end
    EXPECT_FLOAT_EQ(state.GetValue(), 1.0f);
    EXPECT_EQ(CPreferences::Get()->GetText("testvolume"), "1.000000");
    EXPECT_EQ(Heard(), (std::vector<std::string>{"vol=0.625000", "vol=1.000000"}));
    state.OnClick(Vector2<float>(25.0f, 1.0f));
    // Coming back left, but still right of where it was pinned: no move.
    state.OnClick(Vector2<float>(21.0f, 1.0f));
    EXPECT_FLOAT_EQ(state.GetValue(), 1.0f);
    EXPECT_TRUE(Heard().empty());
    // Past the pin point it moves again, one to one.
    state.OnClick(Vector2<float>(19.0f, 1.0f));
    EXPECT_FLOAT_EQ(state.GetValue(), 0.875f);

    // All the way left, and released there.
    state.OnClick(Vector2<float>(-50.0f, 1.0f));
    CInput::Get()->SetFlags(1, false);
    EXPECT_TRUE(state.OnRelease(Vector2<float>(-60.0f, 1.0f)));
    EXPECT_FALSE(state.IsDragging());
    EXPECT_FLOAT_EQ(state.GetValue(), 0.0f);
    EXPECT_EQ(CPreferences::Get()->GetText("testvolume"), "0.000000");
    EXPECT_FALSE(state.ResetDrag());

    // Setting the same value twice writes and posts once.
    Heard();
    state.SetValue(0.25f);
    state.SetValue(0.25f);
    EXPECT_EQ(Heard(), std::vector<std::string>{"vol=0.250000"});
}

TEST_F(SliderStateTest, AnActionWithoutPreferenceAsksForTheValue)
{
    CSliderState state = Make("type=\"plain\" action=\"vol\"");
    EXPECT_EQ(Heard(), std::vector<std::string>{"vol=query"});
    // A definition without a knob: nothing to grab, nothing written.
    CSliderState bare = Make("type=\"bare\" preference=\"testbare\"");
    EXPECT_FLOAT_EQ(bare.GetValue(), 0.0f);
    EXPECT_FALSE(bare.BeginDrag(bare.GetKnobPosition()));
    EXPECT_EQ(CPreferences::Get()->GetText("testbare"), "");
    // The last frame grabs twice as far out.
    state.value = 1.0f;
    EXPECT_TRUE(state.BeginDrag(Vector2<float>(9.0f, 2.9f)));
}

// A look whose numbers cannot be used keeps the defaults, said once for the
// document, and the slider still works; a slider placed at no number (its
// pane's numbers broken) is never grabbed and never writes a volume.
TEST_F(SliderStateTest, BrokenNumbersNeverWriteAVolume)
{
    install.Write("data/sliders.xml", R"(<sliders>
  <odd size="1e308,0x10" uvs="nan">
    <knob radius="1e308"><a uvs="0x10" /><b active="-2147483649" /></knob>
  </odd>
</sliders>)");
    CWarningLines lines;
    CSliderState state = Make("type=\"odd\" preference=\"testvolume\"");
    EXPECT_EQ(state.size, CSliderState::kUsualSize);
    EXPECT_FLOAT_EQ(state.knobRadius, 0.5f);
    ASSERT_EQ(state.knobFrames.size(), 2u);
    EXPECT_EQ(lines.Get(),
              std::vector<std::string>{"sliders.xml: <odd> \"size\" is \"1e308\", outside 0 to 20; using 4"});
    // The usual track: the knob at the middle, x 2 at y 0.2; it drags.
    ASSERT_TRUE(state.BeginDrag(Vector2<float>(2.0f, 0.2f)));
    state.ResetDrag();

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    CPreferences::Get()->SetFloat("testvolume", 0.5f);
    CInput::Get()->SetFlags(1, true);
    for (const Vector2<float>& at : {Vector2<float>(nan, nan), Vector2<float>(inf, 0.2f)})
    {
        state.position = at;
        EXPECT_FALSE(state.BeginDrag(Vector2<float>(2.0f, 0.2f)));
        EXPECT_FALSE(state.BeginDrag(at));
    }
    state.position = Vector2<float>();
    ASSERT_TRUE(state.BeginDrag(Vector2<float>(2.0f, 0.2f)));
    state.OnClick(Vector2<float>(nan, 0.2f));
    state.SetValue(nan);
    EXPECT_FLOAT_EQ(state.GetValue(), 0.5f);
    EXPECT_EQ(CPreferences::Get()->GetText("testvolume"), "0.500000");
}
