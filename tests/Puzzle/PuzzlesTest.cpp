// The puzzle catalogue and the stored results: which files make the list and
// in what order, the unlock walk, a record kept or replaced, reads that write
// nothing, and results that survive a restart of the preferences.
#include "Core/FileSystem.h"
#include "Core/Preferences.h"
#include "Core/XmlNode.h"
#include "Puzzle/Puzzles.h"

#include "CommaLocale.h"
#include "InstallDir.h"
#include "WarningLines.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
class PuzzlesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        std::filesystem::create_directories(m_dir.File("data/puzzle"));
    }

    // Puzzle files (their contents do not matter to the catalogue).
    void AddFiles(const std::vector<std::string>& names) const
    {
        for (const std::string& name : names)
            m_dir.Write("data/puzzle/" + name, "<puzzle/>");
    }

    // The catalogue as start-up makes it.
    static CPuzzles* Start()
    {
        CFileSystem::Get();
        return CPuzzles::Get();
    }

    static std::vector<std::string> Names(const CPuzzles* puzzles)
    {
        return std::vector<std::string>(puzzles->GetNames().begin(), puzzles->GetNames().end());
    }

    static CPuzzles::Result Result(float score, float seconds, int moves = 12)
    {
        CPuzzles::Result result;
        result.score = score;
        result.seconds = seconds;
        result.moves = moves;
        result.undos = 2;
        result.hints = 1;
        return result;
    }

    static std::string Pref(const std::string& key) { return CPreferences::Get()->GetText(key); }

    CInstallDir m_dir{"puzzlestest", [] { CPuzzles::Factory(false); }};
};

TEST_F(PuzzlesTest, TheCatalogueListsPuzzleFilesInNumberOrderAndNothingElse)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"plain", {"puzzle1001.xml", "puzzle1000.xml", "puzzle1003.xml"}, {"puzzle1000", "puzzle1001", "puzzle1003"}},
        {"other files do not cut the list short",
         {"puzzle1000.xml", "puzzle10010.xml", "puzzle1001.xml.bak", "puzzle1002.json", "readme.txt", "puzzle1003.xml",
          "puzzle12a4.xml", "puzzle.xml", "puzzle1004.XML"},
         {"puzzle1000", "puzzle1003", "puzzle1004"}},
        {"the number comes from the digits alone", {"puzzle0999.xml", "puzzle0000.xml", "puzzle9999.xml"},
         {"puzzle0000", "puzzle0999", "puzzle9999"}},
        {"an empty folder", {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_dir.File("data/puzzle"));
        std::filesystem::create_directories(m_dir.File("data/puzzle"));
        AddFiles(c.files);
        CPuzzles::Factory(false);
        EXPECT_EQ(Names(Start()), c.names);
    }

    // Hidden files and folders are no puzzles either; a folder named as a
    // puzzle is said, once, and a folder of another name is not.
    std::filesystem::create_directories(m_dir.File("data/puzzle/puzzle1005.xml"));
    std::filesystem::create_directories(m_dir.File("data/puzzle/drafts"));
    AddFiles({".puzzle1006.xml"});
    CWarningLines lines;
    CPuzzles::Get()->Scan();
    CPuzzles::Get()->Scan();
    EXPECT_TRUE(Names(CPuzzles::Get()).empty());
    EXPECT_EQ(lines.Take(), std::vector<std::string>{"puzzle/puzzle1005.xml: not a file; it is left out of the puzzles"});

    // No folder at all: an empty catalogue that names no next puzzle.
    std::filesystem::remove_all(m_dir.File("data/puzzle"));
    CPuzzles::Get()->Scan();
    EXPECT_TRUE(Names(CPuzzles::Get()).empty());
    EXPECT_EQ(CPuzzles::Get()->NameAfter("puzzle1000"), "");
    EXPECT_EQ(CPuzzles::Get()->NameAfterNumber(0), "");
}

