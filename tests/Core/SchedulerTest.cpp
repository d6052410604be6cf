// Scope clocks and the objects they call, stepped by hand through the frame clock.
#include "Core/FrameClock.h"
#include "Core/MersenneTwister.h"
#include "Core/Scheduler.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
// Steps a scheduler through simulated time and checks when it calls its objects and with how many
// elapsed seconds. The fixture resets the shared frame clock, then each frame advances that clock
// and ticks the scheduler once. Recording objects keep the seconds passed to them, and a hook lets
// a test release or unschedule objects in the middle of a tick. The cases cover clock steps, due
// times, pauses and object lifetimes.
struct Ticker : CScheduled
{
    std::vector<float> calls;
    std::function<void()> onTick;
    void Tick(float seconds) override
    {
        calls.push_back(seconds);
        if (onTick)
            onTick();
    }
};

struct Updater : CUpdate
{
    std::vector<float> calls;
    void Update(float seconds) override { calls.push_back(seconds); }
};

class Scheduling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The frame clock and the random generator outlive a test, so both are reset before the
        // scheduler is made; it measures its first step from the ticks it finds then.
        CFrameClock::SetTicks(0);
        GlobalRandom().Seed(1234);
        scheduler = CRefPtr<CScheduler>::Adopt(new CScheduler);
    }
    void Frame(int64_t ms)
    {
        CFrameClock::Advance(ms);
        scheduler->Tick();
    }
    // Runs the clock up to `now` in small frames.
    void RunTo(int64_t now)
    {
        // Steps of 50 ms stay below the 100 ms cap, and the last one is shortened to land exactly
        // on `now`. The clock must be running: under a pause or a zero time scale this loop would
        // not end.
        while (scheduler->GetTime() < now)
            Frame(std::min<int64_t>(50, now - scheduler->GetTime()));
    }
    CRefPtr<CScheduler> scheduler;
};
} // namespace

