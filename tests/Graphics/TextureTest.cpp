// Textures against the real GL: uploads read back pixel by pixel (odd row
// lengths, padded storage, mip levels), compressed uploads and their
// fallback, failure and retry, and the software mip filter.
#include "Graphics/DdsFile.h"
#include "Graphics/Surface.h"
#include "Graphics/Texture.h"
#include "Platform/GlEntryPoints.h"
#include "GlTestContext.h"
#include "TextureTestSupport.h"
#include "WarningLines.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
class TextureTest : public ::testing::Test
{
protected:
    void SetUp() override { REQUIRE_GL(); }
    void TearDown() override { CSurface::OverrideCapabilities(-1, -1); }
    CTextureDir m_dir;
};

// A DDS file written by the format's own description: the header, then
// `payload`. Pixel-format flags, bits and masks as given; caps2 0xFE00 makes a
// cube map of all six faces.
Bytes MakeDds(int width, int height, uint32_t pixelFlags, uint32_t fourCC, uint32_t bits,
              const std::array<uint32_t, 4>& masks, uint32_t caps2, uint32_t levels, const Bytes& payload)
{
    Bytes out(128, 0);
    auto put = [&out](size_t at, uint32_t v) {
        for (int b = 0; b < 4; ++b)
            out[at + b] = static_cast<uint8_t>(v >> (8 * b));
    };
    put(0, 0x20534444u);
    put(4, 124);
    put(8, 0x1007 | (levels > 1 ? 0x20000u : 0u));
    put(12, static_cast<uint32_t>(height));
    put(16, static_cast<uint32_t>(width));
    put(28, levels);
    put(76, 32);
    put(80, pixelFlags);
    put(84, fourCC);
    put(88, bits);
    for (int i = 0; i < 4; ++i)
        put(92 + 4 * i, masks[i]);
    put(108, 0x1000 | (caps2 ? 0x8u : 0u));
    put(112, caps2);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Little-endian pixels of `bytes` bytes each.
Bytes Packed(const std::vector<uint32_t>& pixels, int bytes)
{
    Bytes out;
    for (uint32_t p : pixels)
        for (int b = 0; b < bytes; ++b)
            out.push_back(static_cast<uint8_t>(p >> (8 * b)));
    return out;
}

constexpr uint32_t kRgb = 0x40, kAlphaPixels = 0x1, kAlphaOnly = 0x2, kLuminance = 0x20000, kFourCC = 0x4;
constexpr uint32_t kCube = 0xFE00;

// Reads back a width x height picture drawn by DrawTexture as 0xRRGGBB.
std::vector<uint32_t> ReadBack(int width, int height)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.push_back(Rgb(CGlTestContext::ReadPixel(x, y)));
    return out;
}
} // namespace

// Rows of 3 x 3 RGB (9 bytes), 2 x 2 RGB (6 bytes, stored whole) and 3 x 2
// grey are not multiples of four bytes: each must read neither skewed nor
// past its end.
TEST_F(TextureTest, UploadsTightlyPackedRowsOfEveryWidth)
{
    struct Case
    {
        int width, height, channels;
        GLenum format;
        std::vector<uint32_t> colours; // 0xRRGGBBAA, rows top first
    } cases[] = {
        {3, 3, 3, GL_RGB, {0xFF000000, 0x00FF0000, 0x0000FF00, 0xFFFF0000, 0x00FFFF00, 0xFF00FF00, 0x80808000,
                           0x10203000, 0xFFFFFF00}},
        {2, 2, 3, GL_RGB, {0xFF000000, 0x00FF0000, 0x0000FF00, 0xFFFFFF00}},
        {3, 2, 1, GL_LUMINANCE, {0x20000000, 0x40000000, 0x60000000, 0x80000000, 0xA0000000, 0xC0000000}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width * 10 + c.channels);
        CRefPtr<CTexture> texture = CTexture::Create("pixels");
        Bytes pixels = MakePixels(c.colours, c.channels);
        ASSERT_TRUE(texture->Upload(pixels.data(), Vector2<int>(c.width, c.height), c.format));
        EXPECT_EQ(texture->GetKind(), CTexture::kProgram);
        DrawTexture(texture.Get(), c.width, c.height);
        std::vector<uint32_t> expected;
        for (uint32_t colour : c.colours)
            expected.push_back(c.channels == 1 ? (colour >> 24) * 0x010101u : colour >> 8);
        EXPECT_EQ(ReadBack(c.width, c.height), expected);
    }
}

