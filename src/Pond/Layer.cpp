// The layer base and the layer factory.
#include "Pond/Layer.h"

#include "Core/Game.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Core/XmlNode.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/View.h"
#include "Pond/Pond.h"
#include "Pond/PondCreatures.h"

#include <cmath>
#include <map>

namespace
{
// Makes layers by type name, reads the attributes all kinds share, lays the quad out against the
// default view and draws it. Create looks the type up, links the pond, then runs Load and OnLayout
// in that order, because the layout depends on the fit, placement and nudgeable flag that Load
// reads. Layout settles the resting rectangle, while GetOffset works out the movement on top of it
// at each call, so wobble and spring need no new layout. The creature hooks are tested before use,
// so a pond without a frog still lays out and draws.
struct NoCaseLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        // Both sides are lowered, so "Board" and "board" are one key, and a later registration
        // under either replaces the earlier.
        return StringToLower(a) < StringToLower(b);
    }
};

// Made on first use: kinds register from static initialisers in any order.
std::map<std::string, CLayer::Creator, NoCaseLess>& Factory()
{
    static std::map<std::string, CLayer::Creator, NoCaseLess> factory;
    return factory;
}

// Without a hook the shift is not written, so a caller may read it only after a true answer.
bool ViewShift(Vector2<float>& shift)
{
    auto hook = CPondCreatures::Get().viewShift;
    return hook && hook(shift);
}
} // namespace

// ---------------------------------------------------------------------------
// Attribute readers

Vector4<float> CLayer::ReadVector4(CXmlNode& element, const char* name, const Vector4<float>& fallback,
                                   CLowerBound<float> min, float max)
{
    return CNumberReader(element).Float4(element, name, fallback, min, max);
}

Vector2<float> CLayer::ReadVector2(CXmlNode& element, const char* name, const Vector2<float>& fallback,
                                   CLowerBound<float> min, float max)
{
    return CNumberReader(element).Float2(element, name, fallback, min, max);
}

float CLayer::ReadFloat(CXmlNode& element, const char* name, float fallback, CLowerBound<float> min, float max)
{
    return CNumberReader(element).Float(element, name, fallback, min, max);
}

int CLayer::ParseFit(const std::string& word)
{
    // The order must follow the Fit enum, whose codes are the index plus one: "exact" at index 3
    // gives kFitExact, 4. Cover has no word of its own and is what remains.
    static const char* const kWords[] = {"tiled", "tiled-x", "tiled-y", "exact",
                                         "topleft", "topright", "bottomleft", "bottomright"};
    for (int i = 0; i < 8; ++i)
        if (word == kWords[i])
            return i + 1;
    return kFitCover;
}

// ---------------------------------------------------------------------------
// Factory

void CLayer::RegisterKind(const char* type, Creator creator)
{
    Factory()[type] = creator;
}

CRefPtr<CLayer> CLayer::Create(CPond* pond, CXmlNode& element)
{
    const std::string& type = element.GetAttribute("type");
    if (type.empty())
        return CRefPtr<CLayer>();
    const auto found = Factory().find(type);
    if (found == Factory().end())
        return CRefPtr<CLayer>();
    CRefPtr<CLayer> layer = found->second();
    if (!layer)
        return layer;
    // Set before Load and OnLayout, so that a kind's own versions of them can already reach the
    // pond.
    layer->m_pond = static_cast<CBase*>(pond);
    layer->Load(element);
    layer->OnLayout();
    return layer;
}

// ---------------------------------------------------------------------------
// Loading and layout

