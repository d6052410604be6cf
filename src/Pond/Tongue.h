// CTongue: the frog's tongue, a decoration of the body flap that carries the
// mouth: one quad from a fixed point of the flap's picture toward the fly's
// resting spot. A throw runs four timed phases: the tongue shoots out,
// sticks (the fly is caught as it ends), stretches while its near end pulls
// away from the mouth, and snaps back with the fly riding on its tip.
#pragma once

#include "Core/RefPtr.h"
#include "Core/Scheduled.h"
#include "Graphics/Material.h"
#include "Pond/FlapTongue.h"

#include <cstdint>

class CTongue : public CFlapTongue, public CUpdate
{
public:
    // A tongue read from the element and ticked in the main game.
    static CRefPtr<CFlapTongue> Create(CXmlNode& element);
    ~CTongue() override;

    void Load(CXmlNode& element);
    void Throw() override;
    void Cancel() override;
    // The phase clock; runs only during a throw.
    void Update(float seconds) override;
    void Draw(const Matrix3& pictureToBoard, int mode, const Vector3<float>& offset,
              Vector4<float>* bounds) override;

    bool IsActive() const { return m_active; }
    bool IsFlyCaught() const { return m_flyCaught; }
    float GetExtension() const { return m_extension; }
    float GetPull() const { return m_pull; }
    float GetAngle() const { return m_angle; }
    const Vector2<float>& GetRoot() const { return m_uv; }
    CMaterial* GetMainMaterial() const { return m_main.Get(); }

private:
    CRefPtr<CMaterial> m_main;
    CRefPtr<CMaterial> m_shadow;
    Vector4<float> m_uvs{0.0f, 0.0f, 1.0f, 1.0f};
    Vector2<float> m_uv{0.0f, 0.0f};
    bool m_active = false;
    bool m_flyCaught = false;
    int64_t m_startTime = 0;
    float m_extension = 0.0f;
    float m_pull = 0.0f;
    float m_angle = 0.0f;
};
