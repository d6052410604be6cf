// Tests of the maths layer: vectors and their shared constants, matrices,
// the random generator, easing curves and the stopwatch.
#include "Core/Ease.h"
#include "Core/MathsConstants.h"
#include "Core/Matrix.h"
#include "Core/MersenneTwister.h"
#include "Core/Stopwatch.h"
#include "Core/Vector.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace
{

// Half of the shared full turn, so the angles here come from the same constant as the library's.
constexpr float kPi = kTwoPi * 0.5f;
constexpr float kTolerance = 1e-6f;

// The constants are compile-time values, so other files' static initialisers
// can read them safely.
static_assert(Vector3<float>::UnitX == Vector3<float>(1, 0, 0), "");
static_assert(Vector3<float>::UnitY == Vector3<float>(0, 1, 0), "");
static_assert(Vector3<float>::UnitZ == Vector3<float>(0, 0, 1), "");
static_assert(Vector3<float>::Zero == Vector3<float>(0, 0, 0), "");
static_assert(Vector2<int>::Zero == Vector2<int>(0, 0), "");
static_assert(Vector2<int>::Max == Vector2<int>(INT_MAX, INT_MAX), "");
// The largest finite float, written out so that the constant is checked against a number and not
// just against kMaxFloat.
static_assert(Vector2<float>::Max.y == 3.4028235e38f, "");
static_assert(Vector3<float>::Max.z == kMaxFloat, "");
static_assert(Vector4<float>::Max.w == kMaxFloat, "");
static_assert(Vector4<float>::One == Vector4<float>(1, 1, 1, 1), "");
// Black is opaque: the fourth component is 1, not 0.
static_assert(Vector4<float>::Black == Vector4<float>(0, 0, 0, 1), "");
static_assert(Matrix4::Identity.m[0] == 1 && Matrix4::Identity.m[1] == 0 && Matrix4::Identity.m[15] == 1, "");

// Read during this file's dynamic initialisation, before main.
const Vector3<float> g_axisSeenBeforeMain = Vector3<float>::UnitY * 2.0f;

// Compares element by element and names the index that differs. The tolerance is wider than
// kTolerance, to leave room for rounding in products.
void ExpectMatrixNear(const Matrix4& got, const Matrix4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got.m[i], expected.m[i], 1e-5f) << "element " << i;
}

// ---------------------------------------------------------------- Vectors

TEST(VectorTest, ConstantsAreReadyBeforeMain)
{
    EXPECT_EQ(g_axisSeenBeforeMain, Vector3<float>(0, 2, 0));
}

TEST(VectorTest, Arithmetic)
{
    const Vector2<int> cell(3, 4);
    EXPECT_EQ(cell + Vector2<int>(1, 1), Vector2<int>(4, 5));
    EXPECT_EQ(cell - Vector2<int>(3, 4), Vector2<int>::Zero);
    EXPECT_EQ(cell * 2, Vector2<int>(6, 8));
    // 3 * 3 + 4 * 4 = 25.
    EXPECT_EQ(cell.Dot(cell), 25);

    Vector3<float> v(1, 2, 3);
    // (1, 2, 3) becomes (2, 3, 4) here and (4, 6, 8) after the doubling. Both operators change v
    // in place.
    v += Vector3<float>(1, 1, 1);
    v *= 2.0f;
    EXPECT_EQ(v, Vector3<float>(4, 6, 8));
    EXPECT_EQ(-v, Vector3<float>(-4, -6, -8));
    // 4 + 9 + 36 = 49, whose root is exactly 7.
    EXPECT_FLOAT_EQ(Vector3<float>(2, 3, 6).Length(), 7.0f);
    EXPECT_FLOAT_EQ(Vector4<float>(1, 2, 3, 4).Dot(Vector4<float>::One), 10.0f);
}

