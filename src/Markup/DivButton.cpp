// The button element; see DivButton.h.
#include "Markup/DivButton.h"

#include "Shell/Input.h"
#include "Core/ControlEvent.h"
#include "Core/Preference.h"
#include "Core/XmlNode.h"
#include "Graphics/OpenGL.h"
#include "Markup/Buttons.h"
#include "Markup/DivLine.h"
#include "Markup/ElementFactory.h"

namespace
{
// Ties a button record to an element: the box gives the record its place, events and the clock
// give it its state, and that state colours another element. Place sizes the box from the record's
// radius, and PlaceRecord centres the record again after each move and before each draw.
// OnCommand, OnMove and Update end in UpdateAffected, which does work only when the state differs
// from the last one it saw.
CPreference<float> s_shadowQuality("shadowquality", 0.75f);

CRefPtr<CDiv> MakeButton()
{
    return CRefPtr<CDiv>::Adopt(new CDivButton);
}

Vector4<float> Contrast(const Vector4<float>& c)
{
    // Pushes a channel away from the middle: 0.7 becomes 0.8, 0.3 becomes 0.2 and 0.5 stays. Alpha
    // is passed through unchanged.
    auto more = [](float v) { return (v - 0.5f) * 1.5f + 0.5f; };
    return Vector4<float>(more(c.x), more(c.y), more(c.z), c.w);
}

Vector4<float> Faded(Vector4<float> c)
{
    c.w *= 0.25f;
    return c;
}
} // namespace

REGISTER_ELEMENT(Button, "Button", &MakeButton)

CDivButton::CDivButton() : CDiv("button", false, true)
{
    RegisterInMode(50);
}

void CDivButton::LoadAttributes(CXmlNode* node)
{
    CDiv::LoadAttributes(node);
    if (!node)
        return;
    CButtons::Get()->ParseDefinition(m_record, node);
    m_affects = node->GetAttribute("affects");
    MarkAncestors(kRouteCommand | kRouteMove | kRoutePress | kRouteRelease);
}

CRefPtr<CDivLine> CDivButton::Place(CDivLine* current)
{
    const float r = GetScale() / kRecordUnit;
    m_record.scale = r;
    // The box is two radii wide, so the offset of one radius in PlaceRecord lands on its centre.
    // At scale 0.03 r is 2, and a radius of 10 gives a width of 40 with the centre 20 in.
    m_size = Vector2<float>(2.0f * r * m_record.radius.x, 2.0f * r * m_record.radius.y);
    return CDiv::Place(current);
}

void CDivButton::PlaceRecord()
{
    const float r = GetScale() / kRecordUnit;
    m_record.position = Vector3<float>(m_position.x + r * m_record.radius.x, m_position.y + r * m_record.radius.y, m_z);
    m_record.scale = r;
}

void CDivButton::SetPosition(const Vector2<float>& position)
{
    CDiv::SetPosition(position);
    PlaceRecord();
}

void CDivButton::Translate(const Vector2<float>& offset)
{
    CDiv::Translate(offset);
    PlaceRecord();
}

void CDivButton::Draw()
{
    CDiv::Draw();
    PlaceRecord();
    // Hover is also polled here, so it stays right when the button moves under a resting pointer
    // and no move event comes.
    m_record.SetHover(GetPointerPosition(), CInput::Get()->TestFlags(CControlEvent::kLeft));
    const Vector4<float> shadow = GetShadowColour();
    if (s_shadowQuality.value > 0.0f && IsSet(shadow) && shadow.w > 0.0f)
    {
        const float s = GetScale();
        // The bias is for the shadow alone; it is put back before the button itself is drawn over
        // the shadow.
        const std::optional<float> bias = COpenGL::SetLodBias(1.0f);
        m_record.DrawTinted(Vector2<float>(-3.0f * s, 4.5f * s), shadow);
        COpenGL::RestoreLodBias(bias);
    }
    m_record.Draw();
}

// A hidden button takes no input: two buttons that take turns in one place
// (mute on and off) must not both act on one tap.
bool CDivButton::OnCommand(const CControlEvent& e)
{
    if (!IsVisible())
        return false;
    const bool result = m_record.ActivateByShortcut(e.command.name);
    UpdateAffected();
    return result;
}

bool CDivButton::OnMove(const CControlEvent& e)
{
    if (!IsVisible())
        return false;
    m_record.SetHover(Vector2<float>(e.pointer.x, e.pointer.y), (e.pointer.held & CControlEvent::kLeft) != 0);
    UpdateAffected();
    return false;
}

bool CDivButton::OnLeftDown(const CControlEvent& e)
{
    return IsVisible() && m_record.OnPress(Vector2<float>(e.pointer.x, e.pointer.y));
}

bool CDivButton::OnLeftUp(const CControlEvent& e)
{
    return IsVisible() && m_record.OnRelease(Vector2<float>(e.pointer.x, e.pointer.y));
}

bool CDivButton::CanBePressed() const
{
    const CButtonRecord& r = m_record;
    // A look with no extent on either axis leaves nowhere to press, whatever the action says.
    return IsButton() && r.IsUsable() && r.activeRadius.x > 0.0f && r.activeRadius.y > 0.0f;
}

void CDivButton::Update(float)
{
    UpdateAffected();
}

void CDivButton::UpdateAffected()
{
    if (m_affects.empty() || m_record.state == m_lastState)
        return;
    // Noted before the lookup, so a missing element is searched for once per change of state and
    // not on every update.
    m_lastState = m_record.state;
    CDiv* root = GetRoot();
    CDiv* affected = root ? root->FindById(m_affects) : nullptr;
    if (!affected)
        return;
    // The base colours are taken once and each state is worked out from them. Starting from the
    // current colour would pile up: 0.7 would go to 0.8 on the first hover and 0.95 on the second.
    if (!IsSet(m_baseColour))
        m_baseColour = affected->GetColour();
    if (!IsSet(m_baseShadowColour))
        m_baseShadowColour = affected->GetShadowColour();
    // States other than hover and inactive give the base colours back unchanged.
    Vector4<float> colour = m_baseColour, shadow = m_baseShadowColour;
    if (m_lastState == CButtonRecord::kHover)
    {
        colour = Contrast(colour);
        shadow = Contrast(shadow);
    }
    else if (m_lastState == CButtonRecord::kInactive)
    {
        colour = Faded(colour);
        shadow = Faded(shadow);
    }
    affected->SetColour(colour);
    affected->SetShadowColour(shadow);
}
