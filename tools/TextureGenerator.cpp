// Paints the game's own textures in code and writes them as PNG files:
//   startup  - the loading picture: a pond at dusk with the title lettered in
//   droplet  - the loading screen's sheet of droplet sprites
//   white    - a plain white square for untextured quads
// Deterministic: every random touch comes from a seeded hash and nothing reads
// the clock, so two runs write identical bytes.
//
// Usage: texture_generator <output directory> <title font .ttf>
#include "PaintCanvas.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace paint;

namespace
{

constexpr float kPi = 3.14159265f;

// The loading picture matches the game's critical view, so it fills the
// screen without stretching on the reference display; its 512 x 512 storage
// is the texture code's business.
constexpr int kStartupWidth = 320;
constexpr int kStartupHeight = 480;
constexpr float kHorizon = 206.0f;

// The droplet sheet is a 4 x 4 grid; the loading screen uses the lower two
// rows, eight variants.
constexpr int kDropletSheet = 256;
constexpr int kDropletCell = kDropletSheet / 4;
// The grey that the droplet blend leaves unchanged, as an exact byte value.
constexpr float kNeutral = 128.0f / 255.0f;

constexpr int kWhiteSize = 8;

bool WritePng(const std::string& path, const CCanvas& canvas, int channels, float dither)
{
    const std::vector<uint8_t> bytes = canvas.ToBytes(channels, dither, 1u);
    return stbi_write_png(path.c_str(), canvas.Width(), canvas.Height(), channels, bytes.data(),
                          canvas.Width() * channels) != 0;
}

// ---------------------------------------------------------------------------
// The sky, the far bank and the water.

CColour SkyAt(float y)
{
    // y runs from 0 at the top of the picture to 1 at the horizon.
    struct Stop { float at; uint32_t rgb; };
    static const Stop stops[] = {
        {0.00f, 0x141b3c}, {0.30f, 0x2c2f5e}, {0.55f, 0x5a4a7c},
        {0.75f, 0xa86a8a}, {0.90f, 0xe89a86}, {1.00f, 0xf7cf98}};
    if (y <= 0.0f)
        return Hex(stops[0].rgb);
    for (size_t i = 1; i < sizeof(stops) / sizeof(stops[0]); ++i)
        if (y <= stops[i].at)
        {
            const float t = (y - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
            return Mix(Hex(stops[i - 1].rgb), Hex(stops[i].rgb), SmoothStep(0.0f, 1.0f, t));
        }
    return Hex(stops[sizeof(stops) / sizeof(stops[0]) - 1].rgb);
}

constexpr float kSunX = 214.0f;
constexpr float kSunY = kHorizon - 20.0f;

// Sky colour with the low sun's glow and thin lit clouds. The water's
// reflection leaves out the disc: on rippled water the sun shows only as its
// broken path.
CColour SkyWithSun(float x, float y, bool disc)
{
    CColour c = SkyAt(y / kHorizon);
    const float dx = x - kSunX, dy = (y - kSunY) * 1.6f;
    const float d = std::sqrt(dx * dx + dy * dy);
    c = Add(c, Scale(Hex(0xffb070), 0.55f * std::exp(-d / 60.0f)));
    c = Add(c, Scale(Hex(0xffe0a8), 0.35f * std::exp(-d / 18.0f)));
    // The sun's disc, soft-edged.
    if (disc)
        c = Mix(c, Hex(0xfff4d8), 1.0f - SmoothStep(11.0f, 13.0f, std::sqrt(dx * dx + (y - kSunY) * (y - kSunY))));

    // Long thin clouds, dark against the glow high up and lit from below
    // near the horizon.
    const float band = SmoothStep(70.0f, 120.0f, y) * (1.0f - SmoothStep(170.0f, 200.0f, y));
    const float n = Fbm(x / 90.0f, y / 9.0f, 7u, 5);
    const float cloud = SmoothStep(0.52f, 0.75f, n) * band;
    const CColour lit = Mix(Hex(0x6b4f7e), Hex(0xffb89a), SmoothStep(90.0f, 190.0f, y) * 0.9f);
    c = Mix(c, lit, cloud * 0.55f);
    return c;
}

// Height of the far bank's tree line above the horizon, in pixels.
float BankHeight(float x)
{
    const float hills = 5.0f + 9.0f * Fbm(x / 70.0f, 0.5f, 11u, 3);
    const float trees = 10.0f * std::pow(Fbm(x / 9.0f, 3.5f, 12u, 3), 2.0f);
    // The bank dips where the sun sets, so its disc shows above the trees.
    const float dip = 1.0f - 0.6f * std::exp(-(x - kSunX) * (x - kSunX) / 900.0f);
    return (hills + trees) * dip;
}

const CColour kBank = Hex(0x2c2442);

CColour PaintAbove(float x, float y, bool disc = true)
{
    CColour c = SkyWithSun(x, y, disc);
    const float top = kHorizon - BankHeight(x);
    const float cover = SmoothStep(top - 0.8f, top + 0.8f, y);
    // Haze: the bank is lighter near its crest where the glow wraps round.
    const CColour bank = Mix(kBank, Hex(0x6a4a6a), 0.35f * std::exp(-(y - top) / 4.0f) *
                                                      std::exp(-std::fabs(x - kSunX) / 90.0f));
    return Mix(c, bank, cover);
}

// The water mirrors the sky and bank, rippled, darkening towards the viewer.
CColour PaintWater(float x, float y)
{
    const float depth = y - kHorizon;                          // 0 at the horizon
    const float near = Clamp01(depth / (kStartupHeight - kHorizon)); // 0 far .. 1 near
    // Perspective: ripples crowd together and shrink towards the horizon.
    const float scale = 0.15f + near * 1.2f;
    const float wave = Fbm(x / (28.0f * scale), depth / (2.2f * scale), 21u, 4) - 0.5f;
    const float wobbleX = wave * 10.0f * scale;
    const float wobbleY = wave * 4.0f * scale;
    const float mx = x + wobbleX;
    const float my = kHorizon - depth * 0.9f + wobbleY;
    CColour c = my < kHorizon ? PaintAbove(mx, std::max(0.0f, my), false) : kBank;

    // Water tints and darkens the reflection.
    const CColour deep = Hex(0x173a4a);
    c = Mix(Mul(c, Hex(0xd8e4ee)), deep, 0.2f + 0.4f * near);

    // Long faint glints along the ripples' crests, mostly in the distance.
    const float crest = Fbm(x / (70.0f * scale), depth / (1.1f * scale), 23u, 3);
    const float shine = SmoothStep(0.6f, 0.78f, crest);
    c = Add(c, Scale(Hex(0xffd2a0), shine * 0.09f * (1.0f - near * 0.8f)));

    // The sun's broken path towards the viewer.
    const float spread = 5.0f + depth * 0.2f;
    const float path = std::exp(-(x - kSunX) * (x - kSunX) / (2.0f * spread * spread));
    const float sparkle = SmoothStep(0.55f, 0.85f, Fbm(x / (6.0f * scale), depth / (0.9f * scale), 29u, 3));
    c = Add(c, Scale(Hex(0xffc98a), path * sparkle * 0.75f * (1.0f - near * 0.85f)));

    // A bright seam right at the waterline.
    c = Add(c, Scale(Hex(0xffd6a0), 0.18f * std::exp(-depth / 1.5f) * std::exp(-std::fabs(x - kSunX) / 70.0f)));
    return c;
}

// ---------------------------------------------------------------------------
// Things on the water.

struct CPad
{
    float x, y;   // centre
    float r;      // radius across
    float notch;  // direction of the cut, radians
    uint32_t seed;
};

// Pads sit by their nearness: small and flat far away, big and round close up.
const CPad kPads[] = {
    {38.0f, 238.0f, 13.0f, 0.6f, 1u},
    {86.0f, 250.0f, 10.0f, 2.4f, 2u},
    {262.0f, 244.0f, 15.0f, 4.0f, 3u},
    {292.0f, 266.0f, 12.0f, 1.2f, 4u},
    {60.0f, 300.0f, 26.0f, 5.2f, 5u},
    {240.0f, 320.0f, 30.0f, 2.0f, 6u},
    {18.0f, 352.0f, 24.0f, 3.3f, 7u},
    {300.0f, 420.0f, 44.0f, 4.4f, 8u},
    {70.0f, 452.0f, 56.0f, 0.3f, 9u},
    {180.0f, 488.0f, 40.0f, 5.8f, 10u},
};

// Ellipse flattening for a pad at height y.
float PadFlatness(float y) { return 0.28f + 0.42f * Clamp01((y - kHorizon) / (kStartupHeight - kHorizon)); }

// Coverage of a pad at a point, with the wedge cut out; also returns the
// normalised radius and the angle for shading.
float PadCover(const CPad& pad, float x, float y, float* radius, float* angle)
{
    const float ry = pad.r * PadFlatness(pad.y);
    const float dx = (x - pad.x) / pad.r, dy = (y - pad.y) / ry;
    const float rr = std::sqrt(dx * dx + dy * dy);
    const float a = std::atan2(dy, dx);
    *radius = rr;
    *angle = a;
    // The rim wavers a little, as a real leaf's does.
    const float rim = 1.0f - 0.04f * ValueNoise(a * 3.0f + 10.0f, 0.5f, pad.seed);
    float cover = 1.0f - SmoothStep(rim - 1.2f / ry, rim, rr);
    // The notch: a thin wedge from the centre to the rim.
    float da = std::fabs(std::remainder(a - pad.notch, 2.0f * kPi));
    const float wedge = 0.22f;
    const float edge = SmoothStep(wedge - 0.04f, wedge, da + 0.02f / std::max(rr, 0.05f));
    cover *= rr < 0.06f ? 1.0f : edge;
    return cover;
}

CColour PadColour(const CPad& pad, float x, float y, float radius, float angle)
{
    const float near = Clamp01((pad.y - kHorizon) / (kStartupHeight - kHorizon));
    CColour c = Mix(Hex(0x2e5a3a), Hex(0x4d7a42), Fbm(x / 9.0f, y / 6.0f, 40u + pad.seed, 3));
    // Dusk light: the far side of the leaf catches the warm glow.
    const float toSun = 0.5f + 0.5f * std::cos(angle + kPi * 0.5f);
    c = Add(c, Scale(Hex(0x7a5a40), 0.35f * toSun * radius));
    // Veins radiating from the stem.
    const float veins = std::pow(std::fabs(std::cos(angle * 9.0f + pad.seed)), 28.0f) * SmoothStep(0.15f, 0.4f, radius);
    c = Mix(c, Hex(0x8aa870), veins * 0.3f);
    // A raised, lit rim.
    c = Add(c, Scale(Hex(0xf0c090), 0.28f * SmoothStep(0.8f, 0.98f, radius) * (0.4f + 0.6f * toSun)));
    return Scale(c, 0.72f + 0.28f * near);
}

struct CRing
{
    float x, y, r;
};

// Rings spreading from a spot where something touched the water.
const CRing kRings[] = {{150.0f, 292.0f, 10.0f}, {150.0f, 292.0f, 22.0f}, {150.0f, 292.0f, 37.0f}, {150.0f, 292.0f, 55.0f}};

void PaintRings(float x, float y, CColour& c)
{
    for (const CRing& ring : kRings)
    {
        const float ry = ring.r * PadFlatness(ring.y);
        const float dx = (x - ring.x) / ring.r, dy = (y - ring.y) / ry;
        const float d = (std::sqrt(dx * dx + dy * dy) - 1.0f) * ry;
        const float fade = 1.0f - ring.r / 70.0f;
        // A bright crest with a dark trough inside it.
        c = Add(c, Scale(Hex(0xffd8b0), 0.22f * fade * std::exp(-(d + 0.6f) * (d + 0.6f) / 0.6f)));
        c = Scale(c, 1.0f - 0.18f * fade * std::exp(-(d - 1.2f) * (d - 1.2f) / 0.8f));
    }
}

// A water lily's flower: a fan of pointed petals, lit pink and cream.
void PaintFlower(CCanvas& canvas, float cx, float cy, float size)
{
    struct Petal { float angle, length, shade; };
    const Petal petals[] = {
        {-2.6f, 1.00f, 0.70f}, {-0.5f, 1.00f, 0.70f}, {-2.1f, 1.05f, 0.80f}, {-1.0f, 1.05f, 0.80f},
        {-1.57f, 1.10f, 0.92f}, {-1.85f, 0.85f, 1.00f}, {-1.3f, 0.85f, 1.00f}, {-1.57f, 0.7f, 1.05f}};
    const int x0 = static_cast<int>(cx - size * 1.4f), x1 = static_cast<int>(cx + size * 1.4f);
    const int y0 = static_cast<int>(cy - size * 1.4f), y1 = static_cast<int>(cy + size * 0.5f);
    for (const Petal& petal : petals)
    {
        const float ca = std::cos(petal.angle), sa = std::sin(petal.angle);
        const float len = size * petal.length, wid = size * 0.28f;
        for (int py = std::max(y0, 0); py <= std::min(y1, canvas.Height() - 1); ++py)
            for (int px = std::max(x0, 0); px <= std::min(x1, canvas.Width() - 1); ++px)
            {
                // Petal frame: u along the petal, v across; the flower is seen
                // from the side, so its height is squashed less than its width.
                const float lx = (px + 0.5f - cx), ly = (py + 0.5f - cy) / 0.8f;
                const float u = lx * ca + ly * sa, v = -lx * sa + ly * ca;
                if (u < 0.0f || u > len)
                    continue;
                const float t = u / len;
                const float half = wid * std::sin(kPi * std::pow(t, 0.8f)) + 0.01f;
                const float cover = 1.0f - SmoothStep(half - 0.7f, half + 0.7f, std::fabs(v));
                if (cover <= 0.0f)
                    continue;
                CColour c = Mix(Hex(0xf4d6de), Hex(0xe07a9a), 0.2f + 0.6f * t);
                c = Mix(c, Hex(0xfff0e0), 0.45f * (1.0f - std::fabs(v) / half) * (1.0f - t));
                c = Scale(c, petal.shade * (0.85f + 0.15f * (1.0f - std::fabs(v) / half)));
                canvas.Over(px, py, c, cover);
            }
    }
    // A golden heart.
    for (int py = static_cast<int>(cy - 4); py <= static_cast<int>(cy + 2); ++py)
        for (int px = static_cast<int>(cx - 5); px <= static_cast<int>(cx + 5); ++px)
        {
            const float dx = (px + 0.5f - cx) / (size * 0.26f), dy = (py + 0.5f - cy + 1.5f) / (size * 0.14f);
            const float cover = 1.0f - SmoothStep(0.8f, 1.1f, std::sqrt(dx * dx + dy * dy));
            canvas.Over(px, py, Hex(0xf2c24a), cover);
        }
}

// ---------------------------------------------------------------------------
// Reeds framing the sides, in silhouette against the glow.

struct CReed
{
    float baseX, height, lean, width;
    bool head; // a cattail's stem with its brown head; otherwise a pointed leaf
};

const CReed kReeds[] = {
    {4.0f, 230.0f, 0.10f, 2.4f, true}, {14.0f, 170.0f, -0.05f, 2.0f, false}, {24.0f, 205.0f, 0.22f, 2.2f, true},
    {-4.0f, 150.0f, 0.35f, 2.0f, false}, {32.0f, 120.0f, 0.30f, 1.6f, false},
    {314.0f, 250.0f, -0.12f, 2.6f, true}, {304.0f, 190.0f, -0.28f, 2.0f, false}, {322.0f, 160.0f, -0.4f, 2.0f, false},
    {296.0f, 130.0f, -0.05f, 1.6f, true},
    // Leaves: broad at the foot, curving out to a point.
    {8.0f, 120.0f, 0.45f, 3.6f, false}, {-2.0f, 95.0f, 0.7f, 3.2f, false}, {20.0f, 80.0f, 0.55f, 3.0f, false},
    {40.0f, 60.0f, 0.8f, 2.6f, false},
    {312.0f, 125.0f, -0.5f, 3.6f, false}, {322.0f, 90.0f, -0.75f, 3.2f, false}, {300.0f, 70.0f, -0.6f, 3.0f, false},
};

void PaintReeds(CCanvas& canvas)
{
    const CColour stem = Hex(0x1a2a26);
    for (const CReed& reed : kReeds)
    {
        const float baseY = kStartupHeight + 4.0f;
        for (int py = 0; py < kStartupHeight; ++py)
        {
            const float t = (baseY - (py + 0.5f)) / reed.height; // 0 at the base, 1 at the tip
            if (t < 0.0f || t > 1.0f)
                continue;
            // Bends more towards the tip.
            const float cx = reed.baseX + reed.lean * reed.height * t * t;
            const float half = reed.width * (1.0f - (reed.head ? 0.8f : 1.0f) * t);
            for (int px = static_cast<int>(cx - 8); px <= static_cast<int>(cx + 8); ++px)
            {
                if (px < 0 || px >= kStartupWidth)
                    continue;
                const float d = std::fabs(px + 0.5f - cx);
                float cover = 1.0f - SmoothStep(half - 0.5f, half + 0.5f, d);
                // A leaf's rim catches a little of the glow.
                CColour c = Mix(stem, Hex(0x4a5a48), SmoothStep(half * 0.3f, half, d) * (1.0f - t) * 0.6f);
                if (reed.head && t > 0.72f && t < 0.9f)
                {
                    const float headHalf = reed.width * 2.4f;
                    const float h = 1.0f - SmoothStep(headHalf - 0.6f, headHalf + 0.6f, d);
                    const float ends = SmoothStep(0.72f, 0.74f, t) * (1.0f - SmoothStep(0.88f, 0.9f, t));
                    if (h * ends > cover)
                    {
                        cover = h * ends;
                        // The head's sunward edge catches the light.
                        c = Mix(Hex(0x3a2418), Hex(0x9a5a30), SmoothStep(-headHalf, headHalf, px + 0.5f - cx) * 0.6f);
                    }
                }
                canvas.Over(px, py, c, cover * 0.96f);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The title.

bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !bytes.empty();
}

// Rasterises a line of text centred on (cx, baseline) into a coverage field.
bool LetterText(const std::vector<unsigned char>& font, const char* text, float pixelHeight, float cx,
                float baseline, CField& out)
{
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0)))
        return false;
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);

    float width = 0.0f;
    for (const char* p = text; *p; ++p)
    {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, *p, &advance, &bearing);
        width += advance * scale;
        if (p[1])
            width += scale * stbtt_GetCodepointKernAdvance(&info, p[0], p[1]);
    }

