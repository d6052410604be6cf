// The front end's puzzle grid: where the pads go for each grid shape, how a
// table of stored results tints them and limits their flowers, the scroll
// that follows a dragged finger (the left button; a right-button drag leaves
// it still) by half past the edge and springs back on a
// stepped clock without running away, and catalogues of one puzzle or none.
#include "PondFixture.h"

#include "Core/ControlEvent.h"
#include "Core/FileSystem.h"
#include "Core/Preferences.h"
#include "Markup/ButtonTransition.h"
#include "Markup/Buttons.h"
#include "Pond/LayerSmallFront.h"
#include "Pond/Pond.h"
#include "Puzzle/Puzzles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
class SmallFronts : public CPondFixture
{
protected:
    void SetUp() override
    {
        CPondFixture::SetUp();
        std::filesystem::create_directories(install.File("data/puzzle"));
        // A pad of two frames per look; the grid only needs the records.
        install.Write("data/buttons.xml", "<buttons><puzzle radius=\"0.4\"><frames><a /><b /><c /></frames>"
                                          "<state><active frame=\"0\" /></state>"
                                          "<state><active frame=\"2\" /></state></puzzle></buttons>");
        CButtons::Get()->Reload();
        CFileSystem::Get();
        CPreferences::Get();
        // Whatever the layer's tests open goes nowhere.
        CLayerSmallFront::SetOpenInfo(nullptr);
    }
    void TearDown() override
    {
        m_pond.Reset();
        CButtons::Get()->Reload();
        CPondFixture::TearDown();
    }

    void AddPuzzles(int count) const
    {
        for (int i = 0; i < count; ++i)
        {
            char name[48];
            std::snprintf(name, sizeof name, "data/puzzle/puzzle%04d.xml", 1000 + i);
            install.Write(name, "<puzzle/>");
        }
        CPuzzles::Get()->Scan();
    }

    // The menu pond holding one grid layer with these attributes and this
    // pad.
    CLayerSmallFront* MakeGrid(const std::string& attributes,
                               const std::string& pad = "<button type=\"puzzle\" action=\"puzzleinfo\" />")
    {
        WritePond("menu", "<pond><treatment><layer type=\"SmallFront\" name=\"grid\" heighty=\"0\" " + attributes +
                              ">" + pad + "</layer></treatment></pond>");
        m_pond = CPond::Create("menu");
        return static_cast<CLayerSmallFront*>(m_pond->FindLayer("grid"));
    }

    CRefPtr<CPond> m_pond;
};

