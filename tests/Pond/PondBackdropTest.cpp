// The pond's kept backdrop: the still layers at the back drawn once into a
// render target must show on screen exactly as the layers drawn afresh, be
// drawn again when a layer moves by a pixel or more, and be left alone
// when it cannot stand for the layers.
#include "PondFixture.h"

#include "Core/ScreenTrail.h"
#include "Pond/Layer.h"
#include "Pond/Pond.h"
#include "Graphics/Border.h"
#include "Graphics/DrawRecording.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/QuadList.h"
#include "Graphics/ScreenHold.h"
#include "Graphics/View.h"
#include "Graphics/Texture.h"

#include <algorithm>
#include <string>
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

class PondBackdrop : public CPondFixture
{
protected:
    void SetUp() override
    {
        CPondFixture::SetUp();
        // Four colours, one a quadrant: a picture kept upside down or
        // shifted by a texel shows.
        WriteTexture("quads", 2, 2, {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffff00ff});
        WriteTexture("spot", 2, 2, {0xffffffff, 0x80808080, 0x404040ff, 0x00000000});
        WriteMaterials("<materials>"
                       "<sea texture=\"quads\" mipmap=\"false\" blend-src=\"one\" blend-dst=\"zero\" depthset=\"false\" />"
                       "<glass texture=\"quads\" mipmap=\"false\" depthset=\"false\" />"
                       "<spot texture=\"spot\" mipmap=\"false\" clamp=\"clamp\" depthset=\"false\" />"
                       "<knob texture=\"spot\" mipmap=\"false\" depthset=\"false\" />"
                       "<caster texture=\"spot\" colourset=\"0\" depthtest=\"false\" depthset=\"true\" />"
                       "<shadowmul texture=\"spot\" depthtest=\"true\" depthset=\"false\" blend-src=\"zero\" blend-dst=\"src_colour\" />"
                       "</materials>");
    }

    // A sea and a board with marks at `cells`, the frog's square casting
    // its shadow over the leaf; `between` are layers between the two, and
    // `leaf` more attributes of the board.
    CRefPtr<CPond> BoardPond(const std::string& name, const std::vector<Vector2<int>>& cells,
                             const std::string& between = "", const std::string& leaf = "")
    {
        CPondCreatures::Get().drawFrogShadow = &DrawSquareFrog;
        CPondCreatures::Get().readBoard = &ReadBoard;
        board.changeCount = 1;
        board.knobs.clear();
        for (const Vector2<int>& cell : cells)
            board.knobs.push_back({cell, Vector2<float>(static_cast<float>(cell.x), static_cast<float>(cell.y)), true,
                                   false});
        WritePond(name, "<pond><treatment>"
                        "<layer type=\"Plane\" name=\"sea\" material=\"sea\" fit=\"tiled\" height=\"0\" />" +
                            between +
                            "<layer type=\"Board\" name=\"board\" material=\"glass\" placement=\"0.5,0.5,7,7\" "
                            "shadowcolour=\"0.5,0.5,0.5,1\" shadowmaterial=\"shadowmul\"" +
                            leaf + ">"
                        "<knob type=\"drop\" radius=\"0.4\" material=\"knob\" colour=\"1,1,1,1\" />"
                        "</layer></treatment></pond>");
        return CPond::Create(name);
    }

    // A board with a mark at (3, 3) over a pad at `placement`: the pad moves
    // with the pond's offset, the leaf stays put.
    CRefPtr<CPond> PadPond(const std::string& name, const std::string& placement)
    {
        return BoardPond(name, {Vector2<int>(3, 3)},
                         "<layer type=\"Plane\" material=\"spot\" placement=\"" + placement + "\" />",
                         " height=\"0\"");
    }

    // The frog's square, counting the passes drawn for real, not into a
    // recording.
    static inline int s_castsDrawn = 0;
    static void CountedSquareFrog(const Vector3<float>& offset, Vector4<float>* bounds)
    {
        if (!CDrawRecording::Current())
            ++s_castsDrawn;
        DrawSquareFrog(offset, bounds);
    }

