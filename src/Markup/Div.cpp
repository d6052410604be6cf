// The markup element: building from markup, transitions, drawing, finding and
// event routing. The style language lives in DivStyle.cpp, the flow placement
// in DivPlace.cpp.
#include "Markup/Div.h"

#include "Shell/Input.h"
#include "Core/ControlEvent.h"
#include "Core/Game.h"
#include "Core/NumberReader.h"
#include "Core/Preference.h"
#include "Core/Rule.h"
#include "Core/ScopeContext.h"
#include "Core/Scheduler.h"
#include "Core/Warning.h"
#include "Core/XmlNode.h"
#include "Graphics/Material.h"
#include "Graphics/OpenGL.h"
#include "Markup/DivLine.h"
#include "Markup/ElementFactory.h"
#include "Markup/Look.h"
#include "Markup/PaneTransition.h"

#include <algorithm>
#include <cmath>

namespace
{
CRefPtr<CDiv> MakeDiv()
{
    return CRefPtr<CDiv>::Adopt(new CDiv());
}

int32_t ReadClock(CScheduler* scheduler)
{
    return scheduler ? static_cast<int32_t>(scheduler->GetTime()) : 0;
}
} // namespace

REGISTER_ELEMENT(Div, "Div", &MakeDiv)

CDiv::CDiv() : CDiv("div", true, false) {}

CDiv::CDiv(const char* tag, bool block, bool isInline) : m_tag(tag), m_block(block), m_inline(isInline) {}

CDiv::~CDiv() = default;

// --- Building ----------------------------------------------------------------

void CDiv::Clear()
{
    m_size = Vector2<float>();
    m_explicitSize = Vector2<float>::Max;
    m_fontSize = kUnset;
    m_scale = kUnset;
    m_fontFace.clear();
    m_fontStyle = kFontInherit;
    m_hAlign = kAlignInherit;
    m_vAlign = kAlignInherit;
    m_positionMode = kPositionStatic;
    m_offsets = m_padding = m_margin = Vector4<float>::Max;
    m_disabledColour = m_colour = m_backgroundColour = m_shadowColour = Vector4<float>::Max;
    m_glow = false;
    m_transitionInTime = m_transitionOutTime = m_transitionInDelay = m_transitionOutDelay = kUnset;
    m_fontTransition.clear();
    m_transitionClock = kClockUnread;
    m_transitionElapsed = 0;
    m_transitionDuration = 0;
    m_quads.Clear();
    m_shadowQuads.Clear();
    m_paneTransition.Reset();
    DropInnerLine();
    SetOwnerLine(nullptr);
    m_lineHeight = 0.0f;
    m_lineDescent = 0.0f;
    m_enabled = true;
    m_visible = true;
    ReleaseChildren();
}

void CDiv::LoadAttributes(CXmlNode* node)
{
    if (!node)
        return;
    Clear();
    CNumberReader numbers(*node);
    ParseStyle(node->GetAttribute("style"), numbers, CNumberReader::Where(*node, "style"));
    m_id = node->GetAttribute("id");
    m_onClick = node->GetAttribute("onclick");
    if (!m_onClick.empty())
        MarkAncestors(kRouteClick);
    // A box of no size shows nothing and takes no tap.
    for (const auto& [name, size] : {std::pair{"width", &m_explicitSize.x}, std::pair{"height", &m_explicitSize.y}})
    {
        const std::string& text = node->GetAttribute(name);
        if (!text.empty())
            *size = ParseNumber(numbers, text, CNumberReader::Where(*node, name), *size, CNumberReader::Above(0.0f),
                                kMaxLength);
    }
    for (const char* name : {"align", "halign"})
    {
        const std::string& value = node->GetAttribute(name);
        if (!value.empty())
            m_hAlign = ParseAlign(value);
    }
    const std::string& valign = node->GetAttribute("valign");
    if (!valign.empty())
        m_vAlign = ParseAlign(valign);
    m_z = numbers.Float(*node, "z", 1.0f, -kMaxLength, kMaxLength);
    LoadChildren(node);
}