TEST_F(TextureTest, PadsToSquarePowerOfTwoStorageWithItsMatrix)
{
    struct Case
    {
        int width, height, storage;
    } cases[] = {{300, 200, 512}, {512, 512, 512}, {256, 512, 512}, {1, 1, 2}, {5, 3, 8}};
    for (const Case& c : cases)
    {
        CRefPtr<CTexture> texture = CTexture::Create("padded");
        Bytes pixels(size_t(c.width) * c.height * 4, 0xFF);
        ASSERT_TRUE(texture->Upload(pixels.data(), Vector2<int>(c.width, c.height), GL_RGBA));
        EXPECT_EQ(texture->GetSize(), Vector2<int>(c.storage, c.storage));
        EXPECT_FLOAT_EQ(texture->GetTextureMatrix().m[0], float(c.width) / c.storage) << c.width;
        EXPECT_FLOAT_EQ(texture->GetTextureMatrix().m[5], float(c.height) / c.storage) << c.height;
    }

    // 5 x 3 with a distinct corner: drawn through its matrix, the padding
    // never shows.
    std::vector<uint32_t> colours(15, 0x0000FFFF);
    colours[0] = 0xFF0000FF;  // top left
    colours[14] = 0x00FF00FF; // bottom right
    CRefPtr<CTexture> texture = CTexture::Create("corner");
    Bytes pixels = MakePixels(colours, 4);
    ASSERT_TRUE(texture->Upload(pixels.data(), Vector2<int>(5, 3), GL_RGBA));
    DrawTexture(texture.Get(), 5, 3);
    std::vector<uint32_t> expected;
    for (uint32_t c : colours)
        expected.push_back(c >> 8);
    EXPECT_EQ(ReadBack(5, 3), expected);

    // A later upload that needs no padding resets the matrix.
    Bytes square(4 * 4 * 4, 0x40);
    ASSERT_TRUE(texture->Upload(square.data(), Vector2<int>(4, 4), GL_RGBA));
    EXPECT_FLOAT_EQ(texture->GetTextureMatrix().m[0], 1.0f);
    EXPECT_FLOAT_EQ(texture->GetTextureMatrix().m[5], 1.0f);

    // Rows stored bottom first: v is mirrored before the scale.
    ASSERT_TRUE(texture->Upload(pixels.data(), Vector2<int>(5, -3), GL_RGBA));
    const Vector3<float> top = texture->GetTextureMatrix().TransformPoint(Vector3<float>(0, 0, 0));
    EXPECT_FLOAT_EQ(top.y, 3.0f / 8.0f);
}

// Magnified with linear filtering, texels at the picture's edges blend with
// their neighbours in the storage: the padding must repeat the picture, or a
// 1 x 1 texel and the edges of a padded picture fade into whatever the
// storage held. One colour throughout, so any blend with padding shows.
TEST_F(TextureTest, PaddingRepeatsThePicturesEdges)
{
    struct Case
    {
        int width, height;
        GLenum format;
        uint32_t colour; // 0xRRGGBBAA
    } cases[] = {
        {1, 1, GL_RGBA, 0x2080E0FF},
        {5, 3, GL_RGB, 0xE04010FF},
        {3, 2, GL_LUMINANCE, 0xA0000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width * 10 + c.height);
        const int channels = CTexture::ChannelsOf(c.format);
        Bytes pixels = MakePixels(std::vector<uint32_t>(size_t(c.width) * c.height, c.colour), channels);
        CRefPtr<CTexture> texture = CTexture::Create("edges");
        texture->SetMipmaps(true);
        ASSERT_TRUE(texture->Upload(pixels.data(), Vector2<int>(c.width, c.height), c.format));
        ASSERT_GT(texture->GetSize().x, c.width);
        const uint32_t expected = channels == 1 ? (c.colour >> 24) * 0x010101u : c.colour >> 8;
        DrawTexture(texture.Get(), c.width * 4, c.height * 4, GL_LINEAR, GL_LINEAR);
        EXPECT_EQ(ReadBack(c.width * 4, c.height * 4), std::vector<uint32_t>(size_t(c.width) * c.height * 16, expected));
        // Every mip level is padded the same way.
        DrawTexture(texture.Get(), 1, 1, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
        EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(0, 0)), expected);
    }
}

