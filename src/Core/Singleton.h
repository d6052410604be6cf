// Singletons grouped in named scopes. Each singleton class registers one
// factory, from its own source file's static initialiser, under a scope name
// and a priority; creating a scope runs its factories in ascending order and
// destroying it runs them in reverse. Anything may fetch a singleton by
// get-or-create at any time: the scope only decides bulk creation and release.
#pragma once

#include <cstdint>

class CSingletonBase
{
public:
    using Factory = void (*)(bool create);

    // Before main only. `key` orders factories of equal priority (byte-wise);
    // the same factory registered twice with the same priority stays one entry.
    static void RegisterFactory(const char* scope, int priority, Factory factory, const char* key);

    static void CreateScope(uint32_t scopeId);
    // The id of "nuke" releases every scope and frees the registry; after that
    // every registry operation does nothing.
    static void DestroyScope(uint32_t scopeId);

    static void CreateScope(const char* scope);
    static void DestroyScope(const char* scope);

    // Called after each factory while a scope is created (the loading screen
    // draws a frame there). Null by default.
    static void SetProgressHook(void (*hook)());

    // Number of factories registered for a scope (0 after "nuke").
    static int CountFactories(uint32_t scopeId);
};

template <class T>
class CSingleton : public CSingletonBase
{
public:
    static T* Get()
    {
        if (!s_instance)
        {
            T* made = new T;
            // Stored before Init, so that Init fetching its own class gets this one.
            s_instance = made;
            made->Init();
        }
        return s_instance;
    }

    static T* Exists() { return s_instance; }

    static void Factory(bool create)
    {
        if (create)
        {
            Get();
            return;
        }
        if (T* instance = s_instance)
        {
            // Cleared only after Release returns: a fetch from inside the dying
            // object's destructor gets that object, not a new one.
            instance->Release();
            s_instance = nullptr;
        }
    }

private:
    static inline T* s_instance = nullptr; // constant-initialised: valid before main
};

#define FROG_SINGLETON_JOIN2(a, b) a##b
#define FROG_SINGLETON_JOIN(a, b) FROG_SINGLETON_JOIN2(a, b)

// Registers T under a scope; equal priorities are ordered by the key text.
#define REGISTER_SINGLETON_KEYED(T, scope, priority, key)                                  \
    namespace                                                                               \
    {                                                                                       \
    const bool FROG_SINGLETON_JOIN(s_registered_, __LINE__) =                               \
        (CSingletonBase::RegisterFactory(scope, priority, &CSingleton<T>::Factory, key), true); \
    }

#define REGISTER_SINGLETON(T, scope, priority) REGISTER_SINGLETON_KEYED(T, scope, priority, #T)
