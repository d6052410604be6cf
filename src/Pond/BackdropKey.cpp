// The key the pond's kept picture was drawn from; see BackdropKey.h.
#include "Pond/BackdropKey.h"

#include "Graphics/QuadList.h"
#include "Graphics/View.h"
#include "Pond/Layer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

// Gathers the state a picture was drawn from into a flat list of floats and a list of layer
// offsets, then compares two such keys. Make reads the current view and GL's modelview, so the
// context must be current and `count` no larger than the layer list. The caller appends to `exact`
// afterwards, with the overlay flag last, because KeepsOverlay and OverlayTurns rely on that
// position. Near and Moved share the pixel test in Apart.
CBackdropKey CBackdropKey::Make(const std::vector<CRefPtr<CLayer>>& layers, size_t count)
{
    CBackdropKey key;
    const CView& view = CView::Current();
    const Vector4<int>& port = view.GetViewport();
    const Vector4<float>& shown = view.GetView();
    const float places[] = {static_cast<float>(port.x), static_cast<float>(port.y), static_cast<float>(port.z),
                            static_cast<float>(port.w), shown.x, shown.y, shown.z, shown.w};
    key.exact.insert(key.exact.end(), std::begin(places), std::end(places));
    GLfloat modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    key.exact.insert(key.exact.end(), modelView, modelView + 16);
    for (size_t i = 0; i < count; ++i)
    {
        const CLayer& layer = *layers[i];
        const CQuadList& quads = layer.GetQuads();
        const Vector4<float> rect = quads.GetQuadRect(0);
        const Vector4<float>& colour = quads.GetColour();
        const float exact[] = {rect.x, rect.y, rect.z, rect.w, quads.translation.x, quads.translation.y,
                               quads.translation.z, colour.x, colour.y, colour.z, colour.w};
        key.exact.insert(key.exact.end(), std::begin(exact), std::end(exact));
        // The material by identity: a reload or a new variant is a new one.
        const uintptr_t material = reinterpret_cast<uintptr_t>(quads.GetMaterial());
        // A float holds whole numbers exactly only up to 2^24, so the address is split into 24, 24
        // and 16 bits; stored whole, two nearby materials could compare equal.
        key.exact.push_back(static_cast<float>(material & 0xffffffu));
        key.exact.push_back(static_cast<float>((material >> 24) & 0xffffffu));
        key.exact.push_back(static_cast<float>(material >> 48));
        key.offsets.push_back(layer.GetOffset());
    }
    return key;
}

bool CBackdropKey::Apart(const std::vector<Vector2<float>>& a, const std::vector<Vector2<float>>& b,
                         float unitsPerPixel)
{
    if (a.size() != b.size())
        return true;
    // The limit holds for each axis alone: at 0.5 units per pixel a shift of 0.5 counts, while
    // (0.4, 0.4) does not.
    const float limit = kStalePixels * unitsPerPixel;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i].x - b[i].x) >= limit || std::fabs(a[i].y - b[i].y) >= limit)
            return true;
    return false;
}

bool CBackdropKey::Near(const CBackdropKey& other, float unitsPerPixel) const
{
    return exact == other.exact && CDrawRecording::Same(overlay, other.overlay) &&
           !Apart(offsets, other.offsets, unitsPerPixel);
}

bool CBackdropKey::Moved(const CBackdropKey& earlier, float unitsPerPixel) const
{
    // Apart calls lists of different lengths apart, so the sizes are checked first: a layer added
    // or removed is no move.
    return exact == earlier.exact && places.size() == earlier.places.size() &&
           Apart(places, earlier.places, unitsPerPixel);
}

bool CBackdropKey::OverlayTurns(const CBackdropKey& drawn) const
{
    // Stopping before the last value leaves the overlay flag out of the comparison. Offsets need
    // only match in number.
    return !drawn.exact.empty() && drawn.KeepsOverlay() != KeepsOverlay() &&
           std::equal(exact.begin(), exact.end() - 1, drawn.exact.begin(), drawn.exact.end() - 1) &&
           offsets.size() == drawn.offsets.size() && !offsets.empty();
}
