// Draw recordings; see DrawRecording.h.
#include "Graphics/DrawRecording.h"

#include <algorithm>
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

void CDrawRecording::AddExtent(const Vector4<float>& box, const float (&projection)[16])
{
    if (!m_hasExtent)
    {
        m_extent = box;
        std::memcpy(m_projection, projection, sizeof m_projection);
        m_hasExtent = true;
        return;
    }
    if (std::memcmp(m_projection, projection, sizeof m_projection) != 0)
        m_extentUnknown = true;
    m_extent = Vector4<float>(std::min(m_extent.x, box.x), std::min(m_extent.y, box.y), std::max(m_extent.z, box.z),
                              std::max(m_extent.w, box.w));
}

bool CDrawRecording::GetExtent(Vector4<float>& box) const
{
    box = m_extent;
    return m_hasExtent && !m_extentUnknown;
}

bool CDrawRecording::Same(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}
