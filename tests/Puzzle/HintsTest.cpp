// The hints on our generated puzzles: from every stance of each stored
// solution, and from stances off it, following the hints reaches the goal,
// each hinted stance a move the puzzle allows; the struggle test that
// lights the button, the far and the next-step hint, a tap on the button
// only where the finger went down there, "_reset", the button fading under a
// foot, and the button keeping to the picture's corner.
#include "PuzzleFixture.h"

#include "Core/MersenneTwister.h"
#include "Core/Rules.h"
#include "Puzzle/Hints.h"
#include "Puzzle/Instructions.h"
#include "Puzzle/PuzzleDocument.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <unordered_set>

namespace
{
constexpr int kShards = 8;

std::vector<std::string> PuzzleNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(FROG_TEST_DATA_DIR) + "/puzzle"))
    {
        const std::string file = entry.path().filename().string();
        names.push_back(file.substr(0, file.size() - 4));
    }
    std::sort(names.begin(), names.end());
    return names;
}

class HintsTest : public PuzzleFixture
{
protected:
    void SetUp() override
    {
        PuzzleFixture::SetUp();
        hints = CHints::Get();
    }
    void TearDown() override
    {
        CHints::Factory(false);
        CInstructions::Factory(false);
        PuzzleFixture::TearDown();
    }

    void Play(const std::string& name)
    {
        CopyPuzzle(name);
        ASSERT_TRUE(puzzle->Load(name));
        puzzle->Restore(0);
    }

    // A finger that goes down at `from` and comes up at `to` (screen
    // pixels): the press reaches the receiver that takes every press (the
    // swipe watcher in the game), the release reaches the hints. Whether the
    // hints took it as a tap on their button.
    bool Tap(const Vector2<float>& from, const Vector2<float>& to)
    {
        struct CPressTaker : CControl
        {
            bool HitTest(const CControlEvent&) override { return true; }
        } taker;
        const uint8_t left = CControlEvent::kLeft;
        taker.HandleEvent(CControlEvent::Pointer(CControlEvent::kPress, from.x, from.y, left, left));
        return hints->HandleEvent(CControlEvent::Pointer(CControlEvent::kRelease, to.x, to.y, 0, left));
    }
    bool Tap(const Vector2<float>& at) { return Tap(at, at); }

    // Puts the puzzle on a stance as if the player had walked there: the
    // history is the start and that stance's way from it.
    void Stand(const std::vector<CPose>& way)
    {
        puzzle->Restore(0);
        for (size_t i = 1; i < way.size(); ++i)
            ASSERT_TRUE(puzzle->CommitPose(way[i])) << way[i].Format();
    }

    // Asks for the next-step hint and takes it, until the goal; the number
    // of moves made, or -1 when a hint was missing or not a legal move.
    int FollowHints(int limit)
    {
        int moves = 0;
        while (puzzle->GetCurrentPose() != puzzle->GetGoal())
        {
            if (moves > limit)
                return -1;
            hints->SetLevel(2);
            const uint32_t hint = hints->PickHint();
            if (hint == CHints::kNone)
                return -1;
            const CPose next(hint);
            EXPECT_TRUE(puzzle->AllFeetOnKnobs(next)) << next.Format();
            if (!puzzle->IsLegalStep(puzzle->GetCurrentPose(), next) || !puzzle->CommitPose(next))
                return -1;
            ++moves;
        }
        return moves;
    }

    CHints* hints = nullptr;
};

