// CDelay: callbacks run once at a time on the "global" clock, so game code can
// ask for an action some time later without a timer of its own. It sleeps in
// the "global" scheduler until its earliest pending call is due.
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/Scheduled.h"
#include "Core/Singleton.h"

#include <cstdint>
#include <list>

class CDelay : public CScheduled, public CSingleton<CDelay>
{
public:
    // The longest it sleeps with nothing pending: ten hours.
    static constexpr int kIdleInterval = 36000000;

    CDelay();
    // Pending callbacks are released without running.
    ~CDelay() override;

    // Runs `callback` once `delayMs` have passed on the "global" clock; a delay
    // of 0 or less runs it at the next tick.
    void Add(int delayMs, CCallback* callback);
    // The same with the delay in seconds, truncated to whole milliseconds.
    void AddSeconds(float delaySeconds, CCallback* callback);

    void Tick(float seconds) override;

private:
    struct Entry
    {
        int64_t due;
        CRefPtr<CCallback> callback;
    };

    static int64_t Now();
    // Keeps the own due time on the earliest pending call.
    void SetWakeTime();

    // In the order added; entries that come due together run in that order.
    std::list<Entry> m_calls;
};
