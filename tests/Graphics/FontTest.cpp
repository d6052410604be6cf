// Bitmap fonts, their description documents and the font cache: metrics and
// defaults, UTF-8 decoding, line feeds, kerning, the italic fallback, the run
// cache (keyed by the text, aged by frames, emptied on a video-mode change)
// and what a broken description does: no font, nothing drawn, one line said.
#include "FontFixture.h"

#include "Core/Broadcasts.h"
#include "Core/FrameClock.h"
#include "Core/HashName.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"
#include "Graphics/Font.h"
#include "Core/FontDescription.h"
#include "Graphics/Foundry.h"
#include "Graphics/View.h"
#include "WarningLines.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
class FontTest : public CFontFixture
{
};

const Vector4<float> kWhite(1.0f, 1.0f, 1.0f, 1.0f);
} // namespace

TEST(Utf8, DecodesOneCodePointAndAdvances)
{
    struct
    {
        const char* bytes;
        uint32_t code;
        int consumed;
    } const cases[] = {
        {"A", 0x41, 1},
        {"\xD0\x90", 0x410, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x90\xB8", 0x1F438, 4},
        {"\xC3", 0x03, 1},         // lead byte then NUL: its payload bits
        {"\xE2\x41", 0x02, 1},     // cut short: the stopping byte stays
        {"\x90x", 0x10, 1},        // stray continuation: its low 7 bits
        {"", 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        const char* cursor = c.bytes;
        EXPECT_EQ(DecodeUtf8(cursor), c.code);
        EXPECT_EQ(cursor - c.bytes, c.consumed);
    }
    const char* none = nullptr;
    EXPECT_EQ(DecodeUtf8(none), 0u);
}

TEST_F(FontTest, MetricsComeFromTheDescriptionWithTheirDefaults)
{
    WriteDescription("nocommon", "<font><chars><char id=\"65\" width=\"4\" xadvance=\"4\" /></chars></font>");
    CRefPtr<CFont> font = CFont::Create("nocommon", CFont::kRegular);
    EXPECT_TRUE(font->IsLoaded());
    EXPECT_EQ(font->GetLineHeight(), 1.0f);
    EXPECT_EQ(font->GetBase(), 0.0f);
    EXPECT_EQ(font->GetGlyphCount(), 0u);

    WriteDescription("bare", "<font><common /></font>");
    font = CFont::Create("bare", CFont::kRegular);
    EXPECT_EQ(font->GetLineHeight(), 0.25f);
    EXPECT_EQ(font->GetBase(), 0.125f);
    EXPECT_EQ(font->GetDescent(16.0f), 8.0f);

    // An amount of 8 on a 512-wide page adds 0.015625 to the first glyph's
    // advance, only when the second follows.
    WriteBlocks("kerned");
    WriteDescription("kerned", R"(<font><common lineHeight="8" base="6" scaleW="512" scaleH="64" />
      <pages><page file="kerned_0.png" /></pages>
      <chars><char id="65" width="8" height="8" xadvance="8" /><char id="66" width="8" height="8" xadvance="8" /></chars>
      <kernings><kerning first="65" second="66" amount="8" /></kernings></font>)");
    font = CFont::Create("kerned", CFont::kRegular);
    ASSERT_TRUE(font->IsLoaded()) << font->GetLoadError();
    EXPECT_EQ(font->GetKerning('A', 'B'), 0.015625f);
    EXPECT_EQ(font->GetKerning('B', 'A'), 0.0f);
    EXPECT_FLOAT_EQ(font->GetPrint("AB")->GetExtent().x, 2 * 8.0f / 512 + 0.015625f);
    EXPECT_FLOAT_EQ(font->GetPrint("BA")->GetExtent().x, 2 * 8.0f / 512);
}

TEST_F(FontTest, LineFeedsOnlyMoveThePen)
{
    WriteBlocks();
    CRefPtr<CFont> font = CFont::Create("blocks", CFont::kRegular);
    ASSERT_TRUE(font->IsLoaded()) << font->GetLoadError();
    const float line = 8.0f / 64;

    CRefPtr<CPrint> run = font->GetPrint("A\nB");
    ASSERT_EQ(run->GetGlyphBatches().size(), 1u);
    const CQuadList& batch = run->GetGlyphBatches()[0];
    ASSERT_EQ(batch.GetQuadCount(), 2);
    EXPECT_EQ(batch.GetQuadRect(1), Vector4<float>(0.0f, line, 0.125f, 2 * line));
    EXPECT_EQ(run->GetExtent(), Vector2<float>(0.125f, 2 * line));

    run = font->GetPrint("\n\nA");
    ASSERT_EQ(run->GetGlyphBatches()[0].GetQuadCount(), 1);
    EXPECT_EQ(run->GetGlyphBatches()[0].GetQuadRect(0).y, 2 * line);
    // A word never breaks; a line ends below itself.
    run = CPrint::Create("", font->GetLineHeight(), font->GetBase());
    run->LayoutWord(*font, "A\nB");
    EXPECT_EQ(run->GetExtent(), Vector2<float>(0.25f, line));
    run->LayoutLine(*font, "A");
    run->LayoutWord(*font, "B");
    EXPECT_EQ(run->GetGlyphBatches()[0].GetQuadRect(3).y, line);
    // Code points without a glyph add nothing and do not move the pen.
    EXPECT_EQ(font->GetPrint("A\xE2\x82\xAC" "B")->GetExtent().x, 0.25f);
}

TEST_F(FontTest, ItalicWithoutItsOwnFileIsTheShearedRegularFont)
{
    WriteBlocks();
    CRefPtr<CFont> italic = CFont::Create("blocks", CFont::kItalic);
    ASSERT_TRUE(italic->IsLoaded());
    EXPECT_EQ(italic->GetVariant(), CFont::kSheared);
    CRefPtr<CFont> oblique = CFont::Create("blocks", CFont::kSheared);
    EXPECT_EQ(oblique->GetPrint("A")->GetGlyphBatches()[0].GetPositions(),
              italic->GetPrint("A")->GetGlyphBatches()[0].GetPositions());
    // The bottom left corner (y = 0.125) moves left by a quarter of its height.
    EXPECT_FLOAT_EQ(italic->GetPrint("A")->GetGlyphBatches()[0].GetPositions()[0].x, -0.25f * 0.125f);

    // With its own file the italic font reads that file, unsheared.
    WriteBlocks("blocks-i");
    italic = CFont::Create("blocks", CFont::kItalic);
    EXPECT_EQ(italic->GetVariant(), CFont::kItalic);
    EXPECT_EQ(italic->GetPrint("A")->GetGlyphBatches()[0].GetPositions()[0].x, 0.0f);
}

TEST_F(FontTest, RunsAreCachedByTheirTextNotItsHash)
{
    WriteBlocks();
    CRefPtr<CFont> font = CFont::Create("blocks", CFont::kRegular);
    // Two texts with one hash must still get runs of their own.
    ASSERT_EQ(HashName("w10018"), HashName("w11000"));
    WriteDescription("digits", R"(<font><common lineHeight="8" base="6" scaleW="64" scaleH="64" />
      <pages><page file="blocks_0.png" /></pages>
      <chars><char id="48" width="8" height="8" xadvance="8" /><char id="49" width="8" height="8" xadvance="4" />
      <char id="56" width="8" height="8" xadvance="2" /><char id="119" width="8" height="8" xadvance="1" /></chars></font>)");
    CRefPtr<CFont> digits = CFont::Create("digits", CFont::kRegular);
    ASSERT_TRUE(digits->IsLoaded()) << digits->GetLoadError();
    CRefPtr<CPrint> first = digits->GetPrint("w10018");
    CRefPtr<CPrint> second = digits->GetPrint("w11000");
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_NE(first->GetExtent().x, second->GetExtent().x);
    EXPECT_EQ(digits->GetPrint("w10018").Get(), first.Get());
    EXPECT_EQ(digits->GetCachedPrintCount(), 2u);

    // Runs not kept are new each time and leave no entry.
    CRefPtr<CPrint> a = font->GetPrint("AB", false);
    CRefPtr<CPrint> b = font->GetPrint("AB", false);
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_EQ(font->GetCachedPrintCount(), 0u);

    // Measuring and drawing share one run; a run not drawn for 200 frames
    // is dropped, one drawn lately stays.
    font->MeasureText("A", 8.0f);
    font->MeasureText("B", 8.0f);
    EXPECT_EQ(font->GetCachedPrintCount(), 2u);
    CFrameClock::SetFrame(1000);
    {
        CView screen = CView::PushScreen();
        font->DrawText("A", Vector2<float>(0, 0), 8.0f, kWhite);
    }
    CFrameClock::SetFrame(1199);
    font->Update(1.0f);
    EXPECT_EQ(font->GetCachedPrintCount(), 1u);
    CFrameClock::SetFrame(1200);
    font->Update(1.0f);
    EXPECT_EQ(font->GetCachedPrintCount(), 0u);
}

// A number a font cannot take (a page size or line height under a pixel, a
// metric beyond any page) takes its default: the font still loads, and the
// file is named once with the value.
TEST_F(FontTest, BadNumbersTakeTheirDefaultsInOneLine)
{
    WriteBlocks();
    const std::pair<const char*, const char*> cases[] = {
        {"<font><common scaleW=\"0\" scaleH=\"-0\" /></font>",
         "fonts/flat.fnt: <common> \"scaleW\" is \"0\", outside 1 to 65536; using 1024"},
        {"<font><common lineHeight=\"0x10\" base=\"nan\" /></font>",
         "fonts/flat.fnt: <common> \"lineHeight\" is \"0x10\", not a number; using 256"},
        {"<font><common /><chars><char id=\"65\" x=\"1e99\" /></chars></font>",
         "fonts/flat.fnt: <char> \"x\" is \"1e99\", outside -65536 to 65536; using 0"},
    };
    for (const auto& [text, line] : cases)
    {
        SCOPED_TRACE(text);
        CWarningLines lines;
        WriteDescription("flat", text);
        CRefPtr<CFont> font = CFont::Create("flat", CFont::kRegular);
        EXPECT_TRUE(font->IsLoaded()) << font->GetLoadError();
        EXPECT_EQ(lines.Get(), std::vector<std::string>{line});
    }
}

TEST_F(FontTest, BrokenDescriptionsGiveNoFontAndDrawNothing)
{
    WriteBlocks();
    struct
    {
        const char* name;
        std::string text; // empty: no file at all
        const char* reason;
    } const cases[] = {
        {"absent", "", "no such file"},
        {"cut", "<font><common lineHeight=\"8\"", "not a well-formed document"},
        {"nofile", "<font><common /><pages><page id=\"0\" /></pages></font>", "names no file"},
        // NULs would name the fonts folder itself, which exists.
        {"nulfile",
         "<font><common /><pages><page id=\"0\" file=\"" + std::string(4, '\0') + "\" /></pages>" +
             "<chars><char id=\"65\" width=\"8\" height=\"8\" xadvance=\"8\" /></chars></font>",
         "page 0 names the file \"\\x00\\x00\\x00\\x00\", which holds a control byte"},
        {"lostpage", "<font><common /><pages><page file=\"gone.png\" /></pages>"
                     "<chars><char id=\"65\" width=\"8\" height=\"8\" xadvance=\"8\" /></chars></font>",
         "gone.png is missing"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!c.text.empty())
            WriteDescription(c.name, c.text);
        CRefPtr<CFont> font = CFont::Create(c.name, CFont::kRegular);
        EXPECT_FALSE(font->IsLoaded());
        EXPECT_NE(font->GetLoadError().find(c.reason), std::string::npos) << font->GetLoadError();
        EXPECT_EQ(font->GetGlyphCount(), 0u);
        EXPECT_TRUE(font->GetPrint("AB")->GetGlyphBatches().empty());
        EXPECT_EQ(font->MeasureText("AB", 16.0f), Vector2<float>(0.0f, 0.0f));

        // The cache says it once, keeps the failure and hands out nothing.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(CFoundry::Get()->GetFont(c.name, CFont::kRegular));
        EXPECT_FALSE(CFoundry::Get()->GetFont(c.name, CFont::kRegular));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find(std::string(c.name) + ".fnt"), said.rfind(std::string(c.name) + ".fnt")) << said;
        // Named as the player finds it in the data folder.
        EXPECT_NE(said.find("font fonts/" + std::string(c.name) + ".fnt: "), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }

    // Nothing lands on screen.
    ClearScreen(0x000000);
    {
        CView screen = CView::PushScreen();
        CFont::Create("lostpage", CFont::kRegular)->DrawText("A", Vector2<float>(10, 20), 8.0f, kWhite);
    }
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(Pixel(x, 18), 0u) << x;
}

TEST_F(FontTest, TheCacheKeepsOneFontPerNameAndVariant)
{
    WriteBlocks("a");
    CFoundry* foundry = CFoundry::Get();
    CRefPtr<CFont> italic = foundry->GetFont("a", CFont::kItalic);
    CRefPtr<CFont> oblique = foundry->GetFont("a", CFont::kSheared);
    ASSERT_TRUE(italic && oblique);
    EXPECT_NE(italic.Get(), oblique.Get());
    EXPECT_EQ(italic->GetVariant(), CFont::kSheared);
    EXPECT_EQ(foundry->GetFont("a", CFont::kItalic).Get(), italic.Get());
    WriteBlocks("A");
    EXPECT_NE(foundry->GetFont("A", CFont::kRegular).Get(), foundry->GetFont("a", CFont::kRegular).Get());
    EXPECT_EQ(foundry->GetCount(), 4u);
    EXPECT_EQ(CFoundry::Key("a", 7), "a");

    // A video-mode change empties every font's runs.
    italic->GetPrint("A");
    oblique->GetPrint("B");
    CResizes::BroadcastResize();
    EXPECT_EQ(italic->GetCachedPrintCount(), 0u);
    EXPECT_EQ(oblique->GetCachedPrintCount(), 0u);
}

TEST_F(FontTest, BoldTakesTheBoldFaceOrElseTheRegularOne)
{
    // Bold text never vanishes: without a bold face it is set in the regular.
    WriteBlocks("a");
    CRefPtr<CFont> bold = CFoundry::Get()->GetFont("a", CFont::kBold);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->GetVariant(), CFont::kRegular);
    EXPECT_EQ(bold->GetPath().substr(bold->GetPath().size() - 6), "/a.fnt");
    EXPECT_EQ(CFoundry::Key("a", CFont::kBold), "a-b");
    // With one, that face.
    WriteBlocks("c-b");
    CRefPtr<CFont> face = CFoundry::Get()->GetFont("c", CFont::kBold);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->GetVariant(), CFont::kBold);
    EXPECT_EQ(face->GetPath().substr(face->GetPath().size() - 8), "/c-b.fnt");
}

