// The view stack, projections and the letterbox.
#include "Graphics/View.h"

#include "Core/Clamped.h"
#include "Core/Rule.h"
#include "Graphics/Display.h"
#include "Graphics/Graphics.h"
#include "Graphics/OpenGL.h"

#include <GLES/gl.h>

#include <cmath>

namespace
{
// Keeps a process-wide stack of projections, each tied to the lifetime of a view object, and loads
// the GL viewport and matrices from the one on top. Constructing a view links it at the end of the
// list and applies it; destroying one unlinks it and applies whichever is then last. The Apply
// methods record their values even for a covered view, so that Reapply can set GL from them later.
// For the top view they first go through ApplyScreenFrame, which resets both matrices, and then
// multiply in their own projection. The default view takes its rectangle from the letterbox
// computation.
CView* s_default = nullptr;

CRule<float> s_letterboxMin("ui/letterboxmin");
CRule<float> s_letterboxMax("ui/letterboxmax");
}

CLinkList& CView::Stack()
{
    static CLinkList stack;
    return stack;
}

CView& CView::Default()
{
    // The stack is made first, so it outlives the default view at exit.
    Stack();
    static CView view;
    s_default = &view;
    return view;
}

CView::CView()
{
    m_link.SetTarget(this);
    Stack().PushBack(&m_link);
}

CView::CView(Type type, const Vector4<int>& viewport, const Vector4<float>& view, float fieldOfView,
             float orientation)
    : m_orientation(orientation)
{
    Default(); // always at the bottom
    m_link.SetTarget(this);
    Stack().PushBack(&m_link);
    // The link has to be in the stack by now: the Apply methods touch GL only when IsTop() finds
    // this view last in the list.
    switch (type)
    {
    case kPixels: ApplyPixels(viewport); break;
    case kOrtho: ApplyOrtho(viewport, view); break;
    case kPerspective: ApplyPerspective(viewport, fieldOfView); break;
    }
}

CView::~CView()
{
    // Unlinked first, so that Current() below finds the view that remains on top and not the one
    // being destroyed.
    m_link.Unlink();
    if (this == s_default)
    {
        // At exit: the GL may be long gone.
        s_default = nullptr;
        return;
    }
    CLinkList& stack = Stack();
    if (!stack.IsEmpty() && COpenGL::Exists())
        Current().Reapply();
}

CView CView::PushOrtho(const Vector4<int>& viewport, const Vector4<float>& view)
{
    // Copying is deleted, so the view is built directly in the caller's variable. The link pushed
    // by the constructor therefore stays valid, and the view is popped when that variable goes out
    // of scope.
    return CView(kOrtho, viewport, view, 0.0f, kFollowOrientation);
}

CView CView::PushTarget(const Vector4<int>& viewport, const Vector4<float>& view, float orientation)
{
    return CView(kOrtho, viewport, view, 0.0f, orientation);
}

CView CView::PushOrthoDefault(const Vector4<float>& view)
{
    return CView(kOrtho, Default().m_viewport, view, 0.0f, kFollowOrientation);
}

CView CView::PushPixels(int x, int y, int width, int height)
{
    // Widened first: a pane placed far off by its document must not overflow.
    const int64_t viewHeight = CDisplay::GetViewSize().y;
    // Turns a distance from the top into GL's distance from the bottom: on a display 320 high, a
    // pane at y = 10 with height 50 starts at 320 - 50 - 10 = 260.
    const int bottom = Clamped<int>(static_cast<double>(viewHeight - height - y));
    return CView(kPixels, Vector4<int>(x, bottom, width, height), Vector4<float>(), 0.0f,
                 kFollowOrientation);
}

CView CView::PushScreen()
{
    const Vector2<int> size = CDisplay::GetViewSize();
    return PushPixels(0, 0, size.x, size.y);
}

CView CView::PushPerspective(float fieldOfView)
{
    return CView(kPerspective, Default().m_viewport, Vector4<float>(), fieldOfView, kFollowOrientation);
}

CView CView::PushPerspectiveViewport(const Vector4<int>& viewport, float fieldOfView)
{
    return CView(kPerspective, viewport, Vector4<float>(), fieldOfView, kFollowOrientation);
}

CView& CView::Current()
{
    CLinkList& stack = Stack();
    if (stack.IsEmpty())
        stack.PushBack(&Default().m_link);
    // New views are pushed at the back, so the top of the stack is the last link, reached by
    // walking the list from its front.
    CLink* top = stack.First();
    for (CLink* next = top; next; next = stack.After(next))
        top = next;
    return *static_cast<CView*>(top->Target());
}

