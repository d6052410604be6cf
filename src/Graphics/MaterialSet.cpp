// The material registry; see MaterialSet.h.
#include "Graphics/MaterialSet.h"

#include "Core/FileSystem.h"
#include "Core/XmlNode.h"
#include "Graphics/Graphics.h"

REGISTER_SINGLETON(CMaterialSet, "global", 50)

namespace
{
CGraphicsMaterial* DefaultMaterial()
{
    CMaterialSet* set = CMaterialSet::Exists();
    return set ? set->GetDefault() : nullptr;
}

// Text between elements is kept as "__content" children; only elements are
// materials.
bool IsMaterialElement(const CXmlNode& node)
{
    return node.Name() != "__content";
}

bool LoadDocument(CXmlHandle& document)
{
    return CXmlNode::LoadFile(document, "materials", CFileSystem::kLocData) && document.Root();
}
} // namespace

CMaterialSet::~CMaterialSet()
{
    CGraphics::SetDefaultMaterialSource(nullptr);
}

CBase* CMaterialSet::Init()
{
    CGraphics::SetDefaultMaterialSource(&DefaultMaterial);
    CXmlHandle document;
    if (!LoadDocument(document))
        return this;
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
