// Text runs; see Print.h.
#include "Graphics/Print.h"

#include "Core/FrameClock.h"
#include "Core/Preference.h"
#include "Graphics/Font.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/Texture.h"

#include <algorithm>

namespace
{
// Declared so that the preferences document lists it; nothing reads it.
CPreference<bool> s_fontTransitions("fonttransitions", true);

// The material glyphs of a page are drawn with: the page as an alpha mask
// over the vertex colour, trilinear, writing no depth.
CRefPtr<CMaterial> PageMaterial(CTexture* page)
{
    CRefPtr<CMaterial> material = CMaterialSet::Get()->FindMaterial("m_" + (page ? page->GetName() : std::string()));
    material->SetTexture(0, page);
    material->SetFilter(0, 3);
    material->SetDepthSet(false);
    return material;
}
} // namespace

CPrint::CPrint(float lineHeight, float base) : m_lineHeight(lineHeight), m_base(base) {}

CRefPtr<CPrint> CPrint::Create(const std::string&, float lineHeight, float base)
{
    return CRefPtr<CPrint>::Adopt(new CPrint(lineHeight, base));
}

void CPrint::AddGlyph(const Vector4<float>& placement, const Vector4<float>& uv, CTexture* page, float advance,
                      const Matrix3* shear)
{
    if (m_glyphBatches.empty() || m_currentPage.Get() != page)
    {
        m_glyphBatches.emplace_back();
        m_glyphBatches.back().SetMaterial(PageMaterial(page).Get());
        m_glyphBatches.back().scale = Vector2<float>(m_scale, m_scale);
        m_currentPage = page;
        // A batch made after a placement was applied must still be placed.
        m_layoutDirty = true;
    }
    // The halo follows the glyphs: it is built again at the next draw.
    m_glowBatches.clear();
    m_colourDirty = true;
    CQuadList& batch = m_glyphBatches.back();
    const Vector4<float> rect(placement.x + m_pen.x, placement.y + m_pen.y, placement.z + m_pen.x,
                              placement.w + m_pen.y);
    batch.AddQuadSimple(rect, uv, Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f));
    if (shear)
        batch.TransformQuad(batch.GetQuadCount() - 1, *shear);
    m_pen.x += advance;
    m_extent.x = std::max(m_extent.x, m_pen.x);
    m_extent.y = std::max(m_extent.y, m_pen.y + m_lineHeight);
}

void CPrint::NewLine()
{
    m_pen.x = 0.0f;
    m_pen.y += m_lineHeight;
}

void CPrint::LayoutWord(const CFont& font, const std::string& text)
{
    font.Lay(*this, text, false);
}

void CPrint::LayoutLine(const CFont& font, const std::string& text)
{
    font.Lay(*this, text, true);
    NewLine();
}

void CPrint::SetGlow(const Vector4<float>& uv, CTexture* texture)
{
    m_glowUV = uv;
    m_glowTexture = texture;
}

void CPrint::SetPosition(const Vector2<float>& position)
{
    if (position != m_position)
    {
        m_position = position;
        m_layoutDirty = true;
    }
}

void CPrint::SetHAlign(int value)
{
    if (value != m_hAlign)
    {
        m_hAlign = value;
        m_layoutDirty = true;
    }
}

void CPrint::SetVAlign(int value)
{
    if (value != m_vAlign)
    {
        m_vAlign = value;
        m_layoutDirty = true;
    }
}

void CPrint::SetScale(float size)
{
    const float scale = size / m_lineHeight;
    if (scale == m_scale)
        return;
    m_scale = scale;
    for (CQuadList& batch : m_glowBatches)
        batch.scale = Vector2<float>(scale, scale);
    for (CQuadList& batch : m_glyphBatches)
        batch.scale = Vector2<float>(scale, scale);
    // The alignment offsets are measured in scaled units: they move too.
    m_layoutDirty = true;
}

void CPrint::SetColour(const Vector4<float>& colour)
{
    if (colour != m_colour)
    {
        m_colour = colour;
        m_colourDirty = true;
    }
}

void CPrint::SetAlpha(float alpha)
{
    if (alpha != m_alpha)
    {
        m_alpha = alpha;
        m_colourDirty = true;
    }
}