class HintsOnTheSet : public HintsTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(HintsOnTheSet, FollowingHintsReachesTheGoalOnAndOffTheSolution)
{
    const std::vector<std::string> names = PuzzleNames();
    std::vector<Vector2<float>> cells;
    for (size_t index = static_cast<size_t>(GetParam()); index < names.size(); index += kShards)
    {
        SCOPED_TRACE(names[index]);
        Play(names[index]);
        const std::vector<CPose> solution = puzzle->GetSolution();
        const int par = puzzle->GetPar();

        // On the solution: the hints walk the rest of it, no longer.
        for (size_t at = 0; at + 1 < solution.size(); ++at)
        {
            Stand(std::vector<CPose>(solution.begin(), solution.begin() + static_cast<long>(at) + 1));
            EXPECT_EQ(FollowHints(par), static_cast<int>(solution.size() - 1 - at)) << "from step " << at;
        }

        // Off it: one legal move aside from the start and from the middle
        // step, then hints to the goal.
        for (size_t at : {size_t(0), solution.size() / 2})
        {
            std::vector<CPose> asides;
            for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
            {
                CMoveMap::Get()->GetReachableCells(solution[at], static_cast<int>(foot), cells);
                for (const Vector2<float>& cell : cells)
                {
                    if (cell.x < 0 || cell.y < 0 || cell.x > 7 || cell.y > 7)
                        continue;
                    CPose aside = solution[at];
                    aside.SetCell(foot, Vector2<int>(static_cast<int>(cell.x), static_cast<int>(cell.y)));
                    if (puzzle->IsLegalStep(solution[at], aside) &&
                        std::find(solution.begin(), solution.end(), aside) == solution.end())
                        asides.push_back(aside);
                }
            }
            for (CPose aside : asides)
            {
                std::vector<CPose> way(solution.begin(), solution.begin() + static_cast<long>(at) + 1);
                way.push_back(aside);
                Stand(way);
                const int moves = FollowHints(4 * par + 8);
                EXPECT_GE(moves, 0) << "from " << aside.Format();
            }
        }

        // Wandering: a few random moves away from the start, where the
        // solution may be out of reach of a join and the way leads back.
        CMersenneTwister random;
        random.Seed(static_cast<uint32_t>(index) * 7919u + 1u);
        for (int walk = 0; walk < 3; ++walk)
        {
            std::vector<CPose> way = {solution[0]};
            std::vector<CPose> next;
            for (int step = 0; step < 6; ++step)
            {
                next.clear();
                for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
                {
                    CMoveMap::Get()->GetReachableCells(way.back(), static_cast<int>(foot), cells);
                    for (const Vector2<float>& cell : cells)
                    {
                        if (cell.x < 0 || cell.y < 0 || cell.x > 7 || cell.y > 7)
                            continue;
                        CPose p = way.back();
                        p.SetCell(foot, Vector2<int>(static_cast<int>(cell.x), static_cast<int>(cell.y)));
                        if (puzzle->IsLegalStep(way.back(), p) && std::find(way.begin(), way.end(), p) == way.end())
                            next.push_back(p);
                    }
                }
                if (next.empty())
                    break;
                way.push_back(next[random.Next() % next.size()]);
            }
            Stand(way);
            if (puzzle->GetCurrentPose() == puzzle->GetGoal())
                continue;
            EXPECT_GE(FollowHints(4 * par + 16), 0) << "after wandering to " << way.back().Format();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, HintsOnTheSet, ::testing::Range(0, kShards));

TEST_F(HintsTest, OnAStepTheHintIsTheNextStep)
{
    Play("puzzle1010");
    const std::vector<CPose> solution = puzzle->GetSolution();
    ASSERT_GE(solution.size(), 3u);
    // On a step: the step after it.
    for (size_t i = 0; i + 1 < solution.size(); ++i)
        EXPECT_EQ(hints->NextToward(solution[i]), solution[i + 1].Value());
    EXPECT_EQ(hints->NextToward(solution.back()), CHints::kNone);

    // The foot that takes one step to the next is the one that moves.
    const CPose second = solution[1];
    const int foot = CPose::MovedCell(solution[0], second);
    ASSERT_GE(foot, 0);
    EXPECT_EQ(hints->FootToward(solution[0], second), static_cast<unsigned>(foot));
    EXPECT_EQ(hints->FootToward(solution[0], solution[0]), CHints::kNoFoot);
}

TEST_F(HintsTest, AHintNeverLandsOffTheKnobs)
{
    // A puzzle whose stored solution steps onto a cell that has no knob (a
    // document edited by hand): the hints must not send a foot into the
    // water but find a way over the knobs there are.
    const std::vector<std::string> names = PuzzleNames();
    for (size_t index = 0; index < 12; ++index)
    {
        SCOPED_TRACE(names[index]);
        Play(names[index]);
        const std::vector<CPose> solution = puzzle->GetSolution();
        auto inStance = [](CPose p, const Vector2<int>& cell) {
            for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
                if (p.GetCell(foot) == cell)
                    return true;
            return false;
        };
        Vector2<int> water(-1, -1);
        for (size_t at = 1; at + 1 < solution.size() && water.x < 0; ++at)
            for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
            {
                const Vector2<int> cell = solution[at].GetCell(foot);
                if (!inStance(solution.front(), cell) && !inStance(solution.back(), cell))
                {
                    water = cell;
                    break;
                }
            }
        if (water.x < 0)
            continue;
        CPuzzleDocument document;
        for (const auto& entry : puzzle->GetKnobs())
            if (entry.first != water)
                document.knobs.push_back(entry.first);
        document.home = puzzle->GetStart();
        document.goal = puzzle->GetGoal();
        document.steps = solution;
        ASSERT_TRUE(document.Write(m_dir.File("data/puzzle/holed.xml")));
        ASSERT_TRUE(puzzle->Load("holed"));
        puzzle->Restore(0);
        for (CPose p = puzzle->GetCurrentPose(); p != puzzle->GetGoal(); p = puzzle->GetCurrentPose())
        {
            hints->SetLevel(2);
            const uint32_t hint = hints->PickHint();
            if (hint == CHints::kNone || CPose(hint) == puzzle->GetStart())
                break; // no way left over these knobs: a restart is offered
            ASSERT_TRUE(puzzle->AllFeetOnKnobs(CPose(hint))) << CPose(hint).Format();
            ASSERT_TRUE(puzzle->CommitPose(CPose(hint)));
            ASSERT_LT(puzzle->GetHistory().size(), 200u);
        }
    }
}

TEST_F(HintsTest, TheButtonLightsWhenThePlayerStruggles)
{
    // Half the par in undos (integer division), or one and a half par in
    // moves, whichever comes first: par 10 after 5 undos or 15 moves, par 11
    // after 5 undos or 17 moves.
    struct Case
    {
        int par;
        int undos;
        int moves;
        bool lit;
    };
    const Case cases[] = {
        {10, 5, 0, true}, {10, 4, 14, false}, {10, 0, 15, true},
        {11, 5, 0, true}, {11, 4, 16, false}, {11, 0, 17, true},
    };
    std::map<int, std::string> byPar;
    for (const std::string& name : PuzzleNames())
    {
        CopyPuzzle(name);
        ASSERT_TRUE(puzzle->Load(name));
        byPar.emplace(puzzle->GetPar(), name);
    }
    ASSERT_TRUE(byPar.count(10) && byPar.count(11));
    std::vector<Vector2<float>> cells;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "par " << c.par << ", " << c.undos << " undos, " << c.moves << " moves");
        Play(byPar[c.par]);
        // Three stances a foot apart round a loop: moves that are never
        // taken for undos.
        const CPose a = puzzle->GetStart();
        std::vector<CPose> loop;
        for (unsigned foot = 0; foot < CPose::kFeet && loop.empty(); ++foot)
        {
            CMoveMap::Get()->GetReachableCells(a, static_cast<int>(foot), cells);
            for (size_t i = 1; i < cells.size() && loop.empty(); ++i)
                for (size_t j = 1; j < cells.size() && loop.empty(); ++j)
                {
                    CPose b = a, d = a;
                    b.SetCell(foot, Vector2<int>(static_cast<int>(cells[i].x), static_cast<int>(cells[i].y)));
                    d.SetCell(foot, Vector2<int>(static_cast<int>(cells[j].x), static_cast<int>(cells[j].y)));
                    if (i != j && puzzle->IsLegalStep(a, b) && puzzle->IsLegalStep(b, d) && puzzle->IsLegalStep(d, a))
                        loop = {b, d, a};
                }
        }
        ASSERT_FALSE(loop.empty());
        for (int u = 0; u < c.undos; ++u)
        {
            ASSERT_TRUE(puzzle->CommitPose(loop[0]));
            puzzle->Undo();
        }
        for (int m = 0; m < c.moves; ++m)
            ASSERT_TRUE(puzzle->CommitPose(loop[static_cast<size_t>(m) % 3]));
        ASSERT_EQ(puzzle->GetUndoCount(), c.undos);
        hints->SetLevel(0);
        hints->Tick(0.025f);
        EXPECT_EQ(hints->GetLevel() != 0, c.lit);
    }

