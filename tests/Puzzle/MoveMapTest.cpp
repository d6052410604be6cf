// The move table: both file forms, which one wins, the checks that keep a
// broken table from doing harm, reach queries and rest shapes.
#include "Core/MersenneTwister.h"
#include "Puzzle/MoveMap.h"
#include "Puzzle/Skeleton.h"
#include "Puzzle/SkeletonDesc.h"

#include "TempDir.h"
#include "WarningLines.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// The nth cell listed becomes foot n's, so the order of the braces matters. Each cell is an x, y
// pair, with y counted as the second coordinate in a stance's text and value.
CPose Make(std::initializer_list<Vector2<int>> cells)
{
    CPose pose;
    unsigned i = 0;
    for (const Vector2<int>& c : cells)
        pose.SetCell(i++, c);
    return pose;
}

// Starts from the bytes of an encoded empty table, so the length is whatever the encoder writes
// when there are no entries, then overwrites the first twelve bytes. The count can therefore
// promise entries that the bytes do not hold.
std::vector<uint8_t> Header(uint32_t magic, uint32_t count, uint32_t rest)
{
    CMoveMap::Table empty;
    std::vector<uint8_t> bytes = CMoveMap::EncodeBinary(empty);
    // These three words are written low byte first and in this order, whatever the byte order of
    // the machine that runs the test.
    const uint32_t words[3] = {magic, count, rest};
    for (int w = 0; w < 3; ++w)
        for (int b = 0; b < 4; ++b)
            bytes[w * 4 + b] = static_cast<uint8_t>(words[w] >> (8 * b));
    return bytes;
}

// The two stances differ only in foot 0's byte, the last two digits: 20 is cell (0, 2) and 21 is
// cell (1, 2), one step right. Tests that fall back to this document recognise it by its table
// size of 1.
const char* const kOneEntryDocument =
    "<movemap><reach from=\"00203020\" foot0=\"00203021\" rest=\"1,2,3\" /></movemap>";

// Foot 0 of the stance below may step right, down or diagonally; each stance's
// rest shape puts the body joint (4) at 8 times foot 0's cell.
CMoveMap::Table BlendTable()
{
    CMoveMap::Table table;
    // The stance with foot 0 at home, (0, 0), has to stay last: the reach loop below takes only
    // the first three as places foot 0 can go.
    const Vector2<int> steps[] = {{1, 0}, {0, 1}, {1, 1}, {0, 0}};
    for (const Vector2<int>& s : steps)
    {
        const CPose key = Make({s, {3, 0}, {0, 3}, {3, 3}});
        // Entries are keyed by stances already moved to the corner, with the smallest x and y at
        // 0. Lookups for a live stance rely on that.
        CMoveMap::Entry& entry = table[key];
        for (unsigned foot = 0; foot < 4; ++foot)
        {
            const Vector2<int> c = key.GetCell(foot);
            entry.rest.push_back(Vector2<float>(static_cast<float>(c.x), static_cast<float>(c.y)));
        }
        // For the step (1, 1) the body rests at (8, 8). Such a large distance per cell makes each
        // stance's share in a blend easy to read off the result.
        entry.rest.push_back(Vector2<float>(8.0f * static_cast<float>(s.x), 8.0f * static_cast<float>(s.y)));
    }
    // This key was already added by the last pass of the loop above, so the table stays at four
    // entries. Only this one gets reach lists.
    CMoveMap::Entry& home = table[Make({{0, 0}, {3, 0}, {0, 3}, {3, 3}})];
    for (int i = 0; i < 3; ++i)
        home.reach[0].push_back(Make({steps[i], {3, 0}, {0, 3}, {3, 3}}));
    return table;
}

// Joints 0 to 3 are draggable and act as the feet, and joint 4 is the body. That matches the five
// offsets in each rest shape of BlendTable.
CRefPtr<CSkeleton> FiveJointRig()
{
    CSkeletonDesc desc;
    desc.joints.resize(5);
    for (int i = 0; i < 4; ++i)
        desc.joints[i].draggable = true;
    CRefPtr<CSkeleton> skeleton = CRefPtr<CSkeleton>::Adopt(new CSkeleton);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so cannot be
    // used in a function that returns one.
    EXPECT_TRUE(skeleton->Build(desc));
    return skeleton;
}
} // namespace

