// CFrogFoot: one foot of the frog, a skeleton joint with a fan of toes. It
// keeps a facing that points away from the body: while the frog stands
// still it now and then fidgets (turns a little, toes stepping one after
// the other), the sooner the further it is turned from its natural facing;
// while the player holds it (or before it has a facing) its toes follow the
// natural facing at once, swaying while the held foot rests on its own knob.
#pragma once

#include "Core/Vector.h"
#include "Core/Base.h"
#include "Core/WeakPtr.h"
#include "Pond/Toe.h"

#include <cstdint>
#include <vector>

class CSkeleton;
class CXmlNode;

class CFrogFoot
{
public:
    void Load(CSkeleton* skeleton, CXmlNode& element);
    // Reads the rules feet use again (the rules may have been reloaded).
    static void LoadRules();
    // The joint's outward direction (turned toward the body's axis for an
    // ankle), unit length.
    Vector2<float> GetDirection() const;
    void Update(float sway);
    void ResetDirection();
    void DrawToes(int mode, const Vector3<float>& offset, Vector4<float>* bounds);

    // Follows another skeleton (a species that brings no feet of its own).
    void SetSkeleton(CSkeleton* skeleton);
    CSkeleton* GetSkeleton() const;
    int GetJoint() const { return m_joint; }
    const Vector2<float>& GetFacing() const { return m_direction; }
    std::vector<CToe>& GetToes() { return m_toes; }
    int64_t GetFidgetTime() const { return m_fidgetTime; }

private:
    CWeakPtr<CBase> m_skeleton;
    int m_joint = 0;
    bool m_ankle = false;
    Vector2<float> m_direction{0.0f, 0.0f};
    std::vector<CToe> m_toes;
    int64_t m_fidgetTime = 0;
};
