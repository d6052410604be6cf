// The kept backdrop put on the screen only where it changed or something
// was drawn over it, and under a holder left on the screen: every frame
// looks as when it is shown whole.
#include "PondBackdropFixture.h"

#include "Core/ScreenTrail.h"
#include "Graphics/ScreenHold.h"
#include "Graphics/View.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
using Frames = std::vector<std::vector<uint32_t>>;

// Two runs of the same frames, one kept, one drawn whole, pixel for pixel.
void ExpectSameFrames(const Frames& kept, const Frames& whole)
{
    ASSERT_EQ(kept.size(), whole.size());
    for (size_t frame = 0; frame < kept.size(); ++frame)
        EXPECT_EQ(kept[frame], whole[frame]) << "frame " << frame;
}

class PondBackdropShow : public CPondBackdropFixture
{
};

TEST_F(PondBackdropShow, ShownOnlyWhereTheScreenChangedItLooksAsWhenShownWhole)
{
    WritePond("trail", "<pond><treatment>"
                       "<layer type=\"Plane\" name=\"sea\" material=\"sea\" fit=\"tiled\" height=\"0\" />"
                       "<layer type=\"Plane\" material=\"spot\" placement=\"1.3,1.1,3,2.5\" />"
                       "</treatment></pond>");
    // The same frames twice: while the back buffer is kept, the picture is
    // shown again only where a sprite drew over it or where it changed;
    // when it is not, whole. Every frame must look the same.
    const int kWidth = CGlTestContext::kWidth, kHeight = CGlTestContext::kHeight;
    const auto run = [&](bool kept, std::vector<int64_t>& shown) {
        CRefPtr<CPond> pond = CPond::Create("trail");
        Frames frames;
        ClearScreen(0x000000);
        for (int frame = 0; frame < 9; ++frame)
        {
            CScreenTrail::BeginFrame(Vector2<int>(kWidth, kHeight), kept);
            // The spot moves: the picture is drawn again, a slice a frame.
            if (frame == 5)
                pond->SetOffset(Vector2<float>(0.75f, -0.5f));
            pond->Draw();
            // A see-through sprite crossing the pond: drawn twice over a
            // picture not shown again under it, it would show darker.
            const float x = 6.0f + 5.0f * static_cast<float>(frame);
            CQuadList sprite(Vector2<float>(x, 30.0f), Vector4<float>(-5.0f, -5.0f, 5.0f, 5.0f),
                             CMaterialSet::Get()->FindMaterial("spot").Get(), Vector4<float>::One,
                             Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
            {
                CView screen = CView::PushScreen();
                sprite.Draw();
            }
            CScreenTrail::EndFrame();
            frames.push_back(Screen());
            shown.push_back(pond->GetBackdrop().GetPixelsShown());
        }
        return frames;
    };
    std::vector<int64_t> partlyShown, wholeShown;
    const Frames partly = run(true, partlyShown);
    const Frames whole = run(false, wholeShown);
    ExpectSameFrames(partly, whole);

    const int64_t all = static_cast<int64_t>(kWidth) * kHeight;
    for (const int64_t pixels : wholeShown)
        EXPECT_EQ(pixels, all);
    EXPECT_EQ(partlyShown[0], all);
    // Only where last frame's sprite lay: four cells at most.
    for (int frame = 1; frame < 5; ++frame)
    {
        EXPECT_GT(partlyShown[frame], 0) << "frame " << frame;
        EXPECT_LE(partlyShown[frame], 4 * CScreenTrail::kCell * CScreenTrail::kCell) << "frame " << frame;
    }

    // Two ponds shown in one frame: each covers what the other showed, so
    // neither can tell where it still shows.
    CRefPtr<CPond> first = CPond::Create("trail"), second = CPond::Create("trail");
    for (int frame = 0; frame < 3; ++frame)
    {
        CScreenTrail::BeginFrame(Vector2<int>(kWidth, kHeight), true);
        first->Draw();
        second->Draw();
        CScreenTrail::EndFrame();
    }
    EXPECT_EQ(first->GetBackdrop().GetPixelsShown(), all);
    EXPECT_EQ(second->GetBackdrop().GetPixelsShown(), all);
}

TEST_F(PondBackdropShow, AHolderLeftOnTheScreenLooksAsWhenDrawnEveryFrame)
{
    WritePond("held", "<pond><treatment>"
                      "<layer type=\"Plane\" name=\"sea\" material=\"sea\" fit=\"tiled\" height=\"0\" />"
                      "<layer type=\"Plane\" material=\"spot\" placement=\"1.3,1.1,3,2.5\" />"
                      "</treatment></pond>");
    // A see-through card stands still over the pond and is left on the
    // screen; one sprite crosses under it (drawn before it) and one over it.
    // Frame by frame the screen must look as when everything is drawn every
    // frame: a card drawn again over its own old pixels would show darker.
    const int kWidth = CGlTestContext::kWidth, kHeight = CGlTestContext::kHeight;
    CMaterial* spot = CMaterialSet::Get()->FindMaterial("spot").Get();
    const auto sprite = [&](float x, float y) {
        CQuadList quad(Vector2<float>(x, y), Vector4<float>(-5.0f, -5.0f, 5.0f, 5.0f), spot, Vector4<float>::One,
                       Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
        CView screen = CView::PushScreen();
        quad.Draw();
    };
    const auto run = [&](bool kept, std::vector<int>& cardDraws) {
        CRefPtr<CPond> pond = CPond::Create("held");
        Frames frames;
        ClearScreen(0x000000);
        const int holder = 0;
        for (int frame = 0; frame < 12; ++frame)
        {
            CScreenTrail::BeginFrame(Vector2<int>(kWidth, kHeight), kept);
            pond->Draw();
            // Under the card from frame 3 on, still at frames 8 and 9, then gone.
            if (frame < 10)
                sprite(10.0f + 6.0f * static_cast<float>(std::min(frame, 8)), 24.0f);
            // The card moves once, at frame 6.
            const float left = frame < 6 ? 20.0f : 24.0f;
            int draws = 0;
            {
                CScreenHold hold(&holder, static_cast<size_t>(left));
                CQuadList card(Vector2<float>(left, 16.0f), Vector4<float>(0.0f, 0.0f, 30.0f, 20.0f), spot,
                               Vector4<float>(1.0f, 1.0f, 1.0f, 0.5f), Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
                CView screen = CView::PushScreen();
                hold.Draw([&] {
                    ++draws;
                    card.Draw();
                });
            }
            cardDraws.push_back(draws);
            // Over the card, crossing it the other way.
            sprite(60.0f - 6.0f * static_cast<float>(frame), 40.0f);
            CScreenTrail::EndFrame();
            frames.push_back(Screen());
        }
        CScreenHold::Forget(&holder);
        return frames;
    };
    std::vector<int> heldDraws, wholeDraws;
    const Frames held = run(true, heldDraws);
    const Frames whole = run(false, wholeDraws);
    ExpectSameFrames(held, whole);
    // Drawn whole every frame when nothing is kept; kept, drawn whole only
    // when new or moved, and otherwise only over the parts where something
    // changed under it.
    for (int draws : wholeDraws)
        EXPECT_EQ(draws, 1);
    EXPECT_EQ(heldDraws[0], 1);
    EXPECT_EQ(heldDraws[6], 1);
    EXPECT_EQ(heldDraws.back(), 0) << "nothing changed under the card in the last frame";
}
} // namespace
