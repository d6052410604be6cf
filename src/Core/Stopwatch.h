// Measures elapsed time on the application's millisecond frame clock. The
// current time is passed in, so the stopwatch works without an application
// object and tests can step time by hand.
#pragma once

#include <cstdint>

class CStopwatch
{
public:
    void Start(uint32_t nowMs) { m_startMs = nowMs; }
    // Starts again from now and returns the new start time.
    uint32_t Restart(uint32_t nowMs)
    {
        m_startMs = nowMs;
        return m_startMs;
    }
    // Unsigned arithmetic keeps this right across the clock's wrap-around.
    uint32_t ElapsedMs(uint32_t nowMs) const { return nowMs - m_startMs; }
    float ElapsedSeconds(uint32_t nowMs) const { return static_cast<float>(ElapsedMs(nowMs)) * 0.001f; }

    uint32_t StartMs() const { return m_startMs; }

private:
    uint32_t m_startMs = 0;
};
