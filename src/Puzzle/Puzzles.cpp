// The puzzle catalogue and the stored results; see Puzzles.h.
#include "Puzzle/Puzzles.h"

#include "Core/Delay.h"
#include "Core/FileSystem.h"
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
#include <cstdio>

REGISTER_SINGLETON(CPuzzles, "global", 50)

namespace
{
const bool s_connected = (CPuzzles::ConnectPuzzle(), true);

constexpr const char* kFolder = "/puzzle/";
constexpr const char* kExtension = ".xml";
constexpr const char* kPrefix = "puzzle";
constexpr size_t kDigits = 4;

// Record fields, in stored order.
enum Field : unsigned
{
    kMoves = 0,
    kScore = 1,
    kSeconds = 2,
    kUndos = 3,
    kHints = 4,
};

// The field's text, or null when the text has fewer fields.
const char* RecordField(const std::string& record, Field field)
{
    return StringGetField(record, field);
}

// The last field points into the record itself, which must outlive it.
int RecordInt(const std::string& name, Field field)
{
    const std::string record = CPreferences::Get()->GetText(name);
    const char* text = RecordField(record, field);
    return text ? ParseDecimalInt(text) : 0;
}

float RecordFloat(const std::string& name, Field field)
{
    const std::string record = CPreferences::Get()->GetText(name);
    const char* text = RecordField(record, field);
    return text ? ParseDecimalFloat(text) : 0.0f;
}

// The value a float has once written into a record and read back: records
// compare at the precision they are kept with.
float AsStored(float value)
{
    return ParseDecimalFloat(FormatDecimal(value).c_str());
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
    return !CPreferences::Get()->GetText(name).empty();
}

int CPuzzles::GetRecordMoves(const std::string& name)
{
    return RecordInt(name, kMoves);
}

float CPuzzles::GetRecordScore(const std::string& name)
{
    return RecordFloat(name, kScore);
}

int CPuzzles::GetRecordUndos(const std::string& name)
{
    return RecordInt(name, kUndos);
}

int CPuzzles::GetRecordHints(const std::string& name)
{
    return RecordInt(name, kHints);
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
    const std::string unlocked = preferences->GetText("unlocked");
    if (unlocked.empty() || ParseDecimalInt(unlocked.c_str()) < reached)
        preferences->SetText("unlocked", StringFormat("%d", reached));

    preferences->SetText("currentpuzzle", NameAfterNumber(own));
    preferences->SetText("currenthistory", "");

    // An absent field never wins: a missing score is the lowest, missing
    // seconds the most.
    const std::string stored = preferences->GetText(name);
    const char* scoreText = RecordField(stored, kScore);
    const float storedScore = scoreText ? ParseDecimalFloat(scoreText) : -FLT_MAX;
    const char* secondsText = RecordField(stored, kSeconds);
    const float storedSeconds = secondsText ? ParseDecimalFloat(secondsText) : FLT_MAX;
    const float score = AsStored(result.score);
    const float seconds = AsStored(result.seconds);
    const bool storedWins = storedScore > score || (storedScore == score && storedSeconds < seconds);
    if (!storedWins)
        preferences->SetText(name, FormatRecord(result));

    // A win is what a player most wants kept: it goes to disk now, not on
    // the delayed save a couple of seconds later, which a crash or a killed
    // process would never reach. The writer's thread writes it at once,
    // while the frame that shows the win is drawn.
    preferences->SaveSoon();
}

bool CPuzzles::IsUnlocked(const std::string&)
{
    return true;
}
