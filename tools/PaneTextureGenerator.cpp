// Paints the interface panes' textures in code and writes them as PNG files:
//   panel        - a card of pale, fibrous paper with a leaf-green rim and
//                  rounded corners, stretched behind a pane's content
//   panelshadow  - the card's soft silhouette in white, tinted by a pane's
//                  shadow colour when it is drawn as the drop shadow
//   pagepond     - the page behind a full-screen pane: a deep green wash
//                  with lily pads and a few bubbles, seamless in both
//                  directions, as a pane's "behind" repeats it
//   pagesun      - the same page in the warm light of a solved puzzle, with
//                  fallen blossom petals among the pads
// Deterministic: the paper's grain comes from seeded noise, so two runs write
// identical bytes.
//
// Usage: pane_texture_generator <output directory>
#include "PaintCanvas.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace paint;

namespace
{
// The card's proportions follow the in-game pane (about 10 by 3), so the
// stretch keeps its corners round.
constexpr int kPanelWidth = 512;
constexpr int kPanelHeight = 160;
constexpr float kPanelRadius = 30.0f;
constexpr float kPanelInset = 5.0f;
constexpr float kRimWidth = 5.0f;

constexpr int kShadowWidth = 128;
constexpr int kShadowHeight = 40;

// One repeat of a page covers eight view units.
constexpr int kPageSize = 256;

bool WritePng(const std::string& path, const CCanvas& canvas)
{
    const std::vector<uint8_t> bytes = canvas.ToBytes(4, 1.0f, 7u);
    return stbi_write_png(path.c_str(), canvas.Width(), canvas.Height(), 4, bytes.data(), canvas.Width() * 4) != 0;
}

// Signed distance from a rounded rectangle's edge (negative inside).
float RoundedBox(float x, float y, float left, float top, float right, float bottom, float radius)
{
    const float cx = (left + right) * 0.5f, cy = (top + bottom) * 0.5f;
    const float hx = (right - left) * 0.5f - radius, hy = (bottom - top) * 0.5f - radius;
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

void PaintPanel(CCanvas& canvas)
{
    const float w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
    const CColour paperTop = Hex(0xf7f1da);
    const CColour paperBottom = Hex(0xe6ebc6);
    const CColour rim = Hex(0x4f7a34);
    const CColour rimLight = Hex(0x8fbf5a);
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
        {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float d = RoundedBox(px, py, kPanelInset, kPanelInset, w - kPanelInset, h - kPanelInset, kPanelRadius);
            const float coverage = Clamp01(0.5f - d);
            if (coverage <= 0.0f)
                continue;
            const float t = py / h;
            CColour c = Mix(paperTop, paperBottom, SmoothStep(0.0f, 1.0f, t));
            // Paper grain: long fibres across, fine speckle.
            const float fibre = Fbm(px * 0.02f, py * 0.25f, 11u, 4) - 0.5f;
            const float speckle = Hash(x, y, 23u) - 0.5f;
            c = Scale(c, 1.0f + 0.06f * fibre + 0.025f * speckle);
            // A soft glow along the top, as if lit from above.
            c = Mix(c, Hex(0xffffff), 0.25f * (1.0f - SmoothStep(0.0f, 0.35f, t)));
            // The rim: a green band inside the edge, lighter on its inner side.
            const float inside = -d;
            if (inside < kRimWidth + 2.0f)
            {
                const float band = 1.0f - SmoothStep(kRimWidth - 1.0f, kRimWidth + 1.0f, inside);
                const CColour edge = Mix(rim, rimLight, SmoothStep(0.0f, kRimWidth, inside) * 0.6f);
                c = Mix(c, edge, band);
            }
            canvas.Set(x, y, c, coverage);
        }
}

void PaintShadow(CCanvas& canvas)
{
    const float w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
    const float blur = 9.0f;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
        {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float d = RoundedBox(px, py, blur, blur * 0.6f, w - blur, h - blur * 0.6f, 8.0f);
            const float a = 1.0f - SmoothStep(-blur, blur, d);
            canvas.Set(x, y, Hex(0xffffff), a * a * (3.0f - 2.0f * a));
        }
}
// Value noise that repeats every `period` lattice steps, so a page painted
// from it has no seam.
float TiledNoise(float x, float y, int period, uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    auto at = [&](int i, int j) {
        return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
    const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

// Fractal tiled noise over the page: `cells` lattice steps across at the
// coarsest octave, doubling each octave.
float TiledFbm(float u, float v, int cells, uint32_t seed, int octaves)
{
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int i = 0; i < octaves; ++i)
    {
        sum += amplitude * TiledNoise(u * static_cast<float>(cells), v * static_cast<float>(cells), cells,
                                      seed + static_cast<uint32_t>(i) * 101u);
        total += amplitude;
        cells *= 2;
        amplitude *= 0.5f;
    }
    return sum / total;
}

struct CPageLook
{
    CColour deep, light, padDark, padLight;
    uint32_t seed;
    int pads;
    int petals;
};

// Calls paint(x, y, dx, dy) for every pixel within `reach` of the centre,
// (dx, dy) from the pixel's middle to the centre, at the centre's place and
// at the eight places a repeat away, so what crosses an edge comes back on
// the other side.
template <typename Paint>
void Wrapped(float cx, float cy, float reach, Paint paint)
{
    const float size = static_cast<float>(kPageSize);
    for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox)
        {
            const float px = cx + static_cast<float>(ox) * size, py = cy + static_cast<float>(oy) * size;
            const int left = std::max(static_cast<int>(px - reach), 0),
                      right = std::min(static_cast<int>(px + reach), kPageSize - 1);
            const int top = std::max(static_cast<int>(py - reach), 0),
                      bottom = std::min(static_cast<int>(py + reach), kPageSize - 1);
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x)
                    paint(x, y, static_cast<float>(x) + 0.5f - px, static_cast<float>(y) + 0.5f - py);
        }
}

void PaintPage(CCanvas& canvas, const CPageLook& look)
{
    const float size = static_cast<float>(kPageSize);
    // The wash: two tones mottled like watercolour on rough paper.
    for (int y = 0; y < kPageSize; ++y)
        for (int x = 0; x < kPageSize; ++x)
        {
            const float u = (static_cast<float>(x) + 0.5f) / size, v = (static_cast<float>(y) + 0.5f) / size;
            const float wash = TiledFbm(u, v, 4, look.seed, 4);
            const float grain = TiledFbm(u, v, 64, look.seed + 7u, 2) - 0.5f;
            CColour c = Mix(look.deep, look.light, SmoothStep(0.3f, 0.75f, wash));
            c = Scale(c, 1.0f + 0.05f * grain);
            canvas.Set(x, y, c, 1.0f);
        }

    // Lily pads: round leaves with a notch and faint veins, soft-edged so
    // they sit in the wash rather than on it.
    for (int i = 0; i < look.pads; ++i)
    {
        const float cx = Hash(i, 1, look.seed) * size, cy = Hash(i, 2, look.seed) * size;
        const float radius = 14.0f + 20.0f * Hash(i, 3, look.seed);
        const float notch = Hash(i, 4, look.seed) * 6.2831853f;
        const float shade = Hash(i, 5, look.seed);
        Wrapped(cx, cy, radius + 2.0f, [&](int x, int y, float dx, float dy) {
            const float d = std::sqrt(dx * dx + dy * dy);
            float a = Clamp01(radius - d + 0.5f);
            float angle = std::atan2(dy, dx) - notch;
            angle = std::fabs(std::atan2(std::sin(angle), std::cos(angle)));
            // The notch: a wedge cut to the middle.
            a *= SmoothStep(0.18f, 0.26f, angle + 0.08f * (1.0f - d / radius));
            if (a <= 0.0f)
                return;
            CColour c = Mix(look.padDark, look.padLight, 0.35f * shade + 0.4f * (1.0f - d / radius));
            const float vein = std::fabs(std::sin(std::atan2(dy, dx) * 7.0f));
            c = Scale(c, 1.0f - 0.08f * (1.0f - SmoothStep(0.0f, 0.12f, vein)) * SmoothStep(0.1f, 0.4f, d / radius));
            canvas.Over(x, y, c, 0.55f * a);
        });
    }

    // Blossom petals fallen on the water: small pale ovals at an angle.
    for (int i = 0; i < look.petals; ++i)
    {
        const float cx = Hash(i, 11, look.seed) * size, cy = Hash(i, 12, look.seed) * size;
        const float turn = Hash(i, 13, look.seed) * 3.1415927f;
        const float length = 5.0f + 3.0f * Hash(i, 14, look.seed);
        const CColour petal = Mix(Hex(0xf6d7e4), Hex(0xfff6ea), Hash(i, 15, look.seed));
        const float ca = std::cos(turn), sa = std::sin(turn);
        Wrapped(cx, cy, length + 2.0f, [&](int x, int y, float dx, float dy) {
            const float along = (dx * ca + dy * sa) / length, across = (-dx * sa + dy * ca) / (length * 0.45f);
            const float e = along * along + across * across;
            const float a = Clamp01((1.0f - e) * 4.0f);
            if (a > 0.0f)
                canvas.Over(x, y, Mix(petal, Hex(0xffffff), 0.3f * (1.0f - e)), 0.8f * a);
        });
    }

    // Bubbles: a few light rings.
    for (int i = 0; i < 9; ++i)
    {
        const float cx = Hash(i, 21, look.seed) * size, cy = Hash(i, 22, look.seed) * size;
        const float radius = 1.5f + 2.5f * Hash(i, 23, look.seed);
        Wrapped(cx, cy, radius + 2.0f, [&](int x, int y, float dx, float dy) {
            const float ring = Clamp01(1.0f - std::fabs(std::sqrt(dx * dx + dy * dy) - radius) * 1.2f);
            canvas.Over(x, y, Hex(0xe8f6ee), 0.35f * ring);
        });
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: pane_texture_generator <output directory>\n");
        return 2;
    }
    const std::string dir = argv[1];
    CCanvas panel(kPanelWidth, kPanelHeight);
    PaintPanel(panel);
    CCanvas shadow(kShadowWidth, kShadowHeight);
    PaintShadow(shadow);
    CCanvas pond(kPageSize, kPageSize);
    PaintPage(pond, {Hex(0x17382d), Hex(0x2a5a45), Hex(0x1d4a2b), Hex(0x4f8a4a), 31u, 7, 0});
    CCanvas sun(kPageSize, kPageSize);
    PaintPage(sun, {Hex(0x2c4a25), Hex(0x6b7a35), Hex(0x2f5a26), Hex(0x8cae50), 57u, 6, 14});
    if (!WritePng(dir + "/panel.png", panel) || !WritePng(dir + "/panelshadow.png", shadow) ||
        !WritePng(dir + "/pagepond.png", pond) || !WritePng(dir + "/pagesun.png", sun))
    {
        std::fprintf(stderr, "pane_texture_generator: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
