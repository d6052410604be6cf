// Timed fades on the stepped frame clock, fades timed by a rule that is
// reloaded, and the texture-coordinate wobble.
#include "InstallDir.h"

#include "Core/FrameClock.h"
#include "Core/Rules.h"
#include "Core/XmlNode.h"
#include "Graphics/Transition.h"
#include "Graphics/UvAnim.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class TransitionTest : public ::testing::Test
{
protected:
    void SetUp() override { CFrameClock::SetTicks(10000); }
    void At(int64_t ms) { CFrameClock::SetTicks(10000 + ms); }
};
} // namespace

TEST_F(TransitionTest, AFadeRunsOverItsDurationAndTurnsWithoutAJump)
{
    CTransition fade(2.0f);
    EXPECT_EQ(fade.Value(), 0.0f); // made complete and out
    fade.SetDirection(1.0f);
    const struct
    {
        int64_t at;
        float value;
    } rising[] = {{0, 0.0f}, {500, 0.25f}, {1000, 0.5f}, {2000, 1.0f}, {5000, 1.0f}};
    for (const auto& c : rising)
    {
        At(c.at);
        EXPECT_FLOAT_EQ(fade.Value(), c.value) << c.at;
    }

    // Out from full: 1.5 s later it reads 0.25; turned in there it goes on
    // from 0.25 and needs the remaining 1.5 s.
    At(0);
    fade.Snap(1.0f);
    EXPECT_EQ(fade.Value(), 1.0f);
    fade.SetDirection(0.0f);
    At(1500);
    EXPECT_FLOAT_EQ(fade.Value(), 0.25f);
    fade.SetDirection(1.0f);
    EXPECT_FLOAT_EQ(fade.Value(), 0.25f);
    At(2250);
    EXPECT_FLOAT_EQ(fade.Value(), 0.625f);
    At(3000);
    EXPECT_FLOAT_EQ(fade.Value(), 1.0f);
    // The same direction again changes nothing; Toggle turns it.
    fade.SetDirection(1.0f);
    EXPECT_FLOAT_EQ(fade.Value(), 1.0f);
    fade.Toggle();
    At(3500);
    EXPECT_FLOAT_EQ(fade.Value(), 0.75f);
    EXPECT_FLOAT_EQ(fade.SmoothValue(), 0.75f * 0.75f * (3.0f - 1.5f));

    // A fade of no duration is complete once any time has passed.
    CTransition instant(0.0f);
    instant.SetDirection(1.0f);
    At(3501);
    EXPECT_EQ(instant.Value(), 1.0f);
    instant.SetDirection(0.0f);
    At(3502);
    EXPECT_EQ(instant.Value(), 0.0f);
}

TEST_F(TransitionTest, AFadeTimedByARuleFollowsTheRules)
{
    CInstallDir install("transitiontest");
    install.Write("data/rules.xml", "<rules><ui fliptime=\"1\" /></rules>");
    CTransition fade(std::string("ui/fliptime"));
    EXPECT_EQ(fade.GetSeconds(), 1.0f);
    // A copy keeps reading the rule, not the original's own field.
    CTransition copy = fade;
    copy.SetDirection(1.0f);
    At(500);
    EXPECT_FLOAT_EQ(copy.Value(), 0.5f);

    // Reloaded rules reach fades already made.
    install.Write("data/rules.xml", "<rules><ui fliptime=\"2\" /></rules>");
    ASSERT_TRUE(CRules::Get()->Load());
    EXPECT_EQ(fade.GetSeconds(), 2.0f);
    EXPECT_FLOAT_EQ(copy.Value(), 0.25f);

    // A name the rules lack reads 0, at one address for good.
    float* missing = &CRules::Get()->FindFloat("ui/nosuchtime");
    EXPECT_EQ(*missing, 0.0f);
    EXPECT_EQ(&CRules::Get()->FindFloat("ui/nosuchtime"), missing);
    EXPECT_EQ(CTransition(std::string("ui/nosuchtime")).GetSeconds(), 0.0f);
}

TEST(UvAnim, ReadsItsWavesAndMovesTheRectangleAsAWhole)
{
    const struct
    {
        const char* element;
        int unit;
        Vector4<float> uvs;
        float amplitude;
        std::vector<Vector2<float>> waves;
    } cases[] = {
        {"<a />", 0, {0, 0, 1, 1}, 0.0f, {}},
        {"<a unit=\"1\" uvs=\"0.25\" translate=\"0.01,0.5\" />", 1, {0.25f, 0.25f, 0.25f, 0.25f}, 0.01f, {{0.5f, 0.5f}}},
        {"<a uvs=\"0,0.5,1\" translate=\"0.01,0.5,0.25,2\" />", 0, {0, 0.5f, 1, 1}, 0.01f, {{0.5f, 0.25f}, {2, 2}}},
        {"<a uvs=\"#ff0000ff\" translate=\"0.2\" />", 0, {1, 0, 0, 1}, 0.2f, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        CXmlHandle handle;
        ASSERT_TRUE(CXmlNode::ParseText(handle, c.element, false));
        CUvAnim anim;
        anim.Load(*handle.Root());
        EXPECT_EQ(anim.unit, c.unit);
        EXPECT_EQ(anim.uvs, c.uvs);
        EXPECT_FLOAT_EQ(anim.amplitude, c.amplitude);
        EXPECT_EQ(anim.waves, c.waves);
    }

    CUvAnim anim;
    anim.uvs = Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f);
    anim.amplitude = 0.1f;
    anim.waves = {{1.0f, 1.0f}, {0.5f, 2.0f}};
    // At 250 ms: cos(90°) + cos(45°) across, sin(90°) + sin(180°) down.
    const Vector4<float> moved = anim.OffsetAt(250.0);
    const float dx = 0.1f * (0.0f + std::sqrt(0.5f));
    const float dy = 0.1f * (1.0f + 0.0f);
    EXPECT_NEAR(moved.x, dx, 1e-6f);
    EXPECT_NEAR(moved.z, 1.0f + dx, 1e-6f);
    EXPECT_NEAR(moved.y, dy, 1e-6f);
    EXPECT_NEAR(moved.w, 1.0f + dy, 1e-6f);
    // Without amplitude the rectangle stays put.
    anim.amplitude = 0.0f;
    EXPECT_EQ(anim.OffsetAt(250.0), anim.uvs);
}
