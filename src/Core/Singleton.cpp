/*
 * Maps the hash of a scope name to an ordered set of factories, and creates or releases a scope's
 * singletons by walking that set forwards or backwards. Registration fills the map before main.
 * Creating a scope calls its factories with true and the progress hook after each one; releasing
 * calls them with false and keeps the entries, so the scope can be created again. The text
 * overloads hash the name and pass on to the id forms. The registry pointer is shared state: while
 * it is null, lookups find nothing.
 */
#include "Core/Singleton.h"

#include "Core/HashName.h"

#include <cstring>
#include <map>
#include <set>

namespace
{
struct Entry
{
    int priority;
    // Only the pointer is kept, so the text must live as long as the registry; a string literal
    // does.
    const char* key;
    CSingletonBase::Factory factory;

    bool operator<(const Entry& other) const
    {
        if (priority != other.priority)
            return priority < other.priority;
        if (int c = std::strcmp(key, other.key))
            return c < 0;
        // std::less gives function pointers a total order, which the built-in operator does not
        // promise.
        return std::less<CSingletonBase::Factory>()(factory, other.factory);
    }
};

using Registry = std::map<uint32_t, std::set<Entry>>;

// A plain pointer, null before any static initialiser runs, so the first
// registration (from whichever file) makes the registry.
Registry* s_registry = nullptr;
void (*s_progressHook)() = nullptr;
} // namespace

void CSingletonBase::RegisterFactory(const char* scope, int priority, Factory factory, const char* key)
{
    if (!s_registry)
        s_registry = new Registry;
    (*s_registry)[HashName(scope)].insert(Entry{priority, key ? key : "", factory});
}

void CSingletonBase::CreateScope(uint32_t scopeId)
{
    if (!s_registry)
        return;
    auto it = s_registry->find(scopeId);
    if (it == s_registry->end())
        return;
    // A copy: a factory may not register, but a hook could in theory end the
    // registry ("nuke" from a loading frame); walk what was there.
    const std::set<Entry> entries = it->second;
    for (const Entry& e : entries)
    {
        e.factory(true);
        if (s_progressHook)
            s_progressHook();
        // The hook may have released everything; going on would make singletons anew after their
        // release.
        if (!s_registry)
            return;
    }
}

void CSingletonBase::DestroyScope(uint32_t scopeId)
{
    if (!s_registry)
        return;
    if (scopeId == HashName("nuke"))
    {
        // Scopes go in ascending order of their hashed id, not in the order they were created;
        // only within a scope is the order reversed.
        for (auto& [id, entries] : *s_registry)
            for (auto e = entries.rbegin(); e != entries.rend(); ++e)
                e->factory(false);
        delete s_registry;
        s_registry = nullptr;
        return;
    }
    auto it = s_registry->find(scopeId);
    if (it == s_registry->end())
        return;
    const std::set<Entry> entries = it->second;
    for (auto e = entries.rbegin(); e != entries.rend(); ++e)
        e->factory(false);
}

void CSingletonBase::CreateScope(const char* scope)
{
    CreateScope(HashName(scope));
}

void CSingletonBase::DestroyScope(const char* scope)
{
    DestroyScope(HashName(scope));
}

void CSingletonBase::SetProgressHook(void (*hook)())
{
    s_progressHook = hook;
}

int CSingletonBase::CountFactories(uint32_t scopeId)
{
    if (!s_registry)
        return 0;
    auto it = s_registry->find(scopeId);
    return it == s_registry->end() ? 0 : static_cast<int>(it->second.size());
}
