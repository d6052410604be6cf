// Interface panes; see DivPane.h.
#include "Markup/DivPane.h"

#include "Shell/Input.h"
#include "Core/Clamped.h"
#include "Core/ControlEvent.h"
#include "Core/Dictionary.h"
#include "Core/FileSystem.h"
#include "Core/NumberReader.h"
#include "Core/Preference.h"
#include "Core/Rule.h"
#include "Core/Scheduler.h"
#include "Core/StringUtil.h"
#include "Core/Warning.h"
#include "Core/XmlNode.h"
#include "Graphics/Border.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/Texture.h"
#include "Graphics/View.h"
#include "Markup/DivLine.h"
#include "Core/InterfaceValues.h"
#include "Markup/PaneTransition.h"
#include "Puzzle/Score.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
CPreference<float> s_shadowQuality("shadowquality", 0.75f);
CRule<float> s_embossHeight("ui/embossheight");

std::vector<CDivPane*>& Panes()
{
    static std::vector<CDivPane*> panes;
    return panes;
}

// Ordered by a plain byte compare of the ids.
std::map<std::string, bool>& Values()
{
    static std::map<std::string, bool> values;
    return values;
}

// Values the rest of the game records as integers (the audio object's mute
// looks) reach the panes as shown or hidden.
void HearInterfaceValue(const std::string& name, int value)
{
    CDivPane::SetValue(name, value != 0);
}
const bool s_listening = (CInterfaceValues::SetListener(&HearInterfaceValue), true);

// The score card's "moves" figure glows from red toward green with the score.
void TintStatCard(const Vector4<float>& colour)
{
    if (CRefPtr<CDivPane> card = CDivPane::FindByName("statcard"))
        if (CDiv* moves = card->FindById("moves"))
            moves->SetShadowColour(colour);
}
const bool s_tinting = (CScore::SetTintHook(&TintStatCard), true);

// Up to four comma numbers in pane units, a missing one repeating the one
// before it; "#" reads hex digits like a colour.
Vector4<float> ReadNumbers(CNumberReader& numbers, CXmlNode& node, const char* name)
{
    return CDiv::ParseColour(numbers, node.GetAttribute(name), CNumberReader::Where(node, name), -CDiv::kMaxLength,
                             CDiv::kMaxLength);
}

// A pane's place on the screen: up to four numbers, missing ones repeating
// the one before, the last two its width and height, which must be above 0.
// One that is no such number leaves the pane with no place at all (not a
// number in every field), so that whoever opens it can tell.
Vector4<float> ReadPlacement(CNumberReader& numbers, CXmlNode& node)
{
    const float none = std::numeric_limits<float>::quiet_NaN();
    Vector4<float> placement(none, none, none, none);
    const CLowerBound<float> mins[4] = {-CDiv::kMaxLength, -CDiv::kMaxLength, CNumberReader::Above(0.0f),
                                        CNumberReader::Above(0.0f)};
    numbers.CheckFloat4(node.GetAttribute("placement"), CNumberReader::Where(node, "placement"), mins, CDiv::kMaxLength,
                        "the pane cannot be placed", placement);
    return placement;
}

// Whether the element or one below it names a button.
bool NamesButtons(const CDiv& element)
{
    if (element.IsButton())
        return true;
    for (const CRefPtr<CDiv>& child : element.GetChildren())
        if (NamesButtons(*child))
            return true;
    return false;
}

// The part of rectangle a (x, y, width, height) that lies in b; no width or
// no height when they do not meet.
Vector4<float> Overlap(const Vector4<float>& a, const Vector4<float>& b)
{
    const float left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.z, b.x + b.z), bottom = std::min(a.y + a.w, b.y + b.w);
    return Vector4<float>(left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f));
}

