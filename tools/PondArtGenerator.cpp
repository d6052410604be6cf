// Paints the pond's textures in code and writes them as PNG files:
//   water      - deep pond water, tiling seamlessly
//   ripples    - a web of light caught in the ripples, tiling, mostly clear
//   ripplesadd - the same light premultiplied on black, to be added to the
//                water in a second texture stage
//   waterlit   - the water with that light already added, for one stage
//   lilypads   - a 2 x 2 sheet of floating lily pads with their shadows
//   boardleaf  - the great lily pad the frog plays on
//   flower     - a water lily in bloom
//   knobs      - a 4 x 4 sheet: knob nubs (top row) and the hand and foot
//                prints that mark where the frog must go (second row)
//   blob       - a soft round spot for the frog's skin
// Deterministic: every random touch comes from a seeded hash, so two runs
// write identical bytes.
//
// Usage: pond_art_generator <output directory>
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
constexpr float kPi = 3.14159265f;

bool WritePng(const std::string& path, const CCanvas& canvas)
{
    const std::vector<uint8_t> bytes = canvas.ToBytes(4, 1.0f, 7u);
    return stbi_write_png(path.c_str(), canvas.Width(), canvas.Height(), 4, bytes.data(), canvas.Width() * 4) != 0;
}

// Value noise on a lattice that repeats every `period` cells, so a picture
// made from it tiles.
float PeriodicNoise(float x, float y, int period, uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    auto h = [&](int cx, int cy) {
        return Hash(((cx % period) + period) % period, ((cy % period) + period) % period, seed);
    };
    const float a = h(ix, iy), b = h(ix + 1, iy), c = h(ix, iy + 1), d = h(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Fractal sum of periodic noise over u, v in [0, 1): octave i has a lattice
// of period << i cells across the picture.
float PeriodicFbm(float u, float v, int period, uint32_t seed, int octaves)
{
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int i = 0; i < octaves; ++i)
    {
        const int p = period << i;
        sum += amplitude * PeriodicNoise(u * static_cast<float>(p), v * static_cast<float>(p), p,
                                         seed + static_cast<uint32_t>(i) * 131u);
        total += amplitude;
        amplitude *= 0.5f;
    }
    return sum / total;
}

// Coverage of a disc edge with a one-pixel soft rim.
float Edge(float distance, float radius)
{
    return Clamp01(radius - distance + 0.5f);
}

// ---------------------------------------------------------------------------
// Water

void PaintWater(CCanvas& canvas)
{
    const int size = canvas.Width();
    const CColour deep = Hex(0x0f3a45), mid = Hex(0x1c5a5c), light = Hex(0x2f7a70);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float u = static_cast<float>(x) / static_cast<float>(size);
            const float v = static_cast<float>(y) / static_cast<float>(size);
            // Warp the lookup a little so the patches flow rather than sit
            // on a grid.
            const float wu = u + 0.06f * (PeriodicFbm(u, v, 3, 11u, 3) - 0.5f);
            const float wv = v + 0.06f * (PeriodicFbm(u, v, 3, 12u, 3) - 0.5f);
            const float n = PeriodicFbm(wu - std::floor(wu), wv - std::floor(wv), 4, 13u, 5);
            const float fine = PeriodicFbm(u, v, 16, 14u, 2);
            CColour c = Mix(deep, mid, SmoothStep(0.3f, 0.65f, n));
            c = Mix(c, light, 0.35f * SmoothStep(0.62f, 0.85f, n));
            c = Scale(c, 0.94f + 0.12f * fine);
            canvas.Set(x, y, c, 1.0f);
        }
}