    float pen = cx - width * 0.5f;
    for (const char* p = text; *p; ++p)
    {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, *p, &advance, &bearing);
        const float shiftX = pen - std::floor(pen);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&info, *p, scale, scale, shiftX, 0.0f, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0)
        {
            std::vector<unsigned char> glyph(static_cast<size_t>(w * h));
            stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), w, h, w, scale, scale, shiftX, 0.0f, *p);
            const int left = static_cast<int>(std::floor(pen)) + x0;
            const int top = static_cast<int>(baseline) + y0;
            for (int gy = 0; gy < h; ++gy)
                for (int gx = 0; gx < w; ++gx)
                {
                    const int ox = left + gx, oy = top + gy;
                    if (ox < 0 || oy < 0 || ox >= out.Width() || oy >= out.Height())
                        continue;
                    out.At(ox, oy) = std::max(out.At(ox, oy), glyph[static_cast<size_t>(gy * w + gx)] / 255.0f);
                }
        }
        pen += advance * scale;
        if (p[1])
            pen += scale * stbtt_GetCodepointKernAdvance(&info, p[0], p[1]);
    }
    return true;
}

bool PaintTitle(CCanvas& canvas, const std::vector<unsigned char>& font)
{
    const int w = canvas.Width(), h = canvas.Height();
    const float baseline = 112.0f;
    const float size = 56.0f;
    CField letters(w, h);
    if (!LetterText(font, "Frog Pond", size, w * 0.5f, baseline, letters))
        return false;

    // A soft shadow below and a warm glow around lift the letters off the sky.
    CField shadow = letters;
    shadow.Blur(3);
    CField glow = letters;
    glow.Blur(9);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            canvas.Over(x, y, Hex(0xffc890), glow.At(x, y) * 0.55f);
            canvas.Over(x, y, Hex(0x120c24), shadow.Sample(x - 1, y - 3) * 0.6f);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float cover = letters.At(x, y);
            if (cover <= 0.0f)
                continue;
            // Cream at the top of the letters warming to apricot at the foot.
            const float t = Clamp01((y - (baseline - size * 0.75f)) / (size * 0.8f));
            CColour c = Mix(Hex(0xfff6e4), Hex(0xffc88a), t);
            // An inner shade where a letter's edge faces down and right.
            const float below = letters.Sample(x + 1, y + 2);
            c = Scale(c, 1.0f - 0.22f * (cover - below > 0.3f ? 1.0f : 0.0f));
            canvas.Over(x, y, c, cover);
        }
    return true;
}

