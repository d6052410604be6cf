// Where the game's files live: the install directory, the data root under it
// and the preferences file; the resolution of document names to files by
// location code; and the small path and directory helpers the loaders share.
#pragma once

#include "Core/Base.h"
#include "Core/Singleton.h"

#include <string>
#include <vector>

class CFileSystem : public CBase, public CSingleton<CFileSystem>
{
public:
    // Location codes: where a document named N is looked for (a load also
    // tries N itself last) and where it is saved.
    enum
    {
        kLocData = 0,            // data root + "/" + N + ".xml"
        kLocInstall = 1,         // install directory + N + ".xml"
        kLocInstallThenData = 2, // load: install directory, then data root; save: refused
        kLocAsIs = 3,            // N unchanged, no extension added
    };

    CBase* Init() override;

    const std::string& GetDataRoot() const { return m_dataRoot; }
    std::string InstallPath() const;
    bool InstallPathExists() const { return true; }

    // The first existing file for a load of `name`, or empty when none exists.
    std::string ResolveLoadPath(const std::string& name, int code) const;
    // The one file a save of `name` writes, or empty when the code refuses.
    std::string ResolveSavePath(const std::string& name, int code) const;

    // True when the path can be opened for reading, or is a special file
    // (see IsSpecialFile), which is there but never opened.
    static bool Exists(const std::string& path);
    // Whether something other than a plain file or a directory stands at the
    // path: a named pipe, a socket or a device, whose opening or reading can
    // wait for ever.
    static bool IsSpecialFile(const std::string& path);
    // Reads the file's bytes into `bytes`, stopping once at least `maxBytes`
    // are read (a larger file is read that far). False for a special file,
    // one that cannot be opened, or a read that failed.
    static bool ReadFileStart(const std::string& path, size_t maxBytes, std::string& bytes);
    // What stands at the path when it is no document at all: "not a file" (a
    // directory, a device) or "empty"; null when it may be one. An archive
    // member has no plain file behind it and is judged by its bytes alone.
    static const char* UnreadableKind(const std::string& path);
    // The part behind the last "/" or "\", or the whole path.
    static std::string FileName(const std::string& path);
    // The absolute path with every link and "." or ".." resolved; empty when
    // the path leads nowhere.
    static std::string RealPath(const std::string& path);
    // The absolute directory of the path with its trailing separator; the last
    // component need not exist. Empty when nothing could be resolved.
    static std::string DirectoryOf(const std::string& path);
    // The names of the regular files and symbolic links of a directory whose
    // names do not begin with ".", in byte-wise order; empty when the
    // directory cannot be read. `others`, when given, receives the names of
    // the other entries (folders, pipes, devices), in the same order.
    static std::vector<std::string> ListFiles(const std::string& directory,
                                              std::vector<std::string>* others = nullptr);
    // The file after the path's file in its directory, in byte-wise name order
    // (regular files and symbolic links whose names do not begin with ".").
    // A path naming no entry gives the first one; after the last entry the
    // result is empty, or the first entry when `wrap` is 1.
    static std::string NextFile(const std::string& path, int wrap);
    // The puzzle catalogue's name for the same walk.
    static std::string NextDirectoryEntry(const std::string& path, int wrap) { return NextFile(path, wrap); }
    // "\" becomes "/", "." segments go, ".." removes the segment before it.
    static std::string NormalisePath(const std::string& path);

    // Copies `from` to `to` through a temporary file beside `to`, renamed into
    // place only once every byte is written; on failure nothing is left.
    static bool CopyFileSafely(const std::string& from, const std::string& to);
    // Writes the text to `path` through "<path>.tmp", renamed into place only
    // once every byte is written and closed; on failure nothing is left.
    static bool WriteFileSafely(const std::string& path, const std::string& text);

private:
    std::string m_dataRoot = ".";
};
