// The font description document (".fnt"): a bitmap font's line metrics, the
// page images its glyphs sit on, each glyph's rectangle on its page with its
// placement and advance, and the kerning pairs, all in page pixels. Read into
// this plain record and checked before a font takes it; written by the font
// generator through the same record, so the two cannot disagree.
//
//   <font>
//     <info face="..." size="40" />
//     <common lineHeight="47" base="37" scaleW="512" scaleH="512" />
//     <pages><page id="0" file="sans_0.png" /></pages>
//     <chars><char id="65" x=".." y=".." width=".." height=".." xoffset=".."
//                  yoffset=".." xadvance=".." page="0" /></chars>
//     <kernings><kerning first="65" second="86" amount="-2" /></kernings>
//   </font>
//
// No display is needed to read or write one.
#pragma once

class CNumberReader;

#include <string>
#include <vector>

class CXmlNode;

struct CFontDescription
{
    struct CChar
    {
        int id = 0;
        int page = 0;
        float x = 0, y = 0, width = 0, height = 0;
        float xoffset = 0, yoffset = 0, xadvance = 0;
    };
    struct CKerning
    {
        int first = 0;
        int second = 0;
        float amount = 0;
    };

    // Written for people and tools; the game reads neither.
    std::string face;
    int size = 0;

    // False when the document has no "common" element: such a font keeps
    // its default metrics and no glyphs.
    bool hasCommon = false;
    float scaleW = 1024.0f;
    float scaleH = 1024.0f;
    float lineHeight = 256.0f;
    float base = 128.0f;
    // Page image file names, in document order (index = glyph "page").
    std::vector<std::string> pages;
    std::vector<CChar> chars;
    std::vector<CKerning> kernings;

    // Reads the tree under the root element. False, with the reason, when
    // a page has no file name or one holding a control byte (a NUL, say). A
    // number that is not one, or lies beyond what a font can take (a page
    // size or line height under 1 pixel, say), takes its default and is said
    // through `numbers`, which names the file.
    // Empty attributes count as missing.
    bool Read(CXmlNode& root, std::string& reason);
    bool Read(CXmlNode& root, CNumberReader& numbers, std::string& reason);
    // Reads the document at `path`; false, with the reason, when it is
    // missing, does not parse or fails Read.
    bool ReadFile(const std::string& path, std::string& reason);

    // Fills an empty root element (named "font") with the document.
    void Write(CXmlNode& root) const;
    // Writes the document to `path`; false when the file cannot be written.
    bool WriteFile(const std::string& path) const;
};
