// CBlob: a small round sprite on a flap of the frog's body (a spot on its
// skin). Its look comes from the species' blob library; its place and size
// are in the flap's picture coordinates, so it follows the flap as the body
// bends and stretches.
#pragma once

#include "Core/Matrix.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Graphics/Material.h"

#include <string>

class CXmlNode;

class CBlob
{
public:
    // Reads "uv", "scale" and "type", and the type's material from the blob
    // library ("blob" under the document's "body"). False, with `reason`
    // said, when the element is not deep enough in a body or the library
    // has no such type or material.
    bool Load(CXmlNode& element, std::string* reason = nullptr);
    // Drawn only with a scale.
    void Draw(const Matrix3& pictureToBoard) const;

    CRefPtr<CMaterial> material;
    Vector4<float> uvs{0.0f, 0.0f, 1.0f, 1.0f};
    Vector2<float> uv{0.0f, 0.0f};
    float scale = 0.0f;
};
