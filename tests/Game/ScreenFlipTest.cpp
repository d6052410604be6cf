// The page flip: the turn read back from a real GL at its quarters and its
// middle, the pane put up at once and turned away (as at start-up), the
// pending callback, "cancel", a start refused while another flip runs, the
// scope clock held still while the pages turn and the rotation held back;
// the puzzle card, which arrives by a turn with its puzzle's loader pending;
// a page whose document cannot be read, which turns back by itself.
#include "Graphics/GlTestContext.h"
#include "InstallDir.h"
#include "WarningLines.h"
#include "Shell/WindowedGame.h"

#include "Shell/Plovik.h"
#include "Game/PuzzleInfoPane.h"
#include "Game/ScreenFlip.h"
#include "Shell/ScreenRotate.h"
#include "Core/Drawing.h"
#include "Core/Drawings.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/Rules.h"
#include "Core/Scheduler.h"
#include "Core/ScopeContext.h"
#include "Graphics/Display.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/OpenGL.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureSet.h"
#include "Graphics/View.h"
#include "Markup/DivPane.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
constexpr int kWindowW = 64, kWindowH = 64;

// The scene: the whole view blue.
struct CScene : CDrawing
{
    void Draw() override
    {
        CView screen = CView::PushScreen();
        const Vector2<int> size = CDisplay::GetViewSize();
        CGraphics::Get()->SetMaterial(nullptr);
        CGraphics::Get()->BindSingleTexture(nullptr);
        CGlTestContext::FillRect(0, 0, static_cast<float>(size.x), static_cast<float>(size.y), 0, 0, 1);
    }
};

struct CCounter : CCallback
{
    explicit CCounter(int* count) : m_count(count) {}
    void Invoke() override { ++*m_count; }
    int* m_count;
};

// A pane that covers the view with a plain white backdrop.
const char* const kWhitePane = R"(<pane behind="white"></pane>)";

class ScreenFlipTest : public ::testing::Test, protected CWindowedGame
{
protected:
    void SetUp() override
    {
        REQUIRE_GL();
        ASSERT_FALSE(install.Path().empty());
        install.Write("data/game.xml", R"(<game><control><receiver id="app" /><receiver id="modal" /></control>)"
                                       R"(<draw><layer id="predraw" /><layer id="scene" />)"
                                       R"(<layer id="post" /></draw></game>)");
        // No letterbox, said outright: a rule missing from the document keeps
        // the value an earlier document gave it.
        install.Write("data/rules.xml", R"(<rules><ui fliptime="1" clearcolour="#000000" criticalview="0,0,8,8" )"
                                        R"(letterboxmin="0" letterboxmax="0" />)"
                                        R"(<interval animation="25" /></rules>)");
        install.Write("data/materials.xml",
                      R"(<materials><white blend-src="one" blend-dst="zero" />)"
                      R"(<_screenflipfrom texture="_screenflipfrom" mipmap="false" clamp="clamp" blend-src="one" blend-dst="zero" />)"
                      R"(<_screenflipnext texture="_screenflipnext" mipmap="false" clamp="clamp" blend-src="one" blend-dst="zero" />)"
                      R"(</materials>)");
        Start(kWindowW, kWindowH);
        game->PushMode("flipscene");
        game->GetGlobalContext()->GetOrCreateDrawings();
        scene.RegisterIn("global", "scene");
    }
    void TearDown() override
    {
        CPuzzleInfoPane::Factory(false);
        CScreenFlip::Factory(false);
        CScreenRotate::Factory(false);
        Stop();
    }

    // One frame `ms` after the last: the clocks, the updates, the drawing.
    void Frame(int ms = 25)
    {
        CFrameClock::Advance(ms);
        app->frameStart = static_cast<int>(CFrameClock::GetTicks());
        game->DispatchEvents();
        game->Tick();
        if (CDrawings* drawings = game->GetCurrentContext()->GetOrCreateDrawings())
            drawings->Draw(*app);
    }
    // Frames until `seconds` of the flip's turn have passed.
    void RunTo(CScreenFlip* flip, float seconds)
    {
        for (int i = 0; i < 200 && flip->GetElapsed() + 0.0125f < seconds && (flip->GetState() & 1); ++i)
            Frame();
    }

