// The texture cache: one texture per exact name, eviction of idle image
// textures, and release of everything before a new video mode.
#include "Core/FrameClock.h"
#include "Graphics/TextureSet.h"
#include "GlTestContext.h"
#include "TextureTestSupport.h"

#include <gtest/gtest.h>

TEST(TextureSetTest, OneTexturePerExactName)
{
    CTextureSet* set = CTextureSet::Get();
    CRefPtr<CTexture> a = set->FindOrLoad("frog");
    EXPECT_EQ(set->FindOrLoad("frog").Get(), a.Get());
    EXPECT_NE(set->FindOrLoad("Frog").Get(), a.Get());
    EXPECT_EQ(set->Find("frog"), a.Get());
    EXPECT_EQ(set->Find("toad"), nullptr);
    EXPECT_FALSE(a->HasName()); // nothing read until drawn
}

TEST(TextureSetTest, EvictsIdleImagesAndReleasesAllOnResize)
{
    REQUIRE_GL();
    CTextureDir dir;
    dir.Write("leaf.png", EncodePng(2, 2, 3, Bytes(12, 0x80)));
    CTextureSet* set = CTextureSet::Get();
    CRefPtr<CTexture> leaf = set->FindOrLoad("leaf");
    CRefPtr<CTexture> missing = set->FindOrLoad("no-such-leaf");
    CRefPtr<CTexture> target = set->FindOrLoad("_leaftarget");
    target->SetKind(CTexture::kProgram);
    target->SetSize(Vector2<int>(4, 4));

    CFrameClock::SetFrame(100);
    leaf->Bind();
    missing->Bind();
    target->Bind();
    ASSERT_TRUE(leaf->IsValid());
    ASSERT_TRUE(missing->HasFailed());
    ASSERT_TRUE(target->IsValid());

    CFrameClock::SetFrame(2100);
    set->Update(30.0f);
    EXPECT_TRUE(leaf->HasName()); // 2000 frames: not yet idle
    CFrameClock::SetFrame(2101);
    set->Update(30.0f);
    EXPECT_FALSE(leaf->HasName());
    EXPECT_TRUE(target->HasName()); // render targets are never evicted
    leaf->Bind();
    EXPECT_TRUE(leaf->IsValid()); // reloaded from its file

    // A new video mode: everything, failed textures included, starts over.
    dir.Write("no-such-leaf.png", EncodePng(1, 1, 3, Bytes(3, 0x20)));
    set->OnResize();
    EXPECT_FALSE(leaf->HasName());
    EXPECT_FALSE(target->HasName());
    EXPECT_FALSE(missing->HasFailed());
    missing->Bind();
    EXPECT_TRUE(missing->IsValid());

    glBindTexture(GL_TEXTURE_2D, 0);
    CGraphics::Get()->ResetStateCache();
    CFrameClock::SetFrame(0);
}