// ---------------------------------------------------------------------------
// The loading picture, layer by layer.

bool PaintStartup(CCanvas& canvas, const std::vector<unsigned char>& font)
{
    const int w = canvas.Width(), h = canvas.Height();

    // Sky, bank and water, with the rings; every pixel painted from scratch.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float fx = x + 0.5f, fy = y + 0.5f;
            CColour c = fy < kHorizon ? PaintAbove(fx, fy) : PaintWater(fx, fy);
            // The first evening stars, only where the sky is dark.
            if (fy < kHorizon * 0.45f)
            {
                const float star = Hash(x, y, 3u);
                if (star > 0.9975f)
                    c = Add(c, Scale(Hex(0xfff2e0), (star - 0.9975f) / 0.0025f * 0.7f * (1.0f - fy / (kHorizon * 0.45f))));
            }
            if (fy >= kHorizon)
                PaintRings(fx, fy, c);
            canvas.Set(x, y, c);
        }

    // Pad shadows and reflections darken the water below each pad.
    CField shade(w, h);
    for (const CPad& pad : kPads)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                float radius = 0.0f, angle = 0.0f;
                const float cover = PadCover(pad, x + 0.5f, y + 0.5f - pad.r * 0.08f - 1.5f, &radius, &angle);
                shade.At(x, y) = std::max(shade.At(x, y), cover);
            }
    shade.Blur(2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            canvas.Over(x, y, Hex(0x06141c), shade.At(x, y) * 0.55f);

    for (const CPad& pad : kPads)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                float radius = 0.0f, angle = 0.0f;
                const float cover = PadCover(pad, x + 0.5f, y + 0.5f, &radius, &angle);
                if (cover > 0.0f)
                    canvas.Over(x, y, PadColour(pad, x + 0.5f, y + 0.5f, radius, angle), cover);
            }

    PaintFlower(canvas, 238.0f, 316.0f, 18.0f);
    PaintReeds(canvas);

    // Fireflies drifting over the water, each a point with a halo.
    const struct { float x, y, r; } flies[] = {{96.0f, 186.0f, 1.0f}, {128.0f, 214.0f, 0.8f}, {196.0f, 232.0f, 1.1f},
                                               {272.0f, 196.0f, 0.9f}, {52.0f, 214.0f, 0.7f}};
    for (const auto& fly : flies)
        for (int y = static_cast<int>(fly.y) - 12; y <= static_cast<int>(fly.y) + 12; ++y)
            for (int x = static_cast<int>(fly.x) - 12; x <= static_cast<int>(fly.x) + 12; ++x)
            {
                const float dx = x + 0.5f - fly.x, dy = y + 0.5f - fly.y;
                const float d2 = dx * dx + dy * dy;
                const float glow = 0.35f * std::exp(-d2 / (18.0f * fly.r)) + std::exp(-d2 / (0.9f * fly.r));
                canvas.Set(x, y, Add(canvas.Get(x, y), Scale(Hex(0xfff0a0), glow * 0.8f)));
            }

    if (!PaintTitle(canvas, font))
        return false;

    // Vignette and a faint film grain.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.47f;
            const float r = std::sqrt(dx * dx * 1.4f + dy * dy);
            const float vignette = 1.0f - 0.42f * SmoothStep(0.3f, 0.75f, r);
            const float grain = 1.0f + 0.025f * (Fbm(x * 0.9f, y * 0.9f, 77u, 2) - 0.5f);
            canvas.Set(x, y, Scale(canvas.Get(x, y), vignette * grain));
        }
    return true;
}

