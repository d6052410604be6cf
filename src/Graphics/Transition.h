// CTransition: a fade value that runs between 0 and 1 over a duration and can
// be turned around half-way without a jump. It is not scheduled: its value is
// computed whenever it is read, from the application's frame time, so fades
// step with the one clock the tests drive.
#pragma once

#include <string>

class CTransition
{
public:
    // Its own duration in seconds. The fade starts complete and out (0).
    explicit CTransition(float seconds = 0.0f);
    // The duration is the rules' float of that name, read when first asked for
    // and kept up to date with the rules document.
    explicit CTransition(const std::string& ruleName);
    CTransition(const CTransition& other);
    CTransition& operator=(const CTransition& other);

    // Completes the fade in that direction at once (above 0.5 is in).
    void Snap(float direction);
    // Turns the fade around when the direction differs, keeping its value; the
    // time left is in proportion to the distance still to go.
    void SetDirection(float direction);
    // Turns the fade towards the opposite direction.
    void Toggle();

    // Linear value in [0, 1].
    float Value() const;
    // The value through the smoothstep u * u * (3 - 2u).
    float SmoothValue() const;

    float GetDirection() const { return m_direction; }
    bool IsIn() const { return m_direction > 0.5f; }
    float GetSeconds() const { return *m_duration; }

private:
    // The duration in milliseconds.
    int DurationMs() const;
    // Progress since the start: 0 at the start, 1 when complete (unclamped).
    float Progress() const;
    void TurnTo(float direction);

    // Points at m_seconds or at a float of the rules, which outlives fades.
    const float* m_duration;
    float m_seconds;
    long long m_start;
    float m_direction = 0.0f;
};
