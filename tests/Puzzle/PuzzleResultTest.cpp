// A win, end to end below the screen: the puzzle's solution committed move by
// move reaches the score card and the catalogue, the result is stored, the
// reward follows on the delayed calls, and after a restart the result, the
// progress and the next puzzle read back from the saved preferences.
#include "Core/Control.h"
#include "Core/Preferences.h"
#include "Core/ScopeContext.h"
#include "Core/Scheduler.h"
#include "Puzzle/Puzzles.h"
#include "Puzzle/Score.h"

#include "PuzzleFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
class PuzzleResult : public PuzzleFixture
{
protected:
    void SetUp() override
    {
        PuzzleFixture::SetUp();
        // The real score card and catalogue in place of the fixture's records.
        CScore::ConnectPuzzle();
        CPuzzles::ConnectPuzzle();
        for (const char* name : {"puzzle1000", "puzzle1001", "puzzle1002"})
            CopyPuzzle(name);
        // The receivers' order, so the reward's command is heard.
        std::filesystem::copy_file(kBuilt + "/game.xml", m_dir.File("data/game.xml"));
        CPuzzles::Get()->Scan();
    }
    void TearDown() override
    {
        ReleaseOwn();
        PuzzleFixture::TearDown();
    }
    static void ReleaseOwn()
    {
        CScore::Factory(false);
        CPuzzles::Factory(false);
    }

    // Commits the loaded puzzle's solution, move by move.
    void Solve()
    {
        const std::vector<CPose> steps = puzzle->GetSolution();
        ASSERT_GE(steps.size(), 2u);
        for (size_t i = 1; i < steps.size(); ++i)
            ASSERT_TRUE(puzzle->CommitPose(steps[i])) << "step " << i;
        ASSERT_TRUE(puzzle->IsSolved());
    }

    // Frames of 100 ms on the frame clock for `ms` milliseconds.
    static void Run(int ms)
    {
        for (int t = 0; t < ms; t += 100)
        {
            CFrameClock::Advance(100);
            CGame::Get()->Tick();
            CGame::Get()->DispatchEvents();
        }
    }
};

struct Listener : CControl
{
    bool OnCommand(const CControlEvent& e) override
    {
        heard.push_back(e.command.name);
        return false;
    }
    std::vector<std::string> heard;
};

TEST_F(PuzzleResult, AWinIsScoredStoredRewardedAndSurvivesARestart)
{
    ASSERT_TRUE(puzzle->Load("puzzle1000"));
    puzzle->Restore(0);
    const int par = puzzle->GetPar();
    ASSERT_GT(par, 0);
    EXPECT_EQ(CPuzzles::Get()->NameAfter("puzzle1000"), "puzzle1001");

    Listener listener;
    CGame::Get()->GetGlobalContext()->GetOrCreateControls();
    CGame::Get()->AddControl("global", &listener, "app");
    CFrameClock::Advance(30000);
    Solve();

    // Solved in the par's own number of moves: a score of 1.
    EXPECT_FLOAT_EQ(CScore::Get()->GetScore(), 1.0f);
    EXPECT_EQ(CDictionary::Get()->GetText("puz_moved"), std::to_string(par));
    EXPECT_EQ(CPuzzles::GetRecordMoves("puzzle1000"), par);
    EXPECT_FLOAT_EQ(CPuzzles::GetRecordScore("puzzle1000"), 1.0f);
    EXPECT_EQ(CPreferences::Get()->GetText("currentpuzzle"), "puzzle1001");
    const int unlocks = puzzle->GetUnlocks();
    const std::string unlocked = CPreferences::Get()->GetText("unlocked");
    EXPECT_EQ(unlocked, unlocks >= 2 ? "1002" : unlocks == 1 ? "1001" : "1000");

    // The reward comes after "petals/throwdelay".
    const int delayMs = static_cast<int>(CRules::Get()->FindFloat("petals/throwdelay") * 1000.0f);
    Run(delayMs - 100);
    EXPECT_TRUE(listener.heard.empty());
    Run(200);
    // No petals here: the reward says that they were thrown, for the replay.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"petalsthrown", "puzzlewon"}));

    // The game ends: the puzzle saves its state, the preferences their file.
    puzzle->SaveState();
    const std::string record = CPreferences::Get()->GetText("puzzle1000");
    ReleaseOwn();
    m_dir.Release();

    // And starts again.
    CFileSystem::Get();
    CPuzzles::Get();
    EXPECT_EQ(CPreferences::Get()->GetText("puzzle1000"), record);
    EXPECT_TRUE(CPuzzles::HasRecord("puzzle1000"));
    EXPECT_EQ(CPuzzles::GetRecordMoves("puzzle1000"), par);
    EXPECT_FLOAT_EQ(CPuzzles::GetRecordScore("puzzle1000"), 1.0f);
    EXPECT_EQ(CPreferences::Get()->GetText("unlocked"), unlocked);
    EXPECT_EQ(CPreferences::Get()->GetText("currentpuzzle"), "puzzle1001");
    // The puzzle's information shows the stored best.
    CDictionary::Get()->Load();
    CPuzzle::FillInfo("puzzle1000");
    EXPECT_EQ(CDictionary::Get()->GetText("puz_best"), std::to_string(par));
}

TEST_F(PuzzleResult, AWorseSolutionKeepsTheBetterRecord)
{
    ASSERT_TRUE(puzzle->Load("puzzle1001"));
    puzzle->Restore(0);
    CFrameClock::Advance(20000);
    Solve();
    const std::string best = CPreferences::Get()->GetText("puzzle1001");
    ASSERT_FALSE(best.empty());

    // Again, with a detour of one step out and back before the solution.
    ASSERT_TRUE(puzzle->Load("puzzle1001"));
    puzzle->Restore(0);
    const std::vector<CPose> steps = puzzle->GetSolution();
    ASSERT_TRUE(puzzle->CommitPose(steps[1]));
    ASSERT_TRUE(puzzle->Undo() == steps[0]);
    CFrameClock::Advance(25000);
    Solve();
    EXPECT_EQ(puzzle->GetUndoCount(), 1);
    // Same moves and score in more seconds: the first record stays.
    EXPECT_EQ(CPreferences::Get()->GetText("puzzle1001"), best);

    // A third time, quicker: replaced.
    ASSERT_TRUE(puzzle->Load("puzzle1001"));
    puzzle->Restore(0);
    CFrameClock::Advance(10000);
    Solve();
    EXPECT_EQ(CPreferences::Get()->GetText("puzzle1001"),
              std::to_string(puzzle->GetPar()) + ",1.000000,10.000000,0,0");
}

TEST_F(PuzzleResult, AReplayCountsTheMovesAgainFromNone)
{
    ASSERT_TRUE(puzzle->Load("puzzle1000"));
    puzzle->Restore(0);
    Solve();
    const int par = puzzle->GetPar();
    ASSERT_EQ(CDictionary::Get()->GetText("puz_moved"), std::to_string(par));

    // Rewound for the replay, the frog stands at its start: the card says
    // so, at the default score, before the first move is replayed.
    puzzle->Rewind();
    EXPECT_EQ(CDictionary::Get()->GetText("puz_moved"), "0");
    EXPECT_FLOAT_EQ(CScore::Get()->GetScore(), CRules::Get()->FindFloat("score/default"));
    puzzle->Redo();
    EXPECT_EQ(CDictionary::Get()->GetText("puz_moved"), "1");
    while (!puzzle->GetRedo().empty())
        puzzle->Redo();
    EXPECT_EQ(CDictionary::Get()->GetText("puz_moved"), std::to_string(par));
}
} // namespace