    // The frog's square with a toe beside it, `s_toe` cells long: the toe
    // changes a small part of the shadow, and the bounds reach as far as it
    // ever does.
    // With `s_lifted`, a second toe is drawn below it, as a lifted toe's
    // shadow shows.
    static inline float s_toe = 0.25f;
    static inline bool s_lifted = false;
    static void DrawToedFrog(const Vector3<float>& offset, Vector4<float>* bounds)
    {
        DrawSquareFrog(offset, bounds);
        for (int toes = 0; toes < (s_lifted ? 2 : 1); ++toes)
        {
            const float y = 2.0f + 0.75f * static_cast<float>(toes);
            CQuadList toe(Vector3<float>(offset.x, offset.y, offset.z), Vector4<float>(5.0f, y, 5.0f + s_toe, y + 0.5f),
                          CMaterialSet::Get()->FindMaterial("caster").Get(), Vector4<float>::One,
                          Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
            toe.Draw();
        }
        if (bounds)
            bounds->z = std::max(bounds->z, 5.5f);
    }
    // The toed frog casts the shadow, its toe as short as it goes, the
    // second toe down.
    static void UseToedFrog()
    {
        CPondCreatures::Get().drawFrogShadow = &DrawToedFrog;
        s_toe = 0.25f;
        s_lifted = false;
    }
    // Twitches the toe: longer in odd frames.
    static void Twitch(int frame) { s_toe = frame % 2 ? 0.5f : 0.375f; }

    // Runs the frames an overlay needs to hold still before the picture
    // keeps it; whether it does then.
    bool Settled(CPond& pond)
    {
        for (int frame = 0; frame < 12; ++frame)
            Kept(pond);
        return pond.GetBackdrop().KeepsOverlay();
    }

    // A mark more at `cell`: the board's overlay changes.
    static void AddMark(const Vector2<int>& cell)
    {
        ++board.changeCount;
        board.knobs.push_back({cell, Vector2<float>(static_cast<float>(cell.x), static_cast<float>(cell.y)), true,
                               false});
    }

    // Moves the last mark a cell left, or back, by the parity of `frame`:
    // the overlay changes, and is laid live.
    static void WiggleLastMark(int frame)
    {
        ++board.changeCount;
        CBoardKnob& knob = board.knobs.back();
        knob.cell.x += frame % 2 ? 1 : -1;
        knob.position.x = static_cast<float>(knob.cell.x);
    }

    // With a mark that moves every frame, the pond moves to `offset`: the
    // picture loses the kept overlay, then waits, drawing nothing of the
    // move until the overlay holds still; then it looks as drawn afresh.
    void ExpectAMoveToWaitForTheOverlay(CPond& pond, const Vector2<float>& offset)
    {
        const CPondBackdrop& backdrop = pond.GetBackdrop();
        for (int frame = 0; frame < 2; ++frame)
        {
            WiggleLastMark(frame);
            Kept(pond);
        }
        ASSERT_FALSE(backdrop.KeepsOverlay());
        const int renders = backdrop.GetRenders();
        pond.SetOffset(offset);
        for (int frame = 2; frame < 12; ++frame)
        {
            WiggleLastMark(frame);
            Kept(pond);
        }
        EXPECT_EQ(backdrop.GetRenders(), renders);
        for (int frame = 0; frame < 24; ++frame)
            Kept(pond);
        EXPECT_GT(backdrop.GetRenders(), renders);
        EXPECT_TRUE(backdrop.KeepsOverlay());
        EXPECT_EQ(Kept(pond), Afresh(pond));
    }

    // The leaf has drifted a pixel or more from where it was when the pond
    // looked as `was`: the picture follows a slice a frame, each pixel
    // either as it was or as it is now, overlay and all, never one without
    // the overlay; then it looks as drawn afresh and keeps the overlay.
    void ExpectToFollowTheLeaf(CPond& pond, const std::vector<uint32_t>& was)
    {
        const std::vector<uint32_t> is = Afresh(pond);
        for (int frame = 0; frame < 7; ++frame)
        {
            SCOPED_TRACE(frame);
            const std::vector<uint32_t> shown = Kept(pond);
            ASSERT_EQ(shown.size(), is.size());
            size_t neither = 0;
            for (size_t i = 0; i < shown.size(); ++i)
                neither += shown[i] != is[i] && shown[i] != was[i];
            EXPECT_EQ(neither, 0u);
        }
        EXPECT_EQ(Kept(pond), Afresh(pond));
        EXPECT_TRUE(pond.GetBackdrop().KeepsOverlay());
    }

    // One frame of the pond as it draws itself.
    std::vector<uint32_t> Kept(CPond& pond)
    {
        ClearScreen(0x000000);
        pond.Draw();
        return Screen();
    }
    // The same layers, each drawn afresh.
    std::vector<uint32_t> Afresh(CPond& pond)
    {
        ClearScreen(0x000000);
        for (const CRefPtr<CLayer>& layer : pond.GetLayers())
        {
            layer->SetPictureKept(false);
            layer->SetOverlayKept(false);
            layer->PrepareKeptPicture();
            layer->Draw();
        }
        return Screen();
    }
};

TEST_F(PondBackdrop, LooksAsDrawnAfreshAndIsDrawnAgainWhenALayerMoves)
{
    // The sea stays put (height 0); the spots scroll with the pond.
    WritePond("kept", "<pond><treatment>"
                      "<layer type=\"Plane\" name=\"sea\" material=\"sea\" fit=\"tiled\" height=\"0\" />"
                      "<layer type=\"Plane\" material=\"spot\" placement=\"1.3,1.1,3,2.5\" />"
                      "<layer type=\"Plane\" material=\"spot\" placement=\"3.6,4.2,4,3\" height=\"0.5\" />"
                      "</treatment></pond>");
    CRefPtr<CPond> pond = CPond::Create("kept");
    const CPondBackdrop& backdrop = pond->GetBackdrop();

    const std::vector<uint32_t> first = Kept(*pond);
    EXPECT_EQ(backdrop.GetRenders(), 1);
    EXPECT_EQ(first, Afresh(*pond));
    // Nothing moved: the kept picture is shown again, not drawn again.
    EXPECT_EQ(Kept(*pond), first);
    EXPECT_EQ(backdrop.GetRenders(), 1);

    // A pixel is 1/8 of a view unit: 0.4 pixel keeps the picture, a whole
    // one draws it again where the layers are now.
    pond->SetOffset(Vector2<float>(0.05f, 0.0f));
    Kept(*pond);
    EXPECT_EQ(backdrop.GetRenders(), 1);
    // The spots moved over most of the picture: it is drawn again a third
    // a frame. In the first frame every row of one third is as afresh and
    // the rest as it was; the third frame shows it all as afresh.
    pond->SetOffset(Vector2<float>(0.75f, -0.5f));
    const std::vector<uint32_t> third = Kept(*pond);
    EXPECT_EQ(backdrop.GetRenders(), 2);
    const std::vector<uint32_t> afresh = Afresh(*pond);
    const size_t width = CGlTestContext::kWidth;
    const size_t rows = third.size() / width;
    std::vector<size_t> behind;
    for (size_t row = 0; row < rows; ++row)
    {
        const auto at = [&](const std::vector<uint32_t>& picture) {
            return std::vector<uint32_t>(picture.begin() + row * width, picture.begin() + (row + 1) * width);
        };
        if (at(third) == at(afresh))
            continue;
        EXPECT_EQ(at(third), at(first)) << "row " << row;
        behind.push_back(row);
    }
    ASSERT_FALSE(behind.empty());
    EXPECT_TRUE(behind.back() < rows - rows / 3 || behind.front() >= rows / 3)
        << "rows " << behind.front() << " to " << behind.back() << " of " << rows << " are behind";
    EXPECT_NE(Kept(*pond), afresh);
    const std::vector<uint32_t> moved = Kept(*pond);
    EXPECT_EQ(backdrop.GetRenders(), 4);
    EXPECT_EQ(moved, afresh);
    EXPECT_NE(moved, first);

    // Moving a pixel or more on every frame, the layers are drawn as they
    // are: no picture is drawn that the next frame drops.
    for (int frame = 1; frame <= 4; ++frame)
    {
        pond->SetOffset(Vector2<float>(0.75f + 0.25f * static_cast<float>(frame), -0.5f));
        EXPECT_EQ(Kept(*pond), Afresh(*pond));
    }
    EXPECT_EQ(backdrop.GetRenders(), 4);
    // Held still, the picture is drawn once and kept again.
    Kept(*pond);
    EXPECT_EQ(Kept(*pond), Afresh(*pond));
    EXPECT_EQ(backdrop.GetRenders(), 5);
}

TEST_F(PondBackdrop, KeepsNothingItCannotStandFor)
{
    struct Case
    {
        const char* what;
        const char* layers;
    };
    const Case cases[] = {
        {"a first layer that lets what lies behind show",
         "<layer type=\"Plane\" material=\"glass\" fit=\"tiled\" /><layer type=\"Plane\" material=\"spot\" placement=\"1,1,2,2\" />"},
        {"a first layer that does not cover the view",
         "<layer type=\"Plane\" material=\"sea\" placement=\"0,0,4,4\" /><layer type=\"Plane\" material=\"spot\" placement=\"1,1,2,2\" />"},
        {"one layer alone", "<layer type=\"Plane\" material=\"sea\" fit=\"tiled\" />"},
        {"a wobbler that moves a stage the layer draws",
         "<layer type=\"Plane\" material=\"sea\" fit=\"tiled\"><wobbler unit=\"0\" uvs=\"0,0,1,1\" translate=\"0.05,0.04,0.06\" /></layer>"
         "<layer type=\"Plane\" material=\"spot\" placement=\"1,1,2,2\" />"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WritePond("live", std::string("<pond><treatment>") + c.layers + "</treatment></pond>");
        CRefPtr<CPond> pond = CPond::Create("live");
        const std::vector<uint32_t> drawn = Kept(*pond);
        EXPECT_EQ(pond->GetBackdrop().GetRenders(), 0);
        EXPECT_EQ(drawn, Afresh(*pond));
    }
}
} // namespace

TEST_F(PondBackdrop, OnlyWhereALayerMovedIsDrawnAgain)
{
    // A small spot moves alone; the picture drawn again in its part only
    // must be the same as one drawn whole.
    WritePond("part", "<pond><treatment>"
                      "<layer type=\"Plane\" name=\"sea\" material=\"sea\" fit=\"tiled\" height=\"0\" />"
                      "<layer type=\"Plane\" material=\"spot\" placement=\"4.2,4.1,3,2.5\" height=\"0\" />"
                      "<layer type=\"Plane\" material=\"spot\" placement=\"1.3,1.1,1.5,1.2\" />"
                      "</treatment></pond>");
    CRefPtr<CPond> pond = CPond::Create("part");
    const CPondBackdrop& backdrop = pond->GetBackdrop();
    Kept(*pond);
    for (const Vector2<float>& offset : {Vector2<float>(0.3f, 0.2f), Vector2<float>(0.55f, -0.4f)})
    {
        const int renders = backdrop.GetRenders();
        pond->SetOffset(offset);
        Kept(*pond); // drawn again, the moved part only
        const std::vector<uint32_t> kept = Kept(*pond);
        EXPECT_EQ(backdrop.GetRenders(), renders + 1);
        EXPECT_EQ(kept, Afresh(*pond));
    }
}

TEST_F(PondBackdrop, KeepsWhatTheBoardLaysOverItsLeafOnceItHoldsStill)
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

TEST_F(PondBackdrop, ALeafDriftingAsItsOverlayGoesInNeverShowsAPartWithoutIt)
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

TEST_F(PondBackdrop, AnOverlayGoesInAndComesOutWithoutTheLayersDrawnAgain)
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

TEST_F(PondBackdrop, AnOverlayWhoseLeafDriftedWhileKeptComesOutWhereverItLies)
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

TEST_F(PondBackdrop, WhatIsKeptUnderAnOverlayFollowsAPadMovingUnderIt)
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

TEST_F(PondBackdrop, TheFrogsShadowIsDrawnAgainOnlyInTheSliceItFallsIn)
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

TEST_F(PondBackdrop, SlicesOfADriftWaitWhileTheOverlayIsLaidLive)
{
    CRefPtr<CPond> pond = BoardPond("wait", {Vector2<int>(1, 1), Vector2<int>(6, 6)});
    ASSERT_TRUE(Settled(*pond));

    // A mark that moves every frame keeps the overlay live; the leaf drifts
    // a pixel meanwhile: no slice of the drift is drawn while it is live.
    ExpectAMoveToWaitForTheOverlay(*pond, Vector2<float>(0.3f, 0.0f));
}

TEST_F(PondBackdrop, AnOverlayLetOutAsAPadBobsIsDrawnAgainOnlyWhereTheyLie)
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

TEST_F(PondBackdrop, LetsItsPictureGoWhileThePondIsHidden)
{
    WritePond("hidden", "<pond><treatment>"
                        "<layer type=\"Plane\" name=\"sea\" material=\"sea\" fit=\"tiled\" />"
                        "<layer type=\"Plane\" material=\"spot\" placement=\"1.3,1.1,3,2.5\" />"
                        "</treatment></pond>");
    CRefPtr<CPond> pond = CPond::Create("hidden");
    const CPondBackdrop& backdrop = pond->GetBackdrop();
    const std::vector<uint32_t> shown = Kept(*pond);
    Kept(*pond);
    EXPECT_EQ(backdrop.GetRenders(), 1);
    // Under a covering picture, or before a picture of the whole screen is
    // made, its memory goes back. Shown again, the pond is drawn live for a
    // few frames (the GL frees what it covered for only once drawing has
    // moved on), then kept afresh; every frame looks the same.
    int renders = 1;
    for (const char* how : {"hidden", "told of a picture covering it"})
    {
        SCOPED_TRACE(how);
        if (std::string(how) == "hidden")
            pond->Skipped();
        else
            CTexture::AnnounceCover();
        EXPECT_FALSE(backdrop.HoldsPicture());
        int live = 0;
        for (; backdrop.GetRenders() == renders && live < 10; ++live)
            EXPECT_EQ(Kept(*pond), shown);
        EXPECT_EQ(live, 3); // two live, then made again in the third
        EXPECT_TRUE(backdrop.HoldsPicture());
        EXPECT_EQ(Kept(*pond), shown);
        EXPECT_EQ(backdrop.GetRenders(), ++renders);
    }
}

TEST_F(PondBackdrop, AFrameLeftUnclearedIsClearedByThePondOnlyWhenItCannotPaintEveryPixel)
{
    WritePond("opaque", "<pond><treatment>"
                        "<layer type=\"Plane\" name=\"sea\" material=\"sea\" fit=\"tiled\" height=\"0\" />"
                        "<layer type=\"Plane\" material=\"spot\" placement=\"1.3,1.1,3,2.5\" />"
                        "</treatment></pond>");
    WritePond("glass", "<pond><treatment>"
                       "<layer type=\"Plane\" name=\"sea\" material=\"glass\" fit=\"tiled\" height=\"0\" />"
                       "</treatment></pond>");
    const uint32_t owed = 0x0000ff;
    const Vector4<float> owedColour(0.0f, 0.0f, 1.0f, 1.0f);
    // What each pond shows over a frame cleared as the frame would have.
    struct Case
    {
        const char* what;
        const char* pond;
        bool letterboxed;
        bool paints;
    };
    const Case cases[] = {
        {"opaque water over the whole screen", "opaque", false, true},
        {"translucent water", "glass", false, false},
        {"opaque water in a view smaller than the screen", "opaque", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CRefPtr<CPond> pond = CPond::Create(c.pond);
        CView letterbox = c.letterboxed ? CView::PushOrtho(Vector4<int>(0, 8, 64, 48), Vector4<float>(0.0f, 0.0f, 8.0f, 6.0f))
                                        : CView::PushOrtho(Vector4<int>(0, 0, 64, 64), Vector4<float>(0.0f, 0.0f, 8.0f, 8.0f));
        // Its pictures load on the first draw; the promise needs them.
        EXPECT_FALSE(pond->PaintsEveryPixel());
        ClearScreen(owed);
        pond->Draw();
        const std::vector<uint32_t> cleared = Screen();
        EXPECT_EQ(pond->PaintsEveryPixel(), c.paints);

        // Left uncleared (red), with the clear owed: the pond forgives it
        // when it paints every pixel, and pays it otherwise; the screen is
        // the same either way.
        ClearScreen(0xff0000);
        graphics->OweColourClear(owedColour);
        pond->Draw();
        EXPECT_FALSE(graphics->OwesColourClear());
        EXPECT_EQ(Screen(), cleared);
    }
}

TEST_F(PondBackdrop, LeavesOutTheRimUnderTheBordersOpaqueBand)
{
    // A frame whose outer half is opaque red, its inner half clear.
    std::vector<uint32_t> texels(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            texels[y * 16 + x] = std::min(std::min(x, y), std::min(15 - x, 15 - y)) < 2 ? 0xff0000ffu : 0x00000000u;
    WriteTexture("frame", 16, 16, texels);
    WriteMaterials("<materials>"
                   "<sea texture=\"quads\" mipmap=\"false\" blend-src=\"one\" blend-dst=\"zero\" depthset=\"false\" />"
                   "<spot texture=\"spot\" mipmap=\"false\" clamp=\"clamp\" depthset=\"false\" />"
                   "<frame texture=\"frame\" mipmap=\"false\" clamp=\"clamp\" depthset=\"false\" />"
                   "</materials>");
    CMaterialSet::Factory(false);
    install.Write("data/rules.xml", "<rules><interval animation=\"25\" /><graphics softshadows=\"0\" />"
                                    "<border material=\"frame\" thickness=\"0.5\" /></rules>");
    CRules::Get()->Load();
    CBorder::Factory(false);
    CBorder* border = CBorder::Get();
    WritePond("framed", "<pond><treatment>"
                        "<layer type=\"Plane\" name=\"sea\" material=\"sea\" fit=\"tiled\" height=\"0\" />"
                        "<layer type=\"Plane\" material=\"spot\" placement=\"0.2,0.3,3,2.5\" />"
                        "</treatment></pond>");
    CRefPtr<CPond> pond = CPond::Create("framed");
    ClearScreen(0x000000);
    border->Draw();
    const int inset = border->GetOpaqueInset();
    ASSERT_GT(inset, 4);

    // Twice: the picture is made, then shown as kept.
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        ClearScreen(0x00ff00);
        pond->Draw();
        const std::vector<uint32_t> bare = Screen();
        border->Draw();
        const std::vector<uint32_t> framed = Screen();
        const std::vector<uint32_t> afresh = Afresh(*pond);
        border->Draw();
        EXPECT_EQ(framed, Screen());
        // The rim was left to the border: the pond never drew there.
        const size_t width = CGlTestContext::kWidth;
        EXPECT_EQ(bare[32 * width + 1], 0x0000ff00u);
        EXPECT_EQ(bare[32 * width + inset + 1], afresh[32 * width + inset + 1]);
    }
    CBorder::Factory(false);
}

TEST_F(PondBackdrop, ShownOnlyWhereTheScreenChangedItLooksAsWhenShownWhole)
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

TEST_F(PondBackdrop, AHolderLeftOnTheScreenLooksAsWhenDrawnEveryFrame)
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

TEST_F(PondBackdrop, AnOverlayChangingInASmallPartIsLaidLiveThereUntilItHoldsStill)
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

TEST_F(PondBackdrop, WhileAPartOfTheOverlayIsLaidLiveAPadMovesAndTheLeafDrifts)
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
