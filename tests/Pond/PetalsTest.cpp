// Petals: the gun's records from the "petals" document, the burst and the
// relaunch along the edges, taps while the gun is on; the petals layer's
// showers keep to their period and their records; a pond's petals fall
// without the main game's petals; no step divides by a zero time step; the
// win's blurred backdrop is taken again after a turn of the screen.
#include "LifeFixture.h"

#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"
#include "Graphics/Display.h"
#include "Graphics/Imposter.h"
#include "Graphics/TextureSet.h"
#include "Graphics/View.h"
#include "Pond/LayerPetals.h"
#include "Pond/Petals.h"
#include "Pond/Pond.h"
#include "Puzzle/Puzzle.h"
#include "Puzzle/WinReward.h"

#include <cmath>

namespace
{
const char* const kPetalsDocument = "<petals><shower count=\"10\" gravity=\"2\" friction=\"1\" maxnudge=\"2\" />"
                                    "<petal material=\"white\" radius=\"0.1\" />"
                                    "<petal material=\"white\" radius=\"0.2,0.3\" glow=\"blob\" />"
                                    "<petal material=\"white\" radius=\"0.4\" />"
                                    "</petals>";

bool Finite(const Vector3<float>& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class Petals : public CLifeFixture
{
protected:
    void SetUp() override
    {
        CLifeFixture::SetUp();
        CPetals::Factory(false);
        install.Write("data/petals.xml", kPetalsDocument);
        // The constants are process-wide: read again from this document.
        CPetals::ClearShower();
    }
    void TearDown() override
    {
        CPetals::Factory(false);
        CPetals::ClearShower();
        CLifeFixture::TearDown();
    }
};

TEST_F(Petals, TheGunHoldsTheDocumentsCountWithItsKindsFirst)
{
    CPetals* petals = CPetals::Get();
    std::vector<CPetals::Petal>& records = petals->GetPetals();
    ASSERT_EQ(records.size(), 10u);
    EXPECT_EQ(records[0].radius, Vector2<float>(0.1f, 0.1f));
    EXPECT_EQ(records[1].radius, Vector2<float>(0.2f, 0.3f));
    EXPECT_TRUE(records[1].hasGlow);
    EXPECT_EQ(records[2].radius, Vector2<float>(0.4f, 0.4f));
    for (size_t i = 3; i < records.size(); ++i)
        EXPECT_TRUE(records[i].radius.x == 0.1f || records[i].radius.x == 0.2f || records[i].radius.x == 0.4f);
    EXPECT_EQ(CPetals::GetShower().gravity, 2.0f);
}

TEST_F(Petals, TheGunBurstsThenRelaunchesAlongTheEdgesAfterTheDelay)
{
    WriteLifeRules("<petals thumpdelay=\"0.5\" />");
    CPetals* petals = CPetals::Get();
    petals->FireGun();
    EXPECT_EQ(sounds(), std::vector<std::string>{"petal-gun"});
    EXPECT_TRUE(petals->IsGunActive());
    // The gun ticks with the global scope, before the main game's clock
    // moves: the burst comes one frame after its time.
    Step(500);
    EXPECT_FALSE(petals->IsThrown());
    Step(25);
    ASSERT_TRUE(petals->IsThrown());
    for (const CPetals::Petal& petal : petals->GetPetals())
        EXPECT_TRUE(petal.active);

    // A petal leaving the view waits out its delay before it is thrown again.
    const Vector4<float> view = CView::Current().GetView();
    int relaunched = 0;
    std::vector<int64_t> leftAt(10, -1);
    std::vector<int64_t> mayReturnAt(10, -1);
    for (int frame = 0; frame < 600; ++frame)
    {
        std::vector<bool> was;
        for (const CPetals::Petal& petal : petals->GetPetals())
            was.push_back(petal.active);
        Step();
        const int64_t now = game->GetTime();
        std::vector<CPetals::Petal>& records = petals->GetPetals();
        ASSERT_EQ(records.size(), 10u);
        for (size_t i = 0; i < records.size(); ++i)
        {
            ASSERT_TRUE(Finite(records[i].position));
            if (was[i] && !records[i].active)
            {
                leftAt[i] = now;
                mayReturnAt[i] = records[i].delay;
            }
            if (!was[i] && records[i].active)
            {
                ++relaunched;
                ASSERT_GE(leftAt[i], 0);
                EXPECT_GT(now, leftAt[i]);
                EXPECT_GE(now, mayReturnAt[i]);
                // From the top edge, falling in (the screen's down is +y).
                EXPECT_LT(records[i].position.y, view.y + 0.5f);
            }
        }
    }
    EXPECT_GT(relaunched, 0);

    // A tap while the gun is on asks for the in-game menu; after it, not.
    const CControlEvent press = CControlEvent::Pointer(CControlEvent::kPress, 10.0f, 10.0f, 1, 1);
    EXPECT_TRUE(petals->HandleEvent(press));
    petals->StopGun();
    EXPECT_FALSE(petals->HandleEvent(press));
}

TEST_F(Petals, ALayersShowersKeepToTheirPeriodAndRecords)
{
    WritePond("showers", "<pond><treatment><layer type=\"Petals\" period=\"2\" depth=\"0.3\">"
                         "<petal material=\"white\" radius=\"0.1\" /><petal material=\"white\" radius=\"0.1\" />"
                         "<petal material=\"white\" radius=\"0.1\" /></layer></treatment></pond>");
    CRefPtr<CPond> pond = CPond::Create("showers");
    auto* layer = static_cast<CLayerPetals*>(pond->FindLayer(""));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetPeriodMin(), 2000);
    EXPECT_EQ(layer->GetPeriodMax(), 2000);
    EXPECT_EQ(layer->GetDepth(), Vector2<float>(0.3f, 0.3f));
    int launches = 0;
    // Launches 2 s after loading and every 2 s after, each at the first
    // update past its time: five by 10.05 s.
    for (int frame = 0; frame < 402; ++frame)
    {
        int activeBefore = 0;
        for (const CPetals::Petal& petal : layer->GetPetals())
            activeBefore += petal.active;
        CFrameClock::Advance(25);
        layer->Update(0.025f);
        int activeAfter = 0;
        for (const CPetals::Petal& petal : layer->GetPetals())
        {
            activeAfter += petal.active;
            if (petal.active)
            {
                EXPECT_NEAR(petal.position.z, 1.15f * 0.3f - 0.35f, 1e-5f); // thrown at depth 0.3
            }
        }
        ASSERT_LE(activeAfter - activeBefore, 1);
        launches += activeAfter > activeBefore;
    }
    EXPECT_EQ(launches, 5);
    EXPECT_EQ(layer->GetPetals().size(), 3u);

    // Without "period" the gaps lie between 1 and 5 seconds.
    WritePond("default", "<pond><treatment><layer type=\"Petals\" /></treatment></pond>");
    CRefPtr<CPond> plain = CPond::Create("default");
    auto* defaults = static_cast<CLayerPetals*>(plain->FindLayer(""));
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->GetPeriodMin(), 1000);
    EXPECT_EQ(defaults->GetPeriodMax(), 5000);
    const int64_t gap = defaults->GetNextLaunch() - CFrameClock::GetTicks();
    EXPECT_GE(gap, 1000);
    EXPECT_LE(gap, 5000);
}

