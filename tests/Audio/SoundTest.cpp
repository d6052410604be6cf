// Sound effects: reading the element, weighted variants, choke times on a
// stepped clock and samples that cannot be loaded.
#include "Audio/Sound.h"

#include "Core/MersenneTwister.h"
#include "Core/Warning.h"
#include "Core/XmlNode.h"
#include "CommaLocale.h"
#include "MixerFixture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace
{
// Builds sounds from short XML texts and checks what CSound makes of them. The first tests use
// preload="0" and look only at parsed values and at PickVariant, so they need no mixer. The tests
// on the mixer fixture open the disk device first, then load and play samples. Choke is measured
// on CFrameClock, which the test steps by hand, and variant picks draw on the global random
// generator, which is seeded first to make runs repeatable.
CRefPtr<CSound> SoundFrom(const std::string& markup)
{
    CXmlHandle handle;
    EXPECT_TRUE(CXmlNode::ParseText(handle, markup, false)) << markup;
    return CSound::Create(handle.Root());
}
} // namespace

TEST(SoundTest, ReadsChokeAsMilliseconds)
{
    struct Case
    {
        const char* choke;
        int minimum;
        int maximum;
    };
    // Seconds become whole milliseconds: "0.25" gives 250 for both ends, and 0.0004 s is 0.4 ms,
    // which drops to 0. A reversed pair such as "2,1" is kept as written. Each end is judged on
    // its own, so "0.5,inf" keeps its 500 and loses only the maximum. 86400 s, a full day, is the
    // largest value here that is still taken.
    const Case cases[] = {
        {"", 0, 0},      {"0.25", 250, 250}, {"0.5,1.5", 500, 1500}, {"2,1", 2000, 1000},
        {"0.0004", 0, 0}, {"86400", 86400000, 86400000},
        // Out of a day's range or not a number: no wait, never an overflowing
        // conversion.
        {"-1", 0, 0}, {"1e12", 0, 0}, {"0.5,inf", 500, 0}, {"nan", 0, 0}, {"0x10", 0, 0},
    };
    for (const Case& c : cases)
    {
        CRefPtr<CSound> sound = SoundFrom(std::string("<s preload=\"0\" choke=\"") + c.choke + "\"/>");
        EXPECT_EQ(sound->GetChokeMin(), c.minimum) << c.choke;
        EXPECT_EQ(sound->GetChokeMax(), c.maximum) << c.choke;
    }
}

TEST(SoundTest, ReadsVariantsWithoutLoadingWhenNotPreloaded)
{
    // The element between the two variants has another name and must be passed over without taking
    // an index. Empty weight and level texts count as 1.
    CRefPtr<CSound> sound = SoundFrom(
        "<s preload=\"0\"><variant sample=\"a\" weight=\"3\" level=\"0.5\"/><other sample=\"x\"/>"
        "<variant sample=\"b\" weight=\"\" level=\"\"/></s>");
    ASSERT_EQ(sound->GetVariants().size(), 2u);
    EXPECT_EQ(sound->GetVariants()[0].sample, "a");
    EXPECT_FLOAT_EQ(sound->GetVariants()[0].weight, 3.0f);
    EXPECT_FLOAT_EQ(sound->GetVariants()[0].level, 0.5f);
    EXPECT_EQ(sound->GetVariants()[1].sample, "b");
    EXPECT_FLOAT_EQ(sound->GetVariants()[1].weight, 1.0f);
    EXPECT_FLOAT_EQ(sound->GetVariants()[1].level, 1.0f);
    EXPECT_FALSE(sound->IsLoaded());
    EXPECT_EQ(sound->GetVariants()[0].chunk, nullptr);
}

TEST(SoundTest, NumbersUseAPointWhateverTheLocale)
{
    const bool comma = UseCommaLocale();
    CRefPtr<CSound> sound = SoundFrom(
        "<s preload=\"0\" choke=\"0.25,1.5\"><variant sample=\"a\" weight=\"2.5\" level=\"0.5\"/>"
        "<variant sample=\"b\" weight=\"nan\" level=\"inf\"/></s>");
    // Back to the C locale before the first ASSERT, which would leave the test early and let the
    // comma locale leak into later tests. The markup has been parsed by now, so the switch cannot
    // hide a fault in reading.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(sound->GetChokeMin(), 250);
    EXPECT_EQ(sound->GetChokeMax(), 1500);
    ASSERT_EQ(sound->GetVariants().size(), 2u);
    EXPECT_FLOAT_EQ(sound->GetVariants()[0].weight, 2.5f);
    EXPECT_FLOAT_EQ(sound->GetVariants()[0].level, 0.5f);
    // A text that is no finite number takes the default.
    EXPECT_FLOAT_EQ(sound->GetVariants()[1].weight, 1.0f);
    EXPECT_FLOAT_EQ(sound->GetVariants()[1].level, 1.0f);
    // Skipping comes last so that the checks above have run in either case.
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma installed; checked in the C locale only";
}