TEST(VectorTest, Normalise)
{
    Vector2<float> v(3, 4);
    // Normalise returns the length from before the scaling, 5 here, and leaves the unit vector in
    // v.
    EXPECT_FLOAT_EQ(v.Normalise(), 5.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);

    // A zero vector stays zero instead of turning into NaNs.
    Vector2<float> zero;
    EXPECT_EQ(zero.Normalise(), 0.0f);
    EXPECT_EQ(zero, Vector2<float>(0, 0));
}

// ---------------------------------------------------------------- Matrices

TEST(MatrixTest, AxisRotationsAreRightHanded)
{
    // A quarter turn: Y toward Z about X, Z toward X about Y, X toward Y about Z.
    struct Case
    {
        Vector3<float> axis;
        Vector3<float> from;
        Vector3<float> to;
    };
    const Case cases[] = {
        {Vector3<float>::UnitX, Vector3<float>::UnitY, Vector3<float>::UnitZ},
        {Vector3<float>::UnitY, Vector3<float>::UnitZ, Vector3<float>::UnitX},
        {Vector3<float>::UnitZ, Vector3<float>::UnitX, Vector3<float>::UnitY},
    };
    for (const Case& c : cases)
    {
        // The three cases run through the axes in a cycle, so a wrong sign for one axis would send
        // its point to the opposite side.
        const Vector3<float> p = Matrix4::AxisRotation(kPi / 2, c.axis).TransformPoint(c.from);
        EXPECT_NEAR(p.x, c.to.x, kTolerance);
        EXPECT_NEAR(p.y, c.to.y, kTolerance);
        EXPECT_NEAR(p.z, c.to.z, kTolerance);
    }
}

TEST(MatrixTest, AxisRotationLayoutAndUnsupportedAxes)
{
    // The same array OpenGL builds for glRotatef(30, 0, 0, 1).
    const float angle = kPi / 6;
    const Matrix4 z = Matrix4::AxisRotation(angle, Vector3<float>::UnitZ);
    // A new matrix starts as the identity, so only the four elements of the XY rotation need
    // filling in.
    Matrix4 expected;
    // For 30 degrees the first row is about 0.866, 0.5 and the second -0.5, 0.866. Points are
    // multiplied as rows from the left, so X turns toward Y.
    expected.m[0] = std::cos(angle);
    expected.m[1] = std::sin(angle);
    expected.m[4] = -std::sin(angle);
    expected.m[5] = std::cos(angle);
    ExpectMatrixNear(z, expected);

    // Only the exact unit axes are supported; anything else is the identity.
    ExpectMatrixNear(Matrix4::AxisRotation(kPi / 2, Vector3<float>(0, 0, 2)), Matrix4::Identity);
    ExpectMatrixNear(Matrix4::AxisRotation(kPi / 2, Vector3<float>(1, 1, 0)), Matrix4::Identity);
}

TEST(MatrixTest, RotationCoefficientsAgreeAcrossSizes)
{
    const float angle = 0.7f;
    const Matrix2 m2 = Matrix2::Rotation(angle);
    const Matrix3 m3 = Matrix3::Rotation(angle);
    const Matrix4 m4 = Matrix4::AxisRotation(angle, Vector3<float>::UnitZ);
    // Exact equality is meant: the sizes must give identical coefficients, not merely close ones.
    // With three elements to a row, m3.m[3] is row 1, column 0, the place that m4.m[4] has with
    // four.
    EXPECT_EQ(m2.m[0], m4.m[0]);
    EXPECT_EQ(m2.m[1], m4.m[1]);
    EXPECT_EQ(m3.m[3], m4.m[4]);
    EXPECT_EQ(m3.m[4], m4.m[5]);
    EXPECT_NEAR(m2.m[0], std::cos(angle), kTolerance);
    EXPECT_NEAR(m2.m[1], std::sin(angle), kTolerance);
    EXPECT_EQ(m2.m[2], -m2.m[1]);
}

