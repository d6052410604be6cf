// What lies under the kept picture's overlay; see BackdropUnder.h.
#include "Pond/BackdropUnder.h"

#include "Graphics/TextureBinding.h"
#include "Pond/BackdropPixels.h"
#include "Pond/PixelRects.h"
#include "Pond/TexelQuads.h"

#include <GLES/gl.h>

#include <algorithm>

using namespace pixelrects;

namespace
{
// How far beyond an overlay taken in the copy keeps what the picture holds,
// in parts of the picture's width: a part of it laid live later (a lifted
// toe's shadow) may reach out there.
constexpr int kUnderMarginParts = 48;
} // namespace

void CBackdropUnder::Release()
{
    if (m_texture)
        m_texture->ReleaseGL();
    m_texture.Reset();
    m_quad.SetMaterial(nullptr);
    m_valid = false;
}

void CBackdropUnder::Take(const Vector4<int>& area, const Vector4<int>& clipped, const Vector4<int>& inner,
                          int pictureWidth, const Vector4<int>& port)
{
    const int margin = std::max(1, pictureWidth / kUnderMarginParts);
    const Vector4<int> cover = Intersect(
        Vector4<int>(clipped.x - margin, clipped.y - margin, clipped.z + 2 * margin, clipped.w + 2 * margin), inner);
    m_valid = Make(cover);
    m_area = area;
    Keep(cover, port);
}

bool CBackdropUnder::Make(const Vector4<int>& area)
{
    const Vector2<int> size(area.z, area.w);
    if (!m_texture || m_texture->GetSize() != size || !m_texture->IsValid())
    {
        if (m_texture)
            m_texture->ReleaseGL();
        m_texture = CTexture::CreatePicture("_pondunder", size, false);
        m_quad = texelquads::OpaqueQuad(m_texture.Get());
    }
    m_at = Vector2<int>(area.x, area.y);
    return m_texture->IsValid() && m_texture->GetSize() == size;
}

void CBackdropUnder::Keep(const Vector4<int>& area, const Vector4<int>& port)
{
    if (!m_valid)
        return;
    const Vector4<int> part = Intersect(area, Cover());
    if (IsEmpty(part))
        return;
    CTextureBinding keeper;
    glBindTexture(GL_TEXTURE_2D, m_texture->GetGLName());
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, part.x - m_at.x, part.y - m_at.y, port.x + part.x, port.y + part.y, part.z,
                        part.w);
}

Vector4<int> CBackdropUnder::Cover() const
{
    if (!m_texture || !m_texture->IsValid())
        return Vector4<int>(0, 0, 0, 0);
    const Vector2<int>& size = m_texture->GetSize();
    return Vector4<int>(m_at.x, m_at.y, size.x, size.y);
}

bool CBackdropUnder::PutBack(const Vector4<int>& area, const CBackdropPixels& pixels)
{
    const Vector4<int> cover = Cover();
    if (IsEmpty(area) || Intersect(area, cover) != area)
        return false;
    // Texel for pixel, as the picture is shown: the part's corners lie on
    // pixel edges in the view's units.
    m_quad.SetQuadRect(0, pixels.ViewBox(area));
    m_quad.SetQuadUVs(0, 0, texelquads::PartUVs(area, cover));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    m_quad.Draw();
    glPopMatrix();
    return true;
}
