// Paints the pond's small life into data/textures as PNG:
//   fly     - the fly seen from above, head up: resting with folded wings,
//             two wing beats in flight and a preening pose, a frame a quarter
//   petals  - four blossom petals (pink, white, butter, lilac), a quarter each
//   ray     - a soft shaft of warm light, brightest at its source (top)
//   tongue  - the frog's tongue, root at the top and the sticky tip below
// The same bytes every run: everything is computed, noise is seeded.
#include "PaintCanvas.h"

#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace paint;

namespace
{
constexpr float kPi = 3.14159265358979f;

bool WritePng(const std::string& path, const CCanvas& canvas)
{
    const std::vector<uint8_t> bytes = canvas.ToBytes(4, 1.0f, 17);
    return stbi_write_png(path.c_str(), canvas.Width(), canvas.Height(), 4, bytes.data(), canvas.Width() * 4) != 0;
}

// Coverage of a rotated ellipse at a pixel centre, with a one-pixel soft edge.
float Ellipse(float px, float py, float cx, float cy, float rx, float ry, float angleDegrees)
{
    const float a = angleDegrees * kPi / 180.0f;
    const float dx = px - cx, dy = py - cy;
    const float u = dx * std::cos(a) + dy * std::sin(a);
    const float v = -dx * std::sin(a) + dy * std::cos(a);
    const float d = std::sqrt((u * u) / (rx * rx) + (v * v) / (ry * ry));
    const float edge = 1.0f / std::min(rx, ry);
    return Clamp01((1.0f - d) / edge + 0.5f);
}

// One fly in a square cell of the sheet. `wing` is the wings' spread in
// degrees from the body's axis; `lift` the wings' paleness (blurred in
// flight); `preen` raises the front legs together.
void PaintFly(CCanvas& canvas, int ox, int oy, int size, float wing, float lift, bool preen)
{
    const float s = static_cast<float>(size) / 128.0f;
    const float cx = ox + size * 0.5f;
    for (int y = oy; y < oy + size; ++y)
        for (int x = ox; x < ox + size; ++x)
        {
            const float px = x + 0.5f, py = y + 0.5f;
            // Legs: thin dark strokes, three a side.
            for (int side = -1; side <= 1; side += 2)
                for (int leg = 0; leg < 3; ++leg)
                {
                    const float baseY = oy + (56.0f + leg * 8.0f) * s;
                    float angle = (-35.0f + leg * 45.0f) * kPi / 180.0f;
                    if (preen && leg == 0)
                        angle = -80.0f * kPi / 180.0f;
                    const float len = (leg == 2 ? 30.0f : 24.0f) * s;
                    const float ex = cx + side * std::cos(angle) * len, ey = baseY + std::sin(angle) * len;
                    // Distance to the segment from the body to the foot.
                    const float vx = ex - cx, vy = ey - baseY;
                    const float t = Clamp01(((px - cx) * vx + (py - baseY) * vy) / (vx * vx + vy * vy));
                    const float d = std::hypot(px - (cx + vx * t), py - (baseY + vy * t));
                    canvas.Over(x, y, Hex(0x1b1712), Clamp01(1.6f * s - d + 0.5f));
                }
            // Abdomen: dark, with a metallic green-bronze sheen and bands.
            const float abdomen = Ellipse(px, py, cx, oy + 80.0f * s, 15.0f * s, 24.0f * s, 0.0f);
            if (abdomen > 0.0f)
            {
                const float nx = (px - cx) / (15.0f * s), ny = (py - (oy + 80.0f * s)) / (24.0f * s);
                const float sheen = Clamp01(1.0f - std::hypot(nx + 0.35f, ny + 0.3f));
                const float band = 0.5f + 0.5f * std::sin(ny * 9.0f);
                CColour c = Mix(Hex(0x1d2a1c), Hex(0x4f7a3a), sheen * 0.9f);
                c = Mix(c, Hex(0x121510), band * 0.25f);
                canvas.Over(x, y, c, abdomen);
            }
            // Thorax: bristly dark grey with stripes.
            const float thorax = Ellipse(px, py, cx, oy + 55.0f * s, 14.0f * s, 13.0f * s, 0.0f);
            if (thorax > 0.0f)
            {
                const float stripe = std::fabs(std::fmod(std::fabs(px - cx) / s, 8.0f) - 4.0f) / 4.0f;
                const float light = Clamp01(1.0f - std::hypot(px - cx + 4.0f * s, py - oy - 50.0f * s) / (16.0f * s));
                CColour c = Mix(Hex(0x2b2b2e), Hex(0x6a6a70), light * 0.8f);
                c = Mix(c, Hex(0x1a1a1c), (1.0f - stripe) * 0.35f);
                canvas.Over(x, y, c, thorax);
            }
            // Head with two big red compound eyes.
            const float head = Ellipse(px, py, cx, oy + 37.0f * s, 12.0f * s, 8.5f * s, 0.0f);
            canvas.Over(x, y, Hex(0x2d2722), head);
            for (int side = -1; side <= 1; side += 2)
            {
                const float ex = cx + side * 8.0f * s, ey = oy + 35.0f * s;
                const float eye = Ellipse(px, py, ex, ey, 7.5f * s, 8.0f * s, side * 20.0f);
                if (eye > 0.0f)
                {
                    const float shine = Clamp01(1.0f - std::hypot(px - ex + side * 2.0f * s, py - ey + 3.0f * s) / (4.0f * s));
                    const float facet = 0.9f + 0.1f * std::sin(px * 1.7f / s) * std::sin(py * 1.7f / s);
                    CColour c = Scale(Mix(Hex(0x8e1d12), Hex(0xd2553a), 0.4f), facet);
                    c = Mix(c, Hex(0xffd8c8), shine * 0.8f);
                    canvas.Over(x, y, c, eye);
                }
            }
            // Wings from the thorax's sides, pale and veined, seen through.
            for (int side = -1; side <= 1; side += 2)
            {
                const float a = side * wing;
                const float rad = a * kPi / 180.0f;
                const float wx = cx + std::sin(rad) * 26.0f * s, wy = oy + 58.0f * s + std::cos(rad) * 26.0f * s;
                const float w = Ellipse(px, py, wx, wy, 11.0f * s, 29.0f * s, -a);
                if (w > 0.0f)
                {
                    const float vein = std::fabs(std::sin(((px - cx) * std::cos(rad) + (py - wy) * std::sin(rad)) * 0.45f / s));
                    CColour c = Mix(Hex(0xe8f2ff), Hex(0xb9c7d8), 0.3f);
                    c = Mix(c, Hex(0x6f7a88), (vein < 0.12f ? 0.6f : 0.0f) * (1.0f - lift));
                    canvas.Over(x, y, c, w * (0.5f - 0.2f * lift));
                }
            }
        }
}

void PaintFlies(CCanvas& canvas)
{
    const int h = canvas.Width() / 2;
    PaintFly(canvas, 0, 0, h, 16.0f, 0.0f, false); // resting: folded back over the abdomen
    PaintFly(canvas, h, 0, h, 95.0f, 0.6f, false); // flight: wings out
    PaintFly(canvas, 0, h, h, 60.0f, 0.7f, false); // flight: wings half back
    PaintFly(canvas, h, h, h, 30.0f, 0.0f, true);  // preening: front legs raised
}

// A petal: a rounded teardrop, narrow at its base (bottom), with a pale
// centre line, a darker base and a light edge.
void PaintPetal(CCanvas& canvas, int ox, int oy, int size, const CColour& tip, const CColour& base, uint32_t seed)
{
    for (int y = oy; y < oy + size; ++y)
        for (int x = ox; x < ox + size; ++x)
        {
            const float u = (x + 0.5f - ox) / size * 2.0f - 1.0f; // -1..1 across
            const float v = (y + 0.5f - oy) / size;                // 0 top .. 1 bottom
            // Half width along the petal: wide near the top, a point at the base.
            const float t = Clamp01((v - 0.04f) / 0.92f);
            // A round crown over the top third, tapering to a point at the base.
            const float crown = 0.36f;
            const float halfWidth = t < crown ? 0.7f * std::sqrt(Clamp01(1.0f - ((crown - t) / crown) * ((crown - t) / crown)))
                                              : 0.7f * std::pow(1.0f - (t - crown) / (1.0f - crown), 1.25f);
            const float notch = 0.06f * std::exp(-u * u * 60.0f) * (v < 0.2f ? 1.0f : 0.0f);
            const float inside = std::min((halfWidth - std::fabs(u)) * size * 0.5f, (v - 0.04f - notch) * size);
            const float cover = Clamp01(inside + 0.5f);
            if (cover <= 0.0f || halfWidth <= 0.0f)
                continue;
            const float across = std::fabs(u) / std::max(halfWidth, 1e-3f);
            CColour c = Mix(tip, base, SmoothStep(0.45f, 1.0f, v));
            c = Mix(c, Hex(0xffffff), 0.25f * std::exp(-across * across * 18.0f) * (1.0f - v));
            c = Scale(c, 0.93f + 0.07f * Fbm(u * 6.0f, v * 10.0f, seed, 3));
            c = Mix(c, Hex(0xffffff), 0.2f * SmoothStep(0.8f, 1.0f, across));
            const float veins = 0.5f + 0.5f * std::sin(u / std::max(halfWidth, 0.05f) * 11.0f);
            c = Scale(c, 1.0f - 0.04f * veins);
            canvas.Set(x, y, c, cover * (0.92f + 0.08f * (1.0f - across)));
        }
}

void PaintPetals(CCanvas& canvas)
{
    const int h = canvas.Width() / 2;
    PaintPetal(canvas, 0, 0, h, Hex(0xffc7d9), Hex(0xe26a92), 3);
    PaintPetal(canvas, h, 0, h, Hex(0xfff7f2), Hex(0xf0c8c8), 5);
    PaintPetal(canvas, 0, h, h, Hex(0xfff0b8), Hex(0xf2b84a), 7);
    PaintPetal(canvas, h, h, h, Hex(0xe9d8ff), Hex(0xa77fd6), 11);
}

// A shaft of light: white-gold, soft across, fading along from its source.
void PaintRay(CCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float u = (x + 0.5f) / w * 2.0f - 1.0f;
            const float v = (y + 0.5f) / h;
            const float across = std::exp(-u * u * 3.5f) * (1.0f - std::fabs(u));
            const float along = SmoothStep(0.0f, 0.08f, v) * std::pow(1.0f - v, 1.4f);
            const float motes = 0.85f + 0.15f * Fbm(u * 3.0f, v * 14.0f, 23, 3);
            canvas.Set(x, y, Mix(Hex(0xfff4cf), Hex(0xffe08a), v), Clamp01(across * along * motes));
        }
}

