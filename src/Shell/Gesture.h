// CGesture: turns left-button strokes into swipes. A stroke that is long and
// straight enough becomes the command "_gesture" with the value "swipeleft",
// "swiperight", "swipeup" or "swipedown". It watches strokes without taking
// them from other receivers (it never consumes a move or a release); it
// swallows only presses in the margins along the screen's edges. On request
// it shows the last swipe as a trail of particles and plays the sound named
// after it.
//
// Tuned by the rules "gesture/swipelength" (0 switches everything off),
// "gesture/swipeaspect", "gesture/feedbackspeed" and "gesture/modalborder",
// read at each use.
#pragma once

#include "Core/Control.h"
#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/Singleton.h"
#include "Core/Vector.h"

#include <string>
#include <vector>

class CParticles;

class CGesture : public CBase, public CControl, public CSingleton<CGesture>
{
public:
    CGesture();
    ~CGesture() override;

    // Registers the receiver "gesture" in the "global" scope when swipes are
    // switched on.
    CBase* Init() override;

    // Every left press reaches OnLeftDown.
    bool HitTest(const CControlEvent& e) override;
    bool OnMove(const CControlEvent& e) override;
    bool OnLeftDown(const CControlEvent& e) override { return OnPress(e); }
    bool OnLeftUp(const CControlEvent& e) override { return OnRelease(e); }

    // Starts a stroke; true (consumed) for a press inside a margin.
    bool OnPress(const CControlEvent& e);
    // Ends the stroke and posts its swipe, if it is one; never consumes.
    bool OnRelease(const CControlEvent& e);

    // The stroke under way can no longer become a swipe (a foot was grabbed).
    void ResetStart();
    // Shows the last swipe as a particle trail and plays its sound.
    void ShowFeedback();

    // Rule "gesture/swipelength": 0 switches swipes off.
    static float SwipeLength();

    const Vector2<float>& GetStart() const { return m_start; }
    const Vector2<float>& GetEnd() const { return m_end; }
    const std::vector<Vector2<float>>& GetTrail() const { return m_trail; }
    const std::string& GetGestureName() const { return m_name; }
    CParticles* GetTrailParticles() const { return m_particles.Get(); }
    bool HasStroke() const { return m_start != Vector2<float>::Max; }

private:
    void Grow(const Vector2<float>& point);

    Vector2<float> m_boxMin;
    Vector2<float> m_boxMax;
    Vector2<float> m_start;
    Vector2<float> m_end;
    std::vector<Vector2<float>> m_trail;
    CRefPtr<CParticles> m_particles;
    std::string m_name;
};
