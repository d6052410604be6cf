// The frog against a real GL: our two generated species drawn in a known
// stance cover their feet's cells; the shadow pass darkens the leaf through
// the board layer; the silhouette of another stance leaves the skeleton as it
// was. Blinking and breathing on a stepped clock, a species without a body,
// and tuning of zero that must never divide by it.
#include "PondFixture.h"

#include "Game/HintGhost.h"

#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/Preferences.h"
#include "Core/XmlHandle.h"
#include "Graphics/MaterialSet.h"
#include "Pond/Frog.h"
#include "Pond/LayerBoard.h"
#include "Pond/Pond.h"
#include "Puzzle/MoveMap.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
const std::string kData = FROG_TEST_DATA_DIR;
constexpr uint32_t kGrey = 0x808080;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Green(uint32_t pixel)
{
    return static_cast<int>(pixel >> 16 & 0xff);
}

CPose Shifted(CPose pose, const Vector2<int>& by)
{
    CPose moved;
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
        moved.SetCell(foot, pose.GetCell(foot) + by);
    return moved;
}

// The stance the tests stand the frog in: the generated move table's first
// stance spanning at least 3 by 3 cells, moved to the board's middle.
CPose s_known;
CPose KnownStance()
{
    return s_known;
}

class Frog : public CPondFixture
{
protected:
    void SetUp() override
    {
        CPondFixture::SetUp();
        std::filesystem::create_directories(install.File("data/species"));
        for (const char* name : {"species/green.xml", "species/d-azureus.xml", "textures/frog-green.png",
                                 "textures/frog-green-normal.png", "textures/frog-azureus.png",
                                 "textures/frog-azureus-normal.png", "textures/white.png"})
            std::filesystem::copy_file(kData + "/" + name, install.File(std::string("data/") + name));
        // The game's materials, with the board's shadow of the board tests.
        std::string materials = ReadAll(kData + "/materials.xml");
        materials.insert(materials.rfind("</materials>"),
                         "<shadowmul texture=\"white\" depthtest=\"true\" depthset=\"false\" blend-src=\"zero\" "
                         "blend-dst=\"src_colour\" />");
        WriteMaterials(materials);
        WriteFrogRules("2,1", "3,3", "0.5", "1");
        CPreferences::Get()->SetText("shadowquality", "1");
        ASSERT_TRUE(m_moves.LoadBinary(kData + "/movemap.mvm"));
        for (const auto& entry : m_moves.GetTable())
        {
            Vector2<int> low(99, 99), high(-99, -99);
            for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
            {
                const Vector2<int> c = entry.first.GetCell(foot);
                low = Vector2<int>(std::min(low.x, c.x), std::min(low.y, c.y));
                high = Vector2<int>(std::max(high.x, c.x), std::max(high.y, c.y));
            }
            if (high.x - low.x >= 3 && high.y - low.y >= 3 && high.x - low.x <= 5 && high.y - low.y <= 4)
            {
                s_known = Shifted(entry.first, Vector2<int>(1 - low.x, 1 - low.y));
                break;
            }
        }
        ASSERT_FALSE(s_known.IsNone());
        m_frog = CFrog::Get();
        // A drawing counts as last drawn at frame 0, and a frog unseen for
        // three frames holds its clocks: the clock tests step a frog they
        // never draw, so the frame count starts where a new program's does.
        CFrameClock::SetFrame(0);
    }
    void TearDown() override
    {
        CSingleton<CFrog>::Factory(false);
        m_pond.Reset();
        CPondFixture::TearDown();
    }

    void WriteFrogRules(const std::string& blink, const std::string& ribbit, const std::string& heldHeight,
                        const std::string& springMass, const std::string& extra = "")
    {
        install.Write("data/rules.xml", "<rules><interval animation=\"25\" />"
                                        "<graphics softshadows=\"0\" knobfadetime=\"0.25\" shadowbias=\"0.08\" />"
                                        "<frog heldheight=\"" + heldHeight + "\" blinkperiod=\"" + blink +
                                            "\" ribbitperiod=\"" + ribbit + "\" fidgetoffset=\"0.15\" "
                                            "fidgetperiod=\"1.2\" landingrate=\"0.5\" " + extra + " />"
                                        "<leaf springenable=\"true\" springmass=\"" + springMass +
                                            "\" springdamp=\"0.1\" springcap=\"0.3\" /></rules>");
        CRules::Get()->Load();
    }

