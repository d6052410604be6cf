// The game's pointer against a real GL: reading its looks, the look and its
// pressed variant drawn at a known pointer position, timed looks falling back
// to "default", the one-frame touch mark, and a receiver that never consumes.
#include "Graphics/MaterialFixture.h"

#include "Shell/Cursor.h"
#include "Shell/Input.h"
#include "Core/FrameClock.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"
#include "Graphics/View.h"

#include <SDL/SDL.h>

#include <cstdlib>

namespace
{
// Each test starts with no button held, the clock at 1000 ms and three solid materials on disk.
// The cursor is a singleton that reads its document when first fetched, so it is dropped both
// before and after a test; otherwise a test would see the looks of the one before it.
class CursorTest : public CMaterialFixture
{
protected:
    void SetUp() override
    {
        CMaterialFixture::SetUp();
        CCursor::Factory(false);
        input = CInput::Get();
        // The input outlives the cursor, and a button left held there by another test could bring
        // up the pressed look.
        input->SetFlags(0xff, false);
        CFrameClock::SetTicks(1000);
        WriteSolid("red", 0xff0000ff);
        WriteSolid("blue", 0x0000ffff);
        WriteSolid("green", 0x00ff00ff);
    }
    void TearDown() override
    {
        CCursor::Factory(false);
        input->SetFlags(0xff, false);
        CMaterialFixture::TearDown();
    }

    // Must run before the test's first CCursor::Get(), which is when the document is read.
    void WriteCursor(const std::string& looks) const
    {
        install.Write("data/cursor.xml", "<cursor>" + looks + "</cursor>");
    }

    // One frame of the cursor in a pixel view, the pointer at (x, y).
    void Frame(CCursor* cursor, float x, float y)
    {
        // The pointer has to be placed before Draw, which works from the hover position. Clearing
        // to black makes a pixel of 0 mean that nothing was drawn there.
        input->SetHover(Vector2<float>(x, y));
        ClearScreen(0x000000);
        CView screen = CView::PushScreen();
        cursor->Draw();
    }

    CInput* input = nullptr;
};

// The held mask also picks the event type: kLeft makes a press, 0 a release. The button that
// changed is the left one in both cases.
CControlEvent Press(uint8_t held)
{
    return CControlEvent::Pointer(held ? CControlEvent::kPress : CControlEvent::kRelease, 0, 0, held,
                                  CControlEvent::kLeft);
}
} // namespace

