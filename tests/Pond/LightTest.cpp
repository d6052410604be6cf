// Light on the pond read back as pixels: rays pulse with their waves and
// move with their layer; the entice rings fade in on the enticed cells by
// their lit flag, whatever the number of effects, and fade out again.
#include "LifeFixture.h"

#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"
#include "Pond/Entice.h"
#include "Pond/LayerParticles.h"
#include "Pond/LayerRays.h"
#include "Pond/Pond.h"
#include "Pond/Ray.h"

#include <cmath>

namespace
{
int Red(uint32_t pixel)
{
    return static_cast<int>(pixel >> 24 & 0xff);
}

class Light : public CLifeFixture
{
protected:
    CRefPtr<CRay> MakeRay(const std::string& attributes)
    {
        CXmlHandle handle;
        EXPECT_TRUE(CXmlNode::ParseText(handle, "<ray material=\"white\" " + attributes + " />", false));
        return CRay::CreateFromElement(*handle.Root());
    }
};

TEST_F(Light, ARayIsAQuadAlongItsAngle)
{
    // Down the board from (4, 1), two cells wide and five long, then turned
    // a quarter to lie along -x from (4, 6).
    CRefPtr<CRay> ray = MakeRay("position=\"4,1\" length=\"5\" width=\"1\" alpha=\"1\"");
    ClearScreen(0x000000);
    ray->Draw(0);
    EXPECT_EQ(CellPixel(4.0f, 3.0f), 0xffffff00u);
    EXPECT_EQ(CellPixel(3.2f, 5.8f), 0xffffff00u);
    EXPECT_EQ(CellPixel(4.0f, 6.5f), 0x00000000u);
    EXPECT_EQ(CellPixel(5.5f, 3.0f), 0x00000000u);

    ray->position = Vector2<float>(4.0f, 6.0f);
    ray->angle = 90.0f;
    ClearScreen(0x000000);
    ray->Draw(0);
    EXPECT_EQ(CellPixel(2.0f, 6.0f), 0xffffff00u);
    EXPECT_EQ(CellPixel(5.0f, 6.0f), 0x00000000u);
    EXPECT_EQ(CellPixel(4.0f, 3.0f), 0x00000000u);
}

TEST_F(Light, ARayPulsesWithItsWaves)
{
    // One wave of 0.5 Hz from alpha 0 to 1: dark at its trough, white at its
    // crest a second later, half way between.
    CRefPtr<CRay> ray = MakeRay("position=\"4,1\" length=\"5\" width=\"1\" alpha=\"0,1\" frequency=\"0.5\"");
    ASSERT_EQ(ray->waves.size(), 1u);
    ray->waves[0].second = 270.0f;
    EXPECT_NEAR(ray->Pulse(0), 0.0f, 1e-6f);
    EXPECT_NEAR(ray->Pulse(1000), 1.0f, 1e-6f);
    EXPECT_NEAR(ray->Pulse(2000), 0.0f, 1e-6f);
    ClearScreen(0x000000);
    ray->Draw(0);
    EXPECT_EQ(CellPixel(4.0f, 3.0f), 0x00000000u);
    ClearScreen(0x000000);
    ray->Draw(1000);
    EXPECT_EQ(CellPixel(4.0f, 3.0f), 0xffffff00u);
    ClearScreen(0x000000);
    ray->Draw(500);
    EXPECT_NEAR(Red(CellPixel(4.0f, 3.0f)), 128, 2);

    // Two waves: the product, 1 only where both crest.
    CRefPtr<CRay> two = MakeRay("frequency=\"1,2\"");
    ASSERT_EQ(two->waves.size(), 2u);
    two->waves[0].second = 0.0f;
    two->waves[1].second = 0.0f;
    EXPECT_NEAR(two->Pulse(250), 0.5f, 1e-6f); // 1 times (sin 180 + 1) / 2
    EXPECT_NEAR(two->Pulse(0), 0.25f, 1e-6f);

    // Width from -1 to 1: nothing shows while the pulse is at most one half.
    CRefPtr<CRay> thin = MakeRay("position=\"4,1\" length=\"5\" width=\"-1,1\" alpha=\"1\" frequency=\"0.5\"");
    thin->waves[0].second = 270.0f;
    ClearScreen(0x000000);
    thin->Draw(400); // pulse (1 - cos 72) / 2 < 0.5
    EXPECT_EQ(CellPixel(4.0f, 3.0f), 0x00000000u);
    ClearScreen(0x000000);
    thin->Draw(1000);
    EXPECT_EQ(CellPixel(4.0f, 3.0f), 0xffffff00u);
}

TEST_F(Light, RaysMoveWithTheirLayerAndStayPutWhenNotNudgeable)
{
    WritePond("rays", "<pond><treatment><layer type=\"rays\" name=\"rays\" wind=\"0\">"
                      "<ray material=\"white\" position=\"2,1\" length=\"5\" width=\"0.5\" alpha=\"1\" />"
                      "</layer></treatment></pond>");
    CRefPtr<CPond> pond = CPond::Create("rays");
    CLayer* layer = pond->FindLayer("rays");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(std::string(layer->GetClassName()), "CLayerRays");
    ClearScreen(0x000000);
    pond->SetOffset(Vector2<float>(3.0f, 0.0f));
    pond->Draw();
    EXPECT_EQ(CellPixel(5.0f, 3.0f), 0xffffff00u);
    EXPECT_EQ(CellPixel(2.0f, 3.0f), 0x00000000u);

    // The puzzle shifts its view by (1, 0): a layer that is not nudgeable
    // is drawn that much back, so it stays still on screen.
    CPondCreatures::Get().viewShift = [](Vector2<float>& shift) {
        shift = Vector2<float>(1.0f, 0.0f);
        return true;
    };
    EXPECT_EQ(CLayerParticles::ItemOffset(*layer), Vector2<float>(2.0f, 0.0f));
}

class Entice : public CLifeFixture
{
protected:
    void SetUp() override
    {
        CLifeFixture::SetUp();
        WriteLifeRules("<entice fadein=\"0.1\" radiusout=\"2\" radiusin=\"1\" count=\"0,0\" />");
        // The rings take the glow colour of the last board loaded.
        WritePond("glow", "<pond><treatment><layer type=\"Board\" glowcolour=\"0.5,0.5,0.4,1\" />"
                          "</treatment></pond>");
        CPond::Create("glow");
        entice = CEntice::Get();
    }
    void DrawRings()
    {
        ClearScreen(0x000000);
        entice->Draw();
    }
    CEntice* entice = nullptr;
};

TEST_F(Entice, RingsFadeInOnTheCellsByTheirLitFlagAndFadeOut)
{
    // No effects per cell: the rings still come, by the lit flag.
    entice->Start({Vector2<float>(2.5f, 2.5f), Vector2<float>(5.5f, 5.5f)});
    EXPECT_TRUE(entice->IsLit());
    ASSERT_EQ(entice->GetRings().size(), 2u);
    EXPECT_TRUE(entice->GetKnobEffects().empty());
    // The first update uses the fade before it: out at radius 2, unseen.
    entice->Update(0.05f);
    EXPECT_EQ(entice->GetRings()[0].scale, Vector2<float>(2.0f, 2.0f));
    DrawRings();
    EXPECT_EQ(CellPixel(2.5f, 2.5f), 0x00000000u);
    for (int i = 0; i < 4; ++i)
        entice->Update(0.05f);
    EXPECT_EQ(entice->GetFade(), 1.0f);
    EXPECT_EQ(entice->GetRings()[0].scale, Vector2<float>(1.0f, 1.0f));
    DrawRings();
    // The glow colour (0.5, 0.5, 0.4) where a ring lies; nothing between.
    const uint32_t lit = CellPixel(2.5f, 2.5f);
    EXPECT_NEAR(Red(lit), 128, 2);
    EXPECT_NEAR(static_cast<int>(lit >> 8 & 0xff), 102, 2);
    EXPECT_NEAR(Red(CellPixel(5.5f, 5.5f)), 128, 2);
    EXPECT_EQ(CellPixel(4.0f, 4.0f), 0x00000000u);

    // Let go: the rings shrink and fade from where they were, then go.
    entice->Start({});
    EXPECT_FALSE(entice->IsLit());
    entice->Update(0.025f);
    entice->Update(0.025f);
    EXPECT_NEAR(entice->GetFade(), 0.5f, 1e-6f);
    entice->Update(0.025f);
    EXPECT_FLOAT_EQ(entice->GetRings()[0].scale.x, 0.5f); // smoothstep(0.5) of radius 1
    DrawRings();
    // Half the glow colour, alpha too: a quarter of its red on black.
    EXPECT_NEAR(Red(CellPixel(2.5f, 2.5f)), 32, 2);
    entice->Update(0.025f);
    EXPECT_TRUE(entice->GetRings().empty());
    DrawRings();
    EXPECT_EQ(CellPixel(2.5f, 2.5f), 0x00000000u);
}

TEST_F(Entice, ALetGoSoonAfterAGrabFadesFromTheFadeReached)
{
    entice->Start({Vector2<float>(2.5f, 2.5f)});
    entice->Update(0.025f);
    EXPECT_NEAR(entice->GetFade(), 0.25f, 1e-6f);
    entice->Start({});
    entice->Update(0.025f);
    EXPECT_NEAR(entice->GetFade(), 0.0f, 1e-6f);
    EXPECT_TRUE(entice->GetRings().empty());
}
} // namespace
