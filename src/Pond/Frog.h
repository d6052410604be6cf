// CFrog: the frog's visible body, one per main game. It owns the species'
// skeleton (the piece the player drags) and dresses it with the body read
// from the same species document: flaps with their blobs, eyes and tongue,
// and feet with toes. It draws the body in the drawing layer "body", its
// shadow when the board asks, and its silhouette in any stance for the hint
// picture; it blinks, ribbits with a breath, lets its feet fidget, and rides
// a spring that lets the leaf give a little under the finger.
#pragma once

#include "Core/Base.h"
#include "Core/Control.h"
#include "Core/Drawing.h"
#include "Core/RefPtr.h"
#include "Core/Scheduled.h"
#include "Core/Singleton.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "Pond/Flap.h"
#include "Pond/FrogFoot.h"
#include "Puzzle/Pose.h"
#include "Puzzle/Skeleton.h"

#include <cstdint>
#include <string>
#include <vector>

class CXmlHandle;

class CFrog : public CBase, public CControl, public CDrawing, public CUpdate, public CSingleton<CFrog>
{
public:
    CFrog();
    ~CFrog() override;

    CBase* Init() override;

    // Replaces the skeleton with the species' and, when its document has a
    // body, the flaps, feet and ribbit. False, with `reason` set, when the
    // document or its body could not be read (what was kept still follows
    // the new skeleton).
    bool LoadSpecies(const char* name, std::string* reason = nullptr);
    // Reads the species document "species/<name>" into `document` and checks
    // what a frog needs of it: a rig that holds together and a body with
    // flaps. False, with `reason` set, when it cannot make a frog.
    static bool ReadSpecies(const std::string& name, CXmlHandle& document, std::string& reason);
    CSkeleton* GetSkeleton();
    void ThrowTongue();
    void CancelTongue();

    void Draw() override;
    void DrawShadow(const Vector3<float>& lightOffset, Vector4<float>* bounds);
    void DrawPose(const CPose& pose, Vector4<float>* bounds);
    void Update(float seconds) override;

    // 0..1: how much the feet sway while the player holds a foot on its own
    // knob.
    float GetSway();
    void UpdateSpring();

    const CString& GetSpeciesName() const { return m_species; }
    std::vector<CFlap>& GetFlaps() { return m_flaps; }
    std::vector<CFrogFoot>& GetFeet() { return m_feet; }
    int64_t GetNextBlink() const { return m_nextBlink; }
    int64_t GetNextRibbit() const { return m_nextRibbit; }
    const CString& GetRibbitSound() const { return m_ribbit; }
    const Vector2<float>& GetSpringOffset() const { return m_springOffset; }
    const Vector2<float>& GetSpringVelocity() const { return m_springVelocity; }

    // A pause drawn from the range (x, y): x + r (y - x) for x < y, else x.
    static float RandomRange(const Vector2<float>& range);

private:
    // The species is loaded first wherever the body is used without one.
    void EnsureSpecies();
    // The board layer's offset of the current pond, (0, 0) without one.
    static Vector2<float> BoardOffset();

    CString m_species{"d-azureus"};
    CRefPtr<CSkeleton> m_skeleton;
    std::vector<CFlap> m_flaps;
    std::vector<CFrogFoot> m_feet;
    int64_t m_nextBlink = 0;
    int64_t m_nextRibbit = 0;
    CString m_ribbit;
    int64_t m_lastChangeCount = -1;
    Vector2<float> m_springOffset{0.0f, 0.0f};
    Vector2<float> m_springVelocity{0.0f, 0.0f};
};