TEST(MatrixTest, InPlaceOperationsApplyAfterExistingOnes)
{
    // Translate then rotate: the translated origin is turned a quarter.
    Matrix3 m;
    // The origin moves to (5, 0) and the quarter turn takes it to (0, 5). In the other order it
    // would stay at (5, 0).
    m.Translate(Vector2<float>(5, 0));
    m.Rotate(kPi / 2);
    const Vector2<float> p = m.TransformPoint(Vector2<float>(0, 0));
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 5.0f, 1e-5f);

    Matrix3 scaled;
    scaled.SetTranslation(Vector2<float>(1, 2));
    // (1, 1) moves to (2, 3) and scales to (4, 9), so the translation set earlier is scaled too.
    // The half scale that follows gives (2, 4.5).
    scaled.Scale(Vector2<float>(2, 3));
    EXPECT_EQ(scaled.TransformPoint(Vector2<float>(1, 1)), Vector2<float>(4, 9));
    scaled.ScaleUniform(0.5f);
    EXPECT_EQ(scaled.TransformPoint(Vector2<float>(1, 1)), Vector2<float>(2, 4.5f));

    Matrix4 m4;
    m4.Scale(Vector3<float>(2, 2, 2));
    // The shift comes after the scale and is not doubled: (1, 1, 1) goes to (2, 2, 2), then to (3,
    // 2, 2).
    m4.Translate(Vector3<float>(1, 0, 0));
    EXPECT_EQ(m4.TransformPoint(Vector3<float>(1, 1, 1)), Vector3<float>(3, 2, 2));
    // Replaces the translation held in elements 12 to 14; it does not add to the 1 already there.
    m4.SetTranslation(Vector3<float>(1, 2, 3));
    EXPECT_EQ(m4.m[12], 1.0f);
    EXPECT_EQ(m4.m[14], 3.0f);
    m4.ScaleUniform(2.0f); // scales the translation row too
    EXPECT_EQ(m4.TransformPoint(Vector3<float>(0, 0, 0)), Vector3<float>(2, 4, 6));

    Matrix4 r;
    r.Translate(Vector3<float>(1, 0, 0));
    r.Rotate(kPi / 2, Vector3<float>::UnitZ);
    const Vector3<float> q = r.TransformPoint(Vector3<float>(0, 0, 0));
    EXPECT_NEAR(q.x, 0.0f, kTolerance);
    EXPECT_NEAR(q.y, 1.0f, kTolerance);
}

TEST(MatrixTest, ProductsMayAliasThisMatrix)
{
    Matrix4 a;
    for (int i = 0; i < 16; ++i)
        a.m[i] = static_cast<float>(i + 1);

    // A plain row-by-column product into separate storage, used as the reference for the aliased
    // calls below.
    Matrix4 expected;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[r * 4 + k] * a.m[k * 4 + c];
            expected.m[r * 4 + c] = sum;
        }

    Matrix4 squared = a;
    // The argument is the matrix being written. Storing results straight into it would overwrite
    // elements that later sums still have to read.
    squared.Multiply(squared);
    ExpectMatrixNear(squared, expected);

    Matrix4 left = a;
    // Each operand in turn is the destination, since protecting just one side would let the other
    // case fail.
    left.SetProduct(left, a);
    ExpectMatrixNear(left, expected);
    Matrix4 right = a;
    right.SetProduct(a, right);
    ExpectMatrixNear(right, expected);

    Matrix4 copy;
    copy.Assign(a);
    copy.Multiply(Matrix4::Identity);
    ExpectMatrixNear(copy, a);
    copy.SetIdentity();
    ExpectMatrixNear(copy, Matrix4::Identity);
    // The one-number constructor must match an identity scaled uniformly, in every element.
    ExpectMatrixNear(Matrix4(3.0f), [] {
        Matrix4 s;
        s.ScaleUniform(3.0f);
        return s;
    }());
}

// ---------------------------------------------------------------- Random numbers

