// The puzzle: its document and loading, the history with undo and redo, the
// win, saving and restoring, and its commands. Runs on the build's own frog,
// move table and first generated puzzle, with no display.
#include "PuzzleFixture.h"

#include "Core/HashName.h"
#include "Core/Mode.h"
#include "Core/Preferences.h"
#include "Core/FileSystem.h"
#include "Core/XmlNode.h"
#include "Core/Rule.h"
#include "Puzzle/PuzzleLoader.h"
#include "Puzzle/Puzzles.h"
#include "PuzzleGenerator.h"
#include "WarningLines.h"

#include <algorithm>
#include <functional>

namespace
{
std::string Doc(const std::string& body, const std::string& rootAttributes = "")
{
    return "<puzzle" + rootAttributes + ">" + body + "</puzzle>";
}

const std::string kLayout = "<layout><knob position=\"1,1\"/><knob position=\"2,1\"/><knob position=\"1,2\"/>"
                            "<knob position=\"2,2\"/><knob position=\"3\"/></layout>";
const std::string kHome = "<home pose=\"22122111\"/>";
const std::string kGoal = "<goal pose=\"33122111\"/>";

std::string Steps(int count)
{
    std::string hint = "<hint difficulty=\"0.25\">";
    for (int i = 0; i < count; ++i)
        hint += "<step pose=\"22122111\"/>";
    return hint + "</hint>";
}

CPose Cells(Vector2<int> a, Vector2<int> b, Vector2<int> c, Vector2<int> d)
{
    CPose pose;
    pose.SetCell(0, a);
    pose.SetCell(1, b);
    pose.SetCell(2, c);
    pose.SetCell(3, d);
    return pose;
}

const CPose kFallbackStart = Cells({1, 5}, {2, 5}, {1, 6}, {2, 6});
const CPose kFallbackGoal = Cells({1, 1}, {2, 1}, {1, 2}, {2, 2});
} // namespace

class PuzzleLoad : public PuzzleFixture
{
};

TEST_F(PuzzleLoad, ParFromTheHintDifficultyAndTheInformationTexts)
{
    struct Case
    {
        std::string hint;
        int par;
        float difficulty;
        std::string infoPar;
    };
    const Case cases[] = {
        {Steps(9), 8, 0.25f, "8"},
        {Steps(1), 15, 0.25f, "0"},
        {"", 15, 0.5f, "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hint);
        WritePuzzle("puzzle1234", Doc(kLayout + kHome + kGoal + c.hint, " title=\"Pads\""));
        ASSERT_TRUE(puzzle->Load("puzzle1234"));
        EXPECT_EQ(puzzle->GetPar(), c.par);
        EXPECT_FLOAT_EQ(puzzle->GetDifficulty(), c.difficulty);
        EXPECT_EQ(puzzle->GetTitle(), "Pads");
        EXPECT_EQ(CDictionary::Get()->GetText("puz_title"), "Pads");
        EXPECT_EQ(CDictionary::Get()->GetText("puz_rating"), CPuzzle::GetRatingText(c.difficulty));
        CPuzzle::FillInfo("puzzle1234");
        EXPECT_EQ(CDictionary::Get()->GetText("puz_par"), c.infoPar);
    }
    // Without a "hint" the loader rates 0.5, the information texts 0.
    EXPECT_EQ(std::string(CPuzzle::GetRatingKey(puzzle->GetDifficulty())), "puz_rating2");
    EXPECT_EQ(CDictionary::Get()->GetText("puz_rating"), CDictionary::Get()->GetText("puz_rating0"));
    EXPECT_EQ(CDictionary::Get()->GetText("puz_best"), "Not yet solved");
}

// A folder in a puzzle's place is said once: the catalogue said it when it
// left the puzzle out, and a load of it says nothing more.
TEST_F(PuzzleLoad, AFolderInAPuzzlesPlaceIsSaidOnce)
{
    std::filesystem::create_directories(m_dir.File("data/puzzle/puzzle1234.xml"));
    CWarningLines lines;
    CPuzzles::Get()->Scan();
    EXPECT_FALSE(puzzle->Load("puzzle1234", "the game opens on the pond instead"));
    EXPECT_FALSE(puzzle->Load("puzzle1234", "the game opens on the pond instead"));
    EXPECT_EQ(lines.Take(), std::vector<std::string>{"puzzle/puzzle1234.xml: not a file; it is left out of the puzzles"});

    // Loaded first, it is said by the load, and the catalogue adds nothing.
    ResetWarningsSaid();
    EXPECT_FALSE(puzzle->Load("puzzle1234", "the game opens on the pond instead"));
    CPuzzles::Get()->Scan();
    EXPECT_EQ(lines.Take(), std::vector<std::string>{
                                "puzzle/puzzle1234.xml: not a file; the game opens on the pond instead"});
    CPuzzles::Factory(false);
}

TEST_F(PuzzleLoad, RatingBandsCompareInDoublePrecision)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0.33333334", "puz_rating2"}, {"0.3333333", "puz_rating1"}, {"0.6666667", "puz_rating3"},
        {"0.5", "puz_rating2"},        {"0", "puz_rating0"},         {"-1", "puz_rating0"},
    };
    for (const auto& [text, key] : cases)
        EXPECT_STREQ(CPuzzle::GetRatingKey(ParseDecimalFloat(text)), key) << text;
}

