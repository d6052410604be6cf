// The slider element; see DivSlider.h.
#include "Markup/DivSlider.h"

#include "Core/ControlEvent.h"
#include "Markup/DivButton.h"
#include "Markup/DivLine.h"
#include "Markup/ElementFactory.h"

namespace
{
// Wraps a CSliderState as an element: Place reserves the box, PlaceTrack carries the element's
// position and scale over to the state, and drawing and pointer events are passed on to that
// state.
CRefPtr<CDiv> MakeSlider()
{
    return CRefPtr<CDiv>::Adopt(new CDivSlider);
}

Vector2<float> PointOf(const CControlEvent& e)
{
    return Vector2<float>(e.pointer.x, e.pointer.y);
}
} // namespace

REGISTER_ELEMENT(Slider, "Slider", &MakeSlider)

CDivSlider::CDivSlider() : CDiv("slider", false, true) {}

void CDivSlider::LoadAttributes(CXmlNode* node)
{
    CDiv::LoadAttributes(node);
    // Without a node the state is not loaded and no routes are marked.
    if (!node)
        return;
    m_state.Load(node);
    MarkAncestors(kRouteMove | kRouteDragBegin | kRouteDrop | kRouteDragCancel);
}

CRefPtr<CDivLine> CDivSlider::Place(CDivLine* current)
{
    const float e = GetScale();
    const float h = e * m_state.size.y / CDivButton::kRecordUnit;
    m_margin = Vector2<float>(h, h);
    // The box leaves half of h free on each side of the track: a scaled track of 200 by 20 gets
    // 220 by 40 and starts at 10, 10.
    m_size = Vector2<float>(e * m_state.size.x / CDivButton::kRecordUnit + h, 2.0f * h);
    return CDiv::Place(current);
}

void CDivSlider::PlaceTrack()
{
    m_state.position = m_position + m_margin * 0.5f;
    m_state.scale = GetScale() / CDivButton::kRecordUnit;
}

void CDivSlider::Draw()
{
    CDiv::Draw();
    m_state.OnClick(GetPointerPosition());
    PlaceTrack();
    m_state.Draw();
}

bool CDivSlider::OnMove(const CControlEvent& e)
{
    PlaceTrack();
    m_state.OnClick(PointOf(e));
    return false;
}

bool CDivSlider::OnDragBegin(const CControlEvent& e)
{
    PlaceTrack();
    // Visibility is tested first, so a hidden slider begins no drag.
    return IsVisible() && m_state.BeginDrag(PointOf(e));
}

bool CDivSlider::OnDrop(const CControlEvent& e)
{
    return m_state.OnRelease(PointOf(e));
}

bool CDivSlider::OnDragCancel(const CControlEvent&)
{
    return m_state.ResetDrag();
}
