// The registry of materials by name (exact and case-sensitive). It reads the
// "materials" document once, answers every request for a material by name,
// makes a material over the texture of that name for a name the document
// lacks, and can re-read the document in place while the program runs.
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/Singleton.h"
#include "Graphics/Material.h"

#include <map>
#include <string>

class CMaterialSet : public CBase, public CSingleton<CMaterialSet>
{
public:
    // The material the state cache applies when asked for none.
    static constexpr const char* kDefaultName = "default";

    CMaterialSet() = default;
    ~CMaterialSet() override;

    // Reads the document: one material per child element of the root, a later
    // element replacing an earlier one of the same name. A missing or broken
    // document leaves the registry empty, so every name gets a texture
    // material.
    CBase* Init() override;

    // The material of that name; the empty name means "null". A miss stores
    // and returns a one-stage material over the texture of that name.
    CRefPtr<CMaterial> FindMaterial(const std::string& name);
    CRefPtr<CMaterial> FindMaterial(const char* name);

    // The material under "default" (a new, stageless one when missing). The
    // registry keeps it alive; no count is added.
    CMaterial* GetDefault();

    // Re-reads the document: materials it defines are reloaded in place, so
    // their holders see the new settings; others stay as they are. False, and
    // nothing changes, when the document is missing or does not parse.
    bool Reload();

    size_t GetCount() const { return m_materials.size(); }

private:
    std::map<std::string, CRefPtr<CMaterial>> m_materials;
};