TEST_F(TextureTest, BuildsEveryMipLevelFromTheOneBefore)
{
    // 6 x 4: left half red, right half blue, all opaque; level 1 is 3 x 2,
    // level 2 is 1 x 1 purple.
    std::vector<uint32_t> colours;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            colours.push_back(x < 3 ? 0xFF0000FF : 0x0000FFFF);
    Bytes pixels = MakePixels(colours, 4);
    CRefPtr<CTexture> texture = CTexture::Create("mips");
    texture->SetMipmaps(true);
    ASSERT_TRUE(texture->Upload(pixels.data(), Vector2<int>(6, 4), GL_RGBA));
    EXPECT_TRUE(texture->IsMipmapped());
    // Drawn at half size the GL samples level 1 (3 x 2), at one pixel the
    // last level (6 x 4 halved until 1 x 1, alpha-weighted).
    DrawTexture(texture.Get(), 3, 2, GL_NEAREST_MIPMAP_NEAREST);
    const std::vector<uint32_t> level1 = ReadBack(3, 2);
    EXPECT_EQ(level1[0], 0xFF0000u);
    EXPECT_EQ(level1[2], 0x0000FFu);
    EXPECT_EQ(level1[1], 0x7F007Fu); // the middle texel straddles the halves
    DrawTexture(texture.Get(), 1, 1, GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(0, 0)), 0xBF003Fu);

    // Without a mip function there is one level only.
    CRefPtr<CTexture> single = CTexture::Create("single");
    single->SetMipmaps(true);
    single->SetMipFunction(nullptr);
    pixels = MakePixels(colours, 4);
    ASSERT_TRUE(single->Upload(pixels.data(), Vector2<int>(6, 4), GL_RGBA));
    EXPECT_FALSE(single->IsMipmapped());
}

TEST(HalveImageTest, BoxFiltersEachFormat)
{
    // Three transparent texels do not darken the opaque red one.
    Bytes rgba = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 255};
    Vector2<int> size(2, 2);
    HalveImage(rgba.data(), size, GL_RGBA);
    EXPECT_EQ(size, Vector2<int>(1, 1));
    EXPECT_EQ(Bytes(rgba.begin(), rgba.begin() + 4), (Bytes{255, 0, 0, 63}));
    Bytes clear(16, 0);
    clear[0] = 200; // colour without alpha
    size = Vector2<int>(2, 2);
    HalveImage(clear.data(), size, GL_RGBA);
    EXPECT_EQ(clear[0], 0);

    Bytes grey = {10, 20, 30, 40, 99, 99}; // 3 x 2: the odd column is dropped
    size = Vector2<int>(3, 2);
    HalveImage(grey.data(), size, GL_LUMINANCE);
    EXPECT_EQ(size, Vector2<int>(1, 1));
    EXPECT_EQ(grey[0], (10 + 20 + 40 + 99) >> 2);

    // A side of 1 pairs the one row with itself, reading nothing beyond it.
    Bytes row = {10, 20, 30, 40, 50, 60};
    size = Vector2<int>(2, 1);
    HalveImage(row.data(), size, GL_RGB);
    EXPECT_EQ(Bytes(row.begin(), row.begin() + 3), (Bytes{25, 35, 45}));

    // 300 x 200 halves down to 1 x 1 in the documented steps.
    Bytes big(300 * 200 * 4, 255);
    size = Vector2<int>(300, 200);
    std::vector<Vector2<int>> steps;
    for (int i = 0; i < 9; ++i)
    {
        HalveImage(big.data(), size, GL_RGBA);
        steps.push_back(size);
    }
    EXPECT_EQ(steps, (std::vector<Vector2<int>>{{150, 100}, {75, 50}, {37, 25}, {18, 12}, {9, 6}, {4, 3},
                                                 {2, 1}, {1, 1}, {1, 1}}));
    size = Vector2<int>(4, 4);
    HalveImage(big.data(), size, GL_UNSIGNED_BYTE); // no pixel format
    EXPECT_EQ(size, Vector2<int>(1, 1));
}

