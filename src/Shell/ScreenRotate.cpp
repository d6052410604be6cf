// The screen rotation; see ScreenRotate.h.
#include "Shell/ScreenRotate.h"

#include "Shell/Plovik.h"
#include "Core/Degrees.h"
#include "Core/FrameClock.h"
#include "Core/HashName.h"
#include "Core/MathsConstants.h"
#include "Core/Rule.h"
#include "Graphics/Display.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureSet.h"
#include "Graphics/View.h"

#include <algorithm>
#include <cmath>

REGISTER_SINGLETON(CScreenRotate, "hanging", 50)

namespace
{
CRule<float> s_rotateTime("ui/rotatetime");
const uint32_t s_predraw1 = HashName("predraw1");
constexpr const char* kPictureName = "_screenrotate";

bool Sideways(float angle)
{
    return (static_cast<int>(ReduceDegrees(angle) / 90.0f) & 1) != 0;
}
} // namespace

CScreenRotate::CScreenRotate() : m_requestedAngle(ReduceDegrees(CDisplay::GetRequestedOrientation())) {}

CScreenRotate::~CScreenRotate() = default;

double CScreenRotate::Swing(double t)
{
    const double s = t * t * (3.0 - 2.0 * t);
    return 1.0 - (1.0 - s) * std::cos(static_cast<double>(kTwoPi) * t * t);
}

Vector2<int> CScreenRotate::SizeFor(float angle) const
{
    return Sideways(angle) ? Vector2<int>(m_startSize.y, m_startSize.x) : m_startSize;
}

float CScreenRotate::Destination() const
{
    if (m_running)
        return ReduceDegrees(m_toAngle);
    return ReduceDegrees(CPlovik::Get()->orientation);
}

void CScreenRotate::Rotate(float angle)
{
    m_requestedAngle = ReduceDegrees(angle);
    if (!m_enabled)
        return;
    CDisplay::SetRequestedOrientation(m_requestedAngle);
    // While a turn runs the application stands upright, so the angle asked
    // for is compared with where the turn is heading: a request for upright
    // during a turn is a real one.
    if (m_requestedAngle == Destination())
        return;

    if (!m_running)
    {
        Start(ReduceDegrees(CPlovik::Get()->orientation), m_requestedAngle);
        return;
    }
    // Turn on from wherever the picture is now, overshoot included.
    m_startTime = CFrameClock::GetTicks();
    m_fromAngle = m_currentAngle;
    m_fromSize = m_currentSize;
    m_toSize = SizeFor(m_requestedAngle);
    m_toAngle = m_fromAngle + WrapDegrees(m_requestedAngle - m_fromAngle);
}

void CScreenRotate::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled && m_requestedAngle != Destination())
        Rotate(m_requestedAngle);
}

void CScreenRotate::Start(float from, float to)
{
    CPlovik* app = CPlovik::Get();
    m_running = true;
    m_startTime = CFrameClock::GetTicks();
    m_fromAngle = from;
    m_currentAngle = from;
    // The window's own size, not the letterboxed view's: the turn ends by
    // laying the view out for this size again.
    m_startSize = app->windowSize;
    app->SetOrientation(0.0f);
    m_fromSize = SizeFor(from);
    m_toSize = SizeFor(to);
    m_currentSize = m_startSize;
    m_toAngle = from + WrapDegrees(to - from);

    // The material first: reading the materials document sets up the
    // textures it names, and the picture's settings below must win.
    CRefPtr<CMaterial> material = CMaterialSet::Get()->FindMaterial(kPictureName);
    m_picture = CTextureSet::Get()->FindOrLoad(kPictureName);
    m_pictureSide = std::max(m_toSize.x, m_toSize.y);
    m_picture->SetKind(CTexture::kProgram);
    m_picture->SetCompressMode(CTexture::kCompressNever);
    m_picture->SetFormat(GL_RGB, true);
    m_picture->SetAutoMipmaps(false);
    m_picture->SetSize(Vector2<int>(m_pictureSide, m_pictureSide));

    const float w = static_cast<float>(m_startSize.x);
    const float h = static_cast<float>(m_startSize.y);
    m_quad.SetQuadRect(0, Vector4<float>(-w / 2.0f, -h / 2.0f, w / 2.0f, h / 2.0f));
    m_quad.translation = Vector3<float>(w / 2.0f, h / 2.0f, 0.0f);
    m_quad.SetMaterial(material.Get());

    CUpdate::Register("global", 1);
    RegisterIn("global", "predraw1");
    RegisterIn("global", "post1");
}

