// The global map of interface values; see InterfaceValues.h.
#include "Core/InterfaceValues.h"

#include <map>

namespace
{
// Built on first use, so values recorded during static initialisation survive.
std::map<std::string, int>& Values()
{
    static std::map<std::string, int> values;
    return values;
}

CInterfaceValues::Listener s_listener = nullptr;
} // namespace

void CInterfaceValues::Set(const std::string& name, int value)
{
    Values()[name] = value;
    if (s_listener)
        s_listener(name, value);
}

bool CInterfaceValues::Find(const std::string& name, int* value)
{
    const auto found = Values().find(name);
    if (found == Values().end())
        return false;
    if (value)
        *value = found->second;
    return true;
}

int CInterfaceValues::Get(const std::string& name, int fallback)
{
    int value = fallback;
    Find(name, &value);
    return value;
}

void CInterfaceValues::SetListener(Listener listener)
{
    s_listener = listener;
}

CInterfaceValues::Listener CInterfaceValues::GetListener()
{
    return s_listener;
}
