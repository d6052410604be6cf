// Rasterises the game's bitmap fonts from free TrueType faces (DejaVu) into
// grey page images and writes their font description documents with the
// game's own writer:
//   <name>.fnt, <name>_0.png, <name>_1.png, ...
// Each font covers printable ASCII and Latin-1, a few typographic marks
// (quotes, dashes, ellipsis, euro), the face's kerning pairs among them, and
// the halo sprite (glyph 26) that text runs draw their glow with. The halo and
// ASCII come first, so should a face ever need a second page, plain text
// still draws from one.
//
// Deterministic: the same faces give the same bytes on every run.
//
// Usage: font_generator <output directory> <name> <face .ttf> [<name> <face .ttf> ...]
#include "Core/FontDescription.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Height from the highest ascender to the lowest descender, in page pixels.
// Large enough that titles stay crisp when scaled up; mipmaps serve small
// text.
constexpr float kPixelHeight = 42.0f;
constexpr int kPageSize = 512;
// Clear pixels around each glyph so that mip levels do not bleed neighbours
// into it.
constexpr int kPadding = 3;
constexpr int kGlowGlyph = 26;
constexpr int kGlowSize = 32;

struct CGlyphImage
{
    int code = 0;
    int width = 0, height = 0;
    int xoffset = 0, yoffset = 0;
    float advance = 0.0f;
    std::vector<uint8_t> pixels;
    // Where it went.
    int page = 0, x = 0, y = 0;
};

std::vector<int> PageZeroCodes()
{
    std::vector<int> codes{kGlowGlyph};
    for (int c = 32; c < 127; ++c)
        codes.push_back(c);
    return codes;
}

std::vector<int> LaterCodes()
{
    std::vector<int> codes;
    for (int c = 160; c < 256; ++c)
        codes.push_back(c);
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC})
        codes.push_back(c);
    return codes;
}

// A soft round halo: alpha falls off as a smooth bell to nothing at the edge.
CGlyphImage GlowSprite()
{
    CGlyphImage glow;
    glow.code = kGlowGlyph;
    glow.width = glow.height = kGlowSize;
    glow.pixels.resize(kGlowSize * kGlowSize);
    const float centre = (kGlowSize - 1) / 2.0f;
    for (int y = 0; y < kGlowSize; ++y)
        for (int x = 0; x < kGlowSize; ++x)
        {
            const float dx = (x - centre) / (kGlowSize / 2.0f);
            const float dy = (y - centre) / (kGlowSize / 2.0f);
            const float r2 = std::min(1.0f, dx * dx + dy * dy);
            const float a = (1.0f - r2) * (1.0f - r2);
            glow.pixels[y * kGlowSize + x] = static_cast<uint8_t>(std::lround(a * 255.0f));
        }
    return glow;
}

class CFace
{
public:
    bool Open(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (m_bytes.empty() || !stbtt_InitFont(&m_info, m_bytes.data(), stbtt_GetFontOffsetForIndex(m_bytes.data(), 0)))
            return false;
        m_scale = stbtt_ScaleForPixelHeight(&m_info, kPixelHeight);
        stbtt_GetFontVMetrics(&m_info, &m_ascent, &m_descent, &m_lineGap);
        return true;
    }

    int Base() const { return static_cast<int>(std::lround(m_ascent * m_scale)); }
    int LineHeight() const { return static_cast<int>(std::lround((m_ascent - m_descent + m_lineGap) * m_scale)); }
    bool Has(int code) const { return stbtt_FindGlyphIndex(&m_info, code) != 0; }

    CGlyphImage Render(int code) const
    {
        CGlyphImage glyph;
        glyph.code = code;
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&m_info, code, &advance, &bearing);
        // Advances keep 1/64 pixel: fine enough for spacing, short to write.
        glyph.advance = std::round(advance * m_scale * 64.0f) / 64.0f;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&m_info, code, m_scale, m_scale, &x0, &y0, &x1, &y1);
        glyph.width = std::max(0, x1 - x0);
        glyph.height = std::max(0, y1 - y0);
        glyph.xoffset = x0;
        glyph.yoffset = Base() + y0;
        if (glyph.width > 0 && glyph.height > 0)
        {
            glyph.pixels.resize(static_cast<size_t>(glyph.width * glyph.height));
            stbtt_MakeCodepointBitmap(&m_info, glyph.pixels.data(), glyph.width, glyph.height, glyph.width, m_scale,
                                      m_scale, code);
        }
        return glyph;
    }

    // Whole-pixel kerning of a pair; 0 for none.
    int Kerning(int first, int second) const
    {
        return static_cast<int>(std::lround(stbtt_GetCodepointKernAdvance(&m_info, first, second) * m_scale));
    }

