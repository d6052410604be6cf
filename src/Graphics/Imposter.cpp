// Impostors; see Imposter.h.
#include "Graphics/Imposter.h"

#include "Core/Clamped.h"
#include "Core/FrameClock.h"
#include "Core/HashName.h"
#include "Core/MathsConstants.h"
#include "Core/Rule.h"
#include "Core/Scheduler.h"
#include "Graphics/Display.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/RenderScope.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureSet.h"
#include "Graphics/View.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

namespace
{
const uint32_t s_preposter = HashName("preposter");
// The colour the application clears each frame with (black without a rule).
CRule<Vector4<float>> s_clearColour("ui/clearcolour");

float SmoothStep(float u)
{
    return u * u * (3.0f - 2.0f * u);
}
} // namespace

CRefPtr<CImposter> CImposter::Create(const std::string& layer, const std::string& name)
{
    return CRefPtr<CImposter>::Adopt(new CImposter(layer, name));
}

CImposter::CImposter(const std::string& layer, const std::string& name)
    : m_layer(layer), m_name(name), m_pictureMaterial(name),
      m_capturedOrientation(CDisplay::GetRequestedOrientation())
{
    RegisterIn("global", "preposter");
    RegisterIn("global", m_layer);
}

CImposter::~CImposter()
{
    // A capture cut short must not leave the frame drawing into a texture.
    if (m_capture)
        m_capture->BindTarget(0);
    // The texture set keeps its pictures by name, and a render target is
    // never released for idleness: the storage of the impostor's own picture
    // and soft copy would stay with the game after the impostor is gone. The
    // next impostor of the name captures its picture anew. A picture given
    // by SetPicture is its owner's.
    if (m_blurred)
        m_blurred->ReleaseGL();
    if (m_picture && m_picture->GetName() == m_name)
        m_picture->ReleaseGL();
}

int64_t CImposter::BlurNow() const
{
    if (CScheduler* clock = m_clock.Get())
        return clock->GetTime();
    return CFrameClock::GetTicks();
}

void CImposter::SetClock(CScheduler* scheduler)
{
    m_clock = scheduler;
}

float CImposter::GetBlur(int64_t now) const
{
    if (now >= m_blurEnd)
        return m_blurTo;
    if (now <= m_blurStart)
        return m_blurFrom;
    const float u = static_cast<float>(now - m_blurStart) / static_cast<float>(m_blurEnd - m_blurStart);
    return m_blurFrom + SmoothStep(u) * (m_blurTo - m_blurFrom);
}

void CImposter::SetBlur(float level, float seconds)
{
    const int64_t now = BlurNow();
    // Both come from documents: a level that is no number blurs nothing,
    // and the time is bounded so the end stays a time on the clock.
    if (!std::isfinite(level))
        level = 0.0f;
    m_blurFrom = GetBlur(now);
    m_blurTo = level;
    m_blurTarget = level;
    m_blurStart = now;
    m_blurEnd = now + SecondsToMs(seconds);
}

void CImposter::RequestCapture(const std::string& textureName)
{
    m_shownChanged = true;
    m_captureRequest = textureName;
}

void CImposter::SetEnabled(bool enabled)
{
    m_shownChanged = true;
    if (enabled && !m_enabled)
    {
        RegisterIn("global", "preposter");
        RegisterIn("global", m_layer);
    }
    else if (!enabled && m_enabled)
    {
        UnregisterFrom("global", "preposter");
        UnregisterFrom("global", m_layer);
    }
    m_enabled = enabled;
}

void CImposter::SetMatrix(const Matrix4& matrix)
{
    m_shownChanged = true;
    m_matrix = matrix;
    m_viewMode = kPerspectiveView;
}

void CImposter::SetPicture(CTexture* picture)
{
    m_shownChanged = true;
    // The same picture again keeps what it holds.
    if (picture != m_picture.Get())
        ReleasePictures();
    // The soft copy was made of the old picture.
    m_blurred.Reset();
    m_picture = picture;
    m_pictureMaterial = picture ? picture->GetName() : m_name;
    m_quad.SetMaterial(CMaterialSet::Get()->FindMaterial(m_pictureMaterial).Get());
}

void CImposter::ReleasePictures()
{
    m_pictureMaterial = m_name;
    if (m_blurred)
        m_blurred->ReleaseGL();
    m_blurred.Reset();
    if (m_picture)
        m_picture->ReleaseGL();
    m_picture.Reset();
}