TEST(MoveMapTest, AValidEmptyBinaryWinsOverTheDocument)
{
    CTempDir dir;
    const std::string document = dir.Write("movemap.xml", kOneEntryDocument);
    CMoveMap map;
    // The document holds one stance, so a table that is empty after a successful load shows that
    // the document was not read in.
    EXPECT_TRUE(map.Load(dir.Write("movemap.mvm", Header(CMoveMap::kMagic, 0, 4)), document));
    EXPECT_TRUE(map.IsEmpty());

    // Headers the reader refuses send it to the document.
    const std::vector<uint8_t> refused[] = {Header(CMoveMap::kMagic, 16384, 0), Header(CMoveMap::kMagic, 0, 256),
                                            Header(0x21022008u, 0, 0), Header(CMoveMap::kMagic, 1, 0)};
    for (const std::vector<uint8_t>& bytes : refused)
    {
        CMoveMap fallback;
        EXPECT_TRUE(fallback.Load(dir.Write("bad.mvm", bytes), document));
        // A size of 1 can only come from the document, so each refused binary was passed over
        // rather than loaded as empty.
        EXPECT_EQ(fallback.GetTable().size(), 1u);
    }

    CMoveMap nothing;
    EXPECT_FALSE(nothing.Load(dir.File("none.mvm"), dir.File("none.xml")));
    EXPECT_TRUE(nothing.IsEmpty());
}

// Without a table the game cannot be played: start-up names each source and
// why it did not load.
TEST(MoveMapTest, AFailedLoadSaysWhyForEachSource)
{
    CTempDir dir;
    // Thirty characters end right after the digits of "from", before its closing quote, so the
    // text stops inside an attribute value.
    const std::string cutDocument = dir.Write("cut.xml", std::string(kOneEntryDocument).substr(0, 30));
    std::vector<uint8_t> truncated = CMoveMap::EncodeBinary(BlendTable());
    truncated.resize(truncated.size() - 9);
    // Each pair must fail on both sides, since one good source would make the load succeed. The
    // expected text gives the binary's reason first, then the document's, by file name without the
    // folder. The first pair names its document without an extension, and the message still says
    // none.xml.
    const struct
    {
        std::string binary;
        std::string document;
        const char* error;
    } cases[] = {
        {dir.File("none.mvm"), dir.File("none"), "none.mvm: missing; none.xml: missing"},
        {dir.Write("magic.mvm", Header(0x21022008u, 0, 0)), cutDocument, "magic.mvm: bad header; cut.xml: cut off"},
        {dir.Write("short.mvm", Header(CMoveMap::kMagic, 1, 0)), dir.File("none.xml"),
         "short.mvm: cut off; none.xml: missing"},
        {dir.Write("tiny.mvm", std::vector<uint8_t>{1, 2, 3}), dir.File("none.xml"),
         "tiny.mvm: cut off; none.xml: missing"},
        {dir.Write("empty.mvm", std::vector<uint8_t>{}), dir.File("none.xml"), "empty.mvm: empty; none.xml: missing"},
        {dir.Write("truncated.mvm", truncated), dir.File("none.xml"),
         "truncated.mvm: cut off or corrupt; none.xml: missing"},
    };
    for (const auto& c : cases)
    {
        CMoveMap map;
        EXPECT_FALSE(map.Load(c.binary, c.document));
        EXPECT_EQ(map.GetLoadError(), c.error);
        EXPECT_TRUE(map.IsEmpty());
    }
    CMoveMap map;
    // Has to exist before the load below, so that it is there when the warning is given.
    CWarningLines lines;
    ASSERT_TRUE(map.Load(dir.File("none.mvm"), dir.Write("good.xml", kOneEntryDocument)));
    // The load as a whole succeeded, so there is no load error even though the binary was missing.
    // That is only reported as a warning.
    EXPECT_EQ(map.GetLoadError(), "");
    // The game goes on with the document, and the binary is named.
    EXPECT_EQ(lines.Get(), std::vector<std::string>{"none.mvm: missing; the move table is read from good.xml"});
}