TEST_F(PuzzleLoad, KnobsStandOnTheirCellsAndTheStancesAreMarked)
{
    WritePuzzle("puzzle1234", Doc(kLayout + kHome + kGoal));
    ASSERT_TRUE(puzzle->Load("puzzle1234"));
    EXPECT_EQ(puzzle->GetKnobs().size(), 5u);
    const CPuzzle::CKnob* single = puzzle->FindKnob({3, 3});
    ASSERT_NE(single, nullptr);  // "3" is the cell (3, 3)
    EXPECT_EQ(single->position, Vector2<float>(3, 3));
    EXPECT_TRUE(single->enabled);
    EXPECT_EQ(single->stanceMark, 1);  // under the goal's foot 3
    EXPECT_EQ(puzzle->FindKnob({1, 1})->stanceMark, 1);
    EXPECT_EQ(puzzle->GetStart(), CPose::Parse("22122111"));
    EXPECT_EQ(puzzle->GetGoal(), CPose::Parse("33122111"));
    EXPECT_EQ(puzzle->GetHistory(), std::vector<CPose>{puzzle->GetStart()});
    EXPECT_EQ(puzzle->GetUnlocks(), CPuzzle::kDefaultUnlocks);
    EXPECT_EQ(puzzle->GetTitle(), "puzzle1234");
    EXPECT_EQ(puzzle->GetPondTemplate(), "fallback");
}