// Whether a box of the element, or of a shown element below it, covers a
// pixel or more of `shown` (pane space): a tap there finds the element, as
// CDiv::Contains does.
bool ShowsWithin(CDiv& element, const Vector4<float>& shown)
{
    const Vector2<float>& p = element.GetPosition();
    Vector2<float> size = element.GetResolvedSize();
    size.x += element.GetAdvanceAfter();
    const Vector4<float> seen = Overlap(Vector4<float>(p.x, p.y, size.x, size.y), shown);
    if (seen.z >= 1.0f && seen.w >= 1.0f)
        return true;
    for (const CRefPtr<CDiv>& child : element.GetChildren())
        if (child->IsVisible() && ShowsWithin(*child, shown))
            return true;
    return false;
}

// Whether a button that can be pressed lies, shown, in part within `shown`
// (pane space). A hidden element is not drawn, nor is anything below it.
bool HasButtonWithin(CDiv& element, const Vector4<float>& shown)
{
    if (!element.IsVisible())
        return false;
    if (element.CanBePressed() && ShowsWithin(element, shown))
        return true;
    for (const CRefPtr<CDiv>& child : element.GetChildren())
        if (HasButtonWithin(*child, shown))
            return true;
    return false;
}

Vector2<float> DefaultViewSize()
{
    const Vector4<float>& view = CView::Default().GetView();
    return Vector2<float>(view.z, view.w);
}

// Which pane is the dictionary's current translator, for the length of a scope.
class CTranslating
{
public:
    explicit CTranslating(CTranslates* pane) { CTranslates::SetCurrent(pane); }
    ~CTranslating() { CTranslates::ClearCurrent(); }
};
} // namespace

CDivPane::CDivPane() : CDiv("pane", true, false)
{
    Panes().push_back(this);
}

CDivPane::~CDivPane()
{
    auto& panes = Panes();
    panes.erase(std::remove(panes.begin(), panes.end(), this), panes.end());
    // A backdrop is a window-sized picture shown only behind a pane (the
    // start-up picture): its GL copy goes with the pane and is read again
    // from its file if a pane shows it later.
    if (m_behind)
        if (CRefPtr<CTexture> picture = m_behind->GetTexture(0))
            picture->ReleaseGL();
}

const std::vector<CDivPane*>& CDivPane::GetPanes()
{
    return Panes();
}

CRefPtr<CDivPane> CDivPane::Load(const std::string& text)
{
    CRefPtr<CDivPane> pane = CRefPtr<CDivPane>::Adopt(new CDivPane());
    if (text.empty())
        return pane;
    CXmlHandle handle;
    std::string reason;
    bool loaded;
    if (text[0] == '<')
    {
        loaded = CXmlNode::ParseText(handle, text, false, &reason);
        if (!loaded)
            Warning("pane markup: " + reason);
    }
    else
    {
        loaded = CXmlNode::LoadFile(handle, "ui/" + text, CFileSystem::kLocData, &reason);
        // A pane is loaded again at every showing: its broken document is
        // said the first time, not each time the player opens the menu.
        if (!loaded)
            WarningOnce("ui/" + text + ".xml", "ui/" + text + ".xml: " + reason);
    }
    if (loaded && handle.Root())
    {
        pane->m_name = text;
        pane->LoadAttributes(handle.Root());
    }
    return pane;
}

bool CDivPane::IsUsable(const std::string& instead)
{
    const Vector4<float>& p = m_placement;
    if (GetChildren().empty() || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
        !std::isfinite(p.w))
        return false;
    if (!IsModal() || !NamesButtons(*this))
        return true;

    PlaceOnScreen();
    Rebuild();
    // What the player sees of the pane, in its own space: its body, as far
    // as it lies on the view.
    const CView& view = CView::Current();
    const Vector4<float>& v = view.GetView();
    const Vector2<float> a = view.ViewToScreen(Vector2<float>(v.x, v.y));
    const Vector2<float> b = view.ViewToScreen(Vector2<float>(v.x + v.z, v.y + v.w));
    const Vector4<float> screen(std::min(a.x, b.x) - m_rect.x, std::min(a.y, b.y) - m_rect.y, std::fabs(b.x - a.x),
                                std::fabs(b.y - a.y));
    const bool shown = HasButtonWithin(*this, Overlap(screen, Vector4<float>(0.0f, 0.0f, m_rect.z, m_rect.w)));
    // Laid out again when first drawn, on the clock it is then drawn by.
    DropInnerLine();
    if (shown)
        return true;
    const std::string file = !m_name.empty() && m_name[0] == '<' ? "pane markup" : "ui/" + m_name + ".xml";
    WarningOnce(file, file + ": no button of it lies on the screen; " + instead);
    return false;
}

