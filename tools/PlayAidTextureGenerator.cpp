// Paints the textures of the play aids into data/textures:
//   hint       - the round hint button: a lily-green glass pad with a frog's
//                footprint, where the next hop lands
//   replay     - the round replay button: the same pad in amber with a
//                curling arrow
//   play       - the replay's button while it plays: the amber pad with a
//                triangle
//   finger     - the tutorial's demonstration finger, its tip at the top
//                middle of the picture
//   replayedge0, replayedge1 - the strips above and below the replay's
//                wipe line: a pale glint and a soft shadow
// usage: playaid_texture_generator <output directory>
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
constexpr int kButton = 128;
constexpr float kPi = 3.14159265f;

bool WritePng(const std::string& path, const CCanvas& canvas)
{
    const std::vector<uint8_t> bytes = canvas.ToBytes(4, 1.0f, 11u);
    return stbi_write_png(path.c_str(), canvas.Width(), canvas.Height(), 4, bytes.data(), canvas.Width() * 4) != 0;
}

// Coverage of a shape from its signed distance in pixels (negative inside).
float Cover(float distance)
{
    return Clamp01(0.5f - distance);
}

float Circle(float x, float y, float cx, float cy, float r)
{
    return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r;
}

float Ellipse(float x, float y, float cx, float cy, float rx, float ry)
{
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::fmin(rx, ry);
}

// The round glass pad every button stands on: a soft shadow below, the body
// lit from the top left, a bright rim and a gloss.
void PaintPad(CCanvas& canvas, const CColour& light, const CColour& dark)
{
    const float c = kButton / 2.0f;
    const float r = kButton * 0.42f;
    for (int y = 0; y < kButton; ++y)
        for (int x = 0; x < kButton; ++x)
        {
            const float fx = x + 0.5f, fy = y + 0.5f;
            const float shadow = Circle(fx, fy, c + 2.0f, c + 5.0f, r);
            canvas.Over(x, y, Hex(0x061208), 0.45f * Clamp01(1.0f - (shadow + 2.0f) / 8.0f));
            const float d = Circle(fx, fy, c, c, r);
            const float inside = Cover(d);
            if (inside <= 0.0f)
                continue;
            const float t = Clamp01(((fx - c) * 0.5f + (fy - c)) / (1.6f * r) + 0.5f);
            CColour body = Mix(light, dark, SmoothStep(0.0f, 1.0f, t));
            // A bright rim just inside the edge.
            body = Mix(body, Hex(0xfdf8e0), 0.55f * std::exp(-std::pow((d + 3.0f) / 1.6f, 2.0f)));
            canvas.Over(x, y, body, inside);
            // The gloss: a soft oval high on the left.
            const float gloss = Ellipse(fx, fy, c - r * 0.25f, c - r * 0.45f, r * 0.55f, r * 0.32f);
            canvas.Over(x, y, Hex(0xffffff), 0.35f * inside * Clamp01(-gloss / 10.0f));
        }
}

void PaintMark(CCanvas& canvas, float (*shape)(float, float), const CColour& colour)
{
    for (int y = 0; y < kButton; ++y)
        for (int x = 0; x < kButton; ++x)
        {
            const float d = shape(x + 0.5f, y + 0.5f);
            // An embossed mark: a dark line under it, then the mark.
            const float under = shape(x + 0.5f - 1.0f, y + 0.5f - 1.5f);
            canvas.Over(x, y, Hex(0x1b2a10), 0.35f * Cover(under));
            canvas.Over(x, y, colour, Cover(d));
        }
}

// A frog's footprint: a broad palm and four round toe pads.
float Footprint(float x, float y)
{
    const float c = kButton / 2.0f;
    float d = Ellipse(x, y, c, c + 12.0f, 17.0f, 14.0f);
    const float toes[4][2] = {{-24, -10}, {-9, -24}, {9, -24}, {24, -10}};
    for (const auto& t : toes)
        d = std::fmin(d, Circle(x, y, c + t[0], c + t[1], 7.5f));
    // Thin toes joining the pads to the palm.
    for (const auto& t : toes)
    {
        const float ax = c, ay = c + 8.0f, bx = c + t[0], by = c + t[1];
        const float vx = bx - ax, vy = by - ay;
        const float h = Clamp01(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy));
        d = std::fmin(d, std::sqrt(std::pow(x - ax - h * vx, 2.0f) + std::pow(y - ay - h * vy, 2.0f)) - 3.5f);
    }
    return d;
}