    // Lit, the button fades in to its full brightness.
    for (int i = 0; i < 40; ++i)
        hints->Tick(0.025f);
    EXPECT_FLOAT_EQ(hints->GetButtonAlpha(), CRules::Get()->FindFloat("hints/buttonmax"));
}

TEST_F(HintsTest, TheButtonCyclesTheFarAndTheNextHintAndResetHidesIt)
{
    Play("puzzle1030");
    std::vector<CPose> shown;
    CPuzzle::Hooks().renderHint = [&](CPose s) { shown.push_back(s); };
    hints->Tick(0.025f); // the puzzle as loaded is seen
    // "hint" from the menu: a far hint, counted.
    EXPECT_TRUE(hints->OnMessage(CControlEvent::Command("hint", "")));
    ASSERT_NE(hints->GetHintStance(), CHints::kNone);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(puzzle->GetHintsUsed(), 1);
    const std::vector<CPose>& path = hints->GetPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), puzzle->GetGoal());

    // The button once lit: a click while the far hint shows gives the next stance.
    for (int i = 0; i < 40; ++i)
        hints->Tick(0.025f);
    const Vector2<float> at = hints->GetButtonPosition();
    const Vector2<float> click = at + Vector2<float>(1, 1);
    const Vector2<float> away = at + Vector2<float>(200, 0);
    EXPECT_FALSE(Tap(away));
    // A stroke from the board let go over the button, or one from the
    // button let go elsewhere, is no tap on it.
    EXPECT_FALSE(Tap(away, click));
    EXPECT_FALSE(Tap(click, away));
    EXPECT_EQ(hints->GetLevel(), 1);
    EXPECT_TRUE(Tap(click));
    EXPECT_EQ(hints->GetLevel(), 2);
    EXPECT_EQ(hints->GetHintStance(), hints->GetPath().front().Value());
    // Again: hidden, back to the far level.
    EXPECT_TRUE(Tap(click));
    EXPECT_EQ(hints->GetHintStance(), CHints::kNone);
    EXPECT_EQ(hints->GetLevel(), 1);

    // "_reset" hides the ghost and is left for the puzzle.
    EXPECT_TRUE(Tap(click));
    ASSERT_NE(hints->GetHintStance(), CHints::kNone);
    EXPECT_FALSE(hints->OnMessage(CControlEvent::Command("_reset", "")));
    EXPECT_EQ(hints->GetHintStance(), CHints::kNone);

    // Reaching the hinted stance: done, the button stays.
    hints->SetLevel(2);
    hints->Reshow();
    const CPose next(hints->GetHintStance());
    ASSERT_TRUE(puzzle->CommitPose(next));
    hints->Tick(0.025f);
    EXPECT_EQ(hints->GetHintStance(), CHints::kNone);
    EXPECT_EQ(hints->GetLevel(), 1);
}

