// Small vector value types: positions, sizes, cells (Vector2<int>), colours and
// rectangles (Vector4<float>). Components are stored in order with nothing
// else, so arrays of vectors can be handed to GL as client arrays.
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

template <typename T>
struct Vector2
{
    T x = 0;
    T y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(T x_, T y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(const Vector2& o) const { return Vector2(x + o.x, y + o.y); }
    constexpr Vector2 operator-(const Vector2& o) const { return Vector2(x - o.x, y - o.y); }
    constexpr Vector2 operator-() const { return Vector2(-x, -y); }
    constexpr Vector2 operator*(T k) const { return Vector2(x * k, y * k); }
    Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(T k) { x *= k; y *= k; return *this; }
    constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vector2& o) const { return !(*this == o); }

    constexpr T Dot(const Vector2& o) const { return x * o.x + y * o.y; }
    float Length() const { return std::sqrt(static_cast<float>(Dot(*this))); }

    // Scales to unit length and returns the previous length. A zero vector
    // stays zero and returns 0: dividing by its length would fill it with NaNs
    // that then spread through every transform built from it.
    float Normalise()
    {
        static_assert(std::is_floating_point<T>::value, "only float vectors can be normalised");
        const float lengthSquared = x * x + y * y;
        if (lengthSquared == 0.0f)
            return 0.0f;
        const float k = 1.0f / std::sqrt(lengthSquared);
        x = x * k;
        y = y * k;
        return 1.0f / k;
    }

    // Defined below for Vector2<int> (Zero, Max) and Vector2<float> (Max).
    static const Vector2 Zero;
    static const Vector2 Max; // the "unset" marker of cells, sizes and positions
};

template <typename T>
struct Vector3
{
    T x = 0;
    T y = 0;
    T z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

    constexpr Vector3 operator+(const Vector3& o) const { return Vector3(x + o.x, y + o.y, z + o.z); }
    constexpr Vector3 operator-(const Vector3& o) const { return Vector3(x - o.x, y - o.y, z - o.z); }
    constexpr Vector3 operator-() const { return Vector3(-x, -y, -z); }
    constexpr Vector3 operator*(T k) const { return Vector3(x * k, y * k, z * k); }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(T k) { x *= k; y *= k; z *= k; return *this; }
    constexpr bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vector3& o) const { return !(*this == o); }

    constexpr T Dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    float Length() const { return std::sqrt(static_cast<float>(Dot(*this))); }

    // Defined below for Vector3<float>.
    static const Vector3 UnitX;
    static const Vector3 UnitY;
    static const Vector3 UnitZ;
    static const Vector3 Zero;
    static const Vector3 Max;
};

template <typename T>
struct Vector4
{
    T x = 0;
    T y = 0;
    T z = 0;
    T w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}

    constexpr Vector4 operator+(const Vector4& o) const { return Vector4(x + o.x, y + o.y, z + o.z, w + o.w); }
    constexpr Vector4 operator-(const Vector4& o) const { return Vector4(x - o.x, y - o.y, z - o.z, w - o.w); }
    constexpr Vector4 operator-() const { return Vector4(-x, -y, -z, -w); }
    constexpr Vector4 operator*(T k) const { return Vector4(x * k, y * k, z * k, w * k); }
    Vector4& operator+=(const Vector4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    Vector4& operator-=(const Vector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    Vector4& operator*=(T k) { x *= k; y *= k; z *= k; w *= k; return *this; }
    constexpr bool operator==(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    constexpr bool operator!=(const Vector4& o) const { return !(*this == o); }

    constexpr T Dot(const Vector4& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    float Length() const { return std::sqrt(static_cast<float>(Dot(*this))); }

    // Defined below for Vector4<float>.
    static const Vector4 Max;
    static const Vector4 One;   // opaque white
    static const Vector4 Black; // opaque black
};

template <typename T>
constexpr Vector2<T> operator*(T k, const Vector2<T>& v) { return v * k; }
template <typename T>
constexpr Vector3<T> operator*(T k, const Vector3<T>& v) { return v * k; }
template <typename T>
constexpr Vector4<T> operator*(T k, const Vector4<T>& v) { return v * k; }

// The shared constants, for the types that have them. They are compile-time
// constants (explicit specialisations, so every compiler can fold them), which
// means code in other files' static initialisers always sees their values.
template <>
inline constexpr Vector2<int> Vector2<int>::Zero{0, 0};
template <>
inline constexpr Vector2<int> Vector2<int>::Max{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
template <>
inline constexpr Vector2<float> Vector2<float>::Max{std::numeric_limits<float>::max(),
                                                    std::numeric_limits<float>::max()};

template <>
inline constexpr Vector3<float> Vector3<float>::UnitX{1.0f, 0.0f, 0.0f};
template <>
inline constexpr Vector3<float> Vector3<float>::UnitY{0.0f, 1.0f, 0.0f};
template <>
inline constexpr Vector3<float> Vector3<float>::UnitZ{0.0f, 0.0f, 1.0f};
template <>
inline constexpr Vector3<float> Vector3<float>::Zero{0.0f, 0.0f, 0.0f};
template <>
inline constexpr Vector3<float> Vector3<float>::Max{std::numeric_limits<float>::max(),
                                                    std::numeric_limits<float>::max(),
                                                    std::numeric_limits<float>::max()};

template <>
inline constexpr Vector4<float> Vector4<float>::Max{
    std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
    std::numeric_limits<float>::max()};
template <>
inline constexpr Vector4<float> Vector4<float>::One{1.0f, 1.0f, 1.0f, 1.0f};
template <>
inline constexpr Vector4<float> Vector4<float>::Black{0.0f, 0.0f, 0.0f, 1.0f};

static_assert(sizeof(Vector2<float>) == 2 * sizeof(float), "vectors are handed to GL as plain arrays");
static_assert(sizeof(Vector3<float>) == 3 * sizeof(float), "vectors are handed to GL as plain arrays");
static_assert(sizeof(Vector4<float>) == 4 * sizeof(float), "vectors are handed to GL as plain arrays");
static_assert(std::is_standard_layout<Vector4<float>>::value, "vectors are handed to GL as plain arrays");
