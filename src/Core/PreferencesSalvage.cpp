// The values that still read in a damaged preferences file; see
// PreferencesSalvage.h.
#include "Core/PreferencesSalvage.h"

#include "Core/FileSystem.h"
#include "Core/Preferences.h"

#include <sys/stat.h>

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A name the writer can put back: no blanks, markup or control bytes.
bool IsNameByte(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u > 0x20 && u != 0x7f && c != '"' && c != '<' && c != '>' && c != '=' && c != '/' && c != '\'';
}

// A text the document can hold and the writer put back; a control byte
// other than a line break or a tab is damage, not something a setting says.
bool IsKeepableText(const std::string& text)
{
    if (text.size() > CPreferences::kMaxTextLength)
        return false;
    for (const char c : text)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '<' || c == '>' || u == 0x7f || (u < 0x20 && !IsBlank(c)))
            return false;
    }
    return true;
}
} // namespace

std::vector<std::pair<std::string, std::string>> CPreferencesSalvage::Scan(const std::string& bytes)
{
    std::vector<std::pair<std::string, std::string>> values;
    static const std::string kTag = "<preferences";
    size_t pos = bytes.find(kTag);
    if (pos == std::string::npos)
        return values;
    pos += kTag.size();
    const size_t n = bytes.size();
    if (pos < n && !IsBlank(bytes[pos]) && bytes[pos] != '>' && bytes[pos] != '/')
        return values; // another element whose name begins the same
    while (pos < n)
    {
        while (pos < n && IsBlank(bytes[pos]))
            ++pos;
        if (pos >= n || bytes[pos] == '>' || (bytes[pos] == '/' && pos + 1 < n && bytes[pos + 1] == '>'))
            break; // the end of the tag
        const size_t name = pos;
        while (pos < n && IsNameByte(bytes[pos]))
            ++pos;
        if (pos == name || pos + 1 >= n || bytes[pos] != '=' || bytes[pos + 1] != '"')
        {
            // Damage between values: what follows the next blank may read.
            while (pos < n && !IsBlank(bytes[pos]) && bytes[pos] != '>')
                ++pos;
            continue;
        }
        const size_t close = bytes.find('"', pos + 2);
        if (close == std::string::npos)
            break; // cut off inside a value
        std::string key = bytes.substr(name, pos - name);
        std::string text = bytes.substr(pos + 2, close - pos - 2);
        pos = close + 1;
        if (!IsKeepableText(text))
            continue;
        bool replaced = false;
        for (auto& [k, v] : values)
            if (k == key)
            {
                v = std::move(text);
                replaced = true;
                break;
            }
        if (!replaced)
            values.emplace_back(std::move(key), std::move(text));
    }
    return values;
}

bool CPreferencesSalvage::Read(const std::string& path, std::string& reason)
{
    m_values.clear();
    struct stat status = {};
    std::string bytes;
    if (stat(path.c_str(), &status) != 0 || !CFileSystem::ReadFileStart(path, kMaxBytes, bytes))
        return false;
    if (static_cast<unsigned long long>(status.st_size) > kMaxBytes)
        reason = "too large for a preferences file (" +
                 std::to_string(static_cast<unsigned long long>(status.st_size) >> 20) + " MB)";
    else if (bytes.find('\0') != std::string::npos)
        reason = "holds a NUL byte";
    m_values = Scan(bytes);
    return true;
}