// The net of light that ripples focus on the bottom: the edges between cells
// of a jittered grid (distance to the second nearest point minus the
// nearest), on a grid that repeats, gently warped so no edge is straight.
void PaintRipples(CCanvas& canvas, bool premultiplied)
{
    const int size = canvas.Width();
    constexpr int kCells = 7;
    const CColour glint = Hex(0xd8f6ee);
    float points[kCells][kCells][2];
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i)
        {
            points[j][i][0] = (static_cast<float>(i) + 0.15f + 0.7f * Hash(i, j, 25u)) / kCells;
            points[j][i][1] = (static_cast<float>(j) + 0.15f + 0.7f * Hash(i, j, 26u)) / kCells;
        }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float u0 = static_cast<float>(x) / static_cast<float>(size);
            const float v0 = static_cast<float>(y) / static_cast<float>(size);
            float u = u0 + 0.09f * (PeriodicFbm(u0, v0, 3, 21u, 3) - 0.5f);
            float v = v0 + 0.09f * (PeriodicFbm(u0, v0, 3, 22u, 3) - 0.5f);
            u -= std::floor(u);
            v -= std::floor(v);
            const int ci = static_cast<int>(u * kCells), cj = static_cast<int>(v * kCells);
            float f1 = 9.0f, f2 = 9.0f;
            for (int dj = -2; dj <= 2; ++dj)
                for (int di = -2; di <= 2; ++di)
                {
                    const int i = ci + di, j = cj + dj;
                    const int wi = ((i % kCells) + kCells) % kCells, wj = ((j % kCells) + kCells) % kCells;
                    // The neighbour's point, moved by whole tiles where the
                    // grid wraps.
                    const float px = points[wj][wi][0] + static_cast<float>(i - wi) / kCells;
                    const float py = points[wj][wi][1] + static_cast<float>(j - wj) / kCells;
                    const float d = std::hypot(u - px, v - py);
                    if (d < f1)
                    {
                        f2 = f1;
                        f1 = d;
                    }
                    else if (d < f2)
                    {
                        f2 = d;
                    }
                }
            const float edge = 1.0f - SmoothStep(0.0f, 0.016f, f2 - f1);
            const float halo = 1.0f - SmoothStep(0.0f, 0.07f, f2 - f1);
            const float patch = SmoothStep(0.35f, 0.8f, PeriodicFbm(u0, v0, 2, 24u, 3));
            const float light = Clamp01((0.5f * edge + 0.1f * halo) * (0.08f + 0.92f * patch));
            if (premultiplied)
                canvas.Set(x, y, Scale(glint, 0.55f * light), 1.0f);
            else
                canvas.Set(x, y, glint, light);
        }
}

// ---------------------------------------------------------------------------
// Lily pads

struct PadLook
{
    CColour centre, rim, vein, edge;
    float notchAngle;  // radians, where the slit points
    uint32_t seed;
};

// A lily pad of radius r centred at (cx, cy), with its soft shadow cast down
// and to the right, painted over whatever the canvas holds.
void PaintPad(CCanvas& canvas, float cx, float cy, float r, const PadLook& look, float shadowOffset)
{
    const int x0 = std::max(0, static_cast<int>(cx - r - shadowOffset - 12.0f));
    const int y0 = std::max(0, static_cast<int>(cy - r - shadowOffset - 12.0f));
    const int x1 = std::min(canvas.Width() - 1, static_cast<int>(cx + r + shadowOffset + 12.0f));
    const int y1 = std::min(canvas.Height() - 1, static_cast<int>(cy + r + shadowOffset + 12.0f));

    auto inside = [&](float px, float py, float& d, float& angle) {
        const float dx = px - cx, dy = py - cy;
        d = std::sqrt(dx * dx + dy * dy);
        angle = std::atan2(dy, dx);
        // The slit: a narrow wedge from the rim to the centre.
        float off = angle - look.notchAngle;
        off = off - 2.0f * kPi * std::floor((off + kPi) / (2.0f * kPi));
        const float halfWidth = 0.085f * SmoothStep(0.0f, r, d);
        const float wobble = 1.0f + 0.025f * std::sin(angle * 5.0f + static_cast<float>(look.seed));
        float cover = Edge(d, r * wobble);
        cover *= Clamp01((std::fabs(off) - halfWidth) * d + 0.5f);
        return cover;
    };

    // The shadow first: the pad's shape, shifted and blurred.
    CField shadow(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            float d, a;
            shadow.At(x - x0, y - y0) = inside(static_cast<float>(x) - shadowOffset, static_cast<float>(y) - shadowOffset, d, a);
        }
    shadow.Blur(static_cast<int>(shadowOffset * 0.8f) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            canvas.Over(x, y, Hex(0x06201f), 0.45f * shadow.At(x - x0, y - y0));

    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            float d, angle;
            const float cover = inside(static_cast<float>(x), static_cast<float>(y), d, angle);
            if (cover <= 0.0f)
                continue;
            const float t = d / r;
            CColour c = Mix(look.centre, look.rim, SmoothStep(0.0f, 1.0f, t));
            // Veins: radial ribs, gently curved, fading toward the rim.
            const float ribs = std::fabs(std::sin((angle + 0.25f * t) * 11.0f));
            const float vein = std::pow(1.0f - ribs, 18.0f) * SmoothStep(0.05f, 0.25f, t) * (1.0f - 0.5f * t);
            c = Mix(c, look.vein, 0.55f * vein);
            // Mottling and a waxy sheen toward the light (top left).
            const float mottle = Fbm(static_cast<float>(x) * 0.045f, static_cast<float>(y) * 0.045f, look.seed, 4);
            c = Scale(c, 0.88f + 0.22f * mottle);
            const float sheen = Clamp01(1.0f - std::hypot(static_cast<float>(x) - (cx - 0.35f * r),
                                                          static_cast<float>(y) - (cy - 0.4f * r)) / (0.9f * r));
            c = Mix(c, Hex(0xeaf7c8), 0.18f * sheen * sheen);
            // A raised, lighter lip at the rim.
            const float lip = SmoothStep(0.9f, 0.985f, t);
            c = Mix(c, look.edge, 0.6f * lip);
            canvas.Over(x, y, c, cover);
        }
}

