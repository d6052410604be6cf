// The 32-bit identifier of a name (SuperFastHash): the key of scopes, modes,
// layers, receiver ids and factories. Case-sensitive; 0 for a null or empty
// name. There is no table of names, so an identifier cannot be turned back.
#pragma once

#include <cstdint>
#include <string>

uint32_t HashName(const char* name);
uint32_t HashName(const std::string& name);

// Hasher for unordered containers keyed by names.
struct CHashNameHasher
{
    size_t operator()(const std::string& name) const { return HashName(name); }
};
