// Ponds and their layers: what a small pond document builds (kinds, order,
// placement, fit, treatments, light), how layers are placed against the
// view, the wobble, the scroll and the spring on a stepped clock.
#include "PondFixture.h"
#include "WarningLines.h"

#include "Core/FrameClock.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"
#include "Pond/Layer.h"
#include "Pond/LayerBoard.h"
#include "Pond/Pond.h"
#include "Pond/WrapDegrees.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Builds pond documents from strings, loads them with CPond::Create and checks the layers,
// warnings, pixels and offsets that result. The three solid textures written here are what the
// documents name as materials, so they must exist before a pond is made. Movement is stepped by
// hand, through Update or the frame clock's ticks, so no result depends on real time. At the end
// of the file, the shipped ponds are compared as XML text and the angle wrapping is checked, both
// without this fixture.
class Ponds : public CPondFixture
{
protected:
    void SetUp() override
    {
        // The base goes first: it empties the creature hooks, puts back the 8 by 8 view and writes
        // the rules.
        CPondFixture::SetUp();
        // Texels are written as 0xRRGGBBAA but the screen is read back as 0xRRGGBB00, so red goes
        // in as ff0000ff and is expected as ff000000.
        WriteSolid("white", 0xffffffff);
        WriteSolid("red", 0xff0000ff);
        WriteSolid("blue", 0x0000ffff);
    }
};

TEST_F(Ponds, LayersAreBuiltInDocumentOrderAndPlaced)
{
    // The first treatment asks for a capability that is not met, so its layer is never built and
    // the second is used. Layer types match in any case ("plane", "PLANE") and the unknown type is
    // dropped, which leaves three layers of the four listed.
    WritePond("small", "<pond>"
                       "<audio music=\"music-pond\" />"
                       "<treatment caps=\"mt99\"><layer type=\"Plane\" name=\"never\" /></treatment>"
                       "<treatment lightvector=\"0.6\">"
                       "<layer type=\"plane\" name=\"water\" material=\"blue\" fit=\"tiled\" wind=\"0.5\" />"
                       "<layer type=\"Nonsense\" name=\"skipped\" />"
                       "<layer type=\"PLANE\" name=\"leaf\" material=\"red\" placement=\"2,2,2,1\" height=\"0.5\" />"
                       "<layer type=\"Board\" name=\"board\" />"
                       "</treatment></pond>");
    CRefPtr<CPond> pond = CPond::Create("small");
    EXPECT_EQ(CPond::GetCurrent(), pond.Get());
    EXPECT_EQ(pond->GetMusicName(), "music-pond");
    ASSERT_EQ(pond->GetLayers().size(), 3u);
    EXPECT_EQ(pond->GetLayers()[0]->GetName(), "water");
    EXPECT_EQ(pond->GetLayers()[1]->GetName(), "leaf");
    EXPECT_EQ(pond->GetLayers()[2]->GetClassName(), "CLayerBoard");
    // Names, unlike types, are matched with their case.
    EXPECT_EQ(pond->FindLayer("Leaf"), nullptr);
    // The single number 0.6 fills all three components and the vector is then brought to length
    // one: 0.6 / (0.6 * sqrt(3)) = 0.57735.
    EXPECT_NEAR(CPond::GetLightVector().x, 0.57735f, 1e-4f);

    // The leaf keeps its placement; the water covers the view, tiled.
    EXPECT_EQ(pond->FindLayer("leaf")->GetQuads().GetQuadRect(0), Vector4<float>(2, 2, 4, 3));
    // GetRect holds a position and a size, GetQuadRect two corners: the leaf's placement 2,2,2,1
    // gives the quad 2,2,4,3.
    EXPECT_EQ(pond->FindLayer("water")->GetRect(), Vector4<float>(0, 0, 8, 8));

    // Drawn in order: the red leaf lies over the blue water.
    ClearScreen(0x000000);
    pond->Draw();
    EXPECT_EQ(CellPixel(3.0f, 2.5f), 0xff000000u);
    EXPECT_EQ(CellPixel(6.0f, 6.0f), 0x0000ff00u);

    // Scrolling moves each layer by its height.
    pond->SetOffset(Vector2<float>(2.0f, 0.0f));
    // Offset 2 times height 0.5 moves the leaf by 1, so it now spans x from 3 to 5.
    EXPECT_EQ(pond->FindLayer("leaf")->GetOffset(), Vector2<float>(1.0f, 0.0f));
    ClearScreen(0x000000);
    pond->Draw();
    EXPECT_EQ(CellPixel(4.5f, 2.5f), 0xff000000u);
    // This point was inside the leaf before the scroll; the water shows here now that the leaf has
    // left it.
    EXPECT_EQ(CellPixel(2.5f, 2.5f), 0x0000ff00u);
}