void CDiv::LoadChildren(CXmlNode* node)
{
    if (!node)
        return;
    int depth = 0;
    for (CDiv* e = GetParent(); e; e = e->GetParent())
        ++depth;
    if (depth >= kMaxDepth && node->FirstChild())
    {
        // Layout and drawing walk the tree recursively: a deeper tree is
        // cut here rather than let it exhaust the stack.
        WarningOnce("markup depth", "markup nested deeper than " + std::to_string(kMaxDepth) +
                                        " elements: the deeper ones are left out");
        return;
    }
    for (CXmlNode& child : node->Children())
        LoadChild(child);
}

void CDiv::LoadChild(CXmlNode& child)
{
    if (CNumberReader(child).Bool(child, "ignore", false))
        return;
    CRefPtr<CDiv> element = ElementFactory::Make(child.Name());
    if (!element)
        element = MakeDiv();
    element->SetParent(this);
    element->LoadAttributes(&child);
    m_children.push_back(element);
}

void CDiv::AddChild(CDiv* child)
{
    child->SetParent(this);
    m_children.emplace_back(child);
}

void CDiv::ReleaseChildren()
{
    std::vector<CRefPtr<CDiv>> children;
    children.swap(m_children);
}

void CDiv::DropInnerLine()
{
    m_innerLine.Reset();
}

void CDiv::SetOwnerLine(CDivLine* line)
{
    m_ownerLine = line;
}

void CDiv::MarkAncestors(uint32_t bits)
{
    for (CDiv* e = this; e; e = e->GetParent())
        e->m_routeFlags |= bits;
}

// --- Finding and switching ------------------------------------------------------

CDiv* CDiv::FindById(const std::string& name, int& skip)
{
    if (name.empty() || name == m_id)
    {
        if (skip == 0)
            return this;
        --skip;
    }
    for (size_t i = 0; i < m_children.size(); ++i)
        if (CDiv* found = m_children[i]->FindById(name, skip))
            return found;
    return nullptr;
}

CDiv* CDiv::FindById(const std::string& name)
{
    int skip = 0;
    return FindById(name, skip);
}

CDiv* CDiv::GetOrCreateById(const std::string& name)
{
    if (CDiv* found = FindById(name))
        return found;
    if (!m_placeholder)
        m_placeholder = MakeDiv();
    return m_placeholder.Get();
}

void CDiv::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->SetEnabled(enabled);
}

void CDiv::SetVisible(bool visible)
{
    m_visible = visible;
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->SetVisible(visible);
}

CDiv* CDiv::GetRoot()
{
    CDiv* e = this;
    while (CDiv* parent = e->GetParent())
        e = parent;
    return e;
}

bool CDiv::IsAnimating()
{
    // A transition advances when its progress is read, and drawing reads
    // only what it needs (a text laid out again draws through its words):
    // the clock is read here too, so an element nobody draws still ends.
    if (m_transitionDuration > 0)
        GetTransitionProgress();
    if (m_transitionIn || m_transitionElapsed < m_transitionDuration)
        return true;
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i]->IsAnimating())
            return true;
    return false;
}

bool CDiv::IsSettled()
{
    // Read as IsAnimating does: an element whose progress nobody draws (a
    // text drawn through its words) still settles.
    if (m_transitionDuration > 0)
        GetTransitionProgress();
    if (m_transitionElapsed < m_transitionDuration)
        return false;
    for (size_t i = 0; i < m_children.size(); ++i)
        if (!m_children[i]->IsSettled())
            return false;
    return true;
}

void CDiv::AppendLook(CLook& look)
{
    look.AddIdentity(this);
    look.AddIdentity(m_quads.GetMaterial());
    look.AddIdentity(m_shadowQuads.GetMaterial());
    look.Add({m_visible ? 1.0f : 0.0f, m_enabled ? 1.0f : 0.0f, GetTransitionProgress(), m_z});
    look.Add(m_position);
    look.Add(m_size);
    look.Add(GetColour());
    look.Add(GetShadowColour());
    look.Add(GetBackgroundColour());
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->AppendLook(look);
}

// --- Transitions ------------------------------------------------------------------