// Each kind of damage to the document is told as what it is, not all as a
// document cut off.
TEST(MoveMapTest, ADamagedDocumentSaysWhatIsWrongWithIt)
{
    CTempDir dir;
    std::filesystem::create_directory(dir.File("folder.xml"));
    std::string random;
    // The bytes are the same on each run and run from 1 to 255, so there is no zero byte among
    // them. The first is 1, a control character that cannot begin an XML document.
    for (int i = 0; i < 2048; ++i)
        random += static_cast<char>(1 + (i * 7919) % 255);
    std::string nested = "<movemap>";
    // Ten thousand open elements, all closed again, make a well-formed document. The reader has to
    // get through that depth and then complain only that it found no stance.
    for (int i = 0; i < 10000; ++i)
        nested += "<a>";
    for (int i = 0; i < 10000; ++i)
        nested += "</a>";
    nested += "</movemap>";
    const struct
    {
        std::string document;
        const char* reason;
    } cases[] = {
        {dir.Write("cut.xml", std::string(kOneEntryDocument).substr(0, 40)), "cut off"},
        {dir.Write("random.xml", random), "not XML"},
        {dir.Write("empty.xml", std::string()), "empty"},
        {dir.File("folder.xml"), "not a file"},
        {dir.Write("long.xml", "<movemap><reach from=\"00203020\" rest=\"" + std::string(1 << 20, '1') + "\" /></movemap>"),
         "a read failed or a token is too long"},
        {dir.Write("nested.xml", nested), "holds no stances"},
        // Every stance a number no stance reads as.
        {dir.Write("numbers.xml", "<movemap><reach from=\"1e308\" foot0=\"nan\" rest=\"1,2\" /></movemap>"),
         "holds no stances"},
    };
    for (const auto& c : cases)
    {
        CMoveMap map;
        CWarningLines lines;
        EXPECT_FALSE(map.Load(dir.File("none.mvm"), c.document));
        // The messages carry the bare file name. If the path had no slash, rfind would give npos,
        // and adding 1 wraps to 0, which keeps the whole string.
        const std::string file = c.document.substr(c.document.rfind('/') + 1);
        EXPECT_EQ(map.GetLoadError(), "none.mvm: missing; " + file + ": " + c.reason);
        // When both sources fail, the reasons are found only in GetLoadError. The warning is kept
        // for a load that goes on with the document.
        EXPECT_TRUE(lines.Get().empty()) << file;
    }
}

// A rest shape that is no number, or far off the board, takes 0 and is said
// once for the document; the table still loads.
TEST(MoveMapTest, BadRestNumbersAreSaidOnce)
{
    CTempDir dir;
    // Four values here are bad: nan, 0x10, 1e308 and -2147483649, which is one below the smallest
    // 32-bit integer. The C library's own number parsing would accept nan and 0x10, so the reader
    // has to be stricter than that.
    const std::string document = dir.Write(
        "movemap.xml", "<movemap><reach from=\"00203020\" rest=\"1,nan,0x10,1e308\" />"
                       "<reach from=\"00203021\" rest=\"-2147483649,2\" /></movemap>");
    CWarningLines lines;
    CMoveMap::Table table;
    std::string reason;
    ASSERT_TRUE(CMoveMap::ReadDocument(document, table, &reason)) << reason;
    ASSERT_EQ(table.size(), 2u);
    const std::vector<Vector2<float>> expected = {{1.0f, 0.0f}, {0.0f, 0.0f}};
    // Numbers pair up as x, y, and a bad one still takes its place: 1,nan becomes (1, 0) and
    // 0x10,1e308 becomes (0, 0). Dropping bad numbers instead would shift the later ones into the
    // wrong pairs. The check relies on the lower key, 00203020, coming first in the table.
    EXPECT_EQ(table.begin()->second.rest, expected);
    ASSERT_EQ(lines.Get().size(), 1u);
    // Only the first bad value is quoted. The others, including the one in the second element, add
    // no further line.
    EXPECT_EQ(lines.Get()[0], "movemap.xml: <reach> \"rest\" is \"nan\", not a number; using 0");
}

TEST(MoveMapTest, ReadsTheDocumentForm)
{
    CTempDir dir;
    CMoveMap map;
    const std::string path = dir.Write(
        "movemap.xml", "<movemap><reach from=\"00203020\" foot0=\"00203021,123,,00203022\" rest=\"1,2,3\" />"
                       "<other /><reach from=\"00203020\" foot0=\"00203023\" foot3=\"00203120\" />"
                       "<reach from=\"00003020\" /></movemap>");
    ASSERT_TRUE(map.StreamXml(path));
    // Three reach elements give two entries because the first two share a "from". The last one has
    // neither reach nor rest and still counts as a known stance, while the element of another name
    // is skipped.
    ASSERT_EQ(map.GetTable().size(), 2u);
    const CMoveMap::Entry* entry = map.Find(CPose(0x00203020u));
    ASSERT_NE(entry, nullptr);
    // Fields that are not 8 characters long are dropped; a repeated "from" adds on.
    ASSERT_EQ(entry->reach[0].size(), 3u);
    // The first element leaves two stances, 00203021 and 00203022, after "123" and the empty field
    // are dropped. The repeated element's 00203023 goes behind them, so document order is kept.
    EXPECT_EQ(entry->reach[0][2], CPose(0x00203023u));
    ASSERT_EQ(entry->reach[3].size(), 1u);
    // Three numbers make one offset.
    ASSERT_EQ(entry->rest.size(), 1u);
    EXPECT_EQ(entry->rest[0], Vector2<float>(1, 2));
}