void CLayer::Load(CXmlNode& element)
{
    m_name = element.GetAttribute("name");
    m_height = ReadFloat(element, "height", 1.0f);
    m_placement = ReadVector4(element, "placement", Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
    // Stands as the final rectangle for a placed layer of the cover, tiled or exact fits, since
    // Layout returns early for those.
    m_rect = m_placement;
    // The share of the texture cut off each side: less than half of it.
    m_overdraw = ReadFloat(element, "overdraw", 0.0f, 0.0f, 0.49f);
    m_fit = ParseFit(element.GetAttribute("fit"));
    // Must follow the fit, which supplies the default: exact layers are nudgeable unless the
    // element says otherwise.
    m_nudgeable = CNumberReader(element).Bool(element, "nudgeable", m_fit == kFitExact);
    m_wind = ReadVector2(element, "wind", Vector2<float>(0.0f, 0.0f));
    m_spring = ReadVector2(element, "spring", Vector2<float>(0.0f, 0.0f));

    const std::string& material = element.GetAttribute("material");
    if (!material.empty())
    {
        m_quads.SetMaterial(CMaterialSet::Get()->FindMaterial(material).Get());
        m_quads.SetColour(ReadColour(element, "colour", Vector4<float>::One));
        const float o = m_overdraw;
        // The placement is x, y, width and height, but the quad takes two corners: (1, 2, 3, 4)
        // becomes (1, 2, 4, 6).
        m_quads.SetQuadRect(0, Vector4<float>(m_placement.x, m_placement.y, m_placement.x + m_placement.z,
                                              m_placement.y + m_placement.w));
        m_quads.SetQuadUVs(0, 0, Vector4<float>(o, o, 1.0f - o, 1.0f - o));
    }

    const std::string& order = element.GetAttribute("order");
    if (!order.empty())
        Register(CString(order));

    // Emptied first, so loading again replaces the wobblers instead of adding to them.
    m_wobblers.clear();
    for (CXmlNode* child = element.FirstChild(); child; child = child->NextSibling())
    {
        if (child->Name() != "wobbler")
            continue;
        m_wobblers.emplace_back();
        m_wobblers.back().Load(*child);
    }
}

void CLayer::Layout()
{
    const CView& view = CView::Default();
    const Vector4<float>& v = view.GetView();
    const Vector4<int>& viewport = view.GetViewport();
    Vector2<float> shift;
    const bool shifted = !m_nudgeable && ViewShift(shift);

    // Corner fits keep their size and move outward when the view reaches past them, but never
    // inward. A left layer placed at x 0 goes to -2 in a view that starts at -2, and stays at 0 in
    // one that starts at 1.
    if (m_fit >= kFitTopLeft)
    {
        m_rect = m_placement;
        const bool left = m_fit == kFitTopLeft || m_fit == kFitBottomLeft;
        const bool top = m_fit == kFitTopLeft || m_fit == kFitTopRight;
        if (left)
        {
            if (v.x < m_rect.x)
                m_rect.x = v.x;
        }
        else if (m_rect.x + m_rect.z < v.x + v.z)
        {
            // The right edge is matched, not the left: x 6 and width 4 in a view ending at 12 give
            // x 8.
            m_rect.x = v.x + v.z - m_rect.z;
        }
        if (top)
        {
            if (v.y < m_rect.y)
                m_rect.y = v.y;
        }
        else if (m_rect.y + m_rect.w < v.y + v.w)
        {
            m_rect.y = v.y + v.w - m_rect.w;
        }
    }
    else if (m_placement != Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f))
    {
        // Load has already given the quad its placed rectangle, so the view's shift is all that
        // can change here.
        if (shifted)
            m_quads.translation = Vector3<float>(-shift.x, -shift.y, m_quads.translation.z);
        return;
    }
    else if (m_fit == kFitCover)
    {
        if (v.z > v.w)
        {
            // Cover takes a square of the view's longer side, centred on the view. A view 16 wide
            // and 12 high gives k = 0.125, so the square is 16 by 16 and starts 2 above the view.
            const float k = (1.0f - v.w / v.z) * 0.5f;
            m_rect = Vector4<float>(v.x, v.y - k * v.z, v.z, v.z);
        }
        else
        {
            // An empty view would divide by zero, so k is 0 for it.
            const float k = v.w > 0.0f ? (1.0f - v.z / v.w) * 0.5f : 0.0f;
            m_rect = Vector4<float>(v.x - k * v.w, v.y, v.w, v.w);
        }
    }
    else if (m_fit <= kFitTiledY)
    {
        m_rect = v;
        Vector4<float> uvs(0.0f, 0.0f, 1.0f, 1.0f);
        // In a view wider than high, "tiled-y" narrows to a centred square, while the other two
        // fill the view and widen the texture range. At 16 by 12, u runs from about -0.167 to
        // 1.167, so one copy stays centred at the view's height.
        if (v.z > v.w && v.w > 0.0f)
        {
            if (m_fit == kFitTiledY)
            {
                m_rect.x += (v.z - v.w) * 0.5f;
                m_rect.z = v.w;
            }
            else
            {
                uvs = Vector4<float>(0.5f - 0.5f * v.z / v.w, 0.0f, 0.5f + 0.5f * v.z / v.w, 1.0f);
            }
        }
        // The same for a high view with the axes swapped. A rectangle just narrowed to a square is
        // equal on both sides and passes this test by.
        if (m_rect.z < m_rect.w && m_rect.z > 0.0f)
        {
            if (m_fit == kFitTiledX)
            {
                m_rect.y += (m_rect.w - m_rect.z) * 0.5f;
                m_rect.w = m_rect.z;
            }
            else
            {
                uvs = Vector4<float>(0.0f, 0.5f - 0.5f * m_rect.w / m_rect.z, 1.0f, 0.5f + 0.5f * m_rect.w / m_rect.z);
            }
        }
        // Replaces the texture range Load set, so the overdraw has no effect on tiled layers laid
        // out here.
        m_quads.SetQuadUVs(0, 0, uvs);
    }
    else
    {
        // What is left is an exact layer without a placement: it takes the whole viewport in
        // pixels, the units DrawPicture draws it in.
        m_rect = Vector4<float>(static_cast<float>(viewport.x), static_cast<float>(viewport.y),
                                static_cast<float>(viewport.z), static_cast<float>(viewport.w));
    }

    if (m_quads.GetMaterial())
    {
        m_quads.SetQuadRect(0, Vector4<float>(m_rect.x, m_rect.y, m_rect.x + m_rect.z, m_rect.y + m_rect.w));
        if (shifted)
            m_quads.translation = Vector3<float>(-shift.x, -shift.y, m_quads.translation.z);
    }
}

