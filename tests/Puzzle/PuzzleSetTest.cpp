// Our generated puzzle set, as the game plays it: every puzzle loads through
// CPuzzle::Load, its stored solution replayed through the skeleton and the
// commit path wins in exactly par moves, and a breadth-first search over the
// moves the commit path accepts finds no shorter way. Also the set's shape:
// its file names and titles, its range of pars, no two puzzles alike, and its
// bytes pinned.
#include "PuzzleFixture.h"

#include "PuzzleGenerator.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_set>

namespace
{
std::vector<std::string> SetNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(FROG_TEST_DATA_DIR) + "/puzzle"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The stances the commit path accepts from `from`. A step is legal only onto
// a cell the foot can reach, so the reach lists give every candidate; the
// puzzle's own rule decides each.
void LegalSteps(const CPuzzle& puzzle, CPose from, std::vector<CPose>& out)
{
    out.clear();
    std::vector<Vector2<float>> cells;
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        CMoveMap::Get()->GetReachableCells(from, static_cast<int>(foot), cells);
        for (const Vector2<float>& cell : cells)
        {
            if (cell.x < 0 || cell.x > 7 || cell.y < 0 || cell.y > 7)
                continue;
            CPose next = from;
            next.SetCell(foot, Vector2<int>(static_cast<int>(cell.x), static_cast<int>(cell.y)));
            if (next != from && std::find(out.begin(), out.end(), next) == out.end() &&
                puzzle.IsLegalStep(from, next))
                out.push_back(next);
        }
    }
}

// The set in shards, so that the test runner spreads them over its jobs.
constexpr int kShards = 8;

uint64_t Fnv1a(uint64_t hash, const std::string& bytes)
{
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}
} // namespace

TEST(PuzzleSet, NamesRunOnFromPuzzle1000AndNothingElse)
{
    const std::vector<std::string> names = SetNames();
    ASSERT_GE(names.size(), 100u);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], "puzzle" + std::to_string(1000 + i) + ".xml");
}

class PuzzleSetPlay : public PuzzleFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P(PuzzleSetPlay, EveryPuzzleIsWonInParMovesAndNoFewer)
{
    const std::vector<std::string> names = SetNames();
    std::vector<CPose> steps;
    for (size_t index = static_cast<size_t>(GetParam()); index < names.size(); index += kShards)
    {
        const std::string& file = names[index];
        const std::string name = file.substr(0, file.size() - 4);
        SCOPED_TRACE(name);
        CopyPuzzle(name);
        results.clear();
        ASSERT_TRUE(puzzle->Load(name));
        puzzle->Restore(0);
        const std::vector<CPose> solution = puzzle->GetSolution();
        const int par = puzzle->GetPar();
        ASSERT_EQ(solution.size(), static_cast<size_t>(par) + 1);
        ASSERT_EQ(solution.front(), puzzle->GetStart());
        ASSERT_EQ(solution.back(), puzzle->GetGoal());
        EXPECT_NEAR(puzzle->GetDifficulty(), static_cast<float>(index + 1) / static_cast<float>(names.size()), 1e-5);

        // Played as a player plays it: the feet put down on the next step's
        // knobs, and the skeleton committed.
        CSkeleton& skeleton = *puzzle->GetSkeleton();
        for (size_t i = 1; i < solution.size(); ++i)
        {
            PutFeet(skeleton, solution[i], Vector2<float>(0.05f, -0.05f));
            ASSERT_TRUE(puzzle->CommitMove(skeleton)) << "step " << i << " " << solution[i].Format();
        }
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].moves, par);
        EXPECT_TRUE(puzzle->IsSolved());

        // Nothing shorter: breadth first to par - 1 moves never meets the goal.
        std::unordered_set<uint32_t> seen = {puzzle->GetStart().Value()};
        std::vector<CPose> layer = {puzzle->GetStart()};
        for (int depth = 1; depth < par && !layer.empty(); ++depth)
        {
            std::vector<CPose> nextLayer;
            for (CPose from : layer)
            {
                LegalSteps(*puzzle, from, steps);
                for (CPose to : steps)
                    if (seen.insert(to.Value()).second)
                    {
                        ASSERT_NE(to, puzzle->GetGoal()) << "reached in " << depth << " moves";
                        nextLayer.push_back(to);
                    }
            }
            layer.swap(nextLayer);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, PuzzleSetPlay, ::testing::Range(0, kShards));

TEST_F(PuzzleFixture, ParsRunFromEasyToHard)
{
    std::map<int, int> pars;
    for (const std::string& file : SetNames())
    {
        const std::string name = file.substr(0, file.size() - 4);
        CopyPuzzle(name);
        ASSERT_TRUE(puzzle->Load(name));
        ++pars[puzzle->GetPar()];
    }
    EXPECT_LE(pars.begin()->first, 4);
    EXPECT_GE(pars.rbegin()->first, 18);
}

