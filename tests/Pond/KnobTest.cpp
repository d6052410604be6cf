// Knob kinds: what an element sets up, the look for a fade as pixels, and
// the fizz of limb knobs following the frog's matching foot.
#include "PondFixture.h"

#include "Core/FrameClock.h"
#include "Core/XmlNode.h"
#include "Graphics/OpenGL.h"
#include "Pond/Knob.h"
#include "Puzzle/Skeleton.h"

#include "Puzzle/Pose.h"
#include "WarningLines.h"

#include <filesystem>

namespace
{
class FakeFizz : public CKnobFizz
{
public:
    void SetOrigin(const Vector2<float>& point) override { origin = point; }
    void SetEnabled(bool on) override
    {
        enabled = on;
        ++switches;
    }
    Vector2<float> origin{0.0f, 0.0f};
    bool enabled = false;
    int switches = 0;
};

CRefPtr<FakeFizz> s_fizz;
CRefPtr<CSkeleton> s_skeleton;

class Knobs : public CPondFixture
{
protected:
    void SetUp() override
    {
        CPondFixture::SetUp();
        WriteSolid("white", 0xffffffff);
        WriteMaterials("<materials><knob texture=\"white\" /></materials>");
        CPondCreatures::Get().makeFizz = [](const std::string& name) {
            s_fizz = CRefPtr<FakeFizz>::Adopt(new FakeFizz);
            fizzName = name;
            return CRefPtr<CKnobFizz>(s_fizz.Get());
        };
        CPondCreatures::Get().skeleton = [] { return s_skeleton.Get(); };
        // The game's own frog, as the build generated it.
        std::filesystem::create_directories(install.File("data/species"));
        std::filesystem::copy_file(std::string(FROG_TEST_DATA_DIR) + "/species/green.xml",
                                   install.File("data/species/green.xml"));
        s_skeleton = CSkeleton::Create("species/green");
        ASSERT_GT(s_skeleton->GetJointCount(), 3);
        CPose stance;
        stance.SetCell(0, Vector2<int>(2, 1));
        stance.SetCell(1, Vector2<int>(4, 1));
        stance.SetCell(2, Vector2<int>(2, 4));
        stance.SetCell(3, Vector2<int>(5, 4));
        s_skeleton->SetPose(stance);
        CFrameClock::SetFrame(100);
    }
    void TearDown() override
    {
        s_fizz.Reset();
        s_skeleton.Reset();
        CPondFixture::TearDown();
    }

    CRefPtr<CKnob> Knob(const std::string& markup)
    {
        CXmlHandle handle;
        EXPECT_TRUE(CXmlNode::ParseText(handle, markup, false)) << markup;
        return CKnob::CreateFromElement(*handle.Root());
    }