    // A pond whose board layer draws nothing but the frog's shadow.
    void MakePond(bool board)
    {
        WritePond("frogtest", board ? "<pond><treatment lightvector=\"0.45,0.6,-0.66\"><layer type=\"Board\" "
                                      "name=\"board\" shadowcolour=\"0.5,0.5,0.5,1\" shadowmaterial=\"shadowmul\" />"
                                      "</treatment></pond>"
                                    : "<pond><treatment lightvector=\"0.45,0.6,-0.66\" /></pond>");
        m_pond = CPond::Create("frogtest");
    }

    // Stands the frog's skeleton in the stance's rest layout, settled there.
    void Stand(CPose pose)
    {
        CSkeleton& skeleton = *m_frog->GetSkeleton();
        m_moves.ApplyRest(skeleton, pose);
        skeleton.SetPose(pose);
        for (int j = 0; j < skeleton.GetJointCount(); ++j)
            skeleton.JointAt(j).settled = skeleton.JointAt(j).position;
    }

    void Step(int ms = 25)
    {
        CFrameClock::Advance(ms);
        CGame::Get()->Tick();
        m_frog->Update(static_cast<float>(ms) * 0.001f);
    }

    CMoveMap m_moves;
    CFrog* m_frog = nullptr;
    CRefPtr<CPond> m_pond;
};

TEST_F(Frog, BothSpeciesInAKnownStanceCoverTheirFeetCellsAndLittleElse)
{
    MakePond(false);
    for (const char* species : {"green", "d-azureus"})
    {
        SCOPED_TRACE(species);
        ASSERT_TRUE(m_frog->LoadSpecies(species));
        EXPECT_EQ(m_frog->GetFlaps().size(), 9u);
        EXPECT_EQ(m_frog->GetFeet().size(), 4u);
        Stand(KnownStance());
        m_frog->Update(0.025f);
        ClearScreen(kGrey);
        m_frog->Draw();
        for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
        {
            const Vector2<int> cell = KnownStance().GetCell(foot);
            EXPECT_NE(CellPixel(static_cast<float>(cell.x), static_cast<float>(cell.y)) >> 8, kGrey) << "foot " << foot;
        }
        // The body between the feet is drawn; corners of the board are not.
        const Vector2<float> centre = m_frog->GetSkeleton()->GetJointConst(4)->position;
        EXPECT_NE(CellPixel(centre.x, centre.y) >> 8, kGrey);
        EXPECT_EQ(CellPixel(7.5f, 7.5f) >> 8, kGrey);
        EXPECT_EQ(CellPixel(0.5f, 7.5f) >> 8, kGrey);
    }
}

TEST_F(Frog, ShadowPassDarkensTheLeafDownTheLight)
{
    MakePond(true);
    ASSERT_TRUE(m_frog->LoadSpecies("green"));
    Stand(KnownStance());
    m_frog->Update(0.025f);
    CPondCreatures::Get().drawFrogShadow = [](const Vector3<float>& offset, Vector4<float>* bounds) {
        CFrog::Get()->DrawShadow(offset, bounds);
    };
    ClearScreen(kGrey);
    m_pond->Draw();
    // The body stands 0.5 cells high: its shadow falls down and to the right
    // of it, half the grey; far off the leaf stays grey.
    const Vector2<float> centre = m_frog->GetSkeleton()->GetJointConst(4)->position;
    const Vector3<float>& l = CPond::GetLightVector();
    const Vector2<float> shadow = centre + Vector2<float>(l.x, l.y) * 0.58f;
    EXPECT_NEAR(Green(CellPixel(shadow.x, shadow.y)), 64, 4);
    EXPECT_NEAR(Green(CellPixel(7.5f, 0.5f)), 128, 2);
    EXPECT_NEAR(Green(CellPixel(0.5f, 7.5f)), 128, 2);
}