void PaintRipplesOver(CCanvas& canvas)
{
    PaintRipples(canvas, false);
}

void PaintRipplesAdded(CCanvas& canvas)
{
    PaintRipples(canvas, true);
}

// What the two stages add up to while the ripples stand still: one texture
// read a pixel where the second stage costs too much.
void PaintWaterLit(CCanvas& canvas)
{
    PaintWater(canvas);
    CCanvas light(canvas.Width(), canvas.Height());
    PaintRipplesAdded(light);
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            canvas.Set(x, y, Add(canvas.Get(x, y), light.Get(x, y)), 1.0f);
}

void PaintLilyPads(CCanvas& canvas)
{
    const float cell = static_cast<float>(canvas.Width()) / 2.0f;
    const PadLook looks[4] = {
        {Hex(0x4f8a34), Hex(0x3c7429), Hex(0x9cc76a), Hex(0x8fc060), 0.7f, 31u},
        {Hex(0x5b9438), Hex(0x467f2c), Hex(0xa9d078), Hex(0xb58a4a), 2.6f, 32u},
        {Hex(0x447f32), Hex(0x346a27), Hex(0x8fbf62), Hex(0x9c4a3c), 4.1f, 33u},
        {Hex(0x64a040), Hex(0x4a8530), Hex(0xb3d884), Hex(0x9ccc6a), 5.5f, 34u},
    };
    for (int i = 0; i < 4; ++i)
    {
        const float cx = cell * (static_cast<float>(i % 2) + 0.5f) - 6.0f;
        const float cy = cell * (static_cast<float>(i / 2) + 0.5f) - 6.0f;
        PaintPad(canvas, cx, cy, cell * 0.42f, looks[i], 7.0f);
    }
}

void PaintBoardLeaf(CCanvas& canvas)
{
    const float size = static_cast<float>(canvas.Width());
    const PadLook look = {Hex(0x5a9a3c), Hex(0x44822e), Hex(0xa6d27a), Hex(0x9ccc6a), 0.78f, 41u};
    PaintPad(canvas, size * 0.5f - 8.0f, size * 0.5f - 8.0f, size * 0.46f, look, 10.0f);
}

// ---------------------------------------------------------------------------
// A water lily

