// The global interface values: later values replace earlier ones, and the
// pane code's listener hears every change.
#include "Core/InterfaceValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::pair<std::string, int>> s_heard;
void Hear(const std::string& name, int value) { s_heard.emplace_back(name, value); }
} // namespace

TEST(InterfaceValuesTest, RecordsReplacesAndTellsTheListener)
{
    int value = 0;
    EXPECT_FALSE(CInterfaceValues::Find("test-never-set", &value));
    EXPECT_EQ(CInterfaceValues::Get("test-never-set", 7), 7);

    // The panes' own listener is put back afterwards.
    const CInterfaceValues::Listener panes = CInterfaceValues::GetListener();
    EXPECT_NE(panes, nullptr);
    CInterfaceValues::SetListener(&Hear);
    CInterfaceValues::Set("test-value", 1);
    CInterfaceValues::Set("test-value", 0);
    CInterfaceValues::SetListener(nullptr);
    CInterfaceValues::Set("test-value", 5);
    CInterfaceValues::SetListener(panes);

    ASSERT_TRUE(CInterfaceValues::Find("test-value", &value));
    EXPECT_EQ(value, 5);
    const std::vector<std::pair<std::string, int>> expected = {{"test-value", 1}, {"test-value", 0}};
    EXPECT_EQ(s_heard, expected);
}
