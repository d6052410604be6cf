// Paints the interface's art in code and writes it as PNG:
//   buttons - a 4 x 4 sheet of 128-pixel cells: one row per button face
//             (close, back, menu, confirm), one column per look (active,
//             hover, pressed, inactive). Each face is a round lily pad with a
//             rim, a lit top and a pale glyph; hover is brighter with a halo,
//             pressed is pushed in (smaller, deeper, its shadow close) and
//             inactive is a flat grey.
//   sliders - the volume slider: a reed-green groove (512 x 64 at the top)
//             and four knob frames (128 x 128 each along the bottom half), a
//             water drop that fills from pale blue to bright green.
//   puzzlepads - the puzzle grid's pale pads: four looks of a plain pad, ten
//             stages of a flower opening on it and a perfect golden one.
//   daisy   - the score flower: three petal shapes (128 x 32 each, their
//             base on the left edge's middle) down the left half and the
//             pollen disc in the bottom-right quarter.
// The cell layouts are what data/buttons.xml, data/sliders.xml and
// data/daisy.xml name. Deterministic: plain arithmetic and seeded hashes.
//
// Usage: interface_art_generator <output directory>
#include "PaintCanvas.h"

#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace paint;

namespace
{
constexpr float kPi = 3.14159265f;

struct P
{
    float x, y;
};

float Length(P p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

float SegmentDistance(P p, P a, P b)
{
    const float vx = b.x - a.x, vy = b.y - a.y;
    const float wx = p.x - a.x, wy = p.y - a.y;
    const float t = std::max(0.0f, std::min(1.0f, (wx * vx + wy * vy) / (vx * vx + vy * vy)));
    return Length({wx - t * vx, wy - t * vy});
}

float CircleSdf(P p, P c, float r)
{
    return Length({p.x - c.x, p.y - c.y}) - r;
}

float CapsuleSdf(P p, P a, P b, float r)
{
    return SegmentDistance(p, a, b) - r;
}

// Coverage of the inside of an edge at signed distance d, about a pixel wide.
float Cover(float d)
{
    return 1.0f - SmoothStep(-0.7f, 0.7f, d);
}

using Sdf = std::function<float(P)>;

bool WritePng(const std::string& path, const CCanvas& canvas)
{
    const std::vector<uint8_t> bytes = canvas.ToBytes(4, 1.0f, 11u);
    return stbi_write_png(path.c_str(), canvas.Width(), canvas.Height(), 4, bytes.data(), canvas.Width() * 4) != 0;
}

// ------------------------------------------------------------------ buttons

constexpr int kButtonCell = 128;

struct CLook
{
    CColour top, bottom, rim, glyph;
    float scale;        // of the pad in its cell
    float shadowOffset; // pixels down and right
    float halo;         // glow around the pad
    float shine;        // strength of the lit top
};

// The glyphs, in a cell of 128 with the pad's centre at (64, 64).
float CloseGlyph(P p)
{
    return std::min(CapsuleSdf(p, {46, 46}, {82, 82}, 7.0f), CapsuleSdf(p, {82, 46}, {46, 82}, 7.0f));
}

float BackGlyph(P p)
{
    const float shaft = CapsuleSdf(p, {46, 64}, {84, 64}, 7.0f);
    const float upper = CapsuleSdf(p, {46, 64}, {62, 47}, 7.0f);
    const float lower = CapsuleSdf(p, {46, 64}, {62, 81}, 7.0f);
    return std::min(shaft, std::min(upper, lower));
}

float MenuGlyph(P p)
{
    float d = 1e9f;
    for (float y : {48.0f, 64.0f, 80.0f})
        d = std::min(d, CapsuleSdf(p, {47, y}, {81, y}, 5.5f));
    return d;
}

float ConfirmGlyph(P p)
{
    return std::min(CapsuleSdf(p, {44, 66}, {58, 80}, 7.0f), CapsuleSdf(p, {58, 80}, {85, 48}, 7.0f));
}

void PaintButton(CCanvas& canvas, int column, int row, const CLook& look, const Sdf& glyph)
{
    const int ox = column * kButtonCell, oy = row * kButtonCell;
    const P centre{64.0f, 64.0f};
    const float radius = 50.0f * look.scale;
    for (int y = 0; y < kButtonCell; ++y)
        for (int x = 0; x < kButtonCell; ++x)
        {
            const P p{x + 0.5f, y + 0.5f};
            const int cx = ox + x, cy = oy + y;
            const float d = CircleSdf(p, centre, radius);
            // Halo and soft shadow below the pad.
            if (look.halo > 0.0f && d > 0.0f)
                canvas.Over(cx, cy, Hex(0xf6ffd0), look.halo * std::exp(-d / 7.0f));
            const float sd = CircleSdf({p.x - look.shadowOffset, p.y - look.shadowOffset * 1.2f}, centre, radius);
            canvas.Over(cx, cy, Hex(0x0b1f14), 0.42f * (1.0f - SmoothStep(-3.0f, 6.0f, sd)));
            // The pad: a dark rim, then the face shaded from top to bottom
            // with a little leafy texture and veins fanning from the centre.
            canvas.Over(cx, cy, look.rim, Cover(d));
            const float t = Clamp01((p.y - (centre.y - radius)) / (2.0f * radius));
            CColour face = Mix(look.top, look.bottom, t * t * (3.0f - 2.0f * t));
            const float grain = Fbm(p.x / 9.0f + row * 7.0f, p.y / 9.0f + column * 3.0f, 41u, 3);
            face = Scale(face, 0.93f + 0.12f * grain);
            const float angle = std::atan2(p.y - centre.y, p.x - centre.x);
            const float vein = std::pow(std::fabs(std::cos(angle * 4.5f)), 40.0f) * Clamp01(-d / radius * 2.0f);
            face = Mix(face, look.bottom, 0.25f * vein);
            canvas.Over(cx, cy, face, Cover(d + 4.0f));
            // The lit top: an ellipse of light fading downward.
            const float shine = Length({(p.x - centre.x) / (radius * 0.72f), (p.y - (centre.y - radius * 0.42f)) /
                                                                                  (radius * 0.42f)});
            canvas.Over(cx, cy, Hex(0xffffff), look.shine * (1.0f - SmoothStep(0.55f, 1.0f, shine)) * Cover(d + 6.0f));
            // The glyph, scaled with the pad, with a dark under-edge.
            const P g{centre.x + (p.x - centre.x) / look.scale, centre.y + (p.y - centre.y) / look.scale};
            const float gd = glyph(g) * look.scale;
            const P gs{centre.x + (p.x - centre.x) / look.scale, centre.y + (p.y - 2.0f - centre.y) / look.scale};
            canvas.Over(cx, cy, look.bottom, 0.55f * Cover(glyph(gs) * look.scale - 0.5f));
            canvas.Over(cx, cy, look.glyph, Cover(gd));
        }
}

CCanvas PaintButtons()
{
    CCanvas sheet(4 * kButtonCell, 4 * kButtonCell);
    const CLook looks[4] = {
        // active
        {Hex(0x9be066), Hex(0x2f8a3a), Hex(0x143c1e), Hex(0xfbfff0), 1.0f, 4.0f, 0.0f, 0.35f},
        // hover: brighter, with a halo
        {Hex(0xc4f58a), Hex(0x45a84a), Hex(0x1a4a24), Hex(0xffffff), 1.03f, 4.5f, 0.45f, 0.5f},
        // pressed: pushed in
        {Hex(0x6fbf4c), Hex(0x1e6a2c), Hex(0x0f3018), Hex(0xe4f6d4), 0.93f, 1.2f, 0.0f, 0.15f},
        // inactive: flat grey
        {Hex(0xc4c8c2), Hex(0x8a908a), Hex(0x4a4e4a), Hex(0xeef0ec), 1.0f, 2.5f, 0.0f, 0.1f},
    };
    const Sdf glyphs[4] = {&CloseGlyph, &BackGlyph, &MenuGlyph, &ConfirmGlyph};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            PaintButton(sheet, column, row, looks[column], glyphs[row]);
    return sheet;
}

// -------------------------------------------------------------- puzzle pads

float NoGlyph(P)
{
    return 1e9f;
}

// A flower opening on a pad: `stage` from a bud (near 0) to full bloom (1);
// a perfect flower is golden with a glow.
void PaintBloom(CCanvas& canvas, int column, int row, float stage, bool perfect)
{
    const int ox = column * kButtonCell, oy = row * kButtonCell;
    const P centre{64.0f, 62.0f};
    const float length = 8.0f + 26.0f * stage, width = 4.0f + 7.0f * stage;
    const CColour tip = perfect ? Hex(0xffd84a) : Mix(Hex(0xfff6fa), Hex(0xf3a6c8), stage);
    const CColour base = perfect ? Hex(0xfff2b0) : Hex(0xffffff);
    for (int y = 0; y < kButtonCell; ++y)
        for (int x = 0; x < kButtonCell; ++x)
        {
            const P p{x + 0.5f, y + 0.5f};
            const int cx = ox + x, cy = oy + y;
            float d = 1e9f;
            float along = 0.0f;
            for (int i = 0; i < 8; ++i)
            {
                const float a = (i * 45.0f + 22.5f * (1.0f - stage)) * kPi / 180.0f;
                const P end{centre.x + std::cos(a) * length, centre.y + std::sin(a) * length};
                const float petal = CapsuleSdf(p, centre, end, width);
                if (petal < d)
                {
                    d = petal;
                    along = Clamp01(Length({p.x - centre.x, p.y - centre.y}) / (length + width));
                }
            }
            if (perfect)
                canvas.Over(cx, cy, Hex(0xfff3a0), 0.5f * std::exp(-std::max(d, 0.0f) / 6.0f));
            canvas.Over(cx, cy, Hex(0x24401c), 0.35f * Cover(d - 1.5f));
            canvas.Over(cx, cy, Mix(base, tip, along), Cover(d));
            const float heart = CircleSdf(p, centre, 4.0f + 6.0f * stage);
            canvas.Over(cx, cy, perfect ? Hex(0xff9a1e) : Hex(0xf7c531), Cover(heart));
        }
}

// The puzzle grid's pads, 4 x 4 cells of 128: the plain pad's four looks
// (active, hover, pressed, inactive), then ten stages of a flower opening on
// it (cells 4 to 13) and the perfect golden flower (cell 14). The pads are
// pale: the grid tints them by the player's result.
CCanvas PaintPuzzlePads()
{
    CCanvas sheet(4 * kButtonCell, 4 * kButtonCell);
    const CLook looks[4] = {
        {Hex(0xf8fbf2), Hex(0xb9c7ae), Hex(0x4d5e48), Hex(0xffffff), 0.92f, 4.0f, 0.0f, 0.35f},
        {Hex(0xffffff), Hex(0xd0dcc4), Hex(0x5a6c52), Hex(0xffffff), 0.96f, 4.5f, 0.45f, 0.5f},
        {Hex(0xe2e8da), Hex(0x9aa890), Hex(0x3c4a38), Hex(0xffffff), 0.86f, 1.2f, 0.0f, 0.15f},
        {Hex(0xb8bab6), Hex(0x84887f), Hex(0x484a46), Hex(0xffffff), 0.92f, 2.5f, 0.0f, 0.1f},
    };
    for (int cell = 0; cell < 15; ++cell)
    {
        const int column = cell % 4, row = cell / 4;
        PaintButton(sheet, column, row, looks[cell < 4 ? cell : 0], &NoGlyph);
        if (cell >= 4)
            PaintBloom(sheet, column, row, (cell - 3) / 11.0f, cell == 14);
    }
    return sheet;
}

// ------------------------------------------------------------------ sliders

CCanvas PaintSliders()
{
    CCanvas sheet(512, 256);
    // The groove: a rounded reed, dark inside, lit along its lower lip.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 512; ++x)
        {
            const P p{x + 0.5f, y + 0.5f};
            const float d = CapsuleSdf(p, {32, 32}, {480, 32}, 16.0f);
            const float shadow = 1.0f - SmoothStep(-2.0f, 8.0f, CapsuleSdf({p.x + 2, p.y - 3}, {32, 32}, {480, 32}, 16.0f));
            sheet.Over(x, y, Hex(0x08180e), 0.35f * shadow);
            sheet.Over(x, y, Hex(0x1d4a2a), Cover(d));
            const float t = Clamp01((p.y - 16.0f) / 32.0f);
            CColour inside = Mix(Hex(0x0f2a18), Hex(0x3f7f46), t * t);
            // Fine reed stripes along the groove.
            inside = Scale(inside, 0.9f + 0.15f * Fbm(p.x / 40.0f, p.y / 3.0f, 5u, 3));
            sheet.Over(x, y, inside, Cover(d + 3.0f));
            const float lip = std::exp(-std::fabs(p.y - 44.0f) / 2.5f) * Cover(d + 3.0f);
            sheet.Over(x, y, Hex(0xb8f08a), 0.35f * lip);
        }
    // The knob: a water drop seen from above, its fill rising with the frame.
    const CColour fills[4] = {Hex(0x9ecbe0), Hex(0x7fd6b8), Hex(0x86e07a), Hex(0xb6f24a)};
    for (int frame = 0; frame < 4; ++frame)
    {
        const int ox = frame * 128, oy = 128;
        const float level = 0.2f + 0.27f * static_cast<float>(frame);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
            {
                const P p{x + 0.5f, y + 0.5f};
                const float d = CircleSdf(p, {64, 64}, 50.0f);
                sheet.Over(ox + x, oy + y, Hex(0x123a22), Cover(d));
                const float rise = 1.0f - Clamp01((p.y - 18.0f) / 92.0f);
                CColour body = Mix(Hex(0x244a3a), Hex(0x3a6a5a), rise);
                const float wave = 3.0f * std::sin(p.x / 9.0f + static_cast<float>(frame));
                const bool filled = rise < level + wave / 92.0f;
                if (filled)
                    body = Mix(fills[frame], Scale(fills[frame], 0.7f), 1.0f - rise);
                sheet.Over(ox + x, oy + y, body, Cover(d + 4.0f));
                // A round highlight at the upper left, as on a drop of water.
                const float glint = CircleSdf(p, {46, 42}, 11.0f);
                sheet.Over(ox + x, oy + y, Hex(0xffffff), 0.75f * (1.0f - SmoothStep(-6.0f, 4.0f, glint)) * Cover(d + 4.0f));
                const float rim = std::exp(-std::fabs(d + 5.0f) / 2.0f) * Cover(d);
                sheet.Over(ox + x, oy + y, Hex(0xe8fff0), 0.3f * rim);
            }
    }
    return sheet;
}

// -------------------------------------------------------------------- daisy

CCanvas PaintDaisy()
{
    CCanvas sheet(256, 256);
    // Petals: long and slightly spoon-shaped, white with a cool shade along
    // the middle and a touch of pink at the tip; their base at x = 0.
    const float lengths[3] = {120.0f, 108.0f, 114.0f};
    const float widths[3] = {13.0f, 11.5f, 12.5f};
    for (int shape = 0; shape < 3; ++shape)
    {
        const int oy = shape * 32;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 128; ++x)
            {
                const P p{x + 0.5f, y + 0.5f - 16.0f};
                const float u = Clamp01(p.x / lengths[shape]);
                // Narrow at the base, widest two thirds out, round at the tip.
                const float half = widths[shape] * std::sqrt(std::sin(kPi * std::pow(u, 0.8f))) * (0.45f + 0.55f * u);
                const float d = std::max(std::fabs(p.y) - half, std::max(-p.x + 2.0f, p.x - lengths[shape]));
                const float across = half > 0.0f ? std::fabs(p.y) / half : 1.0f;
                CColour c = Mix(Hex(0xffffff), Hex(0xdfe6f2), 0.6f * (1.0f - across) * (1.0f - u));
                c = Mix(c, Hex(0xffd8e8), 0.35f * SmoothStep(0.75f, 1.0f, u));
                // A crease down the middle.
                c = Mix(c, Hex(0xc8d0e0), 0.4f * std::exp(-std::fabs(p.y) / 1.2f) * (1.0f - u));
                sheet.Over(x, oy + y, c, Cover(d));
            }
    }
    // Pollen: a golden dome of tiny florets with a soft dark edge.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
        {
            const P p{x + 0.5f, y + 0.5f};
            const float d = CircleSdf(p, {64, 64}, 44.0f);
            sheet.Over(128 + x, 128 + y, Hex(0x7a4a08), 0.6f * Cover(d - 3.0f));
            const float r = Length({p.x - 64.0f, p.y - 64.0f}) / 44.0f;
            CColour c = Mix(Hex(0xffe46a), Hex(0xe39a12), r * r);
            const float angle = std::atan2(p.y - 64.0f, p.x - 64.0f);
            const float florets = 0.5f + 0.5f * std::sin(angle * 21.0f + r * 30.0f) * std::sin(r * 40.0f);
            c = Scale(c, 0.85f + 0.2f * florets);
            const float light = Clamp01(1.0f - Length({p.x - 52.0f, p.y - 50.0f}) / 40.0f);
            c = Mix(c, Hex(0xfff6c0), 0.45f * light * light);
            sheet.Over(128 + x, 128 + y, c, Cover(d));
        }
    return sheet;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: interface_art_generator <output directory>\n");
        return 2;
    }
    const std::string dir = argv[1];
    stbi_write_png_compression_level = 9;
    const struct
    {
        const char* name;
        CCanvas canvas;
    } sheets[] = {{"buttons", PaintButtons()}, {"sliders", PaintSliders()}, {"daisy", PaintDaisy()},
                 {"puzzlepads", PaintPuzzlePads()}};
    for (const auto& sheet : sheets)
    {
        const std::string path = dir + "/" + sheet.name + ".png";
        if (!WritePng(path, sheet.canvas))
        {
            std::fprintf(stderr, "interface_art_generator: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
