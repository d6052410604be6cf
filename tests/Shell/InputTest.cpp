// Input state: counted moves, the recent-move clock, key records with their
// modifier masks, and the pointer block.
#include "Shell/Input.h"

#include "Core/Controls.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/ScopeContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Counts what waits in the controls of the game's current context. Nothing here empties that
// queue, so a test takes the count first and compares differences.
size_t Queued()
{
    return CGame::Get()->GetCurrentContext()->GetOrCreateControls()->CountQueued();
}

// Gives each test its own CInput and a clock that moves only when the test sets it, so times are
// exact and no held key, button or hold carries over.
class InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CFrameClock::SetTicks(10000);
        input = new CInput;
    }
    void TearDown() override
    {
        input->Release();
        // The clock is shared by the whole process, so it goes back to 0 for the tests that
        // follow.
        CFrameClock::SetTicks(0);
    }
    CInput* input = nullptr;
};
}

TEST_F(InputTest, OnlyMovesOfMoreThanTwoUnitsCount)
{
    input->SetPosition(Vector2<float>(10, 10)); // from (0, 0): counted at 10000
    CFrameClock::SetTicks(10400);
    // The position is stored, but the move neither restarts the clock nor becomes the point that
    // later moves are measured from. The time still runs from 10000: 499 ms later is recent, 500
    // is not.
    input->SetPosition(Vector2<float>(12, 10)); // exactly 2 units: jitter
    EXPECT_EQ(input->GetPosition(), Vector2<float>(12, 10));
    CFrameClock::SetTicks(10499);
    EXPECT_TRUE(input->MovedRecently());
    CFrameClock::SetTicks(10500);
    EXPECT_FALSE(input->MovedRecently());

    // Only 0.01 from the stored position, yet it counts, because distance is taken from the last
    // counted point. Counted at 10500, it stays recent through 10999.
    input->SetPosition(Vector2<float>(12.01f, 10)); // 2.01 units from (10, 10)
    CFrameClock::SetTicks(10999);
    EXPECT_TRUE(input->MovedRecently());
    CFrameClock::SetTicks(11000);
    EXPECT_FALSE(input->MovedRecently());
}

TEST_F(InputTest, KeysPostRecordsWithTheirModifiers)
{
    const size_t before = Queued();
    input->SetKey(304, 0, true); // left shift down
    EXPECT_TRUE(input->IsKeyDown(304));
    EXPECT_EQ(input->GetModifiers(), 0x0001u);
    input->SetKey(97, 'A', true);
    EXPECT_EQ(input->GetModifiers(), 0x0001u);
    input->SetKey(306, 0, true); // left control joins
    EXPECT_EQ(input->GetModifiers(), 0x0041u);
    input->SetKey(304, 0, false);
    EXPECT_EQ(input->GetModifiers(), 0x0040u);
    input->SetKey(306, 0, false);
    EXPECT_EQ(input->GetModifiers(), 0u);
    // One record for each of the five SetKey calls, releases included.
    EXPECT_EQ(Queued(), before + 5);

    // Codes beyond the platform's keys change nothing but are still posted.
    input->SetKey(400, 0, true);
    EXPECT_FALSE(input->IsKeyDown(400));
    EXPECT_FALSE(input->IsKeyDown(-1));
    EXPECT_EQ(Queued(), before + 6);
}

TEST_F(InputTest, ModifierTableIsComplete)
{
    const struct
    {
        int key;
        uint32_t bit;
    } table[] = {{304, 0x0001}, {303, 0x0002}, {306, 0x0040}, {305, 0x0080}, {308, 0x0100}, {307, 0x0200},
                 {310, 0x0400}, {309, 0x0800}, {300, 0x1000}, {301, 0x2000}, {313, 0x4000}};
    // The keys stay down as the loop goes on, so each check covers the whole mask: after the third
    // row it must be 0x0001 + 0x0002 + 0x0040 = 0x0043. A wrong, missing or shared bit shows at
    // its own key.
    uint32_t all = 0;
    for (const auto& entry : table)
    {
        input->SetKey(entry.key, 0, true);
        all |= entry.bit;
        EXPECT_EQ(input->GetModifiers(), all) << entry.key;
    }
    for (const auto& entry : table)
        input->SetKey(entry.key, 0, false);
    EXPECT_EQ(input->GetModifiers(), 0u);
}

TEST_F(InputTest, BlockingDropsHeldButtonsOnlyOnAChange)
{
    // Only the address matters: it tells one holder from another.
    const int holder = 0;
    input->SetFlags(CControlEvent::kLeft | CControlEvent::kRight, true);
    input->SetFlags(CControlEvent::kRight, false);
    EXPECT_TRUE(input->TestFlags(CControlEvent::kLeft));
    EXPECT_FALSE(input->TestFlags(CControlEvent::kRight | CControlEvent::kMiddle));

    input->SetBlocked(&holder, true);
    EXPECT_TRUE(input->IsBlocked());
    EXPECT_EQ(input->GetButtons(), 0);
    // A button set during the block is still recorded, which lets the next call show that a
    // repeated hold clears nothing. Ending the hold is a change again and drops the button.
    input->SetFlags(CControlEvent::kLeft, true);
    input->SetBlocked(&holder, true); // unchanged: nothing happens
    EXPECT_EQ(input->GetButtons(), CControlEvent::kLeft);
    input->SetBlocked(&holder, false);
    EXPECT_FALSE(input->IsBlocked());
    EXPECT_EQ(input->GetButtons(), 0);
}

// The tutorial and the replay each hold the pointer; whichever order they
// take, repeat and give back their holds in, the pointer is blocked exactly
// while one of them still holds it.
TEST_F(InputTest, OverlappingHoldsEndInAnyOrder)
{
    int tutorial = 0;
    int replay = 0;
    struct Change
    {
        const void* holder;
        bool on;
    };
    const Change t{&tutorial, true}, tEnd{&tutorial, false}, r{&replay, true}, rEnd{&replay, false};
    // Holds act as a set of holders, not a count. In "a hold taken twice" a count would end at 3 -
    // 2 = 1, still blocked; in "given back twice" it would reach 0 while the tutorial still holds.
    const struct
    {
        const char* name;
        std::vector<Change> changes;
        std::vector<bool> blocked; // after each change
    } cases[] = {
        {"nested", {t, r, rEnd, tEnd}, {true, true, true, false}},
        {"crossed", {t, r, tEnd, rEnd}, {true, true, true, false}},
        {"replay first, crossed", {r, t, rEnd, tEnd}, {true, true, true, false}},
        {"a hold taken twice", {t, t, r, tEnd, rEnd}, {true, true, true, true, false}},
        {"given back twice", {t, r, rEnd, rEnd, tEnd}, {true, true, true, true, false}},
        {"given back unheld", {rEnd, t, rEnd, tEnd, tEnd}, {false, true, true, false, false}},
        {"one after the other", {t, tEnd, r, rEnd}, {true, false, true, false}},
    };
    // All cases share one input, so each list must end with no hold left, and the button pressed
    // at the end is let go before the next case.
    for (const auto& c : cases)
    {
        for (size_t i = 0; i < c.changes.size(); ++i)
        {
            input->SetBlocked(c.changes[i].holder, c.changes[i].on);
            EXPECT_EQ(input->IsBlocked(), c.blocked[i]) << c.name << ", change " << i;
        }
        // Given back, the pointer answers again: the next press is kept.
        input->SetFlags(CControlEvent::kLeft, true);
        EXPECT_EQ(input->GetButtons(), CControlEvent::kLeft) << c.name;
        input->SetFlags(CControlEvent::kLeft, false);
    }
}
