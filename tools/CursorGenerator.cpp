// Paints the game's own pointer: one sheet of looks, each in a 64 x 64 cell,
// drawn from signed distance fields so every edge is smooth:
//   row 0: default, default-p (pressed), click, disable
//   row 1: grab, grab-p (pressed), touch
// The pointer is a pond-green arrow with a dark outline and a soft shadow;
// "grab" is a frog's foot with four round toe pads, curled when pressed;
// "touch" is a ripple ring. The cell layout is what data/cursor.xml names.
//
// Deterministic: plain arithmetic, no clock, no randomness.
//
// Usage: cursor_generator <output .png>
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
constexpr int kCell = 64;
constexpr int kSheet = 256;
constexpr float kPi = 3.14159265f;

struct P
{
    float x, y;
};

float SegmentDistance(P p, P a, P b)
{
    const float vx = b.x - a.x, vy = b.y - a.y;
    const float wx = p.x - a.x, wy = p.y - a.y;
    const float t = std::max(0.0f, std::min(1.0f, (wx * vx + wy * vy) / (vx * vx + vy * vy)));
    const float dx = wx - t * vx, dy = wy - t * vy;
    return std::sqrt(dx * dx + dy * dy);
}

// Negative inside.
float PolygonSdf(P p, const std::vector<P>& poly)
{
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    {
        d = std::min(d, SegmentDistance(p, poly[j], poly[i]));
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

float CircleSdf(P p, P c, float r)
{
    return std::hypot(p.x - c.x, p.y - c.y) - r;
}

float CapsuleSdf(P p, P a, P b, float r)
{
    return SegmentDistance(p, a, b) - r;
}

// Coverage of the inside of an edge at signed distance d, about one pixel wide.
float Cover(float d)
{
    return 1.0f - SmoothStep(-0.6f, 0.6f, d);
}

using Sdf = std::function<float(P)>;

// Paints a shape into a cell: a soft shadow, then the outline band, then the
// fill shaded from `top` to `bottom` with a light rim along its upper left.
void PaintShape(CCanvas& canvas, int cell, const Sdf& sdf, const CColour& top, const CColour& bottom,
                const CColour& outline, float shadowOffset)
{
    const int ox = (cell % 4) * kCell, oy = (cell / 4) * kCell;
    constexpr float kOutline = 2.0f;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
        {
            const P p{x + 0.5f, y + 0.5f};
            const float shadow = 1.0f - SmoothStep(-1.5f, 3.5f, sdf({p.x - shadowOffset, p.y - shadowOffset * 1.3f}));
            canvas.Over(ox + x, oy + y, Hex(0x0a1a10), 0.38f * shadow);
            const float d = sdf(p);
            canvas.Over(ox + x, oy + y, outline, Cover(d));
            const float t = Clamp01(y / static_cast<float>(kCell - 8));
            CColour fill = Mix(top, bottom, t);
            // Light from the upper left catches the rim on that side.
            const float dl = sdf({p.x + 1.6f, p.y + 1.6f});
            const float rim = Clamp01((dl - d) * 0.5f) * (1.0f - SmoothStep(-4.0f, -kOutline, d));
            fill = Mix(fill, Hex(0xf4ffe0), 0.55f * rim);
            canvas.Over(ox + x, oy + y, fill, Cover(d + kOutline));
        }
}

// A translucent ring, for ripples.
void PaintRing(CCanvas& canvas, int cell, P centre, float radius, float width, const CColour& colour, float alpha)
{
    const int ox = (cell % 4) * kCell, oy = (cell / 4) * kCell;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
        {
            const P p{x + 0.5f, y + 0.5f};
            const float d = std::fabs(CircleSdf(p, centre, radius)) - width / 2.0f;
            canvas.Over(ox + x, oy + y, colour, alpha * Cover(d));
            // A faint glow inside the ring.
            const float inner = -CircleSdf(p, centre, radius);
            if (inner > 0.0f)
                canvas.Over(ox + x, oy + y, colour, alpha * 0.18f * std::exp(-inner / 4.0f));
        }
}

// The arrow, its tip at (5, 4) of the cell.
const std::vector<P>& Arrow()
{
    static const std::vector<P> arrow = {{5, 4}, {5, 46}, {15.5f, 36.5f}, {23, 54}, {31, 50.5f},
                                         {23.5f, 33.5f}, {37, 33.5f}};
    return arrow;
}

// The arrow shrunk about its tip by `scale` and moved by (dx, dy).
Sdf ArrowAt(float dx, float dy, float scale = 1.0f)
{
    return [dx, dy, scale](P p) {
        const P tip = Arrow()[0];
        const P q{tip.x + (p.x - dx - tip.x) / scale, tip.y + (p.y - dy - tip.y) / scale};
        return PolygonSdf(q, Arrow()) * scale;
    };
}

// A frog's foot: palm, four fingers fanned upward, round toe pads.
Sdf Foot(float reach, float pad)
{
    return [reach, pad](P p) {
        const P palm{32, 40};
        float d = CircleSdf(p, palm, 9.5f);
        for (float angle : {-64.0f, -22.0f, 22.0f, 64.0f})
        {
            const float a = angle * kPi / 180.0f;
            const P toe{palm.x + reach * std::sin(a), palm.y - reach * std::cos(a)};
            d = std::min(d, CapsuleSdf(p, palm, toe, 2.6f));
            d = std::min(d, CircleSdf(p, toe, pad));
        }
        return d;
    };
}

const CColour kLeafTop = Hex(0xb6ec74);
const CColour kLeafBottom = Hex(0x3f9e3c);
const CColour kOutline = Hex(0x123a1c);
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: cursor_generator <output .png>\n");
        return 2;
    }
    CCanvas sheet(kSheet, kSheet);

    // default and its pressed variant: pushed in (smaller, a pixel further,
    // a deeper green, its shadow close).
    PaintShape(sheet, 0, ArrowAt(0, 0), kLeafTop, kLeafBottom, kOutline, 2.5f);
    PaintShape(sheet, 1, ArrowAt(1, 1, 0.86f), Hex(0x7cc64a), Hex(0x24702a), kOutline, 0.8f);

    // click: the arrow with ripples spreading from its tip.
    PaintRing(sheet, 2, {5, 4}, 11.0f, 1.8f, Hex(0xdff7ff), 0.9f);
    PaintRing(sheet, 2, {5, 4}, 18.0f, 1.4f, Hex(0xdff7ff), 0.55f);
    PaintShape(sheet, 2, ArrowAt(0, 0), kLeafTop, kLeafBottom, kOutline, 2.5f);

    // disable: a grey arrow with a red "no" sign.
    PaintShape(sheet, 3, ArrowAt(0, 0), Hex(0xd2d6d0), Hex(0x868c86), Hex(0x2c302c), 2.5f);
    PaintShape(
        sheet, 3,
        [](P p) {
            const float ring = std::fabs(CircleSdf(p, {44, 45}, 9.0f)) - 2.6f;
            const float bar = CapsuleSdf(p, {38.0f, 39.0f}, {50.0f, 51.0f}, 2.4f);
            return std::min(ring, std::max(bar, CircleSdf(p, {44, 45}, 9.0f)));
        },
        Hex(0xff7a5c), Hex(0xc8321e), Hex(0xfff4ec), 1.5f);

    // grab: the frog's foot, open; pressed, its toes curl in.
    PaintShape(sheet, 4, Foot(20.0f, 4.6f), kLeafTop, kLeafBottom, kOutline, 2.5f);
    PaintShape(sheet, 5, Foot(14.0f, 5.0f), Hex(0x8fd35a), Hex(0x2d7f2e), kOutline, 1.0f);

    // touch: a ripple on the water.
    PaintRing(sheet, 6, {32, 32}, 22.0f, 3.0f, Hex(0xe6fbff), 0.95f);
    PaintRing(sheet, 6, {32, 32}, 13.0f, 1.6f, Hex(0xe6fbff), 0.5f);

    const std::vector<uint8_t> bytes = sheet.ToBytes(4, 0.0f, 1u);
    if (!stbi_write_png(argv[1], kSheet, kSheet, 4, bytes.data(), kSheet * 4))
    {
        std::fprintf(stderr, "cursor_generator: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