TEST(FontDescription, WhatIsWrittenReadsBackTheSame)
{
    CFontDescription description;
    description.face = "Test Face";
    description.size = 12;
    description.hasCommon = true;
    description.scaleW = 256;
    description.scaleH = 128;
    description.lineHeight = 14;
    description.base = 11.5f;
    description.pages = {"t_0.png", "t_1.png"};
    description.chars = {{65, 0, 1, 2, 3, 4, -1, 5, 6.25f}, {233, 1, 9, 8, 7, 6, 0, -2, 7.5f}};
    description.kernings = {{65, 86, -1.5f}};
    CXmlHandle document;
    document.Reset(new CXmlNode("font"), "font");
    description.Write(*document.Root());

    CFontDescription back;
    std::string reason;
    ASSERT_TRUE(back.Read(*document.Root(), reason)) << reason;
    EXPECT_EQ(back.face, "Test Face");
    EXPECT_EQ(back.size, 12);
    EXPECT_EQ(back.scaleH, 128.0f);
    EXPECT_EQ(back.base, 11.5f);
    EXPECT_EQ(back.pages, description.pages);
    ASSERT_EQ(back.chars.size(), 2u);
    EXPECT_EQ(back.chars[1].id, 233);
    EXPECT_EQ(back.chars[1].page, 1);
    EXPECT_EQ(back.chars[0].xoffset, -1.0f);
    EXPECT_EQ(back.chars[0].xadvance, 6.25f);
    ASSERT_EQ(back.kernings.size(), 1u);
    EXPECT_EQ(back.kernings[0].amount, -1.5f);
}
