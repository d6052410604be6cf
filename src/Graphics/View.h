// Views: one projection set-up each (a viewport on the screen, the rectangle
// of view units it shows, pixel, orthographic or perspective projection).
// Views form a process-wide stack: making a view pushes and applies it,
// destroying it removes it and re-applies the view then on top. At the bottom
// lies the default view, the letterboxed orthographic view of the whole
// screen. Views follow the screen orientation unless given their own.
//
// Rectangles are Vector4s: viewports (x, y, width, height) in pixels with the
// origin at the bottom left as GL takes them; view rectangles (left, top,
// width, height) in view units, y growing downward.
#pragma once

#include "Core/LinkList.h"
#include "Core/MathsConstants.h"
#include "Core/Vector.h"

class CView
{
public:
    enum Type
    {
        kPixels = 0,
        kOrtho = 1,
        kPerspective = 2,
    };
    // The orientation of a view that follows the screen's.
    static constexpr float kFollowOrientation = kMaxFloat;

    // The default view's form: perspective, all zero, pushed but not applied.
    CView();
    ~CView();
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    // Each of these pushes a new view and applies it; keep the result for as
    // long as the drawing that needs it (CView v = CView::PushScreen();).
    static CView PushOrtho(const Vector4<int>& viewport, const Vector4<float>& view);
    // With its own orientation: render targets pass 0 so their drawing is
    // never turned.
    static CView PushTarget(const Vector4<int>& viewport, const Vector4<float>& view, float orientation);
    static CView PushOrthoDefault(const Vector4<float>& view);
    // A pixel view of a screen rectangle given with its origin at the top left.
    static CView PushPixels(int x, int y, int width, int height);
    static CView PushScreen();
    static CView PushPerspective(float fieldOfView);
    static CView PushPerspectiveViewport(const Vector4<int>& viewport, float fieldOfView);

    // The top of the stack (the default view again if the stack is empty).
    static CView& Current();
    // The bottom of the stack, which the application object sets.
    static CView& Default();

    void Reapply();
    // Record the values and, when this view is the top, set GL.
    void ApplyOrtho(const Vector4<int>& viewport, const Vector4<float>& view);
    void ApplyPerspective(const Vector4<int>& viewport, float fieldOfView);
    void ApplyPixels(const Vector4<int>& viewport);

    Vector2<float> ViewToScreen(const Vector2<float>& point) const;
    Vector2<float> ScreenToView(const Vector2<float>& point) const;
    float MaxExtent() const;
    Vector2<float> Centre() const;

    // The letterbox of a view size: bars above and below when the aspect is
    // below `minAspect`, left and right when above `maxAspect` (a limit of 0
    // or less is no limit); the view rectangle is the critical rectangle
    // (left, top, width, height) widened or heightened to the viewport's
    // aspect. A zero view size or critical rectangle leaves `view` as given.
    static void ComputeLetterbox(const Vector2<int>& viewSize, float minAspect, float maxAspect,
                                 const Vector4<float>& critical, Vector4<int>& viewport, Vector4<float>& view);
    // The same for the display's view size with the rules "ui/letterboxmin",
    // "ui/letterboxmax" and "ui/criticalview", applied to the default view.
    static void ApplyLetterbox();

    Type GetType() const { return m_type; }
    const Vector4<int>& GetViewport() const { return m_viewport; }
    const Vector4<float>& GetView() const { return m_view; }
    const Vector2<float>& GetScale() const { return m_scale; }
    float GetFieldOfView() const { return m_fieldOfView; }
    float GetOrientation() const { return m_orientation; }

private:
    CView(Type type, const Vector4<int>& viewport, const Vector4<float>& view, float fieldOfView, float orientation);

    bool IsTop() const;
    // Viewport and rotation on the screen, shared by every kind of view.
    void ApplyScreenFrame();
    static CLinkList& Stack();

    Vector2<float> m_scale;
    Vector4<int> m_viewport;
    Vector4<float> m_view;
    float m_fieldOfView = 0.0f;
    Type m_type = kPerspective;
    float m_orientation = kFollowOrientation;
    CLink m_link;
};
