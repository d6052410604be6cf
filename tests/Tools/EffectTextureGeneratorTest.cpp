// The effects' painted textures: their sizes, a sprite sheet whose cells
// never bleed into each other, a border whose ring is opaque at the outside
// and clear where the picture shows through, and the same bytes every run.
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

    int Alpha(int x, int y) const { return pixels[static_cast<size_t>((y * width + x) * channels + 3)]; }
};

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
} // namespace

TEST(EffectTextureGenerator, SparkCellsHoldOneSpriteEachInAClearBorder)
{
    const CImage sheet = Decode(DataTexture("sparks"));
    ASSERT_EQ(sheet.width, 128);
    ASSERT_EQ(sheet.height, 128);
    ASSERT_EQ(sheet.channels, 4);
    const int cell = 64;
    for (int c = 0; c < 4; ++c)
    {
        SCOPED_TRACE(c);
        const int left = (c % 2) * cell, top = (c / 2) * cell;
        // Two texels of clear edge: filtering never pulls a neighbour in.
        for (int i = 0; i < cell; ++i)
            for (int edge : {0, 1, cell - 2, cell - 1})
            {
                EXPECT_EQ(sheet.Alpha(left + i, top + edge), 0);
                EXPECT_EQ(sheet.Alpha(left + edge, top + i), 0);
            }
        int shown = 0;
        for (int y = top; y < top + cell; ++y)
            for (int x = left; x < left + cell; ++x)
                shown += sheet.Alpha(x, y) > 128;
        EXPECT_GT(shown, 20);
    }
}

TEST(EffectTextureGenerator, TheBorderIsOpaqueOutsideAndClearInside)
{
    const CImage border = Decode(DataTexture("border"));
    ASSERT_EQ(border.width, 256);
    ASSERT_EQ(border.height, 256);
    ASSERT_EQ(border.channels, 4);
    // The outer edge, a point on each side's rim and the corners are stone;
    // the inner quarter lines, where the picture begins, are clear, and so
    // is the middle, which the band never shows.
    for (int i = 0; i < 256; i += 15)
    {
        EXPECT_EQ(border.Alpha(i, 0), 255) << i;
        EXPECT_EQ(border.Alpha(0, i), 255) << i;
        EXPECT_EQ(border.Alpha(255, i), 255) << i;
        EXPECT_EQ(border.Alpha(i, 255), 255) << i;
    }
    for (int i = 64 + 32; i < 192 - 32; ++i)
    {
        EXPECT_LT(border.Alpha(i, 64), 8) << i;
        EXPECT_LT(border.Alpha(64, i), 8) << i;
    }
    EXPECT_EQ(border.Alpha(128, 128), 0);
}

#ifdef FROG_EFFECT_TEXTURE_GENERATOR
TEST(EffectTextureGenerator, TwoRunsWriteIdenticalBytes)
{
    CTempDir first, second;
    ASSERT_FALSE(first.Path().empty());
    ASSERT_FALSE(second.Path().empty());
    for (const CTempDir* dir : {&first, &second})
    {
        const std::string command = std::string("\"") + FROG_EFFECT_TEXTURE_GENERATOR + "\" \"" + dir->Path() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    for (const char* name : {"sparks.png", "border.png"})
    {
        const std::vector<uint8_t> bytes = ReadBytes(first.File(name));
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes, ReadBytes(second.File(name))) << name;
    }
}
#endif
