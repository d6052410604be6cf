// Our generated frog: the species document and both forms of the move table
// that the build writes, checked against the generator's own rules and against
// what the game computes from them at run time.
#include "Core/MersenneTwister.h"
#include "FrogData.h"
#include "MoveTableBuilder.h"
#include "Puzzle/MoveMap.h"
#include "Puzzle/Skeleton.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>

namespace
{
const std::string kDataDir = FROG_TEST_DATA_DIR;

class FrogDataTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_binary = new CMoveMap;
        s_binary->LoadBinary(kDataDir + "/movemap.mvm");
    }
    static void TearDownTestSuite()
    {
        s_binary->Release();
        s_binary = nullptr;
    }
    static CMoveMap* s_binary;
};
CMoveMap* FrogDataTest::s_binary = nullptr;

// 64-bit FNV-1a of a file's bytes; 0 when it cannot be read.
uint64_t HashFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;
    uint64_t hash = 0xcbf29ce484222325ull;
    for (auto it = std::istreambuf_iterator<char>(in); it != std::istreambuf_iterator<char>(); ++it)
        hash = (hash ^ static_cast<uint8_t>(*it)) * 0x100000001b3ull;
    return hash;
}
} // namespace

// The rules are computed, so a change to the rig, the skeleton's solver or the
// builder changes what the player can do. These figures make every such change
// a deliberate edit here: when one is meant, play it, then put the new figures
// in.
TEST_F(FrogDataTest, GeneratedRulesArePinned)
{
    size_t moves = 0;
    for (const auto& [stance, entry] : s_binary->GetTable())
        for (const std::vector<CPose>& reach : entry.reach)
            moves += reach.size();
    EXPECT_EQ(s_binary->GetTable().size(), 443u) << "stances";
    EXPECT_EQ(moves, 5580u) << "moves";

    struct Pin
    {
        const char* file;
        uint64_t hash;
    };
    const Pin pins[] = {
        {"movemap.mvm", 0x334485739a32cfbbull},
        {"movemap.xml", 0xf406430757476330ull},
        {"species/green.xml", 0xdbdef7c27f301767ull},
        {"species/d-azureus.xml", 0x17c3a3e9a3361c99ull},
    };
    for (const Pin& pin : pins)
        EXPECT_EQ(HashFile(kDataDir + "/" + pin.file), pin.hash) << std::hex << pin.file << " hashes to 0x"
                                                                  << HashFile(kDataDir + "/" + pin.file);
}

TEST_F(FrogDataTest, BothFormsLoadAndAgreeEntryByEntry)
{
    CMoveMap document;
    ASSERT_TRUE(document.StreamXml(kDataDir + "/movemap.xml"));
    const CMoveMap::Table& a = s_binary->GetTable();
    const CMoveMap::Table& b = document.GetTable();
    ASSERT_FALSE(a.empty());
    EXPECT_LT(a.size(), CMoveMap::kMaxEntries);
    ASSERT_EQ(a.size(), b.size());
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
    {
        ASSERT_EQ(i->first, j->first);
        for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
            EXPECT_EQ(i->second.reach[foot], j->second.reach[foot]) << i->first.Format();
        EXPECT_EQ(i->second.rest, j->second.rest) << i->first.Format();
    }
}

TEST_F(FrogDataTest, StancesAreLegalAndRestShapesStandOnTheirCells)
{
    CRefPtr<CSkeleton> rig = CSkeleton::Create(kDataDir + "/species/green.xml");
    ASSERT_EQ(rig->GetFootCount(), 4u);
    // How far the feet stand apart at rest, from hand to foot.
    const float restHeight = rig->GetJoint(2)->position.y - rig->GetJoint(0)->position.y;
    int tallest = 0;
    for (const auto& [key, entry] : s_binary->GetTable())
    {
        SCOPED_TRACE(key.Format());
        for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
            tallest = std::max(tallest, key.GetCell(foot).y);
        EXPECT_EQ(key.Normalised(), key);
        EXPECT_TRUE(key.AllDistinct());
        EXPECT_LT(std::max(key.GetCell(0).y, key.GetCell(1).y), std::min(key.GetCell(2).y, key.GetCell(3).y));
        EXPECT_LT(key.GetCell(0).x, key.GetCell(1).x);
        EXPECT_LT(key.GetCell(2).x, key.GetCell(3).x);
        ASSERT_EQ(entry.rest.size(), static_cast<size_t>(rig->GetJointCount()));
        for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
            EXPECT_EQ(entry.rest[foot], Vector2<float>(static_cast<float>(key.GetCell(foot).x),
                                                       static_cast<float>(key.GetCell(foot).y)));
        // The game's own rig, given the stance, takes the rest shape and
        // finds every bone close to its length.
        key.ToSkeleton(*rig);
        ASSERT_TRUE(s_binary->ValidateStance(*rig));
        for (const CBone& bone : rig->GetBones())
        {
            const Vector2<float> d = rig->GetJoint(bone.One())->position - rig->GetJoint(bone.Two())->position;
            EXPECT_NEAR(d.Length(), bone.RestLength(), 0.1f);
        }
    }
    // The frog can stretch beyond its rest shape, to reach across a gap in
    // the knobs, not only crouch inside it.
    EXPECT_GT(static_cast<float>(tallest), restHeight);
}