TEST_F(SmallFronts, PadsFillTheGridByColumnsOrByRows)
{
    AddPuzzles(25);
    struct Case
    {
        const char* attributes;
        float x[7];
        float y[7];
    };
    const Case cases[] = {
        // Rows not below columns: down a column, then the next column.
        {"bounds=\"5,5\" grid=\"1,1\"", {0, 0, 0, 0, 0, 1, 1}, {0, 1, 2, 3, 4, 0, 1}},
        // No bounds: one column.
        {"", {0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6}},
        // Fewer rows than columns: along a row, then the next row.
        {"bounds=\"3,1\" grid=\"2,1.5\" origin=\"1\"", {1, 3, 5, 1, 3, 5, 1}, {1, 1, 1, 2.5f, 2.5f, 2.5f, 4}},
        // A spacing of nothing would pile the pads up: it is the default 1.
        {"bounds=\"3,1\" grid=\"-0,2\"", {0, 1, 2, 0, 1, 2, 0}, {0, 0, 0, 2, 2, 2, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        CLayerSmallFront* grid = MakeGrid(c.attributes);
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetButtons().size(), 25u);
        for (int i = 0; i < 7; ++i)
        {
            const Vector3<float> p = grid->GetButtons()[i].GetPosition();
            EXPECT_FLOAT_EQ(p.x, c.x[i]) << i;
            EXPECT_FLOAT_EQ(p.y, c.y[i]) << i;
        }
        EXPECT_EQ(grid->GetButtons()[3].attributes, "puzzle1003");
    }

    // The layer spans the grid with half a cell beside it and three rows of
    // water above and below.
    CLayerSmallFront* grid = MakeGrid("bounds=\"5,5\" grid=\"1,2\"");
    const Vector4<float> rect = grid->GetRect();
    EXPECT_FLOAT_EQ(rect.x, -0.5f);
    EXPECT_FLOAT_EQ(rect.y, -6.0f);
    EXPECT_FLOAT_EQ(rect.z, 5.0f);
    EXPECT_FLOAT_EQ(rect.w, 8.0f + 12.0f);
}

TEST_F(SmallFronts, PadsAreTintedAndTheirFlowersLimitedByStoredResults)
{
    AddPuzzles(6);
    struct Case
    {
        const char* record; // moves,score,seconds,undos,hints; empty: unsolved
        uint32_t set;
        uint32_t frameLimit;
        float rating; // the blend from low to high; below 0 for new, above 1 for perfect
    };
    const Case cases[] = {
        {"", 0, 0xFFFFFFFFu, -1.0f},
        {"7,0.500000,30.000000,0,1", 1, 11, 0.45f}, // hints cost a tenth
        {"4,1.000000,10.000000,0,0", 1, 0xFFFFFFFFu, 2.0f},
        {"4,1.000000,10.000000,0,2", 1, 13, 0.9f},
        {"9,0.000000,50.000000,3,0", 1, 9, 0.0f},
        {"3,1.500000,5.000000,0,0", 1, 0xFFFFFFFFu, 2.0f}, // a score past 1 is perfect
    };
    CPreferences* preferences = CPreferences::Get();
    for (int i = 0; i < 6; ++i)
        preferences->SetText("puzzle" + std::to_string(1000 + i), cases[i].record);

    CLayerSmallFront* grid = MakeGrid("colournew=\"0.1,0.2,0.3,1\" colourlow=\"1,0,0,1\" colourhigh=\"0,1,0,0.5\" "
                                      "colourperfect=\"#ffd700\"");
    ASSERT_EQ(grid->GetButtons().size(), 6u);
    for (int i = 0; i < 6; ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.record);
        const CButtonRecord& pad = grid->GetButtons()[i];
        EXPECT_EQ(pad.stateSetIndex, c.set);
        EXPECT_EQ(pad.frameLimit, c.frameLimit);
        EXPECT_TRUE(pad.enabled);
        ASSERT_TRUE(pad.transition);
        EXPECT_EQ(pad.transition->GetTargetState(), 0) << "every pad grows in from its bud";
        Vector4<float> expected = grid->GetColourPerfect();
        if (c.rating < 0.0f)
            expected = grid->GetColourNew();
        else if (c.rating <= 1.0f)
            expected = Vector4<float>(1.0f - c.rating, c.rating, 0.0f, 1.0f - 0.5f * c.rating);
        EXPECT_NEAR(pad.colour.x, expected.x, 1e-5f);
        EXPECT_NEAR(pad.colour.y, expected.y, 1e-5f);
        EXPECT_NEAR(pad.colour.z, expected.z, 1e-5f);
        EXPECT_NEAR(pad.colour.w, expected.w, 1e-5f);
    }
    EXPECT_NEAR(grid->GetColourPerfect().y, 215.0f / 255.0f, 1e-5f);

    // Coming back to the front end reads the results again.
    preferences->SetText("puzzle1000", "5,1.000000,8.000000,0,0");
    EXPECT_TRUE(grid->HandleEvent(CControlEvent::Command("_activate", "")));
    EXPECT_EQ(grid->GetButtons()[0].stateSetIndex, 1u);
    EXPECT_EQ(grid->GetButtons()[0].colour, grid->GetColourPerfect());
}

// The offset range in which the layer covers the view (the fixture's view is
// 8 by 8 from the origin).
struct Range
{
    float low, high;
};

Range VerticalRange(const CLayerSmallFront& grid)
{
    const Vector4<float> b = grid.GetRect();
    return {8.0f - (b.y + b.w), -b.y};
}