// Three ways to end up with no layers: no file at all, a document whose only treatment is not
// chosen, and XML cut off in the middle of a tag. Create still hands back a pond each time, so
// callers need no null check for these.
TEST_F(Ponds, MissingOrUnusableDocumentsGiveAnEmptyPond)
{
    WritePond("nothing", "<pond><treatment caps=\"wobbly\"><layer type=\"Plane\" /></treatment></pond>");
    WritePond("broken", "<pond><treatment><layer type=\"Plane\"");
    for (const char* name : {"absent", "nothing", "broken"})
    {
        CRefPtr<CPond> pond = CPond::Create(name);
        ASSERT_TRUE(pond);
        EXPECT_TRUE(pond->GetLayers().empty()) << name;
        // An empty pond must take the same calls as a full one.
        pond->Update(0.1f);
        pond->Draw();
    }
}

TEST_F(Ponds, ABrokenPondIsSaidOnceHoweverManyPuzzlesLoadIt)
{
    WritePond("broken", "<pond><treatment><layer type=\"Plane\"");
    WritePond("odd", "<pond><treatment><layer type=\"Teapot\" /></treatment></pond>");
    // Made before the first load, so that it catches the lines that load writes.
    CWarningLines lines;
    for (int puzzle = 0; puzzle < 3; ++puzzle)
        for (const char* name : {"broken", "odd"})
            CPond::Create(name);
    const std::vector<std::string> said = lines.Take();
    // Six loads, two lines: one for each bad document, not one for each load.
    ASSERT_EQ(said.size(), 2u);
    // Only the start is compared, as the rest is the parser's own wording; rfind from position 0
    // finds the text there or not at all.
    EXPECT_EQ(said[0].rfind("pond \"broken\" (pond/broken.xml): ", 0), 0u) << said[0];
    EXPECT_EQ(said[1], "pond \"odd\" (pond/odd.xml): a layer of type \"Teapot\" is not a kind of layer; skipped");
}