CRefPtr<CDivPane> CDivPane::Create(CXmlNode* node)
{
    CRefPtr<CDivPane> pane = CRefPtr<CDivPane>::Adopt(new CDivPane());
    pane->LoadAttributes(node);
    return pane;
}

CRefPtr<CDivPane> CDivPane::FindByName(const std::string& name)
{
    for (CDivPane* pane : Panes())
        if (pane->m_name.size() == name.size() && pane->m_name.compare(name) == 0)
            return CRefPtr<CDivPane>(pane);
    return CRefPtr<CDivPane>();
}

void CDivPane::SetValue(const std::string& id, bool value)
{
    Values()[id] = value;
    // A copy: showing an element may not change the list, but be safe.
    const std::vector<CDivPane*> panes = Panes();
    for (CDivPane* pane : panes)
        if (CDiv* element = pane->FindById(id))
            element->SetVisible(value);
}

bool CDivPane::FindValue(const std::string& id, bool* value)
{
    const auto found = Values().find(id);
    if (found == Values().end())
        return false;
    if (value)
        *value = found->second;
    return true;
}

void CDivPane::LoadAttributes(CXmlNode* node)
{
    if (!node)
        return;
    ReadRules();
    s_embossHeight.Load();
    CTranslating translating(this);
    CDiv::LoadAttributes(node);
    m_designSize = m_explicitSize;

    // "origin": two fields, each naming a side or the centre.
    m_hOrigin = kOriginLeft;
    m_vOrigin = kOriginTop;
    std::string origin = node->GetAttribute("origin");
    if (origin.empty())
        origin = "top,left";
    bool centre = false, hSet = false, vSet = false;
    for (unsigned i = 0; i < 2; ++i)
    {
        const char* field = StringGetField(origin, i);
        if (!field)
            break; // a missing field names nothing
        if (StringEqualNoCase(field, "top"))
            m_vOrigin = kOriginTop, vSet = true;
        else if (StringEqualNoCase(field, "bottom"))
            m_vOrigin = kOriginBottom, vSet = true;
        else if (StringEqualNoCase(field, "left"))
            m_hOrigin = kOriginLeft, hSet = true;
        else if (StringEqualNoCase(field, "right"))
            m_hOrigin = kOriginRight, hSet = true;
        else if (StringEqualNoCase(field, "centre"))
            centre = true;
    }
    if (centre)
    {
        if (!hSet)
            m_hOrigin = kOriginCentre;
        if (!vSet)
            m_vOrigin = kOriginCentre;
    }

    const std::string& placement = node->GetAttribute("placement");
    CNumberReader numbers(*node);
    m_placement = placement.empty() ? Vector4<float>::Max : ReadPlacement(numbers, *node);
    m_scaleBase = 12.0f;
    OnViewChanged();

    if (node->Attributes().count("behind"))
        m_behind = CMaterialSet::Get()->FindMaterial(node->GetAttribute("behind"));
    else
        m_behind.Reset();

    const std::string& shadow = node->GetAttribute("shadow-vector");
    if (shadow.empty())
        m_shadowVector = Vector2<float>(-8.0f, 12.0f);
    else
    {
        const Vector4<float> v = ReadNumbers(numbers, *node, "shadow-vector");
        m_shadowVector = Vector2<float>(v.x, v.y);
    }

    if (node->Attributes().count("modal"))
        SetBlocks(numbers.Bool(*node, "modal", false));

    const std::string& live = node->GetAttribute("livetranslate");
    m_liveTranslate = live.empty() || numbers.Bool(*node, "livetranslate", true);

    m_dimples.clear();
    if (CXmlNode* emboss = node->FindPath("emboss"))
        for (CXmlNode& child : emboss->Children())
        {
            if (child.Name() != "dimple")
                continue;
            Dimple dimple;
            const std::string& centreText = child.GetAttribute("centre");
            if (!centreText.empty())
            {
                const Vector4<float> c = ReadNumbers(numbers, child, "centre");
                dimple.centreX = c.x;
                dimple.centreY = c.y;
            }
            dimple.radius = numbers.Float(child, "radius", 0.0f, 0.0f, kMaxLength);
            dimple.height = numbers.Float(child, "height", 0.0f, -kMaxLength, kMaxLength);
            if (dimple.radius > 0.0f && dimple.height != 0.0f)
                m_dimples.push_back(dimple);
        }
}

