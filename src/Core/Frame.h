// CFrame: the application's side of one frame, as the drawing registry sees
// it: begin it (clear, count; false while nothing can be drawn) and show it.
// The application object is one and registers itself with CDrawings, so the
// registry never reaches up for a window of its own. A frame in which nothing
// would change may be left undrawn when the frame says the last one stands.
#pragma once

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

protected:
    ~CFrame() = default;
};
