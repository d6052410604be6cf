// Playing the frog with a finger on a stepped clock: grabbing, dragging under
// the move table's confinement, letting go, committing, taps, swipes, the
// lunge and the guards that keep the body finite and the moves legal.
#include "SkeletonPlayFixture.h"

#include <algorithm>

using namespace skeletonplay;

namespace
{
// The legal move of `foot` farthest from where it stands: a real drag.
Vector2<float> FarthestMove(const std::vector<Vector2<float>>& moves, const Vector2<float>& from)
{
    Vector2<float> best = moves.front();
    for (const Vector2<float>& c : moves)
        if ((c - from).Length() > (best - from).Length())
            best = c;
    return best;
}
} // namespace

TEST_F(SkeletonPlayTest, DraggingAFootToALegalKnobCommitsTheStance)
{
    const CPose start(kStart);
    for (unsigned foot = 0; foot < 4; ++foot)
    {
        SCOPED_TRACE(foot);
        const CPose before = puzzle.GetCurrentPose();
        const Vector2<float> from = CellOf(before, foot);
        const std::vector<Vector2<float>> moves = LegalMoves(foot);
        ASSERT_FALSE(moves.empty());
        const Vector2<float> to = FarthestMove(moves, from);

        ASSERT_TRUE(Press(from + Vector2<float>(0.1f, -0.1f)));
        EXPECT_EQ(skeleton->GetHeldFoot(), static_cast<int>(foot));
        EXPECT_EQ(host.sounds.back(), "unstick");
        // The pond lights every knob the foot may land on, its own cell first.
        ASSERT_FALSE(host.entice.empty());
        EXPECT_EQ(host.entice.front(), from);
        EXPECT_TRUE(std::find(host.entice.begin(), host.entice.end(), to) != host.entice.end());

        DragTo(to, 16);
        EXPECT_TRUE(skeleton->IsInsideField(skeleton->GetTarget()));
        EXPECT_TRUE(Release());
        EXPECT_EQ(skeleton->GetHeldFoot(), -1);
        EXPECT_EQ(skeleton->GetPendingFoot(), static_cast<int>(foot));
        EXPECT_EQ(skeleton->GetTarget(), to);
        EXPECT_TRUE(host.entice.empty());
        Settle();

        CPose expected = before;
        expected.SetCell(foot, Vector2<int>(static_cast<int>(to.x), static_cast<int>(to.y)));
        EXPECT_EQ(puzzle.GetCurrentPose(), expected);
        EXPECT_EQ(CPose::FromSkeleton(*skeleton), expected);
        EXPECT_EQ(skeleton->GetPendingFoot(), -1);
        EXPECT_EQ(host.sounds.back(), "stick");
    }
    EXPECT_EQ(puzzle.history.size(), 5u);
    EXPECT_EQ(puzzle.history.front(), start);
}

TEST_F(SkeletonPlayTest, TheStickSoundPlaysOncePerArrival)
{
    const Vector2<float> from = CellOf(CPose(kStart), 2);
    const Vector2<float> to = FarthestMove(LegalMoves(2), from);
    ASSERT_TRUE(Press(from));
    DragTo(to, 12);
    // Resting on the knob with the finger down: one stick, however long.
    Steps(20);
    EXPECT_EQ(host.Count(host.sounds, "stick"), 1);
    Release();
    Settle();
    EXPECT_EQ(host.Count(host.sounds, "stick"), 1);
    EXPECT_EQ(host.Count(host.sounds, "unstick"), 1);
}

TEST_F(SkeletonPlayTest, TheFingerIsConfinedToCellsTheMoveTableAllows)
{
    const unsigned foot = 3;
    const CPose start(kStart);
    const Vector2<float> from = CellOf(start, foot);
    const std::vector<Vector2<float>> moves = LegalMoves(foot);
    ASSERT_TRUE(Press(from));

    // Far off the board and far beyond the other feet's reach: the target
    // stays in the field of reachable cells, within the bones' reach.
    for (const Vector2<float> finger : {At(7, 7), At(-20, 30), At(0, 0), Vector2<float>(1e6f, -1e6f)})
    {
        SCOPED_TRACE(finger.x);
        DragTo(finger, 6);
        if (HasFatalFailure())
            return;
        const Vector2<float> t = skeleton->GetTarget();
        EXPECT_TRUE(skeleton->IsInsideField(t)) << t.x << "," << t.y;
        const CJoint* held = skeleton->GetJointConst(static_cast<int>(foot));
        for (unsigned other = 0; other < 3; ++other)
        {
            const float reach = held->GetDistance(other);
            EXPECT_LE((t - skeleton->GetJointConst(static_cast<int>(other))->position).Length(), reach + 0.06f);
        }
    }
    // Let go far away: the foot lands on a legal cell or goes home.
    Release();
    Settle();
    const Vector2<float> landed = CellOf(puzzle.GetCurrentPose(), foot);
    EXPECT_TRUE(landed == from || std::find(moves.begin(), moves.end(), landed) != moves.end());
    for (unsigned other = 0; other < 3; ++other)
        EXPECT_EQ(puzzle.GetCurrentPose().GetCell(other), start.GetCell(other));
}