TEST_F(PuzzleLoad, WhatIsMissingOrUnreadableGivesTheBuiltInLayout)
{
    CopyPuzzle("puzzle1000");
    const std::string cases[] = {
        "",                                                     // no document
        Doc(kLayout + kHome),                                   // no goal
        Doc(kHome + kGoal),                                     // no layout
        Doc("<layout><nob position=\"1,5\"/></layout>" + kHome + kGoal), // no knob in it
        Doc(kLayout + "<home pose=\"2212211\"/>" + kGoal),      // a home that is no stance
        Doc(kLayout + "<home pose=\"221-2111\"/>" + kGoal),     // one off the board
        Doc(kLayout + kHome + "<goal pose=\"\"/>"),             // nor is this goal
        "<puzzle><layout>",                                     // cut off
    };
    for (const std::string& text : cases)
    {
        SCOPED_TRACE(text);
        // Each time after a real puzzle, so that nothing of it may linger.
        ASSERT_TRUE(puzzle->Load("puzzle1000"));
        if (!text.empty())
            WritePuzzle("puzzle1234", text);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(puzzle->Load(text.empty() ? "puzzle9999" : "puzzle1234"));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(text.empty() ? "puzzle/puzzle9999" : "puzzle/puzzle1234"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

        int enabled = 0;
        for (const auto& entry : puzzle->GetKnobs())
            enabled += entry.second.enabled;
        EXPECT_EQ(puzzle->GetKnobs().size(), 35u);
        EXPECT_EQ(enabled, 31);
        EXPECT_EQ(puzzle->GetStart(), kFallbackStart);
        EXPECT_EQ(puzzle->GetGoal(), kFallbackGoal);
        EXPECT_EQ(puzzle->GetCurrentPose(), kFallbackStart);
        EXPECT_EQ(CPose::FromSkeleton(*puzzle->GetSkeleton()), kFallbackStart);
        // The built-in goal's knobs are the marked ones, not the last puzzle's.
        for (const auto& [cell, knob] : puzzle->GetKnobs())
        {
            bool under = false;
            for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
                under = under || kFallbackGoal.GetCell(foot) == cell || kFallbackStart.GetCell(foot) == cell;
            EXPECT_EQ(knob.stanceMark != 0, under) << cell.x << "," << cell.y;
        }
        EXPECT_EQ(puzzle->GetPar(), CPuzzle::kDefaultPar);
        EXPECT_TRUE(puzzle->GetSolution().empty());
    }
}

// --- Moves ----------------------------------------------------------------------

class PuzzleMoves : public PuzzleFixture
{
protected:
    void SetUp() override
    {
        PuzzleFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartPuzzle("puzzle1000"));
        s = puzzle->GetSolution();
        ASSERT_GE(s.size(), 4u);
        ASSERT_EQ(s.front(), puzzle->GetStart());
        ASSERT_EQ(s.back(), puzzle->GetGoal());
    }
    // The knob set of the loaded puzzle, for the generator's move list.
    KnobMask Knobs() const
    {
        KnobMask mask = 0;
        for (const auto& [cell, knob] : puzzle->GetKnobs())
            if (knob.enabled)
                mask |= KnobMask(1) << (cell.y * 8 + cell.x);
        return mask;
    }
    // A stance on knobs that the table knows, one foot away from `from`, but
    // farther than that foot can step; none when the layout has none.
    CPose FarStance(CPose from) const
    {
        std::vector<CPose> moves;
        CStanceGraph::Moves(*CMoveMap::Get(), Knobs(), from, moves);
        for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
            for (const auto& [cell, knob] : puzzle->GetKnobs())
            {
                CPose p = from;
                p.SetCell(foot, cell);
                if (p != from && CMoveMap::Get()->HasPose(p) && puzzle->AllFeetOnKnobs(p) &&
                    std::find(moves.begin(), moves.end(), p) == moves.end())
                    return p;
            }
        return CPose();
    }
    std::vector<CPose> s;
};

TEST_F(PuzzleMoves, NewMovesUndoAndRedoAreToldApartByTheLists)
{
    ASSERT_TRUE(puzzle->CommitPose(s[1]));
    ASSERT_TRUE(puzzle->CommitPose(s[2]));
    EXPECT_EQ(puzzle->GetHistory(), (std::vector<CPose>{s[0], s[1], s[2]}));
    EXPECT_TRUE(back);
    EXPECT_FALSE(redo);

    // Back to the previous stance: an undo that is not counted.
    ASSERT_TRUE(puzzle->CommitPose(s[1]));
    EXPECT_EQ(puzzle->GetHistory(), (std::vector<CPose>{s[0], s[1]}));
    EXPECT_EQ(puzzle->GetRedo(), std::vector<CPose>{s[2]});
    EXPECT_EQ(puzzle->GetUndoCount(), 0);
    EXPECT_TRUE(redo);
    // Forward again: the redo.
    ASSERT_TRUE(puzzle->CommitPose(s[2]));
    EXPECT_EQ(puzzle->GetHistory(), (std::vector<CPose>{s[0], s[1], s[2]}));
    EXPECT_TRUE(puzzle->GetRedo().empty());
    // The same stance again records nothing.
    ASSERT_TRUE(puzzle->CommitPose(s[2]));
    EXPECT_EQ(puzzle->GetHistory().size(), 3u);

    // Elsewhere from s[1]: the redo list goes.
    ASSERT_TRUE(puzzle->CommitPose(s[1]));
    std::vector<CPose> moves;
    CStanceGraph::Moves(*CMoveMap::Get(), Knobs(), s[1], moves);
    const auto other = std::find_if(moves.begin(), moves.end(), [&](CPose p) { return p != s[0] && p != s[2]; });
    ASSERT_NE(other, moves.end());
    ASSERT_TRUE(puzzle->CommitPose(*other));
    EXPECT_EQ(puzzle->GetHistory(), (std::vector<CPose>{s[0], s[1], *other}));
    EXPECT_TRUE(puzzle->GetRedo().empty());
}

