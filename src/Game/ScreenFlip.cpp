// The page flip's states, pictures and drawing; see ScreenFlip.h. The pages'
// posing lives in ScreenFlipPages.cpp.
#include "Game/ScreenFlip.h"

#include "Shell/Plovik.h"
#include "Shell/ScreenRotate.h"
#include "Core/Game.h"
#include "Core/HashName.h"
#include "Core/MathsConstants.h"
#include "Core/Rule.h"
#include "Core/Scheduler.h"
#include "Core/ScopeContext.h"
#include "Graphics/Display.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureSet.h"
#include "Graphics/View.h"
#include "Markup/DivPane.h"

#include <GLES/gl.h>

REGISTER_SINGLETON(CScreenFlip, "hanging", 50)

namespace
{
CRule<float> s_flipTime("ui/fliptime");
CRule<int> s_animationInterval("interval/animation");
const uint32_t s_predraw = HashName("predraw");
const uint32_t s_post = HashName("post");
constexpr const char* kFromName = "_screenflipfrom";
constexpr const char* kNextName = "_screenflipnext";

float FlipTime()
{
    s_flipTime.Load();
    return s_flipTime.value;
}

bool Sideways()
{
    return (static_cast<int>(CDisplay::GetOrientation() / 90.0f) & 1) != 0;
}

CScheduler* SchedulerOf(CScopeContext* context)
{
    return context ? context->GetOrCreateScheduler() : nullptr;
}

void ClearLikeTheFrame()
{
    Vector4<float> colour(0.0f, 0.0f, 0.0f, 1.0f);
    float depth = 1.0f;
    if (const CPlovik* app = CPlovik::Exists())
    {
        colour = app->clearColour;
        depth = app->clearDepth;
    }
    CPlovikCommon::Clear(colour, depth);
}
} // namespace

CScreenFlip::CScreenFlip() = default;
CScreenFlip::~CScreenFlip() = default;

CRefPtr<CDivPane> CScreenFlip::Start(const std::string& name, int state)
{
    if (m_state != kIdle)
        return CRefPtr<CDivPane>();
    return Start(CDivPane::Load(name), state);
}

CRefPtr<CDivPane> CScreenFlip::Start(const CRefPtr<CDivPane>& pane, int state)
{
    if (m_state != kIdle)
        return CRefPtr<CDivPane>();
    ++m_starts;
    m_pending.Reset();
    m_state = state == kShown ? kShown : kIn;
    m_elapsed = 0.0f;

    s_animationInterval.Load();
    CControl::Register("global", "modal");
    CUpdate::Register("global", s_animationInterval.value);
    // Listed once per layer, whatever an earlier flip left.
    UnregisterFrom("global", "predraw");
    UnregisterFrom("global", "post");
    RegisterIn("global", "predraw");
    RegisterIn("global", "post");

    m_pane = pane;
    m_paneRead = !m_pane->GetName().empty();
    m_pane->SetEnabled(false);
    // Behind the flip's own receiver: every record reaches the flip first.
    m_pane->Register("global", "modal");
    // The current scope stands still while the pages turn; the pane's own
    // transitions run on.
    m_pane->SetScheduler(SchedulerOf(CGame::Get()->GetGlobalContext()));

    m_fromDimples.clear();
    // The relief lies where the pane will show: placed now, not at its
    // first draw, which would leave the dimples at the screen's corner.
    if (m_pane->NeedsPlacement())
        m_pane->PlaceOnScreen();
    std::vector<CDivPane::Dimple> dimples;
    m_pane->GetDimples(dimples);
    m_nextDimples.clear();
    for (const CDivPane::Dimple& d : dimples)
        m_nextDimples.push_back(CDimple{d.centreX, d.centreY, d.radius, d.halfWidth, d.halfHeight, d.height});

    BuildPages();
    SetTextureMatrices();
    return m_pane;
}

void CScreenFlip::Finish()
{
    m_pending.Reset();
    if (m_state == kShown)
    {
        m_state = kOut;
        m_elapsed = 0.0f;
        m_fromDimples.swap(m_nextDimples);
        if (m_pagesStale)
            BuildPages();
    }
    SetTextureMatrices();
}

bool CScreenFlip::SetPending(const CRefPtr<CCallback>& callback, const CDivPane* pane)
{
    if (!pane || pane != m_pane.Get() || (m_state != kIn && m_state != kShown))
        return false;
    m_pending = callback;
    return true;
}

void CScreenFlip::SetDimples(int side, const std::vector<CDimple>& dimples)
{
    (side == 0 ? m_fromDimples : m_nextDimples) = dimples;
}

bool CScreenFlip::OnCommand(const CControlEvent& e)
{
    if (!e.IsCommand("cancel"))
        return false;
    Finish();
    return true;
}

