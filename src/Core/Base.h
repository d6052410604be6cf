// Root of the engine's objects: a reference count that starts at one (held by
// the creator), watchable by weak pointers, with the slots singletons and
// holders rely on.
#pragma once

#include "Core/WeakPtr.h"

class CBase : public CWatched
{
public:
    CBase() = default;
    CBase(const CBase&) = delete;
    CBase& operator=(const CBase&) = delete;
    virtual ~CBase() = default;

    // Called once right after a singleton is built; returns the object.
    virtual CBase* Init() { return this; }
    // Called by Release just before the object is deleted, while it is still whole.
    virtual void OnFinalRelease() {}

    void AddRef() { ++m_count; }
    void Release()
    {
        if (--m_count == 0)
        {
            OnFinalRelease();
            delete this;
        }
    }
    int RefCount() const { return m_count; }

private:
    int m_count = 1;
};

// A lighter counted root without watchers. Its creator sets the count to one
// before handing it on (SetCount), so a freshly built object can be passed
// straight into a holder that takes its own count.
class CRefCounted
{
public:
    CRefCounted() = default;
    CRefCounted(const CRefCounted&) = delete;
    CRefCounted& operator=(const CRefCounted&) = delete;
    virtual ~CRefCounted() = default;

    void AddRef() { ++m_count; }
    void Release()
    {
        if (--m_count <= 0)
            delete this;
    }
    int RefCount() const { return m_count; }
    void SetCount(int count) { m_count = count; }

private:
    int m_count = 0;
};

// Work handed to delayed calls and loaders.
class CCallback : public CRefCounted
{
public:
    virtual void Invoke() = 0;
};