TEST_F(SmallFronts, DraggingPastTheEdgeFollowsByHalfAndSpringsBackWithinBounds)
{
    AddPuzzles(40);
    // Forty pads, four to a row at one cell: ten rows, far taller than the view.
    CLayerSmallFront* grid = MakeGrid("bounds=\"4,1\" grid=\"1,1\" origin=\"2.5,1\" damping=\"0.5\"");
    const Range range = VerticalRange(*grid);
    ASSERT_LT(range.low, range.high);
    EXPECT_FLOAT_EQ(grid->GetScrollOffset().y, 0.0f) << "an offset within range is kept";

    // A finger pressed between pads and dragged 3 cells (24 pixels) down,
    // one past the top edge: only half of that overshoot is followed.
    const float start = grid->GetScrollOffset().y;
    EXPECT_FALSE(grid->HandleEvent(CControlEvent::Pointer(CControlEvent::kPress, 8.0f, 4.0f, 1, 1)));
    for (int step = 1; step <= 12; ++step)
    {
        grid->HandleEvent(CControlEvent::Pointer(CControlEvent::kMove, 8.0f, 4.0f + 2.0f * step, 1, 0));
        grid->Update(0.025f);
    }
    EXPECT_TRUE(grid->IsDraggingContent());
    const float target = start + 3.0f;
    EXPECT_NEAR(grid->GetScrollOffset().y, target - 0.5f * (target - range.high), 1e-4f);
    EXPECT_EQ(m_pond->GetOffset().y, grid->GetScrollOffset().y);

    grid->HandleEvent(CControlEvent::Pointer(CControlEvent::kRelease, 8.0f, 28.0f, 0, 1));
    CControl::NarrowDrag();
    EXPECT_FALSE(grid->IsDraggingContent());
    // The finger's speed carries on a little, then the spring wins.
    const float released = grid->GetScrollOffset().y;
    for (int step = 0; step < 400; ++step)
    {
        grid->Update(0.025f);
        const float y = grid->GetScrollOffset().y;
        ASSERT_TRUE(std::isfinite(y));
        ASSERT_LE(y, released + 0.5f) << "step " << step;
        ASSERT_GE(y, range.high - 1e-3f) << "it does not swing past the edge, step " << step;
    }
    EXPECT_NEAR(grid->GetScrollOffset().y, range.high, 0.05f);
    EXPECT_EQ(grid->GetVelocity(), Vector2<float>(0.0f, 0.0f)) << "the scroll comes to rest";
}

TEST_F(SmallFronts, ARightButtonDragLeavesTheGridWhereItIs)
{
    AddPuzzles(40);
    CLayerSmallFront* grid = MakeGrid("bounds=\"4,1\" grid=\"1,1\" origin=\"2.5,1\" damping=\"0.5\"");
    // A tap low on the screen, then the right button pressed high up and
    // drawn 12 pixels down: the finger is the left button, and the grid
    // must not jump by the way between the tap and the right press.
    grid->HandleEvent(CControlEvent::Pointer(CControlEvent::kPress, 8.0f, 60.0f, 1, 1));
    grid->HandleEvent(CControlEvent::Pointer(CControlEvent::kRelease, 8.0f, 60.0f, 0, 1));
    CControl::NarrowDrag();
    const float before = grid->GetScrollOffset().y;
    const uint8_t right = CControlEvent::kRight;
    grid->HandleEvent(CControlEvent::Pointer(CControlEvent::kPress, 8.0f, 4.0f, right, right));
    for (int step = 1; step <= 6; ++step)
    {
        grid->HandleEvent(CControlEvent::Pointer(CControlEvent::kMove, 8.0f, 4.0f + 2.0f * step, right, 0));
        grid->Update(0.025f);
    }
    EXPECT_FALSE(grid->IsDraggingContent());
    EXPECT_EQ(grid->GetScrollOffset().y, before);
    grid->HandleEvent(CControlEvent::Pointer(CControlEvent::kRelease, 8.0f, 16.0f, 0, right));
    CControl::NarrowDrag();
    for (int step = 0; step < 40; ++step)
        grid->Update(0.025f);
    EXPECT_EQ(grid->GetScrollOffset().y, before);
}

TEST_F(SmallFronts, AFlungGridStopsInsideItsRange)
{
    AddPuzzles(40);
    CLayerSmallFront* grid = MakeGrid("bounds=\"4,1\" grid=\"1,1\" origin=\"2.5,1\" damping=\"0.5\"");
    const Range range = VerticalRange(*grid);
    // A quick flick upward in small steps: the grid moves on after release.
    grid->HandleEvent(CControlEvent::Pointer(CControlEvent::kPress, 8.0f, 60.0f, 1, 1));
    for (int step = 1; step <= 6; ++step)
    {
        grid->HandleEvent(CControlEvent::Pointer(CControlEvent::kMove, 8.0f, 60.0f - 8.0f * step, 1, 0));
        grid->Update(0.025f);
    }
    grid->HandleEvent(CControlEvent::Pointer(CControlEvent::kRelease, 8.0f, 12.0f, 0, 1));
    CControl::NarrowDrag();
    ASSERT_LT(grid->GetVelocity().y, 0.0f);
    for (int step = 0; step < 2000; ++step)
    {
        grid->Update(0.025f);
        const float y = grid->GetScrollOffset().y;
        ASSERT_TRUE(std::isfinite(y));
        ASSERT_GT(y, range.low - 8.0f) << "overshoots stay within a view's height, step " << step;
    }
    EXPECT_GE(grid->GetScrollOffset().y, range.low - 0.05f);
    EXPECT_LE(grid->GetScrollOffset().y, range.high + 0.05f);
    EXPECT_EQ(grid->GetVelocity(), Vector2<float>(0.0f, 0.0f));
}

