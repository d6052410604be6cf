// The texture cache: lookup by name, release on a new video mode, eviction
// of idle image textures.
#include "Graphics/TextureSet.h"

#include "Core/FileSystem.h"

REGISTER_SINGLETON(CTextureSet, "global", 50)

CBase* CTextureSet::Init()
{
    Register("global", 30011);
    return this;
}

// A single lower_bound search serves both outcomes. It gives the first key not less than the name,
// which may be a different one: asking for "rock" when only "rock2" is stored lands on "rock2",
// hence the equality test. On a miss the same position is the hint for the insertion.
CRefPtr<CTexture> CTextureSet::FindOrLoad(const std::string& name)
{
    auto at = m_textures.lower_bound(name);
    if (at != m_textures.end() && at->first == name)
        return at->second;
    at = m_textures.emplace_hint(at, name, CTexture::Create(name));
    return at->second;
}

CTexture* CTextureSet::Find(const std::string& name) const
{
    auto at = m_textures.find(name);
    return at == m_textures.end() ? nullptr : at->second.Get();
}

void CTextureSet::Update(float)
{
    for (auto& entry : m_textures)
        entry.second->EvictIfIdle();
}

// The entries stay in the map, so stages holding a texture keep a valid object and its next bind
// realises it again.
void CTextureSet::ReleaseAll()
{
    for (auto& entry : m_textures)
        entry.second->ReleaseGL();
}

bool CTextureSet::TextureFileExists(const std::string& name)
{
    const std::string base = CFileSystem::Get()->GetDataRoot() + "/textures/" + name;
    for (const char* extension : {".png", ".jpg", ".jp2"})
        if (CFileSystem::Exists(base + extension))
            return true;
    return false;
}