void CDivPane::LoadChildren(CXmlNode* node)
{
    if (!node)
        return;
    // The emboss declaration is read for the dimples; it is no element and
    // takes no place in the layout.
    for (CXmlNode& child : node->Children())
        if (child.Name() != "emboss")
            LoadChild(child);
}

float CDivPane::Now()
{
    CScheduler* scheduler = GetScheduler();
    return scheduler ? static_cast<float>(scheduler->GetTime()) * 0.001f : 0.0f;
}

CScheduler* CDivPane::GetScheduler()
{
    if (CScheduler* own = m_scheduler.Get())
        return own;
    return CDiv::GetScheduler();
}

Vector2<float> CDivPane::GetPointerPosition()
{
    const Vector2<float>& p = CInput::Get()->GetPosition();
    return Vector2<float>(p.x - m_rect.x, p.y - m_rect.y);
}

bool CDivPane::Contains(const Vector2<float>& point)
{
    return point.x >= m_rect.x && point.x < m_rect.x + m_rect.z && point.y >= m_rect.y && point.y < m_rect.y + m_rect.w;
}

float CDivPane::GetInnerWidth()
{
    const Vector4<float> pad = GetPadding();
    if (IsSet(m_explicitSize.x))
        return m_explicitSize.x * GetScale() - pad.x - pad.z;
    const Vector4<float> margin = GetMargin();
    return m_rect.z - margin.x - margin.z - pad.x - pad.z;
}

CRefPtr<CDivLine> CDivPane::Place(CDivLine*)
{
    m_size = Vector2<float>();
    m_innerLine = CDivLine::Create(nullptr, Vector2<float>(), GetInnerWidth());
    CRefPtr<CDivLine> cur = m_innerLine;
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        CRefPtr<CDiv> child = m_children[i];
        cur = child->Place(cur.Get());
    }
    const Vector4<float> pad = GetPadding();
    const Vector2<float> extent = CDivLine::GetExtent(m_innerLine.Get());
    const float s = GetScale();
    m_size = Vector2<float>(extent.x + pad.x + pad.z, extent.y + pad.y + pad.w);
    if (IsSet(m_explicitSize.x))
        m_size.x = m_explicitSize.x * s;
    if (IsSet(m_explicitSize.y))
        m_size.y = m_explicitSize.y * s;
    // Padding or a size far below zero in a broken document makes no pane
    // inside out: it is empty instead (not-a-number too).
    m_size.x = m_size.x > 0.0f ? m_size.x : 0.0f;
    m_size.y = m_size.y > 0.0f ? m_size.y : 0.0f;
    Arrange();
    ++m_layouts;
    CDivLine::OffsetItems(m_innerLine.Get(), Vector2<float>(pad.x, pad.y));
    StartTransition(true);
    for (const auto& value : Values())
        if (CDiv* element = FindById(value.first))
            element->SetVisible(value.second);
    return m_innerLine;
}

void CDivPane::Rebuild()
{
    ReadRules();
    s_embossHeight.Load();
    DropInnerLine();
    ResolveSize();
    CTranslating translating(this);
    // The layout brings every element in. A pane laid out again while it
    // closes (the view changes on every frame of a rotation) must not come
    // back: its owner waits for the close to end before it lets go, and a
    // pane that never finished closing would hold the input for good.
    const bool leaving = m_leaving;
    Place(nullptr);
    if (leaving)
        StartTransition(false);
}