void CImposter::PlaceQuad()
{
    const Vector2<int> size = CDisplay::GetViewSize();
    m_quad.SetQuadRect(0, Vector4<float>(0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y)));
}

CRefPtr<CTexture> CImposter::BeginCapture(const std::string& textureName)
{
    CRefPtr<CTexture> texture = CTextureSet::Get()->FindOrLoad(textureName);
    m_capture = texture;
    const Vector2<int> window = CDisplay::GetWindowSize();
    texture->SetKind(CTexture::kProgram);
    texture->SetCompressMode(CTexture::kCompressNever);
    texture->SetFormat(GL_RGB, true);
    texture->SetAutoMipmaps(false);
    texture->SetOwnSizeStorage(true);
    texture->SetSize(window);
    texture->Realize();

    // The picture is taken as the window shows it: rows bottom up, turned by
    // the orientation. The quad shows it in the game's upright view, so its
    // coordinates are turned back and flipped, then mapped onto the window's
    // part of the storage. Built from the sizes each time, never from the
    // matrix of an earlier capture, which would turn it twice.
    const Vector2<int> storage = texture->GetSize();
    Matrix4 matrix;
    matrix.Translate(Vector3<float>(-0.5f, -0.5f, 0.0f));
    matrix.Scale(Vector3<float>(1.0f, -1.0f, 1.0f));
    matrix.Rotate(CDisplay::GetOrientation() * kTwoPi / 360.0f, Vector3<float>::UnitZ);
    matrix.Translate(Vector3<float>(0.5f, 0.5f, 0.0f));
    if (storage.x > 0 && storage.y > 0)
        matrix.Scale(Vector3<float>(static_cast<float>(window.x) / static_cast<float>(storage.x),
                                    static_cast<float>(window.y) / static_cast<float>(storage.y), 1.0f));
    texture->SetTextureMatrix(matrix);

    if (!texture->BindTarget(1))
    {
        // No render target here: no picture, and the live scene shows.
        m_capture.Reset();
        return CRefPtr<CTexture>();
    }
    // What the scene leaves undrawn must not show an earlier capture, and
    // looks as the frame's own clear colour shows it live (the bars beside a
    // letterboxed picture).
    s_clearColour.Load();
    Vector4<float> clear = s_clearColour.value;
    clear.w = 1.0f;
    CGraphics::Get()->Clear(clear, 1.0f);
    return texture;
}

void CImposter::EndCapture()
{
    if (!m_capture)
        return;
    m_capture->BindTarget(0);
    // The picture is taken once: its depth buffer served only while drawing.
    m_capture->ReleaseDrawingObjects();
    m_capture.Reset();
}

void CImposter::Draw()
{
    if (GetCurrentLayer() == s_preposter)
    {
        // A capture whose own layer never came (not in the draw list) ends
        // here, before another begins.
        EndCapture();
        if (m_stale)
            return;
        if (m_captureRequest.empty())
        {
            if (!m_picture)
            {
                // The material first: reading the materials document may
                // change the settings of the textures it names, which would
                // end a capture already under way.
                CRefPtr<CMaterial> material = CMaterialSet::Get()->FindMaterial(m_name);
                // The picture will cover the scene: what is kept only to
                // show it on the screen is let go before it is made.
                CTexture::AnnounceCover();
                m_picture = BeginCapture(m_name);
                if (!m_picture)
                    return;
                PlaceQuad();
                m_quad.SetMaterial(material.Get());
                m_capturedOrientation = CDisplay::GetRequestedOrientation();
            }
        }
        else
        {
            BeginCapture(m_captureRequest);
            m_captureRequest.clear();
        }
        return;
    }

    EndCapture();
    const float blur = GetBlur(BlurNow());
    if (blur > 0.0f && !m_blurred && m_picture)
        m_blurred = BuildBlur(m_picture.Get());

    CMaterialSet* materials = CMaterialSet::Get();
    if (blur == 0.0f)
    {
        m_quad.SetMaterial(materials->FindMaterial(m_pictureMaterial).Get());
        m_quad.SetColour(Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f));
    }
    else if (blur == m_blurTarget)
    {
        m_quad.SetMaterial(materials->FindMaterial(m_name + "blur_").Get());
        m_quad.SetColour(Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f));
    }
    else
    {
        m_quad.SetMaterial(materials->FindMaterial(m_name + "blurrable").Get());
        m_quad.SetColour(Vector4<float>(1.0f, 1.0f, 1.0f, blur / std::max(m_blurTarget, 1.0f)));
    }

    if (!m_picture || m_stale)
        return;
    m_shownBlur = blur;
    m_shownChanged = false;
    if (m_viewMode == kPerspectiveView)
    {
        CView view = CView::PushPerspective(30.0f);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadMatrixf(m_matrix.m);
        m_quad.Draw();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    else
    {
        CView view = CView::PushScreen();
        m_quad.Draw();
    }
}