TEST_F(PuzzlesTest, NamesAfterANameOrANumber)
{
    AddFiles({"puzzle1000.xml", "puzzle1001.xml", "puzzle1003.xml"});
    const CPuzzles* puzzles = Start();
    struct Case
    {
        const char* name;
        const char* after;
    };
    for (const Case& c : {Case{"puzzle1000", "puzzle1001"}, Case{"puzzle1001", "puzzle1003"},
                          Case{"PUZZLE1001", "puzzle1003"}, Case{"puzzle1003", ""}, Case{"puzzle1002", ""},
                          Case{"", ""}})
        EXPECT_EQ(puzzles->NameAfter(c.name), c.after) << c.name;

    struct NumberCase
    {
        int n;
        const char* after;
    };
    for (const NumberCase& c : {NumberCase{-5, "puzzle1000"}, NumberCase{999, "puzzle1000"},
                                NumberCase{1000, "puzzle1001"}, NumberCase{1001, "puzzle1003"},
                                NumberCase{1002, "puzzle1003"}, NumberCase{1003, ""}})
        EXPECT_EQ(puzzles->NameAfterNumber(c.n), c.after) << c.n;

    struct Number
    {
        const char* name;
        int number;
    };
    for (const Number& c : {Number{"puzzle1003", 1003}, Number{"puzzle0042", 42}, Number{"abc", 0},
                            Number{"", 0}, Number{"1234", 1234}})
        EXPECT_EQ(CPuzzles::NumberOf(c.name), c.number) << c.name;

    // Every puzzle stays open.
    EXPECT_TRUE(CPuzzles::IsUnlocked("puzzle1003"));
    EXPECT_TRUE(CPuzzles::IsUnlocked("puzzle1002"));
}

TEST_F(PuzzlesTest, AWinUnlocksUpToItsCountAndUnlockedNeverShrinks)
{
    AddFiles({"puzzle1000.xml", "puzzle1001.xml", "puzzle1003.xml"});
    CPuzzles* puzzles = Start();
    struct Case
    {
        const char* stored; // "unlocked" before the win, null for none
        const char* puzzle;
        int unlocks;
        const char* unlocked;
        const char* next;
    };
    const Case cases[] = {
        {nullptr, "puzzle1000", 5, "1003", "puzzle1001"}, // the walk stops at the end
        {nullptr, "puzzle1000", 1, "1001", "puzzle1001"},
        {nullptr, "puzzle1000", 2, "1003", "puzzle1001"},
        {nullptr, "puzzle1000", 0, "1000", "puzzle1001"},
        {nullptr, "puzzle1000", -3, "1000", "puzzle1001"},
        {"1003", "puzzle1000", 0, "1003", "puzzle1001"}, // a higher stored value stays
        {"1001", "puzzle1001", 1, "1003", "puzzle1003"},
        {"", "puzzle1001", 0, "1001", "puzzle1003"},
        {"junk", "puzzle1000", 1, "1001", "puzzle1001"},
        {nullptr, "puzzle1003", 4, "1003", ""}, // the last puzzle leads nowhere
        {nullptr, "puzzle1002", 1, "1003", "puzzle1003"}, // not listed: its number still counts
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.puzzle) + " unlocks " + std::to_string(c.unlocks));
        CPreferences* preferences = CPreferences::Get();
        preferences->GetRoot()->SetAttribute("unlocked", c.stored ? c.stored : "");
        preferences->SetText("currenthistory", "00000000,11111111");
        puzzles->RecordResult(c.puzzle, Result(1.0f, 30.0f), c.unlocks);
        EXPECT_EQ(Pref("unlocked"), c.unlocked);
        EXPECT_EQ(Pref("currentpuzzle"), c.next);
        EXPECT_EQ(Pref("currenthistory"), "");
        EXPECT_FALSE(preferences->IsDirty()); // saved at once
    }
}

