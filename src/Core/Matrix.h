// Float matrices in the layout OpenGL ES loads directly: row-major storage with
// points as row vectors (p' = p·M), so a Matrix4's translation sits in elements
// 12 to 14 and its array goes straight to glLoadMatrixf. In-place operations
// multiply on the right: the new transform applies after the existing ones.
// Angles are in radians.
#pragma once

#include "Core/Vector.h"

class Matrix2
{
public:
    constexpr Matrix2() : m{1, 0, 0, 1} {}

    void SetIdentity();
    // Rows (c, s) and (-s, c): counter-clockwise for a positive angle when y points up.
    static Matrix2 Rotation(float angle);

    float m[4];
};

class Matrix3
{
public:
    constexpr Matrix3() : m{1, 0, 0, 0, 1, 0, 0, 0, 1} {}

    void SetIdentity();
    // Identity with t in elements 6 and 7.
    void SetTranslation(const Vector2<float>& t);
    // Rows (c, s, 0), (-s, c, 0), (0, 0, 1).
    static Matrix3 Rotation(float angle);

    // this = this·other; other may be this matrix.
    void Multiply(const Matrix3& other);
    void Translate(const Vector2<float>& t);
    void Scale(const Vector2<float>& s);
    void ScaleUniform(float s);
    void Rotate(float angle);

    // Used as a 2D affine transform: (x, y) -> (x·m0 + y·m3 + m6, x·m1 + y·m4 + m7).
    Vector2<float> TransformPoint(const Vector2<float>& p) const;

    float m[9];
};

class Matrix4
{
public:
    constexpr Matrix4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    // Uniform scale matrix diag(s, s, s, 1).
    constexpr explicit Matrix4(float s) : m{s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1} {}

    void SetIdentity();
    void Assign(const Matrix4& other);
    // this = this·other; other may be this matrix.
    void Multiply(const Matrix4& other);
    // this = a·b; either argument may be this matrix.
    void SetProduct(const Matrix4& a, const Matrix4& b);
    // Identity with t in elements 12 to 14.
    void SetTranslation(const Vector3<float>& t);
    void Translate(const Vector3<float>& t);
    // Multiplies the first three elements of every row (the translation row
    // included) by sx, sy and sz.
    void Scale(const Vector3<float>& s);
    void ScaleUniform(float s);
    // Right-handed rotation about exactly UnitX, UnitY or UnitZ; any other axis
    // gives the identity, as arbitrary axes are not supported.
    static Matrix4 AxisRotation(float angle, const Vector3<float>& axis);
    void Rotate(float angle, const Vector3<float>& axis);

    // p·M for the point (p, 1), without the projective divide.
    Vector3<float> TransformPoint(const Vector3<float>& p) const;

    static const Matrix4 Identity;

    float m[16];
};

inline constexpr Matrix4 Matrix4::Identity{};
