// A small part of the kept backdrop's overlay that changes (a toe) laid live
// over the picture, on what lies under it, until it holds still and goes in.
#include "PondBackdropFixture.h"

namespace
{
class PondBackdropPatch : public CPondBackdropFixture
{
};

TEST_F(PondBackdropPatch, AnOverlayChangingInASmallPartIsLaidLiveThereUntilItHoldsStill)
{
    CRefPtr<CPond> pond = BoardPond("toe", {Vector2<int>(3, 3), Vector2<int>(4, 4)});
    UseToedFrog();
    const CPondBackdrop& backdrop = pond->GetBackdrop();
    ASSERT_TRUE(Settled(*pond));

    // The toe twitches every frame, and another is lifted and put down: the
    // picture keeps the overlay it holds and is not drawn again; the toes'
    // part is laid live over it.
    const int renders = backdrop.GetRenders();
    for (int frame = 0; frame < 6; ++frame)
    {
        SCOPED_TRACE(frame);
        Twitch(frame);
        s_lifted = frame == 2 || frame == 3;
        EXPECT_EQ(Kept(*pond), Afresh(*pond));
        EXPECT_TRUE(backdrop.KeepsOverlay());
        EXPECT_EQ(backdrop.GetRenders(), renders);
    }
    // Held still, it goes into that part of the picture, no layer drawn.
    for (int frame = 0; frame < 12; ++frame)
    {
        SCOPED_TRACE(frame);
        EXPECT_EQ(Kept(*pond), Afresh(*pond));
    }
    EXPECT_EQ(backdrop.GetRenders(), renders + 1);
    EXPECT_EQ(backdrop.GetPixelsDrawn(), 0);
    EXPECT_TRUE(backdrop.KeepsOverlay());
    // Back as it was kept before: nothing more to draw.
    s_toe = 0.25f;
    Kept(*pond);
    EXPECT_EQ(Kept(*pond), Afresh(*pond));
    EXPECT_TRUE(backdrop.KeepsOverlay());
}

TEST_F(PondBackdropPatch, WhileAPartOfTheOverlayIsLaidLiveAPadMovesAndTheLeafDrifts)
{
    // The pad lies beside the toe.
    CRefPtr<CPond> pond = PadPond("toepad", "5.5,1.5,1.5,1.5");
    UseToedFrog();
    const CPondBackdrop& backdrop = pond->GetBackdrop();
    ASSERT_TRUE(Settled(*pond));
    // The pad moves while the toe twitches: drawn again where it lies, the
    // overlay as it is now with it.
    for (int frame = 0; frame < 6; ++frame)
    {
        SCOPED_TRACE(frame);
        Twitch(frame);
        if (frame == 2)
            pond->SetOffset(Vector2<float>(0.3f, 0.2f));
        EXPECT_EQ(Kept(*pond), Afresh(*pond));
        EXPECT_TRUE(backdrop.KeepsOverlay());
    }

    // The leaf itself drifts a pixel, the toe held still: the picture takes
    // the toe in where the leaf was, then follows the leaf.
    CRefPtr<CPond> drifting = BoardPond("toedrift", {Vector2<int>(3, 3), Vector2<int>(4, 4)});
    UseToedFrog();
    ASSERT_TRUE(Settled(*drifting));
    for (int frame = 0; frame < 3; ++frame)
        Twitch(frame), Kept(*drifting);
    const std::vector<uint32_t> was = Afresh(*drifting);
    drifting->SetOffset(Vector2<float>(0.3f, 0.0f));
    ExpectToFollowTheLeaf(*drifting, was);
}
} // namespace
