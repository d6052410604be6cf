// The tutorial on a stepped clock: the first puzzle's generated tutorial runs
// from its welcome to its end, its finger pressing on the moving foot,
// dragging it and letting go, the player's pointer blocked while it does and
// given back at the end; a tutorial started again in the same scope is
// registered once; a win closes the pane and drops the steps left; a page
// turned over it (the in-game menu) holds it still and has the player's taps.
#include "PuzzleFixture.h"
#include "WarningLines.h"

#include "Core/Drawings.h"
#include "Core/Preferences.h"
#include "Core/ScopeContext.h"
#include "Core/Scheduler.h"
#include "Core/XmlNode.h"
#include "Puzzle/Hints.h"
#include "Puzzle/Instructions.h"

#include <filesystem>

namespace
{
constexpr float kPixelsPerCell = 40.0f;

class InstructionsTest : public PuzzleFixture
{
protected:
    void SetUp() override
    {
        PuzzleFixture::SetUp();
        std::filesystem::create_directories(m_dir.File("data/tutorial"));
        std::filesystem::copy_file(kBuilt + "/tutorial/puzzle1000.xml", m_dir.File("data/tutorial/puzzle1000.xml"));
        CInstructions::ConnectPuzzle();
        CPuzzleHooks& hooks = CPuzzle::Hooks();
        hooks.viewToScreen = [](const Vector2<float>& p) { return p * kPixelsPerCell; };
        hooks.blockPointer = [this](const void*, bool blocked) {
            this->blocked = blocked;
            log.push_back(blocked ? "block" : "unblock");
        };
        hooks.pointerButtons = [this] { return buttons; };
        hooks.setPointerButtons = [this](uint8_t mask, bool on) {
            buttons = on ? (buttons | mask) : (buttons & ~mask);
            log.push_back(on ? "press" : "release");
            pressedAt.push_back(pointer * (1.0f / kPixelsPerCell));
        };
        hooks.setPointerPosition = [this](const Vector2<float>& at) {
            pointer = at;
            ++placements;
        };
        hooks.openPane = [this](CXmlNode* element) {
            ++panesOpened;
            paneTexts.push_back(element->GetAttribute("div/__content/content"));
            return CRefPtr<CBase>::Adopt(new CBase);
        };
        hooks.closePane = [this](CBase*) { ++panesClosed; };
        hooks.drawPane = [this](CBase*) { ++panesDrawn; };
        hooks.flipRunning = [this] { return flipUp; };
        hooks.createImposter = [this] {
            ++imposters;
            return CRefPtr<CBase>::Adopt(new CBase);
        };
        tutorial = CInstructions::Get();
    }
    void TearDown() override
    {
        CInstructions::Factory(false);
        CHints::Factory(false);
        PuzzleFixture::TearDown();
    }

    // One frame of the global clock: the tutorial's own scheduler.
    void Frame()
    {
        CFrameClock::Advance(25);
        CGame::Get()->GetGlobalContext()->GetOrCreateScheduler()->Tick();
    }
    void Tap()
    {
        tutorial->OnTap(CControlEvent::Pointer(CControlEvent::kPress, 10, 10, 1, 1));
    }

