// The puzzle catalogue and the stored results; see Puzzles.h.
#include "Puzzle/Puzzles.h"

#include "Core/Delay.h"
#include "Core/FileSystem.h"
#include "Core/NumberReader.h"
#include "Core/Preferences.h"
#include "Core/Rule.h"
#include "Core/Rules.h"
#include "Core/StringUtil.h"
#include "Core/Warning.h"
#include "Puzzle/Puzzle.h"
#include "Puzzle/WinReward.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <string_view>

REGISTER_SINGLETON(CPuzzles, "global", 50)

namespace
{
const bool s_connected = (CPuzzles::ConnectPuzzle(), true);

constexpr const char* kFolder = "/puzzle/";
constexpr const char* kExtension = ".xml";
constexpr const char* kPrefix = "puzzle";
constexpr size_t kDigits = 4;

// The best score a way through can earn: half the par or fewer moves.
constexpr float kBestScore = 2.0f;
// "unlocked" is a puzzle number: four decimal digits.
constexpr int kLastNumber = 9999;

// A stored result, read strictly: the five fields of FormatRecord, each in
// the range a win can give (a win takes at least one move). Anything else
// is damage, and a damaged record is no record: the grid and the puzzle's
// card must agree on it.
struct Record
{
    int moves = 0;
    float score = 0.0f;
    float seconds = 0.0f;
    int undos = 0;
    int hints = 0;
};

bool ReadRecord(const std::string& name, const std::string& text, CNumberReader& reader, Record& record)
{
    std::string_view fields[5];
    std::string_view rest(text);
    for (size_t i = 0; i < 5; ++i)
    {
        // The last field takes the rest, so that a sixth fails it.
        const size_t comma = i < 4 ? rest.find(',') : std::string_view::npos;
        fields[i] = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    const std::string where = "<preferences> \"" + name + "\" ";
    const std::string instead = "the record is dropped";
    return reader.CheckInt(fields[0], where + "moves", 1, INT_MAX, instead, record.moves) &&
           reader.CheckFloat(fields[1], where + "score", 0.0f, kBestScore, instead, record.score) &&
           reader.CheckFloat(fields[2], where + "seconds", 0.0f, FLT_MAX, instead, record.seconds) &&
           reader.CheckInt(fields[3], where + "undos", 0, INT_MAX, instead, record.undos) &&
           reader.CheckInt(fields[4], where + "hints", 0, INT_MAX, instead, record.hints);
}

// The stored record of a puzzle, without a word: damage was said (and
// dropped) as the preferences loaded.
bool StoredRecord(const std::string& name, Record& record)
{
    const std::string text = CPreferences::Get()->GetText(name);
    if (text.empty())
        return false;
    CNumberReader quiet(CPreferences::Get()->GetFile(), CNumberReader::Mode::Keep);
    return ReadRecord(name, text, quiet, record);
}

// The stored "unlocked", or -1 when there is none (or it is damaged).
int StoredUnlocked()
{
    const std::string text = CPreferences::Get()->GetText("unlocked");
    int unlocked = -1;
    if (!text.empty())
    {
        CNumberReader quiet(CPreferences::Get()->GetFile(), CNumberReader::Mode::Keep);
        quiet.CheckInt(text, "", 0, kLastNumber, "", unlocked);
    }
    return unlocked;
}

// The preferences' check of the catalogue's keys as a file loads: a record
// or an "unlocked" that does not read is dropped, said in the file's line.
const bool s_checked = [] {
    CPreferences::KeyCheck check;
    check.owns = [](const std::string& key) { return key == "unlocked" || CPuzzles::IsPuzzleName(key); };
    check.usable = [](const std::string& key, const std::string& text, CNumberReader& reader) {
        if (key == "unlocked")
        {
            int unlocked = 0;
            return reader.CheckInt(text, "<preferences> \"unlocked\"", 0, kLastNumber, "it is dropped", unlocked);
        }
        Record record;
        return ReadRecord(key, text, reader, record);
    };
    check.progress = true;
    CPreferences::AddKeyCheck(check);
    return true;
}();

// The value a float has once written into a record and read back: records
// compare at the precision they are kept with.
float AsStored(float value)
{
    double stored = 0.0;
    return ParseStrictDouble(FormatDecimal(value), stored) ? static_cast<float>(stored) : value;
}
} // namespace

void CPuzzles::ConnectPuzzle()
{
    CPuzzleHooks& hooks = CPuzzle::Hooks();
    hooks.recordResult = [](const std::string& name, const CPuzzleResult& result, int unlocks) {
        CPuzzles::Get()->RecordResult(name, result, unlocks);
    };
    // The petals are thrown a moment after the tongue catches the fly, if
    // the won puzzle is still there to be celebrated.
    hooks.winReward = [] {
        const CPuzzle* puzzle = CPuzzle::Exists();
        CDelay::Get()->AddSeconds(CRules::Get()->FindFloat("petals/throwdelay"),
                                  puzzle ? new CWinReward(*puzzle) : new CWinReward);
    };
    hooks.nameAfter = [](const std::string& name) { return CPuzzles::Get()->NameAfter(name); };
    hooks.puzzleCount = [] { return static_cast<int>(CPuzzles::Get()->GetNames().size()); };
    hooks.recordMoves = [](const std::string& name) { return GetRecordMoves(name); };
}

CBase* CPuzzles::Init()
{
    Scan();
    return this;
}

bool CPuzzles::IsPuzzleName(const std::string& name)
{
    const size_t prefix = std::char_traits<char>::length(kPrefix);
    if (name.size() != prefix + kDigits || !StringEqualNoCase(name.substr(0, prefix), kPrefix))
        return false;
    return std::all_of(name.begin() + prefix, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

int CPuzzles::NumberOf(const std::string& name)
{
    if (name.size() < kDigits)
        return 0;
    return ParseDecimalInt(name.c_str() + name.size() - kDigits);
}

void CPuzzles::Scan()
{
    m_names.clear();
    const std::string directory = CFileSystem::Get()->GetDataRoot() + kFolder;
    std::vector<std::string> others;
    const std::vector<std::string> files = CFileSystem::ListFiles(directory, &others);
    const size_t extension = std::char_traits<char>::length(kExtension);
    // Anything else in the folder (notes, backups, a fifth digit) is not a
    // puzzle and must not hide the puzzles listed after it.
    const auto puzzleName = [extension](const std::string& file) {
        if (file.size() <= extension || !StringEqualNoCase(file.substr(file.size() - extension), kExtension))
            return std::string();
        const std::string name = file.substr(0, file.size() - extension);
        return IsPuzzleName(name) ? name : std::string();
    };
    for (const std::string& file : files)
    {
        const std::string name = puzzleName(file);
        if (!name.empty())
            m_names.emplace_back(name);
    }
    // A folder (or a pipe) named as a puzzle is left out, but not unsaid.
    for (const std::string& other : others)
        if (!puzzleName(other).empty())
            WarningOnce("puzzle/" + other + ": not a file",
                        "puzzle/" + other + ": not a file; it is left out of the puzzles");
    // Two names can share a number only by letter case; the first one listed
    // is kept, as a case-blind lookup would find it first.
    std::stable_sort(m_names.begin(), m_names.end(),
                     [](const CString& a, const CString& b) { return NumberOf(a) < NumberOf(b); });
    m_names.erase(std::unique(m_names.begin(), m_names.end(),
                              [](const CString& a, const CString& b) { return NumberOf(a) == NumberOf(b); }),
                  m_names.end());
    if (m_names.empty())
        std::fprintf(stderr, "%s: no puzzle files (puzzle0000.xml to puzzle9999.xml); the catalogue is empty\n",
                     directory.c_str());
}

std::string CPuzzles::NameAfter(const std::string& name) const
{
    const auto it = std::find(m_names.begin(), m_names.end(), CString(name));
    if (it == m_names.end() || it + 1 == m_names.end())
        return std::string();
    return *(it + 1);
}

std::string CPuzzles::NameAfterNumber(int n) const
{
    for (const CString& name : m_names)
        if (NumberOf(name) > n)
            return name;
    return std::string();
}

bool CPuzzles::HasRecord(const std::string& name)
{
    Record record;
    return StoredRecord(name, record);
}

int CPuzzles::GetRecordMoves(const std::string& name)
{
    Record record;
    return StoredRecord(name, record) ? record.moves : 0;
}

float CPuzzles::GetRecordScore(const std::string& name)
{
    Record record;
    return StoredRecord(name, record) ? record.score : 0.0f;
}

int CPuzzles::GetRecordUndos(const std::string& name)
{
    Record record;
    return StoredRecord(name, record) ? record.undos : 0;
}

int CPuzzles::GetRecordHints(const std::string& name)
{
    Record record;
    return StoredRecord(name, record) ? record.hints : 0;
}

std::string CPuzzles::FormatRecord(const Result& result)
{
    // Numbers are written the same whatever the user's locale.
    return StringFormat("%d,%s,%s,%d,%d", result.moves, FormatDecimal(result.score).c_str(),
                        FormatDecimal(result.seconds).c_str(), result.undos, result.hints);
}

void CPuzzles::RecordResult(const std::string& name, const Result& result, int unlocks)
{
    CPreferences* preferences = CPreferences::Get();

    const int own = NumberOf(name);
    int reached = own;
    for (int i = 0; i < unlocks; ++i)
    {
        const std::string next = NameAfterNumber(reached);
        if (next.empty())
            break;
        reached = NumberOf(next);
    }
    if (StoredUnlocked() < reached)
        preferences->SetText("unlocked", StringFormat("%d", reached));

    preferences->SetText("currentpuzzle", NameAfterNumber(own));
    preferences->SetText("currenthistory", "");

    // An absent or damaged record never wins.
    Record stored;
    const float score = AsStored(result.score);
    const float seconds = AsStored(result.seconds);
    const bool storedWins =
        StoredRecord(name, stored) && (stored.score > score || (stored.score == score && stored.seconds < seconds));
    if (!storedWins)
        preferences->SetText(name, FormatRecord(result));

    // A win is what a player most wants kept: it is on disk before the frame
    // that shows it, not on the delayed save a couple of seconds later, nor
    // left to the writer's thread, which a crash or a killed process may
    // never let finish. One write and sync, once a puzzle.
    preferences->Save();
}

bool CPuzzles::IsUnlocked(const std::string&)
{
    return true;
}