    static inline std::string fizzName;
};

TEST_F(Knobs, ElementDefaultsAndLimbs)
{
    CRefPtr<CKnob> drop = Knob("<knob />");
    EXPECT_EQ(drop->GetType(), "drop");
    EXPECT_EQ(drop->GetLimb(), -1);
    EXPECT_EQ(drop->GetQuads().GetQuadRect(0), Vector4<float>(0, 0, 0, 0));
    EXPECT_EQ(drop->GetColour(), Vector4<float>::One);
    EXPECT_FLOAT_EQ(drop->GetFadeLod(), 1.0f);
    EXPECT_EQ(drop->GetFizz(), nullptr);
    EXPECT_FALSE(drop->scheduled); // never updated

    CRefPtr<CKnob> hand = Knob("<knob type=\"HANDRs\" radius=\"0.5\" angle=\"90\" />");
    EXPECT_EQ(hand->GetLimb(), 1);
    EXPECT_TRUE(hand->scheduled);
    EXPECT_FLOAT_EQ(hand->GetQuads().rotation, 90.0f);
    EXPECT_EQ(hand->GetQuads().GetQuadRect(0), Vector4<float>(-0.5f, -0.5f, 0.5f, 0.5f));
    ASSERT_NE(hand->GetFizz(), nullptr);
    EXPECT_EQ(fizzName, "fizz");
    EXPECT_EQ(Knob("<knob type=\"footlw\" fizz=\"sparks\" />")->GetLimb(), 2);
    EXPECT_EQ(fizzName, "sparks");
    EXPECT_EQ(CKnob::LimbOf("foot"), -1);
}

// A knob written of no size, or in a colour that cannot be seen, would hide
// the knob and the marks drawn with it: it is half a cell, and white, with a
// line.
TEST_F(Knobs, AKnobOfNoSizeOrNoAlphaStillShows)
{
    CWarningLines lines;
    for (const char* radius : {"0", "-0", "-1"})
        EXPECT_EQ(Knob(std::string("<knob radius=\"") + radius + "\" />")->GetQuads().GetQuadRect(0),
                  Vector4<float>(-0.5f, -0.5f, 0.5f, 0.5f))
            << radius;
    EXPECT_EQ(lines.Get(), std::vector<std::string>{"a document: <knob> \"radius\" is \"0\", not above 0; using 0.5"});

    // Each field that fails takes its own default: "-0" for all four fields
    // is black, seen.
    CRefPtr<CKnob> clear = Knob("<knob radius=\"0.5\" colour=\"1,0.5,1,0\" fade=\"-0\" />");
    EXPECT_EQ(clear->GetColour(), Vector4<float>(1, 0.5f, 1, 1));
    EXPECT_EQ(clear->GetFadeColour(), Vector4<float>(0, 0, 0, 1));
    // Black is a colour like any other.
    EXPECT_EQ(Knob("<knob colour=\"0,0,0,1\" />")->GetColour(), Vector4<float>(0, 0, 0, 1));
}

TEST_F(Knobs, HalfFadedLookAndBias)
{
    CRefPtr<CKnob> knob =
        Knob("<knob material=\"knob\" radius=\"0.5\" fade=\"0.2,0.2,0.2,1\" lod=\"0\" fadelod=\"1\" />");
    ClearScreen(0x000000);
    knob->Place(Vector2<float>(2.0f, 3.0f), Vector2<float>(1.0f, 0.0f), 0.5f);
    EXPECT_EQ(CellPixel(3.0f, 3.0f), 0x99999900u); // 0.6 grey on (2, 3) moved one cell right
    EXPECT_EQ(CellPixel(2.0f, 3.0f), 0x00000000u);
    EXPECT_EQ(knob->GetQuads().GetColour(), Vector4<float>(0.6f, 0.6f, 0.6f, 1.0f));
    // The bias is put back once the knob is drawn.
    EXPECT_FLOAT_EQ(COpenGL::GetLodBias(), 0.0f);
}

TEST_F(Knobs, FizzFollowsTheMatchingFootWhateverTheBoardOffset)
{
    CRefPtr<CKnob> knob = Knob("<knob type=\"footrn\" material=\"knob\" radius=\"0.5\" />");
    ASSERT_TRUE(s_fizz);
    // The right foot stands on (5, 4); the board sways half a cell aside.
    const Vector2<float> sway(0.5f, -0.3f);
    knob->Place(Vector2<float>(5.0f, 4.0f), sway, 1.0f);
    EXPECT_EQ(s_fizz->origin, Vector2<float>(5.5f, 3.7f));
    knob->Update(0.025f);
    EXPECT_TRUE(s_fizz->enabled);
    knob->Update(0.025f);
    EXPECT_EQ(s_fizz->switches, 1); // told only when it changes

    // The foot moves 0.2 away: the fizz stops at the next update.
    s_skeleton->JointAt(3).position = Vector2<float>(5.2f, 4.0f);
    knob->Update(0.025f);
    EXPECT_FALSE(s_fizz->enabled);

    // Back on the knob, but the board stopped placing it 8 frames ago.
    s_skeleton->JointAt(3).position = Vector2<float>(5.0f, 4.0f);
    CFrameClock::SetFrame(108);
    knob->Update(0.025f);
    EXPECT_FALSE(s_fizz->enabled);
    CFrameClock::SetFrame(107);
    knob->Update(0.025f);
    EXPECT_TRUE(s_fizz->enabled);
}

TEST_F(Knobs, NoFizzWithoutAFrog)
{
    CPondCreatures::Get().skeleton = nullptr;
    CRefPtr<CKnob> knob = Knob("<knob type=\"handln\" material=\"knob\" radius=\"0.5\" />");
    knob->Place(Vector2<float>(2.0f, 1.0f), Vector2<float>(0.0f, 0.0f), 1.0f);
    knob->Update(0.025f);
    EXPECT_FALSE(s_fizz->enabled);
    EXPECT_EQ(s_fizz->switches, 0);
}
} // namespace
