// Swipes: which strokes become which commands (lengths, straightness,
// directions), the margins that swallow presses, strokes that are cancelled
// or never begun, and the trail shown for the last swipe.
#include "InstallDir.h"

#include "Core/Control.h"
#include "Core/Controls.h"
#include "Shell/Gesture.h"
#include "Audio/Audio.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/MersenneTwister.h"
#include "Core/Preferences.h"
#include "Graphics/Display.h"
#include "Graphics/Particles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Hears every command that reaches it.
struct Listener : CControl
{
    std::vector<std::string> gestures;
    bool OnCommand(const CControlEvent& e) override
    {
        if (e.IsCommand("_gesture"))
            gestures.push_back(e.command.value);
        return false;
    }
};

const uint8_t kLeft = CControlEvent::kLeft;
const uint8_t kRight = CControlEvent::kRight;

class GestureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CFrameClock::SetTicks(0);
        GlobalRandom().Seed(5);
        CDisplay::SetWindowSize(Vector2<int>(320, 480));
        CDisplay::SetOrientation(0.0f);
        install.Write("data/game.xml", "<game><control><receiver id=\"test\" /></control></game>");
        WriteRules("0,0,0,0", 2.0f);
        install.Write("data/particles.xml",
                      "<particles><trail poolsize=\"8\"><spawn radius=\"0\" velocity=\"0\" />"
                      "<animation><key tick=\"1000\" a=\"1\" radius=\"4\" /></animation></trail></particles>");
        // The trail's sound needs no sound card.
        CPreferences::Get()->SetBool("disableaudio", true);
        game = CGame::Get();
        listener.RegisterId("test");
        gesture = CGesture::Get();
    }
    void TearDown() override
    {
        CGesture::Factory(false);
        CAudio::Factory(false);
        CSingleton<CGame>::Factory(false);
        CDisplay::SetWindowSize(Vector2<int>(64, 64));
    }

    void WriteRules(const char* margins, float aspect, float length = 50.0f)
    {
        install.Write("data/rules.xml", "<rules><interval animation=\"25\" /><gesture swipelength=\"" +
                                            std::to_string(length) + "\" swipeaspect=\"" + std::to_string(aspect) +
                                            "\" feedbackspeed=\"2\" modalborder=\"" + margins + "\" /></rules>");
        CRules::Get()->Load();
    }

    bool Press(float x, float y, uint8_t button = kLeft)
    {
        return gesture->HandleEvent(CControlEvent::Pointer(CControlEvent::kPress, x, y, button, button));
    }
    bool Move(float x, float y, uint8_t held = kLeft)
    {
        return gesture->HandleEvent(CControlEvent::Pointer(CControlEvent::kMove, x, y, held, 0));
    }
    bool Release(float x, float y, uint8_t button = kLeft)
    {
        return gesture->HandleEvent(CControlEvent::Pointer(CControlEvent::kRelease, x, y, 0, button));
    }
    // The swipes posted since the last call.
    std::vector<std::string> Posted()
    {
        game->DispatchEvents();
        std::vector<std::string> seen;
        seen.swap(listener.gestures);
        return seen;
    }
    // A stroke through the given points; the swipe it posted, or "".
    std::string Stroke(const std::vector<Vector2<float>>& points)
    {
        Press(points.front().x, points.front().y);
        for (size_t i = 1; i + 1 < points.size(); ++i)
            Move(points[i].x, points[i].y);
        EXPECT_FALSE(Release(points.back().x, points.back().y)) << "a release is never consumed";
        const std::vector<std::string> posted = Posted();
        EXPECT_LE(posted.size(), 1u);
        EXPECT_EQ(gesture->GetGestureName(), posted.empty() ? "" : posted[0]);
        return posted.empty() ? "" : posted[0];
    }

    CInstallDir install{"gesturetest", [] { CGesture::Factory(false); CAudio::Factory(false); }};
    CGame* game = nullptr;
    CGesture* gesture = nullptr;
    Listener listener;
};
} // namespace

