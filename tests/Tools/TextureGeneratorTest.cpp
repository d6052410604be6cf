// The painted textures: present in the build's data, decodable at the sizes
// and channel counts the game draws them with, laid out as the loading screen
// samples them, and identical from run to run.
#include "TempDir.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

struct CImage
{
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;

    const uint8_t* At(int x, int y) const { return &pixels[static_cast<size_t>((y * width + x) * channels)]; }
};

// Decodes a PNG keeping its own channel count; an empty image when it fails.
CImage Decode(const std::string& path)
{
    CImage image;
    const std::vector<uint8_t> bytes = ReadBytes(path);
    if (bytes.empty())
        return image;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &image.width, &image.height,
                                          &image.channels, 0);
    if (!data)
        return CImage();
    image.pixels.assign(data, data + image.width * image.height * image.channels);
    stbi_image_free(data);
    return image;
}

std::string DataTexture(const std::string& name)
{
    return std::string(FROG_TEST_DATA_DIR) + "/textures/" + name + ".png";
}

struct CTextureShape
{
    const char* name;
    int width, height, channels;
};

// The loading picture fits the critical view (its storage is 512 x 512); the
// droplet sheet is a 4 x 4 grid of 64-texel cells with alpha.
const CTextureShape kTextures[] = {
    {"startup", 320, 480, 3},
    {"droplet", 256, 256, 4},
    {"white", 8, 8, 4},
};

} // namespace

TEST(TextureGenerator, EveryTextureDecodesAtItsSize)
{
    for (const CTextureShape& shape : kTextures)
    {
        SCOPED_TRACE(shape.name);
        const CImage image = Decode(DataTexture(shape.name));
        EXPECT_EQ(image.width, shape.width);
        EXPECT_EQ(image.height, shape.height);
        EXPECT_EQ(image.channels, shape.channels);
    }
}

TEST(TextureGenerator, WhiteIsOpaqueWhite)
{
    const CImage image = Decode(DataTexture("white"));
    ASSERT_FALSE(image.pixels.empty());
    for (uint8_t value : image.pixels)
        ASSERT_EQ(value, 255);
}

// The loading screen blends droplets as "twice the texture times the
// picture", so texels of exactly 128 leave the picture alone. Each of the
// eight cells it uses must hold a visible droplet and a neutral, transparent
// border (bilinear filtering must not pull a neighbour's droplet in); the
// unused upper half stays neutral.
TEST(TextureGenerator, DropletCellsHoldOneDropletInANeutralBorder)
{
    const CImage sheet = Decode(DataTexture("droplet"));
    ASSERT_EQ(sheet.width, 256);
    ASSERT_EQ(sheet.channels, 4);
    const int cell = 64;
    auto neutral = [](const uint8_t* p) { return p[0] == 128 && p[1] == 128 && p[2] == 128 && p[3] == 0; };

    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_TRUE(neutral(sheet.At(x, y))) << x << "," << y;

    for (int frame = 0; frame < 8; ++frame)
    {
        SCOPED_TRACE(frame);
        const int left = (frame % 4) * cell, top = (2 + frame / 4) * cell;
        for (int i = 0; i < cell; ++i)
        {
            EXPECT_TRUE(neutral(sheet.At(left + i, top)));
            EXPECT_TRUE(neutral(sheet.At(left + i, top + cell - 1)));
            EXPECT_TRUE(neutral(sheet.At(left, top + i)));
            EXPECT_TRUE(neutral(sheet.At(left + cell - 1, top + i)));
        }
        int opaque = 0, opaqueRows = 0, bright = 0, dark = 0, peak = 0, peakRows = 0;
        for (int y = top; y < top + cell; ++y)
            for (int x = left; x < left + cell; ++x)
            {
                const uint8_t* p = sheet.At(x, y);
                opaque += p[3] == 255;
                opaqueRows += p[3] == 255 ? y - top : 0;
                bright += p[1] > 200;
                peak += p[1] >= 250;
                peakRows += p[1] >= 250 ? y - top : 0;
                dark += p[3] == 255 && p[1] < 120;
            }
        // A droplet of some size, with a highlight and a darker rim.
        EXPECT_GT(opaque, 150);
        EXPECT_GT(bright, 0);
        EXPECT_GT(dark, 0);
        // The loading screen maps a cell's top edge to the quad's bottom, so
        // the specular peak, which sits high on the droplet on screen, is
        // stored below the droplet's middle.
        ASSERT_GT(peak, 0);
        ASSERT_GT(opaque, 0);
        EXPECT_GT(peakRows / peak, opaqueRows / opaque + 2);
    }
}

#ifdef FROG_TEXTURE_GENERATOR
namespace
{

int RunGenerator(const std::string& dir, const std::string& font)
{
    const std::string command =
        std::string("\"") + FROG_TEXTURE_GENERATOR + "\" \"" + dir + "\" \"" + font + "\" 2>/dev/null";
    return std::system(command.c_str());
}

} // namespace

TEST(TextureGenerator, TwoRunsWriteIdenticalBytes)
{
    CTempDir first, second;
    ASSERT_FALSE(first.Path().empty());
    ASSERT_FALSE(second.Path().empty());
    ASSERT_EQ(RunGenerator(first.Path(), FROG_TITLE_FONT), 0);
    ASSERT_EQ(RunGenerator(second.Path(), FROG_TITLE_FONT), 0);
    for (const CTextureShape& shape : kTextures)
    {
        SCOPED_TRACE(shape.name);
        const std::vector<uint8_t> bytes = ReadBytes(first.File(std::string(shape.name) + ".png"));
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, ReadBytes(second.File(std::string(shape.name) + ".png")));
    }
}

TEST(TextureGenerator, MissingFontFailsAndWritesNothing)
{
    CTempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    EXPECT_NE(RunGenerator(dir.Path(), dir.File("no-such-font.ttf")), 0);
    for (const CTextureShape& shape : kTextures)
        EXPECT_TRUE(ReadBytes(dir.File(std::string(shape.name) + ".png")).empty()) << shape.name;
}
#endif