TEST_F(Frog, TheBoundsOfItsShadowHoldStillThroughABreath)
{
    // So the board's shadow quad stays as it is and only the swelling
    // body's shadow changes.
    MakePond(true);
    ASSERT_TRUE(m_frog->LoadSpecies("green"));
    Stand(KnownStance());
    const auto bounds = [this] {
        Vector4<float> b(8.0f, 8.0f, 0.0f, 0.0f);
        m_frog->DrawShadow(Vector3<float>(0.0f, 0.0f, 0.5f), &b);
        return b;
    };
    const Vector4<float> before = bounds();
    Step(); // the first update ribbits, and the breath begins
    for (int t = 0; t < 350; t += 25)
        Step();
    ASSERT_NE(m_frog->GetFlaps().back().GetBreathFactor(), Vector2<float>(1.0f, 1.0f));
    EXPECT_EQ(bounds(), before);
}

TEST_F(Frog, SilhouetteOfAnotherStanceLeavesTheSkeletonWhereItWas)
{
    MakePond(false);
    ASSERT_TRUE(m_frog->LoadSpecies("green"));
    Stand(KnownStance());
    m_frog->Update(0.025f);
    CSkeleton& skeleton = *m_frog->GetSkeleton();
    std::vector<Vector2<float>> before;
    for (int j = 0; j < skeleton.GetJointCount(); ++j)
        before.push_back(skeleton.JointAt(j).position);

    // The hint picture's shadow material shows in colour here.
    CMaterialSet::Get()->FindMaterial("frog-green-shadow")->SetColourSet(1, 1, 1, 1);
    const CPose other = Shifted(KnownStance(), Vector2<int>(1, 2));
    Vector4<float> bounds(8.0f, 8.0f, 0.0f, 0.0f);
    ClearScreen(kGrey);
    // The rest layouts the table holds are found by the singleton move map.
    CMoveMap::Get()->LoadBinary(kData + "/movemap.mvm");
    m_frog->DrawPose(other, &bounds);

    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        const Vector2<int> cell = other.GetCell(foot);
        EXPECT_NE(CellPixel(static_cast<float>(cell.x), static_cast<float>(cell.y)) >> 8, kGrey) << "foot " << foot;
        EXPECT_LE(bounds.x, cell.x);
        EXPECT_GE(bounds.z, cell.x);
        EXPECT_LE(bounds.y, cell.y);
        EXPECT_GE(bounds.w, cell.y);
    }
    for (int j = 0; j < skeleton.GetJointCount(); ++j)
        EXPECT_EQ(skeleton.JointAt(j).position, before[static_cast<size_t>(j)]) << "joint " << j;
    EXPECT_EQ(skeleton.GetPose(), KnownStance());
}

TEST_F(Frog, TheHintGhostIsTheSilhouetteOfTheHintedStanceDarkeningTheBoard)
{
    MakePond(false);
    ASSERT_TRUE(m_frog->LoadSpecies("green"));
    Stand(KnownStance());
    m_frog->Update(0.025f);
    ASSERT_TRUE(CMoveMap::Get()->LoadBinary(kData + "/movemap.mvm"));
    CHintGhost* ghost = CHintGhost::Get();

    // Nothing before a hint was rendered.
    ClearScreen(kGrey);
    ghost->Draw();
    EXPECT_EQ(CellPixel(4.5f, 4.5f) >> 8, kGrey);

    const CPose hinted = Shifted(KnownStance(), Vector2<int>(1, 2));
    ghost->Render(hinted);
    ClearScreen(kGrey);
    ghost->Draw();
    // Under every foot of the hinted stance the board is darker (the picture
    // is half the view's size, so a toe's edge is soft), most of all where
    // the ghost covers a whole texel: about the half of grey that its
    // colour leaves. The board far from it keeps its colour.
    int darkest = 255;
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        const Vector2<int> cell = hinted.GetCell(foot);
        const int green = Green(CellPixel(static_cast<float>(cell.x), static_cast<float>(cell.y)));
        EXPECT_LT(green, 122) << "foot " << foot;
        darkest = std::min(darkest, green);
    }
    EXPECT_NEAR(darkest, 128 * 40 / 100, 12);
    EXPECT_EQ(CellPixel(0.5f, 0.5f) >> 8, kGrey);
    // The quad covers the silhouette on the board, not the whole view.
    const Vector4<float> rect = ghost->GetRect();
    EXPECT_GT(rect.z, rect.x);
    EXPECT_GT(rect.x, 0.5f);
    EXPECT_GT(rect.y, 1.0f);
    // The real frog was not moved by the picture.
    EXPECT_EQ(m_frog->GetSkeleton()->GetPose(), KnownStance());
    CSingleton<CHintGhost>::Factory(false);
}

