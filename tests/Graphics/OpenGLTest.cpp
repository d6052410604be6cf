// GL capabilities against the real context: version, extensions, capability
// words and the level-of-detail bias.
#include "GlTestContext.h"

#include <GLES/glext.h>

namespace
{
// Asks GL itself for the bias, so a test can tell a value that reached the context from one that
// COpenGL merely remembers. The bias belongs to the active texture unit, so the answer depends on
// which unit is selected.
float GlLodBias()
{
    // A failed query leaves the variable untouched, so it shows up as -100, a value no test here
    // expects, and not as a believable 0.
    GLfloat bias = -100.0f;
    glGetTexEnvfv(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, &bias);
    return bias;
}
}

TEST(OpenGL, ReadsVersionAndExtensionsOfTheContext)
{
    REQUIRE_GL();
    COpenGL* gl = COpenGL::Get();
    EXPECT_EQ(gl->GetMajorVersion(), 1);
    EXPECT_EQ(gl->GetMinorVersion(), 1);
    EXPECT_EQ(gl->GetClampMode(), static_cast<GLenum>(GL_CLAMP_TO_EDGE));
    EXPECT_TRUE(COpenGL::HasExtension("GL_OES_framebuffer_object"));
    EXPECT_TRUE(COpenGL::HasExtension("GL_EXT_texture_lod_bias"));
    EXPECT_FALSE(COpenGL::HasExtension("GL_EXT_texture_compression_s3tc"));
    EXPECT_FALSE(COpenGL::HasS3tc());
    EXPECT_FALSE(COpenGL::HasPvrtc());
    EXPECT_FALSE(COpenGL::HasExtension("GL_OES_framebuffer")); // a prefix is no extension
}

TEST(OpenGL, ExtensionMustBeAWholeWord)
{
    struct Case
    {
        const char* list;
        bool expected;
    };
    // A match must be bounded by blanks or the ends of the list. In the fifth row the longer
    // "_srgb" name comes first, so the search must go on past that false hit to find the whole
    // word after it.
    const Case cases[] = {
        {"GL_EXT_texture_compression_s3tc", true},
        {"GL_A GL_EXT_texture_compression_s3tc", true},
        {"GL_EXT_texture_compression_s3tc GL_B", true},
        {"GL_EXT_texture_compression_s3tc_srgb", false},
        {"GL_EXT_texture_compression_s3tc_srgb GL_EXT_texture_compression_s3tc", true},
        {"XGL_EXT_texture_compression_s3tc", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(COpenGL::ListHasExtension(c.list, "GL_EXT_texture_compression_s3tc"), c.expected)
            << (c.list ? c.list : "(null)");
    // A plain substring search finds the empty name in every list, so it needs an answer of its
    // own: false.
    EXPECT_FALSE(COpenGL::ListHasExtension("GL_A", ""));
}

TEST(OpenGL, RecognisesSoftwareRasterisersByName)
{
    // "Mesa" alone decides nothing, since it begins both a software and a hardware row. An empty
    // or null name counts as hardware.
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 Software Rasterizer", true},
        {"Gallium 0.4 on SWRAST", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"PowerVR SGX 535", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& [renderer, expected] : cases)
        EXPECT_EQ(COpenGL::IsSoftwareRenderer(renderer), expected) << (renderer ? renderer : "(null)");
}

TEST(OpenGL, CapabilityWords)
{
    REQUIRE_GL();
    ASSERT_TRUE(COpenGL::Get()->IsSoftware()) << "the platform's GL is llvmpipe";
    const size_t units = CGraphics::Get()->GetUnitCount();
    // The table below relies on this count: "mt8" is the last number that holds and "mt9" the
    // first that fails.
    ASSERT_EQ(units, 8u) << "the platform's llvmpipe has eight texture units";
    struct Case
    {
        const char* word;
        bool expected;
    };
    // Each leading "!" flips the result: mt9 is false, "!mt9" true, "!!mt9" false again. A lone
    // "!" flips the empty word, which is false, to true. Case matters.
    const Case cases[] = {
        {"mt", true},   {"mt0", true},   {"mt1", true},   {"mt2", true},    {"mt8", true},
        {"mt9", false}, {"mt-1", false}, {"mtx", true},   {"!mt2", false},  {"!mt9", true},
        {"!!mt9", false}, {"rtt", true}, {"!rtt", false}, {"!!rtt", true},  {"RTT", false},
        {"sm2", false}, {"nul", false},  {"", false},     {"!", true},
        {"soft", true}, {"!soft", false}, {"Soft", false},
    };
    COpenGL* gl = COpenGL::Get();
    for (const Case& c : cases)
        EXPECT_EQ(gl->TestCapability(c.word), c.expected) << c.word;
    EXPECT_FALSE(gl->TestCapability(nullptr));
}

// Lists of words as data documents write them; materials and the application
// object both read them here, so both choose the same variant.
TEST(OpenGL, CapabilityListsAreTrimmedWordByWord)
{
    REQUIRE_GL();
    // Every word between commas must hold. Empty words are skipped, although TestCapability("")
    // alone is false, so ",," passes. Blanks are trimmed only at a word's ends: "r tt" stays an
    // unknown word and fails the list.
    const std::pair<const char*, bool> cases[] = {
        {"", true},          {" ", true},           {",,", true},          {"rtt", true},
        {"rtt,mt2", true},   {"rtt, mt2", true},    {" rtt ,\tmt2 ", true}, {"rtt, mt9", false},
        {"mt9, rtt", false}, {"rtt, !rtt", false},  {"rtt,,mt2,", true},   {"rtt, r tt", false},
    };
    for (const auto& [list, expected] : cases)
        EXPECT_EQ(COpenGL::Get()->TestCapabilities(list), expected) << list;
}

TEST(OpenGL, LodBiasIsSetAndRestoredEvenWhenNegative)
{
    REQUIRE_GL();
    CGraphics::Get()->ResetStateCache(); // unit 0 active
    ASSERT_EQ(COpenGL::GetLodBias(), 0.0f);

    // Already in force: nothing to restore.
    EXPECT_FALSE(COpenGL::SetLodBias(0.0f).has_value());

    const std::optional<float> outer = COpenGL::SetLodBias(-0.5f);
    // Stops here on failure, because reading an empty optional is undefined. The saved 0 is a real
    // value, distinct from "nothing to restore".
    ASSERT_TRUE(outer.has_value());
    EXPECT_EQ(*outer, 0.0f);
    EXPECT_EQ(GlLodBias(), -0.5f);

    // Nested work saves the negative bias and gets it back.
    const std::optional<float> inner = COpenGL::SetLodBias(1.0f);
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(*inner, -0.5f);
    EXPECT_EQ(GlLodBias(), 1.0f);
    // Restores run in reverse order of the sets: inner brings back -0.5, and only then may outer
    // bring back 0.
    COpenGL::RestoreLodBias(inner);
    EXPECT_EQ(GlLodBias(), -0.5f);
    EXPECT_EQ(COpenGL::GetLodBias(), -0.5f);

    COpenGL::RestoreLodBias(std::nullopt); // nothing changed: nothing happens
    EXPECT_EQ(GlLodBias(), -0.5f);

    COpenGL::RestoreLodBias(outer);
    EXPECT_EQ(GlLodBias(), 0.0f);
    EXPECT_EQ(COpenGL::GetLodBias(), 0.0f);
    EXPECT_FALSE(COpenGL::CheckError());
}
