// Delayed calls on the "global" clock.
#include "Core/Delay.h"

#include "Core/Game.h"
#include "Core/Scheduler.h"

#include <algorithm>
#include <iterator>

REGISTER_SINGLETON(CDelay, "global", 50)

CDelay::CDelay()
{
    ScheduleInScope("global", kIdleInterval);
}

CDelay::~CDelay() = default;

int64_t CDelay::Now()
{
    return CGame::Get()->GetGlobalContext()->GetOrCreateScheduler()->GetTime();
}

void CDelay::Add(int delayMs, CCallback* callback)
{
    if (!callback)
        return;
    m_calls.push_back(Entry{Now() + delayMs, CRefPtr<CCallback>(callback)});
    SetWakeTime();
}

void CDelay::AddSeconds(float delaySeconds, CCallback* callback)
{
    // The product is taken in float, as callers write their delays; it is
    // clamped before the conversion, since a float beyond the int range (or
    // NaN) has no int value.
    float ms = delaySeconds * 1000.0f;
    if (ms != ms)
        ms = 0.0f;
    ms = std::clamp(ms, -2147483520.0f, 2147483520.0f);
    Add(static_cast<int>(ms), callback);
}

void CDelay::SetWakeTime()
{
    const int64_t now = Now();
    int64_t wait = kIdleInterval;
    for (const Entry& entry : m_calls)
        wait = std::min(wait, entry.due - now);
    due = now + wait;
}

void CDelay::Tick(float)
{
    const int64_t now = Now();
    // std::list keeps the iterator of the entry being run valid while the
    // callback appends; the next entry is looked up after the call, so calls
    // added meanwhile are reached in this same walk.
    for (auto it = m_calls.begin(); it != m_calls.end();)
    {
        if (it->due > now)
        {
            ++it;
            continue;
        }
        CRefPtr<CCallback> callback = it->callback;
        callback->Invoke();
        it = m_calls.erase(it);
    }
    SetWakeTime();
}
