// Texture files read ahead on a thread of their own: what was asked for is
// decoded once and handed over once, and whatever the decoder cannot stand
// for (a compressed file, a missing one, a name no one asked for, a closed
// decoder) is left to the texture's own read, which says why it failed.
#include "Graphics/DecodeAhead.h"
#include "Core/FileArchive.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/Surface.h"
#include "Graphics/Texture.h"
#include "GlTestContext.h"
#include "MaterialFixture.h"
#include "TextureTestSupport.h"
#include "WarningLines.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class DecodeAheadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two by two, every texel its own colour.
        m_dir.Write("leaf.png", EncodePng(2, 2, 4, MakePixels({0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffffffff}, 4)));
        CDecodeAhead::Open();
    }
    // The thread never outlives a test: the next one may point the file
    // system elsewhere.
    void TearDown() override { CDecodeAhead::Close(); }

    CTextureDir m_dir;
};

TEST_F(DecodeAheadTest, AnAskedFileIsDecodedOnceAndHandedOverOnce)
{
    CRefPtr<CTexture> leaf = CTexture::Create("leaf");
    CDecodeAhead::Ask(*leaf);
    CDecodeAhead::Ask(*leaf);
    CDecodeAhead::WaitUntilDone();
    // Read ahead: the file can go, the pixels are already here.
    std::filesystem::remove(m_dir.Path("leaf.png"));

    CRefPtr<CSurface> surface = CDecodeAhead::Take("leaf");
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->GetSize(), Vector2<int>(2, 2));
    EXPECT_EQ(surface->GetChannels(), 4);
    EXPECT_EQ(surface->GetPixel(1, 0), Vector4<float>(0, 1, 0, 1));
    EXPECT_EQ(surface->GetPixel(0, 1), Vector4<float>(0, 0, 1, 1));
    EXPECT_FALSE(CDecodeAhead::Take("leaf"));
}

TEST_F(DecodeAheadTest, ATextureTakesWhatWasReadAheadForIt)
{
    REQUIRE_GL();
    CRefPtr<CTexture> leaf = CTexture::Create("leaf");
    CDecodeAhead::Ask(*leaf);
    CDecodeAhead::WaitUntilDone();
    std::filesystem::remove(m_dir.Path("leaf.png"));

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawTexture(leaf.Get(), 2, 2);
    EXPECT_TRUE(leaf->HasName());
    EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(0, 0)), 0xff0000u);
    EXPECT_EQ(Rgb(CGlTestContext::ReadPixel(1, 1)), 0xffffffu);
}

TEST_F(DecodeAheadTest, WhatTheDecoderCannotStandForIsLeftToTheTexture)
{
    // A compressed file beside the image: the texture's own read decides
    // whether the GL takes it compressed.
    m_dir.Write("bark.png", EncodePng(1, 1, 3, MakePixels({0x808080ff}, 3)));
    m_dir.Write("bark.dds", Bytes(200, 0));
    CRefPtr<CTexture> bark = CTexture::Create("bark");
    CRefPtr<CTexture> missing = CTexture::Create("nothing");
    CRefPtr<CTexture> leaf = CTexture::Create("leaf");
    CDecodeAhead::Ask(*bark);
    CDecodeAhead::Ask(*missing);
    CDecodeAhead::WaitUntilDone();
    EXPECT_FALSE(CDecodeAhead::Take("bark"));
    EXPECT_FALSE(CDecodeAhead::Take("nothing"));
    EXPECT_FALSE(CDecodeAhead::Take("leaf")) << "never asked for";

    // Closed: nothing is read ahead, and what no one took is gone.
    CDecodeAhead::Ask(*leaf);
    CDecodeAhead::WaitUntilDone();
    CDecodeAhead::Close();
    EXPECT_FALSE(CDecodeAhead::IsOpen());
    CDecodeAhead::Ask(*leaf);
    EXPECT_FALSE(CDecodeAhead::Take("leaf"));
    CDecodeAhead::Open();
    EXPECT_FALSE(CDecodeAhead::Take("leaf"));

    // While an archive stands in for the files, only one thread reads.
    CDecodeAhead::Close();
    CFileArchive::Get();
    CDecodeAhead::Open();
    EXPECT_FALSE(CDecodeAhead::IsOpen());
    CSingleton<CFileArchive>::Factory(false);
}

TEST_F(DecodeAheadTest, AMissingFileIsStillSaidByTheTexturesOwnRead)
{
    REQUIRE_GL();
    CWarningLines warnings;
    CRefPtr<CTexture> missing = CTexture::Create("nothing");
    CDecodeAhead::Ask(*missing);
    CDecodeAhead::WaitUntilDone();
    missing->Bind();
    EXPECT_TRUE(missing->HasFailed());
    ASSERT_EQ(warnings.Get().size(), 1u);
    EXPECT_NE(warnings.Get()[0].find("no texture \"nothing\": textures/nothing.dds"), std::string::npos)
        << warnings.Get()[0];
}
// Materials are asked for as the game is built, just before they are drawn.
class DecodeAheadMaterials : public CMaterialFixture
{
protected:
    void TearDown() override
    {
        CDecodeAhead::Close();
        CMaterialFixture::TearDown();
    }
};

TEST_F(DecodeAheadMaterials, AMaterialAskedForWhileOpenHasItsTexturesReadAhead)
{
    WriteMaterials("<materials><leafy texture=\"leaf\" /><bare texture=\"bark\" /></materials>");
    WriteSolid("leaf", 0x20c040ff);
    WriteSolid("bark", 0x604020ff);
    CMaterialSet::Get();
    CDecodeAhead::Open();
    ASSERT_TRUE(CMaterialSet::Get()->FindMaterial("leafy"));
    CDecodeAhead::WaitUntilDone();
    CRefPtr<CSurface> leaf = CDecodeAhead::Take("leaf");
    ASSERT_TRUE(leaf);
    const float k = 1.0f / 255.0f;
    EXPECT_EQ(leaf->GetPixel(0, 0), Vector4<float>(0x20 * k, 0xc0 * k, 0x40 * k, 1.0f));
    EXPECT_FALSE(CDecodeAhead::Take("bark")) << "no one asked for its material";
}
} // namespace