TEST_F(Scheduling, ClockStepIsCappedScaledAndNeverBackwards)
{
    Frame(5000);
    EXPECT_EQ(scheduler->GetTime(), 100);
    scheduler->SetTimeScale(0.5f);
    Frame(30);
    EXPECT_EQ(scheduler->GetTime(), 115);
    CFrameClock::SetTicks(0); // the real clock jumps back
    scheduler->Tick();
    EXPECT_EQ(scheduler->GetTime(), 115);
    // The backward jump became the new base, so 10 ms at half scale adds 5: 115 becomes 120.
    Frame(10);
    EXPECT_EQ(scheduler->GetTime(), 120);

    // A time scale below zero, or not a number, holds the clock still.
    for (float scale : {-1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        scheduler->SetTimeScale(scale);
        Frame(50);
        EXPECT_EQ(scheduler->GetTime(), 120) << scale;
    }
}

TEST_F(Scheduling, LongRunsDoNotOverflow)
{
    // Sixty days of frame time, well past 32-bit milliseconds.
    CFrameClock::SetTicks(int64_t(60) * 24 * 3600 * 1000);
    // A new scheduler starts at 0 from the current ticks. The one from SetUp would see a huge
    // first step, capped at 100 ms, and end at 325 instead of 250.
    scheduler = CRefPtr<CScheduler>::Adopt(new CScheduler);
    for (int i = 0; i < 10; ++i)
        Frame(25);
    EXPECT_EQ(scheduler->GetTime(), 250);
}

TEST_F(Scheduling, FirstCallsSpreadOverOneInterval)
{
    RunTo(1000);
    std::vector<CRefPtr<Ticker>> tickers;
    for (int i = 0; i < 50; ++i)
    {
        tickers.push_back(CRefPtr<Ticker>::Adopt(new Ticker));
        scheduler->Add(tickers.back().Get(), 100);
        EXPECT_GE(tickers.back()->due, 1000);
        EXPECT_LE(tickers.back()->due, 1100);
    }
    CRefPtr<Ticker> now = CRefPtr<Ticker>::Adopt(new Ticker);
    // With no interval to spread over, the first call is due at once.
    scheduler->Add(now.Get(), 0);
    EXPECT_EQ(now->due, 1000);
}

TEST_F(Scheduling, ElapsedSecondsAreCappedAtTwoIntervals)
{
    RunTo(300);
    CRefPtr<Ticker> t = CRefPtr<Ticker>::Adopt(new Ticker);
    scheduler->Add(t.Get(), 100);
    // The first call falls due between 300 and 400, so it has happened by now wherever the random
    // spread put it.
    RunTo(400);
    ASSERT_FALSE(t->calls.empty());
    EXPECT_FLOAT_EQ(t->calls.front(), 0.2f); // last was 0: capped at 2 x 100 ms
}

TEST_F(Scheduling, ObjectMovedToAClockBehindGetsNoNegativeTime)
{
    RunTo(5000);
    CRefPtr<Ticker> t = CRefPtr<Ticker>::Adopt(new Ticker);
    scheduler->Add(t.Get(), 0);
    Frame(1);
    ASSERT_EQ(t->calls.size(), 1u);
    // Clearing the flag lets the next frame drop the entry before the object joins another
    // scheduler.
    t->scheduled = false;
    Frame(1);

    CRefPtr<CScheduler> younger = CRefPtr<CScheduler>::Adopt(new CScheduler);
    younger->Add(t.Get(), 100);
    // Forces a call on the first tick. The object was last called at about 5001 and this clock
    // reads 10, so the difference is negative and must become 0.
    t->due = 0;
    t->calls.clear();
    CFrameClock::Advance(10);
    younger->Tick();
    EXPECT_EQ(t->calls, (std::vector<float>{0.0f}));
}

TEST_F(Scheduling, FarBehindObjectRunsOnceAndCatchesUp)
{
    CRefPtr<Ticker> t = CRefPtr<Ticker>::Adopt(new Ticker);
    scheduler->Add(t.Get(), 100);
    RunTo(5000);
    t->calls.clear();
    t->due = 1000;
    Frame(1);
    EXPECT_EQ(t->calls.size(), 1u);
    // At 5001 the next call is due at 5002, not 1100, so missed intervals are not replayed one by
    // one.
    EXPECT_EQ(t->due, scheduler->GetTime() + 1);
}

TEST_F(Scheduling, IntervalZeroGetsZeroSecondsOncePerMillisecond)
{
    CRefPtr<Ticker> t = CRefPtr<Ticker>::Adopt(new Ticker);
    scheduler->Add(t.Get(), 0);
    Frame(20);
    Frame(20);
    // Each 20 ms frame gives one call, and the cap of two intervals is 0 here, hence zero seconds.
    EXPECT_EQ(t->calls, (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(Scheduling, PauseFreezesTheClockAndForgetsPausedTime)
{
    CRefPtr<Ticker> t = CRefPtr<Ticker>::Adopt(new Ticker);
    scheduler->Add(t.Get(), 0);
    Frame(50);
    const size_t before = t->calls.size();
    {
        CRefPtr<CPause> outer = CPause::Create(scheduler.Get());
        CRefPtr<CPause> inner = CPause::Create(scheduler.Get());
        // Pauses nest: releasing the first leaves the clock stopped while the second is held.
        outer.Reset();
        Frame(50);
        Frame(50);
        EXPECT_EQ(scheduler->GetTime(), 50);
        EXPECT_EQ(t->calls.size(), before);
    }
    EXPECT_FALSE(scheduler->IsPaused());
    Frame(30);
    // Only the 30 ms after the pause count: 50 + 30, without the 100 ms spent paused.
    EXPECT_EQ(scheduler->GetTime(), 80);
}

TEST_F(Scheduling, PauseOutlivingItsSchedulerIsHarmless)
{
    CRefPtr<CPause> pause = CPause::Create(scheduler.Get());
    scheduler.Reset();
    pause.Reset();
}

TEST_F(Scheduling, DeadAndUnscheduledObjectsAreDropped)
{
    CRefPtr<Ticker> killer = CRefPtr<Ticker>::Adopt(new Ticker);
    CRefPtr<Ticker> victim = CRefPtr<Ticker>::Adopt(new Ticker);
    CRefPtr<Ticker> quitter = CRefPtr<Ticker>::Adopt(new Ticker);
    scheduler->Add(killer.Get(), 0);
    scheduler->Add(victim.Get(), 0);
    scheduler->Add(quitter.Get(), 0);
    // The victim is released while the scheduler is still working through the same tick.
    killer->onTick = [&] { victim.Reset(); };
    quitter->onTick = [&] { quitter->scheduled = false; };
    Frame(10);
    Frame(10);
    EXPECT_EQ(killer->calls.size(), 2u);
    EXPECT_EQ(quitter->calls.size(), 1u);
    EXPECT_FALSE(scheduler->Contains(quitter.Get()));
}

TEST_F(Scheduling, ObjectSurvivesReleasingItselfDuringItsTick)
{
    Ticker* raw = new Ticker;
    CRefPtr<Ticker> holder = CRefPtr<Ticker>::Adopt(raw);
    scheduler->Add(raw, 0);
    raw->onTick = [&] {
        // Drops the test's only reference; the hook itself lives in the object, so the scheduler
        // must keep it alive until the call returns.
        holder.Reset();
        raw->calls.push_back(-1); // still alive inside its own call
    };
    Frame(10);
    EXPECT_FALSE(holder);
    Frame(10); // its entry is gone; nothing is called
}

TEST_F(Scheduling, UpdatesRunOnTheirOwnListAndVanishWhenDestroyed)
{
    auto* u = new Updater;
    scheduler->AddUpdate(u, 0);
    Frame(10);
    EXPECT_EQ(u->calls.size(), 1u);
    delete u;
    // Deleting the object must have removed its entry, or this frame would call freed memory.
    Frame(10);
}
