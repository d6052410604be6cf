// Paints our frogs' texture sheets in code and writes them as PNG files: for
// each species (FrogLook.h) its colour sheet "<sheet>.png" (skin of the head
// and chest, the hips, the four limb pictures, a finger and a toe, the
// eyeball, its highlight, the eyelid and a skin spot) and "<sheet>-normal.png",
// the surface's normals for the two-unit lighting materials.
//
// The normals are written in the frame the body's lighting hands the light
// in: a picture standing upright on the board, lit by the vertex colour
// (0.5 - x/2, 0.5 + y/2, 0.5 - z/2) of the light's direction, reads its
// normal (nx, ny, nz) as the texel (0.5 - ny/2, 0.5 - nx/2, 0.5 + nz/2). The
// colour sheet is painted darker than it shows, as the lighting stage
// doubles it: a flat patch under the pond's light comes out as painted.
// Deterministic: every random touch comes from a seeded hash.
//
// Usage: frog_art_generator <output directory>
#include "FrogLook.h"
#include "PaintCanvas.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace paint;
using namespace froglook;

namespace
{
// A flat patch under the fixed light of eyes and toes (z 0.87) and under
// the pond's light (z about 0.66) is doubled by the lighting stage.
constexpr float kBodyGain = 0.74f;
constexpr float kToeGain = 0.6f;

struct CSheets
{
    CCanvas colour{kSheetSize, kSheetSize};
    CCanvas normal{kSheetSize, kSheetSize};
};

float Length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

// Signed distance (negative inside) to an ellipse, close enough near it.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry)
{
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    const float k = Length(dx, dy);
    return (k - 1.0f) * std::min(rx, ry);
}

float SmoothUnion(float a, float b, float k)
{
    const float h = Clamp01(0.5f + 0.5f * (b - a) / k);
    return b + (a - b) * h - k * h * (1.0f - h);
}

// Height of a rounded surface at depth -sd below the edge: a quarter circle
// of radius r, flat beyond.
float Height(float sd, float r)
{
    const float t = Clamp01(-sd / r);
    return r * std::sqrt(std::max(0.0f, 1.0f - (1.0f - t) * (1.0f - t)));
}

// Writes a normal texel from the height field's slope (x right, y down).
void PutNormal(CCanvas& normal, int px, int py, float dhx, float dhy, float soften)
{
    float nx = -dhx * soften, ny = -dhy * soften, nz = 1.0f;
    const float n = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= n;
    ny /= n;
    nz /= n;
    normal.Set(px, py, CColour{0.5f - 0.5f * ny, 0.5f - 0.5f * nx, 0.5f + 0.5f * nz}, 1.0f);
}

// Paints one picture: `shape` gives the signed distance in cells at a point
// of the picture (cells from its top-left), `skin` its colour there.
template <class Shape, class Skin>
void PaintPicture(CSheets& sheets, float u, float v, float w, float h, float roundness, float gain, Shape shape,
                  Skin skin)
{
    const float cell = kUvPerCell * kSheetSize; // pixels per cell
    const int x0 = static_cast<int>(u * kSheetSize), y0 = static_cast<int>(v * kSheetSize);
    const int x1 = std::min(kSheetSize, static_cast<int>(std::ceil((u + w * kUvPerCell) * kSheetSize)));
    const int y1 = std::min(kSheetSize, static_cast<int>(std::ceil((v + h * kUvPerCell) * kSheetSize)));
    const float e = 0.5f / cell;
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px)
        {
            const float x = (static_cast<float>(px - x0) + 0.5f) / cell;
            const float y = (static_cast<float>(py - y0) + 0.5f) / cell;
            const float sd = shape(x, y);
            const float cover = Clamp01(0.5f - sd * cell);
            // Pixels just outside keep the edge's colour, so filtering never
            // pulls in a dark fringe.
            const CColour c = skin(x, y, std::min(sd, -0.001f));
            sheets.colour.Set(px, py, Scale(c, gain), cover);
            const float hx = (Height(shape(x + e, y), roundness) - Height(shape(x - e, y), roundness)) / (2.0f * e);
            const float hy = (Height(shape(x, y + e), roundness) - Height(shape(x, y - e), roundness)) / (2.0f * e);
            PutNormal(sheets.normal, px, py, hx, hy, 0.7f);
        }
}

