// Paints the textures of the game's effects in code and writes them as PNG:
//   sparks - a 2 x 2 sheet of particle sprites, white so that the effects
//            tint them: a soft glow (the swipe trail), a four-pointed glint
//            (sparkles), a bead of water (splashes) and a ripple ring (the
//            entice blob)
//   border - the frame around the picture: a mossy stone rim with a lit lip
//            and a soft shadow falling inwards, its ring between the outer
//            edge and the inner quarter lines, rounded at the inner corners
// Deterministic: every random touch comes from a seeded hash, so two runs
// write identical bytes.
//
// Usage: effect_texture_generator <output directory>
#include "PaintCanvas.h"

#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace paint;

namespace
{

constexpr int kSparkSheet = 128;
constexpr int kSparkCell = kSparkSheet / 2;

// The border's ring runs from the image's edge to its quarter lines, which
// is where the rules put the inner texture rectangle.
constexpr int kBorderSize = 256;
constexpr float kBorderInner = kBorderSize / 4.0f;

bool WritePng(const std::string& path, const CCanvas& canvas, float dither)
{
    const std::vector<uint8_t> bytes = canvas.ToBytes(4, dither, 7u);
    return stbi_write_png(path.c_str(), canvas.Width(), canvas.Height(), 4, bytes.data(), canvas.Width() * 4) != 0;
}

// ---------------------------------------------------------------------------
// Sparks. Each sprite is white with its shape in alpha (the glow keeps a
// faint warm centre), centred in its cell and fading to nothing well before
// the cell's edge, so filtering never bleeds one sprite into the next.

const CColour kWhite{1.0f, 1.0f, 1.0f};

// Coordinates of a texel relative to its cell's centre, in units of half a
// cell (the cell's inscribed circle has radius 1).
void CellPoint(int x, int y, float& u, float& v)
{
    const float half = kSparkCell / 2.0f;
    u = (static_cast<float>(x % kSparkCell) + 0.5f - half) / half;
    v = (static_cast<float>(y % kSparkCell) + 0.5f - half) / half;
}

float Glow(float u, float v)
{
    const float r = std::sqrt(u * u + v * v);
    // A bright core in a wide halo.
    const float core = std::exp(-r * r * 18.0f);
    const float halo = std::exp(-r * r * 3.5f);
    return Clamp01(0.6f * halo + 0.6f * core) * (1.0f - SmoothStep(0.75f, 0.98f, r));
}

float Glint(float u, float v)
{
    const float r = std::sqrt(u * u + v * v);
    const float angle = std::atan2(v, u);
    // Four long rays and four short ones between them, thinning outwards.
    const float rays = std::pow(std::fabs(std::cos(2.0f * angle)), 40.0f);
    const float minor = 0.45f * std::pow(std::fabs(std::sin(2.0f * angle)), 60.0f);
    const float reach = std::max(rays * (1.0f - SmoothStep(0.0f, 0.95f, r)),
                                 minor * (1.0f - SmoothStep(0.0f, 0.55f, r)));
    const float core = std::exp(-r * r * 40.0f);
    return Clamp01(reach + core + 0.25f * std::exp(-r * r * 9.0f)) * (1.0f - SmoothStep(0.85f, 0.98f, r));
}

// A bead of water: a dim body with a bright rim toward the light and a hot
// highlight up and to the left.
float Bead(float u, float v)
{
    const float r = std::sqrt(u * u + v * v);
    const float body = 1.0f - SmoothStep(0.62f, 0.72f, r);
    const float rim = std::exp(-std::pow((r - 0.6f) / 0.08f, 2.0f)) * (0.6f + 0.4f * Clamp01(-(u + v) * 0.8f));
    const float hx = u + 0.25f, hy = v + 0.28f;
    const float highlight = std::exp(-(hx * hx + hy * hy) * 60.0f);
    return Clamp01(0.35f * body + 0.7f * rim + highlight);
}

// A ripple: a soft ring with a fainter echo inside it.
float Ripple(float u, float v, uint32_t seed)
{
    const float r = std::sqrt(u * u + v * v);
    const float angle = std::atan2(v, u);
    // A slight wobble keeps the ring from looking drawn with compasses.
    const float wobble = 0.03f * (ValueNoise(std::cos(angle) * 2.0f + 3.0f, std::sin(angle) * 2.0f + 3.0f, seed) - 0.5f);
    const float ring = std::exp(-std::pow((r + wobble - 0.72f) / 0.09f, 2.0f));
    const float echo = 0.45f * std::exp(-std::pow((r - wobble - 0.45f) / 0.07f, 2.0f));
    const float fill = 0.12f * (1.0f - SmoothStep(0.0f, 0.7f, r));
    return Clamp01(ring + echo + fill) * (1.0f - SmoothStep(0.88f, 0.98f, r));
}

void PaintSparks(CCanvas& sheet)
{
    const CColour warm = Hex(0xfff4d8);
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x)
        {
            float u, v;
            CellPoint(x, y, u, v);
            const int cell = (y / kSparkCell) * 2 + x / kSparkCell;
            float alpha = 0.0f;
            CColour colour = kWhite;
            switch (cell)
            {
            case 0:
                alpha = Glow(u, v);
                colour = Mix(kWhite, warm, Clamp01(1.0f - std::sqrt(u * u + v * v) * 3.0f));
                break;
            case 1: alpha = Glint(u, v); break;
            case 2: alpha = Bead(u, v); break;
            default: alpha = Ripple(u, v, 41u); break;
            }
            sheet.Set(x, y, colour, alpha);
        }
}