// ---------------------------------------------------------------------------
// Droplets. The loading screen draws them with a modulate-times-two blend, so
// mid grey leaves the picture as it is, darker texels shade it and lighter
// ones brighten it: each droplet is a little lens with a dark rim, a bright
// highlight and a caustic, over a soft shadow.

struct CDroplet
{
    float radius;  // in texels
    float stretch; // height over width
    float tail;    // how far the top draws out into a point (0: a round bead)
    float tilt;    // slant of the point, texels
};

const CDroplet kDroplets[8] = {
    {11.0f, 1.00f, 0.00f, 0.0f}, {9.0f, 1.05f, 0.35f, 1.0f}, {12.5f, 0.92f, 0.00f, 0.0f}, {10.0f, 1.10f, 0.55f, -1.5f},
    {8.0f, 1.00f, 0.15f, 0.0f},  {11.5f, 1.08f, 0.45f, 2.0f}, {9.5f, 0.96f, 0.05f, 0.0f}, {12.0f, 1.12f, 0.65f, -0.5f},
};

// Signed distance, roughly in texels, from a droplet's outline; negative inside.
float DropletDistance(const CDroplet& drop, float x, float y)
{
    // y points down. The upper part narrows into a point for teardrops.
    const float up = std::max(0.0f, -y) / (drop.radius * drop.stretch);
    const float narrow = 1.0f - drop.tail * 0.75f * up * up;
    const float px = (x - drop.tilt * up * up) / std::max(0.2f, narrow);
    const float height = drop.radius * drop.stretch * (1.0f + drop.tail * 0.6f * (y < 0.0f ? 1.0f : 0.0f));
    const float nx = px / drop.radius, ny = y / height;
    return (std::sqrt(nx * nx + ny * ny) - 1.0f) * drop.radius;
}

