// Delayed calls on the "global" clock, stepped by hand through the frame clock.
#include "Core/Delay.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/Scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
struct Call : CCallback
{
    // The action is held by value, so a lambda passed in lives as long as the call does.
    explicit Call(std::function<void()> action) : action(std::move(action)) {}
    ~Call() override { ++s_released; }
    void Invoke() override { action(); }
    std::function<void()> action;
    // Counted in the destructor, apart from running, so a test can tell a freed call from one that
    // ran. It is static and outlives each test, hence the reset in SetUp.
    static inline int s_released = 0;
};

class Delays : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CFrameClock::SetTicks(0);
        Call::s_released = 0;
        delay = CDelay::Get();
    }
    void TearDown() override
    {
        CSingleton<CDelay>::Factory(false);
        CSingleton<CGame>::Factory(false);
    }

    int64_t Now() { return CGame::Get()->GetGlobalContext()->GetOrCreateScheduler()->GetTime(); }

    // Frames of at most 100 ms until the "global" clock reaches `time`.
    void RunTo(int64_t time)
    {
        // The last step is cut to what remains, so the clock lands on `time` exactly. From 100,
        // RunTo(599) takes four steps of 100 and one of 99. A time already reached does nothing.
        while (Now() < time)
        {
            CFrameClock::Advance(std::min<int64_t>(100, time - Now()));
            CGame::Get()->Tick();
        }
    }

    CRefPtr<Call> MakeCall(std::function<void()> action)
    {
        // The temporary lasts until the end of the calling statement, which keeps the pointer from
        // Get() good during Add.
        return CRefPtr<Call>(new Call(std::move(action)));
    }

    CDelay* delay = nullptr;
    std::vector<std::string> ran;
};
} // namespace

TEST_F(Delays, IdleSleepsTenHours)
{
    RunTo(100);
    delay->Tick(0.0f);
    EXPECT_EQ(delay->due, Now() + 36000000);
}

TEST_F(Delays, WakesForTheEarliestAndRunsEachAtItsTime)
{
    RunTo(100);
    delay->Add(2000, MakeCall([this] { ran.push_back("late@" + std::to_string(Now())); }).Get());
    delay->Add(500, MakeCall([this] { ran.push_back("early@" + std::to_string(Now())); }).Get());
    // Added at 100, the calls fall due at 2100 and 600; the one added second sets the wake time.
    EXPECT_EQ(delay->due, 600);
    RunTo(599);
    EXPECT_TRUE(ran.empty());
    RunTo(600);
    EXPECT_EQ(ran, (std::vector<std::string>{"early@600"}));
    EXPECT_EQ(delay->due, 2100);
    RunTo(2100);
    EXPECT_EQ(ran, (std::vector<std::string>{"early@600", "late@2100"}));
    EXPECT_EQ(Call::s_released, 2);
}

TEST_F(Delays, SecondsAreTruncatedToWholeMilliseconds)
{
    RunTo(100);
    // 1.9999f gives 1999.9 ms, cut to 1999. 2.3f is slightly below 2.3, so 2300 needs the product
    // rounded as a float; in double it would be cut to 2299. A negative delay gives a wake time in
    // the past.
    const struct
    {
        float seconds;
        int64_t wake;
    } cases[] = {
        {1.9999f, 1999},
        {2.3f, 2300},
        {0.0f, 0},
        {-5.0f, -5000},
    };
    for (const auto& c : cases)
    {
        CRefPtr<Call> call = MakeCall([] {});
        delay->AddSeconds(c.seconds, call.Get());
        EXPECT_EQ(delay->due - Now(), c.wake) << c.seconds;
        delay->Tick(0.0f); // runs whatever is due, so the next case starts clean
        // 2300 ms is the longest wait in the table, so a call that was not due at the Tick above
        // has run by now.
        RunTo(Now() + 2300);
    }
    // Far beyond the int range: clamped, not undefined.
    delay->AddSeconds(1e30f, MakeCall([] {}).Get());
    // Even the largest int of milliseconds, about 24 days, is longer than the ten-hour idle sleep,
    // so the idle sleep sets the wake time.
    EXPECT_EQ(delay->due, Now() + 36000000);
}

TEST_F(Delays, ZeroDelayAddedByACallbackRunsInTheSameTick)
{
    RunTo(100);
    delay->Add(0, MakeCall([this] {
                   ran.push_back("first");
                   delay->Add(0, MakeCall([this] { ran.push_back("second"); }).Get());
               }).Get());
    // One millisecond is a single Tick, so "second" cannot have run in a later one.
    RunTo(101);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(Delays, PendingCallsAreReleasedUnrunWithTheDelay)
{
    delay->Add(1000, MakeCall([this] { ran.push_back("never"); }).Get());
    CSingleton<CDelay>::Factory(false);
    EXPECT_EQ(Call::s_released, 1);
    EXPECT_TRUE(ran.empty());
}
