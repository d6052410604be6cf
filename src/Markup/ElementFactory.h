// The element factory: one global map from a markup tag (compared without
// regard to case) to the function that makes that kind of element. Each
// element kind's source file fills it from its static initialiser, so the map
// is complete before main runs.
#pragma once

#include "Core/RefPtr.h"
#include "Core/String.h"

#include <map>

class CDiv;

class ElementFactory
{
public:
    using Create = CRefPtr<CDiv> (*)();

    // A later registration of the same name replaces the earlier one.
    static void Register(const char* tag, Create create);
    // The kind registered for the tag, or null when there is none (or its
    // function made nothing).
    static CRefPtr<CDiv> Make(const std::string& tag);
    static bool Has(const std::string& tag);

private:
    // Built on first use, so registrations from any static initialiser land.
    static std::map<CString, Create>& Map();
};

// Registers a kind from its source file: REGISTER_ELEMENT(Text, "Text", &MakeText).
#define REGISTER_ELEMENT(unique, tag, create)                                            \
    namespace                                                                            \
    {                                                                                    \
    const bool s_element##unique = (ElementFactory::Register(tag, create), true);        \
    }
