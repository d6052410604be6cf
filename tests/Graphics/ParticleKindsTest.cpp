// Single-sprite particles: kinds made by name, the sparkle's waves and
// threshold, and the entice blob's cycles, read back from a real GL.
#include "MaterialFixture.h"

#include "Core/MersenneTwister.h"
#include "Core/XmlNode.h"
#include "Graphics/Particle.h"
#include "Graphics/ParticleEntice.h"
#include "Graphics/ParticleSparkle.h"
#include "Graphics/View.h"

#include <algorithm>
#include <cmath>

namespace
{
class ParticleKindsTest : public CMaterialFixture
{
protected:
    void SetUp() override
    {
        CMaterialFixture::SetUp();
        GlobalRandom().Seed(99);
        WriteSolid("dot", 0xffffffff);
    }

    static CRefPtr<CParticle> FromText(const std::string& text)
    {
        CXmlHandle handle;
        if (!CXmlNode::ParseText(handle, text, false))
            return CRefPtr<CParticle>();
        return CParticle::CreateFromElement(*handle.Root());
    }

    // Draws the particle at a time on a black screen; the grey level at (x, y).
    int DrawnAt(CParticle& particle, int64_t now, int x, int y)
    {
        ClearScreen(0x000000);
        CView screen = CView::PushScreen();
        particle.Update(now);
        return static_cast<int>(Pixel(x, y) >> 24);
    }
};
} // namespace

TEST_F(ParticleKindsTest, KindsAreMadeByNameIgnoringCase)
{
    EXPECT_TRUE(dynamic_cast<CParticleSparkle*>(FromText("<p type=\"sparkle\" />").Get()));
    EXPECT_TRUE(dynamic_cast<CParticleEntice*>(FromText("<p type=\"ENTICE\" />").Get()));
    EXPECT_FALSE(FromText("<p type=\"Spark\" />"));
    EXPECT_FALSE(FromText("<p />"));
    EXPECT_TRUE(CParticle::CreateByName("Sparkle"));
    EXPECT_FALSE(CParticle::CreateByName(""));
}

TEST_F(ParticleKindsTest, ASparkleShowsOnlyAboveItsThreshold)
{
    CRefPtr<CParticle> made = FromText("<p type=\"Sparkle\" position=\"20,30\" radius=\"4\" material=\"dot\" "
                                       "uvs=\"0,0,0.5\" frequency=\"1\" threshold=\"0.5,1\" />");
    auto* sparkle = dynamic_cast<CParticleSparkle*>(made.Get());
    ASSERT_TRUE(sparkle);
    EXPECT_EQ(sparkle->position, Vector2<float>(20.0f, 30.0f));
    EXPECT_EQ(sparkle->GetQuad().GetQuadRect(0), Vector4<float>(-4.0f, -4.0f, 4.0f, 4.0f));
    EXPECT_EQ(sparkle->GetQuad().GetQuadUVRect(0, 0), Vector4<float>(0.0f, 0.0f, 0.5f, 0.5f));
    ASSERT_EQ(sparkle->GetWaves().size(), 1u);

    // One wave a second: hidden half of every second, full once a second.
    int shown = 0;
    float peak = 0.0f;
    for (int64_t ms = 0; ms < 1000; ++ms)
    {
        const float alpha = sparkle->AlphaOf(sparkle->WaveAt(ms));
        shown += alpha > 0.0f;
        peak = std::max(peak, alpha);
    }
    EXPECT_NEAR(shown, 500, 2);
    EXPECT_GT(peak, 0.999f);
    EXPECT_EQ(sparkle->AlphaOf(0.5f) > 0.0f, false);

    // Equal ends switch hard.
    CRefPtr<CParticle> hard = FromText("<p type=\"sparkle\" threshold=\"0.5\" />");
    auto* h = dynamic_cast<CParticleSparkle*>(hard.Get());
    EXPECT_EQ(h->AlphaOf(0.6f), 1.0f);
    EXPECT_FALSE(h->AlphaOf(0.4f) > 0.0f);
    EXPECT_FALSE(h->AlphaOf(0.5f) > 0.0f);

    // Without waves and with threshold 0 to 1 it is always there, in full.
    CRefPtr<CParticle> steady =
        FromText("<p type=\"sparkle\" position=\"32\" radius=\"5\" material=\"dot\" threshold=\"0,1\" />");
    EXPECT_EQ(DrawnAt(*steady, 0, 32, 32), 255);
    EXPECT_EQ(DrawnAt(*steady, 12345, 35, 35), 255);
    EXPECT_EQ(DrawnAt(*steady, 12345, 40, 32), 0);
    EXPECT_NEAR(dynamic_cast<CParticleSparkle*>(steady.Get())->GetQuad().rotation, 0.0f, 1e-4f);
}

TEST_F(ParticleKindsTest, AnEnticeBlobWaitsOneCycleThenPulsesOncePerPeriod)
{
    install.Write("data/rules.xml", "<rules><particles><entice material=\"dot\" radius=\"9\" period=\"1\" "
                                    "uvs=\"0,0,1,1\" /></particles></rules>");
    CRefPtr<CParticle> made = CParticle::CreateByName("entice");
    auto* entice = dynamic_cast<CParticleEntice*>(made.Get());
    ASSERT_TRUE(entice);
    EXPECT_FLOAT_EQ(entice->GetPeriod(), 1.0f);
    entice->position = Vector2<float>(32.0f, 32.0f);

    // The first cycle starts somewhere inside itself and shows nothing.
    int64_t now = 5000;
    while (entice->IsWaiting())
    {
        ASSERT_LT(now, 7000);
        EXPECT_EQ(DrawnAt(*entice, now, 32, 32), 0) << now;
        now += 10;
    }
    const int64_t cycle = now - 10; // the call that started the new cycle
    for (int round = 0; round < 3; ++round)
    {
        const int64_t start = cycle + 1000 * round;
        SCOPED_TRACE(round);
        // Half-way through, the blob is fully there within a third of its
        // radius of its position.
        const Vector2<float> offset = entice->GetOffset();
        EXPECT_LE(std::fabs(offset.x), 3.0f);
        EXPECT_LE(std::fabs(offset.y), 3.0f);
        EXPECT_NEAR(DrawnAt(*entice, start + 250, 32, 32), 128, 3);
        EXPECT_EQ(DrawnAt(*entice, start + 500, 32, 32), 255);
        EXPECT_NEAR(DrawnAt(*entice, start + 750, 32, 32), 128, 3);
        EXPECT_EQ(DrawnAt(*entice, start + 1000, 32, 32), 0); // a new cycle begins
        if (round == 0)
        {
            EXPECT_NE(entice->GetOffset(), offset);
        }
    }
}
