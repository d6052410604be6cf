// Stdio-backed stream with optional windows; see FileStream.h.
#include "Core/FileStream.h"

#include "Core/FileArchive.h"
#include "Core/FileSystem.h"

#include <algorithm>

// Opens, reads, writes and seeks files through stdio, either whole or confined to a window. Each
// way of opening closes the previous file first, then records who owns the FILE and where the
// window starts. Seek and Tell translate between window and file positions, while Read and
// ReadToken stop at the window's end. Results gather in m_state: kStateError stays until the
// stream is closed or reopened, while kStateEnd follows the current position.
bool CFileStream::Open(const std::string& path, int mode)
{
    Close();
    m_state = 0;
    m_borrowed = false;
    m_tokenOverflow = false;
    // Close keeps the window fields, so without this reset a plain file opened after an archive
    // member would be read through the member's window.
    m_windowStart = 0;
    m_windowLength = kNoWindow;

    const char* stdioMode = nullptr;
    // The order of the tests decides between mixed modes: 9 (8 + 1) reads, and 2 alone selects
    // nothing and fails.
    if (mode & kOpenRead)
    {
        // While an archive is active its members stand in for plain files.
        if (CFileArchive* archive = CFileArchive::Exists())
            if (archive->OpenMember(path, *this))
            {
                if (mode & kOpenSeekEnd)
                    Seek(0, kSeekEnd);
                return true;
            }
        // A named pipe or a device would hold the game in fopen or in its
        // reads until some writer came: none is read.
        if (CFileSystem::IsSpecialFile(path))
            return false;
        stdioMode = "rb";
    }
    else if (mode & kOpenWrite)
        stdioMode = "wb";
    else if (mode & kOpenAppend)
        stdioMode = "ab";
    if (!stdioMode)
        return false;

    m_file = std::fopen(path.c_str(), stdioMode);
    if (!m_file)
        return false;
    if (mode & kOpenSeekEnd)
        Seek(0, kSeekEnd);
    // Or-ing the flag in keeps an error that the seek above may have raised.
    m_state |= kStateOpen;
    return true;
}

bool CFileStream::Close()
{
    bool ok = true;
    // A borrowed FILE belongs to the source stream; closing it here would leave that stream with a
    // dangling pointer.
    if (m_file && !m_borrowed)
        ok = std::fclose(m_file) == 0;
    m_file = nullptr;
    m_state = 0;
    m_borrowed = false;
    m_tokenOverflow = false;
    return ok;
}

bool CFileStream::OpenWindow(const std::string& path, uint32_t offset, uint32_t length)
{
    Close();
    m_windowStart = 0;
    m_windowLength = kNoWindow;
    if (CFileSystem::IsSpecialFile(path))
        return false;
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file)
        return false;
    m_windowStart = offset;
    m_windowLength = length;
    m_state |= kStateOpen;
    Seek(0, kSeekStart);
    return true;
}

// The FILE and its position are shared with the source, which must stay open as long as this view
// is used. Nothing is sought here, so seek to the window's start before reading.
void CFileStream::MakeWindow(const CFileStream& source, uint32_t offset, uint32_t length)
{
    Close();
    m_file = source.m_file;
    m_borrowed = true;
    m_windowStart = source.m_windowStart + offset;
    m_windowLength = std::min(length, source.m_windowLength);
    m_state = source.m_state;
}

long CFileStream::WindowRemaining() const
{
    const long end = static_cast<long>(m_windowStart) + static_cast<long>(m_windowLength);
    // With start 100 and length 50, position 130 leaves 20; a seek past the end, say to 160, gives
    // 0 rather than a negative count.
    const long left = end - std::ftell(m_file);
    return left > 0 ? left : 0;
}

void CFileStream::UpdateEndFlags()
{
    if (std::ferror(m_file))
        m_state |= kStateError;
    // A successful fseek clears stdio's end flag, so seeking back from the end drops kStateEnd
    // too.
    if (std::feof(m_file))
        m_state |= kStateEnd;
    else
        m_state &= ~kStateEnd;
}

