// The kept backdrop drawn again a slice a frame: the frog's shadow in its
// own slice alone, and slices waiting while the overlay is laid live.
#include "PondBackdropFixture.h"


#include <algorithm>
#include <vector>

namespace
{
class PondBackdropSlices : public CPondBackdropFixture
{
};

TEST_F(PondBackdropSlices, TheFrogsShadowIsDrawnAgainOnlyInTheSliceItFallsIn)
{
    CRefPtr<CPond> pond = BoardPond("slices", {Vector2<int>(1, 1), Vector2<int>(6, 6)});
    CPondCreatures::Get().drawFrogShadow = &CountedSquareFrog;
    const CPondBackdrop& backdrop = pond->GetBackdrop();
    ASSERT_TRUE(Settled(*pond));

    // The leaf drifts a pixel: its shadow's passes cost the same however
    // little of them a slice lets through, so only the first slice, the
    // shadow alone, draws them.
    pond->SetOffset(Vector2<float>(0.3f, 0.0f));
    std::vector<int> casts;
    for (int renders = backdrop.GetRenders(), frame = 0; frame < 8; ++frame)
    {
        s_castsDrawn = 0;
        Kept(*pond);
        if (backdrop.GetRenders() != renders)
            casts.push_back(s_castsDrawn);
        renders = backdrop.GetRenders();
    }
    ASSERT_GT(casts.size(), 2u);
    EXPECT_GT(casts.front(), 0);
    EXPECT_TRUE(std::all_of(casts.begin() + 1, casts.end(), [](int n) { return n == 0; }));
    EXPECT_EQ(Kept(*pond), Afresh(*pond));
}

TEST_F(PondBackdropSlices, SlicesOfADriftWaitWhileTheOverlayIsLaidLive)
{
    CRefPtr<CPond> pond = BoardPond("wait", {Vector2<int>(1, 1), Vector2<int>(6, 6)});
    ASSERT_TRUE(Settled(*pond));

    // A mark that moves every frame keeps the overlay live; the leaf drifts
    // a pixel meanwhile: no slice of the drift is drawn while it is live.
    ExpectAMoveToWaitForTheOverlay(*pond, Vector2<float>(0.3f, 0.0f));
}
} // namespace
