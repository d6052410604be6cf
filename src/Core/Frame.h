// CFrame: the application's side of one frame, as the drawing registry sees
// it: begin it (clear, count; false while nothing can be drawn) and show it.
// The application object is one and registers itself with CDrawings, so the
// registry never reaches up for a window of its own.
#pragma once

class CFrame
{
public:
    virtual bool BeginFrame() = 0;
    virtual void SwapBuffers() = 0;

protected:
    ~CFrame() = default;
};
