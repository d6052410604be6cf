// CMode: a named state of the game with a scope of the same name. While a mode
// lives, the singletons of its scope exist; CGame activates the mode when it
// becomes the top of the stack and deactivates it when covered or popped.
// Modes are made by name through a registry of factories filled before main;
// a name without a factory still yields a plain, working mode.
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"

#include <cstdint>
#include <string>

class CMode : public CBase
{
public:
    using Factory = CRefPtr<CMode> (*)(const std::string& name);

    // Creates the scope named `name` (its singletons are built here).
    explicit CMode(const std::string& name);
    // Destroys the scope.
    ~CMode() override;

    virtual void Activate() {}
    virtual void Deactivate() {}

    // The id of the mode's scope.
    uint32_t GetNameHash() const { return m_nameHash; }

    // Keyed by the lower-cased name; a later registration replaces an earlier.
    static void RegisterFactory(const std::string& name, Factory factory);
    // Looks the name up exactly as given; unknown names give a plain CMode.
    static CRefPtr<CMode> Create(const std::string& name);

private:
    uint32_t m_nameHash;
};

#define FROG_MODE_JOIN2(a, b) a##b
#define FROG_MODE_JOIN(a, b) FROG_MODE_JOIN2(a, b)

// Registers a factory for a mode kind from a source file's static initialiser.
#define REGISTER_MODE(name, factory)                        \
    namespace                                               \
    {                                                       \
    const bool FROG_MODE_JOIN(s_modeRegistered_, __LINE__) = \
        (CMode::RegisterFactory(name, factory), true);      \
    }
