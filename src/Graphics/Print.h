// CPrint: one laid-out run of text in one font. The glyph quads are laid once,
// in font units (fractions of the font's page size, y down), into one quad
// batch per run of consecutive glyphs on the same page; a halo ("glow") batch
// per glyph batch is built on demand behind them. Position, alignment, scale
// and colours only change batch transforms and colours, never the layout.
//
// Runs are made and cached by CFont::GetPrint; their users set placement and
// colours every frame and draw them.
#pragma once

#include "Core/Base.h"
#include "Core/Matrix.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Core/WeakPtr.h"
#include "Graphics/QuadList.h"

#include <cstdint>
#include <string>
#include <vector>

class CFont;
class CTexture;

class CPrint : public CBase
{
public:
    enum HAlign
    {
        kLeft = 0,
        kRight = 1,
        kCentre = 2,
    };

    // An empty run with the font's line metrics (font units).
    static CRefPtr<CPrint> Create(const std::string& text, float lineHeight, float base);

    // Appends one glyph at the pen and advances it; `shear`, when given,
    // slants the glyph's quad.
    void AddGlyph(const Vector4<float>& placement, const Vector4<float>& uv, CTexture* page, float advance,
                  const Matrix3* shear);
    // Pen to the start of the next line.
    void NewLine();
    // Appends the text's glyphs on the current line as one word: line feeds
    // and other control characters add nothing.
    void LayoutWord(const CFont& font, const std::string& text);
    // Appends the text's glyphs, a line feed starting a new line, then ends
    // the line, so that the next text starts below it.
    void LayoutLine(const CFont& font, const std::string& text);

    void SetGlow(const Vector4<float>& uv, CTexture* texture);

    void SetPosition(const Vector2<float>& position);
    void SetHAlign(int value);
    // 0 puts the base line at the position, 1 the bottom of the first line,
    // anything else its top.
    void SetVAlign(int value);
    // `size` is the height of a line in view units.
    void SetScale(float size);
    void SetColour(const Vector4<float>& colour);
    void SetAlpha(float alpha);
    // Mode 1 draws the halo additively over the glow texture; any other mode
    // with the glyphs' own material. A colour with no alpha drops the halo.
    void SetGlowColour(const Vector4<float>& colour, int mode);

    void ApplyLayout();
    void ApplyColours();

    // Halo then glyphs; or one of the two.
    void Draw();
    void DrawGlow();
    void DrawGlyphs();

    // The laid-out size in font units; multiply by GetScale for view units.
    const Vector2<float>& GetExtent() const { return m_extent; }
    float GetScale() const { return m_scale; }
    float GetLineHeight() const { return m_lineHeight; }
    float GetBase() const { return m_base; }
    const Vector2<float>& GetPosition() const { return m_position; }
    const Vector4<float>& GetColour() const { return m_colour; }
    float GetAlpha() const { return m_alpha; }
    int GetHAlign() const { return m_hAlign; }
    int GetVAlign() const { return m_vAlign; }
    int GetGlowMode() const { return m_glowMode; }
    uint32_t GetLastDrawnFrame() const { return m_lastDrawnFrame; }
    bool IsLayoutDirty() const { return m_layoutDirty; }
    bool IsColourDirty() const { return m_colourDirty; }
    const std::vector<CQuadList>& GetGlyphBatches() const { return m_glyphBatches; }
    const std::vector<CQuadList>& GetGlowBatches() const { return m_glowBatches; }

private:
    CPrint(float lineHeight, float base);
    // Common start of the three draws; false when there is nothing to draw.
    bool PrepareDraw();
    void BuildGlowBatches();

    Vector2<float> m_position;
    float m_scale = 1.0f;
    int m_hAlign = kLeft;
    int m_vAlign = 0;
    Vector4<float> m_glowUV{0.0f, 0.0f, 1.0f, 1.0f};
    CRefPtr<CTexture> m_glowTexture;
    float m_alpha = 1.0f;
    Vector4<float> m_colour{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4<float> m_glowColour{0.0f, 0.0f, 0.0f, 0.0f};
    int m_glowMode = 0;
    uint32_t m_lastDrawnFrame = 0;
    bool m_layoutDirty = true;
    bool m_colourDirty = true;
    Vector2<float> m_pen;
    Vector2<float> m_extent;
    float m_lineHeight;
    float m_base;
    CWeakPtr<CTexture> m_currentPage;
    std::vector<CQuadList> m_glowBatches;
    std::vector<CQuadList> m_glyphBatches;
};