    // The colour at a window pixel (y down): 'b' blue, 'w' white, 'k' the
    // clear, '?' anything else.
    static char At(int x, int y)
    {
        const uint32_t p = CGlTestContext::ReadPixel(x, kWindowH - 1 - y) >> 8;
        switch (p)
        {
        case 0x0000ff: return 'b';
        case 0xffffff: return 'w';
        case 0x000000: return 'k';
        default: return '?';
        }
    }
    // A corner, the middle, and a point a quarter in from the left.
    static std::string Look() { return {At(1, 1), At(kWindowW / 2, kWindowH / 2), At(kWindowW / 4, kWindowH / 2)}; }

    CInstallDir install{"fliptest", [] {
                            CScreenFlip::Factory(false);
                            CMaterialSet::Factory(false);
                            CTextureSet::Factory(false);
                        }};
    CScene scene;
};
} // namespace

TEST_F(ScreenFlipTest, TheScreenTurnsOverToThePaneAndBack)
{
    Frame();
    EXPECT_EQ(Look(), "bbb");
    CScreenFlip* flip = CScreenFlip::Get();
    ASSERT_TRUE(flip->Start(kWhitePane, CScreenFlip::kIn));
    // What is kept only for the screen is told to let go before the scene's
    // picture takes its memory, once a turn.
    int told = 0;
    CTexture::AddCoverListener(&told, [](void* owner) {
        ++*static_cast<int*>(owner);
        EXPECT_FALSE(CTextureSet::Get()->FindOrLoad("_screenflipfrom")->HasName());
    });
    Frame();
    ASSERT_TRUE(flip->GetFromPicture());
    ASSERT_TRUE(flip->GetNextPicture());
    // Each picture is taken once and keeps no framebuffer or depth buffer;
    // the pane's, flat, never had a depth buffer.
    EXPECT_EQ(flip->GetFromPicture()->GetFramebuffer(), 0u);
    EXPECT_EQ(flip->GetNextPicture()->GetFramebuffer(), 0u);
    EXPECT_FALSE(flip->GetNextPicture()->HasDepth());
    Frame();
    EXPECT_EQ(told, 1);
    CTexture::RemoveCoverListener(&told);

    // A quarter in: the scene's page, shrunk, turning away on the clear.
    RunTo(flip, 0.25f);
    EXPECT_EQ(Look(), "kbb");
    // The middle: both pages edge-on, only the clear a quarter in.
    RunTo(flip, 0.5f);
    EXPECT_EQ(At(kWindowW / 4, kWindowH / 2), 'k');
    EXPECT_EQ(At(1, 1), 'k');
    // Three quarters: the pane's page arriving.
    RunTo(flip, 0.75f);
    EXPECT_EQ(Look(), "kww");

    RunTo(flip, 1.0f);
    Frame();
    EXPECT_EQ(flip->GetState(), CScreenFlip::kShown);
    EXPECT_FALSE(flip->GetFromPicture());
    EXPECT_EQ(Look(), "www");

    // "cancel" turns it back; the scene returns once the turn is over.
    game->PostCommand("cancel");
    Frame();
    EXPECT_EQ(flip->GetState(), CScreenFlip::kOut);
    RunTo(flip, 0.25f);
    EXPECT_EQ(Look(), "kww");
    RunTo(flip, 0.75f);
    EXPECT_EQ(Look(), "kbb");
    RunTo(flip, 1.0f);
    Frame();
    EXPECT_EQ(flip->GetState(), CScreenFlip::kIdle);
    EXPECT_FALSE(flip->GetPane());
    EXPECT_FALSE(flip->IsRegistered());
    // The pages' grids, laid again by the next turn, hold no memory.
    for (CGridMesh* page : {&flip->GetFromPage(), &flip->GetNextPage()})
        EXPECT_EQ(page->positions.capacity() + page->indices.capacity() + page->normals.capacity() +
                      page->colours.capacity() + page->uvs.capacity(),
                  0u);
    Frame();
    EXPECT_EQ(Look(), "bbb");
}

