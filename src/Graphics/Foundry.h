// CFoundry: the font cache. One CFont per name and variant, loaded on first
// request and kept for the life of the "global" scope; a font whose
// description failed to load is kept too (and said once on stderr), so it is
// not read again, but it is never handed out. Video-mode changes reach every
// font, which then drops its cached text runs.
#pragma once

#include "Core/Base.h"
#include "Core/Broadcasts.h"
#include "Core/RefPtr.h"
#include "Core/Singleton.h"
#include "Graphics/Font.h"

#include <map>
#include <string>

class CFoundry : public CBase, public CResizes, public CSingleton<CFoundry>
{
public:
    CFoundry() = default;
    ~CFoundry() override;

    // The font of that name (case-sensitive) and variant (0 regular, 1 italic,
    // 2 sheared, 3 bold); null when its description could not be loaded.
    CRefPtr<CFont> GetFont(const std::string& name, int variant);

    void OnResize() override;

    // The cache key of a name and variant: "-i" for italic, "-o" for
    // sheared, "-b" for bold, nothing otherwise.
    static std::string Key(const std::string& name, int variant);
    size_t GetCount() const { return m_fonts.size(); }

private:
    std::map<std::string, CRefPtr<CFont>> m_fonts;
};
