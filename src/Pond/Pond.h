// CPond: the pond scene a mode is shown over. For now a named, empty pond
// with no music; the newest pond is remembered as the current one.
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"

#include <string>

class CPond : public CBase
{
public:
    // A new pond for the document "pond/" + name; never null. It becomes the
    // current pond.
    static CRefPtr<CPond> Create(const std::string& name);

    const std::string& GetName() const { return m_name; }
    // The music track of the pond; empty when it has none.
    const std::string& GetMusicName() const { return m_musicName; }

    // The newest pond while it lives, otherwise null.
    static CPond* GetCurrent();

private:
    explicit CPond(const std::string& name) : m_name(name) {}

    std::string m_name;
    std::string m_musicName;
};