// Skin of the back: darker toward the edges, mottled, a dark rim.
CColour BackSkin(const CSpecies& s, float x, float y, float sd, uint32_t seed)
{
    const float inner = Clamp01(-sd / 0.45f);
    CColour c = Mix(Hex(s.flank), Hex(s.back), SmoothStep(0.05f, 0.8f, inner));
    const float mottle = Fbm(x * 7.0f, y * 7.0f, seed, 4);
    c = Scale(c, 0.9f + 0.2f * mottle);
    c = Scale(c, 0.6f + 0.4f * SmoothStep(0.0f, 0.06f, -sd));
    return c;
}

void PaintBody(CSheets& sheets, const CSpecies& s)
{
    // Head and chest: a round snout, the chest behind it and two bumps for
    // the eyes. Cells of the rig, shifted to the picture's corner.
    const auto headShape = [](float x, float y) {
        x += kHead.x;
        y += kHead.y;
        float d = Ellipse(x, y, 1.5f, 0.6f, 0.64f, 0.56f);
        d = SmoothUnion(d, Ellipse(x, y, 1.5f, 1.3f, 0.74f, 0.62f), 0.2f);
        d = SmoothUnion(d, Ellipse(x, y, 1.06f, 0.42f, 0.29f, 0.29f), 0.12f);
        d = SmoothUnion(d, Ellipse(x, y, 1.94f, 0.42f, 0.29f, 0.29f), 0.12f);
        return d;
    };
    const auto headSkin = [&s](float x, float y, float sd) {
        x += kHead.x;
        y += kHead.y;
        // Where the chest lies over the hips its edge is soft, not rimmed.
        const float overHips = SmoothStep(1.35f, 1.75f, y);
        CColour c = BackSkin(s, x, y, sd - 0.08f * overHips, 11u);
        // A pale line down the spine, from between the eyes to the hips.
        const float stripe = std::exp(-std::pow((x - 1.5f) / 0.05f, 2.0f)) * SmoothStep(0.45f, 0.8f, y);
        c = Mix(c, Scale(Hex(s.stripe), 0.95f), stripe * s.stripeStrength);
        // Nostrils and the line of the mouth round the snout.
        const float nostril = std::min(Length(x - 1.38f, y - 0.17f), Length(x - 1.62f, y - 0.17f));
        c = Scale(c, 1.0f - 0.6f * (1.0f - SmoothStep(0.02f, 0.035f, nostril)));
        const float mouth = std::fabs(-sd - 0.07f);
        c = Scale(c, 1.0f - 0.25f * (1.0f - SmoothStep(0.008f, 0.02f, mouth)) * (1.0f - SmoothStep(0.55f, 0.8f, y)));
        return c;
    };
    PaintPicture(sheets, kHead.u, kHead.v, kHead.w, kHead.h, 0.45f, kBodyGain, headShape, headSkin);

    const auto hipShape = [](float x, float y) {
        x += kHips.x;
        y += kHips.y;
        return Ellipse(x, y, 1.5f, 2.05f, 0.7f, 0.78f);
    };
    const auto hipSkin = [&s](float x, float y, float sd) {
        x += kHips.x;
        y += kHips.y;
        CColour c = BackSkin(s, x, y, sd, 23u);
        const float stripe = std::exp(-std::pow((x - 1.5f) / 0.05f, 2.0f)) * (1.0f - SmoothStep(2.3f, 2.7f, y));
        return Mix(c, Scale(Hex(s.stripe), 0.95f), stripe * s.stripeStrength);
    };
    PaintPicture(sheets, kHips.u, kHips.v, kHips.w, kHips.h, 0.5f, kBodyGain, hipShape, hipSkin);
}

