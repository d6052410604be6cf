// The slider record; see SliderState.h.
#include "Markup/SliderState.h"

#include "Shell/Cursor.h"
#include "Shell/Input.h"
#include "Core/FileSystem.h"
#include "Core/Game.h"
#include "Core/NumberReader.h"
#include "Core/Preferences.h"
#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Core/Warning.h"
#include "Core/XmlNode.h"
#include "Graphics/Graphics.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/OpenGL.h"

#include <algorithm>
#include <cmath>

namespace
{
CRule<int> s_animationInterval("interval/animation");

const CSliderState::CKnobFrame& EmptyFrame()
{
    static const CSliderState::CKnobFrame empty;
    return empty;
}

// The ranges of the look's numbers, in slider units: a track or knob beyond
// these would push the pane's other elements (its close button too) out of
// the screen, or lay the pane out with no finite size at all.
constexpr float kMaxSize = 20.0f;
constexpr float kMaxActive = 10.0f;

bool IsFinite(const Vector2<float>& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

CXmlNode* FindChild(CXmlNode* parent, const char* name)
{
    for (CXmlNode* child = parent ? parent->FirstChild() : nullptr; child; child = child->NextSibling())
        if (child->Name() == name)
            return child;
    return nullptr;
}
} // namespace

const Vector2<float> CSliderState::kNoGrab = Vector2<float>::Max;
const Vector2<float> CSliderState::kUsualSize = Vector2<float>(4.0f, 0.4f);

void CSliderState::Load(CXmlNode* element)
{
    grab = kNoGrab;
    if (!element)
        return;
    action = element->GetAttribute("action");
    preference = element->GetAttribute("preference");
    const std::string& type = element->GetAttribute("type");

    CXmlHandle document;
    std::string reason;
    if (!CXmlNode::LoadFile(document, "sliders", CFileSystem::kLocData, &reason))
        WarningOnce("sliders.xml", "sliders.xml: " + reason + ": sliders draw nothing");
    CXmlNode* definition = type.empty() || !document.Root() ? nullptr : FindChild(document.Root(), type.c_str());
    if (!definition)
        return;

    // A look whose numbers cannot be used keeps its defaults: said once for
    // the document, and the slider still works.
    CNumberReader numbers(*definition);
    // A track, a knob or a reach of no size, or a picture of no area, leaves
    // nothing to see or take.
    const auto aboveZero = CNumberReader::Above(0.0f);
    size = numbers.Float2(*definition, "size", kUsualSize, aboveZero, kMaxSize);
    CMaterialSet* materials = CMaterialSet::Get();
    trackMaterial = materials->FindMaterial(definition->GetAttribute("material"));
    trackUvs = numbers.Rect(*definition, "uvs", Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.0f, 1.0f);
    CXmlNode* knob = FindChild(definition, "knob");
    if (!knob)
        return;
    knobRadius = numbers.Float(*knob, "radius", 0.5f, aboveZero, kMaxSize);
    knobOffset = numbers.Float2(*knob, "offset", Vector2<float>(), -kMaxSize, kMaxSize);
    knobFrames.clear();
    for (CXmlNode* child = knob->FirstChild(); child; child = child->NextSibling())
    {
        if (child->Name() == "__content")
            continue;
        CKnobFrame frame;
        frame.material = materials->FindMaterial(child->GetAttribute("material"));
        frame.uvs = numbers.Rect(*child, "uvs", Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.0f, 1.0f);
        frame.active = numbers.Float(*child, "active", 1.0f, aboveZero, kMaxActive);
        knobFrames.push_back(frame);
    }
    value = 0.5f;
    if (preference.empty())
    {
        if (!action.empty())
            CGame::Get()->PostMessage(action.c_str(), "query");
        return;
    }
    CPreferences* preferences = CPreferences::Get();
    const std::string stored = preferences->GetText(preference);
    if (!stored.empty())
    {
        // A value written by hand may lie outside the track.
        const float read = ParseDecimalFloat(stored.c_str());
        value = std::isnan(read) ? 0.0f : std::clamp(read, 0.0f, 1.0f);
    }
    else if (preferences->GetRoot())
    {
        preferences->SetFloat(preference, 0.5f);
    }
    else
    {
        value = 0.0f;
    }
}

Vector2<float> CSliderState::GetKnobPosition() const
{
    const float hh = scale * size.y * 0.5f;
    const float travel = scale * size.x - 2.0f * hh;
    return Vector2<float>(position.x + hh + scale * knobOffset.x + value * travel,
                          position.y + hh + scale * knobOffset.y);
}

int CSliderState::GetKnobFrameIndex() const
{
    if (knobFrames.empty())
        return -1;
    const int last = static_cast<int>(knobFrames.size()) - 1;
    const float v = std::clamp(value, 0.0f, 1.0f);
    return std::min(static_cast<int>(0.5f + v * static_cast<float>(last)), last);
}

const CSliderState::CKnobFrame& CSliderState::GetKnobFrame() const
{
    const int index = GetKnobFrameIndex();
    return index < 0 ? EmptyFrame() : knobFrames[static_cast<size_t>(index)];
}

float CSliderState::GetGrabRadius() const
{
    return scale * knobRadius * GetKnobFrame().active;
}

void CSliderState::SetValue(float v)
{
    // No number is no new value: a slider laid out where it cannot be (a
    // pane whose numbers are broken) must not write a volume of 0.
    if (std::isnan(v))
        return;
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == value)
        return;
    value = v;
    if (!preference.empty())
        CPreferences::Get()->SetFloat(preference, value);
    if (!action.empty())
        CGame::Get()->PostMessage(action.c_str(), FormatDecimal(value).c_str());
}

