// Draw recordings; see DrawRecording.h.
#include "Graphics/DrawRecording.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Collects what a stretch of drawing depends on as a flat list of floats, cut into pieces that
// each carry a box, so that two recordings can be compared and the area where they differ found.
// Live recordings form a stack through s_current: construction remembers the one before in m_outer
// and destruction puts it back, so they must end in the reverse order of their start. AddExtent
// closes a piece over the values added since the previous one, so a drawing's values have to be
// added before its box. Difference works on such values and pieces alone and touches no recording.
CDrawRecording::CDrawRecording() : m_outer(s_current)
{
    s_current = this;
}

CDrawRecording::~CDrawRecording()
{
    s_current = m_outer;
}

// The result has to be handed to Resume; until then s_current is null. With no recording under way
// it returns null, which Resume ignores.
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
    // A float holds whole numbers exactly only up to 24 bits, so the address is split into 24, 24
    // and 16 bits. 0x7f0012345678 becomes 0x345678, 0x7f0012 and 0, and different addresses never
    // round to the same values.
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
    // Boxes measured under different projections cannot be united, so one mismatch makes GetExtent
    // return false from then on.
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
    // Compares bits, not numbers: a NaN equals itself, while 0.0 and -0.0 differ. The empty case
    // keeps memcmp away from null data.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

bool CDrawRecording::Difference(const std::vector<float>& a, const std::vector<Piece>& aPieces,
                                const std::vector<float>& b, const std::vector<Piece>& bPieces, Vector4<float>& box)
{
    // Left above right marks the box as empty; it comes back like this, with true, when nothing
    // differs.
    box = Vector4<float>(1.0f, 1.0f, 0.0f, 0.0f);
    // Each drawing's numbers, as a span of its recording.
    struct Span
    {
        const float* values;
        size_t count;
        const Vector4<float>* box;
        uint64_t hash = 0;
    };
    const auto spans = [](const std::vector<float>& values, const std::vector<Piece>& pieces, std::vector<Span>& out,
                          size_t& tail) {
        size_t start = 0;
        for (const Piece& piece : pieces)
        {
            if (piece.end < start || piece.end > values.size())
                return false;
            out.push_back(Span{values.data() + start, piece.end - start, &piece.box});
            start = piece.end;
        }
        tail = start;
        return true;
    };
    std::vector<Span> as, bs;
    size_t aTail = 0, bTail = 0;
    if (!spans(a, aPieces, as, aTail) || !spans(b, bPieces, bs, bTail))
        return false;
    // What follows the last drawing places nothing, so it must not differ.
    if (a.size() - aTail != b.size() - bTail ||
        (a.size() > aTail && std::memcmp(a.data() + aTail, b.data() + bTail, (a.size() - aTail) * sizeof(float)) != 0))
        return false;
    const auto same = [](const Span& x, const Span& y) {
        // Hashes are still 0 on both sides while the ends are trimmed, so the values decide there.
        return x.count == y.count && x.hash == y.hash &&
               (x.count == 0 || std::memcmp(x.values, y.values, x.count * sizeof(float)) == 0);
    };
    // FNV-1a over the bits, for the drawings that are lined up below: most
    // pairs compared there differ, and their hashes tell at once.
    const auto hash = [](Span& span) {
        uint64_t h = 1469598103934665603ull;
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(span.values);
        for (size_t i = 0; i < span.count * sizeof(float); ++i)
            h = (h ^ bytes[i]) * 1099511628211ull;
        span.hash = h;
    };
    const auto widen = [&box](const Vector4<float>& r) {
        box = box.x > box.z ? r
                            : Vector4<float>(std::min(box.x, r.x), std::min(box.y, r.y), std::max(box.z, r.z),
                                             std::max(box.w, r.w));
    };
    // The drawings both share at the start and at the end.
    size_t first = 0;
    while (first < as.size() && first < bs.size() && same(as[first], bs[first]))
        ++first;
    size_t aLast = as.size(), bLast = bs.size();
    while (aLast > first && bLast > first && same(as[aLast - 1], bs[bLast - 1]))
        --aLast, --bLast;
    const size_t n = aLast - first, m = bLast - first;
    for (size_t k = first; k < aLast; ++k)
        hash(as[k]);
    for (size_t k = first; k < bLast; ++k)
        hash(bs[k]);
    // Between them, the longest run of drawings both draw in the same order
    // (drawings added or left out, a toe lifted); the rest is where they
    // differ. A run too long to line up is not told.
    constexpr size_t kMostCells = 1u << 16;
    // The limit also keeps run lengths, at most 256 here, within uint16_t.
    if (n * m > kMostCells)
        return false;
    std::vector<uint16_t> longest((n + 1) * (m + 1), 0);
    const auto at = [&](size_t i, size_t j) -> uint16_t& { return longest[i * (m + 1) + j]; };
    // Filled from the end, so at(i, j) holds the longest common run of what remains from i and j
    // on.
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            at(i, j) = same(as[first + i], bs[first + j]) ? static_cast<uint16_t>(at(i + 1, j + 1) + 1)
                                                          : std::max(at(i + 1, j), at(i, j + 1));
    size_t i = 0, j = 0;
    while (i < n || j < m)
    {
        if (i < n && j < m && same(as[first + i], bs[first + j]))
        {
            ++i, ++j;
        }
        else if (j == m || (i < n && at(i + 1, j) >= at(i, j + 1)))
        {
            widen(*as[first + i].box);
            ++i;
        }
        else
        {
            widen(*bs[first + j].box);
            ++j;
        }
    }
    return true;
}
