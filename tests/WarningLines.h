// Catches the warning lines the code under test says (instead of stderr)
// while the object lives, and forgets which "once" warnings were said, so
// each test hears its own.
#pragma once

#include "Core/Warning.h"

#include <string>
#include <vector>

class CWarningLines
{
public:
    CWarningLines()
    {
        Lines().clear();
        ResetWarningsSaid();
        SetWarningSink(&Catch);
    }
    ~CWarningLines()
    {
        SetWarningSink(nullptr);
        ResetWarningsSaid();
    }
    CWarningLines(const CWarningLines&) = delete;
    CWarningLines& operator=(const CWarningLines&) = delete;

    const std::vector<std::string>& Get() const { return Lines(); }
    // Takes the lines said so far.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(Lines());
        return taken;
    }

private:
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Catch(const std::string& line) { Lines().push_back(line); }
};
