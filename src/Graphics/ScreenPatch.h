// CScreenPatch: lays parts of a picture on the screen texel for pixel from
// inside any other drawing. Every piece of GL state it changes is read first
// and put back after, so the drawing it interrupts goes on as if nothing had
// happened: the pond's kept picture is shown again this way where drawing is
// about to land on cells a holder kept (see Core/ScreenTrail.h).
#pragma once

#include "Core/Vector.h"

#include <GLES/gl.h>

#include <vector>

class CScreenPatch
{
public:
    // The picture `texture`, stored `storage` texels big, its texel (0, 0)
    // at window pixel `origin`, its rows bottom up, over `rectangles` (window
    // pixels) within `clip`. False when there is no picture to show.
    static bool Show(GLuint texture, const Vector2<int>& storage, const Vector2<int>& origin,
                     const Vector4<int>& clip, const std::vector<Vector4<int>>& rectangles);
};
