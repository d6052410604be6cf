// Replays every kept input of every loader's fuzz corpus through its target,
// so that the sanitizers of the unit-test build check each one on every run:
// an input that once broke a loader stays a test for good. Also checks that
// every target has a corpus and every corpus a target.
//
// Built into both test programs: each replays the targets linked into it
// (the display-free loaders' in core_tests, the rest in unit_tests) and knows
// the names the other one replays, so that no target goes unreplayed.
#include "FuzzTarget.h"

#include "InstallDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const char* const kTargets[] = {
    "Buttons", "Daisy", "FileArchive", "FontDescription", "Image", "Keyboard", "Markup", "MoveMapBinary",
    "MoveMapDocument", "Particles", "Petals", "Pond", "Preferences", "Puzzle", "PuzzleRecord", "Rules", "Skeleton",
    "Sliders", "Sound", "Species", "XmlNode", "XmlReader",
};

#ifndef FROG_FUZZ_ELSEWHERE
#define FROG_FUZZ_ELSEWHERE ""
#endif

// The targets of kTargets linked into this program.
std::vector<const char*> TargetsHere()
{
    std::vector<const char*> here;
    for (const char* name : kTargets)
        if (FindFuzzTarget(name))
            here.push_back(name);
    return here;
}

// The targets the other test program replays.
std::vector<std::string> TargetsElsewhere()
{
    std::vector<std::string> names;
    std::string list = FROG_FUZZ_ELSEWHERE;
    size_t start = 0;
    while (start < list.size())
    {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::string CorpusRoot()
{
    return std::string(FROG_TEST_SOURCE_DIR) + "/../fuzz/corpus";
}

class FuzzCorpus : public ::testing::TestWithParam<const char*>
{
protected:
    // Whatever an earlier test left points at its own directory; the targets
    // build the file system anew over their scratch directory.
    void SetUp() override { ReleaseFileSingletons(); }
    void TearDown() override
    {
        ReleaseFileSingletons();
        Fuzz::RemoveScratchInstall();
        PlatformSetInstallDir("");
    }
};

TEST_P(FuzzCorpus, EveryKeptInputRuns)
{
    const std::string name = GetParam();
    const FuzzFunction target = FindFuzzTarget(name);
    ASSERT_NE(target, nullptr) << "no fuzz target " << name;

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusRoot() + "/" + name))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "empty corpus for " << name;

    for (const std::filesystem::path& file : files)
    {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A null pointer for no bytes, as libFuzzer may pass.
        EXPECT_EQ(target(bytes.empty() ? nullptr : bytes.data(), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Loaders, FuzzCorpus, ::testing::ValuesIn(TargetsHere()),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(FuzzCorpusLayout, EveryCorpusHasATarget)
{
    for (const auto& entry : std::filesystem::directory_iterator(CorpusRoot()))
    {
        if (!entry.is_directory())
            continue;
        const std::string name = entry.path().filename().string();
        EXPECT_NE(std::find_if(std::begin(kTargets), std::end(kTargets), [&](const char* t) { return name == t; }),
                  std::end(kTargets))
            << "corpus " << name << " has no target in this test";
    }
}

TEST(FuzzCorpusLayout, EveryTargetIsReplayedByOneProgram)
{
    const std::vector<std::string> elsewhere = TargetsElsewhere();
    for (const char* name : kTargets)
    {
        const bool here = FindFuzzTarget(name) != nullptr;
        const bool there = std::find(elsewhere.begin(), elsewhere.end(), name) != elsewhere.end();
        EXPECT_TRUE(here != there) << "fuzz target " << name << (here ? " is linked into both test programs"
                                                                      : " is linked into neither test program");
    }
    for (const std::string& name : elsewhere)
        EXPECT_NE(std::find_if(std::begin(kTargets), std::end(kTargets), [&](const char* t) { return name == t; }),
                  std::end(kTargets))
            << "fuzz target " << name << " is not in this test's list";
}
} // namespace
