// Warnings on stderr; see Warning.h.
#include "Core/Warning.h"

#include <cstdio>
#include <set>

namespace
{
WarningSink s_sink = nullptr;

// Built on the first call, so a warning from another file's static initialiser finds the set
// ready.
std::set<std::string>& Said()
{
    static std::set<std::string> said;
    return said;
}
} // namespace

std::string OneLine(std::string_view text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        // Where char is signed, UTF-8 bytes from 0x80 up would compare as negative and be escaped;
        // as unsigned they pass unchanged.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F)
        {
            out += c;
            continue;
        }
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    return out;
}

void Warning(const std::string& line)
{
    const std::string whole = OneLine(line);
    if (s_sink)
    {
        // The sink gets the escaped line without the prefix or the final line break.
        s_sink(whole);
        return;
    }
    const std::string out = "frogpond: " + whole + "\n";
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

bool WarningOnce(const std::string& key, const std::string& line)
{
    // The key alone decides: a repeat is dropped even when its line differs.
    if (!Said().insert(key).second)
        return false;
    Warning(line);
    return true;
}

void SetWarningSink(WarningSink sink)
{
    s_sink = sink;
}

void ResetWarningsSaid()
{
    Said().clear();
}
