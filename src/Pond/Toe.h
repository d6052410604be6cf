// CToe: one toe of a frog's foot, a thin picture running from the foot's
// joint to the toe tip. A toe takes a new angle at once (following the held
// foot) or steps there over its period after its phase delay (a fidget),
// lifting its tip on the way; a lifted foot curls its toes from their "down"
// toward their "up" angle. Toes cast shadows and show in the silhouette.
#pragma once

#include "Core/Vector.h"
#include "Graphics/Material.h"
#include "Graphics/QuadList.h"

#include <cstdint>

class CXmlNode;

class CToe
{
public:
    enum Mode
    {
        kIdle = 0,
        kFollowing = 1,
        kStepping = 2,
    };
    static constexpr float kUnset = 3.4028235e38f;

    // Reads the "toe" element and its type from the toe library ("toes"
    // beside the foot, under "feet"); a toe of an unknown type keeps its
    // defaults and has no picture.
    void Load(CXmlNode& element);
    // Reads the rules toes use again (the rules may have been reloaded).
    static void LoadRules();
    void Aim(const Vector2<float>& direction, int mode);
    // The step's angle now; `lift` gets the tip's lift in degrees.
    float GetAngle(float* lift) const;
    void Update(const Vector3<float>& position, const Vector3<float>& base, float sway);
    // Mode 0 and 1 place what Update worked out (1 moved by the pass's light
    // offset `v`); mode 2 lays the toe out along the direction `v`.
    void Draw(int mode, const Vector3<float>& v, Vector4<float>* bounds);

    void SetPosition(const Vector3<float>& position) { m_position = position; }
    int GetMode() const { return m_mode; }
    float GetFromAngle() const { return m_from; }
    float GetToAngle() const { return m_to; }
    float GetCurrentAngle() const { return m_current; }
    float GetTipHeight() const { return m_tipHeight; }
    const Vector2<float>& GetTip() const { return m_tip; }
    bool IsShadowVisible() const { return m_shadowVisible; }
    bool HasPicture() const { return m_hasPicture; }
    const CQuadList& GetMainQuads() const { return m_main; }
    int64_t GetStepStart() const { return m_stepStart; }

private:
    void Lay(CQuadList& quads, const Vector2<float>& from, const Vector2<float>& to) const;

    float m_from = kUnset;
    float m_to = kUnset;
    float m_angleDown = 0.0f;
    float m_angleUp = 0.0f;
    float m_current = 0.0f;
    float m_length = 0.0f;
    int m_mode = kIdle;
    int64_t m_stepStart = 0;
    int m_phase = 0;
    float m_period = 0.0f;
    CQuadList m_main;
    CQuadList m_shadow;
    float m_radius = 0.0f;
    float m_halfWidth = 0.0f;
    float m_span = 0.0f;
    Vector3<float> m_position{0.0f, 0.0f, 0.0f};
    Vector2<float> m_tip{0.0f, 0.0f};
    float m_tipHeight = 0.0f;
    bool m_shadowVisible = false;
    bool m_shadowWhenDown = false;
    bool m_hasPicture = false;
};