TEST(SoundTest, PicksVariantsInProportionToTheirWeights)
{
    struct Case
    {
        std::vector<const char*> weights;
        std::vector<double> expected;
    };
    // The expected share is the weight over the sum of weights: 1 and 3 give 1/4 and 3/4. A zero
    // weight beside a positive one is not picked.
    const Case cases[] = {
        {{"1", "3"}, {0.25, 0.75}},
        {{"2", "1", "1"}, {0.5, 0.25, 0.25}},
        {{"1", "0"}, {1.0, 0.0}},
        {{"0", "0"}, {0.0, 1.0}},  // no weight at all: the last one
        {{"5"}, {1.0}},
    };
    for (const Case& c : cases)
    {
        std::string markup = "<s preload=\"0\">";
        for (const char* weight : c.weights)
            markup += std::string("<variant sample=\"x\" weight=\"") + weight + "\"/>";
        CRefPtr<CSound> sound = SoundFrom(markup + "</s>");

        GlobalRandom().Seed(1234);
        const int draws = 20000;
        std::vector<int> counts(c.weights.size(), 0);
        for (int i = 0; i < draws; ++i)
        {
            const int picked = sound->PickVariant();
            // Guards the index below: -1 means that there was nothing to pick.
            ASSERT_GE(picked, 0);
            ++counts[picked];
        }
        // The tolerance of 0.015 is 300 of the 20000 draws. For a share of one half the standard
        // deviation is about 0.0035, so the margin is roughly four of them.
        for (size_t v = 0; v < counts.size(); ++v)
            EXPECT_NEAR(static_cast<double>(counts[v]) / draws, c.expected[v], 0.015)
                << "variant " << v << " of " << markup;
    }
    EXPECT_EQ(SoundFrom("<s preload=\"0\"/>")->PickVariant(), -1);
}

using SoundMixerTest = MixerFixture;

TEST_F(SoundMixerTest, ChokeRefusesPlaysUntilItsTimeHasPassed)
{
    // The device must be open before the sound is created, because SDL_mixer cannot load a chunk
    // without one and this markup preloads its sample.
    OpenMixer();
    struct Case
    {
        const char* choke;
        int soonest;
        int latest;
    };
    // With the reversed range "2,1" the minimum wins, so the wait is exactly 2000 ms.
    const Case cases[] = {{"0.5,1.5", 500, 1500}, {"2,1", 2000, 2000}, {"0.25", 250, 250}};
    GlobalRandom().Seed(99);
    for (const Case& c : cases)
    {
        CRefPtr<CSound> sound =
            SoundFrom(std::string("<s choke=\"") + c.choke + "\"><variant sample=\"stick-1\"/></s>");
        ASSERT_TRUE(sound->IsLoaded());
        int shortest = 1 << 30;
        int longest = 0;
        int64_t last = 1000;
        CFrameClock::SetTicks(last);
        ASSERT_GE(sound->Play(), 0) << c.choke;
        // Frees the channel at once. The mixer has only 8, and a play refused for want of a
        // channel would look like one refused by the choke.
        Mix_HaltChannel(-1);
        // Tries a play at each millisecond until 30 have been accepted, so a gap is exact to the
        // millisecond. A refused play must not restart the wait: with "0.25" the sound would then
        // never play again and the loop would not end.
        for (int played = 0; played < 30;)
        {
            CFrameClock::Advance(1);
            if (sound->Play() < 0)
                continue;
            Mix_HaltChannel(-1);
            const int gap = static_cast<int>(CFrameClock::GetTicks() - last);
            shortest = std::min(shortest, gap);
            longest = std::max(longest, gap);
            last = CFrameClock::GetTicks();
            ++played;
        }
        EXPECT_GE(shortest, c.soonest) << c.choke;
        EXPECT_LE(longest, c.latest) << c.choke;
        // A fixed wait has equal bounds and cannot vary, so only a real range is checked for
        // spread.
        if (c.soonest != c.latest)
        {
            EXPECT_LT(shortest, longest) << "the wait should vary for " << c.choke;
        }
    }
}

// Dropped with one line on stderr for the missing file, however often it is
// asked for.
TEST_F(SoundMixerTest, MissingSamplesAreDroppedAndSaidOnce)
{
    OpenMixer();
    // A warning already said by an earlier test would otherwise stay silent here and leave the
    // captured text empty.
    ResetWarningsSaid();
    testing::internal::CaptureStderr();
    // The capture has to be running already, since this sound loads its samples, and warns, on
    // creation. The next one has preload="0" and meets the missing file only when played.
    CRefPtr<CSound> mixed =
        SoundFrom("<s><variant sample=\"no-such-sample\"/><variant sample=\"stick-1\"/></s>");
    CRefPtr<CSound> missing = SoundFrom("<s preload=\"0\"><variant sample=\"no-such-sample\"/></s>");
    const int mixedChannel = mixed->Play();
    const int missingChannel = missing->Play();
    const int missingAgain = missing->Play();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "frogpond: no sound sample: sounds/no-such-sample.wav: missing\n");

    // The failed variant is removed from the list, so "stick-1" moves from index 1 to index 0.
    ASSERT_EQ(mixed->GetVariants().size(), 1u);
    EXPECT_EQ(mixed->GetVariants()[0].sample, "stick-1");
    EXPECT_GE(mixedChannel, 0);
    EXPECT_EQ(missingChannel, -1);
    EXPECT_EQ(missingAgain, -1);
    EXPECT_TRUE(missing->GetVariants().empty());
}
