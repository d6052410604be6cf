// CPondBackdrop: the still pictures at the back of a pond (the water, the
// pads, the board's leaf) kept in one render target and shown as one opaque
// quad, drawn afresh only when one of them moves by half a pixel or more, or
// the view changes. On a software rasteriser every layer costs the processor
// its area in pixels each frame; the kept picture costs one layer's worth.
//
// Only a run of leading layers that can keep their picture is kept, and only
// when the first of them is opaque and covers the view: the kept picture then
// hides exactly what the layers would have hidden.
#pragma once

#include "Core/Broadcasts.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Graphics/QuadList.h"
#include "Graphics/Texture.h"

#include <cstddef>
#include <vector>

class CLayer;

class CPondBackdrop : public CResizes
{
public:
    CPondBackdrop() = default;
    ~CPondBackdrop() override;
    CPondBackdrop(const CPondBackdrop&) = delete;
    CPondBackdrop& operator=(const CPondBackdrop&) = delete;

    // Draws the leading layers it can keep and returns how many it drew;
    // the caller draws the rest. 0 when nothing could be kept: the caller
    // draws every layer itself.
    size_t Draw(const std::vector<CRefPtr<CLayer>>& layers);
    // Lets the render target go; the next draw makes it again.
    void Release();
    // Before a video-mode change the target goes with the context's objects.
    void OnResize() override { Release(); }

    // How many times the kept picture was drawn afresh.
    int GetRenders() const { return m_renders; }

private:
    // What the kept picture depends on beside the layers' places: compared
    // exactly. The places are compared to half a pixel.
    struct Key
    {
        std::vector<float> exact;
        std::vector<Vector2<float>> offsets;
    };

    static size_t CountKept(const std::vector<CRefPtr<CLayer>>& layers);
    static bool DrawsToScreen();
    static Key MakeKey(const std::vector<CRefPtr<CLayer>>& layers, size_t count);
    // Whether two keys show the same picture, every place within half a
    // pixel (`unitsPerPixel` view units each) of the other's.
    static bool Near(const Key& a, const Key& b, float unitsPerPixel);
    // Whether a layer alone moved by half a pixel or more between two keys
    // that are otherwise the same (a new view or material is no move).
    static bool Moved(const Key& a, const Key& b, float unitsPerPixel);
    bool Render(const std::vector<CRefPtr<CLayer>>& layers, size_t count);

    CRefPtr<CTexture> m_texture;
    Vector2<int> m_size{0, 0};
    CQuadList m_quad;
    Key m_drawn;
    Key m_previous;
    bool m_valid = false;
    // What the last frame did: showed the kept picture as it was, drew it
    // afresh first, or drew the layers themselves.
    enum LastFrame
    {
        kShown,
        kRendered,
        kLive,
    };
    LastFrame m_lastFrame = kLive;
    int m_renders = 0;
};
