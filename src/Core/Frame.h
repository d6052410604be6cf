// CFrame: the application's side of one frame, as the drawing registry sees
// it: begin it (clear, count; false while nothing can be drawn) and show it.
// The application object is one and registers itself with CDrawings, so the
// registry never reaches up for a window of its own. A frame in which nothing
// would change may be left undrawn when the frame says the last one stands.
#pragma once

#include "Core/Vector.h"

class CFrame
{
public:
    virtual bool BeginFrame() = 0;
    // The next BeginFrame may leave the colour as it is: a drawing of that
    // frame paints every pixel.
    virtual void LeaveColourUncleared() {}
    virtual void SwapBuffers() = 0;
    // True when the picture last shown is still on screen as it was drawn and
    // nothing since (input, exposure, a new size) asks for a new one.
    virtual bool KeepsLastPicture() { return false; }
    // True when the next frame starts from the last one's picture in the
    // back buffer, as it was when shown.
    virtual bool KeepsBackBuffer() { return false; }
    // The screen's rectangle `inset` pixels in from each of its edges (x, y,
    // width, height from the bottom left).
    virtual Vector4<int> ScreenInside(int /*inset*/) { return Vector4<int>(0, 0, 0, 0); }
    // Until called again with null, drawing on the screen paints only
    // inside `inside`.
    virtual void ClipScreen(const Vector4<int>* /*inside*/) {}

protected:
    ~CFrame() = default;
};
