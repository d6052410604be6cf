// CDrawings: one scope's drawing registry, and the frame on the rendering
// side. Drawings are listed per layer; the layers are drawn in the order of
// the "game" document's "draw" list, and in each layer the current scope's
// drawings come before the "global" scope's. A drawing that covers the
// screen hides everything before it: those drawings are told Skipped instead.
// The registry of the scope "global" is known program-wide; without it no
// frame is drawn at all.
#pragma once

#include "Core/Base.h"
#include "Core/Broadcasts.h"
#include "Core/Drawing.h"
#include "Core/Frame.h"
#include "Core/String.h"
#include "Core/WeakPtr.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

class CDrawings : public CBase, public CResizes
{
public:
    // The registry of the scope "global" becomes the global registry.
    explicit CDrawings(uint32_t scopeId);
    // Tells every live drawing it lists (once per handle) that it is orphaned.
    ~CDrawings() override;

    // Appends a handle to the drawing under the layer. Null does nothing.
    void Add(CDrawing* drawing, const CString& layer);
    // Erases the first handle to the drawing under the layer. Null, or a
    // drawing or layer not listed, does nothing.
    void Remove(CDrawing* drawing, const CString& layer);
    // Appends the layer ids of the "game" document's "draw" list.
    void LoadOrder();

    // One frame through the registered frame source; nothing without one.
    void Draw();
    // One frame through `frame`, which begins (clears) and swaps it.
    void Draw(CFrame& frame);
    // Tells every drawing of the layer in this registry Skipped.
    void SkipLayer(uint32_t layer);

    uint32_t GetScopeId() const { return m_scopeId; }
    const std::vector<uint32_t>& GetOrder() const { return m_order; }
    // Handles listed under the layer, dead ones included until pruned.
    size_t CountHandles(const CString& layer) const;

    // The "global" scope's registry, or null while it does not exist.
    static CDrawings* GetGlobal();

    // Where Draw() takes its frame from: the application object registers
    // this, as the layers above register the default material.
    using FrameSource = CFrame* (*)();
    static void SetFrameSource(FrameSource source) { s_frameSource = source; }

    // What a frame's processor time goes to, part by part, for the
    // benchmarks: when set, the timer is called with `part` null as a part
    // starts and with its name as it ends. Parts nest: a drawing that times
    // its own pieces (the pond) does so inside its own part. The frame's
    // clear and swap, and every drawing by its class, are parts.
    using PartTimer = void (*)(const char* part);
    static void SetPartTimer(PartTimer timer) { s_partTimer = timer; }
    static PartTimer GetPartTimer() { return s_partTimer; }

private:
    using Queue = std::deque<CWeakPtr<CDrawing>>;

    Queue* FindQueue(uint32_t layer);
    // True when the frame would show what is on screen already: see IsStill.
    bool IsStillFrame(CDrawing* cover, uint32_t coverLayer, CDrawings* const (&registries)[2]) const;

    uint32_t m_scopeId;
    std::vector<uint32_t> m_order;
    // A deque: appending never moves the handles already listed.
    std::map<uint32_t, Queue> m_layers;
    // The drawings drawn from the cover on in the last frame shown, in order;
    // empty when no drawing covered. A still frame must draw the same ones.
    std::vector<const CDrawing*> m_shownFromCover;

    // The screen's rectangle inside the standing rim that the last frame shown
    // left as its rim painter paints it (see CDrawing::StandingRim); empty
    // when it did not. One screen, whichever registry draws it.
    static inline Vector4<int> s_rimInside{0, 0, 0, 0};

    static inline FrameSource s_frameSource = nullptr;
    static inline PartTimer s_partTimer = nullptr;
};