// A GL that cannot store the generic compressed formats (as here) refuses
// the upload; the texture then keeps the pixels uncompressed.
TEST_F(TextureTest, FallsBackWhenTheGlRefusesAFormat)
{
    CRefPtr<CTexture> texture = CTexture::Create("compressed");
    texture->SetCompressMode(CTexture::kCompressAlways);
    texture->SetInternalFormat(GL_RGB);
    EXPECT_EQ(texture->GetInternalFormat(), 0x84EDu);
    Bytes pixels = MakePixels({0xFF000000, 0x00FF0000, 0x0000FF00}, 3);
    ASSERT_TRUE(texture->Upload(pixels.data(), Vector2<int>(3, 1), GL_RGB));
    DrawTexture(texture.Get(), 3, 1);
    EXPECT_EQ(ReadBack(3, 1), (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF}));

    // Formats that are no compressed format of ours are refused outright.
    uint8_t data[64] = {};
    EXPECT_FALSE(texture->UploadCompressed(data, sizeof data, Vector2<int>(4, 4), GL_RGBA, 1));
    EXPECT_FALSE(texture->HasName());
}

// The DDS file with S3TC forced on: uploaded compressed when this GL takes
// DXT data, decoded in software when it refuses it; either way it draws.
TEST_F(TextureTest, DdsDrawsByEitherPath)
{
    m_dir.Write("dxt.dds", ReadFixture("dxt1-mips.dds"));
    for (int s3tc : {0, 1})
    {
        SCOPED_TRACE(s3tc);
        CSurface::OverrideCapabilities(s3tc, 0);
        CRefPtr<CTexture> texture = CTexture::Create("dxt");
        texture->Realize();
        ASSERT_TRUE(texture->IsValid());
        DrawTexture(texture.Get(), 8, 8);
        EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(1, 1)), 0xFF0000u);
        EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(6, 6)), 0x0000FFu);
        EXPECT_EQ(texture->GetKind(), CTexture::kImage);
    }
}