TEST_F(SkeletonPlayTest, AKnobThatIsNoLegalMoveIsNeverTaken)
{
    // With a generous "puzzle/closeenough" the finger can bring the target
    // near a knob the foot may not stand on: the frog hovers over it but
    // never places or commits the foot there.
    std::string rules = kRules;
    rules.replace(rules.find("closeenough=\"0.2\""), 18, "closeenough=\"0.45\"");
    m_dir.Write("data/rules.xml", rules);
    ASSERT_TRUE(CRules::Get()->Load());

    const unsigned foot = 1;
    const std::vector<Vector2<float>> moves = LegalMoves(foot);
    ASSERT_TRUE(Press(CellOf(CPose(kStart), foot)));
    Steps(16); // past the click window
    Vector2<float> illegal(-1, -1);
    Vector2<float> finger;
    for (int y = 0; y < 80 && illegal.x < 0; ++y)
        for (int x = 0; x < 80 && illegal.x < 0; ++x)
        {
            const Vector2<float> q(x * 0.1f, y * 0.1f);
            Vector2<float> knob;
            if (puzzle.FindKnobNear(skeleton->FingerTarget(q), knob) && !skeleton->IsCandidate(knob))
            {
                illegal = knob;
                finger = q;
            }
        }
    ASSERT_GE(illegal.x, 0.0f) << "the target never comes near a knob beyond the legal ones";

    // Placing the foot there directly is refused; a legal cell is taken.
    const CPose before = CPose::FromSkeleton(*skeleton);
    skeleton->TryPlaceHeld(illegal);
    EXPECT_EQ(CPose::FromSkeleton(*skeleton), before);
    const Vector2<float> legal = moves.front();
    skeleton->TryPlaceHeld(legal);
    EXPECT_EQ(skeleton->GetJoint(static_cast<int>(foot))->settled, legal);

    // Hovering over it with the finger down for a long while.
    DragTo(finger, 10);
    Steps(40);
    EXPECT_EQ(puzzle.commits, 0);
    EXPECT_EQ(puzzle.GetCurrentPose(), CPose(kStart));
    Release();
    Settle();
    const Vector2<float> landed = CellOf(puzzle.GetCurrentPose(), foot);
    EXPECT_NE(landed, illegal);
    EXPECT_TRUE(landed == CellOf(CPose(kStart), foot) || std::find(moves.begin(), moves.end(), landed) != moves.end());

    // A stance one foot away that the table does not allow, asked for as if
    // by a replay: the foot walks onto the knob next to it but is never
    // committed, and the put-down timeout takes the frog back to the
    // puzzle's stance.
    const CPose current = puzzle.GetCurrentPose();
    CPose bogus;
    for (int dy = -1; dy <= 1 && bogus.IsNone(); ++dy)
        for (int dx = -1; dx <= 1 && bogus.IsNone(); ++dx)
        {
            CPose p = current;
            const Vector2<int> cell = current.GetCell(0) + Vector2<int>(dx, dy);
            p.SetCell(0, cell);
            if ((dx || dy) && p.AllDistinct() && !IsLegalMove(0, CellOf(p, 0)))
                bogus = p;
        }
    ASSERT_FALSE(bogus.IsNone());
    const size_t history = puzzle.history.size();
    skeleton->MoveToPose(bogus);
    EXPECT_EQ(skeleton->GetPendingFoot(), 0);
    Steps(60);
    EXPECT_EQ(puzzle.history.size(), history);
    EXPECT_EQ(skeleton->GetPendingFoot(), -1);
    EXPECT_EQ(CPose::FromSkeleton(*skeleton), current);
}

