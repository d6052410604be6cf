// The screen border; see Border.h.
#include "Graphics/Border.h"

#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/Rules.h"
#include "Core/XmlNode.h"
#include "Graphics/Display.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/ScreenFootprint.h"
#include "Graphics/ScreenHold.h"
#include "Graphics/Surface.h"
#include "Graphics/Texture.h"
#include "Graphics/View.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// Keyed after the application object ("CEngine"), so it is made after the
// window and released before it, as everything that draws is.
REGISTER_SINGLETON_KEYED(CBorder, "global", 50, "CScreenBorder")

namespace
{
// A rule's text read into `value` when it is there; otherwise, or when it
// is not a number in [min, max], `fallback`.
template <class T, class... Range>
void ReadRule(CNumberReader& numbers, CXmlNode* rules, const char* key, T& value, const T& fallback, Range... range)
{
    const std::string& text = rules->GetAttribute(key);
    value = fallback;
    if (!text.empty())
        ReadRuleText(numbers, text, RuleWhere(key), value, range...);
}

// Two triangles per edge and corner piece of the band, around the inner
// corners 1, 5, 9 and 13.
const uint16_t kTriangles[48] = {15, 13, 0, 0, 13, 1, 0, 1, 2,  2,  1, 3,  3,  1,  4,  4,  1,  5,
                                 4,  5,  6, 6, 5,  7, 7, 5, 8,  8,  5, 9,  8,  9,  10, 10, 9,  11,
                                 11, 9,  12, 12, 9, 13, 12, 13, 14, 14, 13, 15};
} // namespace

CBorder::CBorder()
{
    CXmlNode* rules = CRules::Get()->GetRoot();
    if (rules)
        ReadRules(rules);
    else
        m_material = CMaterialSet::Get()->FindMaterial("");
    RegisterIn("global", "border");
}

CBorder::~CBorder()
{
    CScreenHold::Forget(this);
}

void CBorder::ReadRules(CXmlNode* rules)
{
    CNumberReader numbers(*rules);
    CString name;
    ReadRule(numbers, rules, "border/material", name, CString("null"));
    // Texture coordinates within the texture, and a band of at most half
    // the screen.
    ReadRule(numbers, rules, "border/uvouter", m_outerUVs, Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.0f, 1.0f);
    ReadRule(numbers, rules, "border/uvinner", m_innerUVs, Vector4<float>(0.1f, 0.1f, 0.9f, 0.9f), 0.0f, 1.0f);
    ReadRule(numbers, rules, "border/thickness", m_thickness, 0.1f, 0.0f, 0.5f);
    m_material = CMaterialSet::Get()->FindMaterial(name.c_str());
    m_positions.clear();
    m_uvs.clear();
    m_opaqueMeasured = false;
    m_opaqueInset = 0;
}