TEST_F(PuzzlesTest, ARecordIsKeptOrReplaced)
{
    AddFiles({"puzzle1000.xml"});
    CPuzzles* puzzles = Start();
    struct Case
    {
        const char* what;
        const char* stored; // null: no record
        float score;
        float seconds;
        bool replaced;
    };
    const Case cases[] = {
        {"no record", nullptr, 0.0f, 999.0f, true},
        {"an empty record never wins", "", 0.0f, 999.0f, true},
        {"a record without a score never wins", "7", -5.0f, 999.0f, true},
        {"a record without seconds loses an equal score", "7,0.800000", 0.8f, 999.0f, true},
        {"equal score, more seconds", "10,0.800000,120.000000,0,0", 0.8f, 130.0f, false},
        {"equal score, fewer seconds", "10,0.800000,120.000000,0,0", 0.8f, 100.0f, true},
        {"equal score, equal seconds", "10,0.800000,120.000000,0,0", 0.8f, 120.0f, true},
        {"higher score, more seconds", "10,0.800000,120.000000,0,0", 0.9f, 500.0f, true},
        {"lower score, fewer seconds", "10,0.800000,120.000000,0,0", 0.7f, 10.0f, false},
        // The stored score has six decimals: a new score that differs only
        // beyond them is the same score, and the seconds decide.
        {"equal at the stored precision, more seconds", "10,0.333333,120.000000,0,0", 1.0f / 3.0f, 130.0f, false},
        {"equal at the stored precision, fewer seconds", "10,0.333333,120.000000,0,0", 1.0f / 3.0f, 100.0f, true},
        {"a malformed score reads as 0", "10,abc,120.000000,0,0", 0.0f, 100.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CPreferences::Get()->GetRoot()->SetAttribute("puzzle1000", c.stored ? c.stored : "");
        const std::string before = Pref("puzzle1000");
        const CPuzzles::Result result = Result(c.score, c.seconds, 9);
        puzzles->RecordResult("puzzle1000", result, 1);
        EXPECT_EQ(Pref("puzzle1000"), c.replaced ? CPuzzles::FormatRecord(result) : before);
    }
}

TEST_F(PuzzlesTest, RecordsReadBackFieldByFieldWithoutWritingAnything)
{
    AddFiles({"puzzle1000.xml", "puzzle1001.xml"});
    CPuzzles* puzzles = Start();
    CPreferences* preferences = CPreferences::Get();
    ASSERT_FALSE(preferences->IsDirty());

    // Reading a puzzle without a record leaves the preferences untouched.
    EXPECT_FALSE(CPuzzles::HasRecord("puzzle1001"));
    EXPECT_EQ(CPuzzles::GetRecordMoves("puzzle1001"), 0);
    EXPECT_EQ(CPuzzles::GetRecordScore("puzzle1001"), 0.0f);
    EXPECT_EQ(CPuzzles::GetRecordUndos("puzzle1001"), 0);
    EXPECT_EQ(CPuzzles::GetRecordHints("puzzle1001"), 0);
    EXPECT_FALSE(preferences->GetDocument().HasAttribute("puzzle1001"));
    EXPECT_FALSE(preferences->IsDirty());

    CPuzzles::Result result;
    result.score = 1.25f;
    result.moves = 14;
    result.undos = 3;
    result.hints = 2;
    result.seconds = 61.5f;
    puzzles->RecordResult("puzzle1000", result, 1);
    EXPECT_EQ(Pref("puzzle1000"), "14,1.250000,61.500000,3,2");
    EXPECT_TRUE(CPuzzles::HasRecord("puzzle1000"));
    EXPECT_EQ(CPuzzles::GetRecordMoves("puzzle1000"), 14);
    EXPECT_FLOAT_EQ(CPuzzles::GetRecordScore("puzzle1000"), 1.25f);
    EXPECT_EQ(CPuzzles::GetRecordUndos("puzzle1000"), 3);
    EXPECT_EQ(CPuzzles::GetRecordHints("puzzle1000"), 2);

    // A record with fields that are missing or do not parse is no record:
    // every field reads as 0.
    preferences->SetText("puzzle1001", "x,,5");
    EXPECT_FALSE(CPuzzles::HasRecord("puzzle1001"));
    EXPECT_EQ(CPuzzles::GetRecordMoves("puzzle1001"), 0);
    EXPECT_EQ(CPuzzles::GetRecordScore("puzzle1001"), 0.0f);
    EXPECT_EQ(CPuzzles::GetRecordUndos("puzzle1001"), 0);
    EXPECT_EQ(CPuzzles::GetRecordHints("puzzle1001"), 0);
}

TEST_F(PuzzlesTest, ResultsAreWrittenTheSameWhateverTheLocale)
{
    if (!UseCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma is available";
    CPuzzles::Result result;
    result.score = 0.5f;
    result.seconds = 2.25f;
    result.moves = 3;
    const std::string text = CPuzzles::FormatRecord(result);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text, "3,0.500000,2.250000,0,0");
}

TEST_F(PuzzlesTest, AResultSurvivesARestart)
{
    AddFiles({"puzzle1000.xml", "puzzle1001.xml", "puzzle1002.xml"});
    Start()->RecordResult("puzzle1001", Result(1.5f, 42.0f, 8), 1);

    // On disk as soon as the result is recorded, with no check of the
    // preferences' clock and no wait for the writer: a game killed right
    // after its win loses nothing.
    std::ifstream file(CPreferences::SavePath());
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const char* kept : {"puzzle1001=\"8,1.500000,42.000000,2,1\"", "unlocked=\"1002\"", "currentpuzzle=\"puzzle1002\""})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept << " not in:\n" << saved;

    // The game ends (the preferences save on their last release) and starts again.
    m_dir.Release();
    Start();
    EXPECT_TRUE(CPuzzles::HasRecord("puzzle1001"));
    EXPECT_EQ(CPuzzles::GetRecordMoves("puzzle1001"), 8);
    EXPECT_FLOAT_EQ(CPuzzles::GetRecordScore("puzzle1001"), 1.5f);
    EXPECT_EQ(Pref("unlocked"), "1002");
    EXPECT_EQ(Pref("currentpuzzle"), "puzzle1002");
    EXPECT_FALSE(CPuzzles::HasRecord("puzzle1000"));
}
// Damaged records and "unlocked" are dropped as the preferences load, the
// file named in one line; the good ones stay. A damaged record is no record
// to the grid (HasRecord) and to the puzzle's card (its moves) alike.
TEST_F(PuzzlesTest, GarbledRecordsAreDroppedWithOneLine)
{
    AddFiles({"puzzle1000.xml", "puzzle1001.xml"});
    const struct
    {
        const char* record;
        bool kept;
    } cases[] = {
        {"12,1.000000,30.000000,0,0", true},
        {" 3, 2 ,0.5,4,1", true},
        {"nan,-1e308,abc,,", false},
        {"0x10,1.000000,30.000000,0,0", false},
        {"0,1.000000,30.000000,0,0", false}, // a win takes a move
        {"3,2.5,30.000000,0,0", false},      // a better score than any way earns
        {"3,-0.5,30.000000,0,0", false},
        {"3,1.000000,1e308,0,0", false},
        {"3,1.000000,-1,0,0", false},
        {"3,1.000000,nan,0,0", false},
        {"3,1.000000,30.000000,-2147483649,0", false},
        {"3,1.000000,30.000000,0,1.5", false},
        {"3,1.000000,30.000000,0", false},     // a field short
        {"3,1.000000,30.000000,0,0,7", false}, // a field over
    };
    std::string file = "<preferences unlocked=\"-5\"";
    for (size_t i = 0; i < std::size(cases); ++i)
        file += " puzzle" + std::to_string(2000 + i) + "=\"" + cases[i].record + "\"";
    m_dir.Write("preferences.xml", file + " />");

    CWarningLines warnings;
    Start();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const std::string name = "puzzle" + std::to_string(2000 + i);
        SCOPED_TRACE(cases[i].record);
        EXPECT_EQ(Pref(name).empty(), !cases[i].kept) << "dropped from the document";
        EXPECT_EQ(CPuzzles::HasRecord(name), cases[i].kept);
        EXPECT_EQ(CPuzzles::GetRecordMoves(name) > 0, cases[i].kept);
    }
    EXPECT_EQ(Pref("unlocked"), "");
    ASSERT_EQ(warnings.Get().size(), 1u);
    const std::string& line = warnings.Get()[0];
    EXPECT_EQ(line.rfind(m_dir.File("preferences.xml") + ": <preferences> \"", 0), 0u) << line;
    EXPECT_TRUE(line.find("is dropped") != std::string::npos) << line;

    // Play goes on: a win stores "unlocked" afresh and its record.
    CPuzzles::Get()->RecordResult("puzzle1000", Result(1.0f, 30.0f), 1);
    EXPECT_EQ(Pref("unlocked"), "1001");
    EXPECT_TRUE(CPuzzles::HasRecord("puzzle1000"));
}