void PaintFlower(CCanvas& canvas)
{
    const float size = static_cast<float>(canvas.Width());
    const float cx = size * 0.5f - 4.0f, cy = size * 0.5f - 4.0f;
    // Two rings of pointed petals: the outer ones long and pink-tipped, the
    // inner ones shorter and paler, then the golden heart.
    struct Ring
    {
        int count;
        float length, width, turn;
        CColour base, tip;
    };
    const Ring rings[3] = {
        {10, 0.46f, 0.30f, 0.0f, Hex(0xf3d6e2), Hex(0xd8648f)},
        {9, 0.36f, 0.34f, 0.31f, Hex(0xfbeef3), Hex(0xe889ad)},
        {7, 0.24f, 0.40f, 0.11f, Hex(0xffffff), Hex(0xf2b6cb)},
    };
    // Shadow of the outer ring.
    CField shadow(canvas.Width(), canvas.Height());
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
        {
            const float d = std::hypot(static_cast<float>(x) - cx - 6.0f, static_cast<float>(y) - cy - 7.0f);
            shadow.At(x, y) = Edge(d, size * 0.40f);
        }
    shadow.Blur(6);
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            canvas.Over(x, y, Hex(0x06201f), 0.4f * shadow.At(x, y));

    for (const Ring& ring : rings)
        for (int p = 0; p < ring.count; ++p)
        {
            const float angle = (static_cast<float>(p) + ring.turn) * 2.0f * kPi / static_cast<float>(ring.count);
            const float ax = std::cos(angle), ay = std::sin(angle);
            const float length = ring.length * size * (0.92f + 0.16f * Hash(p, 1, 51u));
            for (int y = 0; y < canvas.Height(); ++y)
                for (int x = 0; x < canvas.Width(); ++x)
                {
                    const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
                    const float along = (dx * ax + dy * ay) / length;
                    if (along <= 0.0f || along >= 1.0f)
                        continue;
                    const float across = (-dx * ay + dy * ax) / length;
                    // A petal: widest at 40 % of its length, pointed at the tip.
                    const float half = ring.width * 0.5f * std::sin(kPi * std::pow(along, 0.75f));
                    const float cover = Clamp01((half - std::fabs(across)) * length + 0.5f);
                    if (cover <= 0.0f)
                        continue;
                    CColour c = Mix(ring.base, ring.tip, SmoothStep(0.45f, 1.0f, along));
                    // A crease down the middle and darker edges give it body.
                    c = Scale(c, 0.86f + 0.14f * SmoothStep(0.0f, 0.5f, std::fabs(across) / (half + 1e-4f)) -
                                     0.12f * SmoothStep(0.7f, 1.0f, std::fabs(across) / (half + 1e-4f)));
                    canvas.Over(x, y, c, cover);
                }
        }
    // The heart: stamens in gold.
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
        {
            const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
            const float cover = Edge(d, size * 0.085f);
            if (cover <= 0.0f)
                continue;
            const float grain = Hash(x, y, 52u);
            CColour c = Mix(Hex(0xf7d54a), Hex(0xd9931f), SmoothStep(0.0f, size * 0.085f, d));
            c = Scale(c, 0.9f + 0.2f * grain);
            canvas.Over(x, y, c, cover);
        }
}

// ---------------------------------------------------------------------------
// Knobs and prints

// A nub on the leaf where a foot may stand: a small raised dome, lit from the
// top left, with a dark crease around its foot.
void PaintNub(CCanvas& canvas, int cellX, int cellY, int cell, const CColour& body, uint32_t seed)
{
    const float cx = (static_cast<float>(cellX) + 0.5f) * static_cast<float>(cell);
    const float cy = (static_cast<float>(cellY) + 0.5f) * static_cast<float>(cell);
    const float r = static_cast<float>(cell) * 0.36f;
    for (int y = cellY * cell; y < (cellY + 1) * cell; ++y)
        for (int x = cellX * cell; x < (cellX + 1) * cell; ++x)
        {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float d = std::hypot(px - cx, py - cy);
            // The crease: a soft dark ring just outside the dome.
            const float crease = Clamp01(1.0f - std::fabs(d - r * 1.02f) / (r * 0.22f));
            canvas.Over(x, y, Hex(0x173d17), 0.45f * crease * crease);
            const float cover = Edge(d, r);
            if (cover <= 0.0f)
                continue;
            const float t = d / r;
            const float nx = (px - cx) / r, ny = (py - cy) / r;
            const float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
            // Lambert from the top left, plus a tight highlight.
            const float lit = Clamp01(0.55f + 0.45f * (-0.5f * nx - 0.6f * ny + 0.62f * nz));
            CColour c = Scale(body, 0.55f + 0.6f * lit);
            const float shine = std::pow(Clamp01(1.0f - std::hypot(nx + 0.35f, ny + 0.4f) * 2.6f), 2.0f);
            c = Mix(c, Hex(0xffffff), 0.85f * shine);
            c = Scale(c, 0.96f + 0.08f * Hash(x, y, seed));
            canvas.Over(x, y, c, cover * (0.92f + 0.08f * (1.0f - t)));
        }
}