TEST_F(FrogDataTest, EveryMoveIsOneFootAndReversible)
{
    const CMoveMap::Table& table = s_binary->GetTable();
    size_t moves = 0;
    for (const auto& [key, entry] : table)
        for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
            for (CPose to : entry.reach[foot])
            {
                SCOPED_TRACE(key.Format() + " -> " + to.Format());
                const CMoveMap::Entry* back = s_binary->Find(to);
                ASSERT_NE(back, nullptr);
                EXPECT_NE(std::find(back->reach[foot].begin(), back->reach[foot].end(), key), back->reach[foot].end());
                ++moves;
            }
    EXPECT_GT(moves, table.size());
}

TEST_F(FrogDataTest, TheTableIsItsOwnMirrorImage)
{
    // A stance is a key exactly when its mirror image is, and each foot's moves
    // mirror its partner's: a mirrored puzzle plays the same.
    const CMoveMap::Table& table = s_binary->GetTable();
    for (const auto& [key, entry] : table)
    {
        SCOPED_TRACE(key.Format());
        const CPose mirrored = CMoveTableBuilder::Mirror(key);
        EXPECT_EQ(CMoveTableBuilder::Mirror(mirrored), key);
        const CMoveMap::Entry* other = s_binary->Find(mirrored);
        ASSERT_NE(other, nullptr) << mirrored.Format();
        for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
        {
            std::set<CPose> expected, actual;
            for (CPose to : entry.reach[foot])
                expected.insert(CMoveTableBuilder::Mirror(to));
            for (CPose to : other->reach[foot ^ 1u])
                actual.insert(to);
            EXPECT_EQ(actual, expected) << "foot " << foot;
        }
    }
}

TEST_F(FrogDataTest, RuntimeReachMatchesTheGeneratorAtAnyPlaceOnTheBoard)
{
    const CMoveMap::Table& table = s_binary->GetTable();
    std::vector<CPose> keys;
    for (const auto& entry : table)
        keys.push_back(entry.first);
    CMersenneTwister random;
    random.Seed(7);
    std::vector<Vector2<float>> runtime;
    std::vector<Vector2<int>> generator;
    for (int round = 0; round < 3000; ++round)
    {
        const CPose key = keys[random.Next() % keys.size()];
        int width = 0, height = 0;
        for (unsigned i = 0; i < CPose::kFeet; ++i)
        {
            width = std::max(width, key.GetCell(i).x);
            height = std::max(height, key.GetCell(i).y);
        }
        const Vector2<int> offset(static_cast<int>(random.Next() % (8 - width)),
                                  static_cast<int>(random.Next() % (8 - height)));
        CPose live;
        for (unsigned i = 0; i < CPose::kFeet; ++i)
            live.SetCell(i, key.GetCell(i) + offset);
        const unsigned foot = random.Next() % CPose::kFeet;

        s_binary->GetReachableCells(live, static_cast<int>(foot), runtime);
        CMoveTableBuilder::ReachCells(table, live, foot, generator);
        SCOPED_TRACE(live.Format() + " foot " + std::to_string(foot));
        ASSERT_EQ(runtime.size(), generator.size() + 1);
        const Vector2<int> own = live.GetCell(foot);
        EXPECT_EQ(runtime[0], Vector2<float>(static_cast<float>(own.x), static_cast<float>(own.y)));
        for (size_t i = 0; i < generator.size(); ++i)
            EXPECT_EQ(runtime[i + 1],
                      Vector2<float>(static_cast<float>(generator[i].x), static_cast<float>(generator[i].y)));
    }
}

TEST_F(FrogDataTest, OnAnOpenBoardEveryStanceLeadsToEveryOther)
{
    // Puzzles are cut out of this graph by their knobs; on a board of knobs
    // everywhere it must be one piece, or some goals could never be reached.
    std::set<CPose> all;
    for (const auto& entry : s_binary->GetTable())
    {
        const CPose key = entry.first;  // at the board's corner
        int width = 0, height = 0;
        for (unsigned i = 0; i < CPose::kFeet; ++i)
        {
            width = std::max(width, key.GetCell(i).x);
            height = std::max(height, key.GetCell(i).y);
        }
        for (int y = 0; y + height < 8; ++y)
            for (int x = 0; x + width < 8; ++x)
            {
                CPose live;
                for (unsigned i = 0; i < CPose::kFeet; ++i)
                    live.SetCell(i, key.GetCell(i) + Vector2<int>(x, y));
                all.insert(live);
            }
    }
    std::set<CPose> seen = {*all.begin()};
    std::vector<CPose> todo = {*all.begin()};
    std::vector<Vector2<float>> cells;
    while (!todo.empty())
    {
        const CPose from = todo.back();
        todo.pop_back();
        for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
        {
            s_binary->GetReachableCells(from, static_cast<int>(foot), cells);
            for (size_t i = 1; i < cells.size(); ++i)
            {
                const Vector2<int> to(static_cast<int>(cells[i].x), static_cast<int>(cells[i].y));
                if (to.x < 0 || to.x > 7 || to.y < 0 || to.y > 7)
                    continue;
                CPose next = from;
                next.SetCell(foot, to);
                ASSERT_TRUE(all.count(next)) << from.Format() << " -> " << next.Format();
                if (seen.insert(next).second)
                    todo.push_back(next);
            }
        }
    }
    EXPECT_EQ(seen.size(), all.size());
}

TEST(FrogGeneratorTest, GeneratingAgainGivesIdenticalBytes)
{
    // The build generated its copy in a process of its own, from the same code.
    CTempDir again;
    ASSERT_TRUE(GenerateFrogData(again.Path(), "green"));
    for (const char* name : {"species/green.xml", "movemap.mvm", "movemap.xml"})
    {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = ReadBytes(again.File(name));
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, ReadBytes(kDataDir + "/" + name));
    }
}