void CFileStream::Seek(int32_t offset, int origin)
{
    if (!m_file)
        return;
    int result = 0;
    switch (origin)
    {
    case kSeekStart:
        result = std::fseek(m_file, static_cast<long>(m_windowStart) + offset, SEEK_SET);
        break;
    case kSeekCurrent:
        result = std::fseek(m_file, offset, SEEK_CUR);
        break;
    case kSeekEnd:
        // In a window, SEEK_END would go to the end of the whole file, so the end is worked out
        // from the window's start.
        if (!HasWindow())
            result = std::fseek(m_file, offset, SEEK_END);
        else if (offset <= static_cast<int32_t>(m_windowLength))
            result = std::fseek(m_file, static_cast<long>(m_windowStart) + m_windowLength + offset, SEEK_SET);
        else
            result = -1;
        break;
    default:
        result = -1;
        break;
    }
    if (result != 0)
        m_state |= kStateError;
    UpdateEndFlags();
}

int32_t CFileStream::Tell()
{
    if (!m_file)
        return 0;
    const long p = std::ftell(m_file);
    // Moving back with kSeekCurrent can leave the window; a failed ftell (-1) ends up here as
    // well.
    if (p < static_cast<long>(m_windowStart))
        return -1;
    return static_cast<int32_t>(p - static_cast<long>(m_windowStart));
}

size_t CFileStream::Read(void* buffer, size_t count)
{
    if (!m_file)
    {
        m_state |= kStateNoFile;
        return 0;
    }
    // A window's end sets kStateEnd without stdio knowing, so the flag is dropped and judged
    // afresh on each read.
    if (!std::feof(m_file))
        m_state &= ~kStateEnd;
    if (HasWindow())
    {
        const size_t remaining = static_cast<size_t>(WindowRemaining());
        if (count >= remaining)
        {
            // Reading exactly up to the window's end counts as reaching the end.
            m_state |= kStateEnd;
            count = remaining;
        }
    }
    if (count == 0)
        return 0;
    const size_t got = std::fread(buffer, 1, count, m_file);
    if (std::ferror(m_file))
        m_state |= kStateError;
    if (std::feof(m_file))
        m_state |= kStateEnd;
    return got;
}

bool CFileStream::Write(const void* buffer, size_t count)
{
    if (!m_file)
        return false;
    if (count == 0)
        return true;
    // Success means only that stdio took the bytes; a later flush can still fail, which Close
    // reports.
    if (std::fwrite(buffer, 1, count, m_file) != count)
    {
        m_state |= kStateError;
        return false;
    }
    return true;
}

bool CFileStream::ReadToken(std::string& out, char delimiter, bool& delimited)
{
    if (!m_file || m_tokenOverflow)
        return false;

    // A window ends the input like the end of the file does.
    long limit = HasWindow() ? WindowRemaining() : -1;
    // getc yields 0 to 255, so a delimiter above 127 would not match where char is signed.
    const int wanted = static_cast<unsigned char>(delimiter);
    m_token.clear();
    bool readAny = false;
    delimited = false;
    for (;;)
    {
        if (limit == 0)
        {
            m_state |= kStateEnd;
            break;
        }
        const int c = getc_unlocked(m_file);
        if (c == EOF)
        {
            if (std::ferror(m_file))
            {
                m_state |= kStateError;
                return false;
            }
            m_state |= kStateEnd;
            break;
        }
        // Tells an empty token from the end of input: "a,,b" gives "a", "" and "b", then false.
        readAny = true;
        if (limit > 0)
            --limit;
        if (c == wanted)
        {
            delimited = true;
            break;
        }
        // Tested after the delimiter, so a token of exactly kMaxToken bytes still passes if its
        // delimiter follows. The overflow flag then refuses further tokens, so that the rest of a
        // long one is not taken for a new token.
        if (m_token.size() == kMaxToken)
        {
            m_tokenOverflow = true;
            m_state |= kStateError;
            return false;
        }
        m_token.push_back(static_cast<char>(c));
    }
    if (!readAny)
        return false;
    out = m_token;
    return true;
}
