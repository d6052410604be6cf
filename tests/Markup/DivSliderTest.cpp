// A slider in a pane, dragged by pointer records to both ends of its track:
// the preference it is bound to is written, clamped to 0 and 1.
#include "InstallDir.h"
#include "WarningLines.h"
#include "MarkupTestSupport.h"

#include "Shell/Input.h"
#include "Core/ControlEvent.h"
#include "Core/FileSystem.h"
#include "Core/Game.h"
#include "Core/Preferences.h"
#include "Markup/DivPane.h"
#include "Markup/DivSlider.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class DivSliderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        install.Write("data/sliders.xml", R"(<sliders><volume size="7,0.5">
            <knob radius="0.5"><a /><b /><c /><d /></knob></volume></sliders>)");
        install.Write("data/game.xml", "<game><control><receiver id=\"ui\" /></control></game>");
        install.Write("data/rules.xml", "<rules><ui dragdistancemin=\"2\" /></rules>");
    }
    void TearDown() override
    {
        CInput::Get()->SetFlags(1, false);
        pane.Reset();
        CSingleton<CGame>::Factory(false);
    }

    void Post(int type, float x, float y, uint8_t held, uint8_t changed)
    {
        CInput::Get()->SetFlags(1, held & 1);
        CGame::Get()->PostEvent(CControlEvent::Pointer(type, x, y, held, changed));
        CGame::Get()->DispatchEvents();
    }

    CInstallDir install{"divslider"};
    CRefPtr<CDivPane> pane;
};
} // namespace

TEST_F(DivSliderTest, DraggedToItsEndsItWritesTheClampedPreference)
{
    CFileSystem::Get(); // which loads the preferences
    ASSERT_TRUE(CPreferences::Get()->SetText("soundvolume", "0.25"));
    // Scale 0.3: 20 pixels a unit; the track is 140 by 10 inside a box of
    // 150 by 20, the knob's centre running from x 10 to x 140 at y 10.
    pane = LayOut("<pane width=\"400\" modal=\"1\"><slider id=\"s\" type=\"volume\" preference=\"soundvolume\" /></pane>", 0.3f);
    pane->Register("global", "ui");
    CDivSlider& slider = *static_cast<CDivSlider*>(pane->FindById("s"));
    EXPECT_NEAR(slider.GetResolvedSize().x, 150.0f, 1e-3f);
    EXPECT_NEAR(slider.GetResolvedSize().y, 20.0f, 1e-3f);
    slider.PlaceTrack();
    CSliderState& state = slider.GetState();
    EXPECT_FLOAT_EQ(state.GetValue(), 0.25f);
    const Vector2<float> knob = state.GetKnobPosition();
    EXPECT_NEAR(knob.x, 10.0f + 0.25f * 130.0f, 1e-3f);
    EXPECT_NEAR(knob.y, 10.0f, 1e-3f);

    // Far past the right end, and released there.
    Post(CControlEvent::kPress, knob.x, knob.y, 1, 1);
    Post(CControlEvent::kMove, knob.x + 40.0f, knob.y + 3.0f, 1, 0);
    EXPECT_TRUE(state.IsDragging());
    Post(CControlEvent::kMove, knob.x + 900.0f, knob.y, 1, 0);
    Post(CControlEvent::kRelease, knob.x + 950.0f, knob.y, 0, 1);
    EXPECT_FALSE(state.IsDragging());
    EXPECT_FLOAT_EQ(state.GetValue(), 1.0f);
    EXPECT_EQ(CPreferences::Get()->GetText("soundvolume"), "1.000000");

    // Far past the left end.
    const Vector2<float> right = state.GetKnobPosition();
    EXPECT_NEAR(right.x, 140.0f, 1e-3f);
    Post(CControlEvent::kPress, right.x, right.y, 1, 1);
    Post(CControlEvent::kMove, right.x - 500.0f, right.y, 1, 0);
    Post(CControlEvent::kRelease, right.x - 600.0f, right.y, 0, 1);
    EXPECT_FLOAT_EQ(state.GetValue(), 0.0f);
    EXPECT_EQ(CPreferences::Get()->GetText("soundvolume"), "0.000000");

    // A press on the track beside the knob does not move it.
    Post(CControlEvent::kPress, 100.0f, 10.0f, 1, 1);
    Post(CControlEvent::kMove, 130.0f, 10.0f, 1, 0);
    Post(CControlEvent::kRelease, 130.0f, 10.0f, 0, 1);
    EXPECT_FLOAT_EQ(state.GetValue(), 0.0f);
}

// A slider whose look cannot be read draws nothing but keeps a usual
// track's room: a huge one pushed the options pane's close button out of
// sight, and the modal pane could not be left.
TEST_F(DivSliderTest, WithoutItsLookItKeepsAUsualTracksRoom)
{
    CWarningLines warnings;
    install.Write("data/sliders.xml", "not a look");
    pane = LayOut("<pane width=\"400\"><slider id=\"s\" type=\"volume\" /></pane>", 0.3f);
    const Vector2<float> size = pane->FindById("s")->GetResolvedSize();
    EXPECT_GT(size.x, 20.0f);
    EXPECT_LT(size.x, 200.0f);
    EXPECT_LT(size.y, 40.0f);
    const std::vector<std::string> said = warnings.Take();
    EXPECT_NE(std::find(said.begin(), said.end(), "sliders.xml: not XML: sliders draw nothing"), said.end());
}
