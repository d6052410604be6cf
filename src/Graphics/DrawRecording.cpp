// Draw recordings; see DrawRecording.h.
#include "Graphics/DrawRecording.h"

#include <cstdint>
#include <cstring>

CDrawRecording::CDrawRecording() : m_outer(s_current)
{
    s_current = this;
}

CDrawRecording::~CDrawRecording()
{
    s_current = m_outer;
}

CDrawRecording* CDrawRecording::Suspend()
{
    CDrawRecording* recording = s_current;
    if (recording)
        recording->SetUnrepeatable();
    s_current = nullptr;
    return recording;
}

void CDrawRecording::Resume(CDrawRecording* recording)
{
    if (recording)
        s_current = recording;
}

void CDrawRecording::AddIdentity(const void* pointer)
{
    const uintptr_t bits = reinterpret_cast<uintptr_t>(pointer);
    Add(static_cast<float>(bits & 0xffffffu));
    Add(static_cast<float>((bits >> 24) & 0xffffffu));
    Add(static_cast<float>(static_cast<uint64_t>(bits) >> 48));
}

bool CDrawRecording::SameAs(const std::vector<float>& values) const
{
    // Bit for bit: a NaN compares unequal to itself, and a picture kept for
    // it would never be found the same again.
    return !m_unrepeatable && values.size() == m_values.size() &&
           (m_values.empty() || std::memcmp(values.data(), m_values.data(), m_values.size() * sizeof(float)) == 0);
}
