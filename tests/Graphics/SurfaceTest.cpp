// Image files: the DDS, PVR, PNG and JPEG readers, the search order by name,
// and damaged files of every kind.
#include "Graphics/DdsFile.h"
#include "Graphics/PvrFile.h"
#include "Graphics/Surface.h"
#include "TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// A legacy PVR file of PVRTC 4 bpp data (alpha), `levels` levels of zeros.
Bytes MakePvr(int width, int height, int levels, uint8_t type = 25, uint32_t bits = 4)
{
    // The header comes first as zeros, so fields not set below stay 0, and the levels are appended
    // behind it.
    Bytes out(PvrFile::kHeaderBytes, 0);
    // Stores a value lowest byte first whatever the host's byte order: 0x21525650 becomes 0x50,
    // 0x56, 0x52, 0x21.
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = uint8_t(v >> (8 * i));
    };
    put(0, 52);
    put(4, uint32_t(height));
    put(8, uint32_t(width));
    // The field counts only the levels below the base: 3 levels are stored as 2, and
    // PvrFile::Parse reports 3 again.
    put(12, uint32_t(levels - 1));
    put(16, type);
    put(24, bits);
    put(40, 0xFF);
    put(44, 0x21525650);
    put(48, 1);
    // Only the type decides how much data follows; `bits` goes into the header alone. A caller has
    // to change both together, as with type 24 and 2 bits, or the header contradicts itself.
    const GLenum format = type == 24 ? ImageFile::kPvrtcRgba2 : ImageFile::kPvrtcRgba4;
    // Each side halves per level but stops at 1. A 16 x 8 image with 3 levels gets data for 16 x
    // 8, 8 x 4 and 4 x 2.
    for (int i = 0, w = width, h = height; i < levels; ++i, w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1)
        out.resize(out.size() + ImageFile::CompressedLevelBytes(format, w, h), 0);
    return out;
}

// The tolerance of 0.02 is about 5 steps of 255, enough for the rounding of DXT colours and the
// loss in a JPEG. The position goes into the message because callers check several pixels.
void ExpectColour(const CSurface& surface, int x, int y, float r, float g, float b, float a)
{
    const Vector4<float> c = surface.GetPixel(x, y);
    EXPECT_NEAR(c.x, r, 0.02f) << x << "," << y;
    EXPECT_NEAR(c.y, g, 0.02f) << x << "," << y;
    EXPECT_NEAR(c.z, b, 0.02f) << x << "," << y;
    EXPECT_NEAR(c.w, a, 0.02f) << x << "," << y;
}

class SurfaceTest : public ::testing::Test
{
protected:
    // Runs even when an ASSERT leaves a test early, so capabilities forced by one test do not
    // reach the next.
    void TearDown() override { CSurface::OverrideCapabilities(-1, -1); }
    CTextureDir m_dir;
};
} // namespace