void CPrint::SetGlowColour(const Vector4<float>& colour, int mode)
{
    if (m_glyphBatches.empty())
        return;
    if (mode != m_glowMode)
    {
        m_colourDirty = true;
        m_glowMode = mode;
        m_glowBatches.clear();
    }
    if (colour.w <= 0.0f)
    {
        m_glowColour = colour;
        m_glowBatches.clear();
        return;
    }
    if (colour != m_glowColour || m_glowBatches.empty())
        m_colourDirty = true;
    m_glowColour = colour;
}

void CPrint::ApplyLayout()
{
    Vector2<float> origin = m_position;
    if (m_hAlign == kRight)
        origin.x -= m_scale * m_extent.x;
    else if (m_hAlign == kCentre)
        origin.x -= m_scale * m_extent.x / 2.0f;
    if (m_vAlign == 0)
        origin.y -= (m_lineHeight - m_base) * m_scale;
    else if (m_vAlign == 1)
        origin.y -= m_lineHeight * m_scale;
    for (CQuadList& batch : m_glowBatches)
    {
        batch.translation.x = origin.x;
        batch.translation.y = origin.y;
    }
    for (CQuadList& batch : m_glyphBatches)
    {
        batch.translation.x = origin.x;
        batch.translation.y = origin.y;
    }
    m_layoutDirty = false;
}

void CPrint::BuildGlowBatches()
{
    m_glowBatches.clear();
    m_glowBatches.reserve(m_glyphBatches.size());
    // The halo sprite lies on one page; glyph batches of other pages must not
    // draw it with their own page's material, or they would show whatever
    // glyph sits there.
    CRefPtr<CMaterial> haloMaterial;
    if (m_glowMode == 1 && m_glowTexture)
    {
        haloMaterial = CMaterialSet::Get()->FindMaterial("_a_" + m_glowTexture->GetName());
        haloMaterial->SetTexture(0, m_glowTexture.Get());
        haloMaterial->SetBlend(GL_SRC_ALPHA, GL_ONE);
        haloMaterial->SetDepthSet(false);
    }
    else if (m_glowTexture)
    {
        haloMaterial = PageMaterial(m_glowTexture.Get());
    }
    for (const CQuadList& glyphs : m_glyphBatches)
    {
        m_glowBatches.push_back(glyphs);
        CQuadList& glow = m_glowBatches.back();
        if (haloMaterial)
            glow.SetMaterial(haloMaterial.Get());
        for (int q = 0; q < glow.GetQuadCount(); ++q)
        {
            // Sheared quads are no longer rectangles; the halo goes round
            // the box their corners span.
            const Vector4<float> r = glow.GetQuadRect(q);
            const float w = r.z - r.x;
            const float h = r.w - r.y;
            const float cx = r.x + w / 2.0f;
            const float cy = r.y + h / 2.0f;
            const float hw = 1.2f * (0.8f * w + 0.2f * h);
            const float hh = 1.2f * (0.8f * h + 0.2f * w);
            glow.SetQuadRect(q, Vector4<float>(cx - hw, cy - hh, cx + hw, cy + hh));
            glow.SetQuadUVs(q, 0, m_glowUV);
        }
    }
}

void CPrint::ApplyColours()
{
    Vector4<float> glow = m_glowColour;
    glow.w *= m_alpha;
    Vector4<float> glyph = m_colour;
    glyph.w *= m_alpha;
    if (m_glowColour.w > 0.0f)
        glyph.w *= m_alpha;
    if (m_glowBatches.empty())
        BuildGlowBatches();
    for (CQuadList& batch : m_glowBatches)
        batch.SetColour(glow);
    for (CQuadList& batch : m_glyphBatches)
        batch.SetColour(glyph);
    m_colourDirty = false;
}

bool CPrint::PrepareDraw()
{
    if (m_glyphBatches.empty())
        return false;
    m_lastDrawnFrame = CFrameClock::GetFrame();
    // Colours first: they may build the halo batches, which the layout
    // then places with the glyphs.
    if (m_colourDirty)
        ApplyColours();
    if (m_layoutDirty)
        ApplyLayout();
    return true;
}

void CPrint::Draw()
{
    DrawGlow();
    DrawGlyphs();
}

void CPrint::DrawGlow()
{
    if (!PrepareDraw())
        return;
    // A halo without alpha would cost a pass and show nothing.
    if (m_glowColour.w * m_alpha <= 0.0f)
        return;
    for (CQuadList& batch : m_glowBatches)
        batch.Draw();
}

void CPrint::DrawGlyphs()
{
    if (!PrepareDraw())
        return;
    for (CQuadList& batch : m_glyphBatches)
        batch.Draw();
}
