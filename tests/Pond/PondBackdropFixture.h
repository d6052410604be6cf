// The fixture of the kept backdrop's tests: a sea, a board whose marks and
// frog's square (a toed one, if asked) lay an overlay over its leaf, pads
// that move with the pond, and the pond drawn as it keeps itself or with
// every layer drawn afresh, to compare pixel for pixel.
#pragma once

#include "PondFixture.h"

#include "Pond/Layer.h"
#include "Pond/Pond.h"
#include "Graphics/DrawRecording.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/QuadList.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class CPondBackdropFixture : public CPondFixture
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
