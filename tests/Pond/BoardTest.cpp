// The board layer against a real GL: its knobs and marks as pixels, the
// frog's shadow through the depth buffer (hard, three and five passes), and
// the marks a board state asks for.
#include "PondFixture.h"

#include "Core/Game.h"
#include "Core/Preferences.h"
#include "Pond/LayerBoard.h"
#include "Pond/Pond.h"

#include <GLES/gl.h>

#include <cmath>

namespace
{
// The materials the board tests draw with: a knob sprite, the silhouette
// that the frog's shadow pass writes (depth only, where its picture is
// opaque), and the shadow colour drawn where a silhouette of the pass lies.
const char* const kMaterials =
    "<materials>"
    "<knob texture=\"white\" />"
    "<caster texture=\"white\" colourset=\"0\" depthtest=\"false\" depthset=\"true\" alphathreshold=\"0.5\" />"
    "<shadowmul texture=\"white\" depthtest=\"true\" depthset=\"false\" blend-src=\"zero\" blend-dst=\"src_colour\" />"
    "<shadowalpha texture=\"white\" depthtest=\"true\" depthset=\"false\" />"
    "</materials>";

CPose Stance(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3)
{
    CPose pose;
    pose.SetCell(0, Vector2<int>(x0, y0));
    pose.SetCell(1, Vector2<int>(x1, y1));
    pose.SetCell(2, Vector2<int>(x2, y2));
    pose.SetCell(3, Vector2<int>(x3, y3));
    return pose;
}

int Green(uint32_t pixel)
{
    return static_cast<int>(pixel >> 16 & 0xff);
}

class Board : public CPondFixture
{
protected:
    void SetUp() override
    {
        CPondFixture::SetUp();
        WriteSolid("white", 0xffffffff);
        WriteMaterials(kMaterials);
        CPreferences::Get();
    }

    // A pond of one board layer with the given attributes and children.
    CRefPtr<CPond> MakeBoard(const std::string& attributes, const std::string& children = "")
    {
        WritePond("board", "<pond><treatment><layer type=\"Board\" name=\"board\" " + attributes + ">" + children +
                               "</layer></treatment></pond>");
        return CPond::Create("board");
    }
    CLayerBoard* BoardOf(CPond* pond) { return static_cast<CLayerBoard*>(pond->FindLayer("board")); }

    void SetQuality(float quality) { CPreferences::Get()->SetText("shadowquality", std::to_string(quality)); }

