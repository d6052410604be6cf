// The page flip's pages: how they turn and shrink, the relief their dimples
// raise, and the curl of one corner, at the ends and the middle of a turn.
#include "Game/ScreenFlip.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float kW = 320.0f, kH = 480.0f;

class ScreenFlipPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        flip.GetFromPage().Build(0, 0, kW, kH, 41, 61);
        flip.GetNextPage().Build(0, 0, kW, kH, 41, 61);
    }
    // Where a page's matrix takes a point.
    static Vector3<float> Through(CGridMesh& page, const Vector3<float>& p) { return page.matrix.TransformPoint(p); }

    CScreenFlip flip;
};
} // namespace

TEST_F(ScreenFlipPages, AtTheEndsThePagesLieFlatAndWhole)
{
    for (float t : {0.0f, 1.0f})
    {
        flip.PosePages(t, Vector2<float>(kW, kH));
        for (CGridMesh* page : {&flip.GetFromPage(), &flip.GetNextPage()})
            for (size_t i = 0; i < page->positions.size(); ++i)
                ASSERT_EQ(page->positions[i],
                          Vector3<float>(page->uvs[0][i].x * kW, page->uvs[0][i].y * kH, 0.0f))
                    << t << " " << i;
    }
    // At the start the leaving page faces the viewer unchanged and the
    // arriving one is turned away (mirrored about the middle); at the end the
    // other way round.
    flip.PosePages(0.0f, Vector2<float>(kW, kH));
    const Vector3<float> corner(10, 20, 0);
    const Vector3<float> from = Through(flip.GetFromPage(), corner);
    EXPECT_NEAR(from.x, 10, 1e-3);
    EXPECT_NEAR(from.y, 20, 1e-3);
    const Vector3<float> next = Through(flip.GetNextPage(), corner);
    EXPECT_NEAR(next.x, kW - 10, 1e-3);
    flip.PosePages(1.0f, Vector2<float>(kW, kH));
    EXPECT_NEAR(Through(flip.GetNextPage(), corner).x, 10, 1e-3);
    EXPECT_NEAR(Through(flip.GetFromPage(), corner).x, kW - 10, 1e-3);
}

TEST_F(ScreenFlipPages, AtMidTurnBothStandEdgeOnAtTheShrunkSize)
{
    flip.PosePages(0.5f, Vector2<float>(kW, kH));
    for (CGridMesh* page : {&flip.GetFromPage(), &flip.GetNextPage()})
    {
        // Edge-on: x collapses onto the middle; y is scaled to 55 %.
        const Vector3<float> left = Through(*page, Vector3<float>(0, 0, 0));
        const Vector3<float> right = Through(*page, Vector3<float>(kW, kH, 0));
        EXPECT_NEAR(left.x, kW / 2, 1e-3);
        EXPECT_NEAR(right.x, kW / 2, 1e-3);
        EXPECT_NEAR(right.y - left.y, 0.55f * kH, 1e-3);
        EXPECT_NEAR(std::fabs(right.z - left.z), 0.55f * kW, 1e-3);
    }
    // The two turn opposite ways: -90 and +90 degrees.
    EXPECT_NEAR(Through(flip.GetFromPage(), Vector3<float>(kW, 0, 0)).z,
                -Through(flip.GetNextPage(), Vector3<float>(kW, 0, 0)).z, 1e-3);
}

TEST_F(ScreenFlipPages, DimplesRaiseTheLeavingPageEarlyAndTheArrivingOneLate)
{
    const CDimple round{100, 100, 20, 0, 0, 10};
    const CDimple flat{200, 300, 0, 30, 10, -5};
    flip.GetFromDimples() = {round, flat};
    // The arriving page's bump sits away from its curled corner.
    flip.GetNextDimples() = {CDimple{260, 100, 20, 0, 0, 10}};
    const size_t atNextRound = 13 * 41 + 32; // (256, 104)
    CGridMesh& from = flip.GetFromPage();
    // Vertex at (96, 104): 16 + 16 = 32 of a radius of 20 squared.
    const size_t atRound = 13 * 41 + 12;
    ASSERT_EQ(from.positions[atRound], Vector3<float>(96, 104, 0));
    const size_t atFlat = 37 * 41 + 27; // (216, 296)
    const size_t outside = 37 * 41 + 32; // (256, 296)

    CScreenFlip::EmbossPage(from, flip.GetFromDimples(), 1.0f, Vector2<float>(kW, kH));
    EXPECT_FLOAT_EQ(from.positions[atRound].z, (400.0f - 32.0f) * 10.0f / 400.0f);
    EXPECT_FLOAT_EQ(from.positions[atFlat].z, -5.0f);
    EXPECT_FLOAT_EQ(from.positions[outside].z, 0.0f);
    // Reset from the coordinates every time: nothing accumulates.
    CScreenFlip::EmbossPage(from, flip.GetFromDimples(), 0.5f, Vector2<float>(kW, kH));
    EXPECT_FLOAT_EQ(from.positions[atFlat].z, -2.5f);

    // A quarter into the turn the leaving page has all its relief; the
    // arriving one keeps all of its own until the last quarter.
    flip.PosePages(0.25f, Vector2<float>(kW, kH));
    EXPECT_FLOAT_EQ(from.positions[atRound].z, 9.2f);
    EXPECT_FLOAT_EQ(flip.GetNextPage().positions[atNextRound].z, 9.2f);
    flip.PosePages(0.875f, Vector2<float>(kW, kH));
    EXPECT_FLOAT_EQ(flip.GetNextPage().positions[atNextRound].z, 9.2f * 0.5f);

    // A grid whose coordinates do not match its vertices is left alone.
    CGridMesh odd;
    odd.Build(0, 0, 1, 1, 2, 2);
    odd.uvs[0].pop_back();
    odd.positions[0] = Vector3<float>(5, 5, 5);
    CScreenFlip::EmbossPage(odd, {round}, 1.0f, Vector2<float>(kW, kH));
    EXPECT_EQ(odd.positions[0], Vector3<float>(5, 5, 5));
    CGridMesh empty;
    CScreenFlip::EmbossPage(empty, {round}, 1.0f, Vector2<float>(kW, kH));
    EXPECT_TRUE(empty.positions.empty());
}

