// Modes and the registry that makes them by name.
#include "Core/Mode.h"

#include "Core/HashName.h"
#include "Core/Singleton.h"
#include "Core/StringUtil.h"

#include <map>

namespace
{
// Made by the first registration, whichever file's static initialiser runs
// first.
std::map<std::string, CMode::Factory>& Factories()
{
    static std::map<std::string, CMode::Factory> factories;
    return factories;
}
} // namespace

CMode::CMode(const std::string& name) : m_nameHash(HashName(name))
{
    CSingletonBase::CreateScope(m_nameHash);
}

CMode::~CMode()
{
    CSingletonBase::DestroyScope(m_nameHash);
}

void CMode::RegisterFactory(const std::string& name, Factory factory)
{
    Factories()[StringToLower(name)] = factory;
}

CRefPtr<CMode> CMode::Create(const std::string& name)
{
    auto& factories = Factories();
    auto it = factories.find(name);
    if (it != factories.end() && it->second)
        return it->second(name);
    return CRefPtr<CMode>::Adopt(new CMode(name));
}
