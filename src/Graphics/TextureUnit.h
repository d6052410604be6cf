// One fixed-function texture stage as a material describes it: which texture,
// how it wraps and filters, which part of the image it shows and how the
// stage combines its texel with the incoming colour. Read from a
// "textureunit" element (or from a material element that carries its one
// stage's attributes itself); the state cache applies it to the GL.
#pragma once

#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Graphics/Graphics.h"

class CTexture;
class CXmlNode;

class CTextureUnit : public CTextureStage
{
public:
    CTextureUnit() = default;
    // Copies count the texture again; the stage's texture pointer always
    // follows the counted reference held here.
    CTextureUnit(const CTextureUnit& other);
    CTextureUnit& operator=(const CTextureUnit& other);
    ~CTextureUnit();

    // A record read from the element's attributes, starting from the values
    // of a new record. Naming a texture loads it through the texture cache
    // and applies the element's "format", "mipmap" and "compress" to it (the
    // texture is shared, so the last reader's settings win).
    static CTextureUnit Parse(CXmlNode& element);

    CTexture* GetTexture() const { return m_texture.Get(); }
    void SetTexture(CTexture* texture);

    // The shown part of the image in texels; (0, 0) without a texture.
    Vector2<int> GetSize() const;

    // Stage index in the material; negative indices come only from bad data
    // and are refused by the material.
    int unit = 0;

private:
    CRefPtr<CTexture> m_texture;
};
