// Ponds and the current-pond reference.
#include "Pond/Pond.h"

#include "Core/WeakPtr.h"

namespace
{
// Made on first use, so a pond created early finds it ready.
CWeakPtr<CPond>& Current()
{
    static CWeakPtr<CPond> current;
    return current;
}
} // namespace

CRefPtr<CPond> CPond::Create(const std::string& name)
{
    CRefPtr<CPond> pond = CRefPtr<CPond>::Adopt(new CPond(name));
    Current() = pond.Get();
    return pond;
}

CPond* CPond::GetCurrent()
{
    return Current().Get();
}