TEST_F(PuzzleMoves, UndoCountsAndResetUndoesEveryStep)
{
    EXPECT_EQ(puzzle->Undo(), s[0]);  // nothing to undo
    EXPECT_EQ(puzzle->GetUndoCount(), 0);
    for (size_t i = 1; i + 1 < s.size(); ++i)
        ASSERT_TRUE(puzzle->CommitPose(s[i]));
    const size_t made = s.size() - 2;
    EXPECT_EQ(puzzle->Undo(), s[made - 1]);
    EXPECT_EQ(puzzle->GetUndoCount(), 1);
    EXPECT_EQ(puzzle->Redo(), s[made]);

    CControlEvent reset = CControlEvent::Command("_reset", "");
    EXPECT_FALSE(puzzle->OnMessage(reset));  // others hear it too
    EXPECT_EQ(puzzle->GetHistory(), std::vector<CPose>{s[0]});
    EXPECT_EQ(puzzle->GetRedo().size(), made);
    EXPECT_EQ(puzzle->GetUndoCount(), 1 + static_cast<int>(made));
    EXPECT_EQ(CPose::FromSkeleton(*puzzle->GetSkeleton()), s[0]);
}

TEST_F(PuzzleMoves, TheGoalWinsAndCannotBeUndone)
{
    for (size_t i = 1; i < s.size(); ++i)
        ASSERT_TRUE(puzzle->CommitPose(s[i]));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].moves, puzzle->GetPar());
    EXPECT_EQ(log, (std::vector<std::string>{"record puzzle1000", "reward"}));
    EXPECT_FALSE(back);
    EXPECT_TRUE(puzzle->IsSolved());

    // The goal committed again (a foot landing there after a redo or a
    // replay) wins again: the result is offered once more and the reward
    // comes again, and the history stands.
    ASSERT_TRUE(puzzle->CommitPose(s.back()));
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].moves, results[0].moves);
    EXPECT_EQ(log, (std::vector<std::string>{"record puzzle1000", "reward", "record puzzle1000", "reward"}));
    EXPECT_EQ(puzzle->GetHistory().size(), s.size());

    back = redo = true;
    EXPECT_EQ(puzzle->Undo(), s.back());
    EXPECT_EQ(puzzle->GetHistory().size(), s.size());
    EXPECT_FALSE(back);
    EXPECT_FALSE(redo);
}

TEST_F(PuzzleMoves, ResetOnTheGoalEnds)
{
    for (size_t i = 1; i < s.size(); ++i)
        ASSERT_TRUE(puzzle->CommitPose(s[i]));
    puzzle->OnMessage(CControlEvent::Command("_reset", ""));
    EXPECT_EQ(puzzle->GetHistory(), std::vector<CPose>{s[0]});
    EXPECT_EQ(puzzle->GetRedo().front(), s.back());
    EXPECT_EQ(puzzle->GetUndoCount(), 0);
    EXPECT_TRUE(puzzle->IsSolved());  // saving still moves on to the next puzzle
}

TEST_F(PuzzleMoves, OnlyStepsTheFootCanReachAreCommitted)
{
    // Two feet at once.
    EXPECT_FALSE(puzzle->CommitPose(s[2]));
    // A stance the table knows, on knobs, one foot moved, but farther than
    // that foot can step.
    const CPose far = FarStance(s[0]);
    ASSERT_FALSE(far.IsNone());
    std::vector<CPose> moves;
    CStanceGraph::Moves(*CMoveMap::Get(), Knobs(), s[0], moves);
    EXPECT_FALSE(puzzle->IsLegalStep(s[0], far));
    EXPECT_FALSE(puzzle->CommitPose(far));
    EXPECT_EQ(puzzle->GetHistory(), std::vector<CPose>{s[0]});
    for (CPose move : moves)
        EXPECT_TRUE(puzzle->IsLegalStep(s[0], move)) << move.Format();
}