TEST_F(Frog, AHintAskedForBeforeThePondIsThereShowsWhenTheBoardDraws)
{
    // The puzzle may ask for its hint while its scene is still coming in.
    ASSERT_EQ(CPond::GetCurrent(), nullptr);
    const CPose hinted = Shifted(KnownStance(), Vector2<int>(1, 2));
    CHintGhost* ghost = CHintGhost::Get();
    ghost->Render(hinted);
    EXPECT_LE(ghost->GetRect().z, ghost->GetRect().x);

    MakePond(false);
    ASSERT_TRUE(m_frog->LoadSpecies("green"));
    Stand(KnownStance());
    m_frog->Update(0.025f);
    ASSERT_TRUE(CMoveMap::Get()->LoadBinary(kData + "/movemap.mvm"));
    ClearScreen(kGrey);
    ghost->Draw();
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        const Vector2<int> cell = hinted.GetCell(foot);
        EXPECT_LT(Green(CellPixel(static_cast<float>(cell.x), static_cast<float>(cell.y))), 122) << "foot " << foot;
    }
    CSingleton<CHintGhost>::Factory(false);
}

TEST_F(Frog, BlinksEveryPeriodOnAStepClock)
{
    ASSERT_TRUE(m_frog->LoadSpecies("green"));
    // The first blink comes on the first update after the clock has started.
    while (m_frog->GetNextBlink() == 0)
        Step();
    const int64_t first = CGame::Get()->GetTime();
    CEye& eye = m_frog->GetFlaps().back().GetEyes().at(0);
    EXPECT_EQ(m_frog->GetNextBlink(), first + 2000); // "2,1": exactly every 2 s
    EXPECT_FLOAT_EQ(eye.GetOpenness(), 1.0f);
    // The lid closes over the first half of 0.22 s and opens over the second.
    float least = 1.0f;
    for (int t = 0; t < 240; t += 10)
    {
        CFrameClock::Advance(10);
        CGame::Get()->Tick();
        least = std::min(least, eye.GetOpenness());
    }
    EXPECT_LT(least, 0.05f);
    EXPECT_FLOAT_EQ(eye.GetOpenness(), 1.0f);
    // The next one comes on the first update after it is due, and the one
    // after it 2 s later again.
    while (m_frog->GetNextBlink() == first + 2000)
        Step();
    const int64_t now = CGame::Get()->GetTime();
    EXPECT_GT(now, first + 2000);
    EXPECT_LE(now, first + 2000 + 25);
    EXPECT_EQ(m_frog->GetNextBlink(), now + 2000);
}

TEST_F(Frog, UnseenFrogKeepsItsBlinkAhead)
{
    ASSERT_TRUE(m_frog->LoadSpecies("green"));
    // Three frames go by with nothing drawn; the first update after loading
    // still runs (the skeleton is new), the ones after it are held.
    for (int i = 0; i < 3; ++i)
        CFrameClock::NextFrame();
    Step();
    const int64_t ahead = m_frog->GetNextBlink() - CGame::Get()->GetTime();
    for (int i = 0; i < 10; ++i)
    {
        CFrameClock::NextFrame();
        Step();
    }
    EXPECT_EQ(m_frog->GetNextBlink() - CGame::Get()->GetTime(), ahead);
}

