// CFlap: one flat picture of the frog's body, cut from the species' texture
// and pinned between two joints of the skeleton: each draw it is moved,
// turned and stretched so that its two pin points stay on their joints. The
// width is fixed at the first draw (from the bone between the joints, or
// their distance then), so pulling the joints apart stretches the picture
// along its axis only. A flap carries blobs, eyes, at most one tongue and
// a nested flap drawn under it, and it breathes: for a moment after a
// ribbit its picture swells toward its "breathe" scale.
//
// Draw modes: 0 the lit body (the two-unit lighting material, the light's
// direction in the flap's frame handed over as the vertex colour); 1 the
// shadow, each pin displaced along the pond's light by its joint's lift;
// 2 the flat silhouette of the hint picture.
#pragma once

#include "Core/Matrix.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Graphics/QuadList.h"
#include "Pond/Blob.h"
#include "Pond/Eye.h"
#include "Pond/FlapTongue.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSkeleton;
class CXmlNode;

class CFlap
{
public:
    CFlap() = default;
    CFlap(CFlap&&) = default;
    CFlap& operator=(CFlap&&) = default;
    CFlap(const CFlap&) = delete;
    CFlap& operator=(const CFlap&) = delete;

    // Fills this (default) flap from a group element (its first "flap"
    // child) or from a "flap" element (its next "flap" sibling). The flaps
    // of one group form a chain, each nesting the next.
    void Parse(CXmlNode& element);
    // Reads the rules flaps use again (the rules may have been reloaded).
    static void LoadRules();
    void Draw(CSkeleton* skeleton, int mode, const Vector3<float>& offset, Vector4<float>* bounds);
    void Blink();
    void StartBreath();
    void ThrowTongue();
    void CancelTongue();

    // The breath's scale factor now: (1, 1) outside a breath.
    Vector2<float> GetBreathFactor() const;
    // The vertex colour that hands the flap's lighting material the light
    // `light` in the frame of a flap turned by `angle` degrees.
    static Vector4<float> LightColour(const Vector3<float>& light, float angle);
    // The picture-to-board matrix: picture point `pin` lands on `at`, the
    // picture scaled by `scale` and turned by `angle` degrees.
    static Matrix3 PictureToBoard(const Vector2<float>& pin, const Vector2<float>& scale, float angle,
                                  const Vector2<float>& at);

    bool HasPicture() const { return m_hasPicture; }
    const CFlap* GetNested() const { return m_nested.get(); }
    const std::vector<CBlob>& GetBlobs() const { return m_blobs; }
    std::vector<CEye>& GetEyes() { return m_eyes; }
    const CQuadList& GetMainQuads() const { return m_main; }
    const CQuadList& GetShadowQuads() const { return m_shadow; }
    float GetWidthScale() const { return m_widthScale; }
    float GetStretch() const { return m_stretch; }
    int GetPinJoint(int pin) const { return pin == 0 ? m_pinA : m_pinB; }
    CFlapTongue* GetTongue() const { return m_tongue.Get(); }

private:
    // Reads the flap element itself (see Parse).
    void ParseFlap(CXmlNode& flap);
    Vector2<float> PinPoint(CSkeleton* skeleton, int joint, int mode, const Vector3<float>& offset) const;

    Vector2<float> m_crop{1.0f, 1.0f};
    int m_pinA = -1;
    Vector2<float> m_uvA{0.0f, 0.0f};
    int m_pinB = -1;
    Vector2<float> m_uvB{0.0f, 0.0f};
    Vector4<float> m_rect{0.0f, 0.0f, 0.0f, 0.0f};
    CQuadList m_main;
    CQuadList m_shadow;
    float m_widthScale = -1.0f;
    float m_stretch = 0.0f;
    float m_uvLength = 0.0f;
    std::unique_ptr<CFlap> m_nested;
    std::vector<CBlob> m_blobs;
    std::vector<CEye> m_eyes;
    CRefPtr<CFlapTongue> m_tongue;
    Vector2<float> m_off{0.0f, 0.0f};
    Vector2<float> m_breathe{1.0f, 1.0f};
    float m_breathDuration = 0.0f;
    int64_t m_breathStart = 0;
    bool m_hasPicture = false;
};
