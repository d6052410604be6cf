// The looks of the buttons and the action flags; see Buttons.h.
#include "Markup/Buttons.h"

#include "Core/Dictionary.h"
#include "Core/FileSystem.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Core/Warning.h"
#include "Core/XmlNode.h"
#include "Graphics/MaterialSet.h"
#include "Markup/ButtonRecord.h"

#include <algorithm>

REGISTER_SINGLETON(CButtons, "global", 50)

namespace
{
CRule<float> s_tooltipDelay("ui/tooltipdelay");
CRule<float> s_tooltipSize("ui/tooltipsize");

// Sizes, places and times of a button, each within reason; angles in
// degrees.
constexpr float kMaxSize = 1.0e6f;
constexpr float kMaxAngle = 360.0f;

Vector2<float> ReadPair(CXmlNode* element, const char* name, const Vector2<float>& fallback,
                        CLowerBound<float> min = -kMaxSize)
{
    return CNumberReader(*element).Float2(*element, name, fallback, min, kMaxSize);
}

float ReadFloat(CXmlNode* element, const char* name, float fallback, CLowerBound<float> min = -kMaxSize,
                float max = kMaxSize)
{
    return CNumberReader(*element).Float(*element, name, fallback, min, max);
}

// Looks at direct children and gives the first match, so a second element of the same name is
// passed over. A null parent gives null, which lets callers chain lookups.
CXmlNode* FindChild(CXmlNode* parent, const char* name)
{
    for (CXmlNode* child = parent ? parent->FirstChild() : nullptr; child; child = child->NextSibling())
        if (child->Name() == name)
            return child;
    return nullptr;
}

// Text and comments are nodes in the child list too. Counted as frames they would add default
// entries and shift the frame numbers that the states refer to.
bool IsElement(const CXmlNode* node)
{
    return node->Name() != "__content" && node->Name() != "__comment";
}
} // namespace

// The document is tried once. A failure is remembered as well, so later calls return the same
// answer without touching the file, until Reload clears the flags.
bool CButtons::Load(std::string* reason)
{
    if (!m_loaded)
    {
        // Set before the read, so a failed read counts as done and is not repeated on each lookup.
        m_loaded = true;
        m_failed = !CXmlNode::LoadFile(m_document, "buttons", CFileSystem::kLocData, &m_reason);
        if (m_failed && !reason)
            WarningOnce("buttons.xml", "buttons.xml: " + m_reason + ": buttons draw nothing");
    }
    if (reason)
        *reason = m_reason;
    return !m_failed;
}

// The result of Load is not looked at, because the test for a null root ends the lookup when there
// is no document. An empty type is turned away before the search.
CXmlNode* CButtons::FindNode(const std::string& type)
{
    Load();
    if (type.empty() || !m_document.Root())
        return nullptr;
    return FindChild(m_document.Root(), type.c_str());
}

// Uses find instead of the index operator, which would insert a zero entry, and so turn the action
// off, just by asking. The flag comes back as the int that was stored.
int CButtons::IsActionEnabled(const std::string& action) const
{
    const auto it = m_enabled.find(action);
    return it == m_enabled.end() ? 1 : it->second;
}

void CButtons::SetActionEnabled(const std::string& action, int flag)
{
    m_enabled[action] = flag;
}

