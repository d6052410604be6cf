// The skeleton's receiver fed pointer records and commands as the event pump
// delivers them: pixels turned into cells by the current view, a press taken
// only on a foot, moves never consumed, a drag committed, a tap put back and
// a swipe undone.
#include "Game/SkeletonControl.h"
#include "Graphics/Display.h"
#include "Graphics/View.h"
#include "Puzzle/SkeletonPlayFixture.h"

#include "Graphics/GlTestContext.h"

using namespace skeletonplay;

namespace
{
// 8 pixels a cell; cell (0, 0) is centred on pixel (4, 4).
constexpr float kScale = 8.0f;

class SkeletonControlTest : public SkeletonPlayTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(CGlTestContext::Get(), nullptr);
        SkeletonPlayTest::SetUp();
        control = CRefPtr<CSkeletonControl>::Adopt(new CSkeletonControl(*skeleton));
    }

    static Vector2<float> Pixel(const Vector2<float>& cell) { return (cell + Vector2<float>(0.5f, 0.5f)) * kScale; }

    bool Record(int32_t type, const Vector2<float>& cell, uint8_t held, uint8_t changed)
    {
        const Vector2<float> p = Pixel(cell);
        return control->HandleEvent(CControlEvent::Pointer(type, p.x, p.y, held, changed));
    }
    // A press, a move every tick along a straight line, a release.
    bool Stroke(const Vector2<float>& from, const Vector2<float>& to, int ticks)
    {
        host.button = true;
        const bool taken = Record(CControlEvent::kPress, from, CControlEvent::kLeft, CControlEvent::kLeft);
        for (int i = 1; i <= ticks; ++i)
        {
            EXPECT_FALSE(Record(CControlEvent::kMove, from + (to - from) * (static_cast<float>(i) / ticks),
                                CControlEvent::kLeft, 0));
            Step();
        }
        host.button = false;
        Record(CControlEvent::kRelease, to, 0, CControlEvent::kLeft);
        Settle();
        return taken;
    }

    CRefPtr<CSkeletonControl> control;
};
} // namespace

TEST_F(SkeletonControlTest, PointerRecordsDragTapAndSwipe)
{
    const CView view = CView::PushOrtho(Vector4<int>(0, 0, 64, 64), Vector4<float>(-0.5f, -0.5f, 8, 8));
    const CPose start(kStart);
    const Vector2<float> from = CellOf(start, 3);
    const std::vector<Vector2<float>> moves = LegalMoves(3);
    Vector2<float> to = moves.front();
    for (const Vector2<float>& c : moves)
        if ((c - from).Length() > (to - from).Length())
            to = c;

    // Far from every foot the press is left to later receivers.
    EXPECT_FALSE(Stroke(At(7, 7), At(6, 7), 2));
    EXPECT_EQ(puzzle.GetCurrentPose(), start);

    // A quick short touch is a tap: the foot stays.
    EXPECT_TRUE(Stroke(from, from + Vector2<float>(0.25f, 0), 1));
    EXPECT_EQ(puzzle.GetCurrentPose(), start);

    // A drag moves it.
    EXPECT_TRUE(Stroke(from, to, 16));
    CPose moved = start;
    moved.SetCell(3, Vector2<int>(static_cast<int>(to.x), static_cast<int>(to.y)));
    EXPECT_EQ(puzzle.GetCurrentPose(), moved);

    // A swipe command undoes it; a command of the tutorial's is not ours.
    EXPECT_TRUE(control->HandleEvent(CControlEvent::Command("_gesture", "swipeleft")));
    Settle();
    EXPECT_EQ(CPose::FromSkeleton(*skeleton), start);
    EXPECT_FALSE(control->HandleEvent(CControlEvent::Command("tutorial", "")));
}
