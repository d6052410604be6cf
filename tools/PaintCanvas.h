// The texture generator's paint kit: a float RGBA canvas with "over"
// compositing, a grey coverage field with blurring, and seeded value noise.
// Everything is plain arithmetic on fixed seeds, so a picture painted twice
// comes out bit for bit the same.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace paint
{

struct CColour
{
    float r = 0, g = 0, b = 0;
};

inline CColour Hex(uint32_t rgb)
{
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f};
}
inline CColour Mix(const CColour& a, const CColour& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline CColour Scale(const CColour& a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline CColour Add(const CColour& a, const CColour& b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline CColour Mul(const CColour& a, const CColour& b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float SmoothStep(float e0, float e1, float x)
{
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// Integer hash of a lattice point and a seed, as a float in [0, 1).
inline float Hash(int x, int y, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) / 16777216.0f;
}

// Smooth value noise in [0, 1).
inline float ValueNoise(float x, float y, uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    const float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Fractal sum of value noise, normalised to [0, 1).
inline float Fbm(float x, float y, uint32_t seed, int octaves = 4)
{
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int i = 0; i < octaves; ++i)
    {
        sum += amplitude * ValueNoise(x, y, seed + static_cast<uint32_t>(i) * 101u);
        total += amplitude;
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum / total;
}

// A grey field of floats, used for coverage masks, shadows and glows.
class CField
{
public:
    CField(int width, int height) : m_width(width), m_height(height), m_values(static_cast<size_t>(width * height), 0.0f) {}

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    float& At(int x, int y) { return m_values[static_cast<size_t>(y * m_width + x)]; }
    float At(int x, int y) const { return m_values[static_cast<size_t>(y * m_width + x)]; }
    // Outside the field reads as empty, so shifted lookups need no bounds logic.
    float Sample(int x, int y) const
    {
        return (x < 0 || y < 0 || x >= m_width || y >= m_height) ? 0.0f : At(x, y);
    }

    // Three box passes approximate a Gaussian of roughly this radius.
    void Blur(int radius)
    {
        for (int pass = 0; pass < 3; ++pass)
        {
            BoxPass(radius, true);
            BoxPass(radius, false);
        }
    }

private:
    void BoxPass(int radius, bool horizontal)
    {
        const int lines = horizontal ? m_height : m_width;
        const int length = horizontal ? m_width : m_height;
        std::vector<float> line(static_cast<size_t>(length));
        const float norm = 1.0f / static_cast<float>(2 * radius + 1);
        for (int l = 0; l < lines; ++l)
        {
            auto at = [&](int i) -> float& { return horizontal ? At(i, l) : At(l, i); };
            for (int i = 0; i < length; ++i)
                line[static_cast<size_t>(i)] = at(i);
            float sum = 0.0f;
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < length) ? line[static_cast<size_t>(i)] : 0.0f;
            for (int i = 0; i < length; ++i)
            {
                at(i) = sum * norm;
                const int out = i - radius, in = i + radius + 1;
                if (out >= 0)
                    sum -= line[static_cast<size_t>(out)];
                if (in < length)
                    sum += line[static_cast<size_t>(in)];
            }
        }
    }

    int m_width, m_height;
    std::vector<float> m_values;
};

// A straight (not premultiplied) RGBA canvas in 0..1, rows top first.
class CCanvas
{
public:
    CCanvas(int width, int height) : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width * height * 4), 0.0f) {}

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    void Set(int x, int y, const CColour& c, float alpha = 1.0f)
    {
        float* p = Pixel(x, y);
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = alpha;
    }
    CColour Get(int x, int y) const
    {
        const float* p = &m_pixels[Index(x, y)];
        return {p[0], p[1], p[2]};
    }
    float Alpha(int x, int y) const { return m_pixels[Index(x, y) + 3]; }

    // Porter-Duff "over" with straight colours.
    void Over(int x, int y, const CColour& c, float alpha)
    {
        if (alpha <= 0.0f)
            return;
        alpha = std::min(alpha, 1.0f);
        float* p = Pixel(x, y);
        const float outAlpha = alpha + p[3] * (1.0f - alpha);
        const float keep = p[3] * (1.0f - alpha);
        p[0] = (c.r * alpha + p[0] * keep) / outAlpha;
        p[1] = (c.g * alpha + p[1] * keep) / outAlpha;
        p[2] = (c.b * alpha + p[2] * keep) / outAlpha;
        p[3] = outAlpha;
    }

    // Quantises to 8 bits. A seeded dither of about one level keeps long
    // gradients free of bands; flat art that must hit exact values (a neutral
    // grey) passes a dither of 0.
    std::vector<uint8_t> ToBytes(int channels, float dither, uint32_t seed) const
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(m_width * m_height * channels));
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
            {
                const float* p = &m_pixels[Index(x, y)];
                const float offset = dither * (Hash(x, y, seed) - 0.5f);
                for (int c = 0; c < channels; ++c)
                {
                    const float v = Clamp01(p[c]) * 255.0f + (c < 3 ? offset : 0.0f) + 0.5f;
                    bytes[static_cast<size_t>((y * m_width + x) * channels + c)] =
                        static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, std::floor(v))));
                }
            }
        return bytes;
    }

    // Half the size each way, every texel the mean of a 2 x 2 block (an odd
    // last row or column is dropped): what the GL's next mip level would hold.
    CCanvas Halved() const
    {
        CCanvas half(std::max(m_width / 2, 1), std::max(m_height / 2, 1));
        for (int y = 0; y < half.m_height; ++y)
            for (int x = 0; x < half.m_width; ++x)
            {
                float* out = half.Pixel(x, y);
                for (int c = 0; c < 4; ++c)
                {
                    float sum = 0.0f;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            sum += m_pixels[Index(std::min(2 * x + dx, m_width - 1), std::min(2 * y + dy, m_height - 1)) + c];
                    out[c] = sum / 4.0f;
                }
            }
        return half;
    }

private:
    size_t Index(int x, int y) const { return static_cast<size_t>((y * m_width + x) * 4); }
    float* Pixel(int x, int y) { return &m_pixels[Index(x, y)]; }

    int m_width, m_height;
    std::vector<float> m_pixels;
};

} // namespace paint