TEST_F(Petals, APondsPetalsFallWithoutTheMainGamesPetals)
{
    CPetals::Factory(false);
    ASSERT_EQ(CPetals::Exists(), nullptr);
    CPetals::Petal petal;
    CXmlHandle handle;
    ASSERT_TRUE(CXmlNode::ParseText(handle, "<petal material=\"white\" radius=\"0.1\" />", false));
    CPetals::LoadPetal(petal, *handle.Root());
    CPetals::Throw(petal, 0.5f, CPetals::kShower);
    petal.previousPosition = petal.position; // at rest
    const float y = petal.position.y;
    for (int i = 0; i < 10; ++i)
        CPetals::StepPetal(petal, 0.025f);
    EXPECT_GT(petal.position.y, y + 0.01f);
}

TEST_F(Petals, NoStepDividesByAZeroTimeStep)
{
    CPetals::Petal petal;
    CPetals::Throw(petal, 0.5f, CPetals::kShower);
    petal.previousStep = 0.0f;
    CPetals::StepPetal(petal, 0.025f);
    EXPECT_TRUE(Finite(petal.position));
    EXPECT_TRUE(std::isfinite(petal.rotation) && std::isfinite(petal.phase));
    const Vector3<float> before = petal.position;
    CPetals::StepPetal(petal, 0.0f);
    EXPECT_EQ(petal.position, before);
    CPetals::StepPetal(petal, 0.025f);
    EXPECT_TRUE(Finite(petal.position));
}
} // namespace

namespace
{
TEST_F(Petals, TheWinsRewardFiresTheGunAndThePuzzleStopsIt)
{
    CPetals* petals = CPetals::Get();
    CWinReward reward;
    reward.Invoke();
    EXPECT_TRUE(petals->IsGunActive());
    ASSERT_TRUE(CPuzzle::Hooks().stopPetalGun);
    CPuzzle::Hooks().stopPetalGun();
    EXPECT_FALSE(petals->IsGunActive());
}

TEST_F(Petals, TheWinsBackdropIsTakenAgainWhenTheScreenHasTurned)
{
    CPetals* petals = CPetals::Get();
    petals->FireGun();
    CImposter* backdrop = petals->GetImposter();
    ASSERT_NE(backdrop, nullptr);
    // The picture as taken before the turn.
    backdrop->SetPicture(CTextureSet::Get()->FindOrLoad("_imposter").Get());
    ASSERT_TRUE(backdrop->CoversBelow());

    // While the screen turns the live scene shows; once it has turned the
    // old picture, the shape of the screen before, is let go to be taken
    // again.
    CDisplay::SetRequestedOrientation(90.0f);
    EXPECT_FALSE(backdrop->CoversBelow());
    CResizes::BroadcastOrientation();
    EXPECT_EQ(backdrop->GetPicture(), nullptr);
    EXPECT_FALSE(backdrop->IsStale());
    CDisplay::SetRequestedOrientation(0.0f);
    CResizes::BroadcastOrientation();
}
} // namespace
