// File locations, path helpers and directory walks; see FileSystem.h.
#include "Core/FileSystem.h"

#include "Core/FileStream.h"

#include "Core/InstallDir.h"
#include "Core/Preferences.h"
#include "Core/Rules.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

REGISTER_SINGLETON(CFileSystem, "hanging", 50)

namespace
{
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}
} // namespace

std::string CFileSystem::RealPath(const std::string& path)
{
    char buffer[PATH_MAX];
    if (!realpath(path.c_str(), buffer))
        return std::string();
    return buffer;
}

CBase* CFileSystem::Init()
{
    const std::string install = InstallPath();
    m_dataRoot = install + "data";

    // A device keeps a copy of the preferences in its application-data area;
    // bring it over when the install directory has none.
    const std::string preferences = install + "preferences.xml";
    const std::string deviceCopy = PlatformAppDataPreferences();
    if (!Exists(preferences) && !deviceCopy.empty() && Exists(deviceCopy))
        CopyFileSafely(deviceCopy, preferences);

    // The preferences first, then the rules. Both read their documents
    // through this object, which is already the registered instance here.
    CPreferences::Get()->Load();
    CRules::Get()->Load();

    return this;
}

std::string CFileSystem::InstallPath() const
{
    return PlatformInstallDir();
}

std::string CFileSystem::ResolveLoadPath(const std::string& name, int code) const
{
    std::string candidates[2];
    int count = 0;
    switch (code)
    {
    case kLocData:
        candidates[count++] = m_dataRoot + "/" + name + ".xml";
        break;
    case kLocInstall:
        candidates[count++] = InstallPath() + name + ".xml";
        break;
    case kLocInstallThenData:
        candidates[count++] = InstallPath() + name + ".xml";
        candidates[count++] = m_dataRoot + "/" + name + ".xml";
        break;
    default:
        break;
    }
    for (int i = 0; i < count; ++i)
        if (Exists(candidates[i]))
            return candidates[i];
    return Exists(name) ? name : std::string();
}

std::string CFileSystem::ResolveSavePath(const std::string& name, int code) const
{
    switch (code)
    {
    case kLocData: return m_dataRoot + "/" + name + ".xml";
    case kLocInstall: return InstallPath() + name + ".xml";
    case kLocAsIs: return name;
    default: return std::string();
    }
}