// Fixtures from an independent encoder: left half red, right half blue; in the
// DXT3 and DXT5 files the lower half is half transparent.
TEST_F(SurfaceTest, DecodesDxtFilesOfAnotherEncoder)
{
    struct Case
    {
        const char* file;
        int channels;
        // DXT3 keeps 4 bits of alpha, so one half becomes 8 of 15 steps, which is 136 of 255; DXT5
        // can hold 128 itself.
        float lowerAlpha;
    } cases[] = {{"dxt1.dds", 3, 1.0f}, {"dxt3.dds", 4, 136 / 255.0f}, {"dxt5.dds", 4, 128 / 255.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const Bytes file = ReadFixture(c.file);
        ASSERT_FALSE(file.empty());
        // No file of this name is written, so the load yields a surface without pixels, which the
        // reader then fills from memory.
        CRefPtr<CSurface> surface = CSurface::Load("none", false);
        ASSERT_TRUE(surface->LoadDds(file.data(), file.size()));
        EXPECT_FALSE(surface->IsCompressed());
        EXPECT_EQ(surface->GetSize(), Vector2<int>(8, 8));
        EXPECT_EQ(surface->GetChannels(), c.channels);
        ExpectColour(*surface, 0, 0, 1, 0, 0, 1);
        ExpectColour(*surface, 7, 0, 0, 0, 1, 1);
        // Columns 3 and 4 of the bottom row lie on either side of the colour edge, so a block or
        // row out of place shows up here.
        ExpectColour(*surface, 3, 7, 1, 0, 0, c.lowerAlpha);
        ExpectColour(*surface, 4, 7, 0, 0, 1, c.lowerAlpha);
    }
    // Sides that are not a multiple of the 4 x 4 block.
    const Bytes odd = ReadFixture("dxt1-6x5.dds");
    CRefPtr<CSurface> surface = CSurface::Load("none", false);
    ASSERT_TRUE(surface->LoadDds(odd.data(), odd.size()));
    EXPECT_EQ(surface->GetSize(), Vector2<int>(6, 5));
    // 6 x 5 pixels take 2 x 2 blocks. Row 4 is the only used row of the lower blocks, and x = 5
    // lies in the right-hand one, so both samples depend on cropping partial blocks correctly.
    ExpectColour(*surface, 2, 4, 0, 1, 0, 1);
    ExpectColour(*surface, 5, 4, 1, 0, 0, 1);
}

TEST_F(SurfaceTest, KeepsDxtCompressedOnlyWhenTheGlTakesIt)
{
    const Bytes file = ReadFixture("dxt1-mips.dds");
    // The first argument stands for DXT support, the second for PVRTC.
    CSurface::OverrideCapabilities(1, 0);
    CRefPtr<CSurface> surface = CSurface::Load("none", true);
    ASSERT_TRUE(surface->LoadDds(file.data(), file.size()));
    EXPECT_TRUE(surface->IsCompressed());
    EXPECT_EQ(surface->GetCompressedFormat(), ImageFile::kDxt1);
    EXPECT_EQ(surface->GetMipCount(), 4);

    CSurface::OverrideCapabilities(0, 0);
    // Compressed data is still allowed by the caller, but without GL support the same file has to
    // be decoded to RGB.
    surface = CSurface::Load("none", true);
    ASSERT_TRUE(surface->LoadDds(file.data(), file.size()));
    EXPECT_FALSE(surface->IsCompressed());
    EXPECT_EQ(surface->GetChannels(), 3);
}

TEST_F(SurfaceTest, SearchesTheKindsInOrder)
{
    // The files differ in size or channels so that the result tells which was read: the PNG is 1 x
    // 1 with 4 channels, the JPEG 8 x 8 with 3, the DDS 8 x 8.
    const Bytes png = EncodePng(1, 1, 4, MakePixels({0x00FF00FF}, 4));
    const Bytes jpg = EncodeJpeg(8, 8, 3, MakePixels(std::vector<uint32_t>(64, 0x0000FF00), 3));
    m_dir.Write("both.dds", ReadFixture("dxt1.dds"));
    m_dir.Write("both.png", png);
    m_dir.Write("pic.png", png);
    m_dir.Write("pic.jpg", jpg);
    m_dir.Write("photo.jpg", jpg);
    m_dir.Write("name.long.png", png);
    m_dir.Write("tex.pvr", MakePvr(8, 8, 1));
    m_dir.Write("tex.png", png);

    EXPECT_EQ(CSurface::Load("both", false)->GetSize(), Vector2<int>(8, 8)); // the DDS wins
    // A known extension in the name limits the search to that kind, so the DDS is passed over
    // here. For the same reason "photo.png" below does not fall back to the JPEG.
    EXPECT_EQ(CSurface::Load("both.png", false)->GetSize(), Vector2<int>(1, 1));
    EXPECT_EQ(CSurface::Load("pic", false)->GetChannels(), 4); // PNG before JPEG
    EXPECT_EQ(CSurface::Load("photo", false)->GetChannels(), 3);
    EXPECT_FALSE(CSurface::Load("photo.png", false)->HasPixels());
    EXPECT_FALSE(CSurface::Load("pic.dds", false)->HasPixels());
    // Four letters after the dot are no extension: ".png" is appended.
    EXPECT_TRUE(CSurface::Load("name.long", false)->HasPixels());
    EXPECT_FALSE(CSurface::Load("missing", false)->HasPixels());

    // A PVR file is used only compressed, only where the GL has PVRTC.
    CSurface::OverrideCapabilities(0, 0);
    EXPECT_FALSE(CSurface::Load("tex", true)->IsCompressed());
    CSurface::OverrideCapabilities(0, 1);
    CRefPtr<CSurface> pvr = CSurface::Load("tex", true);
    EXPECT_TRUE(pvr->IsCompressed());
    EXPECT_EQ(pvr->GetCompressedFormat(), ImageFile::kPvrtcRgba4);
    CRefPtr<CSurface> fallback = CSurface::Load("tex", false);
    EXPECT_FALSE(fallback->IsCompressed());
    EXPECT_EQ(fallback->GetSize(), Vector2<int>(1, 1)); // the PNG
}

TEST_F(SurfaceTest, ReadsPixelsOfEveryChannelCount)
{
    // One surface takes all four pictures in turn, so each load must replace the channel count and
    // pixels of the one before.
    CRefPtr<CSurface> surface = CSurface::Load("none", false);
    struct Case
    {
        int channels;
        // Channels are taken from the top byte down. With two channels 0x40C00000 is grey 64 and
        // alpha 192; one or two channels read back as equal red, green and blue, and a missing
        // alpha reads as 1.
        uint32_t word;
        Vector4<float> expected;
    } cases[] = {{1, 0x80000000, {128 / 255.f, 128 / 255.f, 128 / 255.f, 1}},
                 {2, 0x40C00000, {64 / 255.f, 64 / 255.f, 64 / 255.f, 192 / 255.f}},
                 {3, 0x10203000, {16 / 255.f, 32 / 255.f, 48 / 255.f, 1}},
                 {4, 0x10203040, {16 / 255.f, 32 / 255.f, 48 / 255.f, 64 / 255.f}}};
    for (const Case& c : cases)
    {
        // 3 x 1: row length not a multiple of four for most counts.
        const Bytes png = EncodePng(3, 1, c.channels, MakePixels({0, 0, c.word}, c.channels));
        ASSERT_TRUE(surface->LoadPng(png.data(), png.size())) << c.channels;
        EXPECT_EQ(surface->GetChannels(), c.channels);
        // The two pixels before this one are zero, so a wrong step between pixels would read
        // black.
        ExpectColour(*surface, 2, 0, c.expected.x, c.expected.y, c.expected.z, c.expected.w);
        EXPECT_EQ(surface->GetPixel(3, 0).w, 0.0f); // outside
        EXPECT_EQ(surface->GetPixel(-1, 0).w, 0.0f);
    }
}

TEST(PvrFileTest, ChecksTheHeader)
{
    CImageInfo info;
    Bytes good = MakePvr(16, 8, 3);
    ASSERT_NE(PvrFile::Parse(good.data(), good.size(), info), nullptr);
    EXPECT_EQ(info.size, Vector2<int>(16, 8));
    EXPECT_EQ(info.levels, 3);
    EXPECT_EQ(info.channels, 4);
    Bytes two = MakePvr(16, 8, 1, 24, 2);
    ASSERT_NE(PvrFile::Parse(two.data(), two.size(), info), nullptr);
    EXPECT_EQ(info.format, ImageFile::kPvrtcRgba2);

    // Each entry overwrites one 32-bit header field in a fresh copy, so every refusal has a single
    // cause. The bit count of 2 is valid by itself but does not fit type 25, and a header as long
    // as the file leaves no room for data.
    struct Damage
    {
        const char* what;
        size_t at;
        uint32_t value;
    } damages[] = {{"magic", 44, 0x21525651}, {"pixel type", 16, 26},  {"bit count", 24, 2},
                   {"header size at end", 0, uint32_t(good.size())},   {"header size inside", 0, 20},
                   {"zero width", 8, 0},       {"huge height", 4, 1u << 30}};
    for (const Damage& d : damages)
    {
        Bytes bad = good;
        std::memcpy(&bad[d.at], &d.value, 4);
        EXPECT_EQ(PvrFile::Parse(bad.data(), bad.size(), info), nullptr) << d.what;
    }
}

TEST(DdsFileTest, RefusesWhatItCannotUse)
{
    const Bytes good = ReadFixture("dxt5.dds");
    CImageInfo info;
    ASSERT_NE(DdsFile::Parse(good.data(), good.size(), info), nullptr);
    // Offsets count from the start of the file, including its 4 magic bytes: the header size is at
    // 4, the height at 12. A header size other than 124 is refused.
    struct Damage
    {
        const char* what;
        size_t at;
        uint32_t value;
    } damages[] = {{"cube map", 112, 0x200},      {"no FourCC flag", 80, 0}, {"other FourCC", 84, 0x30315844},
                   {"header size", 4, 120},       {"zero height", 12, 0},    {"huge width", 16, 0x40000000},
                   {"no texture caps", 108, 0}};
    for (const Damage& d : damages)
    {
        Bytes bad = good;
        std::memcpy(&bad[d.at], &d.value, 4);
        EXPECT_EQ(DdsFile::Parse(bad.data(), bad.size(), info), nullptr) << d.what;
        // Decode has to refuse by itself, without relying on an earlier Parse.
        EXPECT_EQ(DdsFile::Decode(bad.data(), bad.size(), info), nullptr) << d.what;
    }
}

// Every file cut short, and headers with random bytes: nothing crashes or
// reads out of bounds (the sanitizers watch), nothing over-allocates, and a
// truncated file never counts as loaded.
TEST_F(SurfaceTest, DamagedFilesOfEveryKindFailCleanly)
{
    Bytes pixels;
    for (int i = 0; i < 16 * 16; ++i)
        pixels.insert(pixels.end(), {uint8_t(i), uint8_t(i * 7), uint8_t(i * 13)});
    struct Kind
    {
        const char* name;
        Bytes file;
        // A member pointer lets one loop drive all four readers. PVR data is only ever kept
        // compressed, so its entry asks for that and the override below grants PVRTC.
        bool (CSurface::*load)(const uint8_t*, size_t);
        bool compressed;
    } kinds[] = {{"png", EncodePng(16, 16, 3, pixels), &CSurface::LoadPng, false},
                 {"jpg", EncodeJpeg(16, 16, 3, pixels), &CSurface::LoadJpeg, false},
                 {"dds", ReadFixture("dxt5.dds"), &CSurface::LoadDds, false},
                 {"pvr", MakePvr(8, 8, 1), &CSurface::LoadPvr, true}};
    CSurface::OverrideCapabilities(0, 1);
    // A fixed seed gives the same damage in every run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short cycles, so only the upper 16 are
        // used.
        return seed >> 16;
    };
    for (Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        CRefPtr<CSurface> surface = CSurface::Load("none", kind.compressed);
        // The whole file must load first; otherwise the refusals below would prove nothing.
        ASSERT_TRUE(((*surface).*kind.load)(kind.file.data(), kind.file.size()));
        for (size_t length = 0; length < kind.file.size(); ++length)
        {
            // A new surface for each length, so that pixels from an earlier load cannot be
            // mistaken for this one's.
            surface = CSurface::Load("none", kind.compressed);
            EXPECT_FALSE(((*surface).*kind.load)(kind.file.data(), length)) << length;
            EXPECT_FALSE(surface->HasPixels());
        }
        for (int round = 0; round < 400; ++round)
        {
            Bytes bad = kind.file;
            // Damage stays within the first 128 bytes, where the headers are, or within the whole
            // file if it is shorter.
            const size_t span = bad.size() < 128 ? bad.size() : 128;
            for (int flips = 1 + int(next() % 4); flips > 0; --flips)
                bad[next() % span] = uint8_t(next());
            surface = CSurface::Load("none", kind.compressed);
            ((*surface).*kind.load)(bad.data(), bad.size());
            // Changed bytes may still form a valid file, so the load's result is not checked; only
            // a decoded picture must have a plausible width.
            if (surface->HasPixels() && !surface->IsCompressed())
            {
                EXPECT_GE(surface->GetSize().x, 1);
                EXPECT_LE(surface->GetSize().x, ImageFile::kMaxSide);
            }
        }
    }
    // Through the file search too: a truncated PNG is a missing image.
    m_dir.Write("cut.png", Bytes(kinds[0].file.begin(), kinds[0].file.begin() + 60));
    // The bytes come from kinds[0], which has to remain the PNG to match the file's extension.
    EXPECT_FALSE(CSurface::Load("cut", true)->HasPixels());
}
