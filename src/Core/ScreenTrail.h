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
//
// Holders: a drawing that stands still from frame to frame (the score card,
// the border's inner band) can leave its pixels on the screen too. Its cells
// are then its own, not drawn over the picture: the picture is not shown
// again under them, and the holder draws again only where the picture was
// shown this frame or something was drawn there before it. A cell held is
// the picture with the holder over it and nothing else: drawing that lands
// there before its holder in a frame has the picture shown there first
// (through the restorer the picture hands in), and a cell two holders cover
// is given back to the trail at the end of each frame.
#pragma once

#include "Core/Vector.h"

#include <cstdint>
#include <vector>

class CScreenTrail
{
public:
    static constexpr int kCell = 16;
    // Shows the picture again over rectangles of the screen (window pixels)
    // from inside any other drawing, which goes on as if nothing happened.
    // False when it could not.
    using Restorer = bool (*)(void* owner, const std::vector<Vector4<int>>& rectangles);

    // A frame on a screen of that size begins: drawing on the screen is
    // followed until EndFrame. A new size, or a back buffer that does not
    // hold the last frame, marks the whole screen.
    static void BeginFrame(const Vector2<int>& screen, bool backBufferKept);
    // Cells held by a holder that did not draw in the frame go back to the
    // trail, and so do cells that two holders cover.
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
    // Restart by the picture `owner` that was just shown again: over
    // `shown` (window pixels, whole cells but where the picture ends), or
    // everywhere when null. Those cells are fresh for the rest of the frame.
    // The picture lies on `picture` and is shown within `area` (its rim left
    // out); `restorer` shows it again there from inside other drawing. A
    // cell that reaches out of the picture is never held.
    static void Shown(void* owner, Restorer restorer, const Vector4<int>& picture, const Vector4<int>& area,
                      const std::vector<Vector4<int>>* shown);
    // The picture's owner goes: it can no longer be shown again.
    static void Withdraw(const void* owner);
    // Who restarted the trail last: a trail restarted by another picture
    // since does not tell where this one still shows.
    static const void* GetOwner();

    static bool IsWhole();

    // A holder begins to draw, `look` summing up everything its pixels
    // depend on. True: it draws the same as in the last frame over the same
    // picture and need draw only within `rectangles` (window pixels; nothing
    // at all when empty). False: it draws whole; where it stood before is
    // shown again first. Until EndHold what lands on the screen is its own.
    static bool BeginHold(const void* holder, size_t look, std::vector<Vector4<int>>& rectangles);
    static void EndHold();
    // The holder draws no more (hidden or gone): where it stood is shown
    // again, at once within a frame, else by the next show.
    static void Forget(const void* holder);
    // Shows the picture again over the cells that drawing about to land
    // there needs to find it under: called after marking, before the GL draws.
    static void RestoreEntered();
    // The marked cells as rectangles in window pixels (x, y, width, height),
    // within the screen: runs along each row of cells, rows of the same
    // runs merged. Empty when the whole screen is marked.
    static std::vector<Vector4<int>> Rectangles();
};