Vector2<float> CBorder::MeasureOpaqueDepth() const
{
    const Vector2<float> none(0.0f, 0.0f);
    // Opaque on screen only where the band's pixels replace what lies below:
    // a plain alpha blend (or none) of one untinted stage, unmipmapped, and
    // the picture itself (a stage with a rectangle of its own shows a part).
    const CMaterial& material = *m_material;
    const GLenum source = material.GetBlendSource(), destination = material.GetBlendDestination();
    const bool blend = (source == GL_ONE && destination == GL_ZERO) ||
                       ((source == GL_SRC_ALPHA || source == GL_ONE) && destination == GL_ONE_MINUS_SRC_ALPHA);
    const int* colourSet = material.GetColourSet();
    if (!blend || !colourSet[0] || !colourSet[1] || !colourSet[2] || material.GetUnitCount() != 1 ||
        material.GetAlphaThreshold() >= 0.0f)
        return none;
    // Rectangles from damaged rules (out of the picture, NaN) tell nothing.
    const float rectangles[8] = {m_outerUVs.x, m_outerUVs.y, m_outerUVs.z, m_outerUVs.w,
                                 m_innerUVs.x, m_innerUVs.y, m_innerUVs.z, m_innerUVs.w};
    for (float uv : rectangles)
        if (!(uv >= 0.0f && uv <= 1.0f))
            return none;
    const CTextureUnit& stage = material.GetUnits()[0];
    const CTexture* texture = stage.GetTexture();
    const Matrix4 identity;
    if (!texture || texture->IsMipmapped() || stage.envMode != GL_MODULATE ||
        std::memcmp(stage.matrix.m, identity.m, sizeof identity.m) != 0)
        return none;
    CRefPtr<CSurface> picture = CSurface::Load(texture->GetName(), false);
    if (!picture->HasPixels())
        return none;
    const Vector2<int> size = picture->GetSize();
    // The outer rectangle in texels, and how far in the inner one lies.
    const int x0 = static_cast<int>(std::ceil(m_outerUVs.x * size.x)), x1 = static_cast<int>(m_outerUVs.z * size.x);
    const int y0 = static_cast<int>(std::ceil(m_outerUVs.y * size.y)), y1 = static_cast<int>(m_outerUVs.w * size.y);
    const int deepest = std::min(std::min(static_cast<int>((m_innerUVs.x - m_outerUVs.x) * size.x),
                                          static_cast<int>((m_outerUVs.z - m_innerUVs.z) * size.x)),
                                 std::min(static_cast<int>((m_innerUVs.y - m_outerUVs.y) * size.y),
                                          static_cast<int>((m_outerUVs.w - m_innerUVs.w) * size.y)));
    if (deepest <= 0 || x1 > size.x || y1 > size.y || x1 - x0 < 2 * deepest || y1 - y0 < 2 * deepest)
        return none;
    // Ring by ring from the outside, the corners with them.
    const int rings = [&] {
        for (int k = 0; k < deepest; ++k)
        {
            for (int x = x0 + k; x < x1 - k; ++x)
                if (picture->GetPixel(x, y0 + k).w < 1.0f || picture->GetPixel(x, y1 - 1 - k).w < 1.0f)
                    return k;
            for (int y = y0 + k; y < y1 - k; ++y)
                if (picture->GetPixel(x0 + k, y).w < 1.0f || picture->GetPixel(x1 - 1 - k, y).w < 1.0f)
                    return k;
        }
        return deepest;
    }();
    // A texel is sampled with its neighbour half a texel before its edge.
    if (rings == 0)
        return none;
    return Vector2<float>((rings - 0.5f) / static_cast<float>(size.x), (rings - 0.5f) / static_cast<float>(size.y));
}

void CBorder::OnViewChanged()
{
    m_positions.clear();
    m_uvs.clear();
    // Measured again for the new viewport on the next draw; until then
    // nothing counts on the band.
    m_opaqueInset = 0;
}