// The tongue: a pink strip, darker at its edges, with a round sticky tip.
void PaintTongue(CCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float u = (x + 0.5f) / w * 2.0f - 1.0f;
            const float v = (y + 0.5f) / h;
            // Slim along its length, widening into the tip at the bottom.
            const float tipCentre = 1.0f - 0.5f * w / h;
            const float tipRadius = 0.48f * w / h;
            float half = 0.55f + 0.15f * v;
            float cover = Clamp01((half - std::fabs(u)) * w * 0.5f + 0.5f);
            const float du = u * w * 0.5f, dv = (v - tipCentre) * h;
            const float tip = Clamp01(tipRadius * h - std::hypot(du, dv) + 0.5f);
            if (v > tipCentre)
                cover = 0.0f;
            cover = std::max(cover, tip);
            if (cover <= 0.0f)
                continue;
            const float edge = std::fabs(u) / (tip > 0.0f ? 1.0f : half);
            CColour c = Mix(Hex(0xf08aa0), Hex(0xb8405e), SmoothStep(0.3f, 1.0f, edge));
            c = Mix(c, Hex(0xffd2dc), 0.45f * std::exp(-(u + 0.25f) * (u + 0.25f) * 30.0f));
            if (tip > 0.0f)
                c = Mix(c, Hex(0xe35a78), 0.35f * tip);
            canvas.Set(x, y, c, cover);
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

    struct Picture
    {
        const char* name;
        int width;
        int height;
        void (*paint)(CCanvas&);
        // Painted at this size, then stored at half of it: the fly and the
        // petals are drawn at a third of their cell's size or less, so their
        // mipmaps never showed the full size, and the half holds the same
        // next level.
        bool halved;
    };
    const Picture pictures[] = {
        {"fly", 256, 256, &PaintFlies, true},
        {"petals", 256, 256, &PaintPetals, true},
        {"ray", 64, 256, &PaintRay, false},
        {"tongue", 32, 256, &PaintTongue, false},
    };
    for (const Picture& picture : pictures)
    {
        CCanvas canvas(picture.width, picture.height);
        picture.paint(canvas);
        const std::string path = dir + "/" + picture.name + ".png";
        if (!WritePng(path, picture.halved ? canvas.Halved() : canvas))
        {
            std::fprintf(stderr, "creature_art_generator: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