// DDS files the compressed path cannot take (pixels described by masks, cube
// maps) go to the software decoder, which reads them whole: masks of any
// width, every face of a cube stacked top to bottom, skipping each face's
// smaller levels.
TEST(DdsDecodeTest, MaskedPixelsAndCubeMaps)
{
    struct Case
    {
        const char* what;
        Bytes file;
        Vector2<int> size;
        int channels;
        Bytes first; // the first decoded pixel
    };
    const std::array<uint32_t, 4> bgra{0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
    const std::array<uint32_t, 4> rgb565{0xF800, 0x7E0, 0x1F, 0};
    Case cases[] = {
        {"rgb24", MakeDds(2, 1, kRgb, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}, 0, 1, Packed({0x102030, 0x405060}, 3)),
         {2, 1}, 3, {0x10, 0x20, 0x30}},
        {"rgba32", MakeDds(1, 1, kRgb | kAlphaPixels, 0, 32, bgra, 0, 1, Packed({0x80102030u}, 4)), {1, 1}, 4,
         {0x10, 0x20, 0x30, 0x80}},
        {"rgb565", MakeDds(1, 1, kRgb, 0, 16, rgb565, 0, 1, Packed({0xF81F}, 2)), {1, 1}, 3, {0xFF, 0x00, 0xFF}},
        {"grey", MakeDds(1, 1, kLuminance, 0, 8, {0xFF, 0, 0, 0}, 0, 1, Packed({0x7F}, 1)), {1, 1}, 1, {0x7F}},
        {"grey-alpha", MakeDds(1, 1, kLuminance | kAlphaPixels, 0, 16, {0xFF, 0, 0, 0xFF00}, 0, 1,
                               Packed({0x407F}, 2)), {1, 1}, 2, {0x7F, 0x40}},
        {"alpha", MakeDds(1, 1, kAlphaOnly, 0, 8, {0, 0, 0, 0xFF}, 0, 1, Packed({0x40}, 1)), {1, 1}, 2,
         {0xFF, 0x40}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CImageInfo info;
        uint8_t* pixels = DdsFile::Decode(c.file.data(), c.file.size(), info);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(info.size, c.size);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(Bytes(pixels, pixels + c.first.size()), c.first);
        ImageFile::FreePixels(pixels);
        // The compressed path finds no payload in it.
        EXPECT_EQ(DdsFile::Parse(c.file.data(), c.file.size(), info), nullptr);
        // Cut short, it is no image.
        EXPECT_EQ(DdsFile::Decode(c.file.data(), c.file.size() - 1, info), nullptr);
    }

    // A 2 x 2 RGB cube with two levels per face: face f is grey 0x10 * (f + 1),
    // its 1 x 1 level white.
    Bytes faces;
    for (uint32_t f = 0; f < 6; ++f)
    {
        const uint32_t grey = 0x101010u * (f + 1);
        const Bytes level0 = Packed({grey, grey, grey, grey}, 3);
        faces.insert(faces.end(), level0.begin(), level0.end());
        const Bytes level1 = Packed({0xFFFFFF}, 3);
        faces.insert(faces.end(), level1.begin(), level1.end());
    }
    const Bytes cube = MakeDds(2, 2, kRgb, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}, kCube, 2, faces);
    CImageInfo info;
    uint8_t* pixels = DdsFile::Decode(cube.data(), cube.size(), info);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(info.size, Vector2<int>(2, 12));
    for (int row = 0; row < 12; ++row)
        EXPECT_EQ(pixels[row * 2 * 3], 0x10 * (row / 2 + 1)) << row;
    ImageFile::FreePixels(pixels);
    // The last face needs its first level only; one byte short of that is
    // no image.
    ImageFile::FreePixels(DdsFile::Decode(cube.data(), cube.size() - 3, info));
    EXPECT_EQ(DdsFile::Decode(cube.data(), cube.size() - 4, info), nullptr);
    // Not all six faces: refused.
    Bytes partial = MakeDds(2, 2, kRgb, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}, 0x7E00, 2, faces);
    EXPECT_EQ(DdsFile::Decode(partial.data(), partial.size(), info), nullptr);
}

// Uncompressed and cube-map DDS textures draw whether the GL takes S3TC or
// not: with the capability forced on, the compressed path gives them to the
// software decoder.
TEST_F(TextureTest, UncompressedAndCubeDdsDrawByEitherPath)
{
    // Left half red, right half blue, as the DXT fixtures.
    std::vector<uint32_t> halves;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            halves.push_back(x < 4 ? 0xFF0000u : 0x0000FFu);
    m_dir.Write("plain.dds", MakeDds(8, 8, kRgb, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0}, 0, 1, Packed(halves, 4)));
    const Bytes dxt = ReadFixture("dxt1.dds");
    Bytes sixFaces;
    for (int f = 0; f < 6; ++f)
        sixFaces.insert(sixFaces.end(), dxt.begin() + 128, dxt.begin() + 128 + 32);
    m_dir.Write("cube.dds", MakeDds(8, 8, kFourCC, 0x31545844u, 0, {0, 0, 0, 0}, kCube, 1, sixFaces));

    for (int s3tc : {0, 1})
    {
        SCOPED_TRACE(s3tc);
        CSurface::OverrideCapabilities(s3tc, 0);
        CRefPtr<CTexture> plain = CTexture::Create("plain");
        plain->Realize();
        ASSERT_TRUE(plain->IsValid());
        DrawTexture(plain.Get(), 8, 8);
        EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(1, 1)), 0xFF0000u);
        EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(6, 6)), 0x0000FFu);

        CRefPtr<CTexture> cube = CTexture::Create("cube");
        cube->Realize();
        ASSERT_TRUE(cube->IsValid());
        DrawTexture(cube.Get(), 8, 48);
        for (int face = 0; face < 6; ++face)
        {
            EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(1, face * 8 + 4)), 0xFF0000u) << face;
            EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(6, face * 8 + 4)), 0x0000FFu) << face;
        }
    }
}