void PaintDroplet(CCanvas& sheet, int cellX, int cellY, const CDroplet& drop, uint32_t seed)
{
    const CColour neutral{kNeutral, kNeutral, kNeutral};
    const float cx = kDropletCell * 0.5f, cy = kDropletCell * 0.5f + 2.0f;
    for (int y = 0; y < kDropletCell; ++y)
        for (int x = 0; x < kDropletCell; ++x)
        {
            const float px = x + 0.5f - cx, py = y + 0.5f - cy;
            const float d = DropletDistance(drop, px, py);
            const float inside = 1.0f - SmoothStep(-0.75f, 0.75f, d);

            // The shadow falls below and to the right.
            const float sd = DropletDistance(drop, px - 2.0f, py - 3.0f);
            const float shadow = (1.0f - SmoothStep(-2.5f, 2.5f, sd)) * 0.35f;

            // Lens shading: a position inside the drop, -1..1 on each axis.
            const float u = px / drop.radius, v = py / (drop.radius * drop.stretch);
            const float edge = Clamp01(1.0f + d / (drop.radius * 0.5f)); // 0 deep inside, 1 at the rim
            float lum = kNeutral + 0.08f;                                   // water lifts the picture slightly
            // The rim refracts the dark surroundings, most of all along the top.
            lum -= 0.3f * std::pow(edge, 2.5f) * (0.6f + 0.4f * Clamp01(-v));
            const float hx = u + 0.36f, hy = v + 0.40f;                     // highlight up and to the left
            lum += 0.5f * std::exp(-(hx * hx + hy * hy * 1.6f) / 0.04f);
            lum += 0.1f * std::exp(-(hx * hx + hy * hy) / 0.15f);
            const float kx = u - 0.1f, ky = v - 0.6f;                       // caustic crescent at the bottom
            lum += 0.3f * std::exp(-(kx * kx * 0.6f + ky * ky * 5.0f) / 0.08f) * (1.0f - edge * 0.4f);
            // A tint of the pond in the water itself.
            const float grain = 0.01f * (ValueNoise(px * 0.5f, py * 0.5f, seed) - 0.5f);
            const CColour water{lum * 0.97f + grain, lum + grain, lum * 1.04f + grain};

            CColour c = Scale(neutral, 1.0f - shadow);
            c = Mix(c, water, inside);
            const float alpha = std::max(inside, shadow * 2.0f);
            // Cells are drawn upside down by the loading screen (its sprite
            // table pairs a cell's top edge with the quad's bottom edge), so
            // each droplet is stored flipped to stand upright on screen.
            sheet.Set(cellX * kDropletCell + x, cellY * kDropletCell + (kDropletCell - 1 - y), c, Clamp01(alpha));
        }
}