TEST(MoveMapTest, TheWrittenDocumentReadsBackAsTheSameTable)
{
    CTempDir dir;
    const CMoveMap::Table table = BlendTable();
    const std::string path = dir.File("written.xml");
    ASSERT_TRUE(CMoveMap::WriteDocument(table, path));
    CMoveMap::Table again;
    ASSERT_TRUE(CMoveMap::ReadDocument(path, again));
    ASSERT_EQ(again.size(), table.size());
    for (const auto& [key, entry] : table)
    {
        // Checked first because the lookups below use operator[], which would quietly add an empty
        // entry for a key that is absent.
        ASSERT_EQ(again.count(key), 1u) << key.Format();
        for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
            EXPECT_EQ(again[key].reach[foot], entry.reach[foot]) << key.Format() << " foot " << foot;
        EXPECT_EQ(again[key].rest, entry.rest) << key.Format();
    }

    // A cell number above 9 prints as a letter, which reads back as another
    // number: such a table is refused rather than written wrong.
    CMoveMap::Table offBoard = table;
    offBoard.begin()->second.reach[1].push_back(CPose(0x0000000Au));
    EXPECT_FALSE(CMoveMap::WriteDocument(offBoard, dir.File("refused.xml")));
}

TEST(MoveMapTest, ADocumentCutOffAnywhereIsNoTable)
{
    CTempDir dir;
    const std::string whole = "<movemap><reach from=\"00203020\" foot0=\"00203021\" />"
                              "<reach from=\"00003020\" /></movemap>";
    CMoveMap map;
    ASSERT_TRUE(map.StreamXml(dir.Write("whole.xml", whole)));
    ASSERT_EQ(map.GetTable().size(), 2u);
    // Some of these cuts fall after the first complete reach element, so a whole stance has been
    // read by then. The text is still refused, as the closing movemap tag has not come. The last
    // cut lacks only the final ">".
    for (size_t cut = 1; cut < whole.size(); ++cut)
    {
        CMoveMap::Table table;
        EXPECT_FALSE(CMoveMap::ReadDocument(dir.Write("cut.xml", whole.substr(0, cut)), table)) << cut;
        // Reads the same cut.xml that the line above has just written, so the two checks must stay
        // in this order.
        EXPECT_FALSE(map.StreamXml(dir.File("cut.xml"))) << cut;
        EXPECT_EQ(map.GetTable().size(), 2u) << "a failed read keeps the table";
    }
    // A whole document without a stance is no table either.
    CMoveMap::Table empty;
    std::string reason;
    EXPECT_FALSE(CMoveMap::ReadDocument(dir.Write("empty.xml", "<movemap></movemap>"), empty, &reason));
    EXPECT_EQ(reason, "holds no stances");
    EXPECT_FALSE(CMoveMap::ReadDocument(dir.Write("bare.xml", "<movemap />"), empty));
}

