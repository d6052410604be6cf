// CFont: one bitmap font: glyph metrics and kerning from a font description
// (data/fonts/<name>.fnt), its page textures, and a cache of laid-out text
// runs (CPrint) keyed by the text itself. Fonts come from the font cache
// (CFoundry) by name and variant; everything that prints asks a font for a run
// and draws the run.
//
// Variants: 0 regular; 1 italic, read from <name>-i.fnt when that exists and
// otherwise drawn as 2; 2 the regular glyphs sheared (x' = x - 0.25 y).
//
// A description that is missing, broken or names a page image that is not
// there leaves the font unloaded: it keeps no glyphs, every run it makes is
// empty, and the font cache hands out no font for it.
//
// Also here, DecodeUtf8: the one reader of the UTF-8 texts that fonts draw.
#pragma once

#include "Core/Base.h"
#include "Core/Broadcasts.h"
#include "Core/Matrix.h"
#include "Core/RefPtr.h"
#include "Core/Scheduled.h"
#include "Core/Vector.h"
#include "Graphics/Print.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CTexture;
struct CFontDescription;

// Reads one code point from a NUL-terminated byte string and moves the cursor
// past it. A null cursor or a NUL byte gives 0 and does not move. A stray
// continuation byte gives its low 7 bits; a sequence cut short ends early
// without taking the byte that stopped it.
uint32_t DecodeUtf8(const char*& cursor);

class CFont : public CBase, public CUpdate, public CResizes
{
public:
    enum Variant
    {
        kRegular = 0,
        kItalic = 1,
        kSheared = 2,
        // The bold face where the data has one ("-b"), else the regular one.
        kBold = 3,
    };
    // Glyph id of the halo sprite the font generator puts on page 0.
    static constexpr uint32_t kGlowGlyph = 26;
    // Cached runs not drawn for more frames than this are dropped.
    static constexpr uint32_t kStaleFrames = 199;
    static constexpr int kAgeingIntervalMs = 1019;

    struct CGlyph
    {
        Vector4<float> uv;        // rectangle on the page
        Vector4<float> placement; // quad relative to the pen, y down
        float advance = 0.0f;
        int page = 0;
    };

    static CRefPtr<CFont> Create(const std::string& name, int variant);
    ~CFont() override;

    // Reads the description and installs it; on failure the font keeps what
    // it had and GetLoadError says why.
    bool Load(const std::string& name, int variant);
    // Installs a description already read; `pageDirectory` is prefixed to
    // each page's file to name its texture. False, leaving the font as it
    // was, when a glyph's page image does not exist (checked only with
    // `checkPages`).
    bool Install(const CFontDescription& description, const std::string& pageDirectory, bool checkPages,
                 std::string& reason);

    bool IsLoaded() const { return m_loaded; }
    const std::string& GetLoadError() const { return m_loadError; }
    // The description file last tried.
    const std::string& GetPath() const { return m_path; }

    // The run for a UTF-8 text; with `keep` false it is not left in the
    // cache. Never null.
    CRefPtr<CPrint> GetPrint(const std::string& text, bool keep = true);
    // Width and height of the text at a line height of `size`.
    Vector2<float> MeasureText(const std::string& text, float size);
    void DrawText(const std::string& text, const Vector2<float>& position, float size, const Vector4<float>& colour);
    // Distance from the base line to the bottom of a line of height `size`.
    float GetDescent(float size) const;
    float GetKerning(uint32_t first, uint32_t second) const;

    // Appends the text's glyphs to a run; with `lineFeeds` a line feed starts
    // a new line, otherwise control characters add nothing.
    void Lay(CPrint& print, const std::string& text, bool lineFeeds) const;

    void DropPrints();
    // Drops cached runs not drawn lately.
    void Update(float seconds) override;
    void OnResize() override { DropPrints(); }
    void OnViewChanged() override { DropPrints(); }

    float GetLineHeight() const { return m_lineHeight; }
    float GetBase() const { return m_base; }
    int GetVariant() const { return m_variant; }
    const std::vector<CRefPtr<CTexture>>& GetPages() const { return m_pages; }
    const CGlyph* FindGlyph(uint32_t code) const;
    size_t GetGlyphCount() const { return m_glyphs.size(); }
    size_t GetCachedPrintCount() const { return m_prints.size(); }

private:
    CFont();

    float m_lineHeight = 1.0f;
    float m_base = 0.0f;
    int m_variant = kRegular;
    std::vector<CRefPtr<CTexture>> m_pages;
    std::map<uint32_t, CGlyph> m_glyphs;
    std::map<uint32_t, std::map<uint32_t, float>> m_kerning;
    // Keyed by the text: two texts never share a run, whatever their hashes.
    std::map<std::string, CRefPtr<CPrint>> m_prints;
    bool m_loaded = false;
    std::string m_loadError;
    std::string m_path;
};
