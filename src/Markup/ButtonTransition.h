// Button transitions: an animated change of a button's whole look between
// numbered states, laid over its own frame animation. The one kind, the grow,
// starts a button as a flattened green bud (state 1) and grows it into its
// full look (state 0) after a delay, so that a row of buttons can sprout one
// after another. While a transition is away from state 0 its button cannot
// be hovered, pressed or activated.
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"

#include <cstdint>

class CButtonRecord;

class CButtonTransition : public CBase
{
public:
    // Eases the look and applies it to the colour, the quad rectangle
    // (x0, y0, x1, y1) and the uv rectangle (left, top, right, bottom).
    virtual void Apply(CButtonRecord& record, Vector4<float>& colour, Vector4<float>& rect, Vector4<float>& uvs) = 0;
    // The change to `target` begins `delay` seconds from now on the current
    // scope's clock; returns the start time.
    virtual int32_t Start(int target, float delay);
    virtual bool IsActive() const = 0;

    int32_t GetStartTime() const { return m_startTime; }
    int32_t GetCurrentState() const { return m_current; }
    int32_t GetTargetState() const { return m_target; }

protected:
    int32_t m_startTime = 0;
    int32_t m_current = 1;
    int32_t m_target = 1;
};

class CButtonTransitionGrow : public CButtonTransition
{
public:
    static CRefPtr<CButtonTransitionGrow> Create();

    void Apply(CButtonRecord& record, Vector4<float>& colour, Vector4<float>& rect, Vector4<float>& uvs) override;
    bool IsActive() const override { return m_current != 0 || m_target != 0; }

    // The eased share of the change at `ms` past the start: 0 before the
    // start, 1 at and after the end. A duration of zero or less ends the
    // change at once.
    static float Progress(int64_t ms, float durationSeconds);

private:
    static const Vector4<float> kRect[2];
    static const Vector4<float> kUvs[2];
    static const Vector4<float> kColour[2];
};