TEST_F(HintsTest, TheFarHintMeasuresOnlyTheStepsInsideThePath)
{
    // From puzzle1000's start the moves measure 5, 1 and 4 squared cells.
    // The move onto the first stance does not count, so the far hint is the
    // stance after the 4: the goal, and the level stays far.
    Play("puzzle1000");
    hints->SetLevel(1);
    const uint32_t far = hints->PickHint();
    const std::vector<CPose>& path = hints->GetPath();
    ASSERT_EQ(path.size(), 3u);
    auto travel = [](CPose a, CPose b) {
        const int foot = CPose::MovedCell(a, b);
        const Vector2<int> d = b.GetCell(static_cast<unsigned>(foot)) - a.GetCell(static_cast<unsigned>(foot));
        return d.x * d.x + d.y * d.y;
    };
    EXPECT_EQ(travel(puzzle->GetStart(), path[0]), 5);
    EXPECT_EQ(travel(path[0], path[1]), 1);
    EXPECT_EQ(travel(path[1], path[2]), 4);
    EXPECT_EQ(far, puzzle->GetGoal().Value());
    EXPECT_EQ(hints->GetLevel(), 1);

    // One stance before the goal the path holds only the goal: the default is
    // chosen and the far hint becomes the next step.
    Stand({puzzle->GetStart(), path[0], path[1]});
    hints->SetLevel(1);
    EXPECT_EQ(hints->PickHint(), puzzle->GetGoal().Value());
    EXPECT_EQ(hints->GetLevel(), 2);
}