void PaintDroplets(CCanvas& sheet)
{
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x)
            sheet.Set(x, y, {kNeutral, kNeutral, kNeutral}, 0.0f);
    for (int frame = 0; frame < 8; ++frame)
        PaintDroplet(sheet, frame % 4, 2 + frame / 4, kDroplets[frame], 300u + static_cast<uint32_t>(frame));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <output directory> <title font .ttf>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<unsigned char> font;
    if (!ReadFile(argv[2], font))
    {
        std::fprintf(stderr, "cannot read the font %s\n", argv[2]);
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(dir, error);

    // Fixed settings, so the bytes depend on nothing but this file.
    stbi_write_png_compression_level = 9;
    stbi_write_force_png_filter = -1;

    CCanvas startup(kStartupWidth, kStartupHeight);
    if (!PaintStartup(startup, font))
    {
        std::fprintf(stderr, "cannot use the font %s\n", argv[2]);
        return 1;
    }
    CCanvas droplet(kDropletSheet, kDropletSheet);
    PaintDroplets(droplet);
    CCanvas white(kWhiteSize, kWhiteSize);
    for (int y = 0; y < kWhiteSize; ++y)
        for (int x = 0; x < kWhiteSize; ++x)
            white.Set(x, y, {1.0f, 1.0f, 1.0f}, 1.0f);

    const bool ok = WritePng(dir + "/startup.png", startup, 3, 1.0f) && WritePng(dir + "/droplet.png", droplet, 4, 0.0f) &&
                    WritePng(dir + "/white.png", white, 4, 0.0f);
    if (!ok)
    {
        std::fprintf(stderr, "cannot write the textures into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
