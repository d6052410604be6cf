// Timed fades; see Transition.h.
#include "Graphics/Transition.h"

#include "Core/FrameClock.h"
#include "Core/Rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A signed 64-bit time lets a start lie before tick 0: a two-second fade made at tick 100 starts
// at -1900.
long long Now()
{
    return static_cast<long long>(CFrameClock::GetTicks());
}

// Milliseconds as an int, whatever the float holds: a broken rule (a huge,
// negative or NaN duration) must not make the conversion undefined.
int ToMs(double ms)
{
    if (!(ms > 0.0))
        return 0;
    if (ms >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(ms);
}
} // namespace

// A fade is complete when its start lies one whole duration in the past. The member's address is
// taken before m_seconds has its value, which is fine because it is only read in the body.
CTransition::CTransition(float seconds) : m_duration(&m_seconds), m_seconds(seconds)
{
    m_start = Now() - DurationMs();
}

CTransition::CTransition(const std::string& ruleName)
    : m_duration(&CRules::Get()->FindFloat(ruleName)), m_seconds(0.0f)
{
    m_start = Now() - DurationMs();
}

// A pointer to the other fade's own m_seconds is aimed at this one's, or it would dangle once the
// other is gone. A pointer into the rules is shared as it is.
CTransition::CTransition(const CTransition& other)
    : m_duration(other.m_duration == &other.m_seconds ? &m_seconds : other.m_duration), m_seconds(other.m_seconds),
      m_start(other.m_start), m_direction(other.m_direction)
{
}

CTransition& CTransition::operator=(const CTransition& other)
{
    if (this != &other)
    {
        m_seconds = other.m_seconds;
        m_duration = other.m_duration == &other.m_seconds ? &m_seconds : other.m_duration;
        m_start = other.m_start;
        m_direction = other.m_direction;
    }
    return *this;
}

int CTransition::DurationMs() const
{
    return ToMs(static_cast<double>(*m_duration) * 1000.0);
}

float CTransition::Progress() const
{
    const double elapsed = static_cast<double>(Now() - m_start);
    const double span = 1000.0 * static_cast<double>(*m_duration);
    // A zero (or broken) duration is complete as soon as any time has passed.
    if (!(span > 0.0))
        return elapsed > 0.0 ? 2.0f : 0.0f;
    return static_cast<float>(elapsed / span);
}

void CTransition::Snap(float direction)
{
    m_direction = direction;
    m_start = Now() - DurationMs();
}

float CTransition::Value() const
{
    const bool in = IsIn();
    const float p = Progress();
    if (p > 1.0f)
        return in ? 1.0f : 0.0f;
    const float clamped = std::max(p, 0.0f);
    return in ? clamped : 1.0f - clamped;
}

float CTransition::SmoothValue() const
{
    const float p = std::clamp(Progress(), 0.0f, 1.0f);
    const float u = IsIn() ? p : 1.0f - p;
    return u * u * (3.0f - 2.0f * u);
}

// Moves the start so that the new direction gives the value just shown. With a 1000 ms fade in at
// 0.3, turning out counts 700 ms as covered: progress is 0.7, the value 1 - 0.7 = 0.3, and 300 ms
// remain. The value must be read before m_direction changes, since Value depends on it.
void CTransition::TurnTo(float direction)
{
    const float value = Value();
    m_direction = direction;
    const double span = static_cast<double>(*m_duration) * 1000.0;
    const double covered = IsIn() ? span * value : (1.0 - value) * span;
    m_start = Now() - ToMs(covered);
}

void CTransition::SetDirection(float direction)
{
    if (direction != m_direction)
        TurnTo(direction);
}

void CTransition::Toggle()
{
    TurnTo(IsIn() ? 0.0f : 1.0f);
}
