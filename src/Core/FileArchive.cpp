// ZIP reading of stored members; see FileArchive.h.
#include "Core/FileArchive.h"

#include "Core/FileSystem.h"

REGISTER_SINGLETON(CFileArchive, "hanging", 50)

namespace
{
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kEndSize = 22;
constexpr uint32_t kCentralSize = 46;
constexpr uint32_t kLocalSize = 30;
constexpr uint32_t kMaxName = 1024;

uint32_t U16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
} // namespace

CFileArchive::~CFileArchive()
{
    Close();
}

bool CFileArchive::Open(const std::string& path)
{
    Close();
    // A handle of our own: whoever named the file cannot close it under us.
    // Opened as a plain file even while an archive is active, so an archive
    // path is never looked up among members.
    if (!m_archive.OpenWindow(path, 0, CFileStream::kNoWindow))
        return false;
    m_path = path;
    if (!ReadDirectory())
    {
        Close();
        return false;
    }
    return true;
}

void CFileArchive::Close()
{
    m_archive.Close();
    m_directory.clear();
    m_path.clear();
    m_directoryStart = 0;
}

bool CFileArchive::ReadDirectory()
{
    m_directory.clear();
    m_directoryStart = 0;
    if (!m_archive.IsOpen() || m_archive.Failed())
        return false;

    // The end record is expected in the last 22 bytes: no archive comment.
    m_archive.Seek(0, CStream::kSeekEnd);
    const int32_t size = m_archive.Tell();
    if (m_archive.Failed() || size < int32_t(kEndSize))
        return false;
    const uint32_t endRecord = uint32_t(size) - kEndSize;
    uint8_t end[kEndSize];
    m_archive.Seek(int32_t(endRecord), CStream::kSeekStart);
    if (m_archive.Read(end, kEndSize) != kEndSize || m_archive.Failed())
        return false;
    if (U32(end) != kEndSignature || U16(end + 4) != 0 || U16(end + 6) != 0)
        return false;
    const uint32_t count = U16(end + 10);
    const uint32_t start = U32(end + 16);
    // Every header must fit between the directory's start and the end record.
    if (start > endRecord || uint64_t(count) * kCentralSize > endRecord - start)
        return false;

    // Built aside and installed only once every entry checks out.
    std::map<std::string, SEntry> directory;
    uint64_t pos = start;
    m_archive.Seek(int32_t(start), CStream::kSeekStart);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t header[kCentralSize];
        if (pos + kCentralSize > endRecord)
            return false;
        if (m_archive.Read(header, kCentralSize) != kCentralSize || m_archive.Failed())
            return false;
        if (U32(header) != kCentralSignature || U16(header + 10) != 0)
            return false;
        const uint32_t memberSize = U32(header + 24);
        const uint32_t nameLength = U16(header + 28);
        const uint32_t skip = U16(header + 30) + U16(header + 32);
        const uint32_t localHeader = U32(header + 42);
        if (U32(header + 20) != memberSize || nameLength == 0 || nameLength > kMaxName)
            return false;
        const uint64_t next = pos + kCentralSize + nameLength + skip;
        if (next > endRecord)
            return false;
        // A member's header and data lie before the directory.
        if (uint64_t(localHeader) + kLocalSize + memberSize > start)
            return false;
        char name[kMaxName];
        if (m_archive.Read(name, nameLength) != nameLength || m_archive.Failed())
            return false;
        if (skip > 0)
            m_archive.Seek(int32_t(skip), CStream::kSeekCurrent);
        if (m_archive.Failed())
            return false;
        // Kept under the name a lookup normalises to: a member stored as
        // "textures\\a.png" or "./a.png" is listed, so it must also open.
        SEntry& entry = directory[CFileSystem::NormalisePath(std::string(name, nameLength))];
        entry.localHeader = localHeader;
        entry.size = memberSize;
        entry.dataOffset = 0;
        pos = next;
    }
    m_directory.swap(directory);
    m_directoryStart = start;
    return true;
}

bool CFileArchive::OpenMember(const std::string& path, CFileStream& out)
{
    out.Close();
    if (!m_archive.IsOpen())
        return false;
    const auto it = m_directory.find(CFileSystem::NormalisePath(path));
    if (it == m_directory.end())
        return false;
    SEntry& entry = it->second;
    if (entry.dataOffset == 0)
    {
        uint8_t header[kLocalSize];
        m_archive.Seek(int32_t(entry.localHeader), CStream::kSeekStart);
        if (m_archive.Read(header, kLocalSize) != kLocalSize || m_archive.Failed())
            return false;
        if (U32(header) != kLocalSignature || U16(header + 8) != 0)
            return false;
        // The central directory's size is the one used: a writer that streams
        // its output leaves 0 here and records the size after the data.
        const uint32_t compressed = U32(header + 18);
        if (compressed != U32(header + 22) || (compressed != 0 && compressed != entry.size))
            return false;
        const uint64_t data = uint64_t(entry.localHeader) + kLocalSize + U16(header + 26) + U16(header + 28);
        if (data + entry.size > m_directoryStart)
            return false;
        entry.dataOffset = uint32_t(data);
    }
    return out.OpenWindow(m_path, entry.dataOffset, entry.size);
}

bool CFileArchive::HasMember(const std::string& path) const
{
    return m_directory.count(CFileSystem::NormalisePath(path)) != 0;
}

std::string CFileArchive::NextMember(const std::string& name, int wrap) const
{
    if (m_directory.empty())
        return std::string();
    auto it = m_directory.find(name);
    if (it == m_directory.end())
        return m_directory.begin()->first;
    if (++it != m_directory.end())
        return it->first;
    return wrap == 1 ? m_directory.begin()->first : std::string();
}