TEST_F(ScreenFlipTest, APanePutUpAtOnceAndFinishedTurnsAway)
{
    Frame();
    CScreenFlip* flip = CScreenFlip::Get();
    ASSERT_TRUE(flip->Start(kWhitePane, CScreenFlip::kShown));
    flip->Finish();
    EXPECT_EQ(flip->GetState(), CScreenFlip::kOut);
    // The first frame takes the scene into the arriving page and the pane
    // into the leaving one.
    Frame();
    EXPECT_TRUE(flip->GetFromPicture());
    EXPECT_TRUE(flip->GetNextPicture());
    EXPECT_EQ(At(kWindowW / 2, kWindowH / 2), 'w');
    RunTo(flip, 0.75f);
    EXPECT_EQ(At(kWindowW / 2, kWindowH / 2), 'b');
    RunTo(flip, 1.0f);
    Frame();
    EXPECT_EQ(flip->GetState(), CScreenFlip::kIdle);
}

TEST_F(ScreenFlipTest, TheCallbackRunsOnceWhenThePaneShowsAndOnlyOnItsOwnFlip)
{
    CScreenFlip* flip = CScreenFlip::Get();
    int runs = 0;
    CRefPtr<CDivPane> pane = flip->Start(kWhitePane, CScreenFlip::kIn);
    ASSERT_TRUE(pane);
    CRefPtr<CDivPane> other = CDivPane::Load(kWhitePane);
    EXPECT_FALSE(flip->SetPending(new CCounter(&runs), other.Get()));
    EXPECT_FALSE(flip->HasPending());
    EXPECT_TRUE(flip->SetPending(new CCounter(&runs), pane.Get()));

    // A second start while this one runs is refused and changes nothing: the
    // pane, the state and the callback stay this flip's.
    EXPECT_FALSE(flip->Start("another", CScreenFlip::kIn));
    EXPECT_EQ(flip->GetPane(), pane.Get());
    EXPECT_TRUE(flip->HasPending());

    RunTo(flip, 1.0f);
    Frame();
    Frame();
    EXPECT_EQ(flip->GetState(), CScreenFlip::kShown);
    EXPECT_EQ(runs, 1);

    // Finished before it shows, a callback is dropped unrun.
    flip->Finish();
    RunTo(flip, 1.0f);
    Frame();
    ASSERT_EQ(flip->GetState(), CScreenFlip::kIdle);
    CRefPtr<CDivPane> second = flip->Start(kWhitePane, CScreenFlip::kIn);
    ASSERT_TRUE(second);
    EXPECT_TRUE(flip->SetPending(new CCounter(&runs), second.Get()));
    Frame();
    game->PostCommand("cancel"); // outside the shown state: only the callback goes
    Frame();
    EXPECT_EQ(flip->GetState(), CScreenFlip::kIn);
    EXPECT_FALSE(flip->HasPending());
    RunTo(flip, 1.0f);
    Frame();
    Frame();
    EXPECT_EQ(runs, 1);
}

// A menu whose document cannot be read has a blank page and no button to
// leave it: with nothing waiting on it, the page turns back once shown, and
// the pane's loader has named the file.
TEST_F(ScreenFlipTest, APageWhoseDocumentCannotBeReadTurnsBackByItself)
{
    CWarningLines warnings;
    std::filesystem::create_directories(install.Path() + "/data/ui/broken.xml");
    CScreenFlip* flip = CScreenFlip::Get();
    ASSERT_TRUE(flip->Start("broken", CScreenFlip::kIn));
    RunTo(flip, 1.0f);
    Frame();
    Frame();
    EXPECT_EQ(flip->GetState(), CScreenFlip::kOut);
    RunTo(flip, 1.0f);
    Frame();
    EXPECT_EQ(flip->GetState(), CScreenFlip::kIdle);
    EXPECT_EQ(warnings.Take(), std::vector<std::string>{"ui/broken.xml: not a file"});

    // Turned to again (the player opens the menu once more), it is not said
    // again: one line for the file, not one for every opening.
    ASSERT_TRUE(flip->Start("broken", CScreenFlip::kIn));
    for (int turn = 0; turn < 2; ++turn)
    {
        RunTo(flip, 1.0f);
        Frame();
        Frame();
    }
    EXPECT_EQ(flip->GetState(), CScreenFlip::kIdle);
    EXPECT_TRUE(warnings.Take().empty());
}