void CBorder::Build()
{
    if (!m_material)
        return;
    const Vector4<int>& viewport = CView::Default().GetViewport();
    const float x = static_cast<float>(viewport.x), y = static_cast<float>(viewport.y);
    const float w = static_cast<float>(viewport.z), h = static_cast<float>(viewport.w);
    const float L = x - 1.0f, T = y - 1.0f, R = x + w, B = y + h;
    const float t = h * m_thickness + 1.0f;
    // The outer edge lies a pixel outside the picture, so the outer texture
    // rectangle is widened by about a pixel's worth to match.
    const float e = h != 0.0f ? 1.0f / h : 0.0f;
    const float ox0 = m_outerUVs.x - e, oy0 = m_outerUVs.y - e, ox1 = m_outerUVs.z + e, oy1 = m_outerUVs.w + e;
    const float ix0 = m_innerUVs.x, iy0 = m_innerUVs.y, ix1 = m_innerUVs.z, iy1 = m_innerUVs.w;

    m_positions = {
        {L + t, T, 1.0f},     {R - t, T + t, 1.0f}, {R - t, T, 1.0f},     {R, T, 1.0f},
        {R, T + t, 1.0f},     {R - t, B - t, 1.0f}, {R, B - t, 1.0f},     {R, B, 1.0f},
        {R - t, B, 1.0f},     {L + t, B - t, 1.0f}, {L + t, B, 1.0f},     {L, B, 1.0f},
        {L, B - t, 1.0f},     {L + t, T + t, 1.0f}, {L, T + t, 1.0f},     {L, T, 1.0f},
    };
    m_uvs = {
        {ix0, oy0}, {ix1, iy0}, {ix1, oy0}, {ox1, oy0}, {ox1, iy0}, {ix1, iy1}, {ox1, iy1}, {ox1, oy1},
        {ix1, oy1}, {ix0, iy1}, {ix0, oy1}, {ox0, oy1}, {ox0, iy1}, {ix0, iy0}, {ox0, iy0}, {ox0, oy0},
    };
    if (m_indices.empty())
        m_indices.assign(kTriangles, kTriangles + 48);

    // Where the band is opaque, less the pixel it lies outside the picture
    // and one more kept back for the rasteriser.
    if (!m_opaqueMeasured)
    {
        m_opaqueDepth = MeasureOpaqueDepth();
        m_opaqueMeasured = true;
    }
    m_opaqueInset = 0;
    if (m_opaqueDepth.x > 0.0f && m_opaqueDepth.y > 0.0f)
    {
        const float across = m_opaqueDepth.x + e;
        const float down = m_opaqueDepth.y + e;
        const float sides[4] = {across / (ix0 - ox0), down / (iy0 - oy0), across / (ox1 - ix1), down / (oy1 - iy1)};
        float fraction = 1.0f;
        for (float side : sides)
            fraction = std::isfinite(side) && side > 0.0f ? std::min(fraction, side) : 0.0f;
        const float opaque = std::floor(fraction * t);
        if (std::isfinite(opaque) && opaque > 2.0f && opaque < h)
            m_opaqueInset = static_cast<int>(opaque) - 2;
    }
    if (m_colours.size() != m_positions.size())
        m_colours.assign(m_positions.size(), Vector4<float>::One);
    m_look = CScreenHold::Mix(0, reinterpret_cast<size_t>(m_material.Get()));
    m_look = CScreenHold::Mix(m_look, m_positions.data(), m_positions.size() * sizeof(m_positions[0]));
    m_look = CScreenHold::Mix(m_look, m_uvs.data(), m_uvs.size() * sizeof(m_uvs[0]));
    m_look = CScreenHold::Mix(m_look, m_colours.data(), m_colours.size() * sizeof(m_colours[0]));
}

int CBorder::StandingRim()
{
    const Vector4<int>& port = CView::Default().GetViewport();
    const Vector2<int> window = CDisplay::GetWindowSize();
    if (m_positions.empty() || !m_material || m_material->IsNullStyle() || port.x != 0 || port.y != 0 ||
        port.z != window.x || port.w != window.y || !CGraphics::Get()->DrawsToScreen())
        return 0;
    return m_opaqueInset;
}

void CBorder::Draw()
{
    if (m_positions.empty())
        Build();
    if (m_positions.empty() || m_indices.empty() || m_material->IsNullStyle())
        return;
    // The band stands still: drawn again only where what lies under it was.
    CScreenHold hold(this, m_look);
    CView screen = CView::PushScreen();
    CScreenFootprint::Note(&m_positions[0].x, 3, sizeof(Vector3<float>) / sizeof(float), m_indices.data(),
                           m_indices.size(), GL_TRIANGLES);
    if (!hold.DrawsAnything())
        return;
    CGraphics::Get()->SetMaterial(m_material.Get());
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_positions.data());
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, m_uvs.data());
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, m_colours.data());
    hold.Draw([&] {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_SHORT, m_indices.data());
        CGraphics::HandOver();
    });
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
