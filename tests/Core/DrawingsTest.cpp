// The drawing registries and the frame: layer order from the "game" document,
// the mode's drawings before the "global" ones, covering drawings, pruning,
// per-scope removal and orphaning; the frame is a stand-in that counts.
#include "Core/Drawing.h"
#include "Core/Drawings.h"
#include "Core/FileSystem.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/HashName.h"
#include "Core/InstallDir.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
using Log = std::vector<std::string>;

// The first three are the layers of the document SetUp writes; "unlisted" is left out of it on
// purpose, for a drawing that must not be reached.
const char* const kLayers[] = {"back", "middle", "front", "unlisted"};

// Layers are known by the hash of their name, which cannot be turned back, so each known name is
// hashed and compared. An id of none of them gives "?".
std::string LayerName(uint32_t id)
{
    for (const char* name : kLayers)
        if (HashName(name) == id)
            return name;
    return "?";
}

// Reports every call with its layer; may claim to cover.
struct LogDrawing : CDrawing
{
    LogDrawing(const std::string& name, Log& log) : name(name), log(log) {}
    // The layer is read during the call, so a drawing registered in several layers logs which of
    // them it is being drawn for.
    void Draw() override { log.push_back(name + ":draw@" + LayerName(GetCurrentLayer())); }
    void Skipped() override { log.push_back(name + ":skip@" + LayerName(GetCurrentLayer())); }
    bool CoversBelow() override
    {
        // Counted even when the answer is no, so a test can tell whether the cover pass reached
        // this drawing at all.
        ++coverAsked;
        return covers;
    }
    void Orphaned() override { log.push_back(name + ":orphaned"); }
    bool IsStill() override { return still; }
    bool PaintsEveryPixel() override { return paints; }
    // The width in pixels of the band painted along the screen's edges; the default 0 stands for
    // no band.
    int StandingRim() override { return rim; }
    // The rectangle is ignored: the test decides through `inside` whether this drawing stayed
    // clear of the band.
    bool DrewInside(const Vector4<int>&) override { return inside; }

    std::string name;
    Log& log;
    bool covers = false;
    bool paints = false;
    int rim = 0;
    bool inside = true;
    bool still = false;
    int coverAsked = 0;
};

// The frame without a window: begins while "ready", counting frames on the
// frame clock as the application does, and counts swaps.
struct TestFrame : CFrame
{
    bool BeginFrame() override
    {
        // The request is taken and reset before the video check, so it holds for one attempt to
        // begin a frame, even a failed one, and cannot leak into the next.
        const bool leave = leaveColour;
        leaveColour = false;
        if (!videoReady)
            return false;
        // Recorded only for frames that do begin, so the number of entries is also the number of
        // frames begun.
        colourCleared.push_back(!leave);
        ++frame;
        // The clock moves before anything is drawn, so drawings of this frame are stamped with the
        // new number.
        CFrameClock::NextFrame();
        return true;
    }
    void SwapBuffers() override { ++swaps; }
    bool KeepsLastPicture() override { return keeps; }
    void LeaveColourUncleared() override { leaveColour = true; }
    bool KeepsBackBuffer() override { return keepsBuffer; }
    // A 100 x 60 screen.
    Vector4<int> ScreenInside(int inset) override { return Vector4<int>(inset, inset, 100 - 2 * inset, 60 - 2 * inset); }
    // Logs x and the fourth component, which is the height. An inset of 10 on the 100 x 60 screen
    // gives 10, 10, 80, 40 and so "clip 10,40". A null rectangle lifts the clip.
    void ClipScreen(const Vector4<int>* inside) override
    {
        if (clipLog)
            clipLog->push_back(inside ? "clip " + std::to_string(inside->x) + "," + std::to_string(inside->w) : "unclip");
    }
    bool videoReady = true;
    bool keepsBuffer = false;
    // Null unless a test sets it, which keeps clip lines out of the logs of the other tests.
    Log* clipLog = nullptr;
    bool leaveColour = false;
    // Whether each frame begun cleared its colour.
    std::vector<bool> colourCleared;
    // False by default, so a test that does not set it gets each of its frames drawn in full.
    bool keeps = false;
    int frame = 0;
    int swaps = 0;
};

