// The font cache; see Foundry.h.
#include "Graphics/Foundry.h"

#include "Core/FileSystem.h"
#include "Core/Warning.h"

REGISTER_SINGLETON(CFoundry, "global", 50)

CFoundry::~CFoundry()
{
    // Moved out first: a font released here must not meet a half-emptied map.
    std::map<std::string, CRefPtr<CFont>> fonts;
    fonts.swap(m_fonts);
}

std::string CFoundry::Key(const std::string& name, int variant)
{
    switch (variant)
    {
    case CFont::kItalic: return name + "-i";
    case CFont::kSheared: return name + "-o";
    case CFont::kBold: return name + "-b";
    default: return name;
    }
}

CRefPtr<CFont> CFoundry::GetFont(const std::string& name, int variant)
{
    const std::string key = Key(name, variant);
    auto found = m_fonts.find(key);
    if (found == m_fonts.end())
    {
        CRefPtr<CFont> font = CFont::Create(name, variant);
        if (!font->IsLoaded())
        {
            // Named from the data folder, as every other file the game says
            // it cannot read: fonts are read from its "fonts" folder.
            Warning("font fonts/" + CFileSystem::FileName(font->GetPath()) + ": " + font->GetLoadError());
        }
        found = m_fonts.emplace(key, font).first;
    }
    if (!found->second->IsLoaded())
        return CRefPtr<CFont>();
    return found->second;
}

void CFoundry::OnResize()
{
    for (auto& entry : m_fonts)
        entry.second->OnResize();
}
