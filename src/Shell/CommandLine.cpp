// Reading the command line; see CommandLine.h.
#include "Shell/CommandLine.h"

// Scans the arguments from first to last and overwrites the result on each match, so a later one
// replaces an earlier one.
std::string WindowPositionArgument(int argc, const char* const* argv)
{
    std::string position;
    for (int i = 0; i < argc; ++i)
    {
        // A null array or entry reads as empty text, which yields no pieces.
        const std::string argument = argv && argv[i] ? argv[i] : "";
        std::string pieces[2];
        int count = 0;
        size_t at = 0;
        while (count < 2 && at < argument.size())
        {
            const size_t start = argument.find_first_not_of('=', at);
            if (start == std::string::npos)
                break;
            // "position==10,20=5" gives "position" and "10,20"; the loop stops before the 5.
            const size_t stop = argument.find('=', start);
            pieces[count++] = argument.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
            at = stop == std::string::npos ? argument.size() : stop;
        }
        if (count == 2 && pieces[0] == "position" && pieces[1].size() <= 99)
            position = pieces[1];
    }
    return position;
}
