// Fuzz target of the ZIP reader: an archive file of arbitrary bytes opened,
// every member listed, opened and read to its end (alone and through the
// stream layer, as the game's loaders read them), with seeks inside members.
#include "FuzzTarget.h"

#include "Core/FileArchive.h"
#include "Core/FileStream.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Reads the member to its end; a member cannot hold more than the archive.
void ReadAll(CFileStream& stream, size_t archiveBytes)
{
    char buffer[256];
    size_t total = 0;
    for (;;)
    {
        const size_t got = stream.Read(buffer, sizeof buffer);
        if (got == 0 || stream.Failed())
            break;
        total += got;
        if (total > archiveBytes)
            std::abort();
    }
    const int32_t end = stream.Tell();
    stream.Seek(end / 2, CStream::kSeekStart);
    stream.Read(buffer, 1);
    stream.Seek(-1, CStream::kSeekEnd);
    stream.Read(buffer, 2);
    stream.Seek(3, CStream::kSeekCurrent);
    stream.Tell();
}
} // namespace

FROG_FUZZ_TARGET(FileArchive)
{
    const std::string& dir = Fuzz::UseScratchInstall();
    const std::string path = Fuzz::WriteFile(dir + "fuzz-archive.zip", data, size);
    if (path.empty())
        return 0;

    {
        CFileArchive archive;
        if (archive.Open(path))
        {
            std::string name = archive.NextMember(std::string(), 0);
            size_t listed = 0;
            while (!name.empty())
            {
                if (++listed > archive.CountMembers())
                    std::abort(); // the listing must end
                if (!archive.HasMember(name))
                    std::abort();
                CFileStream member;
                if (archive.OpenMember(name, member))
                    ReadAll(member, size);
                name = archive.NextMember(name, 0);
            }
            archive.NextMember("no such member", 1);
        }
    }

    // As the game's loaders see it: the archive singleton answers every open.
    // Only a member the archive itself opens is read this way: a stream open
    // the archive cannot serve falls back to a plain file of that name, which
    // would read this machine's files instead of the input.
    if (CFileArchive::Get()->Open(path))
    {
        const std::string first = CFileArchive::Get()->NextMember(std::string(), 1);
        CFileStream probe;
        CFileStream stream;
        if (!first.empty() && CFileArchive::Get()->OpenMember(first, probe) &&
            stream.Open(first, CFileStream::kOpenRead))
            ReadAll(stream, size);
    }
    CFileArchive::Factory(false);
    std::remove(path.c_str());
    return 0;
}