    CInstructions* tutorial = nullptr;
    bool blocked = false;
    uint8_t buttons = 0;
    Vector2<float> pointer;
    std::vector<Vector2<float>> pressedAt;
    int placements = 0;
    int panesOpened = 0;
    int panesClosed = 0;
    int panesDrawn = 0;
    int imposters = 0;
    bool flipUp = false;
    std::vector<std::string> paneTexts;
};

TEST_F(InstructionsTest, TheFirstPuzzlesTutorialRunsToItsEnd)
{
    CopyPuzzle("puzzle1000");
    ASSERT_TRUE(puzzle->Load("puzzle1000"));
    EXPECT_EQ(puzzle->GetInstructions(), "tutorial/puzzle1000");
    puzzle->Restore(0);
    puzzle->Begin();
    ASSERT_TRUE(tutorial->IsRunning());
    const std::vector<CPose> solution = puzzle->GetSolution();

    // The welcome: the scene blurred, play held, a tap after the delay goes on.
    Frame();
    EXPECT_EQ(panesOpened, 1);
    EXPECT_EQ(imposters, 1);
    EXPECT_TRUE(tutorial->HoldsClock());
    EXPECT_FALSE(blocked);
    EXPECT_TRUE(tutorial->Blocks());
    Tap(); // too early: swallowed, nothing happens
    EXPECT_EQ(tutorial->GetStepsRun(), 1);
    for (int i = 0; i < 30; ++i)
        Frame();
    Tap();
    EXPECT_EQ(tutorial->GetStepsRun(), 2);
    EXPECT_FALSE(tutorial->HoldsClock());
    EXPECT_EQ(tutorial->GetImposter(), nullptr);

    // The demonstration: the player's pointer blocked, the finger comes down
    // on the moving foot, drags it and lets go on its next knob.
    EXPECT_TRUE(blocked);
    EXPECT_FALSE(tutorial->Blocks());
    for (int i = 0; i < 400 && tutorial->GetSkipDue() == 0; ++i)
        Frame();
    ASSERT_NE(tutorial->GetSkipDue(), 0);
    const int foot = CPose::MovedCell(solution[0], solution[1]);
    ASSERT_GE(foot, 0);
    ASSERT_EQ(pressedAt.size(), 2u);
    const Vector2<int> from = solution[0].GetCell(static_cast<unsigned>(foot));
    const Vector2<int> to = solution[1].GetCell(static_cast<unsigned>(foot));
    EXPECT_NEAR(pressedAt[0].x, from.x, 0.3f);
    EXPECT_NEAR(pressedAt[0].y, from.y, 0.3f);
    EXPECT_NEAR(pressedAt[1].x, to.x, 0.3f);
    EXPECT_NEAR(pressedAt[1].y, to.y, 0.3f);
    EXPECT_EQ(buttons, 0);
    // Whatever the drag did, the frog stands on the move's stance.
    EXPECT_EQ(puzzle->GetCurrentPose(), solution[1]);

    // The last pane waits for a tap; then the tutorial ends.
    for (int i = 0; i < 20; ++i)
        Frame();
    ASSERT_TRUE(tutorial->IsRunning());
    Tap();
    Frame();
    EXPECT_FALSE(tutorial->IsRunning());
    EXPECT_FALSE(blocked);
    EXPECT_FALSE(tutorial->Blocks());
    EXPECT_EQ(log.back(), "unblock");
    EXPECT_EQ(panesOpened, 3);
    EXPECT_EQ(tutorial->GetPane(), nullptr);
    EXPECT_EQ(tutorial->GetPreviousPane(), nullptr);
    EXPECT_EQ(paneTexts, (std::vector<std::string>{"%tut_welcome%", "%tut_drag%", "%tut_more%"}));
    EXPECT_EQ(puzzle->GetHistory(), (std::vector<CPose>{solution[0], solution[1]}));
}

// The first puzzle comes back with the moves its player made after the
// finger's hop, and its tutorial runs again: the scripted hop is then no move
// from where the frog stands. The puzzle keeps its moves, and the frog stands
// where the puzzle says, not on the scripted stance (on which the next drag
// pulled the other feet back to the puzzle's cells).
TEST_F(InstructionsTest, AResumedFirstPuzzleKeepsItsFrogOnItsOwnStance)
{
    CopyPuzzle("puzzle1000");
    ASSERT_TRUE(puzzle->Load("puzzle1000"));
    const std::vector<CPose> solution = puzzle->GetSolution();
    ASSERT_GE(solution.size(), 2u);
    // The finger's hop, then two moves of the player's own; the last is no
    // step back to the hop's stance.
    const std::vector<CPose> played = {solution[0], solution[1], CPose::Parse("46441523"), CPose::Parse("46441423")};
    ASSERT_EQ(played[1], CPose::Parse("46441513"));
    std::string text;
    for (CPose pose : played)
        text += (text.empty() ? "" : ",") + pose.Format();
    CPreferences::Get()->SetText("currenthistory", text);
    puzzle->Restore(1);
    ASSERT_EQ(puzzle->GetHistory(), played);
    puzzle->Begin();
    ASSERT_TRUE(tutorial->IsRunning());

    for (int i = 0; i < 30; ++i)
        Frame();
    Tap();
    for (int i = 0; i < 400 && tutorial->GetSkipDue() == 0; ++i)
        Frame();
    ASSERT_NE(tutorial->GetSkipDue(), 0);
    EXPECT_EQ(puzzle->GetHistory(), played);
    EXPECT_EQ(CPose::FromSkeleton(*puzzle->GetSkeleton()), played.back());

    // And so it stays to the tutorial's end.
    for (int i = 0; i < 20; ++i)
        Frame();
    Tap();
    Frame();
    EXPECT_FALSE(tutorial->IsRunning());
    EXPECT_EQ(CPose::FromSkeleton(*puzzle->GetSkeleton()), puzzle->GetCurrentPose());
}

// The in-game menu turned over the first puzzle's tutorial, once on the
// greeting and once while the finger drags: behind the page the tutorial
// draws nothing, takes no tap and runs no step, the pointer is the player's;
// back from it the tutorial goes on where it stood.
TEST_F(InstructionsTest, APageOverTheTutorialHoldsItAndLeavesThePlayerTheTaps)
{
    // Blocking the pointer forgets the buttons held, as the game's input does.
    CPuzzle::Hooks().blockPointer = [this](const void*, bool on) {
        if (on != blocked)
            buttons = 0;
        blocked = on;
    };
    const auto tap = [this] { return tutorial->OnTap(CControlEvent::Pointer(CControlEvent::kPress, 10, 10, 1, 1)); };
    ASSERT_NO_FATAL_FAILURE(StartPuzzle("puzzle1000"));
    puzzle->Begin();
    Frame();
    ASSERT_EQ(tutorial->GetStepsRun(), 1);
    ASSERT_TRUE(tutorial->Blocks());

    flipUp = true;
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_TRUE(tutorial->IsHeld());
    EXPECT_FALSE(tutorial->Blocks());
    EXPECT_FALSE(tap()); // the menu's, long after the greeting's delay
    EXPECT_EQ(tutorial->GetStepsRun(), 1);
    tutorial->Draw();
    EXPECT_EQ(panesDrawn, 0);

    flipUp = false;
    Frame();
    EXPECT_FALSE(tutorial->IsHeld());
    EXPECT_TRUE(tutorial->Blocks());
    tutorial->Draw();
    EXPECT_EQ(panesDrawn, 1);
    // The greeting's delay goes on from where the page stopped it.
    EXPECT_TRUE(tap());
    EXPECT_EQ(tutorial->GetStepsRun(), 1);
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_TRUE(tap());
    ASSERT_EQ(tutorial->GetStepsRun(), 2);

    // The finger presses on the foot; the page turns over the drag.
    for (int i = 0; i < 400 && !(buttons & CControlEvent::kLeft); ++i)
        Frame();
    ASSERT_TRUE(buttons & CControlEvent::kLeft);
    flipUp = true;
    Frame();
    const int steps = tutorial->GetStepsRun();
    const int placed = placements;
    EXPECT_FALSE(blocked);
    for (int i = 0; i < 400; ++i)
        Frame();
    EXPECT_EQ(tutorial->GetStepsRun(), steps);
    EXPECT_EQ(placements, placed); // the finger posts nothing onto the menu
    EXPECT_FALSE(tap());

    // Back: the finger's press goes on, and the hop is shown to its end.
    flipUp = false;
    Frame();
    EXPECT_TRUE(blocked);
    EXPECT_TRUE(buttons & CControlEvent::kLeft);
    for (int i = 0; i < 400 && tutorial->GetSkipDue() == 0; ++i)
        Frame();
    EXPECT_NE(tutorial->GetSkipDue(), 0);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(puzzle->GetCurrentPose(), puzzle->GetSolution()[1]);
    EXPECT_EQ(paneTexts, (std::vector<std::string>{"%tut_welcome%", "%tut_drag%", "%tut_more%"}));
}

TEST_F(InstructionsTest, StartedAgainInOneScopeItIsRegisteredOnce)
{
    m_dir.Write("data/tut.xml", R"(<tutorial>
      <finger material="finger" />
      <steps><step duration="-1" finger="2,2,1" fingershow="true" /></steps></tutorial>)");
    CDrawings* drawings = CGame::Get()->GetContext("maingame")->GetOrCreateDrawings();
    for (int round = 0; round < 3; ++round)
    {
        tutorial->Start("tut");
        tutorial->Start("tut"); // while running: nothing
        ASSERT_TRUE(tutorial->IsRunning());
        EXPECT_EQ(drawings->CountHandles("cursor"), 1u);
        if (round < 2)
            tutorial->End(); // and at once again, before any tick
    }
    // Ticked once a frame, not once per start.
    Frame();
    Frame();
    const int before = placements;
    Frame();
    EXPECT_EQ(placements - before, 1);
}

TEST_F(InstructionsTest, AWinClosesThePaneAndDropsTheStepsLeft)
{
    m_dir.Write("data/tut.xml", R"(<tutorial><steps>
      <step duration="-1" advance="next"><pane><div>one</div></pane></step>
      <step duration="-1"><pane><div>two</div></pane></step>
      </steps></tutorial>)");
    tutorial->Start("tut");
    Frame();
    ASSERT_NE(tutorial->GetPane(), nullptr);
    EXPECT_TRUE(blocked); // modal without a skipping delay: only the tutorial's finger plays
    tutorial->SwapPending();
    EXPECT_EQ(panesClosed, 1);
    EXPECT_EQ(tutorial->GetPane(), nullptr);
    EXPECT_FALSE(tutorial->HasStepLeft());
    // The awaited command now ends it instead of opening the next pane.
    EXPECT_FALSE(tutorial->OnEvent(CControlEvent::Command("next", "")));
    EXPECT_FALSE(tutorial->IsRunning());
    EXPECT_EQ(panesOpened, 1);
    EXPECT_FALSE(blocked);
}

TEST_F(InstructionsTest, StepsWithoutDurationPassAtOnceAndAMissingDocumentStaysIdle)
{
    m_dir.Write("data/tut.xml", R"(<tutorial modal="false"><steps>
      <step /><step /><step duration="0" /><step duration="-1" />
      </steps></tutorial>)");
    tutorial->Start("tut");
    Frame();
    EXPECT_EQ(tutorial->GetStepsRun(), 4);
    EXPECT_TRUE(tutorial->IsRunning());
    EXPECT_EQ(tutorial->GetStepDue(), 0);
    EXPECT_TRUE(log.empty()); // not modal: the pointer is left alone
    tutorial->End();

    tutorial->Start("no such tutorial");
    EXPECT_FALSE(tutorial->IsRunning());
    tutorial->Start("demo");
    EXPECT_FALSE(tutorial->IsRunning());
}
} // namespace

