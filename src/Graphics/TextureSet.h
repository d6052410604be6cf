// The one cache of textures by name (exact, case-sensitive): every material,
// texture unit and effect gets its textures here, so each name has one
// CTexture for the life of the program. Finding never touches the disk. The
// cache also releases every texture's GL objects before a video-mode change
// and, every 30011 ms on the "global" clock, evicts image textures that have
// not been bound for more than 2000 frames.
#pragma once

#include "Core/Base.h"
#include "Core/Broadcasts.h"
#include "Core/RefPtr.h"
#include "Core/Scheduled.h"
#include "Core/Singleton.h"
#include "Graphics/Texture.h"

#include <map>
#include <string>

class CTextureSet : public CBase, public CResizes, public CUpdate, public CSingleton<CTextureSet>
{
public:
    CTextureSet() = default;

    CBase* Init() override;

    // The texture of that name, created (unrealised) on a miss.
    CRefPtr<CTexture> FindOrLoad(const std::string& name);
    // The cached texture of that name, or null; creates nothing.
    CTexture* Find(const std::string& name) const;

    // The eviction sweep.
    void Update(float seconds) override;
    // Before a video-mode change: every texture drops its GL objects.
    void OnResize() override { ReleaseAll(); }
    void ReleaseAll();

    // Whether "/textures/" + name + ".png", ".jpg" or ".jp2" exists.
    static bool TextureFileExists(const std::string& name);

    size_t GetCount() const { return m_textures.size(); }

private:
    std::map<std::string, CRefPtr<CTexture>> m_textures;
};