TEST_F(GestureTest, StrokesLongAndStraightEnoughBecomeSwipes)
{
    const struct
    {
        std::vector<Vector2<float>> points;
        const char* swipe;
    } cases[] = {
        {{{100, 100}, {150, 110}, {200, 120}}, "swiperight"},
        {{{200, 100}, {100, 110}}, "swipeleft"},
        {{{100, 100}, {140, 100}}, ""},            // 40 is not longer than 50
        {{{100, 100}, {150, 100}}, ""},            // exactly 50 is not longer either
        {{{100, 100}, {200, 160}}, ""},            // 100 / 60 is not more than 2
        {{{100, 100}, {110, 200}}, "swipedown"},   // y grows downwards
        {{{100, 300}, {105, 200}}, "swipeup"},
        {{{100, 100}, {100, 400}}, "swipedown"},   // a short side of 0 always passes
        // Out and back: the box is 100 wide, the direction comes from the ends.
        {{{100, 100}, {200, 100}, {100, 100}}, "swipeleft"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.points.front().x);
        SCOPED_TRACE(c.swipe);
        EXPECT_EQ(Stroke(c.points), c.swipe);
    }

    // The trail runs between the ends along the stroke's middle line.
    EXPECT_EQ(Stroke({{100, 100}, {200, 120}}), "swiperight");
    ASSERT_EQ(gesture->GetTrail().size(), 2u);
    EXPECT_EQ(gesture->GetTrail()[0], Vector2<float>(100, 110));
    EXPECT_EQ(gesture->GetTrail()[1], Vector2<float>(200, 110));
    EXPECT_EQ(Stroke({{100, 100}, {120, 10}}), "swipeup");
    EXPECT_EQ(gesture->GetTrail()[0], Vector2<float>(110, 100));
    EXPECT_EQ(gesture->GetTrail()[1], Vector2<float>(110, 10));

    // A square box counts as vertical.
    WriteRules("0,0,0,0", 0.5f);
    EXPECT_EQ(Stroke({{100, 100}, {160, 160}}), "swipedown");
    EXPECT_EQ(Stroke({{160, 160}, {100, 100}}), "swipeup");
}

TEST_F(GestureTest, StrokesThatEndOrNeverBeganPostNothing)
{
    // A release after the stroke has ended is measured from nothing.
    EXPECT_EQ(Stroke({{100, 100}, {200, 100}}), "swiperight");
    EXPECT_FALSE(Release(300, 100));
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(gesture->GetTrail().empty());

    // A foot grabbed meanwhile cancels the stroke.
    Press(100, 100);
    Move(150, 100);
    gesture->ResetStart();
    Release(250, 100);
    EXPECT_TRUE(Posted().empty());

    // A move with only the right button held cancels it too.
    Press(100, 100);
    Move(150, 100, kRight);
    Release(250, 100);
    EXPECT_TRUE(Posted().empty());

    // The right button never starts a stroke.
    Press(100, 100, kRight);
    Move(250, 100, kRight | kLeft);
    Release(250, 100);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(GestureTest, PressesInTheMarginsAreSwallowed)
{
    EXPECT_FALSE(Press(5, 240));
    Release(5, 240);

    WriteRules("10,20,30,40", 2.0f);
    const struct
    {
        float x, y;
        bool swallowed;
    } cases[] = {
        {5, 240, true},    {10, 240, false},  // on the inner edge: not swallowed
        {160, 19, true},   {160, 20, false},  {291, 240, true}, {290, 240, false},
        {160, 441, true},  {160, 440, false}, {160, 240, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Press(c.x, c.y), c.swallowed) << c.x << "," << c.y;
        Release(c.x, c.y);
    }
    // A stroke from a margin is still a swipe.
    EXPECT_EQ(Stroke({{5, 240}, {200, 240}}), "swiperight");
}

TEST_F(GestureTest, WithoutASwipeLengthNothingHappens)
{
    CGesture::Factory(false);
    WriteRules("10,10,10,10", 2.0f, 0.0f);
    gesture = CGesture::Get();
    EXPECT_FALSE(gesture->IsActive()); // never registered
    EXPECT_FALSE(Press(5, 5));
    Move(200, 5);
    Release(200, 5);
    EXPECT_TRUE(Posted().empty());
    gesture->ShowFeedback();
    EXPECT_EQ(gesture->GetTrailParticles(), nullptr);
}

TEST_F(GestureTest, FeedbackLaysATrailThatRunsTheWayOfTheSwipe)
{
    EXPECT_EQ(Stroke({{100, 100}, {200, 110}}), "swiperight");
    const int64_t now = game->GetTime();
    gesture->ShowFeedback();
    CParticles* trail = gesture->GetTrailParticles();
    ASSERT_NE(trail, nullptr);
    // A pool of 8 gives 4 particles, a quarter of the stroke apart, starting
    // after smoothstep(t) / feedback speed seconds.
    const struct
    {
        float x;
        int64_t delay;
    } expected[] = {{100, 0}, {125, 78}, {150, 250}, {175, 421}};
    ASSERT_EQ(trail->GetPool().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        const CParticles::CParticle& p = trail->GetPool()[i];
        EXPECT_FLOAT_EQ(p.position.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(p.position.y, 105.0f) << i;
        EXPECT_EQ(p.fromTime - now, expected[i].delay) << i;
    }

    // After a release that was no swipe there is no trail to show.
    EXPECT_EQ(Stroke({{100, 100}, {110, 100}}), "");
    gesture->ShowFeedback();
    EXPECT_EQ(trail->GetPool().size(), 4u);
    EXPECT_EQ(trail->CountAlive(), 4);
}