// A light of no length would leave every lit leaf dark: it is said, and the
// default light shines.
// A light of no length would leave every lit leaf dark: it is said, and the
// default light shines.
TEST_F(Ponds, LightVectorDefaultsAndZero)
{
    // An empty list means that the treatment must load without a word: leaving the light out is
    // fine, giving one of no length is not.
    const struct
    {
        const char* treatment;
        std::vector<std::string> said;
    } cases[] = {
        {"<treatment />", {}},
        {"<treatment lightvector=\"0,-0,0\" />",
         {"pond/plain.xml: <treatment> \"lightvector\" is \"0,-0,0\", a direction of no length; using "
          "-0.3,0.15,-0.2"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.treatment);
        // A new collector for each case, so that the lines of one are not counted in the next.
        CWarningLines lines;
        WritePond("plain", std::string("<pond>") + c.treatment + "</pond>");
        CPond::Create("plain");
        const Vector3<float>& light = CPond::GetLightVector();
        // The default -0.3,0.15,-0.2 has length sqrt(0.1525) = 0.3905, and -0.3 / 0.3905 =
        // -0.7682. Both cases must end with this same light.
        EXPECT_NEAR(light.x, -0.7682f, 1e-4f);
        EXPECT_NEAR(light.y, 0.3841f, 1e-4f);
        EXPECT_NEAR(light.z, -0.5121f, 1e-4f);
        EXPECT_EQ(lines.Get(), c.said);
    }
}

TEST_F(Ponds, FitModesAgainstALandscapeView)
{
    // A view wider than it is high tells the fits apart, which the square default view could not.
    // SetUp puts the 8 by 8 view back for the next test.
    CView::Default().ApplyOrtho(Vector4<int>(0, 0, 64, 64), Vector4<float>(0.0f, 0.0f, 480.0f, 320.0f));
    WritePond("fits", "<pond><treatment>"
                      "<layer type=\"Plane\" name=\"cover\" material=\"blue\" />"
                      "<layer type=\"Plane\" name=\"tiled\" material=\"blue\" fit=\"tiled\" />"
                      "<layer type=\"Plane\" name=\"tiledy\" material=\"blue\" fit=\"tiled-y\" />"
                      "<layer type=\"Plane\" name=\"Exact\" material=\"blue\" fit=\"Exact\" />"
                      "<layer type=\"Plane\" name=\"corner\" material=\"blue\" fit=\"topright\" placement=\"500,-10,40,40\" />"
                      "<layer type=\"Plane\" name=\"pushed\" material=\"blue\" fit=\"bottomleft\" placement=\"10,100,40,40\" />"
                      "</treatment></pond>");
    CRefPtr<CPond> pond = CPond::Create("fits");
    const Vector4<float> cover = pond->FindLayer("cover")->GetRect();
    // With no fit given, the layer becomes a square as wide as the view's longer side, 480, and is
    // centred: y = (320 - 480) / 2 = -80, so its top and bottom run out of view.
    EXPECT_NEAR(cover.y, -80.0f, 1e-3f);
    EXPECT_EQ(Vector3<float>(cover.x, cover.z, cover.w), Vector3<float>(0, 480, 480));
    // Tiled fills the view and repeats the picture instead of enlarging it. One tile is 320 wide,
    // so 480 shows 1.5 tiles, centred: u runs from -0.25 to 1.25.
    EXPECT_EQ(pond->FindLayer("tiled")->GetQuads().GetQuadUVRect(0, 0), Vector4<float>(-0.25f, 0, 1.25f, 1));
    // Here the height alone sets the size: a square of 320, centred at x = (480 - 320) / 2 = 80,
    // with the picture shown once.
    EXPECT_EQ(pond->FindLayer("tiledy")->GetRect(), Vector4<float>(80, 0, 320, 320));
    EXPECT_EQ(pond->FindLayer("tiledy")->GetQuads().GetQuadUVRect(0, 0), Vector4<float>(0, 0, 1, 1));
    // "Exact" with a capital is the cover fit, and not nudgeable.
    EXPECT_EQ(pond->FindLayer("Exact")->GetFit(), CLayer::kFitCover);
    EXPECT_FALSE(pond->FindLayer("Exact")->IsNudgeable());
    // A corner fit moves a layer only if it falls short of its corner. This one already reaches
    // past the right edge (540 against 480) and the top (-10), so it stays where it was placed.
    EXPECT_EQ(pond->FindLayer("corner")->GetRect(), Vector4<float>(500, -10, 40, 40));
    // This one falls short on both sides: x goes from 10 to 0, and y from 100 to 280 so that its
    // bottom meets 320.
    EXPECT_EQ(pond->FindLayer("pushed")->GetRect(), Vector4<float>(0, 280, 40, 40));
}

TEST_F(Ponds, SharedAttributeReading)
{
    WritePond("values", "<pond><treatment>"
                        "<layer type=\"Plane\" name=\"a\" material=\"blue\" colour=\"0.5\" wind=\"0.3\" spring=\"1,0\" />"
                        "<layer type=\"Plane\" name=\"b\" material=\"blue\" colour=\"1,0\" nudgeable=\"TRUE\" />"
                        "<layer type=\"Plane\" name=\"c\" material=\"blue\" colour=\"#ff000080\" nudgeable=\"0\" fit=\"exact\" />"
                        "</treatment></pond>");
    CRefPtr<CPond> pond = CPond::Create("values");
    CLayer* a = pond->FindLayer("a");
    // One number fills all four components, alpha included; the pair 1,0 on layer "b" gives
    // 1,0,0,0.
    EXPECT_EQ(a->GetQuads().GetColour(), Vector4<float>(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(a->GetWind(), Vector2<float>(0.3f, 0.3f));
    EXPECT_EQ(a->GetSpring(), Vector2<float>(1.0f, 0.0f));
    EXPECT_EQ(pond->FindLayer("b")->GetQuads().GetColour(), Vector4<float>(1, 0, 0, 0));
    // Yes or no values are read in any case, unlike the names of the fits.
    EXPECT_TRUE(pond->FindLayer("b")->IsNudgeable());
    EXPECT_FALSE(pond->FindLayer("c")->IsNudgeable());
    // The last pair of hex digits is the alpha: 0x80 is 128 of 255.
    EXPECT_NEAR(pond->FindLayer("c")->GetQuads().GetColour().w, 128.0f / 255.0f, 1e-6f);
}

TEST_F(Ponds, WobbleScrollAndSpringOnASteppedClock)
{
    WritePond("windy", "<pond><treatment>"
                       "<layer type=\"Plane\" name=\"leaf\" material=\"red\" placement=\"1,1,1,1\" wind=\"0.5,0.25\" spring=\"0.5\">"
                       "<wobbler unit=\"0\" translate=\"0.01,0.5,0.25,2\" />"
                       "</layer></treatment></pond>");
    // Static, so that the hook below can read it without a capture and the test can change it
    // between updates.
    static Vector2<float> spring(0.0f, 0.0f);
    CPondCreatures::Get().leafSpring = [] { return spring; };
    CRefPtr<CPond> pond = CPond::Create("windy");
    CLayer* leaf = pond->FindLayer("leaf");
    EXPECT_EQ(pond->GetWobble(), Vector2<float>(0, 0));
    EXPECT_EQ(leaf->GetOffset(), Vector2<float>(0, 0));
    ASSERT_EQ(leaf->GetWobblers().size(), 1u);
    EXPECT_EQ(leaf->GetWobblers()[0].waves.size(), 2u);

    pond->Update(1.0f);
    const float rad = 6.28318530717958647692f / 360.0f;
    // After one second the wobble is a product of two sines, here of 55 and 43 degrees: 0.819 *
    // 0.682 = 0.559. Each factor stays within one, so the wobble does too.
    EXPECT_NEAR(pond->GetWobble().x, std::sin(55 * rad) * std::sin(43 * rad), 1e-5f);
    EXPECT_NEAR(pond->GetWobble().y, std::sin(39 * rad) * std::sin(51 * rad), 1e-5f);
    // The spring is still zero, so the offset is wind times wobble alone: 0.5 * 0.559 = 0.279.
    EXPECT_NEAR(leaf->GetOffset().x, 0.5f * pond->GetWobble().x, 1e-6f);
    EXPECT_NEAR(leaf->GetOffset().y, 0.25f * pond->GetWobble().y, 1e-6f);

    // Ten minutes of 25 ms ticks with the spring swinging: everything stays
    // finite and inside its reach.
    for (int i = 0; i < 24000; ++i)
    {
        spring = Vector2<float>(std::sin(i * 0.01f) * 0.2f, std::cos(i * 0.013f) * 0.2f);
        pond->Update(0.025f);
        const Vector2<float> offset = leaf->GetOffset();
        ASSERT_TRUE(std::isfinite(offset.x) && std::isfinite(offset.y)) << i;
        // The most the leaf can move is its wind (0.5) times a wobble of 1, plus its spring factor
        // (0.5) times a swing of 0.2, which is 0.1. The last term allows for rounding.
        ASSERT_LE(std::fabs(offset.x), 0.5f + 0.1f + 1e-5f);
        ASSERT_LE(std::fabs(offset.y), 0.25f + 0.1f + 1e-5f);
    }
    const Vector4<float> uvs = leaf->GetWobblers()[0].OffsetAt(1000.0);
    // One wave stands at half a turn (-1) and the other at two whole turns (+1), so they cancel
    // and the expected shift is about zero.
    EXPECT_NEAR(uvs.x, 0.01f * (std::cos(0.5 * 6.283185307) + std::cos(2 * 6.283185307)), 1e-5f);
    pond->Draw();
}

TEST_F(Ponds, OffsetStampAndMovedRecently)
{
    WritePond("plain", "<pond><treatment /></pond>");
    CRefPtr<CPond> pond = CPond::Create("plain");
    CFrameClock::SetTicks(10000);
    EXPECT_FALSE(pond->MovedRecently());
    pond->SetOffset(Vector2<float>(1.0f, 0.0f));
    CFrameClock::SetTicks(10089);
    // The move was stamped at 10000; 89 ticks later it still counts as recent, and at 90 it no
    // longer does.
    EXPECT_TRUE(pond->MovedRecently());
    pond->SetOffset(Vector2<float>(1.0f, 0.0f)); // the same offset: no new stamp
    CFrameClock::SetTicks(10090);
    // Had the repeated offset been stamped at 10089, the move would be one tick old here and still
    // recent.
    EXPECT_FALSE(pond->MovedRecently());
}

TEST_F(Ponds, TheCurrentPondIsTheNewestMadeOrDrawnAndDiesWithIt)
{
    WritePond("plain", "<pond><treatment /></pond>");
    CRefPtr<CPond> first = CPond::Create("plain");
    CRefPtr<CPond> second = CPond::Create("plain");
    EXPECT_EQ(CPond::GetCurrent(), second.Get());
    first->Draw();
    EXPECT_EQ(CPond::GetCurrent(), first.Get());
    // The current pond is not kept alive by being current. When it goes, the answer is null,
    // although the second pond still exists.
    first.Reset();
    EXPECT_EQ(CPond::GetCurrent(), nullptr);
}

// An element and everything under it as one line of text, leaving out the
// shafts of light (the "ray" children of a Rays layer), which are collected
// apart.
std::string Flatten(const CXmlNode& node, std::vector<std::string>& rays)
{
    // Names, attributes and children go into the text; character data does not, so a difference
    // there would go unseen.
    std::string text = "<" + node.Name();
    for (const auto& [name, value] : node.Attributes())
        text += " " + name + "=" + value;
    text += ">";
    // The count comes before at(), which throws for an attribute that is not there.
    const bool raysLayer = node.Name() == "layer" && node.Attributes().count("type") &&
                           node.Attributes().at("type") == "Rays";
    for (CXmlNode& child : node.Children())
    {
        // Flattened before it is sorted out, so shafts found deeper down land in the same list.
        const std::string flat = Flatten(child, rays);
        if (raysLayer && child.Name() == "ray")
            rays.push_back(flat);
        else
            text += flat;
    }
    return text + "</" + node.Name() + ">";
}

// Each shipped pond has a second treatment for a software rasteriser that
// must stay the pond of the first, only with fewer of its shafts of light:
// an edit made to one treatment alone would show players a different pond
// depending on their GL.
TEST(ShippedPonds, TheSoftwareTreatmentIsTheFullOneWithFewerShaftsOfLight)
{
    int ponds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(FROG_TEST_DATA_DIR) + "/pond"))
    {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream file(entry.path());
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        CXmlHandle document;
        ASSERT_TRUE(CXmlNode::ParseText(document, text, false));
        std::vector<CXmlNode*> treatments;
        for (CXmlNode& child : document.Root()->Children())
            if (child.Name() == "treatment")
                treatments.push_back(&child);
        // Must stop the test on failure, as the lines below index both treatments.
        ASSERT_EQ(treatments.size(), 2u);
        EXPECT_EQ(treatments[0]->GetAttribute("caps"), "!soft");
        EXPECT_EQ(treatments[1]->GetAttribute("caps"), "");
        // The condition is the one attribute meant to differ, so it is taken off once checked;
        // left on, the two texts could never match.
        treatments[0]->RemoveAttribute("caps");

        std::vector<std::string> fullRays, softRays;
        EXPECT_EQ(Flatten(*treatments[0], fullRays), Flatten(*treatments[1], softRays));
        EXPECT_FALSE(softRays.empty());
        EXPECT_LT(softRays.size(), fullRays.size());
        // Each remaining shaft must be one of the full treatment's, attribute for attribute; their
        // order is not compared.
        for (const std::string& ray : softRays)
            EXPECT_NE(std::find(fullRays.begin(), fullRays.end(), ray), fullRays.end()) << ray;
        ++ponds;
    }
    // Without a lower bound, an empty directory would pass with nothing compared.
    EXPECT_GE(ponds, 7);
}

TEST(WrapDegrees, IntoOneTurnAroundZero)
{
    // The range includes -180 but not 180, so both ways of writing a half turn give the same
    // number. Others shift by whole turns: 270 - 360 = -90 and -450 + 360 = -90.
    EXPECT_FLOAT_EQ(WrapDegrees(180.0f), -180.0f);
    EXPECT_FLOAT_EQ(WrapDegrees(-180.0f), -180.0f);
    EXPECT_FLOAT_EQ(WrapDegrees(270.0f), -90.0f);
    EXPECT_FLOAT_EQ(WrapDegrees(-450.0f), -90.0f);
    EXPECT_FLOAT_EQ(WrapDegrees(90.0f), 90.0f);
}
} // namespace
