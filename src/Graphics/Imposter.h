// CImposter: stands in for the part of the scene drawn between the layer
// "preposter" and a layer of its own with a picture of it. In the first frame
// everything from "preposter" up to its layer is rendered into a texture;
// from then on the impostor draws that picture in its layer and covers
// everything before it, so the scene below costs nothing. The picture can be
// blurred step by step: a quarter-size soft copy is made once, and the
// impostor eases from the sharp picture to the soft one. A frozen, blurred
// backdrop behind pop-ups.
//
// Materials, by the impostor's name N: N shows the sharp picture, N + "blur_"
// the soft copy, and N + "blurrable" mixes the two by the quad's alpha (the
// "materials" document says how). A capture can also be asked for once into a
// texture of another name.
#pragma once

#include "Core/Base.h"
#include "Core/Broadcasts.h"
#include "Core/Drawing.h"
#include "Core/Matrix.h"
#include "Core/RefPtr.h"
#include "Core/WeakPtr.h"
#include "Graphics/QuadList.h"

#include <cstdint>
#include <string>

class CScheduler;
class CTexture;

class CImposter : public CBase, public CResizes, public CDrawing
{
public:
    // View modes of the picture.
    static constexpr int kScreenView = 0;
    static constexpr int kPerspectiveView = 2;

    // Registered in "global" under "preposter" and then under `layer`.
    static CRefPtr<CImposter> Create(const std::string& layer, const std::string& name);
    ~CImposter() override;

    // Eases from the blur level of this moment to `level` over `seconds`.
    void SetBlur(float level, float seconds);
    // The blur level at `now` on the blur clock: a smooth ease from the old
    // level to the new one, the old one until it starts, the new one after.
    float GetBlur(int64_t now) const;
    // Renders into the texture of that name once, at the next "preposter",
    // even while the impostor's own picture exists.
    void RequestCapture(const std::string& textureName);

    // Disabled, it is drawn nowhere and covers nothing.
    void SetEnabled(bool enabled);
    // Shows the picture in a perspective view through this model matrix.
    void SetMatrix(const Matrix4& matrix);
    // Replaces the picture, shown through the material named like it (the
    // soft copy is made again from it).
    void SetPicture(CTexture* picture);
    // Times the blur on this scheduler's clock instead of the frame clock.
    void SetClock(CScheduler* scheduler);

    // Release the pictures when a rotation ends, so they are taken again.
    bool releaseOnOrientation = false;
    // A rotation asked for since the picture was taken makes it stale: the
    // live scene shows until the rotation ends.
    bool trackOrientation = false;

    void Draw() override;
    bool CoversBelow() override;
    // Still once its blur has settled and nothing moved or replaced it.
    bool IsStill() override;
    void OnResize() override;
    void OnViewChanged() override;
    void OnOrientation() override;

    CTexture* GetPicture() const { return m_picture.Get(); }
    CTexture* GetBlurred() const { return m_blurred.Get(); }
    const CQuadList& GetQuad() const { return m_quad; }
    bool IsStale() const { return m_stale; }
    bool IsEnabled() const { return m_enabled; }
    const std::string& GetName() const { return m_name; }
    // Now on the blur clock.
    int64_t BlurNow() const;

    // Builds the quarter-size soft copy of a picture into the texture
    // N + "blur_": the picture filtered by a 3 x 3 tent at one texel of the
    // copy, drawn by nine offset quads.
    CRefPtr<CTexture> BuildBlur(CTexture* picture);

private:
    CImposter(const std::string& layer, const std::string& name);

    // Makes the texture a render target at the window's size, turned so the
    // quad shows it upright, clears it and makes it the drawing target.
    CRefPtr<CTexture> BeginCapture(const std::string& textureName);
    // Ends a capture under way and gives back what only drawing needed.
    void EndCapture();
    void ReleasePictures();
    // The quad over the whole screen as the game sees it.
    void PlaceQuad();

    CRefPtr<CTexture> m_blurred;
    CRefPtr<CTexture> m_capture;
    std::string m_layer;
    std::string m_name;
    std::string m_captureRequest;
    CRefPtr<CTexture> m_picture;
    // The sharp material: the name's own, or the one named like a picture
    // given with SetPicture.
    std::string m_pictureMaterial;
    CQuadList m_quad;
    bool m_enabled = true;
    Matrix4 m_matrix;
    bool m_stale = false;
    float m_capturedOrientation = 0.0f;
    float m_blurTarget = 0.0f;
    int64_t m_blurStart = 0;
    int64_t m_blurEnd = 0;
    float m_blurFrom = 0.0f;
    float m_blurTo = 0.0f;
    // The blur level last drawn, and whether anything else shown changed since.
    float m_shownBlur = -1.0f;
    bool m_shownChanged = true;
    CWeakPtr<CScheduler> m_clock;
    int m_viewMode = kScreenView;
};
