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
    m_pieces.push_back(Piece{m_values.size(), box});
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

bool CDrawRecording::Difference(const std::vector<float>& a, const std::vector<Piece>& aPieces,
                                const std::vector<float>& b, const std::vector<Piece>& bPieces, Vector4<float>& box)
{
    box = Vector4<float>(1.0f, 1.0f, 0.0f, 0.0f);
    if (a.size() != b.size() || aPieces.size() != bPieces.size())
        return false;
    const auto same = [&](size_t from, size_t to) {
        return to == from || std::memcmp(a.data() + from, b.data() + from, (to - from) * sizeof(float)) == 0;
    };
    const auto widen = [&box](const Vector4<float>& r) {
        box = box.x > box.z ? r
                            : Vector4<float>(std::min(box.x, r.x), std::min(box.y, r.y), std::max(box.z, r.z),
                                             std::max(box.w, r.w));
    };
    size_t start = 0;
    for (size_t i = 0; i < aPieces.size(); ++i)
    {
        const size_t end = aPieces[i].end;
        if (bPieces[i].end != end || end < start || end > a.size())
            return false;
        if (!same(start, end))
        {
            widen(aPieces[i].box);
            widen(bPieces[i].box);
        }
        start = end;
    }
    return same(start, a.size());
}