// A print of a frog's hand or foot pointing up the sheet: a round palm with
// fingers fanning out, each ending in a round pad. White, so the board's
// knob colours tint it.
void PaintPrint(CCanvas& canvas, int cellX, int cellY, int cell, int fingers, float spread, float length)
{
    const float s = static_cast<float>(cell);
    const float cx = (static_cast<float>(cellX) + 0.5f) * s;
    const float cy = (static_cast<float>(cellY) + 0.62f) * s;
    CField shape(cell, cell);
    auto segment = [](float px, float py, float ax, float ay, float bx, float by) {
        const float vx = bx - ax, vy = by - ay;
        const float t = Clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy));
        return std::hypot(px - ax - t * vx, py - ay - t * vy);
    };
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x)
        {
            const float px = static_cast<float>(cellX * cell + x) + 0.5f;
            const float py = static_cast<float>(cellY * cell + y) + 0.5f;
            float cover = Edge(std::hypot((px - cx) * 0.9f, py - cy), s * 0.15f);
            for (int f = 0; f < fingers; ++f)
            {
                const float a = -kPi / 2.0f + spread * (static_cast<float>(f) / static_cast<float>(fingers - 1) - 0.5f);
                const float tipX = cx + std::cos(a) * s * length, tipY = cy + std::sin(a) * s * length;
                cover = std::max(cover, Edge(segment(px, py, cx, cy, tipX, tipY), s * 0.045f));
                cover = std::max(cover, Edge(std::hypot(px - tipX, py - tipY), s * 0.075f));
            }
            shape.At(x, y) = cover;
        }
    // A soft dark halo first, so a pale print reads on a pale leaf.
    CField halo = shape;
    halo.Blur(2);
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x)
        {
            canvas.Over(cellX * cell + x, cellY * cell + y, Hex(0x10300f), 0.5f * Clamp01(halo.At(x, y) * 1.6f));
            const float edgeShade = 0.85f + 0.15f * Clamp01(shape.At(x, y) * 2.0f - 1.0f);
            canvas.Over(cellX * cell + x, cellY * cell + y, Scale(Hex(0xffffff), edgeShade), shape.At(x, y));
        }
}

void PaintKnobs(CCanvas& canvas)
{
    const int cell = canvas.Width() / 4;
    PaintNub(canvas, 0, 0, cell, Hex(0xb9dc86), 61u);
    PaintNub(canvas, 1, 0, cell, Hex(0xa8d47c), 62u);
    PaintNub(canvas, 2, 0, cell, Hex(0xc6e196), 63u);
    PaintPrint(canvas, 0, 1, cell, 4, 1.5f, 0.36f);  // hand: four short fingers
    PaintPrint(canvas, 1, 1, cell, 5, 1.25f, 0.44f); // foot: five long toes
}

void PaintBlob(CCanvas& canvas)
{
    const float size = static_cast<float>(canvas.Width());
    const float c = size * 0.5f;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
        {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c) / (c - 1.0f);
            canvas.Set(x, y, Hex(0xffffff), Clamp01(1.0f - SmoothStep(0.55f, 1.0f, d)));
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
        int size;
        void (*paint)(CCanvas&);
    };
    const Picture pictures[] = {
        {"water", 256, &PaintWater},         {"ripples", 256, &PaintRipplesOver},
        {"ripplesadd", 256, &PaintRipplesAdded}, {"lilypads", 512, &PaintLilyPads},
        {"boardleaf", 512, &PaintBoardLeaf}, {"flower", 256, &PaintFlower},  {"knobs", 256, &PaintKnobs},
        {"blob", 64, &PaintBlob},            {"waterlit", 256, &PaintWaterLit},
    };
    for (const Picture& picture : pictures)
    {
        CCanvas canvas(picture.size, picture.size);
        picture.paint(canvas);
        const std::string path = dir + "/" + picture.name + ".png";
        if (!WritePng(path, canvas))
        {
            std::fprintf(stderr, "pond_art_generator: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
