// Bitmap fonts; see Font.h.
#include "Graphics/Font.h"

#include "Core/FileSystem.h"
#include "Core/FrameClock.h"
#include "Core/Preference.h"
#include "Core/FontDescription.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureSet.h"

#include <GLES/gl.h>

namespace
{
// Declared so that the preferences document lists it; nothing reads it.
CPreference<bool> s_textBlobs("textblobs", true);

// Where a page image of the name `file` lies; an extension may be left to the
// image loader, which tries each kind it reads.
bool PageImageExists(const std::string& directory, const std::string& file)
{
    const std::string path = directory + file;
    // A dot fourth from the end counts as an extension, so "a.png" is tested exactly as named
    // while "a" tries the four endings. The length test keeps the index from running below zero.
    if (path.size() > 4 && path[path.size() - 4] == '.')
        return CFileSystem::Exists(path);
    for (const char* extension : {".dds", ".pvr", ".png", ".jpg"})
        if (CFileSystem::Exists(path + extension))
            return true;
    return false;
}

// The slant of a font without an italic face.
Matrix3 ShearMatrix()
{
    Matrix3 m;
    // Texts run y down, so a point 0.4 below the pen moves 0.1 to the left and the glyph leans
    // right.
    m.m[3] = -0.25f;
    return m;
}
} // namespace

uint32_t DecodeUtf8(const char*& cursor)
{
    if (!cursor || *cursor == '\0')
        return 0;
    const uint8_t lead = static_cast<uint8_t>(*cursor++);
    if (lead < 0x80)
        return lead;
    uint32_t value;
    int more;
    if ((lead & 0xE0) == 0xC0)
    {
        value = lead & 0x1F;
        more = 1;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        value = lead & 0x0F;
        more = 2;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        value = lead & 0x07;
        more = 3;
    }
    else
    {
        // Bytes from 0xF8 up land here as well as stray continuation bytes. The cursor has already
        // moved, so 0xA9 gives 0x29 and reading goes on.
        return lead & 0x7F;
    }
    for (; more > 0; --more)
    {
        const uint8_t next = static_cast<uint8_t>(*cursor);
        // The stopping byte is left for the next call: 0xC3 followed by 'A' gives 3, then 'A'. A
        // NUL is never stepped over, which keeps the cursor inside the string.
        if (next == 0 || (next & 0x80) == 0)
            break;
        // Each continuation byte brings six bits. For E2 82 AC the value goes 2, then 2 * 64 + 2 =
        // 130, then 130 * 64 + 44 = 8364, which is U+20AC.
        value = value * 64 + (next & 0x3F);
        ++cursor;
    }
    return value;
}

CFont::CFont()
{
    Register("global", kAgeingIntervalMs);
}

// Defined here, where CTexture is a complete type; the header only declares it, and destroying
// m_pages releases textures.
CFont::~CFont() = default;

CRefPtr<CFont> CFont::Create(const std::string& name, int variant)
{
    CRefPtr<CFont> font = CRefPtr<CFont>::Adopt(new CFont);
    // The result is dropped on purpose of the interface: a font that failed is still returned, and
    // callers must ask IsLoaded, as CFoundry::GetFont does.
    font->Load(name, variant);
    return font;
}

bool CFont::Load(const std::string& name, int variant)
{
    const std::string directory = CFileSystem::Get()->GetDataRoot() + "/fonts/";
    std::string base = directory + name;
    if (variant == kItalic)
    {
        if (CFileSystem::Exists(base + "-i.fnt"))
            base += "-i";
        else
            variant = kSheared;
    }
    else if (variant == kBold)
    {
        // Without a bold face bold text is set in the regular one: it must
        // never vanish.
        if (CFileSystem::Exists(base + "-b.fnt"))
            base += "-b";
        else
            variant = kRegular;
    }
    // This is the variant in effect, not the one asked for: italic without an "-i" file becomes
    // kSheared, which makes Lay slant the regular glyphs.
    m_variant = variant;
    m_path = base + ".fnt";

    CFontDescription description;
    std::string reason;
    // Install runs only after a successful read, and whichever step fails supplies the reason.
    if (!description.ReadFile(m_path, reason) || !Install(description, directory, true, reason))
    {
        m_loadError = reason;
        return false;
    }
    m_loadError.clear();
    return true;
}