namespace
{
// A tutorial that is there but cannot be read is named in one line; one that
// is not there (most puzzles have none) says nothing. Numbers it cannot take
// (step times beyond any clock, a blur of no size) take their defaults and
// are said once, naming the tutorial; the tutorial runs.
TEST_F(InstructionsTest, ADamagedTutorialIsSaidAndExtremeTimesAreBounded)
{
    const std::string full = R"(<tutorial modal="false"><steps><step duration="1" /></steps></tutorial>)";
    const struct
    {
        std::string bytes;
        bool runs;
        const char* line;  // null: nothing said
    } cases[] = {
        {full, true, nullptr},
        {full.substr(0, full.size() / 2), false, "no tutorial: tut.xml: cut off"},
        {"", false, "no tutorial: tut.xml: empty"},
        {"\x01\x02garbage", false, "no tutorial: tut.xml: not XML"},
        {R"(<tutorial modal="false"><steps><step duration="-2147483649" skippabledelay="1e308" /><step duration="nan" /><step duration="-1" /></steps></tutorial>)",
         true, "tut.xml: <step> \"duration\" is \"-2147483649\", outside -86400 to 86400; using 0"},
        {R"(<tutorial modal="false"><steps><step duration="1e308" /><step duration="-1" /></steps></tutorial>)", true,
         "tut.xml: <step> \"duration\" is \"1e308\", outside -86400 to 86400; using 0"},
        {R"(<tutorial modal="0x10"><steps><step imposter="true" bluramount="-2147483649" blurperiod="0x10" /><step duration="-1" /></steps></tutorial>)",
         true, "tut.xml: <tutorial> \"modal\" is \"0x10\", neither true nor false; using true"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        CWarningLines warnings;
        m_dir.Write("data/tut.xml", c.bytes);
        tutorial->Start("tut");
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_EQ(tutorial->IsRunning(), c.runs);
        tutorial->End();
        if (c.line)
            EXPECT_EQ(warnings.Get(), std::vector<std::string>{c.line});
        else
            EXPECT_TRUE(warnings.Get().empty());
    }
    CWarningLines warnings;
    tutorial->Start("no such tutorial");
    EXPECT_TRUE(warnings.Get().empty());
}
} // namespace
