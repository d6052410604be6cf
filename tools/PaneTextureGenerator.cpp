// Paints the interface panes' textures in code and writes them as PNG files:
//   panel        - a card of pale, fibrous paper with a leaf-green rim and
//                  rounded corners, stretched behind a pane's content
//   panelshadow  - the card's soft silhouette in white, tinted by a pane's
//                  shadow colour when it is drawn as the drop shadow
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
    if (!WritePng(dir + "/panel.png", panel) || !WritePng(dir + "/panelshadow.png", shadow))
    {
        std::fprintf(stderr, "pane_texture_generator: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