TEST_F(Frog, BreathesWithARibbitAndOnlyThen)
{
    ASSERT_TRUE(m_frog->LoadSpecies("green"));
    EXPECT_EQ(static_cast<const std::string&>(m_frog->GetRibbitSound()), "ribbit");
    CFlap& torso = m_frog->GetFlaps().back();
    EXPECT_EQ(torso.GetBreathFactor(), Vector2<float>(1.0f, 1.0f));
    Step(); // the first update ribbits at once
    for (int t = 0; t < 350; t += 25)
        Step();
    // Half way through 0.7 s the head stands at its "breathe" scale.
    const Vector2<float> full = torso.GetBreathFactor();
    EXPECT_NEAR(full.x, 1.07f, 0.01f);
    EXPECT_NEAR(full.y, 1.02f, 0.01f);
    for (int t = 0; t < 400; t += 25)
        Step();
    EXPECT_EQ(torso.GetBreathFactor(), Vector2<float>(1.0f, 1.0f));

    // A species without a ribbit never breathes; it still blinks.
    std::string quiet = ReadAll(install.File("data/species/green.xml"));
    quiet.erase(quiet.find("<sound>"), quiet.find("</sound>") + 8 - quiet.find("<sound>"));
    install.Write("data/species/quiet.xml", quiet);
    CSingleton<CFrog>::Factory(false);
    m_frog = CFrog::Get();
    ASSERT_TRUE(m_frog->LoadSpecies("quiet"));
    EXPECT_TRUE(m_frog->GetRibbitSound().empty());
    for (int t = 0; t < 3000; t += 25)
    {
        Step();
        EXPECT_EQ(m_frog->GetFlaps().back().GetBreathFactor(), Vector2<float>(1.0f, 1.0f));
    }
    EXPECT_GT(m_frog->GetNextBlink(), 2000);
}

TEST_F(Frog, SpeciesWithoutABodyKeepsTheOldBodyOnTheNewSkeleton)
{
    MakePond(false);
    ASSERT_TRUE(m_frog->LoadSpecies("green"));
    std::string bare = ReadAll(install.File("data/species/green.xml"));
    bare.erase(bare.find("<body>"), bare.find("</body>") + 7 - bare.find("<body>"));
    install.Write("data/species/bare.xml", bare);
    std::string reason;
    EXPECT_FALSE(m_frog->LoadSpecies("bare", &reason));
    EXPECT_EQ(reason, "it has no \"body\"");
    ASSERT_EQ(m_frog->GetFlaps().size(), 9u);
    for (CFrogFoot& foot : m_frog->GetFeet())
        EXPECT_EQ(foot.GetSkeleton(), m_frog->GetSkeleton());

    // Drawn on the new skeleton: its feet's cells are covered.
    Stand(KnownStance());
    m_frog->Update(0.025f);
    ClearScreen(kGrey);
    m_frog->Draw();
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        const Vector2<int> cell = KnownStance().GetCell(foot);
        EXPECT_NE(CellPixel(static_cast<float>(cell.x), static_cast<float>(cell.y)) >> 8, kGrey) << "foot " << foot;
    }
}

// What start-up checks of each species the puzzles name: the game stops on
// a frog it could not make, so the check must refuse what LoadSpecies would.
TEST_F(Frog, ReadSpeciesRefusesWhatMakesNoFrog)
{
    const std::string green = ReadAll(install.File("data/species/green.xml"));
    std::filesystem::create_directory(install.File("data/species/folder.xml"));
    std::string loop = green;
    // A bone from a joint to itself: the rig does not hold together.
    loop.insert(loop.find("<bone"), "<bone one=\"0\" two=\"0\" />");
    install.Write("data/species/loop.xml", loop);
    install.Write("data/species/cut.xml", green.substr(0, green.size() / 2));
    const struct
    {
        const char* name;
        const char* reason;
    } cases[] = {
        {"green", ""},
        {"absent", "missing"},
        {"folder", "not a file"},
        {"cut", "cut off"},
        {"loop", "the rig it describes does not hold together"},
    };
    for (const auto& c : cases)
    {
        CXmlHandle document;
        std::string reason;
        EXPECT_EQ(CFrog::ReadSpecies(c.name, document, reason), *c.reason == 0) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
        std::string loaded;
        EXPECT_EQ(m_frog->LoadSpecies(c.name, &loaded), *c.reason == 0) << c.name;
        EXPECT_EQ(loaded, c.reason) << c.name;
    }
}

