// The looks of the buttons and the action flags; see Buttons.h.
#include "Markup/Buttons.h"

#include "Core/Dictionary.h"
#include "Core/FileSystem.h"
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

// Up to `count` comma numbers, each missing one repeating the one before (the
// first 0); an empty text gives `fallback`.
template <int N>
void ReadFloats(const std::string& text, float (&out)[N], const float (&fallback)[N])
{
    if (text.empty())
    {
        for (int i = 0; i < N; ++i)
            out[i] = fallback[i];
        return;
    }
    float last = 0.0f;
    for (int i = 0; i < N; ++i)
    {
        if (const char* field = StringGetField(text, static_cast<unsigned>(i)))
            last = ParseDecimalFloat(field);
        out[i] = last;
    }
}

Vector2<float> ReadPair(CXmlNode* element, const char* name, const Vector2<float>& fallback)
{
    float values[2];
    ReadFloats<2>(element->GetAttribute(name), values, {fallback.x, fallback.y});
    return Vector2<float>(values[0], values[1]);
}

float ReadFloat(CXmlNode* element, const char* name, float fallback)
{
    const std::string& text = element->GetAttribute(name);
    return text.empty() ? fallback : ParseDecimalFloat(text.c_str());
}

CXmlNode* FindChild(CXmlNode* parent, const char* name)
{
    for (CXmlNode* child = parent ? parent->FirstChild() : nullptr; child; child = child->NextSibling())
        if (child->Name() == name)
            return child;
    return nullptr;
}

bool IsElement(const CXmlNode* node)
{
    return node->Name() != "__content" && node->Name() != "__comment";
}
} // namespace

CXmlNode* CButtons::FindNode(const std::string& type)
{
    if (!m_loaded)
    {
        m_loaded = true;
        std::string reason;
        if (!CXmlNode::LoadFile(m_document, "buttons", CFileSystem::kLocData, &reason))
            WarningOnce("buttons.xml", "buttons.xml: " + reason + ": buttons draw nothing");
    }
    if (type.empty() || !m_document.Root())
        return nullptr;
    return FindChild(m_document.Root(), type.c_str());
}

int CButtons::IsActionEnabled(const std::string& action) const
{
    const auto it = m_enabled.find(action);
    return it == m_enabled.end() ? 1 : it->second;
}

void CButtons::SetActionEnabled(const std::string& action, int flag)
{
    m_enabled[action] = flag;
}

void CButtons::ParseDefinition(CButtonRecord& record, CXmlNode* element)
{
    record.tipTime = 0;
    if (!element)
        return;
    record.action = element->GetAttribute("action");
    record.attributes = element->GetAttribute("attributes");
    record.shortcut = element->GetAttribute("shortcut");
    record.preference = element->GetAttribute("preference");
    const std::string& overlaps = element->GetAttribute("overlaps");
    record.overlaps = overlaps.empty() || ParseBoolText(overlaps.c_str());
    const std::string& origin = element->GetAttribute("origin");
    const char* firstOrigin = origin.empty() ? nullptr : StringGetField(origin, 0);
    record.origin[0] = firstOrigin ? ParseDecimalInt(firstOrigin) : 0;
    const char* secondOrigin = origin.empty() ? nullptr : StringGetField(origin, 1);
    record.origin[1] = secondOrigin ? ParseDecimalInt(secondOrigin) : record.origin[0];
    float position[3];
    ReadFloats<3>(element->GetAttribute("position"), position, {0.0f, 0.0f, 0.0f});
    record.position = Vector3<float>(position[0], position[1], position[2]);
    record.colour = CButtonRecord::ParseColour(element, "colour", Vector4<float>::One);
    const float instanceScale = ReadFloat(element, "scale", 1.0f);
    record.scale = 1.0f;

    CXmlNode* definition = FindNode(element->GetAttribute("type"));
    if (!definition)
        return;
    record.radius = ReadPair(definition, "radius", Vector2<float>(1.0f, 1.0f)) * instanceScale;
    record.activeRadius = ReadPair(definition, "activeradius", record.radius) * instanceScale;
    // A "mask" element is looked for, but no form of it is read yet.
    (void)FindChild(definition, "mask");

    CXmlNode* framesElement = FindChild(definition, "frames");
    if (!framesElement)
        return;
    record.angle = ReadFloat(element, "angle", 0.0f);
    CMaterialSet* materials = CMaterialSet::Get();
    record.frames.clear();
    for (CXmlNode* child = framesElement->FirstChild(); child; child = child->NextSibling())
    {
        if (!IsElement(child))
            continue;
        CButtonRecord::CFrame frame;
        frame.uvs = CButtonRecord::ParseColour(child, "uvs", Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f));
        const std::string& duration = child->GetAttribute("duration");
        // Kept within ten minutes, so the frame clock's sums stay in range.
        frame.duration = duration.empty() ? 33 : std::clamp(ParseDecimalInt(duration.c_str()), 0, 600000);
        const Vector4<float> colour = CButtonRecord::ParseColour(child, "colour", Vector4<float>::One);
        frame.colour2 = CButtonRecord::ParseColour(child, "colour2", colour);
        frame.colour1 = CButtonRecord::ParseColour(child, "colour1", colour);
        frame.throb = ReadFloat(child, "throb", 0.0f);
        frame.quads.SetMaterial(materials->FindMaterial(child->GetAttribute("material")).Get());
        frame.quads.AddQuadSimple(Vector4<float>(-record.radius.x, -record.radius.y, record.radius.x, record.radius.y),
                                  frame.uvs, Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
        frame.quads.rotation = record.angle;
        record.frames.push_back(std::move(frame));
    }
    record.stateSets.clear();
    for (CXmlNode* child = definition->FirstChild(); child; child = child->NextSibling())
    {
        if (child->Name() != "state")
            continue;
        CButtonRecord::CStateSet set;
        record.LoadFrame(set, 0, "active", child);
        record.LoadFrame(set, 1, "hover", child);
        record.LoadFrame(set, 2, "pressed", child);
        record.LoadFrame(set, 3, "inactive", child);
        record.stateSets.push_back(set);
    }
    const std::string& tip = element->GetAttribute("tip");
    record.tip = tip.empty() ? std::string() : CDictionary::Get()->GetText(tip);
    record.tipSize = ReadFloat(element, "tipsize", s_tooltipSize.value);
    record.tipPosition = ReadPair(element, "tipposition",
                                  Vector2<float>(2.0f * record.radius.x, -0.5f * record.tipSize));
    record.tipDelay = ReadFloat(element, "tipdelay", s_tooltipDelay.value);
}
