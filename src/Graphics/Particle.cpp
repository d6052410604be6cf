// The registry of particle kinds; see Particle.h.
#include "Graphics/Particle.h"

#include "Core/String.h"
#include "Core/XmlNode.h"

#include <map>

namespace
{
// Maps kind names to creator functions: registration fills the map during static initialisation;
// creation looks a creator up, calls it and wraps the new object in a counted pointer, optionally
// loading it.
std::map<CString, CParticle::Creator>& Kinds()
{
    // Built on the first call, so registrations in other source files can run in any order.
    static std::map<CString, CParticle::Creator> kinds;
    return kinds;
}
} // namespace

bool CParticle::RegisterKind(const char* name, Creator create)
{
    Kinds()[CString(name)] = create;
    return true;
}

CRefPtr<CParticle> CParticle::CreateByName(const std::string& name)
{
    const auto found = Kinds().find(CString(name));
    if (found == Kinds().end() || name.empty())
        return CRefPtr<CParticle>();
    return CRefPtr<CParticle>::Adopt(found->second());
}

CRefPtr<CParticle> CParticle::CreateFromElement(CXmlNode& element)
{
    CRefPtr<CParticle> particle = CreateByName(element.GetAttribute("type"));
    if (particle)
        particle->Load(element);
    return particle;
}