TEST_F(ScreenFlipTest, TheSceneWaitsAndTheRotationIsHeldWhileThePagesTurn)
{
    CScreenRotate* rotate = CScreenRotate::Get();
    CScheduler* scene = game->GetCurrentContext()->GetOrCreateScheduler();
    CScreenFlip* flip = CScreenFlip::Get();
    ASSERT_TRUE(flip->Start(kWhitePane, CScreenFlip::kIn));
    Frame();
    EXPECT_TRUE(scene->IsPaused());
    EXPECT_FALSE(rotate->IsEnabled());
    RunTo(flip, 1.0f);
    Frame();
    // Shown: the scene still waits, the screen may turn.
    EXPECT_EQ(flip->GetState(), CScreenFlip::kShown);
    EXPECT_TRUE(scene->IsPaused());
    EXPECT_TRUE(rotate->IsEnabled());
    flip->Finish();
    Frame();
    EXPECT_FALSE(rotate->IsEnabled());
    RunTo(flip, 1.0f);
    Frame();
    EXPECT_EQ(flip->GetState(), CScreenFlip::kIdle);
    EXPECT_FALSE(scene->IsPaused());
    EXPECT_TRUE(rotate->IsEnabled());

    // Ended and started again at once, the flip is updated once a round.
    ASSERT_TRUE(flip->Start(kWhitePane, CScreenFlip::kIn));
    Frame(25);
    EXPECT_NEAR(flip->GetElapsed(), 0.025f, 0.002f);
}

TEST_F(ScreenFlipTest, APaneShownWhileTheWindowChangesTurnsBackOnPagesOfTheNewSize)
{
    CScreenFlip* flip = CScreenFlip::Get();
    ASSERT_TRUE(flip->Start(kWhitePane, CScreenFlip::kShown));
    flip->SetDimples(0, {CDimple{8, 8, 4, 0, 0, 2}});
    app->ApplyView(Vector2<int>(kWindowW / 2, kWindowH / 2));
    // The dimples were in pixels of the old view.
    EXPECT_TRUE(flip->GetFromDimples().empty());
    flip->Finish();
    flip->PosePages(0.0f);
    float right = 0.0f;
    for (const Vector3<float>& p : flip->GetFromPage().positions)
        right = std::max(right, p.x);
    EXPECT_FLOAT_EQ(right, static_cast<float>(CView::Default().GetViewport().z));
    EXPECT_LE(right, kWindowW / 2.0f);
}

TEST_F(ScreenFlipTest, ItsPicturesTakeNoMoreStorageThanTheWindowShows)
{
    // A window of no power-of-two size: where the GL takes textures of any
    // size, each picture is stored at the window's size, not padded to a
    // square around it.
    app->ApplyView(Vector2<int>(48, 40));
    CScreenFlip* flip = CScreenFlip::Get();
    ASSERT_TRUE(flip->Start(kWhitePane, CScreenFlip::kIn));
    Frame();
    ASSERT_TRUE(flip->GetFromPicture());
    ASSERT_TRUE(flip->GetNextPicture());
    const Vector2<int> expected = COpenGL::Get()->TakesAnyTextureSize() ? Vector2<int>(48, 40) : Vector2<int>(64, 64);
    EXPECT_EQ(flip->GetFromPicture()->GetSize(), expected);
    EXPECT_EQ(flip->GetNextPicture()->GetSize(), expected);
    // Both still turn to the pane over the window's whole part.
    RunTo(flip, 1.0f);
    Frame();
    EXPECT_EQ(flip->GetState(), CScreenFlip::kShown);
}

