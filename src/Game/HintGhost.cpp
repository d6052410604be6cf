// The hint's ghost frog; see HintGhost.h.
#include "Game/HintGhost.h"

#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/RenderScope.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureSet.h"
#include "Graphics/View.h"
#include "Pond/Frog.h"
#include "Pond/Layer.h"
#include "Pond/Pond.h"

#include <GLES/gl.h>

#include <algorithm>

REGISTER_SINGLETON(CHintGhost, "maingame", 50)

namespace
{
// What the ghost leaves of the board under it: colour plus alpha, a dusky
// green, so it reads as the frog's shadow and not as a second frog.
const Vector4<float> kGhostColour(0.08f, 0.14f, 0.06f, 0.26f);

Vector2<float> BoardOffset()
{
    CPond* pond = CPond::GetCurrent();
    CLayer* board = pond ? pond->FindLayer("board") : nullptr;
    return board ? board->GetOffset() : Vector2<float>(0.0f, 0.0f);
}
} // namespace

CHintGhost::CHintGhost()
{
    m_quads.SetQuadRect(0, Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
}

CHintGhost::~CHintGhost()
{
    // The picture's GL objects go with the ghost: the texture set would keep
    // a render target alive for good.
    if (m_picture)
        m_picture->ReleaseGL();
}

Vector4<float> CHintGhost::GetRect() const
{
    return m_drawn ? m_quads.GetQuadRect(0) : Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f);
}

void CHintGhost::Render(CPose stance)
{
    m_drawn = false;
    m_stance = stance;
    m_pending = true;
    CFrog* frog = CFrog::Exists();
    if (!frog || !CPond::GetCurrent())
        return;
    // The material first: making it may change the settings of the texture
    // it names, which would drop a picture already drawn.
    CRefPtr<CMaterial> material = CMaterialSet::Get()->FindMaterial("_hint");
    if (!m_picture)
    {
        const Vector4<int>& viewport = CView::Default().GetViewport();
        m_picture = CTextureSet::Get()->FindOrLoad("_hint");
        m_picture->SetKind(CTexture::kProgram);
        m_picture->SetCompressMode(CTexture::kCompressNever);
        // The silhouette writes depth only; the ghost colour is then laid
        // where it did, so the picture needs a depth buffer.
        m_picture->SetFormat(GL_RGBA, true);
        // One level: the picture is drawn at twice its size, never smaller,
        // and Mesa turns away a target whose mipmaps it is asked to make.
        m_picture->SetAutoMipmaps(false);
        m_picture->SetSize(Vector2<int>(std::max(viewport.z / 2, 1), std::max(viewport.w / 2, 1)));
        m_picture->Realize();
    }

    const Vector4<float> v = CView::Current().GetView();
    const Vector2<float> offset = BoardOffset();
    // Grown by what the silhouette covers, in board units (before the
    // board's offset); starts inverted.
    Vector4<float> bounds(v.x + v.z, v.y + v.w, v.x, v.y);
    {
        CRenderScope scope(m_picture.Get(), Vector4<float>(v.x, v.y + v.w, v.z, -v.w));
        if (!scope.IsBound())
            return;
        m_pending = false;
        CGraphics* graphics = CGraphics::Get();
        // White and transparent multiplies the board by one: no change. Depth
        // 0 everywhere: the fill below passes only where the frog stands.
        graphics->Clear(Vector4<float>(1.0f, 1.0f, 1.0f, 0.0f), 0.0f);
        frog->DrawPose(stance, &bounds);
        if (bounds.z <= bounds.x || bounds.w <= bounds.y)
            return;
        CRefPtr<CMaterial> fill = CMaterialSet::Get()->FindMaterial("hintghost");
        // In front of the silhouette's depth (z 0 and the little a lifted
        // toe adds), where the cleared depth turns it away.
        graphics->DrawQuad3(Vector3<float>(offset.x, offset.y, 0.9f), bounds, fill.Get(), kGhostColour,
                            Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
    }

    // The quad covers the silhouette on the board; its picture was taken
    // with the board where it was then.
    m_quads.SetQuadRect(0, bounds);
    auto u = [&](float x) { return (x + offset.x - v.x) / v.z; };
    auto w = [&](float y) { return 1.0f - (y + offset.y - v.y) / v.w; };
    m_quads.SetQuadUVs(0, 0, Vector4<float>(u(bounds.x), w(bounds.y), u(bounds.z), w(bounds.w)));
    // Board times (colour + alpha): the clear leaves it, the ghost darkens.
    material->SetBlend(GL_DST_COLOR, GL_SRC_ALPHA);
    material->SetDepthTest(false);
    material->SetDepthSet(false);
    m_quads.SetMaterial(material.Get());
    m_drawn = true;
}

void CHintGhost::Draw()
{
    if (m_pending || (m_drawn && m_picture && !m_picture->IsValid()))
        Render(m_stance);
    if (!m_drawn || !m_picture || !m_picture->IsValid())
        return;
    const Vector2<float> offset = BoardOffset();
    m_quads.translation = Vector3<float>(offset.x, offset.y, 0.0f);
    m_quads.Draw();
}
