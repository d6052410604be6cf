#include "Core/Scheduler.h"

#include "Core/FrameClock.h"
#include "Core/MersenneTwister.h"

#include <algorithm>

CScheduler::CScheduler() : m_lastReal(CFrameClock::GetTicks()) {}

CScheduler::~CScheduler() = default;

namespace
{
// Objects added together spread their first calls over one interval.
template <class T>
void Arm(T* object, int intervalMs, int64_t now)
{
    object->interval = intervalMs;
    int64_t offset = 0;
    if (intervalMs > 0)
        offset = GlobalRandom().Next() % (static_cast<uint32_t>(intervalMs) + 1u);
    object->due = now + offset;
    object->scheduled = true;
}
} // namespace

void CScheduler::Add(CScheduled* object, int intervalMs)
{
    if (!object)
        return;
    Arm(object, intervalMs, m_now);
    m_scheduled.emplace_back(object);
}

void CScheduler::AddUpdate(CUpdate* object, int intervalMs)
{
    if (!object)
        return;
    Arm(object, intervalMs, m_now);
    // One that stopped but was not yet dropped is still listed: armed again,
    // it would otherwise run twice a round.
    if (std::none_of(m_updates.begin(), m_updates.end(), [object](const CWeakPtr<CUpdate>& e) { return e.Get() == object; }))
        m_updates.emplace_back(object);
}

void CScheduler::Pause(bool pause)
{
    m_pauseCount += pause ? 1 : -1;
    m_lastReal = CFrameClock::GetTicks();
}

bool CScheduler::Contains(const CScheduled* object) const
{
    return std::any_of(m_scheduled.begin(), m_scheduled.end(),
                       [object](const CWeakPtr<CScheduled>& e) { return e.Get() == object; });
}

void CScheduler::AdvanceClock()
{
    const int64_t real = CFrameClock::GetTicks();
    // A hitch or a clock that jumps back never makes the scope clock leap or
    // run backwards.
    const int64_t step = std::clamp<int64_t>(real - m_lastReal, 0, kMaxStep);
    // Nor does a negative or NaN time scale; a huge one is held to a range the
    // conversion can represent.
    const float scaled = static_cast<float>(step) * m_timeScale;
    if (scaled > 0.0f)
        m_now += static_cast<int64_t>(std::min(scaled, kMaxScaledStep));
    m_lastReal = real;
}

template <class T, class Call>
void CScheduler::RunDue(std::list<CWeakPtr<T>>& entries, Call call)
{
    for (;;)
    {
        auto due = entries.end();
        for (auto it = entries.begin(); it != entries.end();)
        {
            T* object = it->Get();
            if (!object || !object->scheduled)
            {
                it = entries.erase(it);
                continue;
            }
            if (object->due <= m_now)
            {
                due = it;
                break;
            }
            ++it;
        }
        if (due == entries.end())
            return;

        T* object = due->Get();
        const int64_t elapsed = m_now - object->last;
        object->last = m_now;
        object->due += object->interval;
        if (object->due <= m_now)
            object->due = m_now + 1;
        // Due objects take turns.
        entries.splice(entries.end(), entries, due);

        // Never more than two intervals, so a hitch gives no huge step; never
        // below 0, for an object whose last call was on a clock further ahead
        // (it was scheduled in another scope before).
        const int64_t capped =
            std::max<int64_t>(0, std::min<int64_t>(2 * static_cast<int64_t>(object->interval), elapsed));
        call(object, static_cast<float>(capped) * 0.001f);
        // The call may have changed the list: scan again from the start.
    }
}

void CScheduler::Tick()
{
    if (m_pauseCount > 0)
        return;
    AdvanceClock();

    // Hold a count so a scheduled object survives its own call.
    RunDue(m_scheduled, [](CScheduled* object, float seconds) {
        CRefPtr<CScheduled> hold(object);
        object->Tick(seconds);
    });
    // An update is held only weakly: nothing of it is touched after the call.
    RunDue(m_updates, [](CUpdate* object, float seconds) { object->Update(seconds); });
}

CRefPtr<CPause> CPause::Create(CScheduler* scheduler)
{
    return CRefPtr<CPause>::Adopt(new CPause(scheduler));
}

CPause::CPause(CScheduler* scheduler) : m_scheduler(scheduler)
{
    if (scheduler)
        scheduler->Pause(true);
}

CPause::~CPause()
{
    SetActive(false);
    m_scheduler.Reset();
}

void CPause::SetActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (CScheduler* scheduler = m_scheduler.Get())
        scheduler->Pause(active);
}