// RegisteredFrame is a plain function and cannot capture the fixture's frame, so it finds the
// frame through this pointer.
TestFrame* s_registeredFrame = nullptr;
CFrame* RegisteredFrame()
{
    return s_registeredFrame;
}

class Drawings : public ::testing::Test
{
protected:
    // The order matters: the document is written and the install directory set before the file
    // system is made anew, and the game is made after that, so the layer order comes from this
    // document and not from an earlier test's. The mode's registry can be fetched only once
    // PushMode has made "drawtest" the current context.
    void SetUp() override
    {
        ASSERT_FALSE(dir.Path().empty());
        std::filesystem::create_directories(dir.File("data"));
        dir.Write("data/game.xml",
                  "<game><draw><layer id=\"back\"/><layer id=\"middle\"/><layer id=\"front\"/></draw></game>");
        PlatformSetInstallDir(dir.Path() + "/");
        CFileSystem::Factory(false);
        CFileSystem::Get();

        game = CGame::Get();
        global = game->GetContext("global")->GetOrCreateDrawings();
        game->PushMode("drawtest");
        mode = game->GetCurrentContext()->GetOrCreateDrawings();
    }
    void TearDown() override
    {
        // The game goes first, while the file system is still there and the fixture's drawings are
        // still alive to be told they are orphaned; those calls still write to `log`.
        CSingleton<CGame>::Factory(false);
        PlatformSetInstallDir("");
        CFileSystem::Factory(false);
    }

    LogDrawing& Make(const std::string& name)
    {
        // Held by pointer, so the references handed out stay good when the vector grows.
        drawings.push_back(std::make_unique<LogDrawing>(name, log));
        return *drawings.back();
    }

    CTempDir dir{"frogdrawings"};
    CGame* game = nullptr;
    CDrawings* global = nullptr;
    CDrawings* mode = nullptr;
    TestFrame frame;
    // Declared before `drawings` and so destroyed after them, since each drawing holds a reference
    // to it.
    Log log;
    std::vector<std::unique_ptr<LogDrawing>> drawings;
};
} // namespace

TEST_F(Drawings, LayersFollowTheDocumentAndTheModeComesFirstInEachLayer)
{
    LogDrawing& g1 = Make("g1");
    LogDrawing& m1 = Make("m1");
    LogDrawing& m2 = Make("m2");
    LogDrawing& both = Make("both");
    LogDrawing& hidden = Make("hidden");
    // Registered against the draw order, "global" before the mode.
    g1.RegisterIn("global", "front");
    m1.Register("front");
    m2.Register("back");
    both.Register("middle");
    both.RegisterIn("global", "back");
    hidden.Register("unlisted");

    const uint32_t before = CFrameClock::GetFrame();
    mode->Draw(frame);

    // "both" appears twice, once for each registry it is in. In "front", m1 comes before g1
    // although g1 was registered first: scope decides before the order of registration.
    EXPECT_EQ(log, (Log{"m2:draw@back", "both:draw@back", "both:draw@middle", "m1:draw@front", "g1:draw@front"}));
    EXPECT_EQ(frame.swaps, 1);
    EXPECT_EQ(frame.frame, 1);
    EXPECT_EQ(CFrameClock::GetFrame(), before + 1);
    EXPECT_EQ(m1.GetLastDrawnFrame(), before + 1);
    EXPECT_EQ(m1.FramesSinceDrawn(), 0u);
    // A layer the document does not name is never asked anything.
    EXPECT_EQ(hidden.coverAsked, 0);
    // 0 is what a drawing that has not been drawn reports.
    EXPECT_EQ(hidden.GetLastDrawnFrame(), 0u);
    EXPECT_EQ(mode->GetOrder().size(), 3u);
}

