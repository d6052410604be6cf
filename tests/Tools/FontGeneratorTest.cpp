// The generated fonts and pointer: the default face covers Latin-1 on one
// page with its kerning and halo sprite, the pointer sheet has every look the
// cursor document names, and both generators write the same bytes every run.
#include "TempDir.h"

#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"
#include "Core/FontDescription.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace
{
// The name may carry a subfolder, since it is joined to the data directory with a single slash.
std::string DataFile(const std::string& name)
{
    return std::string(FROG_TEST_DATA_DIR) + "/" + name;
}
} // namespace

TEST(GeneratedFonts, CoverLatin1WithKerningAndAHalo)
{
    for (const char* name : {"sans", "sans-i", "sans-b"})
    {
        SCOPED_TRACE(name);
        CFontDescription font;
        std::string reason;
        ASSERT_TRUE(font.ReadFile(DataFile(std::string("fonts/") + name + ".fnt"), reason)) << reason;
        EXPECT_EQ(font.pages.size(), 1u);
        // The ids go into a set so the coverage checks below are plain lookups; a repeated id
        // collapses silently and is not reported.
        std::set<int> ids;
        for (const CFontDescription::CChar& c : font.chars)
        {
            ids.insert(c.id);
            EXPECT_EQ(c.page, 0);
            // The right and bottom edges are exclusive, so a glyph that ends exactly at the page's
            // width or height still passes.
            EXPECT_LE(c.x + c.width, font.scaleW);
            EXPECT_LE(c.y + c.height, font.scaleH);
        }
        // Runs from 32 to 126, then jumps to 160 and ends at 255: 127 to 159 are control codes
        // with nothing to draw.
        for (int code = 32; code < 256; code = code == 126 ? 160 : code + 1)
            EXPECT_TRUE(ids.count(code)) << code;
        EXPECT_TRUE(ids.count(26));
        EXPECT_TRUE(ids.count(0x2026));
        bool av = false;
        // One tightening A-V pair is enough; the running "or" keeps a hit once found.
        for (const CFontDescription::CKerning& k : font.kernings)
            av = av || (k.first == 'A' && k.second == 'V' && k.amount < 0);
        EXPECT_TRUE(av);
        int w = 0, h = 0, channels = 0;
        // Reads only the image's header, so the page is measured without decoding its pixels.
        ASSERT_TRUE(stbi_info(DataFile("fonts/" + font.pages[0]).c_str(), &w, &h, &channels));
        EXPECT_EQ(w, font.scaleW);
        EXPECT_EQ(channels, 1);
    }
}

TEST(GeneratedPointer, EveryLookOfTheDocumentIsPainted)
{
    int w = 0, h = 0, channels = 0;
    // The last argument forces four channels, which is why alpha sits at offset 3 below whatever
    // the file itself stores.
    stbi_uc* pixels = stbi_load(DataFile("textures/cursor.png").c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    CXmlHandle document;
    ASSERT_TRUE(CXmlNode::LoadFile(document, DataFile("cursor.xml"), 3));
    int looks = 0;
    for (CXmlNode* look = document.Root()->FirstChild(); look; look = look->NextSibling())
    {
        if (look->Name() == "__content")
            continue;
        ++looks;
        SCOPED_TRACE(look->Name());
        float uv[4] = {0, 0, 0, 0};
        ASSERT_EQ(std::sscanf(look->GetAttribute("uvs").c_str(), "%f,%f,%f,%f", &uv[0], &uv[1], &uv[2], &uv[3]), 4);
        int opaque = 0;
        // The uvs are fractions of the sheet, cut down to whole texels with the far edge left out:
        // on a 128-texel side, 0.25 to 0.5 covers 32 to 63.
        for (int y = static_cast<int>(uv[1] * h); y < static_cast<int>(uv[3] * h); ++y)
            for (int x = static_cast<int>(uv[0] * w); x < static_cast<int>(uv[2] * w); ++x)
                opaque += pixels[(y * w + x) * 4 + 3] > 200;
        EXPECT_GT(opaque, 60);
    }
    // Without this a document with no looks would pass, as the loop would check nothing.
    EXPECT_GE(looks, 7);
    stbi_image_free(pixels);
}

#ifdef FROG_FONT_GENERATOR
TEST(FontGenerator, TwoRunsWriteIdenticalBytes)
{
    CTempDir first, second;
    const std::string face = std::string(FROG_FONT_DIR) + "/DejaVuSans.ttf";
    for (const CTempDir* dir : {&first, &second})
    {
        // The && runs the second generator only if the first succeeds, so a status of 0 vouches
        // for both.
        const std::string command = std::string("\"") + FROG_FONT_GENERATOR + "\" \"" + dir->Path() + "\" t \"" +
                                    face + "\" && \"" + FROG_CURSOR_GENERATOR + "\" \"" + dir->Path() + "/c.png\"";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    for (const char* file : {"t.fnt", "t_0.png", "c.png"})
    {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> bytes = ReadBytes(first.File(file));
        // Two empty results would compare equal, so emptiness is ruled out first.
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, ReadBytes(second.File(file)));
    }
    // A missing font file must give a failing exit status.
    EXPECT_NE(std::system(("\"" + std::string(FROG_FONT_GENERATOR) + "\" \"" + first.Path() +
                           "\" x /nonexistent.ttf 2>/dev/null").c_str()),
              0);
}
#endif