void CDivPane::StartTransitionTimed(bool in, float seconds, float delaySeconds)
{
    m_leaving = !in;
    CDiv::StartTransitionTimed(in, seconds, delaySeconds);
}

void CDivPane::PlaceOnScreen()
{
    m_needsPlacement = false;
    DropInnerLine();
    const Vector2<float> viewSize = DefaultViewSize();
    Vector4<float> p = m_placement;
    if (!IsSet(p))
        p = Vector4<float>(0.0f, 0.0f, viewSize.x, viewSize.y);
    const CView& current = CView::Current();
    const Vector4<float>& v = current.GetView();
    float x = v.x + p.x;
    if (m_hOrigin == kOriginCentre)
        x = v.x + 0.5f * v.z + p.x;
    else if (m_hOrigin == kOriginRight)
        x = v.x + v.z - (p.x + p.z);
    float y = v.y + p.y;
    if (m_vOrigin == kOriginCentre)
        y = v.y + 0.5f * v.w + p.y;
    else if (m_vOrigin == kOriginBottom)
        y = v.y + v.w - (p.y + p.w);

    // Design units per pixel follow the view: 12 units at 800 times the
    // mean of the view units per pixel across and down.
    const Vector2<float>& perPixel = current.GetScale();
    const float sum = perPixel.x + perPixel.y;
    SetScale(sum > 0.0f ? m_scaleBase / (400.0f * sum) : 1.0f);

    const Vector2<float> a = current.ViewToScreen(Vector2<float>(x, y));
    const Vector2<float> b = current.ViewToScreen(Vector2<float>(x + p.z, y + p.w));
    const Vector4<float> rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    if (rect.z != m_rect.z || rect.w != m_rect.w)
        DropInnerLine();
    m_rect = rect;
    const float s = GetScale();
    m_explicitSize.x = IsSet(m_designSize.x) ? m_designSize.x : (s > 0.0f ? m_rect.z / s : 0.0f);
    m_explicitSize.y = IsSet(m_designSize.y) ? m_designSize.y : (s > 0.0f ? m_rect.w / s : 0.0f);
    m_size = Vector2<float>();
}

Vector4<float> CDivPane::GetAnimatedRect()
{
    Vector4<float> r = m_rect;
    if (m_paneTransition)
        m_paneTransition->Apply(r, GetTransitionProgress());
    return r;
}

CDivPane::ViewState CDivPane::GetViewState()
{
    const float now = Now();
    if (now >= m_viewTo.time)
        return m_viewTo;
    float t = (now - m_viewFrom.time) / (m_viewTo.time - m_viewFrom.time);
    t = std::clamp(t, 0.0f, 1.0f);
    const float e = t * t * (3.0f - 2.0f * t);
    ViewState state;
    state.panX = m_viewFrom.panX + e * (m_viewTo.panX - m_viewFrom.panX);
    state.panY = m_viewFrom.panY + e * (m_viewTo.panY - m_viewFrom.panY);
    state.zoom = m_viewFrom.zoom + e * (m_viewTo.zoom - m_viewFrom.zoom);
    state.time = now;
    return state;
}

void CDivPane::AnimateView(const ViewState& state)
{
    const float now = Now();
    m_viewFrom = GetViewState();
    m_viewFrom.time = now;
    m_viewTo = state;
    m_viewTo.time = now + state.time;
}

Vector2<float> CDivPane::ToPaneSpace(float x, float y)
{
    const ViewState state = GetViewState();
    const float zoom = state.zoom != 0.0f ? state.zoom : 1.0f;
    const Vector2<float> size = DefaultViewSize();
    const float s = GetScale();
    return Vector2<float>(x / zoom - s * state.panX * size.x - m_rect.x, y / zoom - s * state.panY * size.y - m_rect.y);
}

