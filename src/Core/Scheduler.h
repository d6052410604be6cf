// A scope's clock and the objects it calls. The clock follows the frame clock
// in steps of at most 100 ms, never backwards, scaled by the time scale, and
// stands still while any CPause holds the scheduler.
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/Scheduled.h"

#include <cstdint>
#include <list>

class CScheduler : public CBase
{
public:
    static constexpr int64_t kMaxStep = 100;
    // Largest scaled step the clock takes in one frame.
    static constexpr float kMaxScaledStep = 1.0e9f;

    CScheduler();
    ~CScheduler() override;

    void Add(CScheduled* object, int intervalMs);
    void AddUpdate(CUpdate* object, int intervalMs);

    // One frame: step the clock, then call every due object.
    void Tick();

    // Counted pause: true adds one, false removes one. Time spent paused never
    // reaches the clock.
    void Pause(bool pause);
    bool IsPaused() const { return m_pauseCount > 0; }

    bool Contains(const CScheduled* object) const;

    int64_t GetTime() const { return m_now; }
    float GetTimeScale() const { return m_timeScale; }
    void SetTimeScale(float scale) { m_timeScale = scale; }

private:
    void AdvanceClock();
    template <class T, class Call>
    void RunDue(std::list<CWeakPtr<T>>& entries, Call call);

    float m_timeScale = 1.0f;
    std::list<CWeakPtr<CScheduled>> m_scheduled;
    std::list<CWeakPtr<CUpdate>> m_updates;
    int64_t m_now = 0;
    int64_t m_lastReal = 0;
    int m_pauseCount = 0;
};

// Holds a scheduler still for as long as it lives.
class CPause : public CBase
{
public:
    static CRefPtr<CPause> Create(CScheduler* scheduler);

    explicit CPause(CScheduler* scheduler);
    ~CPause() override;

    void SetActive(bool active);
    bool IsActive() const { return m_active; }

private:
    bool m_active = true;
    CWeakPtr<CScheduler> m_scheduler;
};