TEST_F(Drawings, ACoveringDrawingHidesEverythingDrawnBeforeIt)
{
    struct Case
    {
        const char* what;
        // scope ("m" or "g"), layer and whether it covers, for a, b, c, d.
        const char* placements[4][2];
        bool covers[4];
        Log expected;
    };
    const Case cases[] = {
        {"none covers",
         {{"m", "back"}, {"m", "middle"}, {"g", "middle"}, {"m", "front"}},
         {false, false, false, false},
         {"a:draw@back", "b:draw@middle", "c:draw@middle", "d:draw@front"}},
        {"a mode drawing in the middle layer",
         {{"m", "back"}, {"m", "middle"}, {"g", "middle"}, {"m", "front"}},
         {false, true, false, false},
         {"a:skip@back", "b:draw@middle", "c:draw@middle", "d:draw@front"}},
        {"a global drawing hides the mode's drawings of its own layer",
         {{"m", "back"}, {"m", "middle"}, {"g", "middle"}, {"m", "front"}},
         {false, false, true, false},
         {"a:skip@back", "b:skip@middle", "c:draw@middle", "d:draw@front"}},
        {"of two that cover, the later in draw order wins",
         {{"m", "back"}, {"m", "middle"}, {"g", "middle"}, {"m", "front"}},
         {true, false, false, true},
         {"a:skip@back", "b:skip@middle", "c:skip@middle", "d:draw@front"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        log.clear();
        // Destroying the drawings does not take their handles out of the two registries. The dead
        // ones are passed over by the next Draw, so each case sees just its own four.
        drawings.clear();
        for (int i = 0; i < 4; ++i)
        {
            // Names run from "a" to "d" in the order of the placements, matching the expected
            // logs.
            LogDrawing& d = Make(std::string(1, static_cast<char>('a' + i)));
            d.covers = c.covers[i];
            if (c.placements[i][0][0] == 'm')
                d.Register(c.placements[i][1]);
            else
                d.RegisterIn("global", c.placements[i][1]);
        }
        mode->Draw(frame);
        EXPECT_EQ(log, c.expected);
        // Every drawing was asked once before the frame began.
        for (const auto& d : drawings)
            EXPECT_EQ(d->coverAsked, 1);
    }
}

// A frame whose cover and every drawing after it are still, with the same
// drawings as last frame, is left as it stands: nothing is begun, drawn,
// skipped or swapped. Anything else draws the frame in full.
TEST_F(Drawings, AFrameLeavesItsColourUnclearedOnlyWhenADrawingOfItPaintsEveryPixel)
{
    struct Case
    {
        const char* what;
        // Layer, whether it covers and whether it paints every pixel, for a
        // and b (both of the mode).
        const char* layers[2];
        bool covers[2];
        bool paints[2];
        bool cleared;
    };
    // What counts is the drawings that really get drawn. In the third case "a" paints every pixel
    // but "b" hides it, and "b" does not paint them all, so the colour still has to be cleared.
    const Case cases[] = {
        {"none paints", {"back", "front"}, {false, false}, {false, false}, true},
        {"one paints, under another", {"back", "front"}, {false, false}, {true, false}, false},
        {"one paints, hidden by a later cover", {"back", "front"}, {false, true}, {true, false}, true},
        {"the cover paints", {"back", "front"}, {false, true}, {false, true}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        drawings.clear();
        frame.colourCleared.clear();
        for (int i = 0; i < 2; ++i)
        {
            LogDrawing& d = Make(std::string(1, static_cast<char>('a' + i)));
            d.covers = c.covers[i];
            d.paints = c.paints[i];
            d.Register(c.layers[i]);
        }
        mode->Draw(frame);
        // The list was emptied before the draw, so this also checks that exactly one frame was
        // begun.
        EXPECT_EQ(frame.colourCleared, std::vector<bool>{c.cleared});
    }
}

TEST_F(Drawings, AStillCoveredFrameIsNotDrawnAgain)
{
    // This one is left not still. It is under the cover and not seen, so it must not keep the
    // frame from being left as it stands.
    LogDrawing& below = Make("below");
    below.Register("back");
    LogDrawing& cover = Make("cover");
    cover.covers = cover.still = true;
    cover.RegisterIn("global", "middle");
    LogDrawing& above = Make("above");
    above.still = true;
    above.Register("front");
    frame.keeps = true;

    // Changes add up: each step starts from the state the earlier ones left, and whether a frame
    // can be kept depends on the frame before it, so the steps cannot be reordered freely.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool drawn;
    };
    LogDrawing* late = nullptr;
    const Step steps[] = {
        {"the first frame has nothing on screen to keep", [] {}, true},
        {"all still: kept", [] {}, false},
        {"kept again", [] {}, false},
        {"a drawing above the cover moves", [&] { above.still = false; }, true},
        {"still again", [&] { above.still = true; }, false},
        {"the frame cannot keep its picture (an event, an exposure)", [&] { frame.keeps = false; }, true},
        {"still again", [&] { frame.keeps = true; }, false},
        {"a new drawing above the cover, though still",
         [&] {
             // The new drawing is still from the start, so the redraw can only come from the set
             // of drawings having changed.
             late = &Make("late");
             late->still = true;
             late->Register("front");
         },
         true},
        {"still again", [] {}, false},
        {"a drawing above goes", [&] { late->UnregisterFrom("drawtest", "front"); }, true},
        {"no cover: a live scene is always drawn", [&] { cover.covers = false; }, true},
        {"no cover, all still: still drawn", [] {}, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change();
        const int swaps = frame.swaps;
        log.clear();
        mode->Draw(frame);
        EXPECT_EQ(frame.swaps, swaps + (step.drawn ? 1 : 0));
        // An empty log means that not even Skipped was called, which tells a kept frame from one
        // drawn with everything hidden.
        EXPECT_EQ(log.empty(), !step.drawn);
    }
}

TEST_F(Drawings, WithoutAVideoModeTheCoverPassRunsButNothingIsDrawnOrSwapped)
{
    LogDrawing& a = Make("a");
    a.Register("back");
    {
        // Destroyed at the end of the block without being unregistered, which leaves a dead handle
        // in "back".
        LogDrawing dead("dead", log);
        dead.Register("back");
        EXPECT_EQ(mode->CountHandles("back"), 2u);
    }
    // BeginFrame now returns false. The cover pass comes before it, so "a" is still asked, but no
    // Draw, Skipped or swap follows.
    frame.videoReady = false;
    mode->Draw(frame);
    EXPECT_EQ(a.coverAsked, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(frame.swaps, 0);
    EXPECT_EQ(frame.frame, 0);
    // The dead drawing's handle was pruned by the cover pass.
    EXPECT_EQ(mode->CountHandles("back"), 1u);
}

TEST_F(Drawings, WithoutAGlobalRegistryNothingHappens)
{
    LogDrawing& a = Make("a");
    a.Register("back");
    // A registry of our own, drawn once the game's records, "global"
    // included, are gone.
    CRefPtr<CDrawings> lone = CRefPtr<CDrawings>::Adopt(new CDrawings(HashName("lone")));
    // Held by the test's own reference, so this registry survives the game and can be drawn after
    // it.
    lone->Add(&a, "back");
    CSingleton<CGame>::Factory(false);
    ASSERT_EQ(CDrawings::GetGlobal(), nullptr);
    // Dropping the game orphans "a" from the mode's registry, which writes to the log; without
    // this the check below would see that line.
    log.clear();
    lone->Draw(frame);
    // Not asked even once: Draw gives up before the cover pass when there is no "global" registry.
    EXPECT_EQ(a.coverAsked, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(frame.swaps, 0);
}

TEST_F(Drawings, DrawTakesTheRegisteredFrameAndWithoutOneDrawsNothing)
{
    LogDrawing& a = Make("a");
    a.Register("back");
    CDrawings::SetFrameSource(nullptr);
    mode->Draw();
    EXPECT_TRUE(log.empty());

    s_registeredFrame = &frame;
    CDrawings::SetFrameSource(&RegisteredFrame);
    mode->Draw();
    // The source is static and the frame belongs to this fixture, so both are cleared before the
    // frame is destroyed; a later Draw() would otherwise reach a dead frame.
    CDrawings::SetFrameSource(nullptr);
    s_registeredFrame = nullptr;
    EXPECT_EQ(log, (Log{"a:draw@back"}));
    EXPECT_EQ(frame.frame, 1);
    EXPECT_EQ(frame.swaps, 1);
}

TEST_F(Drawings, RemovingFromOneScopeLeavesTheDrawingInAnother)
{
    LogDrawing& a = Make("a");
    a.Register("middle");
    a.RegisterIn("global", "middle");
    a.UnregisterFrom("drawtest", "middle");
    EXPECT_TRUE(a.IsRegistered());
    // The mode's registry no longer lists "a", yet drawing the mode also draws the "global"
    // registry, which does. Two frames give one line each.
    mode->Draw(frame);
    mode->Draw(frame);
    EXPECT_EQ(log, (Log{"a:draw@middle", "a:draw@middle"}));

    a.UnregisterFrom("global", "middle");
    EXPECT_FALSE(a.IsRegistered());
    // Removing what is not listed changes nothing.
    a.UnregisterFrom("global", "middle");
    EXPECT_FALSE(a.IsRegistered());
}

TEST_F(Drawings, RemovingOneOfTwoHandlesInALayerLeavesOne)
{
    LogDrawing& a = Make("a");
    a.Register("front");
    // A second registration is not merged with the first: the layer holds two handles and draws
    // "a" twice a frame. Remove takes out one handle a call.
    a.Register("front");
    mode->Draw(frame);
    EXPECT_EQ(log, (Log{"a:draw@front", "a:draw@front"}));
    log.clear();
    mode->Remove(&a, "front");
    EXPECT_TRUE(a.IsRegistered());
    mode->Draw(frame);
    EXPECT_EQ(log, (Log{"a:draw@front"}));
    // Null is ignored both ways: an added null would make the count 2, and a null removal that
    // took a handle would make it 0.
    mode->Add(nullptr, "front");
    mode->Remove(nullptr, "front");
    EXPECT_EQ(mode->CountHandles("front"), 1u);
}

TEST_F(Drawings, ADestroyedRegistryOrphansEachLiveHandle)
{
    LogDrawing& a = Make("a");
    LogDrawing& b = Make("b");
    CRefPtr<CDrawings> registry = CRefPtr<CDrawings>::Adopt(new CDrawings(HashName("short")));
    registry->Add(&a, "back");
    registry->Add(&a, "front");
    registry->Add(&b, "middle");
    {
        LogDrawing gone("gone", log);
        registry->Add(&gone, "back");
    }
    // This is the only reference, so the registry is destroyed here. "a" is told twice, once for
    // each of its two handles, and "gone", already dead, is not told at all.
    registry.Reset();
    // Sorted so that the check does not depend on the order in which the registry walks its
    // layers.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"a:orphaned", "a:orphaned", "b:orphaned"}));
    EXPECT_FALSE(a.IsRegistered());
    EXPECT_FALSE(b.IsRegistered());
}

TEST_F(Drawings, SkipLayerTellsEveryDrawingOfTheLayer)
{
    LogDrawing& a = Make("a");
    LogDrawing& b = Make("b");
    a.Register("back");
    b.Register("front");
    // Takes the layer's hash, where Register and Add take its name.
    mode->SkipLayer(HashName("back"));
    EXPECT_EQ(log, (Log{"a:skip@back"}));
}

TEST_F(Drawings, TheGameDocumentNamesTheLayersTheTransitionsNeedInOrder)
{
    // The shipped "draw" list, read from the build's data.
    PlatformSetInstallDir(std::filesystem::path(FROG_TEST_DATA_DIR).parent_path().string() + "/");
    CFileSystem::Factory(false);
    CFileSystem::Get();
    CRefPtr<CDrawings> registry = CRefPtr<CDrawings>::Adopt(new CDrawings(HashName("shipped")));
    registry->LoadOrder();
    const std::vector<uint32_t>& order = registry->GetOrder();
    auto at = [&order](const char* name) {
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == HashName(name))
                return static_cast<int>(i);
        // -1 sorts before every real position, so a missing "predraw" would pass the "comes
        // before" checks below. That is why each name is first checked to be present.
        return -1;
    };
    for (const char* name : {"predraw1", "predraw", "preposter", "pond", "knobs", "body", "fly", "petals", "overlays",
                             "statframe", "ui", "floaters", "border", "post", "post1", "debug", "console", "cursor",
                             "replay", "preplay"})
        EXPECT_GE(at(name), 0) << name;
    EXPECT_LT(at("predraw"), at("post"));
    EXPECT_LT(at("predraw1"), at("post1"));
    EXPECT_LT(at("predraw1"), at("predraw"));
    EXPECT_LT(at("post"), at("post1"));
    EXPECT_LT(at("post1"), at("cursor"));
}

namespace
{
// LogPart is a plain function with no state of its own, so the log it writes to is reached through
// this pointer, set only while the test draws.
Log* s_parts = nullptr;
void LogPart(const char* part)
{
    // Null marks the opening of a part and is logged as "("; the name comes when the part ends.
    s_parts->push_back(part ? part : "(");
}
} // namespace

TEST_F(Drawings, APartTimerHearsTheClearEachDrawingByItsClassAndTheSwap)
{
    LogDrawing& back = Make("back");
    LogDrawing& front = Make("front");
    LogDrawing& covered = Make("covered");
    // "covered" is registered first in the same layer, so "back" is drawn after it and hides it.
    back.covers = true;
    covered.Register("back");
    back.Register("back");
    front.RegisterIn("global", "front");

    Log parts;
    s_parts = &parts;
    CDrawings::SetPartTimer(&LogPart);
    mode->Draw(frame);
    CDrawings::SetPartTimer(nullptr);
    mode->Draw(frame);
    s_parts = nullptr;

    // Each part opens before it ends; the drawing the cover hides is none.
    const std::string drawing = typeid(LogDrawing).name();
    // Four parts of two entries each: the clear, "back", "front" and the swap. The second frame,
    // drawn with the timer removed, adds nothing here but still counts as a swap.
    EXPECT_EQ(parts, (Log{"(", "frame: clear", "(", drawing, "(", drawing, "(", "frame: swap"}));
    EXPECT_EQ(frame.swaps, 2);
}

TEST_F(Drawings, ABandPaintedLastAlongTheEdgesStandsFromTheLastFrameWhileNothingSpoilsIt)
{
    // The water paints every pixel; the frame paints a 10-pixel rim over it;
    // the pointer comes after the frame.
    LogDrawing& water = Make("water");
    water.paints = true;
    water.Register("back");
    LogDrawing& rimmed = Make("rim");
    rimmed.rim = 10;
    rimmed.Register("middle");
    LogDrawing& pointer = Make("pointer");
    pointer.Register("front");
    // Clips go into the same log as the draws, so the expected lists also fix where between the
    // draws the clip is set and lifted.
    frame.clipLog = &log;
    frame.keepsBuffer = true;

    const std::vector<std::string> whole = {"water:draw@back", "rim:draw@middle", "pointer:draw@front"};
    // The clip holds up to and including the band's own painter, so neither it nor the water
    // touches the standing band. It is lifted before the pointer, which may draw anywhere.
    const std::vector<std::string> clipped = {"clip 10,40", "water:draw@back", "rim:draw@middle", "unclip",
                                              "pointer:draw@front"};
    struct Step
    {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> expected;
    };
    // Some changes act on their own frame and some on the next. Whether the pointer stayed inside
    // is known only after it has drawn, so its frame is still clipped and the following one pays.
    // A buffer not kept, a cleared colour or a new width means the old band cannot be used now, so
    // that very frame paints it, and the one after can leave it. With the painter hidden no band
    // is painted, so the next frame has none to keep.
    const Step steps[] = {
        {"the first frame paints the band", [] {}, whole},
        {"the next leaves it, clipped until the band is painted", [] {}, clipped},
        {"the pointer spoils it this frame", [&] { pointer.inside = false; }, clipped},
        {"so the next paints it again", [&] { pointer.inside = true; }, whole},
        {"and the next leaves it", [] {}, clipped},
        {"a band of another width is painted", [&] { rimmed.rim = 12; }, whole},
        {"and so is the first width again", [&] { rimmed.rim = 10; }, whole},
        {"a back buffer not kept gets it painted", [&] { frame.keepsBuffer = false; }, whole},
        {"which the next frame keeps", [&] { frame.keepsBuffer = true; }, clipped},
        {"a cleared colour wipes it, and it is painted", [&] { water.paints = false; }, whole},
        {"which the next frame keeps too", [&] { water.paints = true; }, clipped},
        {"a cover hides the band's painter", [&] { pointer.covers = true; }, {"water:skip@back", "rim:skip@middle", "pointer:draw@front"}},
        {"and the frame after paints it", [&] { pointer.covers = false; }, whole},
        {"then it stands again", [] {}, clipped},
    };
    // The frames run on from one another in one registry, since what stands on screen from the
    // last frame is the very thing tested.
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change();
        log.clear();
        mode->Draw(frame);
        EXPECT_EQ(log, step.expected);
    }
}
