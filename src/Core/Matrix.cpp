// Matrix operations. Rotations use the tangent half-angle form, so every matrix
// size gets bit-identical coefficients for the same angle.
#include "Core/Matrix.h"

#include <cmath>

namespace
{

// c = (1 - t²) / (1 + t²), s = 2t / (1 + t²) with t = tan(angle / 2), in single
// precision. Kept in this exact form so results match across the engine.
void RotationCoefficients(float angle, float& c, float& s)
{
    // The angle pi/2 gives t = 1, k = 0.5, c = 0 and s = 1, up to rounding. Near pi, t grows very
    // large while k shrinks to match, so c tends to -1 and s to 0.
    const float t = std::tan(angle * 0.5f);
    const float k = 1.0f / (t * t + 1.0f);
    c = k * (1.0f - t * t);
    s = k * (t + t);
}

} // namespace

// ---------------------------------------------------------------- Matrix2

void Matrix2::SetIdentity()
{
    *this = Matrix2();
}

Matrix2 Matrix2::Rotation(float angle)
{
    float c, s;
    RotationCoefficients(angle, c, s);
    // Starts as the identity, but all four elements are overwritten.
    Matrix2 r;
    r.m[0] = c;
    r.m[1] = s;
    r.m[2] = -s;
    r.m[3] = c;
    return r;
}

// ---------------------------------------------------------------- Matrix3

void Matrix3::SetIdentity()
{
    *this = Matrix3();
}

void Matrix3::SetTranslation(const Vector2<float>& t)
{
    SetIdentity();
    m[6] = t.x;
    m[7] = t.y;
}

Matrix3 Matrix3::Rotation(float angle)
{
    float c, s;
    RotationCoefficients(angle, c, s);
    // The identity supplies the third row and column, so only the upper 2x2 block needs filling
    // in.
    Matrix3 r;
    r.m[0] = c;
    r.m[1] = s;
    r.m[3] = -s;
    r.m[4] = c;
    return r;
}

void Matrix3::Multiply(const Matrix3& other)
{
    // The product is gathered apart from m because each row of m is read once per column, and
    // other may be this same matrix.
    float out[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r * 3 + c] = m[r * 3] * other.m[c] + m[r * 3 + 1] * other.m[3 + c] + m[r * 3 + 2] * other.m[6 + c];
    for (int i = 0; i < 9; ++i)
        m[i] = out[i];
}

// Gives the same result as multiplying on the right by a translation matrix, without the full
// product. With a third column of 0, 0, 1 only the last row changes: m[6] grows by t.x and m[7] by
// t.y.
void Matrix3::Translate(const Vector2<float>& t)
{
    for (int r = 0; r < 3; ++r)
    {
        m[r * 3] += t.x * m[r * 3 + 2];
        m[r * 3 + 1] += t.y * m[r * 3 + 2];
    }
}

// Scales whole columns, so the translation in m[6] and m[7] is scaled too: a point already moved
// to x = 3 lands at 6 when s.x is 2.
void Matrix3::Scale(const Vector2<float>& s)
{
    m[0] *= s.x;
    m[3] *= s.x;
    m[6] *= s.x;
    m[1] *= s.y;
    m[4] *= s.y;
    m[7] *= s.y;
}

void Matrix3::ScaleUniform(float s)
{
    Scale(Vector2<float>(s, s));
}

void Matrix3::Rotate(float angle)
{
    float c, s;
    RotationCoefficients(angle, c, s);
    for (int r = 0; r < 3; ++r)
    {
        // Both old values are saved first, since the new second element still needs the first one
        // after it has been overwritten.
        const float x = m[r * 3];
        const float y = m[r * 3 + 1];
        m[r * 3] = x * c - y * s;
        m[r * 3 + 1] = x * s + y * c;
    }
}

// The third column takes no part, so the result is right only while that column stays 0, 0, 1.
Vector2<float> Matrix3::TransformPoint(const Vector2<float>& p) const
{
    return Vector2<float>(p.x * m[0] + p.y * m[3] + m[6], p.x * m[1] + p.y * m[4] + m[7]);
}

// ---------------------------------------------------------------- Matrix4

void Matrix4::SetIdentity()
{
    *this = Matrix4();
}

void Matrix4::Assign(const Matrix4& other)
{
    *this = other;
}

void Matrix4::Multiply(const Matrix4& other)
{
    // Passing this matrix as the left argument relies on the temporary in SetProduct.
    SetProduct(*this, other);
}

void Matrix4::SetProduct(const Matrix4& a, const Matrix4& b)
{
    // Computed into a temporary so that either argument may alias this matrix.
    float out[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] = a.m[r * 4] * b.m[c] + a.m[r * 4 + 1] * b.m[4 + c] + a.m[r * 4 + 2] * b.m[8 + c] +
                             a.m[r * 4 + 3] * b.m[12 + c];
    for (int i = 0; i < 16; ++i)
        m[i] = out[i];
}

void Matrix4::SetTranslation(const Vector3<float>& t)
{
    SetIdentity();
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
}

void Matrix4::Translate(const Vector3<float>& t)
{
    for (int r = 0; r < 4; ++r)
    {
        // The fourth element weights the translation. For an affine matrix it is 0 in the first
        // three rows and 1 in the last, so only elements 12 to 14 move.
        const float w = m[r * 4 + 3];
        m[r * 4] += t.x * w;
        m[r * 4 + 1] += t.y * w;
        m[r * 4 + 2] += t.z * w;
    }
}

void Matrix4::Scale(const Vector3<float>& s)
{
    for (int r = 0; r < 4; ++r)
    {
        m[r * 4] *= s.x;
        m[r * 4 + 1] *= s.y;
        m[r * 4 + 2] *= s.z;
    }
}

void Matrix4::ScaleUniform(float s)
{
    Scale(Vector3<float>(s, s, s));
}

Matrix4 Matrix4::AxisRotation(float angle, const Vector3<float>& axis)
{
    Matrix4 r;
    float c, s;
    RotationCoefficients(angle, c, s);
    // The result is still the identity here, so each branch writes just the four elements of its
    // plane, and an axis that matches none leaves it unchanged.
    if (axis == Vector3<float>::UnitX)
    {
        r.m[5] = c;
        r.m[10] = c;
        r.m[6] = s;
        r.m[9] = -s;
    }
    else if (axis == Vector3<float>::UnitY)
    {
        r.m[0] = c;
        r.m[10] = c;
        // The signs sit the other way round from the X and Z cases because a positive turn about Y
        // takes z towards x: at pi/2 the point (0, 0, 1) goes to (1, 0, 0).
        r.m[8] = s;
        r.m[2] = -s;
    }
    else if (axis == Vector3<float>::UnitZ)
    {
        r.m[0] = c;
        r.m[5] = c;
        r.m[1] = s;
        r.m[4] = -s;
    }
    return r;
}

void Matrix4::Rotate(float angle, const Vector3<float>& axis)
{
    // An axis that AxisRotation does not support multiplies by the identity, so this matrix keeps
    // its values.
    Multiply(AxisRotation(angle, axis));
}

Vector3<float> Matrix4::TransformPoint(const Vector3<float>& p) const
{
    return Vector3<float>(p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12],
                          p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                          p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]);
}