TEST(MersenneTwisterTest, MatchesPublishedSequence)
{
    CMersenneTwister seeded;
    seeded.Seed(5489);
    // Never seeded, it must start as if seeded with 5489, the default seed of std::mt19937.
    CMersenneTwister neverSeeded;
    EXPECT_EQ(seeded.Next(), 3499211612u);
    EXPECT_EQ(neverSeeded.Next(), 3499211612u);
    EXPECT_EQ(seeded.Next(), 581869302u);

    // The 10000th value of the default sequence, as std::mt19937 defines it;
    // this crosses many regenerations of the state.
    CMersenneTwister longRun;
    // The state holds 624 words, so 10000 draws renew it more than 15 times; an error in the
    // renewal would show by then.
    uint32_t value = 0;
    for (int i = 0; i < 10000; ++i)
        value = longRun.Next();
    EXPECT_EQ(value, 4123659995u);
}

TEST(MersenneTwisterTest, ReseedingRestartsTheSequence)
{
    CMersenneTwister g;
    g.Seed(42);
    const uint32_t first = g.Next();
    // Moves the state on, so that the next Seed has something to undo.
    g.Next();
    g.Seed(42);
    EXPECT_EQ(g.Next(), first);

    // Both calls must return the same object, or callers would draw from separate sequences.
    EXPECT_EQ(&GlobalRandom(), &GlobalRandom());
}

// ---------------------------------------------------------------- Easing

TEST(EaseTest, Values)
{
    // Quadratic is 2t² in the first half, so 0.25 gives 0.125, and 1 - 2(1 - t)² in the second, so
    // 0.75 gives 0.875. Cosine is (1 - cos(πt)) / 2, about 0.1464466 at 0.25. Type 7 is no known
    // curve and returns t unchanged. For all of them t is held to 0 to 1 first.
    struct Case
    {
        int type;
        float t;
        float expected;
    };
    const Case cases[] = {
        {kEaseQuadratic, 0.25f, 0.125f}, {kEaseQuadratic, 0.75f, 0.875f}, {kEaseQuadratic, 0.5f, 0.5f},
        {kEaseCosine, 0.5f, 0.5f},       {kEaseCosine, 0.25f, 0.1464466f}, {7, 0.3f, 0.3f},
        {kEaseQuadratic, -1.0f, 0.0f},   {kEaseCosine, -1.0f, 0.0f},      {7, -1.0f, 0.0f},
        {kEaseQuadratic, 2.0f, 1.0f},    {kEaseCosine, 2.0f, 1.0f},       {7, 2.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Ease(c.type, c.t), c.expected, kTolerance) << "type " << c.type << " t " << c.t;
}

TEST(EaseTest, Bump)
{
    // The cosine bump rises and falls within one unit of t, as (1 - cos(2πt)) / 2: 0.5 at a
    // quarter, 1 at the middle, and nearly 0 again at 0.999.
    EXPECT_NEAR(EaseBump(kEaseCosine, 0.5f), 1.0f, kTolerance);
    EXPECT_NEAR(EaseBump(kEaseCosine, 0.25f), 0.5f, kTolerance);
    EXPECT_NEAR(EaseBump(kEaseCosine, 0.999f), 0.0f, 1e-4f);
    EXPECT_EQ(EaseBump(kEaseCosine, -0.5f), 0.0f);
    // A type without a bump of its own gives back t.
    EXPECT_EQ(EaseBump(kEaseQuadratic, 0.3f), 0.3f);
}

// ---------------------------------------------------------------- Stopwatch

TEST(StopwatchTest, ElapsedAcrossClockWrap)
{
    CStopwatch watch;
    watch.Start(1000);
    EXPECT_EQ(watch.ElapsedMs(1250), 250u);
    EXPECT_FLOAT_EQ(watch.ElapsedSeconds(1250), 0.25f);
    // Restart returns the new start time, not the time elapsed since the old one.
    EXPECT_EQ(watch.Restart(0xFFFFFFF0u), 0xFFFFFFF0u);
    // The clock wraps between the readings: 0x10 ticks up to zero and 0x10 after it. Unsigned
    // subtraction gives 0x20 without a special case.
    EXPECT_EQ(watch.ElapsedMs(0x10u), 0x20u);
}

} // namespace