TEST(MoveMapTest, TruncatedOrCorruptTablesFailCleanly)
{
    CMoveMap::Table table = BlendTable();
    const std::vector<uint8_t> good = CMoveMap::EncodeBinary(table);
    CMoveMap::Table out;
    ASSERT_TRUE(CMoveMap::ParseBinary(good.data(), good.size(), out));
    EXPECT_EQ(out.size(), table.size());
    // Covers each shorter length from 0 up to one byte missing, so no prefix of a good table
    // passes as a smaller table.
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(CMoveMap::ParseBinary(good.data(), cut, out)) << cut;

    // Every byte set to values that make counts huge, negative floats, NaNs.
    for (size_t at = 0; at < good.size(); ++at)
        for (uint8_t value : {0x00, 0x7F, 0x80, 0xFF})
        {
            std::vector<uint8_t> bad = good;
            bad[at] = value;
            // Damage may go unnoticed, for instance where a byte is set to the value it already
            // had, so success is allowed here. What must hold is that a damaged count does not
            // give more entries than the four that were encoded.
            if (CMoveMap::ParseBinary(bad.data(), bad.size(), out))
            {
                EXPECT_LE(out.size(), table.size());
            }
        }
    CMersenneTwister random;
    // The fixed seed makes all the rounds repeat exactly, so a failure can be run again.
    random.Seed(20260212);
    for (int round = 0; round < 2000; ++round)
    {
        std::vector<uint8_t> bad = good;
        // Each round overwrites one to four bytes and then cuts off zero to seven from the end, so
        // damage inside the table and a short file are also tried together.
        for (int flips = 1 + static_cast<int>(random.Next() % 4); flips > 0; --flips)
            bad[random.Next() % bad.size()] = static_cast<uint8_t>(random.Next());
        bad.resize(bad.size() - random.Next() % 8);
        if (CMoveMap::ParseBinary(bad.data(), bad.size(), out))
        {
            EXPECT_LE(out.size(), table.size());
        }
    }

    // Through the file: a cut table falls back to the document, and a failed
    // load keeps the table that was there.
    CTempDir dir;
    const std::string document = dir.Write("movemap.xml", kOneEntryDocument);
    const std::string cut = dir.Write("cut.mvm", std::vector<uint8_t>(good.begin(), good.end() - 3));
    CMoveMap map;
    EXPECT_TRUE(map.Load(dir.Write("good.mvm", good), document));
    EXPECT_EQ(map.GetTable().size(), table.size());
    EXPECT_FALSE(map.LoadBinary(cut));
    EXPECT_EQ(map.GetTable().size(), table.size());
    EXPECT_TRUE(map.Load(cut, document));
    // The four entries from the good binary are gone: a successful fallback replaces the table and
    // does not merge into it.
    EXPECT_EQ(map.GetTable().size(), 1u);
}

TEST(MoveMapTest, AnEmptyTableAllowsEveryCell)
{
    CMoveMap map;
    map.Load("", "");
    std::vector<Vector2<float>> cells;
    // Foot 4 is past the last foot, 3, and gets the same answer. The vector is reused, so 64 on
    // the second pass also shows that the old cells are cleared, not added to.
    for (int foot : {2, 4})
    {
        map.GetReachableCells(Make({{1, 1}, {2, 1}, {1, 3}, {2, 3}}), foot, cells);
        // All cells of the 8 by 8 board, row by row with x running fastest: index 7 ends the first
        // row and index 8 is (0, 1).
        ASSERT_EQ(cells.size(), 64u);
        EXPECT_EQ(cells[0], Vector2<float>(0, 0));
        EXPECT_EQ(cells[1], Vector2<float>(1, 0));
        EXPECT_EQ(cells[7], Vector2<float>(7, 0));
        EXPECT_EQ(cells[8], Vector2<float>(0, 1));
    }
    CRefPtr<CSkeleton> rig = FiveJointRig();
    // An empty table lets a foot be dragged anywhere but accepts no stance as valid.
    EXPECT_FALSE(map.ValidateStance(*rig));
}

TEST(MoveMapTest, ReachIsLaidOntoTheLiveStance)
{
    CTempDir dir;
    CMoveMap map;
    ASSERT_TRUE(map.LoadBinary(dir.Write("t.mvm", CMoveMap::EncodeBinary(BlendTable()))));
    std::vector<Vector2<float>> cells;
    // The stance moved to the corner by (4, 2) is the table's home stance. Its reach cells for
    // foot 0, (1, 0), (0, 1) and (1, 1), are moved back by the same amount to (5, 2), (4, 3) and
    // (5, 3). The foot's own cell comes first, followed by the others in stored order.
    map.GetReachableCells(Make({{4, 2}, {7, 2}, {4, 5}, {7, 5}}), 0, cells);
    const std::vector<Vector2<float>> expected = {{4, 2}, {5, 2}, {4, 3}, {5, 3}};
    EXPECT_EQ(cells, expected);
    // A stance the table does not know offers only the foot's own cell.
    map.GetReachableCells(Make({{4, 2}, {6, 2}, {4, 5}, {7, 5}}), 1, cells);
    EXPECT_EQ(cells, std::vector<Vector2<float>>({{6, 2}}));
}

