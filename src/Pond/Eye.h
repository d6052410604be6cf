// CEye: one eye on a flap of the frog's body: an eyeball that turns toward
// the fly (within a strain) with a highlight that stays put, and an eyelid
// that closes over it when the frog blinks. Eyes are placed in the flap's
// picture coordinates and drawn through the flap's picture-to-board matrix.
#pragma once

#include "Core/Matrix.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Graphics/Material.h"

#include <cstdint>

class CXmlNode;

// The colour every eye and toe quad is drawn with: a fixed light from above
// and a little to the side, as the two-unit lighting materials read it.
extern const Vector4<float> kFrogFixedLight;

class CEye
{
public:
    // Reads the "eye" element: "uv", "look" (made unit length), "strain",
    // "flexibility", "blinkdelay", "blinkduration" and the "eyelid",
    // "eyeball" and "highlight" children. Missing parts are left out.
    void Parse(CXmlNode& element);
    // The blink starts after this eye's own delay.
    void StartBlink();
    // 1 open, 0 shut; the lid closes over the first half of a blink and
    // opens over the second.
    float GetOpenness() const;
    void Draw(const Matrix3& pictureToBoard) const;

    // Where the fly is, in board cells; false when there is none (the eye
    // then looks straight along its axis). Set by whoever keeps the fly.
    using FlySource = bool (*)(Vector2<float>& position);
    static void SetFlySource(FlySource source);

    // The eyeball's turn away from the eye's axis and the lid factor for a
    // fly seen at `flyAngle` degrees with the axis at `axisAngle`: a fly
    // behind the eye is looked at in the mirrored direction with the eye
    // half closed (k down to 0.5).
    static void LookAt(float axisAngle, float flyAngle, float strain, float& turn, float& k);

    CRefPtr<CMaterial> eyeballMaterial;
    CRefPtr<CMaterial> highlightMaterial;
    CRefPtr<CMaterial> eyelidMaterial;
    Vector4<float> eyeballUvs{0.0f, 0.0f, 1.0f, 1.0f};
    Vector4<float> highlightUvs{0.0f, 0.0f, 1.0f, 1.0f};
    Vector4<float> eyelidUvs{0.0f, 0.0f, 1.0f, 1.0f};
    float eyeballScale = 0.0f;
    float eyelidScale = 0.0f;
    float strain = 0.0f;
    float flexibility = 0.0f;
    Vector2<float> uv{0.0f, 0.0f};
    Vector2<float> look{0.0f, -1.0f};
    float blinkDuration = 0.0f;
    int64_t blinkStart = 0;
    int blinkDelay = 0;
};
