// One line on stderr for something the game goes on without: a document that
// did not load, a texture that is not there, a save that failed. Each line
// names the file and the reason. Tests catch the lines through a sink.
#pragma once

#include <string>
#include <string_view>

// Writes "frogpond: " + line to stderr (or hands the line to the sink). The
// line is said whole as OneLine gives it: a value from damaged data may hold
// a NUL or a line break.
void Warning(const std::string& line);
// The same, but only the first time for `key` in this run; true when said.
bool WarningOnce(const std::string& key, const std::string& line);

// The text with every control byte (below 0x20, and 0x7F) written as "\x"
// and two hex digits: a NUL cannot end it early nor a line break split it,
// and the bytes it stood for can still be read off.
std::string OneLine(std::string_view text);

// Receives every line instead of stderr while set; null restores stderr.
using WarningSink = void (*)(const std::string& line);
void SetWarningSink(WarningSink sink);
// Forgets which keys were said, so they are said again.
void ResetWarningsSaid();