void CSliderState::OnClick(const Vector2<float>& point)
{
    if (!CInput::Get()->TestFlags(1))
    {
        const Vector2<float> d = point - GetKnobPosition();
        const float r = GetGrabRadius();
        if (d.Dot(d) <= r * r)
            if (CCursor* cursor = CCursor::Exists())
                cursor->SetLook("click", 2 * s_animationInterval.value);
        return;
    }
    Step(point);
}

void CSliderState::Step(const Vector2<float>& point)
{
    if (!IsDragging())
        return;
    const float dx = point.x - grab.x;
    // Pinned at an end: the knob waits until the finger comes back past the
    // point where it stopped.
    if ((dx < 0.0f && value == 0.0f) || (dx > 0.0f && value == 1.0f))
        return;
    grab.x = point.x;
    const float travel = scale * size.x - scale * size.y;
    if (travel > 0.0f)
        SetValue(value + dx / travel);
}

bool CSliderState::BeginDrag(const Vector2<float>& point)
{
    // A slider that is nowhere on the screen is not grabbed.
    if (knobFrames.empty() || !IsFinite(point) || !IsFinite(GetKnobPosition()) || !std::isfinite(scale))
        return false;
    const Vector2<float> d = point - GetKnobPosition();
    const float r = GetGrabRadius();
    if (!(d.Dot(d) <= r * r))
        return false;
    grab = point;
    return true;
}

bool CSliderState::OnRelease(const Vector2<float>& point)
{
    if (!IsDragging())
        return false;
    // The last step of the drag: the button that ended it may already read
    // as up.
    Step(point);
    grab = kNoGrab;
    return true;
}

bool CSliderState::ResetDrag()
{
    const bool was = IsDragging();
    grab = kNoGrab;
    return was;
}

void CSliderState::Draw()
{
    if (knobFrames.empty())
        return;
    CGraphics* graphics = CGraphics::Get();
    graphics->DrawQuad(position, Vector4<float>(0.0f, 0.0f, scale * size.x, scale * size.y), trackMaterial.Get(),
                       Vector4<float>::One, trackUvs, 0.0f);
    const Vector2<float> centre = GetKnobPosition();
    const float r = scale * knobRadius;
    const Vector4<float> rect(-r, -r, r, r);
    const Vector2<float> shadowAt = centre + Vector2<float>(-0.05f * scale, 0.05f * scale);
    auto shadow = [&](const CKnobFrame& frame, float alpha) {
        graphics->DrawQuad(shadowAt, rect, frame.material.Get(), Vector4<float>(0.0f, 0.0f, 0.0f, alpha), frame.uvs,
                           0.0f);
    };
    if (!IsDragging())
    {
        const CKnobFrame& frame = GetKnobFrame();
        const std::optional<float> bias = COpenGL::SetLodBias(1.0f);
        shadow(frame, 0.35f);
        COpenGL::RestoreLodBias(bias);
        graphics->DrawQuad(centre, rect, frame.material.Get(), Vector4<float>::One, frame.uvs, 0.0f);
        return;
    }
    // While dragging, the two frames about the value cross-fade.
    const int last = static_cast<int>(knobFrames.size()) - 1;
    const float f = static_cast<float>(last) * value;
    const int i0 = std::min(static_cast<int>(std::floor(f)), last);
    const int i1 = std::min(static_cast<int>(std::ceil(f)), last);
    const float t = std::fmod(f, 1.0f);
    const CKnobFrame& a = knobFrames[static_cast<size_t>(std::max(i0, 0))];
    const CKnobFrame& b = knobFrames[static_cast<size_t>(std::max(i1, 0))];
    const std::optional<float> bias = COpenGL::SetLodBias(1.0f);
    shadow(a, 0.35f * (1.0f - t));
    shadow(b, 0.35f * t);
    COpenGL::RestoreLodBias(bias);
    graphics->DrawQuad(centre, rect, a.material.Get(), Vector4<float>::One, a.uvs, 0.0f);
    graphics->DrawQuad(centre, rect, b.material.Get(), Vector4<float>(1.0f, 1.0f, 1.0f, t), b.uvs, 0.0f);
}
