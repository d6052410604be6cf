// Reads files out of one ZIP archive whose members are stored uncompressed.
// While the archive singleton exists, CFileStream::Open in read mode asks it
// first, so a reader never knows whether its file came from the archive.
#pragma once

#include "Core/Base.h"
#include "Core/FileStream.h"
#include "Core/Singleton.h"

#include <cstdint>
#include <map>
#include <string>

class CFileArchive : public CBase, public CSingleton<CFileArchive>
{
public:
    CFileArchive() = default;
    ~CFileArchive() override;

    // Opens the archive file with a handle of its own and reads its directory.
    // On failure the archive is closed and its directory empty.
    bool Open(const std::string& path);
    void Close();
    // Reads the directory of the open archive; on failure it stays empty.
    bool ReadDirectory();

    // Opens the member named by the path (after NormalisePath; names compare
    // byte-wise and case-sensitively) into `out`, which then reads, seeks and
    // tells within the member only. The member stream has a file handle of its
    // own, so it outlives the archive and reads independently of other members.
    // On failure `out` is closed.
    bool OpenMember(const std::string& path, CFileStream& out);

    bool HasMember(const std::string& path) const;
    // The member name after `name` in byte order; the first one when `name` is
    // no member; empty after the last (or the first again when `wrap` is 1).
    std::string NextMember(const std::string& name, int wrap) const;
    size_t CountMembers() const { return m_directory.size(); }

private:
    struct SEntry
    {
        uint32_t localHeader = 0;
        uint32_t size = 0;        // from the central directory
        uint32_t dataOffset = 0;  // 0 until the local header has been checked
    };

    std::string m_path;
    CFileStream m_archive;
    uint32_t m_directoryStart = 0;  // members' data must end before this
    std::map<std::string, SEntry> m_directory;
};