TEST_F(SmallFronts, OnePuzzleOrNoneStillDrawsAndAnswers)
{
    for (int count : {0, 1})
    {
        SCOPED_TRACE(count);
        std::filesystem::remove_all(install.File("data/puzzle"));
        std::filesystem::create_directories(install.File("data/puzzle"));
        AddPuzzles(count);
        CLayerSmallFront* grid = MakeGrid("bounds=\"5,1\" grid=\"1,1\"");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetButtons().size(), static_cast<size_t>(count));
        // Shorter and narrower than the view: centred both ways, and it
        // stays there.
        const Vector4<float> b = grid->GetRect();
        EXPECT_NEAR(grid->GetScrollOffset().y + b.y + b.w / 2, 4.0f, 1e-4f);
        EXPECT_NEAR(grid->GetScrollOffset().x + b.x + b.z / 2, 4.0f, 1e-4f);
        for (int step = 0; step < 40; ++step)
            grid->Update(0.025f);
        EXPECT_NEAR(grid->GetScrollOffset().y + b.y + b.w / 2, 4.0f, 1e-4f);
        grid->HandleEvent(CControlEvent::Pointer(CControlEvent::kPress, 30.0f, 30.0f, 1, 1));
        grid->HandleEvent(CControlEvent::Pointer(CControlEvent::kRelease, 30.0f, 30.0f, 0, 1));
        CControl::NarrowDrag();
        EXPECT_TRUE(grid->HandleEvent(CControlEvent::Command("_activate", "")));
        m_pond->Draw();
        EXPECT_TRUE(std::isfinite(grid->GetScrollOffset().x));
    }
}

TEST_F(SmallFronts, TheGridOffersAPadOnlyWhereOneShowsOnTheScreenToBePressed)
{
    AddPuzzles(3);
    const char* const offThe = "no pad of its grid lies on the screen";
    const struct
    {
        const char* attributes;
        const char* pad;
        const char* why;
    } cases[] = {
        {"bounds=\"3,1\"", nullptr, ""},
        // Wider than the view, the grid rests at its left edge: its first
        // pad is half on the screen.
        {"bounds=\"3,1\" grid=\"100,1\"", nullptr, ""},
        {"bounds=\"3,1\" grid=\"100,1\" origin=\"20,0\"", nullptr, offThe},
        // A tint that shows nothing is refused as it is read.
        {"bounds=\"3,1\" colournew=\"1,1,1,0\"", nullptr, ""},
        {"bounds=\"3,1\"", "<button type=\"puzzle\" action=\"puzzleinfo\" scale=\"0.001\" />", offThe},
        // A scale of nothing is refused as it is read: the pad keeps its size.
        {"bounds=\"3,1\"", "<button type=\"puzzle\" action=\"puzzleinfo\" scale=\"0\" />", ""},
        {"bounds=\"3,1\"", "<button type=\"gone\" action=\"puzzleinfo\" />",
         "its pads have no look of some size in buttons.xml"},
        {"bounds=\"3,1\"", "", "its grid holds no pad"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " " + (c.pad ? c.pad : "-"));
        CLayerSmallFront* grid = c.pad ? MakeGrid(c.attributes, c.pad) : MakeGrid(c.attributes);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->WhyNoPad(), c.why);
    }
}

TEST_F(SmallFronts, ATappedPadAsksForItsPuzzle)
{
    AddPuzzles(3);
    CLayerSmallFront* grid = MakeGrid("bounds=\"3,1\" grid=\"2,2\" origin=\"1,1\"");
    std::string opened;
    bool solved = true;
    CLayerSmallFront::SetOpenInfo([&](const std::string& name, bool isSolved) {
        opened = name;
        solved = isSolved;
    });
    EXPECT_TRUE(grid->HandleEvent(CControlEvent::Command("puzzleinfo", "puzzle1002")));
    EXPECT_EQ(opened, "puzzle1002");
    EXPECT_FALSE(solved);
    EXPECT_TRUE(grid->HandleEvent(CControlEvent::Command("cancel", "")));
    EXPECT_FALSE(grid->HandleEvent(CControlEvent::Command("other", "")));
    CLayerSmallFront::SetOpenInfo(nullptr);
}
} // namespace
