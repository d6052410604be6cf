// The font tests' fixture; see FontFixture.h.
#include "FontFixture.h"

#include "Graphics/Foundry.h"

#include <stb_image_write.h>

#include <filesystem>
#include <vector>

// The base fixture goes first, since it provides the install directory that the fonts folder is
// made in.
void CFontFixture::SetUp()
{
    CMaterialFixture::SetUp();
    std::filesystem::create_directories(install.File("data/fonts"));
    // Starts with an empty font cache, so no font or failed load kept from an earlier test is
    // handed out.
    CFoundry::Factory(false);
}

void CFontFixture::TearDown()
{
    // The reverse of SetUp: cached fonts go before the base fixture they were made under.
    CFoundry::Factory(false);
    CMaterialFixture::TearDown();
}

void CFontFixture::WriteDescription(const std::string& name, const std::string& text) const
{
    install.Write("data/fonts/" + name + ".fnt", text);
}

void CFontFixture::WriteBlocks(const std::string& name, bool kerning) const
{
    std::vector<uint8_t> page(64 * 64, 0);
    // Fills rows 0 to 7 from column x0; block(16, 8) sets bytes 16-23 in row 0 and 464-471 in row
    // 7.
    const auto block = [&](int x0, int width) {
        for (int y = 0; y < 8; ++y)
            for (int x = x0; x < x0 + width; ++x)
                page[static_cast<size_t>(y * 64 + x)] = 255;
    };
    block(0, 8);  // A
    block(16, 8); // B
    block(32, 2); // I
    block(48, 8); // halo
    const std::string pagePath = install.File("data/fonts/" + name + "_0.png");
    // A failed assertion leaves only this function, so the description is not written and the
    // caller runs on.
    ASSERT_NE(stbi_write_png(pagePath.c_str(), 64, 64, 1, page.data(), 64), 0);
    // With kerning, B after A starts at 8 - 2 = 6.
    WriteDescription(name, R"(<font>
  <common lineHeight="8" base="6" scaleW="64" scaleH="64" />
  <pages><page id="0" file=")" + name + R"(_0.png" /></pages>
  <chars>
    <char id="65" x="0" y="0" width="8" height="8" xoffset="0" yoffset="0" xadvance="8" page="0" />
    <char id="66" x="16" y="0" width="8" height="8" xoffset="0" yoffset="0" xadvance="8" page="0" />
    <char id="73" x="32" y="0" width="2" height="8" xoffset="3" yoffset="0" xadvance="8" page="0" />
    <char id="26" x="48" y="0" width="8" height="8" xoffset="0" yoffset="0" xadvance="0" page="0" />
  </chars>
  <kernings>)" + std::string(kerning ? R"(<kerning first="65" second="66" amount="-2" />)" : "") +
                                     R"(</kernings>
</font>)");
}

bool CFontFixture::Lit(int x, int y)
{
    const uint32_t p = Pixel(x, y);
    // The lowest byte is ignored, so 0x000000ff is unlit, as is a channel at exactly 128.
    return ((p >> 24) & 0xff) > 128 || ((p >> 16) & 0xff) > 128 || ((p >> 8) & 0xff) > 128;
}
