// What still reads in a preferences file that does not load: the values of
// its root tag that are whole (a name, "=", a quoted text the document can
// hold), and the true reason the file did not load. A NUL byte, a file cut
// short or a tail of garbage then costs the values it hit, not the player's
// results with them.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class CPreferencesSalvage
{
public:
    // The most of a file that is looked at; no preferences file comes near.
    static constexpr size_t kMaxBytes = size_t{16} << 20;

    // Reads what it can of `path`. `reason` comes in as the loader's and is
    // replaced when the bytes tell a truer one: a NUL byte (which the loader
    // takes for the end of its text and calls "cut off"), or a size no
    // preferences file has. False when nothing could be read at all.
    bool Read(const std::string& path, std::string& reason);

    // The root's values that still read, in file order; a name given twice
    // keeps its last value, as the loader does.
    const std::vector<std::pair<std::string, std::string>>& Values() const { return m_values; }

    // The same scan over bytes already read: the values of the first
    // "<preferences" tag, up to its end or the end of the bytes.
    static std::vector<std::pair<std::string, std::string>> Scan(const std::string& bytes);

private:
    std::vector<std::pair<std::string, std::string>> m_values;
};