bool CFileSystem::Exists(const std::string& path)
{
    if (path.empty())
        return false;
    // A named pipe (or a device) where a document should be is there, but
    // opening it would wait for a writer that never comes: it counts as
    // existing, unopened, and its loader then calls it no file.
    if (IsSpecialFile(path))
        return true;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

bool CFileSystem::IsSpecialFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool CFileSystem::ReadFileStart(const std::string& path, size_t maxBytes, std::string& bytes)
{
    bytes.clear();
    if (IsSpecialFile(path))
        return false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[65536];
    size_t got = 0;
    while (bytes.size() < maxBytes && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

const char* CFileSystem::UnreadableKind(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return nullptr;
    if (!S_ISREG(info.st_mode))
        return "not a file";
    return info.st_size == 0 ? "empty" : nullptr;
}

std::string CFileSystem::FileName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CFileSystem::DirectoryOf(const std::string& path)
{
    std::string resolved = RealPath(path);
    if (resolved.empty())
    {
        // The last component may not exist yet: resolve what holds it.
        const size_t slash = path.find_last_of("/\\");
        const std::string parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
        const std::string base = RealPath(parent);
        if (base.empty())
            return std::string();
        resolved = base == "/" ? "/" + last : base + "/" + last;
    }
    const size_t slash = resolved.find_last_of("/\\");
    return slash == std::string::npos ? resolved : resolved.substr(0, slash + 1);
}

std::vector<std::string> CFileSystem::ListFiles(const std::string& directory, std::vector<std::string>* others)
{
    std::vector<std::string> entries;
    DIR* dir = opendir(directory.empty() ? "./" : directory.c_str());
    if (!dir)
        return entries;
    while (const dirent* entry = readdir(dir))
    {
        if (entry->d_name[0] == '.')
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN)
        {
            // Some file systems do not fill in the type.
            struct stat info;
            const std::string full = directory + "/" + entry->d_name;
            if (lstat(full.c_str(), &info) != 0)
                continue;
            type = S_ISREG(info.st_mode) ? DT_REG : S_ISLNK(info.st_mode) ? DT_LNK : DT_UNKNOWN;
        }
        if (type == DT_REG || type == DT_LNK)
            entries.emplace_back(entry->d_name);
        else if (others)
            others->emplace_back(entry->d_name);
    }
    closedir(dir);

    // Directory order differs between file systems; the puzzle catalogue
    // needs the same order everywhere.
    std::sort(entries.begin(), entries.end());
    if (others)
        std::sort(others->begin(), others->end());
    return entries;
}

std::string CFileSystem::NextFile(const std::string& path, int wrap)
{
    const std::string name = FileName(path);
    const std::string prefix = path.substr(0, path.size() - name.size());
    // Walk the directory the caller named (symbolic links in the file's own
    // name must not send the walk to another directory).
    const std::vector<std::string> entries = ListFiles(prefix);
    if (entries.empty())
        return std::string();
    const auto it = std::find(entries.begin(), entries.end(), name);
    if (it == entries.end())
        return prefix + entries.front();
    if (it + 1 != entries.end())
        return prefix + *(it + 1);
    return wrap == 1 ? prefix + entries.front() : std::string();
}

std::string CFileSystem::NormalisePath(const std::string& path)
{
    std::string out;
    out.reserve(path.size());
    int dots = 0; // dots of the current segment; 3 marks an ordinary segment
    for (const char c : path)
    {
        if (!IsSeparator(c))
        {
            out += c;
            dots = c == '.' ? std::min(dots + 1, 3) : 3;
            continue;
        }
        if (dots == 1)
        {
            out.pop_back();
        }
        else if (dots == 2)
        {
            out.resize(out.size() - 2);
            // Now `out` ends behind the separator before ".." (or is empty);
            // drop the segment before that too, keeping a leading "/".
            if (!out.empty() && out != "/")
            {
                out.pop_back();
                const size_t slash = out.find_last_of('/');
                out.resize(slash == std::string::npos ? 0 : slash + 1);
            }
        }
        else
        {
            out += '/';
        }
        dots = 0;
    }
    return out;
}

bool CFileSystem::CopyFileSafely(const std::string& from, const std::string& to)
{
    FILE* source = std::fopen(from.c_str(), "rb");
    if (!source)
        return false;

    const std::string directory = to.substr(0, to.size() - FileName(to).size());
    std::string temp = directory + "." + FileName(to) + ".XXXXXX";
    const int fd = mkstemp(&temp[0]);
    if (fd < 0)
    {
        std::fclose(source);
        return false;
    }
    FILE* dest = fdopen(fd, "wb");
    if (!dest)
    {
        close(fd);
        std::remove(temp.c_str());
        std::fclose(source);
        return false;
    }

    bool ok = true;
    char buffer[8192];
    for (;;)
    {
        const size_t got = std::fread(buffer, 1, sizeof buffer, source);
        if (got > 0 && std::fwrite(buffer, 1, got, dest) != got)
        {
            ok = false;
            break;
        }
        if (got < sizeof buffer)
        {
            ok = !std::ferror(source);
            break;
        }
    }
    std::fclose(source);
    if (std::fflush(dest) != 0 || fsync(fileno(dest)) != 0)
        ok = false;
    if (std::fclose(dest) != 0)
        ok = false;
    // mkstemp makes the file private; a copied preferences file is ordinary.
    if (ok && chmod(temp.c_str(), 0644) != 0)
        ok = false;
    if (ok && std::rename(temp.c_str(), to.c_str()) != 0)
        ok = false;
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}

bool CFileSystem::WriteFileSafely(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp";
    {
        CFileStream file;
        if (!file.Open(temporary, CFileStream::kOpenWrite))
            return false;
        const bool written = file.Write(text.data(), text.size());
        if (!file.Close() || !written)
        {
            std::remove(temporary.c_str());
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}