TEST_F(ScreenFlipTest, APanesReliefRisesFromItsTurningPage)
{
    // A bump in the middle of a white pane, 40 pixels high. Edge-on at
    // mid-turn a flat page is a line; its relief stands out of that line.
    const char* const kEmbossed =
        R"(<pane behind="white"><emboss><dimple centre="266,266" radius="120" height="40" /></emboss></pane>)";
    auto litAtMidTurn = [&](const char* embossHeight) {
        install.Write("data/rules.xml", std::string(R"(<rules><ui fliptime="1" clearcolour="#000000" )") +
                                            R"(criticalview="0,0,8,8" embossheight=")" + embossHeight +
                                            R"(" /><interval animation="25" /></rules>)");
        CRules::Get()->Load();
        CScreenFlip* flip = CScreenFlip::Get();
        EXPECT_TRUE(flip->Start(kEmbossed, CScreenFlip::kIn));
        RunTo(flip, 0.5f);
        int lit = 0;
        for (int y = 20; y < 44; ++y)
            for (int x = 4; x < kWindowW - 4; ++x)
                lit += At(x, y) != 'k';
        std::vector<CDimple> dimples = flip->GetNextDimples();
        RunTo(flip, 1.0f);
        Frame();
        flip->Finish();
        RunTo(flip, 1.0f);
        Frame();
        EXPECT_EQ(flip->GetState(), CScreenFlip::kIdle);
        return std::make_pair(lit, dimples);
    };

    const auto flat = litAtMidTurn("0");
    // Without relief only the backdrop's flat lift is there.
    ASSERT_EQ(flat.second.size(), 1u);
    EXPECT_FLOAT_EQ(flat.second[0].radius, 0.0f);

    const auto raised = litAtMidTurn("1");
    ASSERT_EQ(raised.second.size(), 2u);
    // The bump lies where the pane shows: the middle of the window.
    EXPECT_NEAR(raised.second[0].x, kWindowW / 2.0f, 1.0f);
    EXPECT_NEAR(raised.second[0].y, kWindowH / 2.0f, 1.0f);
    EXPECT_GT(raised.second[0].radius, 8.0f);
    EXPECT_GT(raised.first, flat.first + 40) << "flat " << flat.first << ", raised " << raised.first;
}

TEST_F(ScreenFlipTest, ThePuzzleCardArrivesByAPageTurnWithItsPuzzlePending)
{
    std::filesystem::create_directories(install.File("data/ui"));
    install.Write("data/ui/puzzle.xml", R"(<pane behind="white"><div id="unsolved" style="colour:#204060;" />)"
                                        R"(<div id="best" style="colour:#204060;" /></pane>)");
    CPuzzleInfoPane* card = CPuzzleInfoPane::Get();
    CScreenFlip* flip = CScreenFlip::Get();
    card->Open("puzzle1003", false);
    EXPECT_EQ(flip->GetState(), CScreenFlip::kIn);
    ASSERT_NE(card->GetPane(), nullptr);
    EXPECT_EQ(card->GetPane(), flip->GetPane());
    EXPECT_EQ(card->GetPuzzle(), "puzzle1003");
    // The puzzle loads once the card is up, behind it.
    EXPECT_TRUE(flip->HasPending());
    // Unsolved: no best to show, and its label faded.
    EXPECT_EQ(card->GetPane()->FindById("best")->GetColour().w, 0.0f);
    EXPECT_FLOAT_EQ(card->GetPane()->FindById("unsolved")->GetColour().w, 0.5f);

    // Another tap while the card turns in changes nothing.
    card->Open("puzzle1004", true);
    EXPECT_EQ(card->GetPuzzle(), "puzzle1003");
    EXPECT_EQ(card->GetPane(), flip->GetPane());
}