void CDiv::StartTransition(bool in)
{
    StartTransitionTimed(in, kUnset, kUnset);
}

void CDiv::StartTransitionTimed(bool in, float seconds, float delaySeconds)
{
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->StartTransitionTimed(in, seconds, delaySeconds);
    if (in == m_transitionIn)
        return;
    if (!IsSet(seconds))
        seconds = in ? GetTransitionIn() : GetTransitionOut();
    if (!IsSet(delaySeconds))
        delaySeconds = in ? GetTransitionInDelay() : GetTransitionOutDelay();
    if (!(seconds > 0.0f))
    {
        m_transitionElapsed = m_transitionDuration = 1;
        m_transitionIn = in;
        return;
    }
    // The time since the last read is dropped, not added to the new run.
    m_transitionClock = ReadClock(GetScheduler());
    const float p = GetTransitionProgress();
    const double ms = std::min(static_cast<double>(seconds) * 1000.0, 1.0e9);
    m_transitionElapsed = static_cast<int32_t>(ms * (in ? p : 1.0f - p));
    m_transitionDuration = static_cast<int32_t>(ms);
    if (m_transitionElapsed == 0)
    {
        // A delay holds only a transition that starts from its beginning.
        const double delay = std::clamp(static_cast<double>(delaySeconds) * 1000.0, 0.0, 1.0e9);
        m_transitionElapsed = -static_cast<int32_t>(delay);
    }
    m_transitionIn = in;
}

float CDiv::GetTransitionProgress()
{
    if (m_transitionDuration <= 0)
    {
        if (CDiv* parent = GetParent())
            return parent->GetTransitionProgress();
        return m_transitionIn ? 1.0f : 0.0f;
    }
    const int32_t now = ReadClock(GetScheduler());
    if (m_transitionClock != kClockUnread)
    {
        // At most 100 ms a read: a pane left alone does not jump ahead.
        const int64_t step = std::clamp<int64_t>(static_cast<int64_t>(now) - m_transitionClock, 0, 100);
        if (m_transitionElapsed < m_transitionDuration)
            m_transitionElapsed = static_cast<int32_t>(std::min<int64_t>(m_transitionElapsed + step, m_transitionDuration));
    }
    m_transitionClock = now;
    float p;
    if (m_transitionElapsed < 1)
        p = 0.0f;
    else if (m_transitionElapsed < m_transitionDuration)
        p = static_cast<float>(m_transitionElapsed) / static_cast<float>(m_transitionDuration);
    else
        p = 1.0f;
    return m_transitionIn ? p : 1.0f - p;
}

// --- Drawing --------------------------------------------------------------------------

void CDiv::Draw()
{
    if (m_quads.GetMaterial())
    {
        Vector4<float> colour = IsSet(m_colour) ? m_colour : Vector4<float>::One;
        colour.w *= GetTransitionProgress();
        m_quads.SetColour(colour);
        m_quads.translation = Vector3<float>(m_position.x, m_position.y, m_z);
        m_quads.Draw();
    }
    if (m_innerLine)
        CDivLine::DrawItems(m_innerLine.Get());
}

void CDiv::DrawShadow()
{
    if (!m_block)
        return;
    Vector4<float> shadow = GetShadowColour();
    shadow.w *= GetTransitionProgress();
    CQuadList* quads = m_shadowQuads.GetMaterial() ? &m_shadowQuads : m_quads.GetMaterial() ? &m_quads : nullptr;
    if (shadow.w > 0.0f && quads)
    {
        // Blurred by reading a smaller mip level.
        const std::optional<float> saved = COpenGL::SetLodBias(2.0f);
        quads->SetColour(shadow);
        quads->translation = Vector3<float>(m_position.x, m_position.y, m_z);
        quads->Draw();
        if (quads == &m_quads)
            m_quads.SetColour(Vector4<float>::One);
        COpenGL::RestoreLodBias(saved);
        return;
    }
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        CRefPtr<CDiv> child = m_children[i];
        if (child->IsVisible())
            child->DrawShadow();
    }
}