TEST_F(Frog, ZeroTuningNeverDividesByZero)
{
    // Held height, spring mass and both periods 0; toe steps, blinks and
    // breaths of no length.
    WriteFrogRules("0,0", "0,0", "0", "0");
    std::string flat = ReadAll(install.File("data/species/green.xml"));
    for (const char* zeroed : {"period=\"0.22\"", "blinkduration=\"0.22\"", "breathduration=\"0.7\""})
    {
        std::string name(zeroed);
        const std::string to = name.substr(0, name.find('=')) + "=\"0\"";
        for (size_t at = flat.find(name); at != std::string::npos; at = flat.find(name))
            flat.replace(at, name.size(), to);
    }
    install.Write("data/species/flat.xml", flat);
    MakePond(false);
    ASSERT_TRUE(m_frog->LoadSpecies("flat"));
    Stand(KnownStance());
    for (int i = 0; i < 80; ++i)
    {
        Step();
        ClearScreen(kGrey);
        m_frog->Draw();
    }
    const Vector2<float>& spring = m_frog->GetSpringOffset();
    EXPECT_TRUE(std::isfinite(spring.x) && std::isfinite(spring.y));
    for (CFrogFoot& foot : m_frog->GetFeet())
        for (const CToe& toe : foot.GetToes())
        {
            EXPECT_TRUE(std::isfinite(toe.GetCurrentAngle()));
            EXPECT_TRUE(std::isfinite(toe.GetTip().x) && std::isfinite(toe.GetTip().y));
            EXPECT_TRUE(std::isfinite(toe.GetMainQuads().scale.y));
        }
    for (CFlap& flap : m_frog->GetFlaps())
        EXPECT_EQ(flap.GetBreathFactor(), Vector2<float>(1.0f, 1.0f));
}

TEST(FrogParts, SumsOfTheBody)
{
    // The light straight down gives the same colour at every angle.
    for (float angle : {0.0f, 37.0f, -120.0f, 180.0f})
        EXPECT_EQ(CFlap::LightColour(Vector3<float>(0.0f, 0.0f, -1.0f), angle),
                  Vector4<float>(0.5f, 0.5f, 1.0f, 1.0f));
    // A fly straight behind an eye: looked at in the mirrored direction,
    // the eye half shut; a fly beside it within the strain.
    float turn = 0.0f, k = 0.0f;
    CEye::LookAt(0.0f, 180.0f, 30.0f, turn, k);
    EXPECT_FLOAT_EQ(turn, 0.0f);
    EXPECT_FLOAT_EQ(k, 0.5f);
    CEye::LookAt(10.0f, 60.0f, 30.0f, turn, k);
    EXPECT_FLOAT_EQ(turn, 30.0f);
    EXPECT_FLOAT_EQ(k, 1.0f);
    // "2,1" draws exactly 2; a range draws within it.
    EXPECT_FLOAT_EQ(CFrog::RandomRange(Vector2<float>(2.0f, 1.0f)), 2.0f);
    const float r = CFrog::RandomRange(Vector2<float>(1.0f, 3.0f));
    EXPECT_TRUE(r >= 1.0f && r < 3.0f);
    // The picture's pin lands on its joint whatever the scale and turn.
    const Matrix3 m = CFlap::PictureToBoard(Vector2<float>(0.2f, 0.3f), Vector2<float>(5.0f, 7.0f), 33.0f,
                                            Vector2<float>(4.0f, 2.0f));
    const Vector2<float> p = m.TransformPoint(Vector2<float>(0.2f, 0.3f));
    EXPECT_NEAR(p.x, 4.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
}
} // namespace