TEST(MoveMapTest, BlendsRestShapesAroundTheHeldFoot)
{
    CTempDir dir;
    CMoveMap map;
    ASSERT_TRUE(map.LoadBinary(dir.Write("t.mvm", CMoveMap::EncodeBinary(BlendTable()))));
    CRefPtr<CSkeleton> rig = FiveJointRig();
    // The home stance moved by (2, 3). Body rests on the board are therefore (2, 3) for home, (10,
    // 3) for right, (2, 11) for down and (10, 11) for diagonal.
    const CPose live = Make({{2, 3}, {5, 3}, {2, 6}, {5, 6}});

    struct Case
    {
        Vector2<float> held;
        Vector2<float> body;
    };
    // Weights 0.375, 0.125, 0.375, 0.125 at (2.25, 3.5); a foot exactly on a
    // cell takes that cell's shape alone.
    const Case cases[] = {{{2.25f, 3.5f}, {4, 7}}, {{2, 3}, {2, 3}}, {{3, 3}, {10, 3}}, {{3, 4}, {10, 11}}};
    // For the first case, x is 2 * 0.75 + 10 * 0.25 = 4 and y is 3 * 0.5 + 11 * 0.5 = 7. The body
    // is put at (-5, -5) before each blend, so a call that moved nothing could not pass on the
    // previous case's result.
    for (const Case& c : cases)
    {
        rig->GetJoint(4)->position = Vector2<float>(-5, -5);
        rig->GetJoint(0)->position = c.held;
        map.BlendRest(*rig, live, 0);
        EXPECT_NEAR(rig->GetJoint(4)->position.x, c.body.x, 1e-5f);
        EXPECT_NEAR(rig->GetJoint(4)->position.y, c.body.y, 1e-5f);
    }
    // Nowhere near a reachable cell: the joints stay as they were.
    rig->GetJoint(4)->position = Vector2<float>(-5, -5);
    rig->GetJoint(0)->position = Vector2<float>(6.5f, 0.5f);
    map.BlendRest(*rig, live, 0);
    EXPECT_EQ(rig->GetJoint(4)->position, Vector2<float>(-5, -5));

    // Applies the stance's own rest shape without blending. Stored offsets are moved by the
    // stance's corner, so foot 1 goes from (3, 0) to (5, 3), and the feet are placed as well as
    // the body.
    map.ApplyRest(*rig, live);
    EXPECT_EQ(rig->GetJoint(4)->position, Vector2<float>(2, 3));
    EXPECT_EQ(rig->GetJoint(1)->position, Vector2<float>(5, 3));
}

TEST(MoveMapTest, ValidatesOnlyFeetExactlyOnKnobbedCellsOfAKnownStance)
{
    CTempDir dir;
    CMoveMap map;
    ASSERT_TRUE(map.LoadBinary(dir.Write("t.mvm", CMoveMap::EncodeBinary(BlendTable()))));
    CRefPtr<CSkeleton> rig = FiveJointRig();
    Make({{2, 4}, {5, 3}, {2, 6}, {5, 6}}).ToSkeleton(*rig);
    // Foot 0 is moved to about (3, 4), which makes this the diagonal stance with its corner at (2,
    // 3). Being 0.04 off the cell is too far, while 0.03 below is accepted, so the tolerance lies
    // between the two.
    rig->GetJoint(0)->settled = Vector2<float>(3.0f, 4.04f);
    EXPECT_FALSE(map.ValidateStance(*rig));
    rig->GetJoint(0)->settled = Vector2<float>(3.0f, 4.03f);
    EXPECT_TRUE(map.ValidateStance(*rig));
    // A valid stance also puts the skeleton into its rest shape: 8 * (1, 1) plus the corner (2, 3)
    // is (10, 11).
    EXPECT_EQ(rig->GetJoint(4)->position, Vector2<float>(10, 11));
    // Feet 2 and 3 stand on row 6, which this test says has no knobs. The same stance that just
    // passed is refused for that alone.
    EXPECT_FALSE(map.ValidateStance(*rig, [](const Vector2<int>& cell) { return cell.y != 6; }));

    rig->GetJoint(0)->settled = Vector2<float>(2.0f, 3.0f);
    rig->GetJoint(1)->settled = Vector2<float>(6.0f, 3.0f);  // no such stance
    EXPECT_FALSE(map.ValidateStance(*rig));
    // A coordinate this large does not fit an int, and converting it would be undefined, so it has
    // to be refused without becoming a cell number.
    rig->GetJoint(1)->settled = Vector2<float>(1e30f, 3.0f);
    EXPECT_FALSE(map.ValidateStance(*rig));
}