bool CView::IsTop() const
{
    return &Current() == this;
}

void CView::Reapply()
{
    // A view without area (the default view before the application set it)
    // has nothing to apply.
    if (m_viewport.z <= 0 || m_viewport.w <= 0)
        return;
    switch (m_type)
    {
    case kOrtho: ApplyOrtho(m_viewport, m_view); break;
    case kPerspective: ApplyPerspective(m_viewport, m_fieldOfView); break;
    case kPixels: ApplyPixels(m_viewport); break;
    }
}

void CView::ApplyScreenFrame()
{
    float angle = m_orientation;
    if (angle == kFollowOrientation)
    {
        const float a = CDisplay::GetOrientation();
        // Brings any angle into 0 to 360, so that the quarter turn below is never negative: -90
        // becomes -90 + 360 = 270, which is case 3.
        angle = a - 360.0f * std::floor(a / 360.0f);
    }
    const Vector2<int> size = CDisplay::GetViewSize();
    const int W = size.x, H = size.y;
    const int x = m_viewport.x, y = m_viewport.y, w = m_viewport.z, h = m_viewport.w;
    Vector4<int> screen = m_viewport;
    // The viewport is given for the upright display and must be turned with it; odd quarter turns
    // swap width and height. At 90 degrees on a 480 by 320 display, (10, 20, 100, 50) becomes (320
    // - 20 - 50, 10, 50, 100) = (250, 10, 50, 100).
    switch (static_cast<int>(angle / 90.0f))
    {
    case 1: screen = Vector4<int>(H - y - h, x, h, w); break;
    case 2: screen = Vector4<int>(W - x - w, H - y - h, w, h); break;
    case 3: screen = Vector4<int>(y, W - x - w, h, w); break;
    default: break;
    }
    CGraphics::Get()->SetViewport(screen.x, screen.y, screen.z, screen.w);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // GL applies the last multiplied matrix first, so a projection multiplied in after this
    // rotation acts before it, and the finished picture is what gets turned.
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
}

void CView::ApplyOrtho(const Vector4<int>& viewport, const Vector4<float>& view)
{
    m_viewport = viewport;
    m_view = view;
    m_fieldOfView = 0.0f;
    if (IsTop())
    {
        // View units per pixel. Without an area the old scale stays, which avoids a division by
        // zero.
        if (viewport.z > 0 && viewport.w > 0)
            m_scale = Vector2<float>(view.z / static_cast<float>(viewport.z), view.w / static_cast<float>(viewport.w));
        ApplyScreenFrame();
        // Bottom and top exchanged: y grows downward.
        glOrthof(view.x, view.x + view.z, view.y + view.w, view.y, -1.0f, 1.0f);
        glDepthRangef(0.0f, 1.0f);
    }
    m_type = kOrtho;
}

void CView::ApplyPixels(const Vector4<int>& viewport)
{
    ApplyOrtho(viewport, Vector4<float>(0.0f, 0.0f, static_cast<float>(viewport.z), static_cast<float>(viewport.w)));
    // Set after the call, because ApplyOrtho has just recorded kOrtho as the type.
    m_type = kPixels;
}

void CView::ApplyPerspective(const Vector4<int>& viewport, float fieldOfView)
{
    m_viewport = viewport;
    m_view = Vector4<float>(0.0f, 0.0f, static_cast<float>(viewport.z), static_cast<float>(viewport.w));
    m_fieldOfView = fieldOfView;
    if (IsTop())
    {
        ApplyScreenFrame();
        const float w = m_view.z, h = m_view.w;
        if (viewport.z > 0 && viewport.w > 0)
            m_scale = Vector2<float>(w / static_cast<float>(viewport.z), h / static_cast<float>(viewport.w));
        // The eye stands where the plane z = 0 shows the whole view rectangle.
        const float d = (std::sqrt(w * w + h * h) / 2.0f) / std::tan(fieldOfView * kTwoPi / 360.0f);
        // Near and far lie half the eye's distance before and behind the plane z = 0, at d / 2 and
        // 3d / 2; geometry further off that plane is clipped.
        const float nearPlane = d / 2.0f;
        const float farPlane = (d - nearPlane) + d;
        // Half the view plus a margin of half a unit, scaled back from the plane z = 0 to the near
        // plane. As nearPlane is d / 2, a view 480 wide gives 240.5 / 2 = 120.25.
        const float r = (w / 2.0f + 0.5f) * nearPlane / d;
        const float t = (h / 2.0f + 0.5f) * nearPlane / d;
        // Bottom and top are exchanged as in ApplyOrtho, so y grows downward here too; the
        // translation then puts the middle of the view rectangle on the eye's axis.
        glFrustumf(-r, r, t, -t, nearPlane, farPlane);
        glTranslatef(-w / 2.0f, -h / 2.0f, -d);
        glDepthRangef(0.0f, 1.0f);
    }
    m_type = kPerspective;
}

