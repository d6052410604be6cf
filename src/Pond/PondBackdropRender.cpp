// Drawing the layers into the pond's kept picture: all of it, or areas of it
// under the scissor, the first of them perhaps by taking the overlay in or
// giving back what lay under it; see PondBackdrop.h.
#include "Pond/PondBackdrop.h"

#include "Core/Rule.h"
#include "Graphics/Graphics.h"
#include "Graphics/RenderScope.h"
#include "Graphics/View.h"
#include "Pond/Layer.h"
#include "Pond/PixelRects.h"
#include "Pond/TexelQuads.h"

#include <GLES/gl.h>

using namespace pixelrects;

namespace
{
CRule<Vector4<float>> s_clearColour("ui/clearcolour");
} // namespace

bool CPondBackdrop::Render(const std::vector<CRefPtr<CLayer>>& layers, size_t count,
                           const std::vector<Vector4<int>>* areas, FirstArea first)
{
    const CView& view = CView::Current();
    const Vector4<int> viewport = view.GetViewport();
    const Vector4<float> v = view.GetView();
    MakeTarget(layers, count, Vector2<int>(viewport.z, viewport.w));
    {
        // Rows bottom up, as the screen's: the view is turned upside down.
        CRenderScope scope(m_texture.Get(), Vector4<float>(v.x, v.y + v.w, v.z, -v.w));
        if (!scope.IsBound())
            return false;
        // The overlay is told the part of the view an area clips it to,
        // when the layers draw straight in the view's units: an overlay
        // that costs much for little (the frog's shadow) is then left out
        // of the slices it does not reach.
        const Pass pass{layers, count, texelquads::PlainModelView(), CRenderScope::TargetViewport(m_texture.Get())};
        const FirstArea way = areas && !areas->empty() ? first : kFirstDrawn;
        // A new copy is made as an overlay goes in; one put back is spent.
        if (way == kFirstTakesOverlay || way == kFirstGivesOverlayBack)
            m_under.Drop();
        m_pixelsDrawn = 0;
        if (!areas && m_pixels.GetInset() == 0)
        {
            DrawAfresh(pass, nullptr);
            const Vector2<int>& size = m_pixels.GetSize();
            m_pixelsDrawn = static_cast<int64_t>(size.x) * size.y;
        }
        else
        {
            // Only where layers moved, when that is all that changed: the
            // rest of the picture stands as drawn. Never the rim that is
            // never shown.
            RenderAreas(pass, areas ? *areas : std::vector<Vector4<int>>{m_pixels.Inner()}, way);
        }
    }
    m_texture->MagnifyNearest();
    m_rendered = areas ? CBackdropShow::kAreasRendered : CBackdropShow::kWholeRendered;
    ++m_renders;
    return true;
}

void CPondBackdrop::MakeTarget(const std::vector<CRefPtr<CLayer>>& layers, size_t count, const Vector2<int>& size)
{
    if (m_texture && m_pixels.GetSize() == size)
        return;
    Release();
    m_holdOff = 0;
    m_pixels.SetSize(size);
    // A depth buffer when the last layer lays an overlay it may keep:
    // shadow passes test and write depth.
    m_texture = CTexture::CreatePicture("_pondbackdrop", size, layers[count - 1]->HasOverlay());
    m_show.SetPicture(m_texture.Get());
}

void CPondBackdrop::RenderAreas(const Pass& pass, const std::vector<Vector4<int>>& areas, FirstArea first)
{
    const Vector4<int> inner = m_pixels.Inner();
    glEnable(GL_SCISSOR_TEST);
    for (size_t i = 0; i < areas.size(); ++i)
    {
        const Vector4<int>& area = areas[i];
        const Vector4<int> clipped = Intersect(area, inner);
        if (IsEmpty(clipped))
            continue;
        glScissor(pass.port.x + clipped.x, pass.port.y + clipped.y, clipped.z, clipped.w);
        if (i == 0 && RenderFirstArea(pass, area, clipped, first))
            continue;
        DrawAfresh(pass, &clipped);
        m_pixelsDrawn += static_cast<int64_t>(clipped.z) * clipped.w;
    }
    glDisable(GL_SCISSOR_TEST);
}

bool CPondBackdrop::RenderFirstArea(const Pass& pass, const Vector4<int>& area, const Vector4<int>& clipped,
                                    FirstArea first)
{
    switch (first)
    {
    case kFirstTakesOverlay:
        m_under.Take(area, clipped, m_pixels.Inner(), m_pixels.GetSize().x, pass.port);
        LayOverlay(pass, &clipped);
        return true;
    case kFirstGivesOverlayBack:
        return m_under.PutBack(clipped, m_pixels);
    case kFirstReplacesOverlay:
        if (!m_under.PutBack(clipped, m_pixels))
            return false;
        LayOverlay(pass, &clipped);
        return true;
    case kFirstDrawn:
        break;
    }
    return false;
}

void CPondBackdrop::DrawAfresh(const Pass& pass, const Vector4<int>* area)
{
    CGraphics::Get()->ClearColour(s_clearColour.value);
    for (size_t i = 0; i < pass.count; ++i)
        pass.layers[i]->DrawKeptPicture();
    // What is kept of the picture under the overlay follows the layers
    // drawn afresh where it lies.
    if (area)
        m_under.Keep(*area, pass.port);
    else
        m_under.Drop();
    LayOverlay(pass, area);
}

void CPondBackdrop::LayOverlay(const Pass& pass, const Vector4<int>* area)
{
    if (!m_overlay.IsKept())
        return;
    if (area && pass.plain)
        pass.layers[pass.count - 1]->DrawOverlayWithin(m_pixels.ViewBox(*area));
    else
        pass.layers[pass.count - 1]->DrawOverlay();
}