void CScreenFlip::BuildPages()
{
    m_pagesStale = false;
    const CView& view = CView::Default();
    const Vector4<int>& viewport = view.GetViewport();
    const Vector4<float>& units = view.GetView();
    const int across = (static_cast<int>(units.z + 0.5f) - 1) * 8 + 1;
    const int down = (static_cast<int>(units.w + 0.5f) - 1) * 8 + 1;
    const float w = static_cast<float>(viewport.z);
    const float h = static_cast<float>(viewport.w);
    m_fromPage.Build(0.0f, 0.0f, w, h, across, down);
    m_nextPage.Build(0.0f, 0.0f, w, h, across, down);
    CMaterialSet* materials = CMaterialSet::Get();
    m_fromPage.material = materials->FindMaterial(kFromName);
    m_nextPage.material = materials->FindMaterial(kNextName);
}

void CScreenFlip::SetTextureMatrices()
{
    const int quarter = static_cast<int>(CDisplay::GetOrientation() / 90.0f);
    Matrix4 matrix;
    matrix.Translate(Vector3<float>(-0.5f, -0.5f, 0.0f));
    if (quarter == 2)
        matrix.Scale(Vector3<float>(-1.0f, 1.0f, 1.0f));
    else
        matrix.Scale(Vector3<float>(1.0f, -1.0f, 1.0f));
    if (quarter == 1)
        matrix.Rotate(kTwoPi / 4.0f, Vector3<float>::UnitZ);
    else if (quarter == 3)
        matrix.Rotate(3.0f * kTwoPi / 4.0f, Vector3<float>::UnitZ);
    matrix.Translate(Vector3<float>(0.5f, 0.5f, 0.0f));
    CGraphics* graphics = CGraphics::Exists();
    for (CGridMesh* page : {&m_fromPage, &m_nextPage})
    {
        CMaterial* material = page->material.Get();
        if (!material || material->GetUnitCount() < 1)
            continue;
        material->SetTextureMatrix(0, matrix);
        if (graphics)
            graphics->ForgetMaterial(material);
    }
}

CRefPtr<CTexture> CScreenFlip::CreateCapture(const char* name, bool depth)
{
    CRefPtr<CTexture> texture = CTextureSet::Get()->FindOrLoad(name);
    Vector2<int> size = CDisplay::GetViewSize();
    const Vector4<int>& viewport = CView::Default().GetViewport();
    Vector2<float> used(static_cast<float>(viewport.z), static_cast<float>(viewport.w));
    if (Sideways())
    {
        size = Vector2<int>(size.y, size.x);
        used = Vector2<float>(used.y, used.x);
    }
    texture->SetKind(CTexture::kProgram);
    texture->SetCompressMode(CTexture::kCompressNever);
    texture->SetFormat(GL_RGB, depth);
    texture->SetAutoMipmaps(false);
    texture->SetOwnSizeStorage(true);
    texture->SetSize(size);
    texture->Realize();

    // Built from the sizes every time, never from the matrix of an earlier
    // capture, which would scale twice: the viewport's part of the window,
    // then the window's part of the power-of-two storage.
    const Vector2<int>& storage = texture->GetSize();
    Matrix4 matrix;
    if (size.x > 0 && size.y > 0)
    {
        matrix.Translate(Vector3<float>(-0.5f, -0.5f, 0.0f));
        matrix.Scale(Vector3<float>(used.x / static_cast<float>(size.x), used.y / static_cast<float>(size.y), 1.0f));
        matrix.Translate(Vector3<float>(0.5f, 0.5f, 0.0f));
    }
    if (storage.x > 0 && storage.y > 0)
        matrix.Scale(Vector3<float>(static_cast<float>(size.x) / static_cast<float>(storage.x),
                                    static_cast<float>(size.y) / static_cast<float>(storage.y), 1.0f));
    texture->SetTextureMatrix(matrix);
    return texture;
}

void CScreenFlip::BeginCapture()
{
    if (m_capture)
        return;
    const bool next = !m_nextPicture && m_state == kOut;
    const bool from = !next && !m_fromPicture && (m_state == kIn || m_state == kOut);
    if (!next && !from)
        return;
    // The scene goes under the turning pages from here on: what is kept only
    // to show it on the screen is let go before its picture is made.
    CTexture::AnnounceCover();
    // The scene's shadows test and write depth.
    if (next)
        m_capture = m_nextPicture = CreateCapture(kNextName, true);
    else
        m_capture = m_fromPicture = CreateCapture(kFromName, true);
    if (!m_capture->BindTarget(1))
        m_capture.Reset();
}

CRefPtr<CTexture> CScreenFlip::CapturePane(const char* name)
{
    PosePages(0.0f);
    // A pane is laid flat in the order it is drawn, no depth tested: its
    // picture needs no depth buffer, which, made while the scene's picture
    // exists, would add half as much again as that picture takes.
    CRefPtr<CTexture> picture = CreateCapture(name, false);
    if (!picture->BindTarget(1))
        return picture;
    ClearLikeTheFrame();
    m_pane->Draw();
    picture->BindTarget(0);
    // Each picture is taken once: its depth buffer served only while drawing.
    picture->ReleaseDrawingObjects();
    return picture;
}