TEST_F(PuzzleFixture, EveryPuzzleHasANameOfItsOwn)
{
    // As the player reads them: the titles the loaded puzzles show.
    std::map<std::string, std::string> seen;
    for (const std::string& file : SetNames())
    {
        const std::string name = file.substr(0, file.size() - 4);
        CopyPuzzle(name);
        ASSERT_TRUE(puzzle->Load(name));
        const std::string title = puzzle->GetTitle();
        EXPECT_NE(title, name) << "untitled";
        const auto [at, fresh] = seen.insert({title, name});
        EXPECT_TRUE(fresh) << name << " and " << at->second << " are both \"" << title << "\"";
    }
}

TEST_F(PuzzleFixture, EveryFrogIsASpeciesWeShip)
{
    // A species without its document would leave the frog unloaded; and the
    // set is meant to show every frog we draw.
    std::set<std::string> species;
    for (const std::string& file : SetNames())
    {
        const std::string name = file.substr(0, file.size() - 4);
        CopyPuzzle(name);
        ASSERT_TRUE(puzzle->Load(name));
        const std::string path = std::string(FROG_TEST_DATA_DIR) + "/species/" + puzzle->GetSpecies() + ".xml";
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << name << ": " << path;
        species.insert(puzzle->GetSpecies());
    }
    EXPECT_EQ(species, (std::set<std::string>{"d-azureus", "green"}));
}

TEST_F(PuzzleFixture, NoTwoPuzzlesAreAlike)
{
    // Alike: the same knobs, start and goal, wherever on the board they lie,
    // or mirrored left to right.
    std::map<std::string, std::string> seen;
    for (const std::string& file : SetNames())
    {
        const std::string name = file.substr(0, file.size() - 4);
        CopyPuzzle(name);
        ASSERT_TRUE(puzzle->Load(name));
        int minX = 8, minY = 8, maxX = 0;
        for (const auto& entry : puzzle->GetKnobs())
        {
            minX = std::min(minX, entry.first.x);
            minY = std::min(minY, entry.first.y);
            maxX = std::max(maxX, entry.first.x);
        }
        std::string keys[2];
        for (int mirrored = 0; mirrored < 2; ++mirrored)
        {
            auto place = [&](Vector2<int> c) {
                return Vector2<int>(mirrored ? maxX - c.x : c.x - minX, c.y - minY);
            };
            std::set<std::pair<int, int>> knobs;
            for (const auto& entry : puzzle->GetKnobs())
            {
                const Vector2<int> c = place(entry.first);
                knobs.insert({c.y, c.x});
            }
            std::ostringstream key;
            for (const auto& k : knobs)
                key << k.second << "," << k.first << ";";
            for (CPose pose : {puzzle->GetStart(), puzzle->GetGoal()})
                for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
                {
                    const Vector2<int> c = place(pose.GetCell(mirrored ? foot ^ 1u : foot));
                    key << "|" << c.x << "," << c.y;
                }
            keys[mirrored] = key.str();
        }
        const std::string key = std::min(keys[0], keys[1]);
        const auto [at, fresh] = seen.insert({key, name});
        EXPECT_TRUE(fresh) << name << " is " << at->second;
    }
}

TEST(PuzzleSet, TheSetIsPinned)
{
    // The set is computed from the rig and the move table: a change to either
    // must change this on purpose.
    uint64_t hash = 1469598103934665603ull;
    size_t count = 0;
    for (const std::string& file : SetNames())
    {
        std::ifstream in(std::string(FROG_TEST_DATA_DIR) + "/puzzle/" + file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        hash = Fnv1a(hash, text.str());
        ++count;
    }
    EXPECT_EQ(count, 120u);
    EXPECT_EQ(hash, 12782396788357298398ull);

    // The first puzzles' tutorials are made from their solutions.
    uint64_t tutorials = 1469598103934665603ull;
    for (const char* name : {"puzzle1000", "puzzle1001", "puzzle1002"})
    {
        std::ifstream in(std::string(FROG_TEST_DATA_DIR) + "/tutorial/" + name + ".xml", std::ios::binary);
        ASSERT_TRUE(in.good()) << name;
        std::stringstream text;
        text << in.rdbuf();
        tutorials = Fnv1a(tutorials, text.str());
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::string(FROG_TEST_DATA_DIR) + "/tutorial"),
                            std::filesystem::directory_iterator()),
              3);
    EXPECT_EQ(tutorials, 14674295233774306620ull);
}