// The level chain of compressed data: complete (mipmapped) only when it
// reaches 1 x 1, also for images that are not square, and never past the
// data given.
TEST(CompressedChainTest, IsCompleteOnlyAtOneByOne)
{
    struct Case
    {
        int width, height;
        size_t bytes;
        int levels;
        size_t count;
        bool complete;
    } cases[] = {
        {8, 8, 56, 4, 4, true},    // 8x8, 4x4, 2x2, 1x1
        {8, 8, 48, 4, 3, false},   // data for three levels only
        {8, 8, 200, 9, 4, true},   // more levels declared than reach 1 x 1
        {8, 4, 200, 3, 3, false},  // 8x4, 4x2, 2x1: not yet 1 x 1
        {8, 4, 200, 4, 4, true},
        {5, 3, 16, 0, 1, false},   // 2 x 1 blocks: 16 bytes; 0 levels is one
        {5, 3, 15, 1, 0, false},
        {0, 4, 200, 3, 0, false},
    };
    for (const Case& c : cases)
    {
        bool complete = true;
        const std::vector<ImageFile::CLevel> chain =
            ImageFile::CompressedChain(ImageFile::kDxt1, Vector2<int>(c.width, c.height), c.bytes, c.levels, complete);
        EXPECT_EQ(chain.size(), c.count) << c.width << "x" << c.height << " " << c.bytes;
        EXPECT_EQ(complete, c.complete) << c.width << "x" << c.height << " " << c.bytes;
    }
    bool complete = false;
    const auto chain = ImageFile::CompressedChain(ImageFile::kDxt5, Vector2<int>(8, 4), 1000, 4, complete);
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[1].offset, 32u);
    EXPECT_EQ(chain[3].width, 1);
    EXPECT_EQ(chain[3].height, 1);
}

// This GL refuses DXT data (it lacks S3TC): forced through, the refusal is
// a failure with nothing left behind, never a texture reported as made.
TEST_F(TextureTest, RefusedCompressedUploadIsAFailure)
{
    const Bytes file = ReadFixture("dxt1-mips.dds");
    CRefPtr<CTexture> texture = CTexture::Create("chain");
    const bool made =
        texture->UploadCompressed(file.data() + 128, file.size() - 128, Vector2<int>(8, 8), ImageFile::kDxt1, 4);
    EXPECT_EQ(made, texture->HasName());
    EXPECT_EQ(made, texture->IsMipmapped());
    if (!made)
    {
        EXPECT_FALSE(COpenGL::CheckError()); // no error left for others
    }
}

