// The material tests' fixture; see MaterialFixture.h.
#include "MaterialFixture.h"

#include "Graphics/Display.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/TextureSet.h"

#include <filesystem>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

// Brings the GL state and the file caches to a known start for each material test, and clears them
// again after it. SetUp runs first: it makes the texture directory, fetches the graphics object
// and binds framebuffer 0 with an empty state cache. A test then writes its files, clears, draws
// and reads pixels back. Colours go in as packed integers, and Pixel and Screen hand them back in
// different byte orders.
void CMaterialFixture::SetUp()
{
    REQUIRE_GL();
    ASSERT_FALSE(install.Path().empty());
    std::filesystem::create_directories(install.File("data/textures"));

    graphics = CGraphics::Get();
    ASSERT_TRUE(graphics->IsReady());
    CDisplay::SetWindowSize(Vector2<int>(CGlTestContext::kWidth, CGlTestContext::kHeight));
    CDisplay::SetOrientation(0.0f);
    graphics->BindFramebuffer(0);
    graphics->ResetStateCache();
}

void CMaterialFixture::TearDown()
{
    // Released before the state cache is reset, not only when `install` goes.
    install.Release();
    // Still null when SetUp stopped early, since TearDown runs even then.
    if (graphics)
        graphics->ResetStateCache();
}

void CMaterialFixture::ReleaseSets()
{
    // Materials go before textures, because a stage holds a counted reference to its texture.
    CMaterialSet::Factory(false);
    CTextureSet::Factory(false);
}

void CMaterialFixture::WriteMaterials(const std::string& bytes) const
{
    install.Write("data/materials.xml", bytes);
}

void CMaterialFixture::WriteTexture(const std::string& name, int width, int height,
                                    const std::vector<uint32_t>& texels) const
{
    std::vector<uint8_t> bytes;
    // Splits from the top byte down, so 0xff000080 becomes ff 00 00 80: the R, G, B, A order of
    // the PNG writer on hosts of either byte order.
    for (const uint32_t texel : texels)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(texel >> shift));
    const std::string path = install.File("data/textures/" + name + ".png");
    ASSERT_NE(stbi_write_png(path.c_str(), width, height, 4, bytes.data(), width * 4), 0) << path;
}

void CMaterialFixture::WriteSolid(const std::string& name, uint32_t rgba) const
{
    WriteTexture(name, 4, 4, std::vector<uint32_t>(16, rgba));
}

void CMaterialFixture::ClearScreen(uint32_t rgb, float depth)
{
    graphics->Clear(Vector4<float>(float(rgb >> 16 & 0xff) / 255.0f, float(rgb >> 8 & 0xff) / 255.0f,
                                   float(rgb & 0xff) / 255.0f, 1.0f),
                    depth);
}

std::vector<uint32_t> CMaterialFixture::Screen()
{
    std::vector<uint32_t> pixels(CGlTestContext::kWidth * CGlTestContext::kHeight);
    glReadPixels(0, 0, CGlTestContext::kWidth, CGlTestContext::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (uint32_t& pixel : pixels)
        pixel &= 0x00ffffffu; // the screen's alpha is never written
    return pixels;
}

uint32_t CMaterialFixture::Pixel(int x, int y)
{
    // GL counts rows from the bottom, so y = 0 reads row kHeight - 1.
    return CGlTestContext::ReadPixel(x, CGlTestContext::kHeight - 1 - y) & 0xffffff00u;
}