bool CFont::Install(const CFontDescription& description, const std::string& pageDirectory, bool checkPages,
                    std::string& reason)
{
    // Every page is checked before anything is cleared; past this loop nothing returns false, so a
    // refused description leaves the old glyphs and pages whole.
    if (checkPages)
        for (const std::string& file : description.pages)
            if (!PageImageExists(pageDirectory, file))
            {
                reason = "page image " + file + " is missing";
                return false;
            }

    // Cached runs were laid out with the old metrics and pages, so they must go with them.
    DropPrints();
    m_glyphs.clear();
    m_kerning.clear();
    m_pages.clear();
    m_loaded = true;
    if (!description.hasCommon)
    {
        // A line height of 1 keeps the division in GetDescent defined for a font without metrics.
        m_lineHeight = 1.0f;
        m_base = 0.0f;
        return true;
    }
    // Pixel measures become fractions of the page: on a page 256 wide, a glyph at x 64 and 32 wide
    // spans u from 0.25 to 0.375.
    const float w = description.scaleW;
    const float h = description.scaleH;
    m_lineHeight = description.lineHeight / h;
    m_base = description.base / h;

    CTextureSet* textures = CTextureSet::Get();
    for (const std::string& file : description.pages)
    {
        // The texture name does not use pageDirectory, which serves only the existence check
        // above.
        CRefPtr<CTexture> page = textures->FindOrLoad("../fonts/" + file);
        page->SetCompressMode(CTexture::kCompressNever);
        page->SetInternalFormat(GL_ALPHA);
        page->SetMipmaps(true);
        m_pages.push_back(page);
    }
    for (const CFontDescription::CChar& c : description.chars)
    {
        CGlyph glyph;
        glyph.uv = Vector4<float>(c.x / w, c.y / h, (c.x + c.width) / w, (c.y + c.height) / h);
        glyph.placement = Vector4<float>(c.xoffset / w, c.yoffset / h, (c.xoffset + c.width) / w,
                                         (c.yoffset + c.height) / h);
        glyph.advance = c.xadvance / w;
        // Stored unchecked; Lay and GetPrint test the range before they index m_pages.
        glyph.page = c.page;
        m_glyphs[static_cast<uint32_t>(c.id)] = glyph;
    }
    for (const CFontDescription::CKerning& k : description.kernings)
        m_kerning[static_cast<uint32_t>(k.first)][static_cast<uint32_t>(k.second)] = k.amount / w;
    return true;
}

const CFont::CGlyph* CFont::FindGlyph(uint32_t code) const
{
    const auto found = m_glyphs.find(code);
    return found == m_glyphs.end() ? nullptr : &found->second;
}

float CFont::GetKerning(uint32_t first, uint32_t second) const
{
    const auto row = m_kerning.find(first);
    if (row == m_kerning.end())
        return 0.0f;
    const auto amount = row->second.find(second);
    return amount == row->second.end() ? 0.0f : amount->second;
}

void CFont::Lay(CPrint& print, const std::string& text, bool lineFeeds) const
{
    static const Matrix3 shear = ShearMatrix();
    const Matrix3* slant = m_variant == kSheared ? &shear : nullptr;
    const char* cursor = text.c_str();
    uint32_t code = DecodeUtf8(cursor);
    while (code != 0)
    {
        // Reading one code ahead supplies the right-hand half of the kerning pair. The adjustment
        // joins the left glyph's advance: 0.5 with a kerning of -0.05 moves the pen 0.45.
        const uint32_t next = DecodeUtf8(cursor);
        if (code == '\n')
        {
            if (lineFeeds)
                print.NewLine();
        }
        else if (lineFeeds || code >= 32)
        {
            const CGlyph* glyph = FindGlyph(code);
            // A glyph that is missing or names no installed page is skipped whole, without moving
            // the pen.
            if (glyph && glyph->page >= 0 && static_cast<size_t>(glyph->page) < m_pages.size())
                print.AddGlyph(glyph->placement, glyph->uv, m_pages[glyph->page].Get(),
                               glyph->advance + GetKerning(code, next), slant);
        }
        code = next;
    }
}

CRefPtr<CPrint> CFont::GetPrint(const std::string& text, bool keep)
{
    CRefPtr<CPrint> print;
    const auto cached = m_prints.find(text);
    if (cached != m_prints.end())
    {
        // The reference is taken before the erase below, so the run outlives its cache entry.
        print = cached->second;
        if (!keep)
            m_prints.erase(cached);
        return print;
    }
    print = CPrint::Create(text, m_lineHeight, m_base);
    const CGlyph* glow = FindGlyph(kGlowGlyph);
    if (glow && glow->page >= 0 && static_cast<size_t>(glow->page) < m_pages.size())
        print->SetGlow(glow->uv, m_pages[glow->page].Get());
    Lay(*print, text, true);
    if (keep)
        m_prints[text] = print;
    return print;
}

Vector2<float> CFont::MeasureText(const std::string& text, float size)
{
    CRefPtr<CPrint> print = GetPrint(text, true);
    // The run is shared with every other user of the same text, so this scale stays on it;
    // DrawText therefore sets position, scale and colour anew before each draw.
    print->SetScale(size);
    return print->GetExtent() * print->GetScale();
}

void CFont::DrawText(const std::string& text, const Vector2<float>& position, float size,
                     const Vector4<float>& colour)
{
    CRefPtr<CPrint> print = GetPrint(text, true);
    print->SetPosition(position);
    print->SetScale(size);
    print->SetColour(colour);
    print->Draw();
}

float CFont::GetDescent(float size) const
{
    // With a base of 0.2 and a line height of 0.25, a line of size 20 has a descent of (1 - 0.8) *
    // 20 = 4.
    return (1.0f - m_base / m_lineHeight) * size;
}

void CFont::DropPrints()
{
    // Moved out first: releasing a run must not meet a half-emptied map.
    std::map<std::string, CRefPtr<CPrint>> dropped;
    dropped.swap(m_prints);
}

void CFont::Update(float)
{
    const uint32_t now = CFrameClock::GetFrame();
    for (auto it = m_prints.begin(); it != m_prints.end();)
    {
        // A run 199 frames old stays and one of 200 goes. The unsigned difference stays right when
        // the frame counter wraps, and a run still referenced elsewhere survives leaving the
        // cache.
        if (now - it->second->GetLastDrawnFrame() > kStaleFrames)
            it = m_prints.erase(it);
        else
            ++it;
    }
}
