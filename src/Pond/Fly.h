// CFly: the fly of the play screen. It flies in from outside the view when a
// puzzle starts, lands on a resting spot in front of the frog's goal stance,
// plays small weighted random animations while it rests (turning to face the
// frog, preening), takes off when the frog comes near, spirals back in, and
// is eaten by the tongue on a win. Its look and animations come from the
// "fly" element of the board layer.
//
// Positions are board cells; angles are degrees, the angle of a direction
// (x, y) being atan2(x, -y): 0 up the board, 90 to the right.
#pragma once

#include "Core/Base.h"
#include "Core/Drawing.h"
#include "Core/Scheduled.h"
#include "Core/Singleton.h"
#include "Core/Vector.h"
#include "Graphics/QuadList.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CXmlNode;

class CFly : public CBase, public CDrawing, public CUpdate, public CSingleton<CFly>
{
public:
    enum State
    {
        kStart = 0,
        kResting = 1,
        kFlying = 2,
        kEaten = 3,
    };

    struct Step
    {
        Vector4<float> uvs{0.0f, 0.0f, 0.0f, 0.0f};
        int durationMs = 0;
        float rotation = 0.0f;
    };
    struct Action
    {
        float weight = 1.0f;
        std::vector<Step> steps;
    };

    CFly();
    ~CFly() override;
    CBase* Init() override;

    // Reads the board's "fly" element, then places the fly off screen.
    void Load(CXmlNode& element);
    // Home in front of the goal stance; the fly outside the view behind the
    // start stance, so it flies in.
    void PlaceOffscreen();
    // At home, resting.
    void Reset();
    // 0: eaten. Anything else: an eaten fly flies again.
    void SetState(int state);
    // The body alone at a board point (the tongue carries the caught fly).
    void DrawAt(const Vector2<float>& position);

    void Update(float seconds) override;
    void Draw() override;

    // Any joint of the frog within half a cell.
    bool FrogNear() const;
    // The push away from a point within 0.6 cells: 1 at the point, falling to 0.
    Vector2<float> Repel(const Vector2<float>& point) const;

    int GetState() const { return m_state; }
    const Vector2<float>& GetPosition() const { return m_position; }
    const Vector2<float>& GetHome() const { return m_home; }
    const Vector2<float>& GetVelocity() const { return m_velocity; }
    float GetHeight() const { return m_height; }
    float GetHeading() const { return m_heading; }
    const CQuadList& GetBody() const { return m_body; }
    const CQuadList& GetShadow() const { return m_shadow; }
    const CQuadList& GetGlow() const { return m_glow; }
    const std::map<std::string, Action>& GetActions() const { return m_actions; }
    const Action* GetCurrentAction() const { return m_action; }
    int64_t GetNextTime() const { return m_nextTime; }

    // The angle of a direction (degrees, 0 up the board).
    static float AngleOf(const Vector2<float>& direction);

private:
    void Rest(float seconds);
    void Fly(float seconds);
    void FadeGlow(float seconds, float sign);
    void SetHeading(float degrees);
    void ShowFrame(const Vector4<float>& uvs);
    void StartAction(const Action* action, int64_t now);
    // Where the frog's head looks from: the skeleton's head point, or home.
    bool HeadPoint(Vector2<float>& point) const;

    CQuadList m_body;
    CQuadList m_shadow;
    Vector4<float> m_shadowColour{0.0f, 0.0f, 0.0f, 0.25f};
    CQuadList m_glow;
    Vector4<float> m_glowColour{1.0f, 1.0f, 1.0f, 1.0f};
    float m_glowFadeTime = 0.25f;
    float m_restDistance = 1.0f;
    Vector2<float> m_home{0.0f, 0.0f};
    float m_landingDistance = 0.02f;
    Vector2<float> m_position{0.0f, 0.0f};
    float m_height = 0.0f;
    Vector2<float> m_velocity{0.0f, 0.0f};
    float m_maxSpeed = 5.0f;
    float m_steeringGain = 4.0f;
    float m_velocityDamping = 2.0f;
    float m_turnRate = 0.0f;
    float m_turnAcceleration = 3600.0f;
    float m_turnDamping = 10.0f;
    float m_heading = 0.0f;
    std::map<std::string, Action> m_actions;
    const Action* m_action = nullptr;
    size_t m_step = 0;
    int64_t m_nextTime = 0;
    Vector4<float> m_restFrame{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<Vector4<float>> m_flyingFrames;
    unsigned m_flyingFrame = 0;
    int m_state = kResting;
};
