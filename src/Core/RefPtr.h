// Holder of one counted reference to a CBase or CRefCounted object.
#pragma once

#include <utility>

template <class T>
class CRefPtr
{
public:
    CRefPtr() = default;
    CRefPtr(T* target) { Assign(target); }
    CRefPtr(const CRefPtr& other) { Assign(other.m_target); }
    CRefPtr(CRefPtr&& other) noexcept : m_target(other.m_target) { other.m_target = nullptr; }
    template <class U>
    CRefPtr(const CRefPtr<U>& other) { Assign(other.Get()); }
    ~CRefPtr() { Reset(); }

    CRefPtr& operator=(T* target) { Assign(target); return *this; }
    CRefPtr& operator=(const CRefPtr& other) { Assign(other.m_target); return *this; }
    CRefPtr& operator=(CRefPtr&& other) noexcept
    {
        if (this != &other)
        {
            T* old = m_target;
            m_target = other.m_target;
            other.m_target = nullptr;
            if (old)
                old->Release();
        }
        return *this;
    }

    // Takes the new count before letting go of the old one, so assigning a
    // holder to itself is safe.
    void Assign(T* target)
    {
        if (target)
            target->AddRef();
        T* old = m_target;
        m_target = target;
        if (old)
            old->Release();
    }

    // Empties the holder before releasing, so code run by the release already
    // sees it empty.
    void Reset()
    {
        T* old = m_target;
        m_target = nullptr;
        if (old)
            old->Release();
    }

    // Takes over the creator's count of a freshly made object without adding one.
    static CRefPtr Adopt(T* fresh)
    {
        CRefPtr p;
        p.m_target = fresh;
        return p;
    }

    T* Get() const { return m_target; }
    T* operator->() const { return m_target; }
    T& operator*() const { return *m_target; }
    explicit operator bool() const { return m_target != nullptr; }

private:
    T* m_target = nullptr;
};
