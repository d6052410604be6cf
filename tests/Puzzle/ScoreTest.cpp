// The score card: the figures of the rating against par, the blend toward the
// default while unsolved, the star rank at its thresholds, the texts it
// publishes, the tint of the moves figure and the ranks read from the rules.
#include "Core/Dictionary.h"
#include "Core/Rules.h"
#include "Puzzle/Score.h"

#include "InstallDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const char* const kRules = R"(<rules>
  <score default="0.5">
    <one score="0.3" stars="1" material="stars" uvs="0,0.5" tip="tip_one"/>
    <two score="1" stars="2" uvs="#4080c0ff"/>
    <three score="2" stars="3"/>
  </score>
</rules>)";

const char* const kText = R"(<text><english>
  <prf_low>Keep at it</prf_low>
  <prf_high>Nicely done</prf_high>
  <prf_perfect>Perfect</prf_perfect>
</english></text>)";

std::vector<Vector4<float>> s_tints;

class ScoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        m_dir.Write("data/rules.xml", kRules);
        m_dir.Write("data/text.xml", kText);
        CRules::Get()->Load();
        s_tints.clear();
        CScore::SetTintHook([](const Vector4<float>& colour) { s_tints.push_back(colour); });
    }
    void TearDown() override { CScore::SetTintHook(nullptr); }

    static std::string Text(const char* key) { return CDictionary::Get()->GetText(key); }

    static CScore::Play Play(int par, int left, int moves)
    {
        CScore::Play play;
        play.par = par;
        play.movesLeft = left;
        play.moves = moves;
        return play;
    }

    CInstallDir m_dir{"scoretest", [] {
                          CScore::Factory(false);
                          CDictionary::Factory(false);
                      }};
};

TEST_F(ScoreTest, TheRatingAgainstPar)
{
    struct Case
    {
        unsigned steps;
        float par;
        float score;
    };
    const Case cases[] = {
        {10, 10, 1.0f}, {5, 10, 2.0f}, {4, 10, 2.0f}, {0, 10, 2.0f}, {20, 10, 0.0f}, {25, 10, 0.0f},
        {15, 10, 1.0f / 3.0f}, {12, 10, (10.0f - 10.8f + 2.88f) / 3.0f},
        // Continuous at both ends of the curve.
        {1, 2, 2.0f}, {4, 2, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CScore::Rate(c.steps, c.par), c.score, 1e-6f) << c.steps << " steps at par " << c.par;
    EXPECT_NEAR(CScore::Rate(5001, 10000), 2.0f, 1e-3f);
    EXPECT_NEAR(CScore::Rate(19999, 10000), 0.0f, 1e-3f);
}

TEST_F(ScoreTest, AnUpdateScoresBlendsPicksTheStarAndPublishes)
{
    struct Case
    {
        const char* what;
        int par, left, moves;
        float score;
        int star;
    };
    const Case cases[] = {
        {"solved at par", 10, 0, 10, 1.0f, 1},
        {"solved in half the par", 10, 0, 5, 2.0f, 2},
        {"solved in twice the par", 10, 0, 20, 0.0f, -1},
        {"solved half again over par", 10, 0, 15, 1.0f / 3.0f, 0},
        // Unsolved: no moves yet shows the default whatever the estimate.
        {"unsolved, no moves", 10, 3, 0, 0.5f, 0},
        // 3 of max(10 - 4, 1) = 6 moves: halfway from the default to the estimate of 1.
        {"unsolved, halfway in", 10, 7, 3, 0.75f, 0},
        {"unsolved, past par - 4", 10, 2, 8, 1.0f, 1},
        // Par 5 divides by 1: one move shows the estimate unblended.
        {"par 5, one move", 5, 4, 1, 1.0f, 1},
        // No history: no moves, not minus one.
        {"empty history", 10, 0, -1, 2.0f, 2},
    };
    CScore* score = CScore::Get();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        score->Update(Play(c.par, c.left, c.moves));
        EXPECT_NEAR(score->GetScore(), c.score, 1e-6f);
        EXPECT_EQ(score->GetStar(), c.star);
        EXPECT_EQ(Text("puz_par"), std::to_string(c.par));
        EXPECT_EQ(Text("puz_moved"), std::to_string(std::max(c.moves, 0)));
        EXPECT_NEAR(std::stof(Text("puz_score")), c.score, 1e-6f);
    }
}

TEST_F(ScoreTest, StarsAtTheirThresholds)
{
    struct Case
    {
        int moves; // solved at par 10
        int star;
    };
    // Par scores exactly 1 and half the par exactly 2: both earn their rank.
    const Case cases[] = {{25, -1}, {20, -1}, {16, -1}, {15, 0}, {11, 0}, {10, 1}, {6, 1}, {5, 2}, {1, 2}};
    CScore* score = CScore::Get();
    for (const Case& c : cases)
    {
        score->Update(Play(10, 0, c.moves));
        EXPECT_EQ(score->GetStar(), c.star) << c.moves << " moves, score " << score->GetScore();
    }
}

