// CDrawing: the interface of everything shown on screen. A drawing registers
// under a named layer in the drawing registry (CDrawings) of a scope; once per
// frame the registry calls it for each layer it is listed in, with the layer
// in GetCurrentLayer, so one object can draw different parts in different
// layers. A drawing may claim to cover the screen, which hides (skips)
// everything drawn before it in that frame.
//
// Registries hold drawings through weak handles watching this interface's
// own watcher list, so a destroyed drawing is never called.
#pragma once

#include "Core/String.h"
#include "Core/Vector.h"
#include "Core/WeakPtr.h"

#include <cstdint>

class CDrawing : public CWatched
{
public:
    CDrawing() = default;
    // The watcher list nulls every registry handle to this drawing.
    virtual ~CDrawing() = default;

    // Draws the part of this drawing that belongs to the current layer.
    virtual void Draw() = 0;
    // Told instead of Draw in a frame where a covering drawing hides it.
    virtual void Skipped() {}
    // True when, in this frame, this drawing hides everything drawn before it.
    virtual bool CoversBelow() { return false; }
    // True when its next Draw paints every pixel of the frame, opaque,
    // whatever lies below: the frame's colour then need not be cleared
    // first. A drawing that says so and then finds it cannot must clear
    // the colour itself before it draws anything.
    virtual bool PaintsEveryPixel() { return false; }
    // True when this drawing would draw exactly what it drew in the last
    // frame. A frame whose covering drawing and every drawing after it are
    // still is not drawn at all: the picture on screen stands.
    virtual bool IsStill() { return false; }
    // The width in pixels of a band along every edge of the screen that this
    // drawing's next Draw paints opaque over whatever lies below, the same
    // in every frame; 0 for none. While the screen's back buffer keeps the
    // last frame, such a band may be left as the last frame left it.
    virtual int StandingRim() { return 0; }
    // Asked right after Draw: true when it painted nothing outside the
    // screen rectangle `inside` (pixels from the bottom left: x, y, width,
    // height). A drawing that cannot tell answers false.
    virtual bool DrewInside(const Vector4<int>& /*inside*/) { return false; }
    // Told when a registry listing this drawing is destroyed.
    virtual void Orphaned() {}

    // Adds the drawing under `layer` to the current scope's registry.
    void Register(const CString& layer);
    // Adds it under `layer` to the registry of the scope named `scope`.
    void RegisterIn(const CString& scope, const CString& layer);
    // Removes one handle under `layer` from that scope's registry.
    void UnregisterFrom(const CString& scope, const CString& layer);

    // True while any registry lists the drawing.
    bool IsRegistered() const { return m_handles > 0; }
    // Frames begun since Draw was last called (the application's frame count).
    uint32_t FramesSinceDrawn() const;
    uint32_t GetLastDrawnFrame() const { return m_lastDrawnFrame; }
    // The layer id (HashName of its name) the registry is calling it for.
    uint32_t GetCurrentLayer() const { return m_currentLayer; }

private:
    friend class CDrawings;

    // Handles to this drawing in all registries together: a drawing removed
    // from one scope's registry stays registered in another's.
    int m_handles = 0;
    uint32_t m_lastDrawnFrame = 0;
    uint32_t m_currentLayer = 0;
};