bool CDiv::IsLinkRaised()
{
    CDiv* parent = GetParent();
    return parent ? parent->IsLinkRaised() : false;
}

bool CDiv::IsLinkPressed()
{
    CDiv* parent = GetParent();
    return parent ? parent->IsLinkPressed() : false;
}

// --- Events ----------------------------------------------------------------------------

CScheduler* CDiv::GetScheduler()
{
    if (CDiv* parent = GetParent())
        return parent->GetScheduler();
    return CGame::Get()->GetCurrentContext()->GetOrCreateScheduler();
}

Vector2<float> CDiv::GetPointerPosition()
{
    if (CDiv* parent = GetParent())
        return parent->GetPointerPosition();
    return CInput::Get()->GetPosition();
}

bool CDiv::Contains(const Vector2<float>& point)
{
    const Vector2<float> size = GetResolvedSize();
    if (point.x >= m_position.x && point.x < m_position.x + size.x + m_advanceAfter && point.y >= m_position.y &&
        point.y < m_position.y + size.y)
        return true;
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i]->Contains(point))
            return true;
    return false;
}

bool CDiv::OfferToChildren(const CControlEvent& e, uint32_t bit, bool (CDiv::*handler)(const CControlEvent&))
{
    if (!(m_routeFlags & bit))
        return false;
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        CRefPtr<CDiv> child = m_children[i];
        if ((child.Get()->*handler)(e))
            return true;
    }
    return false;
}

bool CDiv::OnCommand(const CControlEvent& e)
{
    if (!(m_routeFlags & (kRouteCommand | kRouteClick)))
        return false;
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        CRefPtr<CDiv> child = m_children[i];
        if (child->OnCommand(e))
            return true;
    }
    return false;
}

bool CDiv::OnMove(const CControlEvent& e)
{
    if (!(m_routeFlags & kRouteMove))
        return false;
    // Every child hears of the move, so each can let go of a hover.
    bool consumed = false;
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        CRefPtr<CDiv> child = m_children[i];
        consumed = child->OnMove(e) || consumed;
    }
    return consumed;
}

bool CDiv::OnLeftClick(const CControlEvent& e)
{
    return OnTap(e, Vector2<float>(e.pointer.x, e.pointer.y));
}

bool CDiv::OnTap(const CControlEvent& e, const Vector2<float>& press)
{
    if (!(m_routeFlags & kRouteClick))
        return false;
    if (m_onClick.empty())
    {
        for (size_t i = 0; i < m_children.size(); ++i)
        {
            CRefPtr<CDiv> child = m_children[i];
            if (child->OnTap(e, press))
                return true;
        }
        return false;
    }
    // Only a tap on the element itself: a menu's entries stand side by side,
    // and the first of them must not answer a tap meant for another, nor one
    // whose finger went down elsewhere and slid onto it (a swipe across the
    // score card that ends on "Menu"). A hidden entry answers none, and
    // neither does a disabled one: a page turning in is disabled, and the
    // release of the very tap that opened it (the won board opens its menu
    // on the press) must not choose one of its entries.
    if (!IsVisible() || !IsEnabled() || !Contains(Vector2<float>(e.pointer.x, e.pointer.y)) || !Contains(press))
        return false;
    CGame::Get()->PostCommand(m_onClick.c_str());
    return true;
}

bool CDiv::OnLeftDown(const CControlEvent& e)
{
    return OfferToChildren(e, kRoutePress, &CDiv::OnLeftDown);
}

bool CDiv::OnLeftUp(const CControlEvent& e)
{
    return OfferToChildren(e, kRouteRelease, &CDiv::OnLeftUp);
}

bool CDiv::OnDragBegin(const CControlEvent& e)
{
    return OfferToChildren(e, kRouteDragBegin, &CDiv::OnDragBegin);
}

bool CDiv::OnDrop(const CControlEvent& e)
{
    return OfferToChildren(e, kRouteDrop, &CDiv::OnDrop);
}

bool CDiv::OnDragCancel(const CControlEvent& e)
{
    return OfferToChildren(e, kRouteDragCancel, &CDiv::OnDragCancel);
}
