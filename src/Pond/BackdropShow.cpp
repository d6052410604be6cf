// Putting the pond's kept picture on the screen; see BackdropShow.h.
#include "Pond/BackdropShow.h"

#include "Core/ScreenTrail.h"
#include "Graphics/Graphics.h"
#include "Graphics/ScreenPatch.h"
#include "Graphics/Texture.h"
#include "Graphics/View.h"
#include "Pond/BackdropPixels.h"
#include "Pond/PixelRects.h"
#include "Pond/TexelQuads.h"

#include <GLES/gl.h>

#include <algorithm>

using namespace pixelrects;

void CBackdropShow::SetPicture(CTexture* picture)
{
    m_picture = picture;
    m_quad = texelquads::OpaqueQuad(picture);
}

void CBackdropShow::Release()
{
    m_picture = nullptr;
    CScreenTrail::Withdraw(this);
    m_quad.SetMaterial(nullptr);
    m_parts.Clear();
    m_shownValid = false;
}

bool CBackdropShow::Parts(const CBackdropPixels& pixels, Rendered rendered, const std::vector<Vector4<int>>& areas,
                          const Vector4<int>& folded, std::vector<Vector4<int>>& parts) const
{
    const CView& view = CView::Current();
    const Vector4<int>& port = view.GetViewport();
    const Vector2<int>& size = pixels.GetSize();
    if (!CScreenTrail::IsFollowing() || CScreenTrail::IsWhole() || CScreenTrail::GetOwner() != this ||
        !m_shownValid || rendered == kWholeRendered || port != m_shownPort || view.GetView() != m_shownView ||
        pixels.GetInset() != m_shownInset)
        return false;
    // Where the picture changed, and where anything landed on the screen
    // since it was last shown, in the picture's pixels.
    if (rendered == kAreasRendered)
    {
        // In whole cells of the screen: what a holder kept over a cell is
        // drawn again over all of it.
        const int k = CScreenTrail::kCell;
        for (const Vector4<int>& a : areas)
        {
            const int left = std::max((port.x + a.x) / k * k - port.x, 0);
            const int bottom = std::max((port.y + a.y) / k * k - port.y, 0);
            const int right = std::min((port.x + a.x + a.z + k - 1) / k * k - port.x, size.x);
            const int top = std::min((port.y + a.y + a.w + k - 1) / k * k - port.y, size.y);
            if (right > left && top > bottom)
                parts.emplace_back(left, bottom, right - left, top - bottom);
        }
    }
    // A patch folded into the picture this frame, as drawn afresh.
    if (!IsEmpty(folded))
        parts.push_back(folded);
    for (const Vector4<int>& r : CScreenTrail::Rectangles())
    {
        const int left = std::max(r.x - port.x, 0), bottom = std::max(r.y - port.y, 0);
        const int right = std::min(r.x + r.z - port.x, size.x), top = std::min(r.y + r.w - port.y, size.y);
        if (right > left && top > bottom)
            parts.emplace_back(left, bottom, right - left, top - bottom);
    }
    // About all of it: one quad costs less than many.
    int64_t covered = 0;
    for (const Vector4<int>& part : parts)
        covered += static_cast<int64_t>(part.z) * part.w;
    return covered * 4 < static_cast<int64_t>(size.x) * size.y * 3;
}

void CBackdropShow::Show(const CBackdropPixels& pixels, Rendered rendered, const std::vector<Vector4<int>>& areas,
                         const Vector4<int>& folded)
{
    const CView& view = CView::Current();
    const Vector4<int>& port = view.GetViewport();
    const Vector4<float> v = view.GetView();
    const Vector2<int>& size = pixels.GetSize();
    const int inset = pixels.GetInset();
    std::vector<Vector4<int>> parts;
    const bool partly = Parts(pixels, rendered, areas, folded, parts);
    // Texel for pixel: the picture was drawn through this very view, its
    // rows bottom up. Its rim under the border's opaque band is left out.
    CQuadList* quads = &m_quad;
    m_pixelsShown = static_cast<int64_t>(size.x) * size.y;
    if (partly)
    {
        m_parts.Clear();
        m_parts.SetMaterial(m_quad.GetMaterial());
        m_parts.translation = m_quad.translation;
        m_pixelsShown = 0;
        const Vector4<float> white(1.0f, 1.0f, 1.0f, 1.0f);
        const Vector4<int> whole = pixels.Whole();
        for (const Vector4<int>& part : parts)
        {
            const Vector4<float> uv = texelquads::PartUVs(part, whole);
            m_parts.AddQuadSimple(
                Vector4<float>(v.x + uv.x * v.z, v.y + (1.0f - uv.y) * v.w, v.x + uv.z * v.z, v.y + (1.0f - uv.w) * v.w),
                uv, white);
            m_pixelsShown += static_cast<int64_t>(part.z) * part.w;
        }
        quads = &m_parts;
    }
    else
    {
        m_quad.SetQuadRect(0, Vector4<float>(v.x, v.y, v.x + v.z, v.y + v.w));
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    CGraphics* graphics = CGraphics::Get();
    if (inset > 0)
        graphics->ScissorScreen(Inset(port, inset));
    if (!partly || !parts.empty())
        quads->Draw();
    if (inset > 0)
        graphics->EndScissor();
    glPopMatrix();
    // What is drawn from here on lies over the picture as shown now; where
    // drawing finds what a holder kept, the picture is shown there again.
    std::vector<Vector4<int>> shown;
    for (const Vector4<int>& part : parts)
        shown.emplace_back(port.x + part.x, port.y + part.y, part.z, part.w);
    CScreenTrail::Shown(this, &CBackdropShow::ShowAgain, port, Inset(port, inset), partly ? &shown : nullptr);
    m_shownValid = true;
    m_shownPort = port;
    m_shownView = v;
    m_shownInset = inset;
}

bool CBackdropShow::ShowAgain(void* owner, const std::vector<Vector4<int>>& rectangles)
{
    const CBackdropShow* show = static_cast<const CBackdropShow*>(owner);
    const CTexture* texture = show->m_picture;
    if (!texture || !show->m_shownValid)
        return false;
    const Vector4<int>& port = show->m_shownPort;
    return CScreenPatch::Show(texture->GetGLName(), texture->GetSize(), Vector2<int>(port.x, port.y),
                              Inset(port, show->m_shownInset), rectangles);
}
