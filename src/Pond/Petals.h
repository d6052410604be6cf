// CPetals: the win's celebration. When a puzzle is won the petal gun fires:
// petals burst in from the four edges of the view, tumble, flutter and drift
// under gravity and friction, can be pushed about with the finger, and drift
// back in along the edges when they leave the view; a tap while the gun is
// on asks for the in-game menu ("ingame").
//
// The petal record and its operations (load, throw, step, draw) also serve
// the petals layer of a pond, which throws the same records as showers. The
// shower's gravity, friction and nudge limit come from the "petals" document
// and are read once by whichever needs them first, so a menu's petals fall
// the same without the main game.
#pragma once

#include "Core/Control.h"
#include "Core/Drawing.h"
#include "Core/Scheduled.h"
#include "Core/Singleton.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Graphics/Imposter.h"
#include "Graphics/Material.h"
#include "Graphics/QuadList.h"

#include <cstdint>
#include <vector>

class CXmlNode;

class CPetals : public CScheduled, public CControl, public CDrawing, public CSingleton<CPetals>
{
public:
    enum Mode
    {
        kGun = 0,
        kShower = 1,
    };

    struct Petal
    {
        bool active = false;
        // Set by a throw; once the petal has left the view, the clock time
        // from which it may be thrown again.
        int64_t delay = 0;
        bool nudged = false;
        CQuadList petalQuads;
        CQuadList glowQuads;
        bool hasGlow = false;
        float glowScale = 2.0f;
        Vector3<float> position{0.0f, 0.0f, 0.0f};
        Vector3<float> previousPosition{0.0f, 0.0f, 0.0f};
        float previousStep = 0.0f;
        float size = 0.2f;
        Vector2<float> radius{0.0f, 0.0f};
        Vector4<float> colour{1.0f, 1.0f, 1.0f, 1.0f};
        float rotation = 0.0f;
        float previousRotation = 0.0f;
        float phase = 0.0f;
        float previousPhase = 0.0f;
        bool interaction = false;
    };

    // Gravity, friction and the speed a push is limited to.
    struct Shower
    {
        float gravity = 0.0f;
        float friction = 0.0f;
        float maxNudge = 0.0f;
        int count = 0;
    };

    CPetals();
    ~CPetals() override;
    // Reads the "petals" document into the records.
    CBase* Init() override;

    void FireGun();
    void StopGun();
    void Tick(float seconds) override;
    void Draw() override;
    bool HitTest(const CControlEvent&) override { return m_gunActive; }
    bool OnLeftDown(const CControlEvent& event) override;

    bool IsGunActive() const { return m_gunActive; }
    // The blurred picture of the scene behind the petals while the gun is on.
    CImposter* GetImposter() const { return m_imposter.Get(); }
    bool IsThrown() const { return m_thrown; }
    int64_t GetStartTime() const { return m_startTime; }
    std::vector<Petal>& GetPetals() { return m_petals; }

    // The record operations.
    static void InitPetal(Petal& petal) { petal = Petal(); }
    static void LoadPetal(Petal& petal, CXmlNode& element);
    // t in 0..1 spreads the petals: it sets the relaunch delay (up to t times
    // 10 s) and the starting height.
    static void Throw(Petal& petal, float t, Mode mode);
    static void StepPetal(Petal& petal, float seconds);
    static void DrawPetal(const Petal& petal);

    // The shower constants, read from the "petals" document on first use.
    static const Shower& GetShower();
    // Tests set them by hand; the document is then not read.
    static void SetShower(const Shower& shower);
    // Forgets them: the next use reads the document again.
    static void ClearShower();

private:
    CRefPtr<CImposter> m_imposter;
    std::vector<Petal> m_petals;
    bool m_gunActive = false;
    bool m_thrown = false;
    int64_t m_startTime = 0;
};
