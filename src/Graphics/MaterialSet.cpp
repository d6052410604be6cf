// The material registry; see MaterialSet.h.
#include "Graphics/MaterialSet.h"

#include "Core/FileSystem.h"
#include "Core/Warning.h"
#include "Core/XmlNode.h"
#include "Graphics/DecodeAhead.h"
#include "Graphics/Graphics.h"
#include "Graphics/Texture.h"

REGISTER_SINGLETON(CMaterialSet, "global", 50)

namespace
{
// Asked for no material, the state cache applies the default one, making the
// registry when there is none yet (so the default is never skipped).
CGraphicsMaterial* DefaultMaterial()
{
    return CMaterialSet::Get()->GetDefault();
}

const bool s_sourceSet = (CGraphics::SetDefaultMaterialSource(&DefaultMaterial), true);

// Text between elements is kept as "__content" children; only elements are
// materials.
bool IsMaterialElement(const CXmlNode& node)
{
    return node.Name() != "__content";
}

bool LoadDocument(CXmlHandle& document, std::string* reason = nullptr)
{
    return CXmlNode::LoadFile(document, "materials", CFileSystem::kLocData, reason) && document.Root();
}
} // namespace

CMaterialSet::~CMaterialSet() = default;

CBase* CMaterialSet::Init()
{
    CXmlHandle document;
    std::string reason;
    const bool loaded = LoadDocument(document, &reason);
    CTexture::SetQuietWhenMissing(!loaded);
    if (!loaded)
    {
        Warning("no materials: materials.xml: " + reason + "; every material is a plain texture");
        return this;
    }
    for (CXmlNode* child = document.Root()->FirstChild(); child; child = child->NextSibling())
        if (IsMaterialElement(*child))
            m_materials[child->Name()] = CMaterial::CreateFromElement(*child);
    return this;
}

CRefPtr<CMaterial> CMaterialSet::FindMaterial(const std::string& name)
{
    const std::string key = name.empty() ? std::string("null") : name;
    CRefPtr<CMaterial>& entry = m_materials[key];
    if (!entry)
        entry = CMaterial::CreateForTexture(key);
    // Asked for while the game is being built: it is about to be drawn.
    if (CDecodeAhead::IsOpen())
        for (const CTextureUnit& unit : entry->GetUnits())
            if (const CTexture* texture = unit.GetTexture())
                CDecodeAhead::Ask(*texture);
    return entry;
}

CRefPtr<CMaterial> CMaterialSet::FindMaterial(const char* name)
{
    return FindMaterial(std::string(name ? name : ""));
}

CMaterial* CMaterialSet::GetDefault()
{
    CRefPtr<CMaterial>& entry = m_materials[kDefaultName];
    if (!entry)
        entry = CMaterial::Create();
    return entry.Get();
}

bool CMaterialSet::Reload()
{
    CXmlHandle document;
    if (!LoadDocument(document))
        return false;
    CTexture::SetQuietWhenMissing(false);
    for (CXmlNode* child = document.Root()->FirstChild(); child; child = child->NextSibling())
    {
        if (!IsMaterialElement(*child))
            continue;
        CRefPtr<CMaterial>& entry = m_materials[child->Name()];
        if (entry)
            entry->LoadVariants(*child);
        else
            entry = CMaterial::CreateFromElement(*child);
    }
    return true;
}
