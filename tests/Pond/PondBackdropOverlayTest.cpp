// The overlay the kept backdrop's last layer lays over it (the board's
// marks, the frog's shadow): taken into the picture once it holds still,
// let out again when it changes, over what the picture keeps under it, and
// every frame looking as the layers drawn afresh.
#include "PondBackdropFixture.h"

namespace
{
class PondBackdropOverlay : public CPondBackdropFixture
{
};

TEST_F(PondBackdropOverlay, KeepsWhatTheBoardLaysOverItsLeafOnceItHoldsStill)
{
    CRefPtr<CPond> pond = BoardPond("board", {Vector2<int>(1, 1), Vector2<int>(6, 6)});
    const CPondBackdrop& backdrop = pond->GetBackdrop();

    // Drawn over the leaf at first; kept with it once it held still a while,
    // half the picture in one frame (the rest laid live) and half in the
    // next. Every frame shows what drawing it all afresh shows.
    int frame = 0;
    const auto settle = [&] {
        for (int i = 0; i < 12; ++i, ++frame)
        {
            SCOPED_TRACE(frame);
            EXPECT_EQ(Kept(*pond), Afresh(*pond));
        }
    };
    settle();
    EXPECT_TRUE(backdrop.KeepsOverlay());
    EXPECT_EQ(backdrop.GetRenders(), 3);

    // A mark more: drawn over the kept leaf at once, and kept again later.
    AddMark(Vector2<int>(6, 1));
    EXPECT_EQ(Kept(*pond), Afresh(*pond));
    EXPECT_FALSE(backdrop.KeepsOverlay());
    EXPECT_EQ(backdrop.GetRenders(), 4);
    settle();
    EXPECT_TRUE(backdrop.KeepsOverlay());
    EXPECT_EQ(backdrop.GetRenders(), 6);

    // The leaf drifting less than a pixel moves nothing kept; more draws
    // the picture again, overlay and all, where the leaf is now, a slice a
    // frame: the frog's shadow alone, then what lies left and right of it,
    // above and below it (five here).
    pond->SetOffset(Vector2<float>(0.05f, 0.0f));
    Kept(*pond);
    EXPECT_EQ(backdrop.GetRenders(), 6);
    pond->SetOffset(Vector2<float>(0.3f, 0.0f));
    for (int i = 0; i < 7; ++i)
        Kept(*pond);
    EXPECT_EQ(backdrop.GetRenders(), 11);
    EXPECT_EQ(Kept(*pond), Afresh(*pond));
    EXPECT_EQ(backdrop.GetRenders(), 11);
    EXPECT_TRUE(backdrop.KeepsOverlay());
}

TEST_F(PondBackdropOverlay, ALeafDriftingAsItsOverlayGoesInNeverShowsAPartWithoutIt)
{
    CRefPtr<CPond> pond = BoardPond("drift", {Vector2<int>(1, 1), Vector2<int>(6, 6)});
    const CPondBackdrop& backdrop = pond->GetBackdrop();
    Kept(*pond);
    const std::vector<uint32_t> was = Afresh(*pond);
    // Up to the frame that keeps the overlay in the upper half of the
    // picture, the leaf drifting to just short of a pixel (an eighth of a
    // unit) meanwhile: the picture holds it where it was.
    pond->SetOffset(Vector2<float>(0.12f, 0.0f));
    for (int frame = 0; frame < 12 && backdrop.GetRenders() < 2; ++frame)
        Kept(*pond);
    ASSERT_EQ(backdrop.GetRenders(), 2);

    // In the next frame the leaf has drifted a pixel.
    pond->SetOffset(Vector2<float>(0.13f, 0.0f));
    ExpectToFollowTheLeaf(*pond, was);
}

TEST_F(PondBackdropOverlay, AnOverlayGoesInAndComesOutWithoutTheLayersDrawnAgain)
{
    // Marks under the frog's square (cells 2 to 5): the overlay covers a
    // small part of the picture.
    CRefPtr<CPond> pond = BoardPond("small", {Vector2<int>(3, 3), Vector2<int>(4, 4)});
    const CPondBackdrop& backdrop = pond->GetBackdrop();
    // Kept once it held still: the picture, drawn whole at first, takes the
    // overlay in where it lies, over what it holds there. Every frame shows
    // what drawing it all afresh shows.
    const auto settle = [&] {
        const int renders = backdrop.GetRenders();
        for (int frame = 0; frame < 12; ++frame)
        {
            SCOPED_TRACE(frame);
            EXPECT_EQ(Kept(*pond), Afresh(*pond));
        }
        EXPECT_TRUE(backdrop.KeepsOverlay());
        EXPECT_EQ(backdrop.GetRenders(), renders + 1);
        EXPECT_EQ(backdrop.GetPixelsDrawn(), 0);
    };
    Kept(*pond);
    settle();

    // A mark more, away from the kept overlay (no small part of it): laid
    // live at once, and the picture gets back what lay under the kept
    // overlay; kept again later.
    const int renders = backdrop.GetRenders();
    AddMark(Vector2<int>(6, 6));
    EXPECT_EQ(Kept(*pond), Afresh(*pond));
    EXPECT_FALSE(backdrop.KeepsOverlay());
    EXPECT_EQ(backdrop.GetRenders(), renders + 1);
    EXPECT_EQ(backdrop.GetPixelsDrawn(), 0);
    settle();
}

TEST_F(PondBackdropOverlay, AnOverlayWhoseLeafDriftedWhileKeptComesOutWhereverItLies)
{
    CRefPtr<CPond> pond = BoardPond("drifted", {Vector2<int>(3, 3), Vector2<int>(4, 4)});
    const CPondBackdrop& backdrop = pond->GetBackdrop();
    ASSERT_TRUE(Settled(*pond));
    // The leaf drifts two pixels, overlay and all, and the picture follows.
    pond->SetOffset(Vector2<float>(0.25f, 0.25f));
    for (int frame = 0; frame < 8; ++frame)
        Kept(*pond);
    ASSERT_EQ(Kept(*pond), Afresh(*pond));
    ASSERT_TRUE(backdrop.KeepsOverlay());
    // Let out by a mark away from it, it leaves no trace where it lay
    // before or after the drift; only where it now reaches beyond where it
    // went in are the layers drawn again.
    AddMark(Vector2<int>(6, 6));
    EXPECT_EQ(Kept(*pond), Afresh(*pond));
    EXPECT_FALSE(backdrop.KeepsOverlay());
    EXPECT_GT(backdrop.GetPixelsDrawn(), 0);
    EXPECT_LT(backdrop.GetPixelsDrawn(), CGlTestContext::kWidth * CGlTestContext::kHeight / 8);
}

TEST_F(PondBackdropOverlay, WhatIsKeptUnderAnOverlayFollowsAPadMovingUnderIt)
{
    // The pad lies under the mark.
    CRefPtr<CPond> pond = PadPond("under", "2.5,2.5,2,2");
    const CPondBackdrop& backdrop = pond->GetBackdrop();
    ASSERT_TRUE(Settled(*pond));
    // The pad moves under the kept overlay: drawn again there, overlay and
    // all. Let out by a mark away from it, the overlay leaves the pad where
    // it is now.
    pond->SetOffset(Vector2<float>(0.3f, 0.2f));
    EXPECT_EQ(Kept(*pond), Afresh(*pond));
    EXPECT_GT(backdrop.GetPixelsDrawn(), 0);
    ASSERT_TRUE(backdrop.KeepsOverlay());
    AddMark(Vector2<int>(6, 6));
    EXPECT_EQ(Kept(*pond), Afresh(*pond));
    EXPECT_FALSE(backdrop.KeepsOverlay());
    EXPECT_EQ(backdrop.GetPixelsDrawn(), 0);
}

TEST_F(PondBackdropOverlay, AnOverlayLetOutAsAPadBobsIsDrawnAgainOnlyWhereTheyLie)
{
    CRefPtr<CPond> pond = PadPond("bob", "0.2,6.3,1.2,1.2");
    const CPondBackdrop& backdrop = pond->GetBackdrop();
    ASSERT_TRUE(Settled(*pond));

    // In one frame a mark more, away from the others, lets the overlay out
    // and the pad moves.
    const int renders = backdrop.GetRenders();
    AddMark(Vector2<int>(6, 6));
    pond->SetOffset(Vector2<float>(0.3f, 0.2f));
    EXPECT_EQ(Kept(*pond), Afresh(*pond));
    EXPECT_FALSE(backdrop.KeepsOverlay());
    EXPECT_EQ(backdrop.GetRenders(), renders + 1);
    EXPECT_LT(backdrop.GetPixelsDrawn(), CGlTestContext::kWidth * CGlTestContext::kHeight / 2);

    // The pad moves again while the overlay is still laid live: where it
    // lies is drawn again only once the overlay holds still.
    ExpectAMoveToWaitForTheOverlay(*pond, Vector2<float>(0.6f, 0.4f));
}
} // namespace