// ---------------------------------------------------------------------------
// The border.

// Distance from the inner rectangle with rounded corners, in texels: 0 on
// its outline, growing outwards, negative inside.
float InnerDistance(float x, float y)
{
    const float radius = 30.0f;
    const float low = kBorderInner + radius, high = kBorderSize - kBorderInner - radius;
    const float dx = std::max(std::max(low - x, x - high), 0.0f);
    const float dy = std::max(std::max(low - y, y - high), 0.0f);
    const float outside = std::sqrt(dx * dx + dy * dy);
    const float inside = std::min(std::max(std::max(low - x, x - high), std::max(low - y, y - high)), 0.0f);
    return outside + inside - radius;
}

void PaintBorder(CCanvas& canvas)
{
    const CColour stoneDark = Hex(0x142a26);
    const CColour stone = Hex(0x2f4a3c);
    const CColour moss = Hex(0x4f6e3a);
    const CColour lip = Hex(0xb9d3a2);
    // The solid rim covers the outer part of the band; the inner part holds
    // its shadow on the picture.
    const float rimStart = 18.0f;
    for (int y = 0; y < kBorderSize; ++y)
        for (int x = 0; x < kBorderSize; ++x)
        {
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            const float d = InnerDistance(fx, fy);
            // Texture along the rim: noise stretched along the nearer edge,
            // so the stone keeps its look where the edges are stretched.
            const float grain = Fbm(fx / 9.0f, fy / 9.0f, 11u);
            const float blotch = Fbm(fx / 30.0f, fy / 30.0f, 23u);
            if (d >= rimStart)
            {
                const float depth = Clamp01((d - rimStart) / (kBorderInner - rimStart));
                CColour c = Mix(stone, stoneDark, SmoothStep(0.2f, 1.0f, depth));
                c = Mix(c, moss, 0.55f * SmoothStep(0.45f, 0.7f, blotch) * (1.0f - depth));
                c = Scale(c, 0.8f + 0.4f * grain);
                // The lit lip where the rim meets the water, fading into it.
                const float lit = std::exp(-std::pow((d - rimStart - 2.5f) / 2.2f, 2.0f));
                c = Mix(c, lip, 0.55f * lit);
                // Softened outer rim so a misplaced pixel shows no hard line.
                canvas.Set(x, y, c, 1.0f);
                // Anti-aliased inner edge of the rim.
                const float edge = SmoothStep(rimStart, rimStart + 1.2f, d);
                if (edge < 1.0f)
                {
                    const float shadow = 0.55f;
                    canvas.Set(x, y, Mix(Hex(0x000000), c, edge), shadow + (1.0f - shadow) * edge);
                }
            }
            else
            {
                // The rim's shadow on the picture, strongest at the rim.
                const float fall = Clamp01(d / rimStart);
                const float shadow = 0.55f * std::pow(Clamp01(fall), 1.8f);
                canvas.Set(x, y, Hex(0x061210), shadow);
            }
        }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);

    stbi_write_png_compression_level = 9;
    stbi_write_force_png_filter = -1;

    CCanvas sparks(kSparkSheet, kSparkSheet);
    PaintSparks(sparks);
    CCanvas border(kBorderSize, kBorderSize);
    PaintBorder(border);

    if (!WritePng(dir + "/sparks.png", sparks, 0.0f) || !WritePng(dir + "/border.png", border, 1.0f))
    {
        std::fprintf(stderr, "cannot write the effect textures into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
