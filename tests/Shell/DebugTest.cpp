// Development overlays: timed lines and labels on the application clock, the
// circle's 24 lines, and the layout preview read from a puzzle document and
// drawn into a real GL context.
#include "Shell/Debug.h"
#include "Shell/DebugPreview.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Graphics/View.h"

#include "Graphics/MaterialFixture.h"

#include <cmath>
#include <filesystem>

namespace
{
// The clock starts at 5000 ms, from which the lifetimes below are counted, and the default view
// maps one unit to one pixel, so a line's coordinates can be checked directly as pixels.
class DebugOverlay : public CMaterialFixture
{
protected:
    void SetUp() override
    {
        CMaterialFixture::SetUp();
        CFrameClock::SetTicks(5000);
        WriteSolid("white", 0xffffffffu);
        CView::Default().ApplyOrtho(Vector4<int>(0, 0, CGlTestContext::kWidth, CGlTestContext::kHeight),
                                    Vector4<float>(0, 0, CGlTestContext::kWidth, CGlTestContext::kHeight));
    }
    void TearDown() override
    {
        // The printer is static and may hold a lambda that refers to a local of the finished test,
        // so it is cleared before anything else can draw a label.
        CDebug::SetLabelPrinter(nullptr);
        CDebug::Factory(false);
        CDebugPreview::Factory(false);
        CGame::Factory(false);
        CMaterialFixture::TearDown();
    }
};
} // namespace

TEST_F(DebugOverlay, LinesAndLabelsLastTheirLifetime)
{
    CDebug* debug = CDebug::Get();
    std::vector<std::string> printed;
    CDebug::SetLabelPrinter([&](const Vector2<float>&, const std::string& text) { printed.push_back(text); });
    // Lifetimes are in seconds: at 5000 ms the line lasts until 5100, "first" until 5050 and
    // "second" until 6000. A lifetime of 0 ends at once, so "gone" is never printed.
    debug->AddLine({0, 10}, {64, 10}, {1, 0, 0, 1}, 0.1f);
    debug->AddLabel({1, 1}, "first", 0.05f);
    debug->AddLabel({1, 1}, "second", 1.0f);
    debug->AddLabel({1, 1}, "gone", 0.0f);

    CFrameClock::SetTicks(5049);
    ClearScreen(0x000000);
    {
        CView screen = CView::PushScreen();
        debug->Draw();
    }
    EXPECT_EQ(printed, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Pixel(30, 10), 0xff000000u);  // the red line
    EXPECT_EQ(Pixel(30, 20), 0x00000000u);

    printed.clear();
    CFrameClock::SetTicks(5099);
    debug->Draw();
    EXPECT_EQ(debug->GetLines().size(), 1u);
    EXPECT_EQ(printed, std::vector<std::string>{"second"});
    // An entry is dropped by the Draw at its exact end time: the line was still there at 5099.
    CFrameClock::SetTicks(5100);
    debug->Draw();
    EXPECT_TRUE(debug->GetLines().empty());
    EXPECT_EQ(debug->GetLabels().size(), 1u);
}

TEST_F(DebugOverlay, ACircleIsTwentyFourLinesRoundItsCentre)
{
    CDebug* debug = CDebug::Get();
    debug->AddCircle({0, 0}, 1.0f, {1, 1, 1, 1}, 1.0f);
    ASSERT_EQ(debug->GetLines().size(), 24u);
    // Counting starts at 1 because line i ends at i times 15 degrees; the first one starts at (1,
    // 0), angle 0.
    int i = 1;
    Vector2<float> previous(1, 0);
    for (const CDebug::CLine& line : debug->GetLines())
    {
        const double a = i * 15.0 * M_PI / 180.0;
        // The match is exact, not near: each line starts at the very point where the last one
        // ended, so the ring has no gaps.
        EXPECT_EQ(line.from, previous);
        EXPECT_NEAR(line.to.x, std::cos(a), 1e-5) << i;
        EXPECT_NEAR(line.to.y, std::sin(a), 1e-5) << i;
        previous = line.to;
        ++i;
    }
    auto twelfth = debug->GetLines().begin();
    // Eleven steps on from the first line is the twelfth, which ends at 12 x 15 = 180 degrees,
    // where x is -1. The last ends at 360 degrees, back at the start.
    std::advance(twelfth, 11);
    EXPECT_NEAR(twelfth->to.x, -1.0f, 1e-6);
    EXPECT_NEAR(debug->GetLines().back().to.x, 1.0f, 1e-6);
    EXPECT_NEAR(debug->GetLines().back().to.y, 0.0f, 1e-6);
}

TEST_F(DebugOverlay, ThePreviewShowsTheKnobsAndMarksTheStances)
{
    std::filesystem::create_directories(install.File("data/puzzle"));
    // The preview finds this document by its bare name. The knob "7" repeats its one number and
    // becomes cell (7, 7). The home pose is read as the pairs 33, 77, 01 and 00, with y before x,
    // so 01 marks cell (1, 0).
    install.Write("data/puzzle/puzzle1234.xml",
                  "<puzzle><layout><knob position=\"0,0\"/><knob position=\"7\"/><knob position=\"1,0\"/>"
                  "<knob position=\"3,3\"/><knob position=\"2,0\"/></layout><home pose=\"33770100\"/>"
                  "<goal pose=\"337722\"/></puzzle>");
    CDebugPreview* preview = CDebugPreview::Get();
    ASSERT_TRUE(preview->LoadPuzzle("puzzle1234"));
    ASSERT_EQ(preview->GetKnobs().size(), 5u);
    for (const Vector2<int> cell : {Vector2<int>(0, 0), Vector2<int>(1, 0), Vector2<int>(7, 7), Vector2<int>(3, 3)})
        EXPECT_TRUE(preview->FindKnob(cell)->markA && preview->FindKnob(cell)->markB) << cell.x << "," << cell.y;
    // The goal's text is no stance: nothing of it is marked.
    EXPECT_FALSE(preview->FindKnob({2, 0})->markA);
    EXPECT_EQ(preview->FindKnob({5, 5}), nullptr);

    ClearScreen(0x000000);
    preview->Draw();
    // Board cells are 0.2 preview units apart inside 1.8 units across the
    // 64 pixels, so cell (x, y) is centred at 7.1 + 7.1 x pixels.
    auto at = [](int cell) { return static_cast<int>(64.0f / 1.8f * (0.2f + 0.2f * cell)); };
    EXPECT_EQ(Pixel(at(0), at(0)), 0xff00ff00u);  // magenta: under a stance
    EXPECT_EQ(Pixel(at(2), at(0)), 0xffffff00u);  // white: a knob
    EXPECT_EQ(Pixel(at(5), at(5)), 0x00000000u);  // no knob
    // A failed load also clears the knobs of the puzzle shown before.
    EXPECT_FALSE(preview->LoadPuzzle("puzzle9999"));
    EXPECT_TRUE(preview->GetKnobs().empty());
}
