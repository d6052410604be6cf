// The element factory; see ElementFactory.h.
#include "Markup/ElementFactory.h"

#include "Markup/Div.h"

// Maps tags to maker functions: Make gives null for an unknown tag or a null maker, whereas Has
// counts a tag registered with a null maker as present.
std::map<CString, ElementFactory::Create>& ElementFactory::Map()
{
    static std::map<CString, Create> map;
    return map;
}

void ElementFactory::Register(const char* tag, Create create)
{
    Map()[CString(tag)] = create;
}

CRefPtr<CDiv> ElementFactory::Make(const std::string& tag)
{
    const auto found = Map().find(CString(tag));
    if (found == Map().end() || !found->second)
        return CRefPtr<CDiv>();
    return found->second();
}

bool ElementFactory::Has(const std::string& tag)
{
    return Map().count(CString(tag)) != 0;
}