CRefPtr<CTexture> CImposter::BuildBlur(CTexture* picture)
{
    CRefPtr<CTexture> texture = CTextureSet::Get()->FindOrLoad(m_name + "blur_");
    texture->SetKind(CTexture::kProgram);
    texture->SetCompressMode(CTexture::kCompressNever);
    texture->SetFormat(picture->GetInternalFormat(), false);
    texture->SetAutoMipmaps(false);
    texture->SetSize(Vector2<int>(picture->GetSize().x / 4, picture->GetSize().y / 4));
    texture->Realize();

    CRefPtr<CMaterial> material = CMaterialSet::Get()->FindMaterial(m_name)->Clone();
    // The picture itself, whatever texture the name's material shows.
    material->SetTexture(0, picture);
    // Upside down: the copy's rows then run the same way as the picture's
    // image seen through its matrix.
    CQuadList quad(Vector2<float>(0.0f, 0.0f), Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), material.Get(),
                   Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f), Vector4<float>(0.0f, 1.0f, 1.0f, 0.0f), 0.0f);

    const bool bound = texture->BindTarget(1);
    {
        CView view = CView::PushTarget(CRenderScope::TargetViewport(texture.Get()),
                                       Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
        if (bound)
        {
            const float dx = 1.0f / static_cast<float>(std::max(texture->GetSize().x, 1));
            const float dy = 1.0f / static_cast<float>(std::max(texture->GetSize().y, 1));
            struct CTap
            {
                float x, y, weight;
            };
            // The 3 x 3 tent [1 2 1; 2 4 2; 1 2 1] / 16: the centre replaces,
            // the rest add.
            const CTap taps[] = {{0, 0, 0.25f},       {0, -dy, 0.125f},    {0, dy, 0.125f},
                                 {-dx, 0, 0.125f},    {dx, 0, 0.125f},     {-dx, -dy, 0.0625f},
                                 {dx, -dy, 0.0625f},  {-dx, dy, 0.0625f},  {dx, dy, 0.0625f}};
            bool first = true;
            for (const CTap& tap : taps)
            {
                material->SetBlend(GL_SRC_ALPHA, first ? GL_ZERO : GL_ONE);
                first = false;
                quad.SetColour(Vector4<float>(1.0f, 1.0f, 1.0f, tap.weight));
                quad.translation = Vector3<float>(tap.x, tap.y, 1.0f);
                quad.Draw();
            }
        }
        texture->BindTarget(0);
    }
    return texture;
}

bool CImposter::CoversBelow()
{
    if (trackOrientation && m_capturedOrientation != CDisplay::GetRequestedOrientation())
        m_stale = true;
    return m_enabled && m_picture && m_captureRequest.empty() && !m_stale;
}

bool CImposter::IsStill()
{
    return CoversBelow() && !m_shownChanged && !m_capture && GetBlur(BlurNow()) == m_shownBlur;
}

void CImposter::OnResize()
{
    m_shownChanged = true;
    ReleasePictures();
    m_capturedOrientation = CDisplay::GetRequestedOrientation();
}

void CImposter::OnViewChanged()
{
    m_shownChanged = true;
    if (!m_picture)
        return;
    PlaceQuad();
    if (CMaterial* material = m_quad.GetMaterial())
        material->SetFilter(0, 2);
}

void CImposter::OnOrientation()
{
    m_shownChanged = true;
    if (releaseOnOrientation)
        ReleasePictures();
    // The turn is over: the orientation asked for is the screen's now. Left
    // at the old one, the next cover test would mark the picture stale again
    // and no capture would ever be taken.
    m_capturedOrientation = CDisplay::GetRequestedOrientation();
    m_stale = false;
}
