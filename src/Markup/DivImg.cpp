// The image element; see DivImg.h.
#include "Markup/DivImg.h"

#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/XmlNode.h"
#include "Graphics/MaterialSet.h"
#include "Markup/ButtonRecord.h"
#include "Markup/ElementFactory.h"
#include "Markup/Look.h"

#include <algorithm>

namespace
{
// Draws a picture as a background with one chosen frame over it. LoadChildren makes a quad of each
// frame at the origin and in unscaled units, and Draw gives the chosen quad its position, scale
// and fade each time. LoadAttributes limits the frame index to the frames present at that moment,
// so a later change to the list must keep the two in step.
CRefPtr<CDiv> MakeImg()
{
    return CRefPtr<CDiv>::Adopt(new CDivImg);
}

float ReadFloat(CXmlNode* node, const char* name, float fallback, CLowerBound<float> min = -CDiv::kMaxLength)
{
    return CNumberReader(*node).Float(*node, name, fallback, min, CDiv::kMaxLength);
}
} // namespace

REGISTER_ELEMENT(Img, "Img", &MakeImg)

CDivImg::CDivImg() : CDiv("img", false, true) {}

void CDivImg::LoadAttributes(CXmlNode* node)
{
    CDiv::LoadAttributes(node);
    if (!node)
        return;
    const std::string& src = node->GetAttribute("src");
    if (!src.empty())
        m_quads.SetMaterial(CMaterialSet::Get()->FindMaterial(src).Get());
    // A picture of no size is not seen.
    Vector2<float> size = m_explicitSize;
    const auto aboveZero = CNumberReader::Above(0.0f);
    // The attribute comes first, then the explicit size if one is set, then the size the element
    // already has; each axis is settled on its own.
    size.x = ReadFloat(node, "width", m_explicitSize.x == kUnset ? m_size.x : m_explicitSize.x, aboveZero);
    size.y = ReadFloat(node, "height", m_explicitSize.y == kUnset ? m_size.y : m_explicitSize.y, aboveZero);
    m_explicitSize = size;
    m_size = size;
    // A frame the strip does not have shows the nearest one.
    const int frame = CNumberReader(*node).Int(*node, "frame", 0, 0, std::numeric_limits<int>::max());
    // An empty list is handled apart because size() - 1 would wrap round. With 4 frames last is 3,
    // so a "frame" of 9 shows frame 3.
    const int last = m_frames.empty() ? 0 : static_cast<int>(m_frames.size()) - 1;
    m_frameIndex = static_cast<uint32_t>(std::clamp(frame, 0, last));
}

void CDivImg::LoadChildren(CXmlNode* node)
{
    // Cleared before the null check, so a null node leaves no old frames behind.
    m_frames.clear();
    if (!node)
        return;
    const float width = ReadFloat(node, "width", 0.0f);
    const float height = ReadFloat(node, "height", 0.0f);
    CMaterialSet* materials = CMaterialSet::Get();
    for (CXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
    {
        // A skipped node takes no index: "frame" counts only the other children.
        if (child->Name() == "__content")
            continue;
        CQuadList frame;
        frame.SetMaterial(materials->FindMaterial(child->GetAttribute("material")).Get());
        // ParseColour serves here to read four numbers as a texture rectangle; without "uvs" the
        // frame shows the full texture.
        frame.AddQuadSimple(Vector4<float>(0.0f, 0.0f, width, height),
                            CButtonRecord::ParseColour(child, "uvs", Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f)),
                            Vector4<float>::One);
        m_frames.push_back(frame);
    }
}

void CDivImg::Draw()
{
    const float s = GetScale();
    // The shift for a held or raised link lasts for this draw only. Without the restore at the end
    // the picture would creep one step further each time.
    const Vector2<float> kept = m_position;
    if (IsLinkPressed())
        m_position += Vector2<float>(-s, s);
    else if (IsLinkRaised())
        m_position += Vector2<float>(s, -s);
    CDiv::Draw();
    // Also covers a picture without frames, where the index is 0 and so is the size.
    if (m_frameIndex < m_frames.size())
    {
        CQuadList& frame = m_frames[m_frameIndex];
        frame.translation = Vector3<float>(m_position.x, m_position.y, m_z);
        frame.scale = Vector2<float>(s, s);
        frame.SetColour(Vector4<float>(1.0f, 1.0f, 1.0f, GetTransitionProgress()));
        frame.Draw();
    }
    m_position = kept;
}

void CDivImg::AppendLook(CLook& look)
{
    CDiv::AppendLook(look);
    // The frame and both link states change what Draw shows, so they join what the base class adds
    // to the look.
    look.Add({static_cast<float>(m_frameIndex), IsLinkPressed() ? 1.0f : 0.0f, IsLinkRaised() ? 1.0f : 0.0f});
}