TEST_F(ScreenFlipPages, TheCurlRollsTheCornerBeyondTheFoldAroundACylinder)
{
    // A fold line along y (direction (0.6, 0.8) through (100, 0)).
    CGridMesh page;
    page.positions = {{100, 0, 0}, {0, 0, 0}, {200, 0, 0}, {100 + 0.8f * 45, -0.6f * 45, 0}};
    const Vector2<float> p(100, 0), d(0.6f, 0.8f);
    CScreenFlip::CurlPage(page, p, d);
    // On the line, and on the near side: not moved.
    EXPECT_EQ(page.positions[0], Vector3<float>(100, 0, 0));
    EXPECT_EQ(page.positions[1], Vector3<float>(0, 0, 0));
    // Beyond it, at distance delta: rolled to radius * sin(delta / radius)
    // from the line and lifted radius * (1 - cos).
    const auto expectRolled = [&](const Vector3<float>& moved, const Vector3<float>& flat) {
        const float along = d.x * (flat.x - p.x) + d.y * (flat.y - p.y);
        const Vector2<float> foot(p.x + along * d.x, p.y + along * d.y);
        const float delta = std::hypot(flat.x - foot.x, flat.y - foot.y);
        const float r = CScreenFlip::kCurlRadius;
        const float reach = r * std::sin(delta / r);
        EXPECT_NEAR(std::hypot(moved.x - foot.x, moved.y - foot.y), reach, 1e-3);
        EXPECT_NEAR(moved.z, r - r * std::cos(delta / r), 1e-3);
    };
    expectRolled(page.positions[2], Vector3<float>(200, 0, 0));
    expectRolled(page.positions[3], Vector3<float>(136, -27, 0));
    // Half a turn of the cylinder: back over the line, a diameter up.
    CGridMesh far;
    const float halfTurn = CScreenFlip::kCurlRadius * 3.14159265f;
    far.positions = {{100 + 0.8f * halfTurn, -0.6f * halfTurn, 0}};
    CScreenFlip::CurlPage(far, p, d);
    EXPECT_NEAR(far.positions[0].z, 2 * CScreenFlip::kCurlRadius, 1e-2);
    EXPECT_NEAR(far.positions[0].x, 100, 1e-2);

    // Relief on a rolled vertex changes its radius.
    CGridMesh raised;
    raised.positions = {{200, 0, 10}};
    CScreenFlip::CurlPage(raised, p, d);
    EXPECT_NEAR(raised.positions[0].z, CScreenFlip::kCurlRadius - (CScreenFlip::kCurlRadius - 10) *
                                                                     std::cos(80.0f / CScreenFlip::kCurlRadius),
                1e-3);
}

TEST_F(ScreenFlipPages, MidTurnCurlsOnlyTheOuterCorner)
{
    flip.PosePages(0.5f, Vector2<float>(kW, kH));
    // The fold runs up from the outer bottom corner along (1, 2), meeting the
    // top edge half the height in from the outer edge: the triangle beyond
    // rolls, the rest of the page stays flat.
    for (CGridMesh* page : {&flip.GetFromPage(), &flip.GetNextPage()})
    {
        const bool mirrored = page == &flip.GetNextPage();
        for (size_t i = 0; i < page->positions.size(); ++i)
        {
            const Vector2<float> uv = page->uvs[0][i];
            const float outer = mirrored ? uv.x * kW : kW - uv.x * kW;
            const float beyond = (kH - uv.y * kH) / 2.0f - outer;
            const bool flat = page->positions[i] == Vector3<float>(uv.x * kW, uv.y * kH, 0.0f);
            EXPECT_EQ(flat, beyond <= 0.0f) << mirrored << " " << uv.x << "," << uv.y;
        }
    }
}
