// CParticle: one self-contained sprite effect, as against the pooled emitter
// CParticles: a single textured quad at a position that animates itself from
// the clock time its owner gives it. The owner calls Update once per drawn
// frame; it both updates and draws. Kinds are made by name through a registry
// that each kind's source file fills: "Entice" and "Sparkle".
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"

#include <cstdint>
#include <string>

class CXmlNode;

class CParticle : public CBase
{
public:
    using Creator = CParticle* (*)();

    // Kind names compare ignoring case. Before main only.
    static bool RegisterKind(const char* name, Creator create);

    // The kind named by the element's "type", loaded from the element; null
    // for a type that is missing or not registered.
    static CRefPtr<CParticle> CreateFromElement(CXmlNode& element);
    // The kind of that name, not loaded; null when unknown.
    static CRefPtr<CParticle> CreateByName(const std::string& name);

    // Updates and draws at the given clock time in milliseconds.
    virtual void Update(int64_t nowMs) = 0;
    // Reads the kind's settings from its element; nothing by default.
    virtual void Load(CXmlNode&) {}

    Vector2<float> position;
};

// Registers a kind from its source file.
#define REGISTER_PARTICLE_KIND(T, name)                                                                \
    namespace                                                                                          \
    {                                                                                                  \
    const bool s_particleKind##T = CParticle::RegisterKind(name, []() -> CParticle* { return new T; }); \
    }
