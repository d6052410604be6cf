// Laying a picture kept in a render target back on the screen texel for
// pixel, as the pond's kept backdrop and the copy under its overlay do.
#pragma once

#include "Core/Vector.h"
#include "Graphics/QuadList.h"

class CTexture;

namespace texelquads
{
// One quad that lays `picture` texel for pixel (the nearest texel is the
// pixel itself, and costs a software rasteriser the least), opaque and
// untinted: its texels replace the pixels, which a software rasteriser does
// cheaper than a modulation. Its rows run bottom up, as the screen's.
CQuadList OpaqueQuad(CTexture* picture);

// Texture coordinates of rectangle `part` within rectangle `within` (x, y
// from the bottom, width, height), for a quad from its top left to its
// bottom right: rows run bottom up, as the screen's, while the view's y
// grows down it.
Vector4<float> PartUVs(const Vector4<int>& part, const Vector4<int>& within);

// Whether drawing starts from the identity modelview: the layers then draw
// straight in the view's units.
bool PlainModelView();
} // namespace texelquads
