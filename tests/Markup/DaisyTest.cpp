// The daisy ornament: the flower built from its document, and its petals
// dropping and popping one at a time as the score moves, on a stepped clock.
#include "InstallDir.h"
#include "WarningLines.h"

#include "Core/FrameClock.h"
#include "Graphics/MaterialSet.h"
#include "Markup/Daisy.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
float s_score = 1.0f;
float TestScore()
{
    return s_score;
}

class DaisyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        install.Write("data/daisy.xml", R"(<daisy popdelay="0.1" dropdelay="0.1" poptime="0.5" droptime="0.5">
            <petals><a uvs="0,0,0.5,0.25" centre="0,0.125" /><b uvs="0,0.25,0.5,0.5" centre="0,0.375" /></petals>
            <pollen uvs="0.5,0.5,1,1" centre="0.75,0.75" /></daisy>)");
        CDaisy::SetScoreSource(&TestScore);
        s_score = 1.0f;
        // The materials are read once, by whichever flower comes first: not
        // within a test that listens for the flower's own lines.
        CMaterialSet::Get();
        CFrameClock::SetFrame(50);
    }
    void TearDown() override { CDaisy::SetScoreSource(nullptr); }

    // One step of 50 ms within the frame the flower was made (so counted
    // as drawn).
    static void Step(CDaisy& daisy) { daisy.Animate(0.05f); }

    static int Count(const CDaisy& daisy, int state)
    {
        int n = 0;
        for (const CDaisy::CPetal& petal : daisy.GetPetals())
            n += petal.state == state ? 1 : 0;
        return n;
    }

    CInstallDir install{"daisytest"};
};
} // namespace

// Counts, sizes and scales of nothing would leave no flower: they take their
// defaults (a petal the size of the whole sheet), said in one line.
TEST_F(DaisyTest, NumbersOfNothingStillMakeAFlower)
{
    CWarningLines lines;
    install.Write("data/daisy.xml", R"(<daisy popdelay="-0" dropdelay="-0" poptime="-0" droptime="-0">
        <petals perlayer="-0" layers="-0" offset="-0"><a uvs="-0,-0,-0,-0" centre="-0" /></petals>
        <pollen uvs="-0,-0,-0,-0" centre="-0" scale="-0" /></daisy>)");
    CDaisy daisy;
    ASSERT_EQ(daisy.GetPetals().size(), 36u);
    EXPECT_EQ(daisy.GetPetals()[0].rect, Vector4<float>(0, 0, 1, 1));
    EXPECT_EQ(daisy.GetPetalQuads().GetQuadRect(36), Vector4<float>(0, 0, 1, 1));
    EXPECT_EQ(lines.Get(),
              std::vector<std::string>{"daisy.xml: <petals> \"perlayer\" is \"-0\", not above 0; using 12"});
}

TEST_F(DaisyTest, BuildsRingsOfPetalsSortedByThreshold)
{
    CDaisy daisy;
    ASSERT_EQ(daisy.GetPetals().size(), 36u);
    EXPECT_EQ(daisy.GetPetalQuads().GetQuadCount(), 37);
    float previous = -1.0f;
    for (const CDaisy::CPetal& petal : daisy.GetPetals())
    {
        EXPECT_GE(petal.threshold, previous);
        EXPECT_GE(petal.threshold, 0.0f);
        EXPECT_LT(petal.threshold, 1.0f);
        previous = petal.threshold;
        EXPECT_EQ(petal.state, CDaisy::kShown);
    }
    // The first ring is white by default; the second ring starts 105 degrees
    // past the step after the first ring's last petal.
    const float step = 2.0f * 3.14159265f / 12.0f;
    bool found = false;
    for (const CDaisy::CPetal& petal : daisy.GetPetals())
        if (petal.quad == 12)
        {
            EXPECT_NEAR(petal.angle, 12.0f * step + 105.0f * 3.14159265f / 180.0f, 1e-4f);
            found = true;
        }
    EXPECT_TRUE(found);

    // Without the document there is no flower.
    install.Write("data/daisy.xml", "<daisy />");
    CDaisy empty;
    EXPECT_TRUE(empty.GetPetals().empty());
    EXPECT_EQ(empty.GetPetalQuads().GetQuadCount(), 0);
}

TEST_F(DaisyTest, ALowScoreDropsPetalsOneAtATimeFromTheTop)
{
    CDaisy daisy;
    s_score = 0.0f;
    Step(daisy);
    ASSERT_EQ(Count(daisy, CDaisy::kDropping), 1);
    EXPECT_EQ(daisy.GetPetals().back().state, CDaisy::kDropping);
    // Drops start at least the drop delay apart.
    int32_t last = daisy.GetPetals().back().eventTime;
    for (int i = 0; i < 400 && Count(daisy, CDaisy::kHidden) < 36; ++i)
    {
        Step(daisy);
        int32_t newest = -1;
        for (const CDaisy::CPetal& petal : daisy.GetPetals())
            if (petal.state == CDaisy::kDropping && petal.eventTime > last)
                newest = std::max(newest, petal.eventTime);
        if (newest >= 0)
        {
            EXPECT_GE(newest - last, daisy.GetDropDelay());
            last = newest;
        }
    }
    EXPECT_EQ(Count(daisy, CDaisy::kHidden), 36);

    // The score back up pops them, lowest threshold first, one per step.
    s_score = 1.0f;
    Step(daisy);
    EXPECT_EQ(Count(daisy, CDaisy::kPopping), 1);
    EXPECT_EQ(daisy.GetPetals().front().state, CDaisy::kPopping);
    Step(daisy);
    EXPECT_LE(Count(daisy, CDaisy::kPopping), 2);
    for (int i = 0; i < 400 && Count(daisy, CDaisy::kShown) < 36; ++i)
        Step(daisy);
    EXPECT_EQ(Count(daisy, CDaisy::kShown), 36);
}

TEST_F(DaisyTest, HoldFreezesTheFlowerAndAnUndrawnFlowerStandsStill)
{
    s_score = 0.5f;
    CDaisy daisy;
    daisy.SetHold(true);
    const int shown = Count(daisy, CDaisy::kShown);
    EXPECT_GT(shown, 10);
    EXPECT_LT(shown, 26);
    s_score = 0.0f;
    for (int i = 0; i < 20; ++i)
        Step(daisy);
    EXPECT_EQ(Count(daisy, CDaisy::kShown), shown);

    // Not drawn for a frame: the next step does not advance the clock.
    daisy.SetHold(false);
    const int32_t clock = daisy.GetClock();
    CFrameClock::NextFrame();
    CFrameClock::NextFrame();
    daisy.Animate(0.05f);
    EXPECT_EQ(daisy.GetClock(), clock);
}

TEST_F(DaisyTest, HeldAtFullThePetalsPopBackWhateverTheScore)
{
    // A puzzle started again under its menu: the flower shown at a low score
    // grows back to full and stays there, though the score card says less.
    s_score = 0.3f;
    CDaisy daisy;
    daisy.SetHold(true);
    ASSERT_GT(Count(daisy, CDaisy::kHidden), 0);
    daisy.HoldAt(1.0f);
    EXPECT_GT(Count(daisy, CDaisy::kHidden), 0) << "the petals come back one by one, not at once";
    s_score = 0.0f;
    for (int i = 0; i < 200; ++i)
        Step(daisy);
    EXPECT_EQ(Count(daisy, CDaisy::kShown), 36);
    EXPECT_FLOAT_EQ(daisy.GetValue(), 1.0f);
}