TEST_F(PuzzleMoves, TheSkeletonsFeetSnapToKnobsOrNothingChanges)
{
    CSkeleton& skeleton = *puzzle->GetSkeleton();
    // Every foot on a knob, but no step the foot can make: refused before
    // any foot is snapped.
    const CPose far = FarStance(s[0]);
    ASSERT_FALSE(far.IsNone());
    PutFeet(skeleton, far, Vector2<float>(0.1f, 0.1f));
    EXPECT_FALSE(puzzle->CommitMove(skeleton));
    EXPECT_EQ(puzzle->GetCurrentPose(), s[0]);
    EXPECT_EQ(skeleton.GetJoint(0)->position.x, static_cast<float>(far.GetCell(0).x) + 0.1f);

    PutFeet(skeleton, s[1], Vector2<float>(0.1f, -0.1f));
    ASSERT_TRUE(puzzle->CommitMove(skeleton));
    EXPECT_EQ(puzzle->GetCurrentPose(), s[1]);
    EXPECT_EQ(skeleton.GetJoint(0)->settled, puzzle->FindKnob(s[1].GetCell(0))->position);

    // A foot between knobs: refused, the history stands.
    PutFeet(skeleton, s[2], Vector2<float>(0.4f, 0.4f));
    EXPECT_FALSE(puzzle->CommitMove(skeleton));
    EXPECT_EQ(puzzle->GetCurrentPose(), s[1]);
}

TEST_F(PuzzleMoves, TheEstimateCountsTheFeetOffTheirGoal)
{
    EXPECT_LE(puzzle->EstimateMovesLeft(), 4 - CPose::CountEqualCells(s[0], s.back()));
    // The goal two cells straight up from foot 0, all else in place.
    CPose goal = s[0];
    goal.SetCell(0, s[0].GetCell(0) - Vector2<int>(0, 2));
    puzzle->SetGoal(goal);
    CRule<Vector3<float>> metric("puzzle/distancemetric");
    metric.Load();
    const int estimate = static_cast<int>(metric.value.x + 2 * metric.value.y + 0.5f);
    EXPECT_EQ(puzzle->EstimateMovesLeft(), std::min(estimate, 1));
}

// --- Saving, restoring, commands ---------------------------------------------------

