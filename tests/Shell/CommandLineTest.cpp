// The window position taken from the command line.
#include "Shell/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CommandLine, PositionArgumentsSplitAtEqualsSigns)
{
    const std::string longValue(100, '1');
    const struct
    {
        std::vector<const char*> arguments;
        std::string position;
    } cases[] = {
        {{"frogpond"}, ""},
        {{"frogpond", "position=10,20"}, "10,20"},
        {{"frogpond", "==position==10,20"}, "10,20"},      // empty pieces are skipped
        {{"frogpond", "position=10,20=30"}, "10,20"},      // the value ends at the next "="
        {{"frogpond", "position="}, ""},                   // no value
        {{"frogpond", "Position=1,2"}, ""},                // the name is exact
        {{"frogpond", "position=1,2", "position=3,4"}, "3,4"}, // the last one wins
        {{"frogpond", "position=1,2", "position="}, "1,2"},
        {{"frogpond", "other=5,6"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowPositionArgument(static_cast<int>(c.arguments.size()), c.arguments.data()), c.position)
            << c.arguments.back();

    const std::string tooLong = "position=" + longValue;
    const std::string longest = "position=" + longValue.substr(1);
    const char* arguments[] = {"frogpond", longest.c_str(), tooLong.c_str()};
    EXPECT_EQ(WindowPositionArgument(3, arguments), longValue.substr(1));
    EXPECT_EQ(WindowPositionArgument(0, nullptr), "");
}
