// In-memory stream; see MemoryStream.h.
#include "Core/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

void CMemoryStream::Seek(int32_t offset, int origin)
{
    // Wider than the 32-bit offset, so that adding the two cannot overflow before the range is
    // checked.
    long long base;
    switch (origin)
    {
    case kSeekStart: base = 0; break;
    case kSeekCurrent: base = static_cast<long long>(m_pos); break;
    case kSeekEnd: base = static_cast<long long>(m_source->size()); break;
    default: m_failed = true; return;
    }
    const long long target = base + offset;
    // The upper limit keeps the position within what Tell can return. A refused seek leaves the
    // position where it was.
    if (target < 0 || target > std::numeric_limits<int32_t>::max())
    {
        m_failed = true;
        return;
    }
    m_pos = static_cast<size_t>(target);
}

size_t CMemoryStream::Read(void* buffer, size_t count)
{
    const std::string& text = *m_source;
    // A seek may have gone past the end. Returning here also keeps the unsigned subtraction below
    // from wrapping round.
    if (m_pos >= text.size())
        return 0;
    const size_t n = std::min(count, text.size() - m_pos);
    std::memcpy(buffer, text.data() + m_pos, n);
    m_pos += n;
    return n;
}

bool CMemoryStream::Write(const void* buffer, size_t count)
{
    // Only the stream's own text may change; a borrowed one belongs to the caller.
    if (m_source != &m_text)
    {
        m_failed = true;
        return false;
    }
    // Leaves before the resize, so an empty write after a seek past the end does not lengthen the
    // text.
    if (count == 0)
        return true;
    if (m_pos + count > m_text.size())
        m_text.resize(m_pos + count, '\0');  // a gap left by a seek reads as zeros
    std::memcpy(&m_text[m_pos], buffer, count);
    m_pos += count;
    return true;
}

bool CMemoryStream::ReadToken(std::string& out, char delimiter, bool& delimited)
{
    delimited = false;
    const std::string& text = *m_source;
    // The overflow flag stays set, even across a seek, so after one token that is too long every
    // later call fails as well.
    if (m_tokenOverflow || m_pos >= text.size())
        return false;
    const size_t found = text.find(delimiter, m_pos);
    const size_t end = found == std::string::npos ? text.size() : found;
    if (end - m_pos > kMaxToken)
    {
        m_tokenOverflow = true;
        m_failed = true;
        return false;
    }
    out.assign(text, m_pos, end - m_pos);
    // For "a,b" split at the comma, the first call gives "a" with delimited true and the second
    // "b" with it false. "a," gives only "a", and the flag is what tells it from a plain "a".
    delimited = found != std::string::npos;
    m_pos = delimited ? end + 1 : end;
    return true;
}
