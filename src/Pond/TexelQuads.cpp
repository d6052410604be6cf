// Laying a kept picture back on the screen texel for pixel; see TexelQuads.h.
#include "Pond/TexelQuads.h"

#include "Core/RefPtr.h"
#include "Graphics/Material.h"
#include "Graphics/Texture.h"

#include <GLES/gl.h>

#include <algorithm>
#include <iterator>

namespace texelquads
{
// Helps to draw a stored picture over the screen with its texels unchanged. OpaqueQuad builds a
// unit quad without blending or depth, its v running from 1 at the top to 0 at the bottom. PartUVs
// gives coordinates in that same flipped order for a piece of a larger picture, and PlainModelView
// tells whether the modelview matrix leaves coordinates as they are.
CQuadList OpaqueQuad(CTexture* picture)
{
    CRefPtr<CMaterial> material = CMaterial::Create();
    material->SetTexture(0, picture);
    material->SetFilter(0, 1);
    material->SetEnvMode(0, GL_REPLACE);
    material->SetBlend(GL_ONE, GL_ZERO);
    material->SetDepthTest(false);
    material->SetDepthSet(false);
    return CQuadList(Vector2<float>(0.0f, 0.0f), Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), material.Get(),
                     Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f), Vector4<float>(0.0f, 1.0f, 1.0f, 0.0f), 0.0f);
}

Vector4<float> PartUVs(const Vector4<int>& part, const Vector4<int>& within)
{
    const float width = static_cast<float>(within.z), height = static_cast<float>(within.w);
    const float u0 = static_cast<float>(part.x - within.x) / width;
    const float u1 = static_cast<float>(part.x + part.z - within.x) / width;
    const float t0 = static_cast<float>(part.y - within.y) / height;
    const float t1 = static_cast<float>(part.y + part.w - within.y) / height;
    // Part (10, 20, 30, 40) within (0, 0, 100, 200) gives (0.1, 0.3, 0.4, 0.1): the upper edge
    // comes first.
    return Vector4<float>(u0, t1, u1, t0);
}

bool PlainModelView()
{
    GLfloat modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The match is exact, so a matrix that is off by a rounding error counts as not plain.
    return std::equal(std::begin(modelView), std::end(modelView), std::begin(identity));
}
} // namespace texelquads
