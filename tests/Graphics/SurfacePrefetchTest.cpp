// Texture files decoded in the background while loading: a texture that
// takes such a picture shows what its file holds, and every file the
// workers cannot use is read, and reported, on the spot as before.
#include "Graphics/Surface.h"
#include "Graphics/SurfacePrefetch.h"
#include "Graphics/TextureSet.h"
#include "GlTestContext.h"
#include "TextureTestSupport.h"
#include "WarningLines.h"

#include <gtest/gtest.h>

namespace
{
class SurfacePrefetchTest : public ::testing::Test
{
protected:
    void SetUp() override { CSurfacePrefetch::Open(); }
    void TearDown() override
    {
        CSurfacePrefetch::Close();
        CSurfacePrefetch::DropUnclaimed();
    }

    // Asks for every name and waits until the workers are done with them.
    static void Prefetch(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            CSurfacePrefetch::Request(name);
        CSurfacePrefetch::WaitIdle();
    }

    CTextureDir m_dir;
};
} // namespace

TEST_F(SurfacePrefetchTest, ATextureDrawsThePictureDecodedForIt)
{
    REQUIRE_GL();
    // First row red and blue, second green and white (the first row is read
    // back at y = 0); and a JPEG.
    m_dir.Write("pair.png", EncodePng(2, 2, 4, MakePixels({0xff0000ff, 0x0000ffff, 0x00ff00ff, 0xffffffff}, 4)));
    m_dir.Write("grey.jpg", EncodeJpeg(8, 8, 3, Bytes(8 * 8 * 3, 0x80)));
    Prefetch({"pair", "grey"});
    EXPECT_EQ(CSurfacePrefetch::CountWaiting(), 2u);

    CRefPtr<CTexture> pair = CTextureSet::Get()->FindOrLoad("pair");
    DrawTexture(pair.Get(), 2, 2);
    EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(0, 0)), 0xff0000u);
    EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(1, 0)), 0x0000ffu);
    EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(0, 1)), 0x00ff00u);
    EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(1, 1)), 0xffffffu);

    // Taken once: the next load reads the file again.
    CRefPtr<CSurface> grey = CSurface::Load("grey", false);
    ASSERT_TRUE(grey->HasPixels());
    EXPECT_NEAR(grey->GetPixel(3, 3).x, 0.5f, 0.02f);
    EXPECT_EQ(CSurfacePrefetch::CountWaiting(), 0u);
    EXPECT_FALSE(CSurfacePrefetch::Take("grey"));
    EXPECT_TRUE(CSurface::Load("grey", false)->HasPixels());
}

TEST_F(SurfacePrefetchTest, WhatTheWorkersCannotUseIsReadAndReportedOnTheSpot)
{
    CWarningLines warnings;
    const Bytes whole = EncodePng(4, 4, 3, Bytes(48, 9));
    m_dir.Write("cut.png", Bytes(whole.begin(), whole.end() - 5));
    m_dir.Write("empty.png", Bytes());
    m_dir.MakeDirectory("hollow.png");
    // A compressed file goes first whatever the GL takes: the workers leave it.
    m_dir.Write("both.png", whole);
    m_dir.Write("both.dds", ReadFixture("dxt1.dds"));
    Prefetch({"absent", "cut", "empty", "hollow", "both"});
    for (const char* name : {"absent", "cut", "empty", "hollow", "both"})
        EXPECT_FALSE(CSurfacePrefetch::Take(name)) << name;

    const struct
    {
        const char* name;
        const char* error;
    } cases[] = {{"absent", "textures/absent.dds, textures/absent.png, textures/absent.jpg: missing"},
                 {"cut", "textures/cut.png: cut off or corrupt"},
                 {"empty", "textures/empty.png: empty"},
                 {"hollow", "textures/hollow.png: not a file"}};
    for (const auto& c : cases)
    {
        CRefPtr<CSurface> surface = CSurface::Load(c.name, false);
        EXPECT_FALSE(surface->HasPixels()) << c.name;
        EXPECT_EQ(surface->GetLoadError(), c.error) << c.name;
    }
    CSurface::OverrideCapabilities(0, 0);
    CRefPtr<CSurface> both = CSurface::Load("both", true);
    CSurface::OverrideCapabilities(-1, -1);
    EXPECT_EQ(both->GetSize(), Vector2<int>(8, 8)); // the DDS, decoded
    // The missing file is said once, in one line, when a texture wants it.
    if (CGlTestContext::Get())
    {
        CSurfacePrefetch::Request("absent");
        CSurfacePrefetch::WaitIdle();
        CRefPtr<CTexture> absent = CTexture::Create("absent");
        absent->Bind();
        absent->Bind();
        EXPECT_TRUE(absent->HasFailed());
        EXPECT_EQ(warnings.Take(),
                  (std::vector<std::string>{"no texture \"absent\": textures/absent.dds, textures/absent.png, "
                                            "textures/absent.jpg: missing"}));
    }
}

TEST_F(SurfacePrefetchTest, OnlyAnOpenPrefetchTakesNamesAndUnclaimedPicturesAreDropped)
{
    m_dir.Write("leaf.png", EncodePng(2, 2, 3, Bytes(12, 0x40)));
    m_dir.Write("stem.png", EncodePng(2, 2, 3, Bytes(12, 0x60)));
    Prefetch({"leaf", "leaf"});
    EXPECT_EQ(CSurfacePrefetch::CountWaiting(), 1u);
    CSurfacePrefetch::DropUnclaimed();
    EXPECT_EQ(CSurfacePrefetch::CountWaiting(), 0u);
    EXPECT_FALSE(CSurfacePrefetch::Take("leaf"));

    // Closed: nothing is queued, and loading reads the file as ever.
    CSurfacePrefetch::Close();
    EXPECT_FALSE(CSurfacePrefetch::IsOpen());
    CSurfacePrefetch::Request("stem");
    EXPECT_EQ(CSurfacePrefetch::CountWaiting(), 0u);
    EXPECT_TRUE(CSurface::Load("stem", false)->HasPixels());

    // Reopened, the workers start again.
    CSurfacePrefetch::Open();
    Prefetch({"stem"});
    EXPECT_TRUE(CSurfacePrefetch::Take("stem"));
}
