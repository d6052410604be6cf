// The program's command line. Its one argument, "position=X,Y", places the
// window: each argument is split at "=" as strtok splits it (empty pieces are
// skipped and the value ends at the next "="); a value longer than 99
// characters is ignored, and the last argument that names a position wins.
#pragma once

#include <string>

// The value of the last usable "position" argument; empty when there is none.
std::string WindowPositionArgument(int argc, const char* const* argv);