TEST_F(PuzzleMoves, SavedHistoryComesBackWhenEveryStanceChecksOut)
{
    ASSERT_TRUE(puzzle->CommitPose(s[1]));
    ASSERT_TRUE(puzzle->CommitPose(s[2]));
    puzzle->SaveState();
    CPreferences* preferences = CPreferences::Get();
    EXPECT_EQ(preferences->GetText("currentpuzzle"), "puzzle1000");
    EXPECT_EQ(preferences->GetText("currenthistory"), s[0].Format() + "," + s[1].Format() + "," + s[2].Format());

    CWarningLines lines;
    ASSERT_TRUE(puzzle->Load("puzzle1000"));
    puzzle->Restore(1);
    EXPECT_EQ(puzzle->GetHistory(), (std::vector<CPose>{s[0], s[1], s[2]}));
    EXPECT_EQ(CPose::FromSkeleton(*puzzle->GetSkeleton()), s[2]);
    EXPECT_TRUE(back);
    EXPECT_TRUE(lines.Take().empty());

    // Histories that must not be played: each is dropped whole, and the
    // player is told that the game in progress is gone.
    CPose offKnob = s[1];
    for (int cell = 0; cell < 64 && offKnob == s[1]; ++cell)
        if (!puzzle->FindKnob({cell % 8, cell / 8}))
            offKnob.SetCell(static_cast<unsigned>(CPose::MovedCell(s[0], s[1])), {cell % 8, cell / 8});
    ASSERT_NE(offKnob, s[1]);
    const std::string bad[] = {
        s[0].Format() + "," + s[2].Format(),                       // two feet at once
        s[0].Format() + "," + offKnob.Format(),                    // a foot off the knobs
        s[0].Format() + "," + s[1].Format().substr(1),             // not a stance
        s[1].Format() + "," + s[2].Format(),                       // another start
        s[0].Format() + "," + s[1].Format() + "," + s[1].Format(), // standing still
    };
    for (const std::string& text : bad)
    {
        SCOPED_TRACE(text);
        preferences->SetText("currenthistory", text);
        ASSERT_TRUE(puzzle->Load("puzzle1000"));
        puzzle->Restore(1);
        EXPECT_EQ(puzzle->GetHistory(), std::vector<CPose>{s[0]});
        EXPECT_EQ(lines.Take(), std::vector<std::string>{"preferences.xml: the moves saved in \"currenthistory\" do "
                                                         "not fit puzzle1000; it starts afresh"});
    }
    // A fresh start ignores what was saved, and so says nothing of it.
    preferences->SetText("currenthistory", s[0].Format() + "," + s[1].Format() + "," + s[1].Format());
    puzzle->Restore(0);
    EXPECT_EQ(puzzle->GetHistory(), std::vector<CPose>{s[0]});
    EXPECT_TRUE(lines.Take().empty());
}

// The game in progress reaches the disk with every change of the history and
// with every start of a puzzle, so that a crash or a kill loses nothing the
// player completed, and no save names a puzzle that is no longer played.
TEST_F(PuzzleMoves, EveryStartMoveUndoRedoAndResetIsOnDisk)
{
    CPreferences* preferences = CPreferences::Get();
    const std::string a = s[0].Format(), b = s[1].Format(), c = s[2].Format();
    CControlEvent reset = CControlEvent::Command("_reset", "");
    const struct
    {
        const char* what;
        std::function<void()> act;
        std::string history;
    } steps[] = {
        {"start", [&] {
             // Another puzzle was current (won, or played before the grid).
             preferences->SetText("currentpuzzle", "puzzle1106");
             ASSERT_TRUE(puzzle->Load("puzzle1000"));
             puzzle->Restore(0);
         }, a},
        {"move", [&] { ASSERT_TRUE(puzzle->CommitPose(s[1])); }, a + "," + b},
        {"second move", [&] { ASSERT_TRUE(puzzle->CommitPose(s[2])); }, a + "," + b + "," + c},
        {"undo", [&] { puzzle->Undo(); }, a + "," + b},
        {"redo", [&] { puzzle->Redo(); }, a + "," + b + "," + c},
        {"step back", [&] { ASSERT_TRUE(puzzle->CommitPose(s[1])); }, a + "," + b},
        {"reset", [&] { puzzle->OnMessage(reset); }, a},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_TRUE(preferences->WaitForWrites());
        CXmlHandle saved;
        ASSERT_TRUE(CXmlNode::LoadFile(saved, m_dir.File("preferences.xml"), CFileSystem::kLocAsIs));
        EXPECT_EQ(saved.Root()->GetAttribute("currentpuzzle"), "puzzle1000");
        EXPECT_EQ(saved.Root()->GetAttribute("currenthistory"), step.history);
    }
}

TEST_F(PuzzleMoves, AStanceOutsideTheMoveTableIsNotRestored)
{
    // Every knob enabled and every step a foot's, but the table refuses the
    // stance: the left hand right of the right one.
    const CPose start = puzzle->GetStart();
    CPose crossed = start;
    crossed.SetCell(0, start.GetCell(1) + Vector2<int>(1, 0));
    ASSERT_FALSE(CMoveMap::Get()->HasPose(crossed));
    CPreferences::Get()->SetText("currenthistory", start.Format() + "," + crossed.Format());
    CWarningLines lines;
    puzzle->Restore(1);
    EXPECT_EQ(puzzle->GetHistory(), std::vector<CPose>{start});
    EXPECT_EQ(lines.Take().size(), 1u);
}