TEST_F(HintsTest, AHintLeftBehindIsDroppedAndAFootUnderTheButtonFadesIt)
{
    Play("puzzle1030");
    hints->Tick(0.025f);
    hints->SetLevel(2);
    hints->Reshow();
    const CPose hinted(hints->GetHintStance());
    // The player steps elsewhere: the ghost no longer leads anywhere.
    const std::vector<CPose> solution = puzzle->GetSolution();
    std::vector<Vector2<float>> cells;
    CPose elsewhere;
    for (unsigned foot = 0; foot < CPose::kFeet && elsewhere.IsNone(); ++foot)
    {
        CMoveMap::Get()->GetReachableCells(solution[0], static_cast<int>(foot), cells);
        for (const Vector2<float>& cell : cells)
        {
            CPose p = solution[0];
            p.SetCell(foot, Vector2<int>(static_cast<int>(cell.x), static_cast<int>(cell.y)));
            if (p != hinted && puzzle->IsLegalStep(solution[0], p))
            {
                elsewhere = p;
                break;
            }
        }
    }
    ASSERT_FALSE(elsewhere.IsNone());
    ASSERT_TRUE(puzzle->CommitPose(elsewhere));
    hints->Tick(0.025f);
    EXPECT_EQ(hints->GetHintStance(), CHints::kNone);

    // Lit, then a foot over the button: it fades out.
    for (int i = 0; i < 40; ++i)
        hints->Tick(0.025f);
    ASSERT_GT(hints->GetButtonAlpha(), 0.0f);
    const Vector2<float> button = hints->GetButtonPosition();
    CPuzzle::Hooks().viewToScreen = [button](const Vector2<float>&) { return button; };
    for (int i = 0; i < 40; ++i)
        hints->Tick(0.025f);
    EXPECT_EQ(hints->GetButtonAlpha(), 0.0f);
    EXPECT_NE(hints->GetLevel(), 0);
}

TEST_F(HintsTest, NoHintsWhileTheTutorialRunsOrWhenDisabled)
{
    Play("puzzle1030");
    hints->SetLevel(1);
    CInstructions::Get();
    m_dir.Write("data/tut.xml", "<tutorial><steps><step duration=\"-1\" /></steps></tutorial>");
    CInstructions::Get()->Start("tut");
    ASSERT_TRUE(CInstructions::Get()->IsRunning());
    hints->Tick(0.025f);
    EXPECT_EQ(hints->GetLevel(), 0);
    CInstructions::Get()->End();
    m_dir.Write("data/rules.xml", "<rules><hints enabled=\"false\" /></rules>");
    ASSERT_TRUE(CRules::Get()->Load());
    EXPECT_FALSE(hints->OnMessage(CControlEvent::Command("hint", "")));
    EXPECT_EQ(hints->GetHintStance(), CHints::kNone);
}

TEST_F(HintsTest, TheLitButtonFollowsThePictureWhileThePuzzlesClockStands)
{
    Play("puzzle1030");
    CPuzzle::Hooks().renderHint = [](CPose) {};
    // The scene's picture in the window, letterbox bars left out: left, top,
    // width, height.
    Vector4<float> picture(0, 0, 614, 922);
    CPuzzle::Hooks().pictureRect = [&picture] { return picture; };
    hints->Tick(0.025f); // the puzzle as loaded is seen
    hints->SetLevel(1);
    for (int i = 0; i < 40; ++i)
        hints->Tick(0.025f);
    ASSERT_GT(hints->GetButtonAlpha(), 0.5f * CRules::Get()->FindFloat("hints/buttonmax"));
    const Vector2<float> fromCorner = hints->GetButtonPosition() - Vector2<float>(0, 922);

    // The window goes full screen with no tick between (the clock stands
    // after a win): a press where the button now shows is the button's.
    picture = Vector4<float>(256, 0, 768, 1024);
    const Vector2<float> at = Vector2<float>(256, 1024) + fromCorner;
    EXPECT_TRUE(Tap(at + Vector2<float>(1, -1)));
    EXPECT_EQ(hints->GetButtonPosition(), at);
}
} // namespace
