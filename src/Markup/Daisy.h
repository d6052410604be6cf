// CDaisy: a flower that shows the current puzzle's score. Its petals stand in
// rings about a centre; each petal has a threshold from 0 to 1 by its angle
// around the flower and stands while the score is above it. When the score
// rises the missing petals pop out one after another with a springy
// overshoot; when it falls they drop off one after another, swinging, fading
// and falling. Built from the "daisy" document; drawn with an optional soft
// shadow. A plain record owned by its markup element.
#pragma once

#include "Core/Vector.h"
#include "Graphics/QuadList.h"

#include <cstdint>
#include <vector>

class CDaisy
{
public:
    enum PetalState : int32_t
    {
        kShown = 0,
        kHidden = 1,
        kPopping = 2,
        kDropping = 3,
    };

    struct CPetal
    {
        int32_t quad = 0;
        int32_t state = kShown;
        Vector4<float> rect;
        float angle = 0.0f; // radians
        Vector4<float> colour;
        int32_t eventTime = 0;
        float threshold = 0.0f;
    };

    // Where the flower reads the score from; by default the score card's
    // score (1 while no puzzle is being played).
    using ScoreSource = float (*)();
    static void SetScoreSource(ScoreSource source);
    static float CurrentScore();

    CDaisy();

    // Builds the flower from the "daisy" document; a missing document or
    // part leaves it empty.
    void Load();
    void SetPosition(const Vector2<float>& p);
    void SetScale(float s);
    void SetShadowOffset(const Vector2<float>& o);
    void SetHold(bool on);
    // Holds the flower at `value` without touching its petals: the next
    // steps pop or drop them toward it.
    void HoldAt(float value);
    void Animate(float seconds);
    void Draw();

    const std::vector<CPetal>& GetPetals() const { return m_petals; }
    const CQuadList& GetPetalQuads() const { return m_petalQuads; }
    const CQuadList& GetShadowQuads() const { return m_shadowQuads; }
    float GetValue() const { return m_value; }
    int32_t GetClock() const { return m_clock; }
    int32_t GetPopDelay() const { return m_popDelay; }
    int32_t GetDropDelay() const { return m_dropDelay; }

private:
    // The petal's rect turned by its angle into its quad.
    void PlaceQuad(int quad, const Vector4<float>& rect, float angle);
    void RebuildShadow();

    Vector2<float> m_position;
    float m_scale = 1.0f;
    CQuadList m_petalQuads;
    CQuadList m_shadowQuads;
    Vector2<float> m_shadowOffset;
    std::vector<CPetal> m_petals;
    int32_t m_nextEvent = 0;
    float m_value = 1.0f;
    bool m_hold = false;
    float m_popTime = 1.0f;
    float m_dropTime = 1.0f;
    int32_t m_popDelay = 100;
    int32_t m_dropDelay = 100;
    int32_t m_clock = 0;
    uint32_t m_lastDrawn = 0;
};