// A curling arrow: most of a ring and a head at its end.
float CurlArrow(float x, float y)
{
    const float c = kButton / 2.0f;
    const float ring = std::fabs(Circle(x, y, c, c, 24.0f)) - 6.0f;
    float angle = std::atan2(y - c, x - c);
    // The ring is open at the top right.
    const float gap = (angle > -kPi * 0.5f && angle < -kPi * 0.1f) ? 1.0f : 0.0f;
    float d = gap > 0.0f ? 1e3f : ring;
    // The head: a triangle at the ring's end, pointing clockwise (down-right).
    const float hx = c + 24.0f * std::cos(-kPi * 0.1f), hy = c + 24.0f * std::sin(-kPi * 0.1f);
    const float px = x - hx, py = y - hy;
    // Triangle pointing along +y (the direction of travel there), 30 wide.
    const float head = std::fmax(std::fabs(px) * 0.87f + py * 0.5f - 7.0f, -py - 8.0f);
    d = std::fmin(d, head);
    return d;
}

float Triangle(float x, float y)
{
    const float c = kButton / 2.0f;
    const float px = x - (c - 6.0f), py = y - c;
    return std::fmax(std::fabs(py) * 0.87f + px * 0.5f - 13.0f, -px - 16.0f);
}

// The finger, pointing up, its tip at the top middle: skin lit from the left,
// a nail near the tip and a crease.
void PaintFinger(CCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const float cx = w / 2.0f, r = w * 0.3f, top = 4.0f + r;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float fx = x + 0.5f, fy = y + 0.5f;
            // A capsule from the tip downward, widening a little.
            const float widen = r * (1.0f + 0.18f * Clamp01((fy - top) / h));
            const float d = fy < top ? Circle(fx, fy, cx, top, r) : std::fabs(fx - cx) - widen;
            const float fade = Clamp01((h - 2.0f - fy) / 18.0f);
            const float inside = Cover(d) * fade;
            if (inside <= 0.0f)
                continue;
            const float side = Clamp01((fx - cx) / (2.0f * widen) + 0.5f);
            CColour skin = Mix(Hex(0xf6d2b2), Hex(0xc98e6a), SmoothStep(0.2f, 1.0f, side));
            skin = Mix(skin, Hex(0x9c6448), 0.4f * Clamp01(1.0f + d / 3.0f));
            // The nail.
            const float nail = Ellipse(fx, fy, cx, top + 4.0f, r * 0.62f, r * 0.95f);
            skin = Mix(skin, Mix(Hex(0xfbe7dc), Hex(0xe8bfae), side), 0.85f * Cover(nail));
            // A crease across the first joint.
            const float crease = std::fabs(fy - (top + r * 2.6f + 0.12f * (fx - cx) * (fx - cx) / r));
            skin = Mix(skin, Hex(0xa86c50), 0.45f * Clamp01(1.0f - crease / 1.2f) * Clamp01(1.0f - std::fabs(fx - cx) / widen));
            canvas.Over(x, y, skin, inside);
        }
}

void PaintEdge(CCanvas& canvas, bool upper)
{
    const int h = canvas.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < canvas.Width(); ++x)
        {
            // The wipe line is the strip's bottom (upper) or top (lower) row.
            const float t = (y + 0.5f) / h;
            if (upper)
                canvas.Set(x, y, Hex(0xfff6d8), 0.8f * std::pow(t, 3.0f));
            else
                canvas.Set(x, y, Hex(0x0a140a), 0.55f * std::pow(1.0f - t, 2.0f));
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

    CCanvas hint(kButton, kButton);
    PaintPad(hint, Hex(0x9fd36b), Hex(0x3f7a2c));
    PaintMark(hint, &Footprint, Hex(0xf7f3dc));
    CCanvas replay(kButton, kButton);
    PaintPad(replay, Hex(0xffd77a), Hex(0xc27a1e));
    PaintMark(replay, &CurlArrow, Hex(0xfffbeb));
    CCanvas play(kButton, kButton);
    PaintPad(play, Hex(0xffd77a), Hex(0xc27a1e));
    PaintMark(play, &Triangle, Hex(0xfffbeb));
    CCanvas finger(64, 128);
    PaintFinger(finger);
    CCanvas edge0(8, 32), edge1(8, 32);
    PaintEdge(edge0, true);
    PaintEdge(edge1, false);

    if (!WritePng(dir + "/hint.png", hint) || !WritePng(dir + "/replay.png", replay) ||
        !WritePng(dir + "/play.png", play) || !WritePng(dir + "/finger.png", finger) ||
        !WritePng(dir + "/replayedge0.png", edge0) || !WritePng(dir + "/replayedge1.png", edge1))
    {
        std::fprintf(stderr, "cannot write the play aids' textures into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
