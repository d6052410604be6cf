// Renders a pond as the game would show it, with no window: an offscreen GL
// context at the given size, the game's own rules, materials and textures
// from an install directory, and the pond stepped on its clock for a moment.
// A board shows the built-in puzzle layout (its knobs, the goal's prints and
// the start's drops) and a frog-shaped shadow, so the art can be judged
// before the frog and the puzzle are on screen.
//
// With FROG_PREVIEW_FRAMES=n in the environment it also draws n frames more
// and prints the wall and processor time of one, for comparing the cost of
// ponds and materials on the GL at hand.
//
// Usage: pond_preview <install dir> <pond name> <out.png> [width height]
#include "Core/FrameClock.h"
#include "Core/Rules.h"
#include "Graphics/Display.h"
#include "Graphics/Graphics.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/OpenGL.h"
#include "Graphics/QuadList.h"
#include "Graphics/View.h"
#include "Platform/EglContext.h"
#include "Core/InstallDir.h"
#include "Pond/Pond.h"
#include "Pond/PondCreatures.h"

#include <GLES/gl.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The built-in layout: knobs on x 0..4, y 0..6 without the corners; the
// start low on the board, the goal high.
bool ReadPreviewBoard(CBoardState& state)
{
    state.changeCount = 1;
    state.knobs.clear();
    for (int y = 0; y <= 6; ++y)
        for (int x = 0; x <= 4; ++x)
        {
            const bool corner = (x == 0 || x == 4) && (y == 0 || y == 6);
            const bool stance = (y == 5 || y == 6 || y == 1 || y == 2) && (x == 1 || x == 2);
            state.knobs.push_back({Vector2<int>(x + 2, y), Vector2<float>(float(x + 2), float(y)), !corner, stance});
        }
    state.start.SetCell(0, Vector2<int>(3, 5));
    state.start.SetCell(1, Vector2<int>(4, 5));
    state.start.SetCell(2, Vector2<int>(3, 6));
    state.start.SetCell(3, Vector2<int>(4, 6));
    state.goal.SetCell(0, Vector2<int>(3, 1));
    state.goal.SetCell(1, Vector2<int>(4, 1));
    state.goal.SetCell(2, Vector2<int>(3, 2));
    state.goal.SetCell(3, Vector2<int>(4, 2));
    return true;
}

// A frog-shaped silhouette of soft blobs over the start stance.
void DrawPreviewShadow(const Vector3<float>& offset, Vector4<float>* bounds)
{
    static const float kBlobs[][3] = {{3.5f, 5.0f, 0.9f}, {3.5f, 4.2f, 0.75f}, {3.0f, 5.0f, 0.35f}, {4.0f, 5.0f, 0.35f},
                                      {3.0f, 6.0f, 0.4f},  {4.0f, 6.0f, 0.4f},  {3.5f, 3.6f, 0.5f}};
    CRefPtr<CMaterial> caster = CMaterialSet::Get()->FindMaterial("blobshadow");
    const float lift = 0.35f;
    for (const auto& blob : kBlobs)
    {
        const float x = blob[0] + lift * (0.45f + offset.x), y = blob[1] + lift * (0.6f + offset.y), r = blob[2];
        CQuadList quad(Vector3<float>(x, y, offset.z), Vector4<float>(-r, -r, r, r), caster.Get(), Vector4<float>::One,
                       Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
        quad.Draw();
        if (bounds)
            *bounds = Vector4<float>(std::min(bounds->x, x - r), std::min(bounds->y, y - r), std::max(bounds->z, x + r),
                                     std::max(bounds->w, y + r));
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 6)
    {
        std::fprintf(stderr, "usage: %s <install dir> <pond name> <out.png> [width height]\n", argv[0]);
        return 2;
    }
    const int width = argc == 6 ? std::atoi(argv[4]) : 614;
    const int height = argc == 6 ? std::atoi(argv[5]) : 922;
    std::string install = argv[1];
    if (install.empty() || install.back() != '/')
        install += '/';
    PlatformSetInstallDir(install);

    CEglContext context;
    if (!context.CreatePbuffer(width, height))
    {
        std::fprintf(stderr, "pond_preview: no offscreen OpenGL ES context\n");
        return 1;
    }
    COpenGL::Get();
    CGraphics::Get()->InitTextureUnits();
    CDisplay::SetWindowSize(Vector2<int>(width, height));
    CRules::Get()->Load();
    CView::ApplyLetterbox();

    CPondCreatures& hooks = CPondCreatures::Get();
    hooks.readBoard = &ReadPreviewBoard;
    hooks.drawFrogShadow = &DrawPreviewShadow;

    CRefPtr<CPond> pond = CPond::Create(argv[2]);
    for (int step = 0; step < 40; ++step)
    {
        CFrameClock::Advance(25);
        pond->Update(0.025f);
    }
    CGraphics::Get()->ResetStateCache();
    CGraphics::Get()->Clear(Vector4<float>(0.06f, 0.13f, 0.16f, 1.0f), 1.0f);
    CView::Default().Reapply();
    pond->Draw();

    if (const char* frames = std::getenv("FROG_PREVIEW_FRAMES"))
    {
        const int count = std::max(1, std::atoi(frames));
        const auto wall0 = std::chrono::steady_clock::now();
        const std::clock_t cpu0 = std::clock();
        for (int frame = 0; frame < count; ++frame)
        {
            CFrameClock::Advance(25);
            pond->Update(0.025f);
            CGraphics::Get()->ResetStateCache();
            CGraphics::Get()->Clear(Vector4<float>(0.06f, 0.13f, 0.16f, 1.0f), 1.0f);
            pond->Draw();
            glFinish();
        }
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
        const double cpu = 1000.0 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
        std::printf("%s: %.2f ms wall, %.2f ms processor a frame (%d frames at %d x %d)\n", argv[2], wall / count,
                    cpu / count, count, width, height);
    }

    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom up; the file's top down. The screen keeps no alpha.
    std::vector<uint8_t> rows(pixels.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 4; ++x)
            rows[static_cast<size_t>(y * width * 4 + x)] =
                (x % 4 == 3) ? 255 : pixels[static_cast<size_t>((height - 1 - y) * width * 4 + x)];
    pond.Reset();
    if (!stbi_write_png(argv[3], width, height, 4, rows.data(), width * 4))
    {
        std::fprintf(stderr, "pond_preview: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