Vector2<float> CView::ViewToScreen(const Vector2<float>& point) const
{
    return Vector2<float>((point.x - m_view.x) / (m_view.z / static_cast<float>(m_viewport.z)) + static_cast<float>(m_viewport.x),
                          (point.y - m_view.y) / (m_view.w / static_cast<float>(m_viewport.w)) + static_cast<float>(m_viewport.y));
}

Vector2<float> CView::ScreenToView(const Vector2<float>& point) const
{
    return Vector2<float>(m_view.x + (m_view.z / static_cast<float>(m_viewport.z)) * (point.x - static_cast<float>(m_viewport.x)),
                          m_view.y + (m_view.w / static_cast<float>(m_viewport.w)) * (point.y - static_cast<float>(m_viewport.y)));
}

float CView::MaxExtent() const
{
    return m_view.z > m_view.w ? m_view.z : m_view.w;
}

Vector2<float> CView::Centre() const
{
    return Vector2<float>(m_view.x + m_view.z / 2.0f, m_view.y + m_view.w / 2.0f);
}

void CView::ComputeLetterbox(const Vector2<int>& viewSize, float minAspect, float maxAspect,
                             const Vector4<float>& critical, Vector4<int>& viewport, Vector4<float>& view)
{
    float w = static_cast<float>(viewSize.x);
    float h = static_cast<float>(viewSize.y);
    float x0 = 0.0f, y0 = 0.0f;
    if (w > 0.0f && h > 0.0f)
    {
        float a = w / h;
        // A missing or broken limit is no limit: dividing by it would leave
        // a view of zero or infinite size.
        if (minAspect > 0.0f && a < minAspect)
        {
            // The bar size is rounded to whole pixels and the aspect taken again from the result,
            // so the view matches the real viewport. For 320 by 480 with a minimum of 0.75, the
            // height becomes 427 and starts at 27.
            const float bar = std::floor(w / minAspect + 0.5f);
            y0 += std::floor((h - bar) / 2.0f + 0.5f);
            h = bar;
            a = w / h;
        }
        else if (maxAspect > 0.0f && a > maxAspect)
        {
            const float bar = std::floor(h * maxAspect + 0.5f);
            x0 += std::floor((w - bar) / 2.0f + 0.5f);
            w = bar;
            a = w / h;
        }
        const float cl = critical.x, ct = critical.y, cw = critical.z, ch = critical.w;
        if (cw > 0.0f && ch > 0.0f && w > 0.0f && h > 0.0f)
        {
            // The critical rectangle stays wholly visible and centred; only the side with room to
            // spare grows. For (-1, -1, 9, 9) at an aspect of 1.5, the width becomes 13.5 and the
            // left edge -1 + (9 - 13.5) / 2 = -3.25.
            if (a <= cw / ch)
                view = Vector4<float>(cl, ct + (ch - cw / a) / 2.0f, cw, cw / a);
            else
                view = Vector4<float>(cl + (cw - a * ch) / 2.0f, ct, a * ch, ch);
        }
    }
    viewport = Vector4<int>(static_cast<int>(x0 + 0.5f), static_cast<int>(y0 + 0.5f), static_cast<int>(w + 0.5f),
                            static_cast<int>(h + 0.5f));
}

void CView::ApplyLetterbox()
{
    // Read afresh each time: its fallback for a missing key is not the
    // rules' zero.
    CRule<Vector4<float>> critical("ui/criticalview");
    critical.value = Vector4<float>(-1.0f, -1.0f, 9.0f, 9.0f);
    critical.Load();
    s_letterboxMin.Load();
    s_letterboxMax.Load();

    const Vector2<int> size = CDisplay::GetViewSize();
    Vector4<int> viewport;
    // Preset to one unit per pixel, which remains in force when ComputeLetterbox has no usable
    // critical rectangle to fit.
    Vector4<float> view(0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y));
    ComputeLetterbox(size, s_letterboxMin.value, s_letterboxMax.value, critical.value, viewport, view);
    Default().ApplyOrtho(viewport, view);
}
