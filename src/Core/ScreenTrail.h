// CScreenTrail: where on the screen drawing has landed since the last
// restart, as a grid of 16-pixel cells. A picture that stands for the back of
// the whole scene (the pond's kept backdrop) need only be shown again where
// something was drawn over it since it was last shown, while the window keeps
// its back buffer through swaps: everywhere else the screen still holds it.
//
// It knows no GL: the drawing code hands it triangles in window pixels (x, y
// from the bottom left). What cannot be placed, a clear of the screen, a
// frame whose back buffer was not kept, and any drawing on the screen outside
// a frame mark the whole screen.
#pragma once

#include "Core/Vector.h"

#include <cstdint>
#include <vector>

class CScreenTrail
{
public:
    static constexpr int kCell = 16;

    // A frame on a screen of that size begins: drawing on the screen is
    // followed until EndFrame. A new size, or a back buffer that does not
    // hold the last frame, marks the whole screen.
    static void BeginFrame(const Vector2<int>& screen, bool backBufferKept);
    static void EndFrame();
    // Whether a frame is under way and its drawing followed.
    static bool IsFollowing();

    // Marks the cells a triangle (window pixels) may touch, a pixel wider
    // all round; a corner that is not a finite number marks everything.
    static void MarkTriangle(const Vector2<float>& a, const Vector2<float>& b, const Vector2<float>& c);
    static void MarkWhole();
    // Forgets what was marked: from now on, what lands anew over what
    // `owner` (the picture that stands for the back of the scene) showed.
    static void Restart(const void* owner = nullptr);
    // Who restarted the trail last: a trail restarted by another picture
    // since does not tell where this one still shows.
    static const void* GetOwner();

    static bool IsWhole();
    // The marked cells as rectangles in window pixels (x, y, width, height),
    // within the screen: runs along each row of cells, rows of the same
    // runs merged. Empty when the whole screen is marked.
    static std::vector<Vector4<int>> Rectangles();
};