void PaintLimb(CSheets& sheets, const CSpecies& s, const CLimb& limb, uint32_t seed)
{
    const float cx = limb.Width() * 0.5f;
    const float top = limb.topRadius, bottom = limb.topRadius + limb.length;
    const auto shape = [=](float x, float y) {
        // A tapered capsule between the pins.
        const float t = Clamp01((y - top) / (bottom - top));
        const float r = limb.topRadius + (limb.bottomRadius - limb.topRadius) * t;
        const float py = top + t * (bottom - top);
        return Length(x - cx, y - py) - r;
    };
    const auto skin = [=, &s](float x, float y, float sd) {
        CColour c = Mix(Hex(s.flank), Hex(s.back), 0.6f * SmoothStep(0.0f, 0.12f, -sd));
        const float wave = 0.5f + 0.5f * std::sin((y - top) * 11.0f + x * 3.0f);
        c = Mix(c, Hex(s.band), s.bandStrength * SmoothStep(0.55f, 0.8f, wave));
        c = Scale(c, 0.9f + 0.2f * Fbm(x * 9.0f, y * 9.0f, seed, 3));
        return Scale(c, 0.62f + 0.38f * SmoothStep(0.0f, 0.04f, -sd));
    };
    PaintPicture(sheets, limb.u, limb.v, limb.Width(), limb.Height(), std::min(limb.topRadius, limb.bottomRadius),
                 kBodyGain, shape, skin);
}

void PaintToe(CSheets& sheets, const CSpecies& s, const CToeLook& toe)
{
    // Cells here are texture coordinates / kUvPerCell.
    const float hw = toe.halfWidth / kUvPerCell, span = toe.span / kUvPerCell;
    const auto shape = [=](float x, float y) {
        const float pad = Length(x - hw, y - hw) - hw * 0.95f;
        const float t = Clamp01((y - hw) / span);
        const float stalk = Length(x - hw, y - (hw + t * span)) - hw * (0.6f + 0.25f * t);
        return SmoothUnion(pad, stalk, 0.02f);
    };
    const auto skin = [=, &s](float x, float y, float sd) {
        const float padness = 1.0f - SmoothStep(hw * 0.6f, hw * 1.6f, Length(x - hw, y - hw));
        CColour c = Mix(Mix(Hex(s.flank), Hex(s.back), 0.5f), Hex(s.pad), padness * 0.6f);
        return Scale(c, 0.7f + 0.3f * SmoothStep(0.0f, 0.02f, -sd));
    };
    PaintPicture(sheets, toe.u, toe.v, 2.0f * hw, 2.0f * hw + span, hw, kToeGain, shape, skin);
}

// Eye parts are not lit: painted as shown.
template <class Paint>
void PaintCell(CSheets& sheets, float u, float v, float size, Paint paint)
{
    const int n = static_cast<int>(size * kSheetSize);
    const int x0 = static_cast<int>(u * kSheetSize), y0 = static_cast<int>(v * kSheetSize);
    for (int py = 0; py < n; ++py)
        for (int px = 0; px < n; ++px)
        {
            const float qx = (static_cast<float>(px) + 0.5f) / static_cast<float>(n) - 0.5f;
            const float qy = (static_cast<float>(py) + 0.5f) / static_cast<float>(n) - 0.5f;
            float alpha = 0.0f;
            const CColour c = paint(qx, qy, alpha, 1.0f / static_cast<float>(n));
            sheets.colour.Set(x0 + px, y0 + py, c, alpha);
            sheets.normal.Set(x0 + px, y0 + py, CColour{0.5f, 0.5f, 1.0f}, 1.0f);
        }
}