// The rectangle is relative to the pointer: it starts at minus hotspot times size and ends one
// size further on. With size 8,4 and hotspot 0.25,1, x runs from -2 to 6 and y from -4 to 0. A
// single number serves both axes, and a missing size counts as 0.5.
TEST(CursorLook, SizeHotspotColourAndUvsRepeatTheirLastField)
{
    struct
    {
        const char* attributes;
        Vector4<float> rect, colour, uvs;
    } const cases[] = {
        {"", {0, 0, 0.5f, 0.5f}, {1, 1, 1, 1}, {0, 0, 1, 1}},
        {"size=\"1\" hotspot=\"0.5\"", {-0.5f, -0.5f, 0.5f, 0.5f}, {1, 1, 1, 1}, {0, 0, 1, 1}},
        {"size=\"8,4\" hotspot=\"0.25,1\"", {-2, -4, 6, 0}, {1, 1, 1, 1}, {0, 0, 1, 1}},
        {"uvs=\"0,0,0.5\" colour=\"1,0,0,0.5\"", {0, 0, 0.5f, 0.5f}, {1, 0, 0, 0.5f}, {0, 0, 0.5f, 0.5f}},
        {"colour=\"#ff000080\"", {0, 0, 0.5f, 0.5f}, {1, 0, 0, 128 / 255.0f}, {0, 0, 1, 1}},
        // A pointer must show: no size, a picture of no area or an alpha of 0
        // (here repeated from the field before) take the defaults.
        {"size=\"-0\" uvs=\"0.5,0.5,0.5\" colour=\"1,0\"", {0, 0, 0.5f, 0.5f}, {1, 0, 0, 1}, {0, 0, 1, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        CXmlHandle document;
        ASSERT_TRUE(CXmlNode::ParseText(document, std::string("<look ") + c.attributes + " />", false));
        const CCursor::CLook look = CCursor::ReadLook(*document.Root());
        EXPECT_EQ(look.rect, c.rect);
        EXPECT_EQ(look.colour, c.colour);
        EXPECT_EQ(look.uvs, c.uvs);
        // None of the cases names a material, yet the look must still come with one.
        EXPECT_TRUE(look.material);
    }
}

TEST_F(CursorTest, LookAndPressedVariantDrawAtThePointer)
{
    WriteCursor(R"(<default material="red" size="10" /><default-p material="blue" size="10" hotspot="0.5" />)");
    CCursor* cursor = CCursor::Get();
    ASSERT_TRUE(cursor->HasLooks());
    EXPECT_EQ(cursor->GetLookName(), "default");

    // Top left corner on the pointer.
    Frame(cursor, 20, 30);
    // Size 10 with no hotspot covers x 20 to 30 and y 30 to 40, so column 29 is the last one drawn
    // and column 30 is already outside.
    EXPECT_EQ(Pixel(21, 31), 0xff000000u);
    EXPECT_EQ(Pixel(29, 39), 0xff000000u);
    EXPECT_EQ(Pixel(19, 31), 0u);
    EXPECT_EQ(Pixel(30, 39), 0u);

    // Pressed: the variant, centred. Never consumed.
    input->SetFlags(CControlEvent::kLeft, true);
    // The input's button state and the event are changed together, as with a real press, so the
    // two agree when the frame is drawn.
    EXPECT_FALSE(cursor->HandleEvent(Press(CControlEvent::kLeft)));
    Frame(cursor, 20, 30);
    // A hotspot of 0.5 moves the square to x 15 to 25 and y 25 to 35. Pixel (26, 36) lies only in
    // the default look's area, so its being black shows that the variant replaces the default and
    // is not drawn over it.
    EXPECT_EQ(Pixel(16, 26), 0x0000ff00u);
    EXPECT_EQ(Pixel(24, 34), 0x0000ff00u);
    EXPECT_EQ(Pixel(26, 36), 0u);

    input->SetFlags(CControlEvent::kLeft, false);
    EXPECT_FALSE(cursor->HandleEvent(Press(0)));
    Frame(cursor, 40, 40);
    EXPECT_EQ(Pixel(45, 45), 0xff000000u);
}

TEST_F(CursorTest, WithoutAPressedVariantPressingChangesNothing)
{
    WriteCursor(R"(<default material="red" size="10" />)");
    CCursor* cursor = CCursor::Get();
    input->SetFlags(CControlEvent::kLeft, true);
    EXPECT_FALSE(cursor->HandleEvent(Press(CControlEvent::kLeft)));
    Frame(cursor, 20, 30);
    EXPECT_EQ(Pixel(25, 35), 0xff000000u);
}

TEST_F(CursorTest, TimedLooksFallBackToDefault)
{
    WriteCursor(R"(<default material="red" size="10" /><click material="green" size="10" />)");
    CCursor* cursor = CCursor::Get();
    cursor->SetLook("click", 300);
    // The expiry is the clock plus the duration: 1000 + 300.
    EXPECT_EQ(cursor->GetLookExpiry(), 1300);
    CFrameClock::SetTicks(1200);
    cursor->SetLook("click", 300); // renews, nothing rebuilt
    // Renewing counts from now, 1200 + 300, and does not add to the 1300 still pending.
    EXPECT_EQ(cursor->GetLookExpiry(), 1500);
    CFrameClock::SetTicks(1499);
    Frame(cursor, 20, 20);
    EXPECT_EQ(Pixel(25, 25), 0x00ff0000u);
    // The expiry time itself is already too late: at 1499 the look still shows, at 1500 the same
    // Draw that notices the expiry draws the default.
    CFrameClock::SetTicks(1500);
    Frame(cursor, 20, 20);
    EXPECT_EQ(cursor->GetLookName(), "default");
    EXPECT_EQ(Pixel(25, 25), 0xff000000u);

    // Zero keeps a look until changed; an unknown look keeps the sprite.
    cursor->SetLook("click", 0);
    CFrameClock::SetTicks(999999);
    Frame(cursor, 20, 20);
    EXPECT_EQ(Pixel(25, 25), 0x00ff0000u);
    cursor->SetLook("nosuchlook", 0);
    Frame(cursor, 20, 20);
    EXPECT_EQ(Pixel(25, 25), 0x00ff0000u);
}

TEST_F(CursorTest, TouchMarkReplacesThePointerForOneFrame)
{
    WriteCursor(R"(<default material="red" size="10" /><touch material="green" size="6" hotspot="0.5" />)");
    CCursor* cursor = CCursor::Get();
    // The mark is centred on (50, 50) and covers 47 to 53. The pointer's own square would cover 10
    // to 20, so pixel (15, 15) tells whether it was left out.
    cursor->SetPosition(Vector2<float>(50, 50));
    Frame(cursor, 10, 10);
    EXPECT_TRUE(cursor->WasTouchShown());
    EXPECT_EQ(Pixel(50, 50), 0x00ff0000u);
    EXPECT_EQ(Pixel(15, 15), 0u);
    // No new position was set, so this frame goes back to the ordinary pointer.
    Frame(cursor, 10, 10);
    EXPECT_EQ(Pixel(50, 50), 0u);
    EXPECT_EQ(Pixel(15, 15), 0xff000000u);
}

TEST_F(CursorTest, NoPointerWhileTheMouseIsElsewhere)
{
    WriteCursor(R"(<default material="red" size="10" />)");
    CCursor* cursor = CCursor::Get();
    // The largest vector stands for a pointer that is not over the window.
    Frame(cursor, Vector2<float>::Max.x, Vector2<float>::Max.y);
    for (int x = 0; x < 64; x += 4)
        EXPECT_EQ(Pixel(x, x), 0u) << x;
}

TEST_F(CursorTest, NoDocumentNoPointer)
{
    // The complaint comes while the cursor is being created, so the capture has to surround the
    // first Get().
    testing::internal::CaptureStderr();
    CCursor* cursor = CCursor::Get();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cursor.xml: missing"), std::string::npos) << said;
    EXPECT_FALSE(cursor->HasLooks());
    EXPECT_FALSE(cursor->IsRegistered());
    EXPECT_FALSE(cursor->IsActive());
    Frame(cursor, 20, 20);
    EXPECT_EQ(Pixel(20, 20), 0u);
}

TEST_F(CursorTest, TheSystemPointerIsHiddenWhileThereAreLooks)
{
    // The dummy driver lets SDL's video start without a display; it must be chosen before the
    // subsystem is initialised.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    WriteCursor(R"(<default material="red" />)");
    CCursor::Get();
    // SDL_QUERY reads the state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    CCursor::Factory(false);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    // Only a touch mark: the system pointer stays.
    WriteCursor(R"(<touch material="red" />)");
    CCursor::Get();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // Dropping a cursor can change SDL's pointer state, as seen above, so it goes before the video
    // subsystem is shut down.
    CCursor::Factory(false);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("SDL_VIDEODRIVER");
}

TEST_F(CursorTest, ItSaysWhetherWhatItDrewLayInsideARectangle)
{
    WriteCursor(R"(<default material="red" size="10" /><touch material="green" size="6" hotspot="0.5" />)");
    // One cursor serves all the cases, which works because a touch mark lasts a single frame and
    // cannot leak into the next case.
    CCursor* cursor = CCursor::Get();
    // The 64-pixel screen less an 8-pixel band, from the bottom left.
    const Vector4<int> inside(8, 8, 48, 48);
    // The band is equal on all sides, so from the top left the inside also runs from 8 to 56. A
    // pointer at y 50 reaches 60 and is out; a touch mark at x 58 covers 55 to 61 and is out too.
    // When nothing is drawn the answer is true.
    const struct
    {
        const char* what;
        Vector2<float> pointer; // from the top left, as the mouse reports it
        Vector2<float> touch;   // unset: none
        bool in;
    } cases[] = {
        {"the pointer in the middle", {20, 30}, Vector2<float>::Max, true},
        {"the pointer over the left band", {2, 30}, Vector2<float>::Max, false},
        {"the pointer reaching the bottom band", {20, 50}, Vector2<float>::Max, false},
        {"the pointer reaching the top band", {20, 5}, Vector2<float>::Max, false},
        {"no pointer", Vector2<float>::Max, Vector2<float>::Max, true},
        {"the touch mark in the middle", {20, 30}, {40, 40}, true},
        {"the touch mark over the right band", {20, 30}, {58, 40}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.touch != Vector2<float>::Max)
            cursor->SetPosition(c.touch);
        Frame(cursor, c.pointer.x, c.pointer.y);
        EXPECT_EQ(cursor->DrewInside(inside), c.in);
    }
}