void CScreenRotate::Update(float)
{
    if (!m_running)
        return;
    s_rotateTime.Load();
    const double elapsed = static_cast<double>(std::max<int64_t>(0, CFrameClock::GetTicks() - m_startTime));
    const double t = elapsed * 0.001 / static_cast<double>(s_rotateTime.value);
    // A time of 0 gives no number or an infinite one: both end the turn.
    if (!(t < 1.0))
    {
        Finish();
        return;
    }
    const double k = Swing(t);
    // The layout never overshoots; only the picture's angle swings.
    const double layout = std::min(std::max(k, 0.0), 1.0);
    const auto mix = [layout](int from, int to) {
        return static_cast<int>(from + layout * (to - from) + 0.5);
    };
    m_currentSize = Vector2<int>(mix(m_fromSize.x, m_toSize.x), mix(m_fromSize.y, m_toSize.y));
    m_currentAngle = static_cast<float>(m_fromAngle + k * (m_toAngle - m_fromAngle));
    CPlovik::Get()->ApplyView(m_currentSize);
}

void CScreenRotate::Finish()
{
    m_running = false;
    scheduled = false;
    UnregisterFrom("global", "predraw1");
    UnregisterFrom("global", "post1");
    CPlovik* app = CPlovik::Get();
    app->SetOrientation(m_toAngle);
    app->ApplyView(m_startSize);
    m_currentAngle = ReduceDegrees(m_toAngle);
    CResizes::BroadcastOrientation();
}

void CScreenRotate::OnResize()
{
    if (m_running)
        Finish();
}

void CScreenRotate::BeginCapture()
{
    if (!m_picture || !m_picture->BindTarget(1))
        return;
    // The scene may not cover the whole picture (letterbox bars, a layout
    // smaller than the picture): what it leaves shows the frame's clear.
    const CPlovik* app = CPlovik::Get();
    CPlovikCommon::Clear(app->clearColour, app->clearDepth);
}

void CScreenRotate::Draw()
{
    if (GetCurrentLayer() == s_predraw1)
    {
        BeginCapture();
        return;
    }
    if (m_picture)
        m_picture->BindTarget(0);

    // The real window, in pixels from its top left, whatever size the
    // layout has now.
    CView pixels = CView::PushPixels(0, m_currentSize.y - m_startSize.y, m_startSize.x, m_startSize.y);
    const float cw = static_cast<float>(m_currentSize.x);
    const float ch = static_cast<float>(m_currentSize.y);
    CMaterial* material = m_quad.GetMaterial();
    if (material && material->GetUnitCount() > 0 && m_picture && m_pictureSide > 0)
    {
        // The quad's 0..1 covers the part of the picture drawn into, upside
        // down (the picture's rows run bottom up), before the texture's own
        // matrix maps the asked-for side onto its storage.
        const float side = static_cast<float>(m_pictureSide);
        Matrix4 matrix;
        matrix.Scale(Vector3<float>(cw / side, -ch / side, 1.0f));
        matrix.Translate(Vector3<float>(0.0f, ch / side, 0.0f));
        material->SetTextureMatrix(0, matrix);
        CGraphics::Get()->ForgetMaterial(material);
    }
    m_quad.SetQuadRect(0, Vector4<float>(-cw / 2.0f, -ch / 2.0f, cw / 2.0f, ch / 2.0f));
    m_quad.rotation = -m_currentAngle;
    m_quad.Draw();
}

void CScreenRotate::Skipped()
{
    if (GetCurrentLayer() == s_predraw1)
        BeginCapture();
}