    void DrawOnGrey(CPond* pond)
    {
        ClearScreen(0x808080);
        pond->Draw();
    }
};

TEST_F(Board, HardShadowDarkensOnlyUnderTheFrog)
{
    CPondCreatures::Get().drawFrogShadow = &DrawSquareFrog;
    SetQuality(1.0f); // soft shadows are off in the rules: one pass
    CRefPtr<CPond> pond = MakeBoard("shadowcolour=\"0.5,0.5,0.5,1\" shadowmaterial=\"shadowmul\"");
    DrawOnGrey(pond.Get());
    EXPECT_NEAR(Green(CellPixel(3.5f, 3.5f)), 64, 3);  // half of the grey
    EXPECT_NEAR(Green(CellPixel(1.5f, 1.5f)), 128, 2); // outside the silhouette
    EXPECT_NEAR(Green(CellPixel(6.5f, 3.5f)), 128, 2);
}

TEST_F(Board, SoftShadowPassesEachColourTheirOwnSilhouette)
{
    WriteRules("0.5");
    CPondCreatures::Get().drawFrogShadow = &DrawSquareFrog;
    SetQuality(1.0f);
    CRefPtr<CPond> pond = MakeBoard("shadowcolour=\"0.5,0.5,0.5,1\" shadowmaterial=\"shadowmul\"");
    ASSERT_TRUE(BoardOf(pond.Get())->IsShadowMultiplicative());
    DrawOnGrey(pond.Get());
    // Where all five silhouettes overlap the passes multiply to the shadow
    // colour once; near an edge only some of them darken.
    EXPECT_NEAR(Green(CellPixel(3.5f, 3.5f)), 64, 3);
    const int edge = Green(CellPixel(1.7f, 3.5f));
    EXPECT_GT(edge, 70);
    EXPECT_LT(edge, 126);
    EXPECT_NEAR(Green(CellPixel(0.5f, 0.5f)), 128, 2);
}

TEST_F(Board, NoShadowWithoutAFrogOrAtQualityZero)
{
    CRefPtr<CPond> pond = MakeBoard("shadowcolour=\"0.5,0.5,0.5,1\" shadowmaterial=\"shadowmul\"");
    DrawOnGrey(pond.Get());
    EXPECT_NEAR(Green(CellPixel(3.5f, 3.5f)), 128, 2);

    CPondCreatures::Get().drawFrogShadow = &DrawSquareFrog;
    SetQuality(0.0f);
    DrawOnGrey(pond.Get());
    EXPECT_NEAR(Green(CellPixel(3.5f, 3.5f)), 128, 2);
}

TEST_F(Board, AZeroFadeTimeSnapsInsteadOfDividingByZero)
{
    install.Write("data/rules.xml", "<rules><interval animation=\"25\" /><graphics knobfadetime=\"0\" /></rules>");
    CRules::Get()->Load();
    board.changeCount = 1;
    board.knobs = {{Vector2<int>(1, 1), Vector2<float>(1, 1), true, false}};
    CPondCreatures::Get().readBoard = &ReadBoard;
    CRefPtr<CPond> pond = MakeBoard("shadowcolour=\"0,0,0,0\"", "<knob type=\"drop\" radius=\"0.4\" material=\"knob\" />");
    DrawOnGrey(pond.Get());
    pond->SetEnticeTargets({Vector2<float>(5.0f, 5.0f)});
    pond->Update(0.025f);
    ASSERT_EQ(BoardOf(pond.Get())->GetMarks().size(), 1u);
    EXPECT_EQ(BoardOf(pond.Get())->GetMarks()[0].fade, 0.0f);
}

TEST(BoardShadow, PassColours)
{
    const Vector4<float> shadow(0.0f, 0.25f, 0.0f, 0.6f);
    // Alpha blended, five passes: a fifth each, alpha held at 0.125.
    Vector4<float> c = CLayerBoard::PassColour(shadow, false, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(c.y, 0.05f);
    EXPECT_FLOAT_EQ(c.w, 0.125f);
    // Multiplied, five passes: the fifth root.
    c = CLayerBoard::PassColour(shadow, true, 1.0f, 0.1f);
    EXPECT_NEAR(c.w, 0.903f, 0.001f);
    // Three passes at quality 0.75; one (the colour itself) at 0.5 or
    // without soft shadows.
    EXPECT_FLOAT_EQ(CLayerBoard::PassColour(shadow, false, 0.75f, 0.1f).y, 0.25f / 3.0f);
    EXPECT_FLOAT_EQ(CLayerBoard::PassColour(shadow, false, 0.5f, 0.1f).y, 0.25f);
    EXPECT_FLOAT_EQ(CLayerBoard::PassColour(shadow, false, 1.0f, 0.0f).w, 0.6f);
}

TEST_F(Board, KnobsAndMarksShowWhereTheBoardStateSays)
{
    board.changeCount = 7;
    board.knobs = {{Vector2<int>(1, 1), Vector2<float>(1, 1), true, false},
                     {Vector2<int>(6, 1), Vector2<float>(6, 1), false, false},
                     {Vector2<int>(3, 6), Vector2<float>(3, 6), true, false}};
    board.goal = Stance(1, 3, 3, 3, 1, 5, 3, 5);
    CPondCreatures::Get().readBoard = &ReadBoard;
    // Drops are red; the goal's hands green, its feet blue. "handln" is
    // missing: its mark is skipped and the marks after it still draw.
    CRefPtr<CPond> pond = MakeBoard("shadowcolour=\"0,0,0,0\"",
                                    "<knob type=\"drop\" radius=\"0.4\" material=\"knob\" colour=\"1,0,0,1\" />"
                                    "<knob type=\"handrn\" radius=\"0.4\" material=\"knob\" colour=\"0,1,0,1\" />"
                                    "<knob type=\"footln\" radius=\"0.4\" material=\"knob\" colour=\"0,0,1,1\" />"
                                    "<knob type=\"footrn\" radius=\"0.4\" material=\"knob\" colour=\"0,0,1,1\" />");
    DrawOnGrey(pond.Get());
    EXPECT_EQ(CellPixel(1.0f, 1.0f), 0xff000000u); // enabled knob
    EXPECT_EQ(CellPixel(6.0f, 1.0f), 0x80808000u); // disabled knob
    EXPECT_EQ(CellPixel(3.0f, 6.0f), 0xff000000u);
    EXPECT_EQ(CellPixel(1.0f, 3.0f), 0x80808000u); // no "handln" kind
    EXPECT_EQ(CellPixel(3.0f, 3.0f), 0x00ff0000u); // right hand, pointing north
    EXPECT_EQ(CellPixel(1.0f, 5.0f), 0x0000ff00u);
    EXPECT_EQ(CellPixel(3.0f, 5.0f), 0x0000ff00u);
    EXPECT_EQ(CellPixel(2.0f, 2.0f), 0x80808000u); // between marks
}

TEST_F(Board, DimmedMarksFadeToTheirDimmedLook)
{
    board.changeCount = 1;
    board.knobs = {{Vector2<int>(1, 1), Vector2<float>(1, 1), true, false},
                     {Vector2<int>(5, 1), Vector2<float>(5, 1), true, false}};
    CPondCreatures::Get().readBoard = &ReadBoard;
    CRefPtr<CPond> pond = MakeBoard(
        "shadowcolour=\"0,0,0,0\"", "<knob type=\"drop\" radius=\"0.4\" material=\"knob\" colour=\"1,1,1,1\" fade=\"0.2,0.2,0.2,1\" />");
    DrawOnGrey(pond.Get());
    pond->SetEnticeTargets({Vector2<float>(1.2f, 0.9f)});
    // Knob fade time 0.25 s at 25 ms steps: ten updates to dim fully.
    for (int i = 0; i < 5; ++i)
        pond->Update(0.025f);
    DrawOnGrey(pond.Get());
    EXPECT_EQ(CellPixel(1.0f, 1.0f), 0xffffff00u);
    EXPECT_NEAR(Green(CellPixel(5.0f, 1.0f)), 153, 2); // halfway: 0.6
    for (int i = 0; i < 10; ++i)
        pond->Update(0.025f);
    DrawOnGrey(pond.Get());
    EXPECT_NEAR(Green(CellPixel(5.0f, 1.0f)), 51, 2);
    pond->SetEnticeTargets({});
    for (int i = 0; i < 10; ++i)
        pond->Update(0.025f);
    DrawOnGrey(pond.Get());
    EXPECT_EQ(CellPixel(5.0f, 1.0f), 0xffffff00u);
}

TEST(BoardMarks, GoalLimbsStartDropsAndKnobs)
{
    CBoardState state;
    state.knobs = {{Vector2<int>(0, 0), Vector2<float>(0, 0), true, false},
                   {Vector2<int>(3, 1), Vector2<float>(3, 1), true, true},
                   {Vector2<int>(7, 7), Vector2<float>(7, 7), false, false}};
    // Left hand (3, 1) above the left foot (3, 4): both end in "n"; the
    // right hand (5, 2) east of the right foot (3, 2)... two cells right.
    state.goal = Stance(3, 1, 6, 4, 3, 4, 4, 4);
    // The start shares (3, 4) with the goal's left foot: no drop there.
    state.start = Stance(1, 6, 2, 6, 3, 4, 2, 7);
    const std::vector<CLayerBoard::MarkPlan> marks = CLayerBoard::BuildMarks(state);
    std::vector<std::string> names;
    for (const auto& mark : marks)
        names.push_back(mark.name);
    EXPECT_EQ(names, (std::vector<std::string>{"drop", "handln", "handre", "footln", "footre", "drop", "drop", "drop"}));
    EXPECT_EQ(marks[5].position, Vector2<float>(1, 6));
    EXPECT_EQ(marks[7].position, Vector2<float>(2, 7));

    // A goal with a repeated cell gets no limb marks.
    state.goal = Stance(3, 1, 3, 1, 3, 4, 4, 4);
    EXPECT_EQ(CLayerBoard::BuildMarks(state).size(), 5u);
}

TEST(BoardMarks, CompassSuffix)
{
    EXPECT_STREQ(CLayerBoard::CompassSuffix(Vector2<int>(0, -3)), "n");
    EXPECT_STREQ(CLayerBoard::CompassSuffix(Vector2<int>(2, 0)), "e");
    EXPECT_STREQ(CLayerBoard::CompassSuffix(Vector2<int>(-2, 1)), "w");
    EXPECT_STREQ(CLayerBoard::CompassSuffix(Vector2<int>(1, 1)), "s");
    EXPECT_STREQ(CLayerBoard::CompassSuffix(Vector2<int>(-1, -1)), "n");
}
} // namespace

#include "Pond/PondPuzzleLink.h"
#include "Puzzle/Puzzle.h"

namespace
{
TEST_F(Board, MarksOfTheBuiltInPuzzle)
{
    CPondPuzzleLink::Install();
    CRefPtr<CPond> pond = MakeBoard("shadowcolour=\"0,0,0,0\"",
                                    "<knob type=\"drop\" radius=\"0.3\" material=\"knob\" colour=\"1,0,0,1\" />"
                                    "<knob type=\"handln\" radius=\"0.3\" material=\"knob\" colour=\"0,1,0,1\" />"
                                    "<knob type=\"handrn\" radius=\"0.3\" material=\"knob\" colour=\"0,1,0,1\" />"
                                    "<knob type=\"footln\" radius=\"0.3\" material=\"knob\" colour=\"0,0,1,1\" />"
                                    "<knob type=\"footrn\" radius=\"0.3\" material=\"knob\" colour=\"0,0,1,1\" />");
    // Without a puzzle the board is bare, and drawing makes none.
    DrawOnGrey(pond.Get());
    EXPECT_EQ(CPuzzle::Exists(), nullptr);
    EXPECT_TRUE(BoardOf(pond.Get())->GetMarks().empty());

    CPuzzle::Get()->LoadFallback();
    DrawOnGrey(pond.Get());
    // 31 enabled knobs: 23 plain drops, the goal's four prints on (1, 1) to
    // (2, 2) and the start's four drops on (1, 5) to (2, 6).
    EXPECT_EQ(BoardOf(pond.Get())->GetMarks().size(), 31u);
    EXPECT_EQ(CellPixel(1.0f, 1.0f), 0x00ff0000u);
    EXPECT_EQ(CellPixel(2.0f, 2.0f), 0x0000ff00u);
    EXPECT_EQ(CellPixel(1.0f, 6.0f), 0xff000000u);
    EXPECT_EQ(CellPixel(4.0f, 4.0f), 0xff000000u);
    EXPECT_EQ(CellPixel(0.0f, 0.0f), 0x80808000u); // a disabled corner
    // Only a change of the puzzle rebuilds the marks.
    const CKnob* first = BoardOf(pond.Get())->GetMarks()[0].knob.Get();
    DrawOnGrey(pond.Get());
    EXPECT_EQ(BoardOf(pond.Get())->GetMarks()[0].knob.Get(), first);
    CPuzzle::Factory(false);
}

TEST_F(Board, TheMenuPondMakesNoPuzzleOrFrog)
{
    CPondPuzzleLink::Install();
    WritePond("menu", "<pond><treatment>"
                      "<layer type=\"Plane\" material=\"knob\" placement=\"1,1,1,1\" spring=\"1\" wind=\"1\" />"
                      "<layer type=\"Board\" name=\"board\" spring=\"1\" />"
                      "</treatment></pond>");
    CGame* game = CGame::Get();
    game->PushMode("frontend");
    for (int frame = 0; frame < 3; ++frame)
    {
        game->Tick();
        ClearScreen(0x808080);
        ASSERT_NE(CPond::GetCurrent(), nullptr);
        CPond::GetCurrent()->Draw();
    }
    EXPECT_EQ(CPuzzle::Exists(), nullptr);
    game->PopMode();
}
} // namespace