// ---------------------------------------------------------------------------
// Offsets and drawing

Vector2<float> CLayer::GetOffset() const
{
    if (m_offsetHeld)
        return m_heldOffset;
    Vector2<float> result = m_offset;
    const Vector2<float> zero(0.0f, 0.0f);
    if (m_wind != zero)
    {
        if (const CPond* pond = GetPond())
        {
            const Vector2<float>& wobble = pond->GetWobble();
            // Wind scales the wobble per axis: an offset of (1, 0), wind (2, 0) and wobble (0.25,
            // 0.5) give (1.5, 0).
            result += Vector2<float>(m_wind.x * wobble.x, m_wind.y * wobble.y);
        }
    }
    if (m_spring != zero)
    {
        // The spring belongs to the frog; where there is no frog the leaf
        // rests, and no frog is made for the asking.
        if (auto spring = CPondCreatures::Get().leafSpring)
        {
            const Vector2<float> s = spring();
            result += Vector2<float>(m_spring.x * s.x, m_spring.y * s.y);
        }
    }
    return result;
}

CPond* CLayer::GetPond() const
{
    return CPond::FromBase(m_pond.Get());
}

void CLayer::SetOffset(const Vector2<float>& offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    // Calls the shared layout directly, so a kind's own OnLayout does not run for a new offset.
    Layout();
}

void CLayer::BuildWobblers()
{
    if (m_wobblers.empty())
        return;
    // If two wobblers name the same unit, the later one in the document wins.
    for (const CUvAnim& wobbler : m_wobblers)
        m_quads.SetQuadUVs(0, wobbler.unit, wobbler.Offset());
}

bool CLayer::CoversViewOpaquely() const
{
    const CMaterial* material = m_quads.GetMaterial();
    const Vector2<float> offset = GetOffset();
    // The one-axis tiled fits are left out because they may shrink to a square, and a moved layer
    // because it could bare an edge of the view.
    const bool covers = (m_fit == kFitCover || m_fit == kFitTiled) && m_placement.x == 0.0f &&
                        m_placement.y == 0.0f && m_placement.z == 0.0f && m_placement.w == 0.0f &&
                        offset.x == 0.0f && offset.y == 0.0f;
    // GL_ONE with GL_ZERO replaces what lies behind instead of mixing with it, provided the first
    // three colour flags let the result be written.
    const bool opaque = material && material->GetBlendSource() == GL_ONE &&
                        material->GetBlendDestination() == GL_ZERO && material->GetColourSet()[0] &&
                        material->GetColourSet()[1] && material->GetColourSet()[2];
    return covers && opaque;
}

void CLayer::DrawPicture()
{
    if (!m_quads.GetMaterial())
        return;
    // The offset is not applied on this branch, so scroll, wind and spring do not move an exact
    // layer.
    if (m_fit == kFitExact)
    {
        CView screen = CView::PushScreen();
        m_quads.Draw();
        return;
    }
    const Vector2<float> offset = GetOffset();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(offset.x, offset.y, 0.0f);
    m_quads.Draw();
    glPopMatrix();
}
