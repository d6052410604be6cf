// Weak references: a pointer that reads null once its target has died.
// A target keeps the links of all weak pointers watching it (CWatched);
// its destructor nulls them. Copies and moves re-link, so weak pointers can
// live in containers that reallocate.
#pragma once

#include "Core/LinkList.h"

class CWeakPtrBase
{
public:
    CWeakPtrBase() { m_link.SetTarget(this); }

protected:
    friend class CWatched;
    CLink m_link;
    void* m_target = nullptr;
};

// Anything weak pointers may watch: CBase, and the interface bases that
// registries hold weakly.
class CWatched
{
public:
    CWatched() = default;
    CWatched(const CWatched&) {}            // a copy is a new object: nobody watches it yet
    CWatched& operator=(const CWatched&) { return *this; }
    ~CWatched() { DetachWatchers(); }

    CLinkList& Watchers() { return m_watchers; }

protected:
    // Nulls every weak pointer watching this object. Classes whose members must
    // vanish from registries before their own destructors finish call it early.
    void DetachWatchers()
    {
        while (CLink* link = m_watchers.First())
        {
            link->Unlink();
            static_cast<CWeakPtrBase*>(link->Target())->m_target = nullptr;
        }
    }

private:
    CLinkList m_watchers;
};

template <class T>
class CWeakPtr : public CWeakPtrBase
{
public:
    CWeakPtr() = default;
    CWeakPtr(T* target) { Attach(target); }
    CWeakPtr(const CWeakPtr& other) : CWeakPtrBase() { Attach(other.Get()); }
    CWeakPtr(CWeakPtr&& other) noexcept : CWeakPtrBase() { Attach(other.Get()); other.Reset(); }
    ~CWeakPtr() { Reset(); }

    CWeakPtr& operator=(T* target) { Set(target); return *this; }
    CWeakPtr& operator=(const CWeakPtr& other) { if (this != &other) Set(other.Get()); return *this; }
    CWeakPtr& operator=(CWeakPtr&& other) noexcept
    {
        if (this != &other) { Set(other.Get()); other.Reset(); }
        return *this;
    }

    void Set(T* target) { Reset(); Attach(target); }

    void Reset()
    {
        m_link.Unlink();
        m_target = nullptr;
    }

    T* Get() const { return static_cast<T*>(m_target); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return m_target != nullptr; }

private:
    void Attach(T* target)
    {
        m_target = target;
        if (target)
            static_cast<CWatched*>(target)->Watchers().PushBack(&m_link);
    }
};