TEST_F(ScoreTest, WithoutAParOnlyTheDefaultIsTaken)
{
    CScore* score = CScore::Get();
    score->Update(Play(10, 0, 10));
    s_tints.clear();
    score->Update(Play(0, 0, 3));
    EXPECT_EQ(score->GetScore(), 0.5f);
    EXPECT_EQ(score->GetStar(), 1);
    EXPECT_EQ(Text("puz_moved"), "10");
    EXPECT_EQ(Text("puz_par"), "10");
    EXPECT_TRUE(s_tints.empty());

    score->Update(Play(10, 0, 10));
    score->ApplyDefaultScore();
    EXPECT_EQ(score->GetScore(), 0.5f);
}

TEST_F(ScoreTest, ThePerformanceWordingFollowsTheScoreBeforeTheMove)
{
    struct Case
    {
        int moves; // solved at par 10
        const char* performance;
    };
    // Each line's wording comes from the line before: the card starts at 0.5.
    const Case cases[] = {
        {20, "Nicely done"}, // before: 0.5
        {10, "Keep at it"},  // before: 0
        {5, "Perfect"},      // before: 1
        {15, "Perfect"},     // before: 2
        {15, "Keep at it"},  // before: 1/3
    };
    CScore* score = CScore::Get();
    for (const Case& c : cases)
    {
        score->Update(Play(10, 0, c.moves));
        EXPECT_EQ(Text("puz_performance"), c.performance) << c.moves;
    }
}

TEST_F(ScoreTest, TheMovesFigureIsTintedWhenTheScoreChanges)
{
    CScore* score = CScore::Get();
    score->Update(Play(10, 0, 20));
    ASSERT_EQ(s_tints.size(), 1u);
    const Vector4<float> low = s_tints.back();
    EXPECT_FLOAT_EQ(low.x, 0.2f);
    EXPECT_FLOAT_EQ(low.y, 0.0f);
    EXPECT_FLOAT_EQ(low.w, 0.35f);

    // Unchanged: no tint.
    score->Update(Play(10, 0, 20));
    EXPECT_EQ(s_tints.size(), 1u);

    // Clamped at 1: a score of 2 tints like a score of 1.
    score->Update(Play(10, 0, 5));
    ASSERT_EQ(s_tints.size(), 2u);
    const Vector4<float> high = s_tints.back();
    EXPECT_FLOAT_EQ(high.x, 0.75f);
    EXPECT_FLOAT_EQ(high.y, 1.0f);
    EXPECT_FLOAT_EQ(high.z, 0.0f);
    EXPECT_FLOAT_EQ(high.w, 0.35f);

    const Vector4<float> middle = CScore::TintFor(0.5f);
    EXPECT_FLOAT_EQ(middle.x, 0.475f);
    EXPECT_FLOAT_EQ(middle.y, 0.5f);
}

TEST_F(ScoreTest, StarRanksComeFromTheRules)
{
    const std::vector<CScore::Star>& stars = CScore::Get()->GetStars();
    ASSERT_EQ(stars.size(), 3u);
    EXPECT_FLOAT_EQ(stars[0].threshold, 0.3f);
    EXPECT_EQ(stars[0].stars, 1);
    EXPECT_EQ(stars[0].material, "stars");
    EXPECT_EQ(stars[0].tip, "tip_one");
    // A comma list repeats its last value.
    EXPECT_FLOAT_EQ(stars[0].uvs.x, 0.0f);
    EXPECT_FLOAT_EQ(stars[0].uvs.y, 0.5f);
    EXPECT_FLOAT_EQ(stars[0].uvs.z, 0.5f);
    EXPECT_FLOAT_EQ(stars[0].uvs.w, 0.5f);
    // "#" reads hex bytes.
    EXPECT_FLOAT_EQ(stars[1].uvs.x, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(stars[1].uvs.z, 192.0f / 255.0f);
    EXPECT_FLOAT_EQ(stars[1].uvs.w, 1.0f);
    EXPECT_EQ(stars[1].material, "");
    EXPECT_EQ(stars[2].stars, 3);

    // Without a "score" element there are no ranks and no star is earned.
    CScore::Factory(false);
    m_dir.Write("data/rules.xml", "<rules><score default=\"0.5\">some words</score></rules>");
    ASSERT_TRUE(CRules::Get()->Load());
    CScore* score = CScore::Get();
    EXPECT_TRUE(score->GetStars().empty());
    score->Update(Play(10, 0, 5));
    EXPECT_EQ(score->GetStar(), -1);
}
} // namespace