// When a damaged file holds more than a save can carry, the results are what
// is kept.
TEST_F(PuzzlesTest, ADamagedFileKeepsItsResultsFirst)
{
    AddFiles({"puzzle1000.xml", "puzzle1001.xml"});
    std::string file = "<preferences";
    for (int i = 0; i < 3000; ++i)
        file += " note" + std::to_string(i) + "=\"" + std::string(40, 'n') + "\"";
    file += " puzzle1001=\"7,1.000000,30.000000,0,0\" unlocked=\"1001\" ";
    file += std::string(1, '\0') + "/>";
    m_dir.Write("preferences.xml", file);

    CWarningLines warnings;
    Start();
    EXPECT_TRUE(CPuzzles::HasRecord("puzzle1001"));
    EXPECT_EQ(CPuzzles::GetRecordMoves("puzzle1001"), 7);
    EXPECT_EQ(Pref("unlocked"), "1001");
    EXPECT_EQ(Pref("note0"), std::string(40, 'n'));
    EXPECT_EQ(Pref("note2999"), "") << "what does not fit is left out";
    EXPECT_EQ(warnings.Get().size(), 1u);
    ASSERT_TRUE(CPreferences::Get()->Save());
    m_dir.Release();
    Start();
    EXPECT_TRUE(CPuzzles::HasRecord("puzzle1001"));
}
} // namespace
