// The layer kind "Buttons".
#include "Pond/LayerButtons.h"

#include "Core/XmlNode.h"
#include "Graphics/View.h"
#include "Markup/Buttons.h"
#include "Pond/Pond.h"

#include <GLES/gl.h>

namespace
{
// Turns the "button" children of a layer element into button records and runs them. Load fills the
// records, Update steps them, Draw paints them shifted by the layer's offset, and the pointer
// handlers take that offset off again before they pass a point to the records. While the pond has
// moved recently, stepping and input are skipped, but drawing goes on.
CRefPtr<CLayer> MakeButtons()
{
    return CRefPtr<CLayer>::Adopt(new CLayerButtons);
}
} // namespace

REGISTER_LAYER("Buttons", &MakeButtons)

CLayerButtons::CLayerButtons() : CLayer("CLayerButtons")
{
    CControl::Register("frontend", "frontend");
}

void CLayerButtons::Load(CXmlNode& element)
{
    CLayer::Load(element);
    m_buttons.clear();
    m_buttons.reserve(element.CountChildren());
    for (CXmlNode& child : element.Children())
    {
        if (child.Name() != "button")
            continue;
        m_buttons.emplace_back();
        CButtons::Get()->ParseDefinition(m_buttons.back(), &child);
    }
}

bool CLayerButtons::Still() const
{
    // True when input may be handled. A layer without a pond counts as still, so its buttons keep
    // working.
    const CPond* pond = GetPond();
    return !pond || !pond->MovedRecently();
}

Vector2<float> CLayerButtons::ButtonPoint(const CControlEvent& e) const
{
    // Draw adds the offset, so it is taken off here: with an offset of 10, a view point at x = 110
    // is tested as x = 100.
    return CView::Default().ScreenToView(Vector2<float>(e.pointer.x, e.pointer.y)) - GetOffset();
}

void CLayerButtons::Update(float)
{
    if (!Still())
        return;
    for (CButtonRecord& button : m_buttons)
        button.Update();
}

void CLayerButtons::Draw()
{
    const Vector2<float> offset = GetOffset();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(offset.x, offset.y, 0.0f);
    for (CButtonRecord& button : m_buttons)
        button.Draw();
    glPopMatrix();
}

bool CLayerButtons::OnMove(const CControlEvent& e)
{
    if (!Still())
        return false;
    const Vector2<float> point = ButtonPoint(e);
    const bool held = (e.pointer.held & CControlEvent::kLeft) != 0;
    for (CButtonRecord& button : m_buttons)
        button.SetHover(point, held);
    return false;
}

bool CLayerButtons::OnLeftDown(const CControlEvent& e)
{
    if (!Still())
        return false;
    const Vector2<float> point = ButtonPoint(e);
    // The first record to accept the press ends the search, so where buttons overlap the earlier
    // child wins.
    for (CButtonRecord& button : m_buttons)
        if (button.OnPress(point))
            return true;
    return false;
}

bool CLayerButtons::OnLeftUp(const CControlEvent& e)
{
    if (!Still())
        return false;
    const Vector2<float> point = ButtonPoint(e);
    for (CButtonRecord& button : m_buttons)
        button.OnRelease(point);
    return false;
}