void CDivPane::ApplyViewProjection()
{
    if (m_viewTo.panX == 0.0f && m_viewTo.panY == 0.0f && m_viewTo.zoom == 1.0f)
        return;
    const ViewState state = GetViewState();
    const Vector2<float> size = DefaultViewSize();
    const float s = GetScale();
    glMatrixMode(GL_PROJECTION);
    glScalef(state.zoom, state.zoom, 1.0f);
    glTranslatef(state.panX * size.x * s, state.panY * size.y * s, 0.0f);
    glMatrixMode(GL_MODELVIEW);
}

void CDivPane::GetDimples(std::vector<Dimple>& out)
{
    out.clear();
    const Vector4<float> r = GetAnimatedRect();
    const float s = GetScale();
    if (s_embossHeight.value > 0.0f)
        for (const Dimple& declared : m_dimples)
        {
            Dimple d;
            d.centreX = s * declared.centreX;
            d.centreY = s * declared.centreY;
            if (d.centreX < 0.0f)
                d.centreX += r.z;
            if (d.centreY < 0.0f)
                d.centreY += r.w;
            d.centreX += r.x;
            d.centreY += r.y;
            d.radius = s * declared.radius;
            d.height = declared.height;
            out.push_back(d);
        }
    if (m_behind)
    {
        Dimple whole;
        whole.centreX = r.x + r.z / 2.0f;
        whole.centreY = r.y + r.w / 2.0f;
        whole.halfWidth = r.z / 2.0f;
        whole.halfHeight = r.w / 2.0f;
        whole.height = 20.0f;
        out.push_back(whole);
    }
}

void CDivPane::Draw()
{
    // Held while it draws: a command run from a draw may let go of the pane.
    CRefPtr<CDivPane> hold(this);
    if (m_needsPlacement)
        PlaceOnScreen();
    if (!m_innerLine)
        Rebuild();
    if (!m_innerLine)
        return;

    if (m_behind)
    {
        const Vector4<float>& v = CView::Current().GetView();
        CGraphics::Get()->DrawQuad(Vector2<float>(v.x, v.y), Vector4<float>(0.0f, 0.0f, v.z, v.w), m_behind.Get(),
                                   Vector4<float>::One,
                                   Vector4<float>(-v.z / 16.0f, -v.w / 16.0f, v.z / 16.0f, v.w / 16.0f), 0.0f);
        CBorder::Get()->Draw();
    }
    if (!m_picture.Draw(*this))
        DrawBody();
}

namespace
{
int Rounded(float value)
{
    return ClampedInt(std::floor(value + 0.5));
}

Vector4<int> RoundedRect(const Vector4<float>& r)
{
    return Vector4<int>(Rounded(r.x), Rounded(r.y), Rounded(r.z), Rounded(r.w));
}
} // namespace

Vector4<int> CDivPane::ShadowRect()
{
    if (!(s_shadowQuality.value > 0.0f))
        return Vector4<int>();
    Vector4<float> r = GetAnimatedRect();
    const float s = GetScale();
    r.x += s * m_shadowVector.x;
    r.y += s * m_shadowVector.y;
    return r.z >= 1.0f && r.w >= 1.0f ? RoundedRect(r) : Vector4<int>();
}

Vector4<int> CDivPane::BodyRect()
{
    const Vector4<float> r = GetAnimatedRect();
    return r.z >= 1.0f && r.w >= 1.0f ? RoundedRect(r) : Vector4<int>();
}

CView CDivPane::PushRect(const Vector4<int>& rect, const Vector4<int>* target)
{
    if (!target)
        return CView::PushPixels(rect.x, rect.y, rect.z, rect.w);
    // The target's rows run bottom up, as the screen's do; it is never turned.
    const Vector4<int> port(rect.x - target->x, target->y + target->w - rect.y - rect.w, rect.z, rect.w);
    return CView::PushTarget(port, Vector4<float>(0.0f, 0.0f, static_cast<float>(rect.z), static_cast<float>(rect.w)),
                             0.0f);
}