// Fills the record in stages, and each early return leaves the later stages as they were. A null
// element resets only tipTime; an unknown type keeps the old radii, frames, states and tip; a
// definition without "frames" gets new radii but keeps the rest. The playing state (currentFrame,
// state, stateSetIndex) is not touched here.
void CButtons::ParseDefinition(CButtonRecord& record, CXmlNode* element)
{
    record.tipTime = 0;
    if (!element)
        return;
    record.action = element->GetAttribute("action");
    record.attributes = element->GetAttribute("attributes");
    record.shortcut = element->GetAttribute("shortcut");
    record.preference = element->GetAttribute("preference");
    CNumberReader numbers(*element);
    record.overlaps = numbers.Bool(*element, "overlaps", true);
    // Non-zero: the place is measured from the view's far edge on that axis.
    const Vector2<int> origin = numbers.Int2(*element, "origin", Vector2<int>(0, 0), -1, 1);
    record.origin[0] = origin.x;
    record.origin[1] = origin.y;
    record.position = numbers.Float3(*element, "position", Vector3<float>(0.0f, 0.0f, 0.0f), -kMaxSize, kMaxSize);
    // A button of no size, of a picture of no area or of a colour that does
    // not show (its alpha 0) is not seen, and one of no size not hit either.
    const auto aboveZero = CNumberReader::Above(0.0f);
    const auto& visible = CNumberReader::kVisible;
    const float bright = CButtonRecord::kMaxColour;
    record.colour = numbers.Float4(*element, "colour", Vector4<float>::One, visible, bright);
    const float instanceScale = numbers.Float(*element, "scale", 1.0f, aboveZero, kMaxSize);
    // The element's scale is worked into the radius below, so this field starts again at 1 and
    // does not carry it.
    record.scale = 1.0f;

    CXmlNode* definition = FindNode(element->GetAttribute("type"));
    if (!definition)
        return;
    // With a radius of 10,5 in the definition and a scale of 2 on the element, the record holds
    // 20,10, and the frame quads below span -20..20 by -10..10. The radius must therefore be known
    // before the frames are built.
    record.radius = ReadPair(definition, "radius", Vector2<float>(1.0f, 1.0f), aboveZero) * instanceScale;
    record.activeRadius = ReadPair(definition, "activeradius", record.radius, aboveZero) * instanceScale;
    // A "mask" element is looked for, but no form of it is read yet.
    (void)FindChild(definition, "mask");

    CXmlNode* framesElement = FindChild(definition, "frames");
    if (!framesElement)
        return;
    record.angle = ReadFloat(element, "angle", 0.0f, -kMaxAngle, kMaxAngle);
    CMaterialSet* materials = CMaterialSet::Get();
    record.frames.clear();
    for (CXmlNode* child = framesElement->FirstChild(); child; child = child->NextSibling())
    {
        if (!IsElement(child))
            continue;
        CButtonRecord::CFrame frame;
        CNumberReader look(*child);
        frame.uvs = look.Rect(*child, "uvs", Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), -kMaxSize, kMaxSize);
        // Milliseconds, within ten minutes, so the frame clock's sums stay in
        // range.
        frame.duration = look.Int(*child, "duration", 33, 0, 600000);
        const Vector4<float> colour = look.Float4(*child, "colour", Vector4<float>::One, visible, bright);
        // "colour" serves as the fallback for both ends, so a frame that gives just that one has
        // equal colours, and one that gives none has white twice.
        frame.colour2 = look.Float4(*child, "colour2", colour, visible, bright);
        frame.colour1 = look.Float4(*child, "colour1", colour, visible, bright);
        frame.throb = ReadFloat(child, "throb", 0.0f);
        frame.quads.SetMaterial(materials->FindMaterial(child->GetAttribute("material")).Get());
        // The quad is laid around the origin, so turning it or multiplying its corners works about
        // the button's centre.
        frame.quads.AddQuadSimple(Vector4<float>(-record.radius.x, -record.radius.y, record.radius.x, record.radius.y),
                                  frame.uvs, Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
        frame.quads.rotation = record.angle;
        record.frames.push_back(std::move(frame));
    }
    // The states are read after the frames because LoadFrame clamps each frame number into
    // record.frames; read earlier, they would be clamped against the wrong list. They are children
    // of the definition itself, not of "frames".
    record.stateSets.clear();
    for (CXmlNode* child = definition->FirstChild(); child; child = child->NextSibling())
    {
        if (child->Name() != "state")
            continue;
        CButtonRecord::CStateSet set;
        // The indices follow CButtonRecord::State, so a state value can index the entries
        // directly.
        record.LoadFrame(set, 0, "active", child);
        record.LoadFrame(set, 1, "hover", child);
        record.LoadFrame(set, 2, "pressed", child);
        record.LoadFrame(set, 3, "inactive", child);
        record.stateSets.push_back(set);
    }
    // The attribute is a key into the dictionary, not the text to show. Without one the lookup is
    // skipped and the tip is empty.
    const std::string& tip = element->GetAttribute("tip");
    record.tip = tip.empty() ? std::string() : CDictionary::Get()->GetText(tip);
    // Must come before the tip's place, whose default uses it: a radius of 40 and a tip size of 20
    // put the tip at (80, -10).
    record.tipSize = ReadFloat(element, "tipsize", s_tooltipSize.value, aboveZero, kMaxSize);
    record.tipPosition = ReadPair(element, "tipposition",
                                  Vector2<float>(2.0f * record.radius.x, -0.5f * record.tipSize));
    record.tipDelay = ReadFloat(element, "tipdelay", s_tooltipDelay.value, 0.0f, kMaxSize);
}
