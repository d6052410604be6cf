// What the skeleton needs of the shell while it is played: the pointer and
// its button, the cursor, the gesture recogniser, sounds, floating tips and
// the pond's lit knobs, and a receiver that feeds it pointer records. The
// shell installs its own host; without one the pointer reads as released and
// far away and every request is ignored, so tools and tests run the skeleton
// with no display.
#pragma once

#include "Core/Base.h"
#include "Core/MathsConstants.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"

#include <vector>

class CSkeleton;

class CSkeletonHost
{
public:
    virtual ~CSkeletonHost() = default;

    // Whether the left button (a finger) is down.
    virtual bool IsButtonDown() { return false; }
    virtual bool IsFocused() { return true; }
    // The pointer in view units, the units of the joints.
    virtual Vector2<float> GetPointer() { return Vector2<float>(kMaxFloat, kMaxFloat); }
    // Where the pointer rests, held or not, in the same units: what the
    // cursor's look answers to. A finger is only seen while it touches, so
    // by default this is the pointer itself.
    virtual Vector2<float> GetHover() { return GetPointer(); }
    virtual void SetCursorLook(const char* /*look*/, int /*timeoutMs*/) {}
    // The swipe recogniser's stroke starts again here, so a drag of a foot is
    // not taken for a swipe.
    virtual void ResetGestureStart() {}
    // The trail and sound of the swipe just recognised.
    virtual void ShowGestureFeedback() {}
    virtual void PlaySound(const char* /*name*/) {}
    // A floating tip with the dictionary text of `textKey`, beside the pointer.
    virtual void ShowTip(const char* /*textKey*/) {}
    // The pond lights the knobs of these cells (none: all go out).
    virtual void SetEnticeTargets(const std::vector<Vector2<float>>& /*cells*/) {}
    // Makes the receiver that hands the skeleton its pointer records and
    // commands; the skeleton holds it for as long as it lives.
    virtual CRefPtr<CBase> Connect(CSkeleton& /*skeleton*/) { return CRefPtr<CBase>(); }

    // The installed host, or the silent one.
    static CSkeletonHost& Get();
    // Null goes back to the silent host. The caller keeps `host` alive.
    static void Set(CSkeletonHost* host);
};