TEST_F(SkeletonPlayTest, TapsAreToldFromDragsByTimeAndDistance)
{
    const unsigned foot = 0;
    const Vector2<float> from = CellOf(CPose(kStart), foot);
    const Vector2<float> to = FarthestMove(LegalMoves(foot), from);
    struct Case
    {
        const char* what;
        int waitMs;      // before the finger moves
        int moveTicks;   // 0: the finger jumps to the release point unseen
        bool moves;      // whether the foot should leave its cell
    };
    const Case cases[] = {
        {"quick short tap", 0, 0, false},
        {"held past the click time", 400, 0, true},
        {"quick but long drag", 0, 4, true},
        {"quick drag shorter than the click distance", 0, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CPose before = puzzle.GetCurrentPose();
        ASSERT_TRUE(Press(from));
        for (int waited = 0; waited < c.waitMs; waited += kTickMs)
            Step();
        if (c.moveTicks > 0)
            DragTo(to, c.moveTicks);
        else if (c.moveTicks < 0)
        {
            // 0.2 cells is 8 pixels: still a tap, and the foot keeps to its
            // short leash while the finger is down.
            DragTo(from + Vector2<float>(0.2f, 0.0f), 2);
            EXPECT_LE((skeleton->GetTarget() - from).Length(), 0.4f + 1e-5f);
        }
        m_finger = to;
        Release();
        EXPECT_EQ(skeleton->GetTarget(), c.moves ? to : from);
        Settle();
        EXPECT_EQ(CellOf(puzzle.GetCurrentPose(), foot), c.moves ? to : from);
        // Put the frog back for the next case.
        puzzle.history = {before};
        puzzle.redo.clear();
        skeleton->SetPose(before);
        Settle();
    }
}

TEST_F(SkeletonPlayTest, PressesFindTheNearestFootWithinTheRampedRadius)
{
    const CPose start(kStart);
    // Between feet 0 and 1 at equal distance (2 cells apart, radius 0.8):
    // nothing; near foot 1: foot 1.
    EXPECT_FALSE(Press(At(3, 2)));
    EXPECT_TRUE(Press(CellOf(start, 1) + Vector2<float>(-0.5f, 0)));
    EXPECT_EQ(skeleton->GetHeldFoot(), 1);
    Release();
    Settle();

    // Right after a swipe the radius is at its minimum and grows back.
    skeleton->OnCommand("_gesture", "swipeup");
    EXPECT_FLOAT_EQ(skeleton->GetPickRadius(), 0.2f);
    EXPECT_FALSE(Press(CellOf(start, 2) + Vector2<float>(0.5f, 0)));
    EXPECT_TRUE(Press(CellOf(start, 2) + Vector2<float>(0.1f, 0)));
    Release();
    Settle();
    Steps(20);
    EXPECT_FLOAT_EQ(skeleton->GetPickRadius(), 0.8f);
    EXPECT_TRUE(Press(CellOf(start, 2) + Vector2<float>(0.5f, 0)));
    Release();
    Settle();
}

TEST_F(SkeletonPlayTest, SwipesUndoAndRedoByWalkingTheFoot)
{
    // Nothing to undo: handled, but nothing moves and no tip shows.
    EXPECT_TRUE(skeleton->OnCommand("_gesture", "swipeleft"));
    EXPECT_TRUE(host.tips.empty());
    EXPECT_EQ(skeleton->GetHeldJoint(), -1);
    EXPECT_FALSE(skeleton->OnCommand("_gesture", "swipedown"));

    const CPose start(kStart);
    const Vector2<float> from = CellOf(start, 2);
    const Vector2<float> to = FarthestMove(LegalMoves(2), from);
    Press(from);
    DragTo(to, 12);
    Release();
    Settle();
    const CPose moved = puzzle.GetCurrentPose();
    ASSERT_NE(moved, start);

    EXPECT_TRUE(skeleton->OnCommand("_gesture", "swipeleft"));
    EXPECT_EQ(host.tips, std::vector<std::string>{"tip_undo"});
    EXPECT_EQ(host.feedbacks, 1);
    EXPECT_EQ(skeleton->GetPendingFoot(), 2);
    EXPECT_EQ(skeleton->GetTarget(), from);
    Settle();
    EXPECT_EQ(CPose::FromSkeleton(*skeleton), start);
    EXPECT_EQ(puzzle.history, std::vector<CPose>{start});
    EXPECT_EQ(puzzle.redo, std::vector<CPose>{moved});

    EXPECT_TRUE(skeleton->OnCommand("_gesture", "swiperight"));
    EXPECT_EQ(host.tips.back(), "tip_redo");
    Settle();
    EXPECT_EQ(CPose::FromSkeleton(*skeleton), moved);
    EXPECT_EQ(puzzle.history.back(), moved);
    EXPECT_TRUE(puzzle.redo.empty());

    // The buttons' commands do the same without a tip.
    EXPECT_TRUE(skeleton->OnCommand("back", ""));
    Settle();
    EXPECT_EQ(CPose::FromSkeleton(*skeleton), start);
    EXPECT_TRUE(skeleton->OnCommand("redo", ""));
    Settle();
    EXPECT_EQ(CPose::FromSkeleton(*skeleton), moved);
    EXPECT_EQ(host.tips.size(), 2u);
}

TEST_F(SkeletonPlayTest, AnUndoRightAfterLettingGoTakesBackTheMoveJustMade)
{
    // The undo comes before the released foot has reached its knob: the
    // move it makes counts first, and only that move is taken back.
    struct Case
    {
        const char* name;
        const char* value;
    };
    for (const Case& c : {Case{"back", ""}, Case{"_gesture", "swipeleft"}})
    {
        SCOPED_TRACE(c.name);
        const CPose start(kStart);
        puzzle.history = {start};
        puzzle.redo.clear();
        skeleton->SetPose(start);
        Settle();
        Press(CellOf(start, 2));
        DragTo(FarthestMove(LegalMoves(2), CellOf(start, 2)), 12);
        Release();
        Settle();
        const CPose first = puzzle.GetCurrentPose();
        ASSERT_NE(first, start);

        unsigned foot = 0;
        while (foot < 4 && (foot == 2 || LegalMoves(foot).empty()))
            ++foot;
        ASSERT_LT(foot, 4u);
        const Vector2<float> from = CellOf(first, foot);
        Press(from);
        DragTo(FarthestMove(LegalMoves(foot), from), 4);
        Release();
        EXPECT_TRUE(skeleton->OnCommand(c.name, c.value));
        Settle();
        EXPECT_EQ(puzzle.history, (std::vector<CPose>{start, first}));
        ASSERT_EQ(puzzle.redo.size(), 1u);
        EXPECT_NE(puzzle.redo.back(), first);
        EXPECT_EQ(CPose::FromSkeleton(*skeleton), first);
    }
}

TEST_F(SkeletonPlayTest, ALostFingerLetsGoAndACountThatRanOutNeverHolds)
{
    const Vector2<float> from = CellOf(CPose(kStart), 1);
    ASSERT_TRUE(Press(from));
    // Two ticks without the button, one with it: still held.
    host.button = false;
    Steps(2);
    host.button = true;
    Step();
    host.button = false;
    Steps(2);
    EXPECT_EQ(skeleton->GetHeldFoot(), 1);
    // The third tick in a row lets go where the foot is.
    Step();
    EXPECT_EQ(skeleton->GetHeldFoot(), -1);
    Settle();
    EXPECT_EQ(puzzle.GetCurrentPose(), CPose(kStart));

    // Losing focus lets go at once.
    ASSERT_TRUE(Press(from));
    host.focused = false;
    Step();
    EXPECT_EQ(skeleton->GetHeldFoot(), -1);
    host.focused = true;
    Settle();
}

TEST_F(SkeletonPlayTest, TheLungeDartsOutAndBackAndRefusesGrabs)
{
    const CPose start(kStart);
    ASSERT_TRUE(Press(CellOf(start, 0)));
    skeleton->StartLunge();
    EXPECT_EQ(skeleton->GetHeldFoot(), -1);
    EXPECT_EQ(skeleton->GetLungeState(), CSkeleton::kLunging);
    EXPECT_FALSE(Press(CellOf(start, 1)));

    // Torso joints move along the axis by the lunge distance halfway through
    // (0.4 s lunge, ticks of 25 ms) and come back at the end.
    int torso = -1;
    for (int j = 0; j < skeleton->GetJointCount() && torso < 0; ++j)
        if (skeleton->GetJointConst(j)->torsoFront)
            torso = j;
    ASSERT_GE(torso, 0);
    const Vector2<float> home = skeleton->GetJointConst(torso)->older;
    float furthest = 0.0f;
    for (int i = 0; i < 16; ++i)
    {
        Step();
        furthest = std::max(furthest, (skeleton->GetJointConst(torso)->position - home).Length());
    }
    EXPECT_NEAR(furthest, 0.5f, 1e-3f);
    EXPECT_EQ(skeleton->GetLungeState(), CSkeleton::kLunged);
    EXPECT_NEAR((skeleton->GetJointConst(torso)->position - home).Length(), 0.0f, 1e-4f);
    Steps(4);
    EXPECT_EQ(skeleton->GetLungeState(), CSkeleton::kLunged);

    skeleton->StopLunge();
    EXPECT_TRUE(Press(CellOf(start, 1)));
    Release();
    Settle();
}

TEST_F(SkeletonPlayTest, TheHalfOfTheBodyNearTheHeldFootIsLifted)
{
    const CPose start(kStart);
    for (int j = 0; j < skeleton->GetJointCount(); ++j)
        EXPECT_EQ(skeleton->GetHeldHeight(j), skeleton->GetJointConst(j)->height);
    EXPECT_EQ(skeleton->GetHeldHeight(99), 0.0f);

    const unsigned foot = 0;
    ASSERT_TRUE(Press(CellOf(start, foot)));
    Step();
    int lifted = 0;
    for (int j = 0; j < skeleton->GetJointCount(); ++j)
    {
        const CJoint* joint = skeleton->GetJointConst(j);
        bool nearest = true;
        for (unsigned i = 0; i < 4; ++i)
            nearest = nearest && joint->GetDistance(foot) <= joint->GetDistance(i);
        if (!nearest)
            EXPECT_EQ(skeleton->GetHeldHeight(j), joint->height) << j;
        else
            lifted += skeleton->GetHeldHeight(j) >= joint->height;
    }
    EXPECT_GE(lifted, 1);
    // The foot over its own knob (a candidate) is not lifted at all.
    EXPECT_NEAR(skeleton->GetHeldHeight(static_cast<int>(foot)), 0.0f, 0.1f);
    // Carried away from every knob it rises to the held height.
    skeleton->GetJoint(static_cast<int>(foot))->position = Vector2<float>(30, 30);
    EXPECT_FLOAT_EQ(skeleton->GetHeldHeight(static_cast<int>(foot)), 0.6f);
    Release();
}

TEST_F(SkeletonPlayTest, TheCursorShowsGrabNearAFootAndWhileHolding)
{
    host.pointer = Vector2<float>(30, 30);
    Step();
    EXPECT_TRUE(host.looks.empty());
    host.pointer = CellOf(CPose(kStart), 3) + Vector2<float>(0.5f, 0.5f);
    Step();
    EXPECT_EQ(host.looks, std::vector<std::string>{"grab"});

    // A mouse is seen between presses: the look follows where it rests, not
    // where the last press was.
    host.looks.clear();
    host.hover = Vector2<float>(30, 30);
    Step();
    EXPECT_TRUE(host.looks.empty());
    host.pointer = Vector2<float>(30, 30);
    host.hover = CellOf(CPose(kStart), 1);
    Step();
    EXPECT_EQ(host.looks, std::vector<std::string>{"grab"});
}

TEST_F(SkeletonPlayTest, TheFieldPullsPointsTowardReachableCells)
{
    ASSERT_TRUE(Press(CellOf(CPose(kStart), 0)));
    const std::vector<Vector2<float>>& cells = skeleton->GetReachableCells();
    ASSERT_FALSE(cells.empty());
    for (const Vector2<float>& c : cells)
    {
        EXPECT_TRUE(skeleton->IsCandidate(c + Vector2<float>(0.005f, 0)));
        EXPECT_TRUE(skeleton->IsInsideField(c));
        // Inside the field there is no pull.
        EXPECT_EQ(skeleton->FieldGradient(c), Vector2<float>());
    }
    EXPECT_FALSE(skeleton->IsCandidate(cells.front() + Vector2<float>(0.02f, 0)));
    const Vector2<float> far(-40, 3);
    const Vector2<float> g = skeleton->FieldGradient(far);
    EXPECT_NEAR(g.Length(), 1.0f, 1e-5f);
    EXPECT_GT(g.x, 0.9f);
    const Vector2<float> confined = skeleton->Confine(far);
    EXPECT_TRUE(skeleton->IsInsideField(confined));
    EXPECT_LT(confined.x, 2.0f);
    Release();
}
