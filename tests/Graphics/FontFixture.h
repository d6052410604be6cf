// A real GL context and a throw-away install directory holding a small font
// of our own ("blocks"): a 64 x 64 grey page on which each glyph is a solid
// block, so a drawn text can be checked pixel by pixel. At a size of 8 (the
// line height) one page pixel is one screen pixel.
//   'A' 8 x 8, 'B' 8 x 8, 'I' 2 x 8 placed 3 in, each advancing 8;
//   the halo (26) 8 x 8. Line height 8, base 6. Kerning A,B: -2.
#pragma once

#include "MaterialFixture.h"

#include "Core/Vector.h"

#include <string>

class CFontFixture : public CMaterialFixture
{
protected:
    static constexpr float kLine = 8.0f;

    void SetUp() override;
    void TearDown() override;

    // Writes data/fonts/<name>.fnt with the given document text.
    void WriteDescription(const std::string& name, const std::string& text) const;
    // The "blocks" font: its page and description (kerning optional).
    void WriteBlocks(const std::string& name = "blocks", bool kerning = false) const;
    // Lit pixels (any channel above half) along a row, y down.
    static bool Lit(int x, int y);
};