private:
    std::vector<unsigned char> m_bytes;
    stbtt_fontinfo m_info{};
    float m_scale = 1.0f;
    int m_ascent = 0, m_descent = 0, m_lineGap = 0;
};

// Shelf packing, row by row; a glyph that does not fit starts a new page.
class CPacker
{
public:
    void Place(CGlyphImage& glyph)
    {
        const int w = glyph.width + 2 * kPadding;
        const int h = glyph.height + 2 * kPadding;
        if (m_x + w > kPageSize)
        {
            m_x = 0;
            m_y += m_rowHeight;
            m_rowHeight = 0;
        }
        if (m_y + h > kPageSize)
            NewPage();
        glyph.page = m_page;
        glyph.x = m_x + kPadding;
        glyph.y = m_y + kPadding;
        m_x += w;
        m_rowHeight = std::max(m_rowHeight, h);
    }
    void NewPage()
    {
        ++m_page;
        m_x = m_y = m_rowHeight = 0;
    }
    int PageCount() const { return m_page + 1; }

private:
    int m_page = 0;
    int m_x = 0, m_y = 0, m_rowHeight = 0;
};

bool MakeFont(const std::string& directory, const std::string& name, const std::string& facePath)
{
    CFace face;
    if (!face.Open(facePath))
    {
        std::fprintf(stderr, "font_generator: %s: not a TrueType font\n", facePath.c_str());
        return false;
    }

    std::vector<CGlyphImage> glyphs;
    CPacker packer;
    glyphs.push_back(GlowSprite());
    packer.Place(glyphs.back());
    for (int code : PageZeroCodes())
        if (code != kGlowGlyph && face.Has(code))
        {
            glyphs.push_back(face.Render(code));
            packer.Place(glyphs.back());
        }
    for (int code : LaterCodes())
        if (face.Has(code))
        {
            glyphs.push_back(face.Render(code));
            packer.Place(glyphs.back());
        }
    CFontDescription description;
    description.face = facePath.substr(facePath.find_last_of('/') + 1);
    description.size = static_cast<int>(kPixelHeight);
    description.hasCommon = true;
    description.scaleW = kPageSize;
    description.scaleH = kPageSize;
    description.lineHeight = static_cast<float>(face.LineHeight());
    description.base = static_cast<float>(face.Base());

    std::vector<std::vector<uint8_t>> pages(static_cast<size_t>(packer.PageCount()),
                                            std::vector<uint8_t>(kPageSize * kPageSize, 0));
    for (const CGlyphImage& g : glyphs)
    {
        for (int y = 0; y < g.height; ++y)
            std::copy_n(&g.pixels[static_cast<size_t>(y * g.width)], g.width,
                        &pages[static_cast<size_t>(g.page)][static_cast<size_t>((g.y + y) * kPageSize + g.x)]);
        CFontDescription::CChar c;
        c.id = g.code;
        c.page = g.page;
        c.x = static_cast<float>(g.x);
        c.y = static_cast<float>(g.y);
        c.width = static_cast<float>(g.width);
        c.height = static_cast<float>(g.height);
        c.xoffset = static_cast<float>(g.xoffset);
        c.yoffset = static_cast<float>(g.yoffset);
        c.xadvance = g.advance;
        description.chars.push_back(c);
    }
    for (size_t p = 0; p < pages.size(); ++p)
    {
        const std::string file = name + "_" + std::to_string(p) + ".png";
        description.pages.push_back(file);
        const std::string path = directory + "/" + file;
        if (!stbi_write_png(path.c_str(), kPageSize, kPageSize, 1, pages[p].data(), kPageSize))
        {
            std::fprintf(stderr, "font_generator: cannot write %s\n", path.c_str());
            return false;
        }
    }
    for (const CGlyphImage& first : glyphs)
        for (const CGlyphImage& second : glyphs)
        {
            if (first.code == kGlowGlyph || second.code == kGlowGlyph)
                continue;
            const int amount = face.Kerning(first.code, second.code);
            if (amount != 0)
                description.kernings.push_back({first.code, second.code, static_cast<float>(amount)});
        }

    const std::string path = directory + "/" + name + ".fnt";
    if (!description.WriteFile(path))
    {
        std::fprintf(stderr, "font_generator: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || (argc - 2) % 2 != 0)
    {
        std::fprintf(stderr, "usage: font_generator <output directory> <name> <face .ttf> [<name> <face .ttf> ...]\n");
        return 2;
    }
    const std::string directory = argv[1];
    for (int i = 2; i + 1 < argc; i += 2)
        if (!MakeFont(directory, argv[i], argv[i + 1]))
            return 1;
    return 0;
}
