// The frog dragged on the real puzzle: the first puzzle of our set solved by
// a finger, move by move, ending in the win and the lunge; swipes undo and
// redo through the puzzle's own history.
#include "PuzzleFixture.h"
#include "SkeletonPlayFixture.h"

#include "Puzzle/SkeletonPuzzle.h"

namespace
{
// Plays a puzzle through its skeleton as a finger would: each change between two poses of the
// stored solution becomes a press, sixteen moves and a release. The pose the puzzle holds is then
// compared with the pose read back from the joints, so the two must agree after every gesture. The
// shared host carries the button state in and the shown tips out. Time passes only through Step,
// so a gesture has to be settled before its poses are compared.
class SkeletonPuzzleTest : public PuzzleFixture
{
protected:
    void SetUp() override
    {
        PuzzleFixture::SetUp();
        // The hook and the host are in place before the puzzle starts, since its skeleton is
        // fetched and stepped right afterwards.
        CSkeletonPuzzle::HookPuzzle();
        CSkeletonHost::Set(&host);
        ASSERT_NO_FATAL_FAILURE(StartPuzzle("puzzle1000"));
        skeleton = puzzle->GetSkeleton();
        ASSERT_NE(skeleton, nullptr);
        Settle();
    }
    void TearDown() override
    {
        // The host is a member of this fixture, so the static pointer to it is cleared before the
        // fixture goes away.
        CSkeletonHost::Set(nullptr);
        PuzzleFixture::TearDown();
    }

    void Step()
    {
        // The clock counts milliseconds and Tick takes seconds, so the same step is passed on
        // times 0.001.
        CFrameClock::Advance(skeletonplay::kTickMs);
        skeleton->Tick(skeletonplay::kTickMs * 0.001f);
    }
    void Settle()
    {
        // The limit of 80 ends the wait even if a joint is never let go; four more steps run in
        // either case.
        for (int i = 0; i < 80 && skeleton->GetHeldJoint() >= 0; ++i)
            Step();
        for (int i = 0; i < 4; ++i)
            Step();
    }
    // Press on the foot, drag it over a quarter of a second and more, let go.
    void Drag(unsigned foot, CPose to)
    {
        const Vector2<float> from = skeletonplay::CellOf(puzzle->GetCurrentPose(), foot);
        const Vector2<float> cell = skeletonplay::CellOf(to, foot);
        host.button = true;
        ASSERT_TRUE(skeleton->OnPress(from * 40.0f, from));
        ASSERT_EQ(skeleton->GetHeldFoot(), static_cast<int>(foot));
        for (int i = 1; i <= 16; ++i)
        {
            // Equal steps along a straight line: from cell 2 to cell 4, i = 4 gives 2.5 and i = 16
            // lands exactly on the target.
            const Vector2<float> at = from + (cell - from) * (static_cast<float>(i) / 16.0f);
            skeleton->OnMove(at * 40.0f, at);
            Step();
        }
        host.button = false;
        EXPECT_TRUE(skeleton->OnRelease(cell * 40.0f, cell));
        Settle();
    }

    skeletonplay::CTestHost host;
    CSkeleton* skeleton = nullptr;
};
} // namespace

TEST_F(SkeletonPuzzleTest, TheFirstPuzzleIsSolvedByDraggingItsFeet)
{
    const std::vector<CPose>& solution = puzzle->GetSolution();
    ASSERT_GE(solution.size(), 2u);
    ASSERT_EQ(solution.front(), puzzle->GetStart());
    for (size_t i = 1; i < solution.size(); ++i)
    {
        SCOPED_TRACE(i);
        const int foot = CPose::MovedCell(solution[i - 1], solution[i]);
        // A negative index would turn into a huge foot number in the cast below.
        ASSERT_GE(foot, 0);
        Drag(static_cast<unsigned>(foot), solution[i]);
        ASSERT_EQ(puzzle->GetCurrentPose(), solution[i]);
        EXPECT_EQ(CPose::FromSkeleton(*skeleton), solution[i]);
    }
    EXPECT_TRUE(puzzle->IsSolved());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].moves, puzzle->GetPar());

    // The win throws the tongue: the frog lunges, and takes no foot meanwhile.
    EXPECT_EQ(skeleton->GetLungeState(), CSkeleton::kLunging);
    const Vector2<float> foot = skeletonplay::CellOf(puzzle->GetCurrentPose(), 0);
    EXPECT_FALSE(skeleton->OnPress(foot * 40.0f, foot));
    for (int i = 0; i < 40; ++i)
        Step();
    EXPECT_EQ(skeleton->GetLungeState(), CSkeleton::kLunged);

    // A won puzzle is not undone.
    EXPECT_TRUE(skeleton->OnCommand("_gesture", "swipeleft"));
    EXPECT_TRUE(host.tips.empty());
    EXPECT_TRUE(puzzle->IsSolved());
}

TEST_F(SkeletonPuzzleTest, SwipesUndoAndRedoThroughThePuzzlesHistory)
{
    const std::vector<CPose>& solution = puzzle->GetSolution();
    ASSERT_GE(solution.size(), 3u);
    for (size_t i = 1; i < 3; ++i)
        Drag(static_cast<unsigned>(CPose::MovedCell(solution[i - 1], solution[i])), solution[i]);
    // The start pose counts as an entry, so two moves make three.
    ASSERT_EQ(puzzle->GetHistory().size(), 3u);
    EXPECT_TRUE(back);

    EXPECT_TRUE(skeleton->OnCommand("_gesture", "swipeleft"));
    Settle();
    EXPECT_EQ(puzzle->GetCurrentPose(), solution[1]);
    EXPECT_EQ(CPose::FromSkeleton(*skeleton), solution[1]);
    EXPECT_EQ(puzzle->GetUndoCount(), 1);
    EXPECT_TRUE(redo);

    EXPECT_TRUE(skeleton->OnCommand("_gesture", "swipeleft"));
    Settle();
    EXPECT_EQ(CPose::FromSkeleton(*skeleton), solution[0]);
    EXPECT_EQ(puzzle->GetHistory().size(), 1u);

    EXPECT_TRUE(skeleton->OnCommand("_gesture", "swiperight"));
    Settle();
    EXPECT_TRUE(skeleton->OnCommand("_gesture", "swiperight"));
    Settle();
    EXPECT_EQ(puzzle->GetCurrentPose(), solution[2]);
    EXPECT_EQ(CPose::FromSkeleton(*skeleton), solution[2]);
    EXPECT_TRUE(puzzle->GetRedo().empty());
    // One tip for each swipe, in the order they were made.
    EXPECT_EQ(host.tips, (std::vector<std::string>{"tip_undo", "tip_undo", "tip_redo", "tip_redo"}));
}
