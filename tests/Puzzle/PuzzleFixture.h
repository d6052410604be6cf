// A puzzle on a scratch install: the build's own rules, texts, frog and move
// table copied into an empty data folder, the frame clock at 0, and every
// puzzle hook recording what the puzzle asked of the parts above it.
#pragma once

#include "Core/Delay.h"
#include "Core/Dictionary.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Puzzle/MoveMap.h"
#include "Puzzle/Puzzle.h"
#include "Puzzle/Skeleton.h"

#include "InstallDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

inline void ReleasePuzzleSingletons()
{
    CPuzzle::Factory(false);
    CMoveMap::Factory(false);
    CDictionary::Factory(false);
    CDelay::Factory(false);
    CGame::Factory(false);
}

class PuzzleFixture : public ::testing::Test
{
protected:
    static inline const std::string kBuilt = FROG_TEST_DATA_DIR;

    void SetUp() override
    {
        namespace fs = std::filesystem;
        ASSERT_FALSE(m_dir.Path().empty());
        fs::create_directories(m_dir.File("data/species"));
        fs::create_directories(m_dir.File("data/puzzle"));
        for (const char* file : {"rules.xml", "text.xml", "movemap.mvm", "species/green.xml"})
            fs::copy_file(kBuilt + "/" + file, m_dir.File(std::string("data/") + file));
        CFrameClock::SetTicks(0);
        CPuzzle::Hooks() = CPuzzleHooks();
        CPuzzleHooks& hooks = CPuzzle::Hooks();
        hooks.setActionEnabled = [this](const char* action, bool on) {
            (std::string(action) == "back" ? back : redo) = on;
        };
        hooks.recordResult = [this](const std::string& name, const CPuzzleResult& result, int) {
            results.push_back(result);
            log.push_back("record " + name);
        };
        hooks.winReward = [this] { log.push_back("reward"); };
        hooks.nameAfter = [this](const std::string&) { return next; };
        CDictionary::Get()->Load();
        puzzle = CPuzzle::Get();
    }

    void TearDown() override
    {
        CPuzzle::Hooks() = CPuzzleHooks();
        ReleasePuzzleSingletons();
    }

    // A puzzle document in the scratch data folder.
    void WritePuzzle(const std::string& name, const std::string& text)
    {
        m_dir.Write("data/puzzle/" + name + ".xml", text);
    }
    // A puzzle of the built set, copied in.
    void CopyPuzzle(const std::string& name)
    {
        std::filesystem::copy_file(kBuilt + "/puzzle/" + name + ".xml", m_dir.File("data/puzzle/" + name + ".xml"),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // A puzzle of the built set, copied in, loaded and begun at its start.
    void StartPuzzle(const std::string& name)
    {
        CopyPuzzle(name);
        ASSERT_TRUE(puzzle->Load(name));
        puzzle->Restore(0);
    }

    CInstallDir m_dir{"frogpuzzle", [] { ReleasePuzzleSingletons(); }};
    CPuzzle* puzzle = nullptr;
    bool back = false;
    bool redo = false;
    std::string next;
    std::vector<CPuzzleResult> results;
    std::vector<std::string> log;
};

// The skeleton's feet put on a stance's cells, as a drag leaves them.
inline void PutFeet(CSkeleton& skeleton, CPose pose, const Vector2<float>& nudge = Vector2<float>())
{
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        CJoint* joint = skeleton.GetJoint(static_cast<int>(foot));
        const Vector2<int> c = pose.GetCell(foot);
        joint->position = joint->settled = Vector2<float>(static_cast<float>(c.x), static_cast<float>(c.y)) + nudge;
    }
}