void PaintEyes(CSheets& sheets, const CSpecies& s)
{
    PaintCell(sheets, kEyeballU, kEyeV, kEyeCell, [&s](float x, float y, float& alpha, float px) {
        const float r = Length(x, y);
        alpha = Clamp01((0.47f - r) / px + 0.5f);
        CColour c = Mix(Scale(Hex(s.iris), 1.15f), Scale(Hex(s.iris), 0.55f), SmoothStep(0.1f, 0.47f, r));
        // Fine rays in the iris.
        c = Scale(c, 0.9f + 0.1f * std::sin(std::atan2(y, x) * 14.0f));
        // A wide dark pupil, a little forward (toward -y, where the eye looks).
        const float pupil = Length(x / 0.27f, (y + 0.05f) / 0.16f);
        c = Mix(c, Hex(0x08080c), 1.0f - SmoothStep(0.92f, 1.05f, pupil));
        return Scale(c, 0.7f + 0.3f * SmoothStep(0.47f, 0.38f, r) + 0.0f);
    });
    PaintCell(sheets, kHighlightU, kEyeV, kEyeCell, [](float x, float y, float& alpha, float px) {
        const float big = Length(x + 0.15f, y + 0.16f);
        const float small = Length(x - 0.13f, y - 0.1f);
        alpha = std::max(Clamp01((0.095f - big) / px + 0.5f) * 0.95f, Clamp01((0.045f - small) / px + 0.5f) * 0.7f);
        return CColour{1.0f, 1.0f, 1.0f};
    });
    PaintCell(sheets, kEyelidU, kEyeV, kEyeCell, [&s](float x, float y, float& alpha, float px) {
        const float r = Length(x, y);
        // The lid's edge, arched over the back half of the eye, and a rim of
        // skin around the whole eye.
        const float edge = y - (-0.02f + 0.3f * x * x);
        const float rim = r - 0.43f;
        const float inside = std::max(edge / 0.5f, rim);
        alpha = Clamp01((0.5f - r) / px + 0.5f) * Clamp01(inside / px + 0.5f);
        CColour c = Mix(Hex(s.flank), Hex(s.back), 0.7f);
        c = Scale(c, 0.8f + 0.2f * SmoothStep(0.0f, 0.12f, edge));
        // A dark line where the lid meets the eye.
        c = Scale(c, 1.0f - 0.5f * (1.0f - SmoothStep(0.0f, 0.03f, std::fabs(edge))) * (r < 0.44f ? 1.0f : 0.0f));
        return c;
    });
    PaintCell(sheets, kSpotU, kSpotV, kSpotCell, [&s](float x, float y, float& alpha, float px) {
        const float r = Length(x, y) + 0.03f * std::sin(std::atan2(y, x) * 3.0f);
        alpha = Clamp01((0.46f - r) / px + 0.5f) * 0.92f;
        return Scale(Hex(s.spot), 0.9f + 0.2f * SmoothStep(0.46f, 0.1f, r));
    });
}

bool WritePng(const std::string& path, const CCanvas& canvas, int channels)
{
    const std::vector<uint8_t> bytes = canvas.ToBytes(channels, channels == 4 ? 1.0f : 0.0f, 5u);
    return stbi_write_png(path.c_str(), canvas.Width(), canvas.Height(), channels, bytes.data(),
                          canvas.Width() * channels) != 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    stbi_write_png_compression_level = 9;
    stbi_write_force_png_filter = -1;

    for (const CSpecies& species : kSpecies)
    {
        CSheets sheets;
        // Flat normals where nothing is painted.
        for (int y = 0; y < kSheetSize; ++y)
            for (int x = 0; x < kSheetSize; ++x)
                sheets.normal.Set(x, y, CColour{0.5f, 0.5f, 1.0f}, 1.0f);
        PaintBody(sheets, species);
        PaintLimb(sheets, species, kUpperArm, 31u);
        PaintLimb(sheets, species, kForearm, 37u);
        PaintLimb(sheets, species, kThigh, 41u);
        PaintLimb(sheets, species, kShin, 43u);
        PaintToe(sheets, species, kFinger);
        PaintToe(sheets, species, kToe);
        PaintEyes(sheets, species);
        const std::string base = dir + "/" + species.sheet;
        // The normals vary slowly: a sheet of half the side lights the skin
        // alike for a quarter of the memory (in the default window the GL
        // samples its half-size level anyway).
        if (!WritePng(base + ".png", sheets.colour, 4) || !WritePng(base + "-normal.png", sheets.normal.Halved(), 3))
        {
            std::fprintf(stderr, "%s: could not write %s\n", argv[0], base.c_str());
            return 1;
        }
    }
    return 0;
}
