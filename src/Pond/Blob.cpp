// Spots on the frog's skin; see Blob.h.
#include "Pond/Blob.h"

#include "Core/XmlNode.h"
#include "Graphics/Graphics.h"
#include "Graphics/MaterialSet.h"
#include "Pond/FrogMaths.h"

using namespace frogmaths;

// Loads a spot's place, size and look from XML, and draws it through the matrix of the flap it
// sits on. Load climbs from the element to the body to find the type's entry in the blob library;
// when that fails, uv and scale are already set but material is left as it was. Draw does nothing
// without a scale or a material.
bool CBlob::Load(CXmlNode& element, std::string* reason)
{
    uv = ReadVector2(element, "uv", Vector2<float>(0.0f, 0.0f));
    scale = ReadFloat(element, "scale", 0.0f);
    const std::string& type = element.GetAttribute("type");
    // blob, flap, group, "flaps", "body": the library hangs off the body.
    CXmlNode* body = &element;
    for (int i = 0; i < 4 && body; ++i)
        body = body->Parent();
    if (!body)
    {
        if (reason)
            *reason = "it is not inside a flap of a body";
        return false;
    }
    CXmlNode* library = body->FindPath("blob");
    CXmlNode* entry = library && !type.empty() ? library->FindPath(type) : nullptr;
    CXmlNode* look = entry ? entry->FindPath("material") : nullptr;
    if (!look)
    {
        if (reason)
            *reason = "its type \"" + type + "\" has no material in the blob library";
        return false;
    }
    material = CMaterialSet::Get()->FindMaterial(look->GetAttribute("name"));
    uvs = ReadUvs(*look, "uvs");
    return true;
}

void CBlob::Draw(const Matrix3& m) const
{
    if (scale == 0.0f || !material)
        return;
    // The distance between the images of two points one unit apart in x gives the matrix's
    // stretch. With a stretch of 100, scale 0.5 and full uvs, the half size is 25.
    const Vector2<float> c = m.TransformPoint(uv);
    const Vector2<float> e = m.TransformPoint(uv + Vector2<float>(1.0f, 0.0f));
    const float s = scale * (e - c).Length() * 0.5f;
    const float hx = (uvs.z - uvs.x) * s;
    const float hy = (uvs.w - uvs.y) * s;
    CGraphics::Get()->DrawQuad(c, Vector4<float>(-hx, -hy, hx, hy), material.Get(), Vector4<float>::One, uvs, 0.0f);
}