void CDivPane::DrawBody(const Vector4<int>* target)
{
    const Vector4<int> shadow = ShadowRect();
    if (shadow.z > 0)
    {
        CView view = PushRect(shadow, target);
        ApplyViewProjection();
        CDiv::DrawShadow();
    }
    const Vector4<int> body = BodyRect();
    if (body.z > 0)
    {
        CView view = PushRect(body, target);
        ApplyViewProjection();
        CDiv::Draw();
    }
}

bool CDivPane::HoldsStill()
{
    return m_innerLine && Now() >= m_viewTo.time && IsSettled();
}

Vector4<int> CDivPane::GetBodyBounds()
{
    const Vector4<int> a = ShadowRect();
    const Vector4<int> b = BodyRect();
    if (a.z <= 0)
        return b;
    if (b.z <= 0)
        return a;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.z, b.x + b.z), bottom = std::max(a.y + a.w, b.y + b.w);
    return Vector4<int>(left, top, right - left, bottom - top);
}

void CDivPane::AppendLook(CLook& look)
{
    const ViewState state = GetViewState();
    const Vector4<int> shadow = ShadowRect(), body = BodyRect();
    look.Add({static_cast<float>(m_layouts), GetScale(), state.panX, state.panY, state.zoom});
    look.Add({static_cast<float>(shadow.x), static_cast<float>(shadow.y), static_cast<float>(shadow.z),
              static_cast<float>(shadow.w), static_cast<float>(body.x), static_cast<float>(body.y),
              static_cast<float>(body.z), static_cast<float>(body.w)});
    CDiv::AppendLook(look);
}

CControlEvent CDivPane::ToPane(const CControlEvent& e)
{
    CControlEvent mapped = e;
    const Vector2<float> p = ToPaneSpace(e.pointer.x, e.pointer.y);
    mapped.pointer.x = p.x;
    mapped.pointer.y = p.y;
    return mapped;
}

bool CDivPane::HitTest(const CControlEvent& e)
{
    return Blocks() || Contains(Vector2<float>(e.pointer.x, e.pointer.y));
}

bool CDivPane::OnMove(const CControlEvent& e)
{
    return Answer(HitTest(e) && CDiv::OnMove(ToPane(e)));
}

bool CDivPane::OnLeftClick(const CControlEvent& e)
{
    // The press must have gone down on the pane too, and on the entry that
    // answers: a foot dragged off the board and let go over the score card's
    // "Menu" is no tap on the menu, nor is a swipe across the card that ends
    // there.
    const CControlEvent press = LastPress();
    if (!HitTest(e) || !HitTest(press))
        return Answer(false);
    const CControlEvent pressInPane = ToPane(press);
    return Answer(OnTap(ToPane(e), Vector2<float>(pressInPane.pointer.x, pressInPane.pointer.y)));
}

bool CDivPane::OnLeftDown(const CControlEvent& e)
{
    return Answer(HitTest(e) && CDiv::OnLeftDown(ToPane(e)));
}

bool CDivPane::OnLeftUp(const CControlEvent& e)
{
    return Answer(CDiv::OnLeftUp(ToPane(e)));
}

bool CDivPane::OnDragBegin(const CControlEvent& e)
{
    return Answer(CDiv::OnDragBegin(ToPane(e)));
}

bool CDivPane::OnDrop(const CControlEvent& e)
{
    return Answer(CDiv::OnDrop(ToPane(e)));
}

bool CDivPane::OnDragCancel(const CControlEvent& e)
{
    return Answer(CDiv::OnDragCancel(ToPane(e)));
}

bool CDivPane::OnCommand(const CControlEvent& e)
{
    if (CDiv::OnCommand(e))
        return true;
    return Blocks() && e.command.name[0] != '_';
}

void CDivPane::OnViewChanged()
{
    m_needsPlacement = true;
    DropInnerLine();
}

void CDivPane::OnTextChanged(const std::string&)
{
    if (m_liveTranslate)
        DropInnerLine();
}

CRefPtr<CMaterial> CDivPane::GetMaterial()
{
    return CRefPtr<CMaterial>();
}