TEST_F(PuzzleMoves, ASolvedPuzzleSavesTheNextOne)
{
    for (size_t i = 1; i < s.size(); ++i)
        ASSERT_TRUE(puzzle->CommitPose(s[i]));
    next = "puzzle1001";
    puzzle->SaveState();
    EXPECT_EQ(CPreferences::Get()->GetText("currentpuzzle"), "puzzle1001");
    EXPECT_EQ(CPreferences::Get()->GetText("currenthistory"), "");
    next.clear();  // the last of the catalogue
    puzzle->SaveState();
    EXPECT_EQ(CPreferences::Get()->GetText("currentpuzzle"), "");
}

TEST_F(PuzzleMoves, LosingFocusSavesTheGame)
{
    ASSERT_TRUE(puzzle->CommitPose(s[1]));
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"_losefocus", ""}, {"_appactive", "lost"}})
    {
        CPreferences::Get()->SetText("currenthistory", "");
        EXPECT_FALSE(puzzle->OnMessage(CControlEvent::Command(name, value))) << name;
        EXPECT_EQ(CPreferences::Get()->GetText("currenthistory"), s[0].Format() + "," + s[1].Format()) << name;
    }
    CPreferences::Get()->SetText("currenthistory", "");
    puzzle->OnMessage(CControlEvent::Command("_appactive", "gained"));
    EXPECT_EQ(CPreferences::Get()->GetText("currenthistory"), "");
}

TEST_F(PuzzleFixture, AbandonLeavesTheGameAfterItsOwnDelivery)
{
    CopyPuzzle("puzzle1000");
    CPuzzle::Factory(false);
    CGame* game = CGame::Get();
    game->PushMode("lobby");
    game->PushMode("maingame");
    CPuzzle* playing = CPuzzle::Exists();
    ASSERT_NE(playing, nullptr);
    int finished = 0;
    CPuzzle::Hooks().finishFlip = [&] { ++finished; };

    CFrameClock::SetTicks(100);
    EXPECT_TRUE(playing->OnMessage(CControlEvent::Command("_abandon", "")));
    EXPECT_TRUE(playing->OnMessage(CControlEvent::Command("_abandon", "")));  // swallowed
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(game->GetCurrentScope(), HashName("maingame"));  // still playing
    CFrameClock::Advance(50);
    game->Tick();
    EXPECT_EQ(game->GetCurrentScope(), HashName("lobby"));
    EXPECT_EQ(CPuzzle::Exists(), nullptr);
    game->PopMode();
}

TEST_F(PuzzleFixture, TheLoaderEntersThePuzzleFromTheFrontEndAndAnEmptyNameLeaves)
{
    CopyPuzzle("puzzle1001");
    CPuzzle::Factory(false);
    CGame* game = CGame::Get();
    game->PushMode("frontend");
    int overlays = 0;
    CPuzzle::Hooks().setFlipVertices = [&](int picture, const std::vector<CEmbossPoint>&) {
        EXPECT_EQ(picture, 0);
        ++overlays;
    };
    CRefPtr<CPuzzleLoader> loader(new CPuzzleLoader("puzzle1001"));
    loader->Invoke();
    EXPECT_EQ(game->GetCurrentScope(), HashName("maingame"));
    ASSERT_NE(CPuzzle::Exists(), nullptr);
    EXPECT_EQ(CPuzzle::Exists()->GetName(), "puzzle1001");
    EXPECT_EQ(CPuzzle::Exists()->GetHistory().size(), 1u);
    EXPECT_EQ(overlays, 1);
    // From the game, the next puzzle loads in place.
    CRefPtr<CPuzzleLoader>(new CPuzzleLoader("puzzle1001"))->Invoke();
    EXPECT_EQ(game->GetTopMode()->GetNameHash(), HashName("maingame"));
    CRefPtr<CPuzzleLoader>(new CPuzzleLoader(""))->Invoke();
    EXPECT_EQ(game->GetCurrentScope(), HashName("frontend"));
    game->PopMode();
}
