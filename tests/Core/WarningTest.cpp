// Warning lines are said whole and on one line, whatever bytes the damaged
// data put in the values they quote.
#include "Core/NumberReader.h"
#include "Core/Warning.h"

#include "WarningLines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace std::string_literals;

TEST(Warning, ControlBytesAreEscapedOnStderrAndThroughTheSink)
{
    const std::string line = "fonts/sans.fnt: page \"\0\0x\n\ty\x7f\x1b\xc3\xa9\\\""s;
    const std::string escaped = "fonts/sans.fnt: page \"\\x00\\x00x\\x0a\\x09y\\x7f\\x1b\xc3\xa9\\\"";
    EXPECT_EQ(OneLine(line), escaped);

    {
        CWarningLines lines;
        Warning(line);
        WarningOnce("key", line);
        EXPECT_EQ(lines.Get(), (std::vector<std::string>{escaped, escaped}));
    }

    // On stderr the line is written whole, not cut at its first NUL.
    std::FILE* capture = std::tmpfile();
    ASSERT_NE(capture, nullptr);
    std::fflush(stderr);
    const int saved = dup(fileno(stderr));
    ASSERT_GE(saved, 0);
    ASSERT_GE(dup2(fileno(capture), fileno(stderr)), 0);
    Warning(line);
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    std::rewind(capture);
    std::string said(256, '\0');
    said.resize(std::fread(said.data(), 1, said.size(), capture));
    std::fclose(capture);
    EXPECT_EQ(said, "frogpond: " + escaped + "\n");
}

// A quoted value is escaped too: it also reaches the line that stops the
// game, which is not said through Warning. Long values are cut first.
TEST(Warning, QuotedValuesAreEscapedAndCut)
{
    EXPECT_EQ(CNumberReader::Quoted("1\0\r\n"s), "\"1\\x00\\x0d\\x0a\"");
    EXPECT_EQ(CNumberReader::Quoted(std::string(39, 'x') + "\x01yz"), "\"" + std::string(39, 'x') + "\\x01...\"");
    EXPECT_EQ(CNumberReader::Quoted(""), "\"\"");
}
} // namespace