TEST_F(TextureTest, MissingImageFailsUntilReleased)
{
    CWarningLines warnings;
    CRefPtr<CTexture> texture = CTexture::Create("absent");
    texture->Bind();
    EXPECT_TRUE(texture->HasFailed());
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);

    // The file appears, but a failed texture is not retried...
    m_dir.Write("absent.png", EncodePng(1, 1, 3, MakePixels({0x11223300}, 3)));
    texture->Bind();
    EXPECT_FALSE(texture->HasName());
    // ...until its GL objects are released.
    texture->ReleaseGL();
    texture->Bind();
    EXPECT_TRUE(texture->IsValid());
    EXPECT_EQ(texture->GetKind(), CTexture::kImage);
    glBindTexture(GL_TEXTURE_2D, 0);
    CGraphics::Get()->ResetStateCache();

    // A truncated file is a missing image.
    const Bytes whole = EncodePng(4, 4, 3, Bytes(48, 9));
    m_dir.Write("cut.png", Bytes(whole.begin(), whole.end() - 5));
    CRefPtr<CTexture> cut = CTexture::Create("cut");
    cut->Realize();
    EXPECT_TRUE(cut->HasFailed());

    // An empty file and a directory where the file should be are no images.
    m_dir.Write("empty.png", Bytes());
    m_dir.MakeDirectory("hollow.png");
    for (const char* name : {"empty", "hollow"})
    {
        CRefPtr<CTexture> broken = CTexture::Create(name);
        broken->Realize();
        EXPECT_TRUE(broken->HasFailed()) << name;
    }

    // Each is said once, naming the file and the reason; a missing one names
    // every file looked for.
    EXPECT_EQ(warnings.Take(),
              (std::vector<std::string>{
                  "no texture \"absent\": textures/absent.dds, textures/absent.png, textures/absent.jpg: missing",
                  "no texture \"cut\": textures/cut.png: cut off or corrupt",
                  "no texture \"empty\": textures/empty.png: empty",
                  "no texture \"hollow\": textures/hollow.png: not a file"}));
}

TEST_F(TextureTest, ANameMadeInAnEarlierContextIsNeverBound)
{
    // A picture from a file and one drawn into, both realised; then a new
    // context, as a new window or a new size's rasteriser threads make one.
    m_dir.Write("older.png", EncodePng(1, 1, 3, MakePixels({0x3060C000}, 3)));
    CRefPtr<CTexture> image = CTexture::Create("older");
    image->Bind();
    ASSERT_TRUE(image->IsValid());
    CRefPtr<CTexture> target = CTexture::Create("oldertarget");
    target->SetKind(CTexture::kProgram);
    target->SetSize(Vector2<int>(8, 8));
    target->Realize();
    ASSERT_TRUE(target->IsValid());
    CGlEntryPoints::Get().Load();

    // Neither counts as made any more, and each is made again, in this
    // context, on its next use: the image from its file.
    EXPECT_FALSE(image->IsValid());
    EXPECT_FALSE(target->IsValid());
    image->Bind();
    target->Realize();
    EXPECT_TRUE(image->IsValid());
    EXPECT_TRUE(target->IsValid());
    DrawTexture(image.Get(), 1, 1);
    EXPECT_EQ(ReadBack(1, 1), std::vector<uint32_t>{0x3060C0});
}

TEST_F(TextureTest, SettersReleaseOnlyOnChange)
{
    CRefPtr<CTexture> texture = CTexture::Create("settings");
    Bytes pixels(4 * 4 * 4, 0x80);
    ASSERT_TRUE(texture->Upload(pixels.data(), Vector2<int>(4, 4), GL_RGBA));
    texture->SetSize(Vector2<int>(4, 4));
    texture->SetMipmaps(false);
    texture->SetInternalFormat(GL_RGBA);
    EXPECT_TRUE(texture->HasName());
    texture->SetFormat(GL_RGBA, true);
    EXPECT_FALSE(texture->HasName());
    EXPECT_TRUE(texture->HasDepth());

    texture->SetAutoMipmaps(true);
    EXPECT_EQ(texture->GetMipMode(), 1);
    texture->SetMipmaps(false);
    EXPECT_EQ(texture->GetMipMode(), 0);
    texture->SetMipmaps(true);
    EXPECT_EQ(texture->GetMipMode(), 1); // auto-mipmap stayed off
    CRefPtr<CTexture> target = CTexture::Create("settings2");
    target->SetMipmaps(true);
    target->SetKind(CTexture::kProgram); // takes the auto-mipmap flag (off)
    EXPECT_EQ(target->GetMipMode(), 0);
}
