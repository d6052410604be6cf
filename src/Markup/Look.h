// CLook: what a pane's picture depends on, gathered from the pane and each of
// its elements (places, colours, progress, visibility, which objects draw).
// Two equal looks draw the same picture; a number that is not a number is
// equal to nothing, so such a look is never taken for an earlier one.
#pragma once

#include "Core/Vector.h"

#include <initializer_list>
#include <vector>

class CLook
{
public:
    // One at a time: GCC 12 takes a range inserted into a new vector for an
    // overflow when optimising (-Wstringop-overflow), a false alarm.
    void Add(std::initializer_list<float> numbers)
    {
        for (float number : numbers)
            m_numbers.push_back(number);
    }
    void Add(const Vector2<float>& v) { Add({v.x, v.y}); }
    void Add(const Vector4<float>& v) { Add({v.x, v.y, v.z, v.w}); }
    // An object by its address: a new element, material or layout is a new look.
    void AddIdentity(const void* object) { m_identities.push_back(object); }
    void Clear()
    {
        m_numbers.clear();
        m_identities.clear();
    }
    bool IsEmpty() const { return m_numbers.empty() && m_identities.empty(); }
    bool operator==(const CLook& other) const
    {
        return m_numbers == other.m_numbers && m_identities == other.m_identities;
    }
    bool operator!=(const CLook& other) const { return !(*this == other); }

private:
    std::vector<float> m_numbers;
    std::vector<const void*> m_identities;
};