void CScreenFlip::Draw()
{
    if (GetCurrentLayer() == s_predraw)
    {
        BeginCapture();
        return;
    }
    if (GetCurrentLayer() != s_post)
        return;
    if (m_capture)
    {
        m_capture->BindTarget(0);
        m_capture->ReleaseDrawingObjects();
        m_capture.Reset();
    }
    if (m_pane)
    {
        if (m_state == kShown)
        {
            m_pane->Draw();
        }
        else if (m_state == kIn && !m_nextPicture)
        {
            m_nextPicture = CapturePane(kNextName);
        }
        else if (m_state == kOut && !m_fromPicture)
        {
            // The pane leaves in the look it had while shown.
            m_pane->SetEnabled(true);
            m_fromPicture = CapturePane(kFromName);
            m_pane->SetEnabled(false);
        }
    }
    if (m_state != kIn && m_state != kOut)
        return;
    CView perspective = CView::PushPerspective(30.0f);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The page nearer the viewer goes last: the arriving one in the second
    // half of the turn.
    CGridMesh* first = &m_nextPage;
    CGridMesh* second = &m_fromPage;
    if (m_elapsed >= FlipTime() / 2.0f)
        std::swap(first, second);
    for (CGridMesh* page : {first, second})
        if ((page == &m_fromPage ? m_fromPicture : m_nextPicture))
            page->Draw();
    glDisable(GL_CULL_FACE);
}

void CScreenFlip::Skipped()
{
    if (GetCurrentLayer() == s_predraw)
        BeginCapture();
}

bool CScreenFlip::CoversBelow()
{
    if (GetCurrentLayer() != s_post)
        return false;
    return m_elapsed >= FlipTime() || (m_fromPicture && (m_state == kIn || m_state == kOut));
}

void CScreenFlip::OnViewChanged()
{
    m_fromDimples.clear();
    m_nextDimples.clear();
    // A pane shown while the window changed size turns back on pages of the
    // new size, laid when it turns (a rotation changes the view every frame).
    m_pagesStale = m_state != kIdle;
}

void CScreenFlip::RenewPause()
{
    // The new pause is taken before the old one goes, so the scope never
    // runs for a moment in between.
    CRefPtr<CPause> pause = CPause::Create(SchedulerOf(CGame::Get()->GetCurrentContext()));
    m_pause = pause;
}

void CScreenFlip::ReleasePictures()
{
    for (CRefPtr<CTexture>* picture : {&m_fromPicture, &m_nextPicture})
        if (*picture)
        {
            (*picture)->ReleaseGL();
            picture->Reset();
        }
}

void CScreenFlip::End()
{
    m_state = kIdle;
    if (m_pane)
    {
        m_pane->SetActive(false);
        m_pane->SetScheduler(nullptr);
        m_pane.Reset();
    }
    m_pending.Reset();
    // Laid again when the next turn starts: a megabyte the screen below
    // has better use for.
    m_fromPage.Clear();
    m_nextPage.Clear();
    SetActive(false);
    scheduled = false;
    UnregisterFrom("global", "predraw");
    UnregisterFrom("global", "post");
    m_pause.Reset();
}

void CScreenFlip::Update(float seconds)
{
    // Held for the call: a pending callback may start or end other things.
    CRefPtr<CScreenFlip> hold(this);
    float t = 0.0f;
    switch (m_state)
    {
    case kIdle:
        if (m_pane)
            m_pane->SetEnabled(false);
        break;
    case kIn:
        if (m_pane)
            m_pane->SetEnabled(false);
        m_elapsed += seconds;
        t = m_elapsed / FlipTime();
        // A time of 0 gives no number or an infinite one: both end the turn.
        if (!(t < 1.0f))
            m_state = kShown;
        RenewPause();
        break;
    case kShown:
        if (m_pending)
        {
            CRefPtr<CCallback> pending = m_pending;
            m_pending.Reset();
            pending->Invoke();
        }
        // A blank page that nothing is waiting on would hold the screen
        // with no button to leave it (its loader has said why): turn back.
        if (m_state == kShown && !m_paneRead)
            Finish();
        if (m_state == kShown)
        {
            RenewPause();
            if (m_pane)
                m_pane->SetEnabled(true);
        }
        t = 0.0f;
        break;
    case kOut:
        if (m_pane)
            m_pane->SetEnabled(false);
        m_elapsed += seconds;
        t = m_elapsed / FlipTime();
        if (t < 1.0f)
            RenewPause();
        else
            End();
        break;
    default: break;
    }

    if (m_state == kIn || m_state == kOut)
        PosePages(t);
    else
        ReleasePictures();
    if (CScreenRotate* rotate = CScreenRotate::Exists())
        rotate->SetEnabled(m_state != kIn && m_state != kOut);
}
