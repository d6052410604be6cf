// The puzzle catalogue and the player's results: which puzzles exist (listed
// once at start-up from the data folder "puzzle", in number order), which one
// comes after which, and the best result of every solved puzzle, kept in the
// preferences under the puzzle's name together with "unlocked", the furthest
// puzzle number the player's solutions have opened.
//
// A result record is the text "moves,score,seconds,undos,hints" (score and
// seconds with six decimals), so it survives restarts with the preferences.
#pragma once

#include "Core/Base.h"
#include "Core/Singleton.h"
#include "Core/String.h"
#include "Puzzle/PuzzleHooks.h"

#include <string>
#include <vector>

class CPuzzles : public CBase, public CSingleton<CPuzzles>
{
public:
    // What a solution achieved, as the puzzle hands it over on a win.
    using Result = CPuzzleResult;

    // Hands the puzzle the catalogue's answers: the result of a win (and the
    // delayed reward after it), the name after a puzzle, the number of
    // puzzles and a puzzle's stored moves. Done once before main; tests that
    // clear the puzzle's hooks call it again.
    static void ConnectPuzzle();

    // Scans the catalogue.
    CBase* Init() override;

    // Fills the catalogue from the data root's folder "puzzle": every file
    // named "puzzle", four decimal digits and ".xml", in ascending number
    // order. Other files there are ignored. A folder that is missing or holds
    // no puzzle gives an empty catalogue, said in one line on stderr.
    void Scan();

    // True for "puzzle" + four decimal digits (letter case ignored).
    static bool IsPuzzleName(const std::string& name);
    // The last four characters read as a decimal number; 0 for a name shorter
    // than four characters (or whose tail is no number).
    static int NumberOf(const std::string& name);

    // The catalogue name after the first one equal to `name` (ignoring case);
    // empty when it is the last or absent.
    std::string NameAfter(const std::string& name) const;
    // The first catalogue name whose number is greater than n; empty when none.
    std::string NameAfterNumber(int n) const;

    const std::vector<CString>& GetNames() const { return m_names; }

    // Whether the preferences hold a result record for the puzzle that reads:
    // five fields, each a number in the range a win gives. A damaged record
    // is no record (one found as the preferences load is dropped, with a
    // line). The getters read one field of it, 0 when there is no such
    // record; none of them writes anything.
    static bool HasRecord(const std::string& name);
    static int GetRecordMoves(const std::string& name);
    static float GetRecordScore(const std::string& name);
    static int GetRecordUndos(const std::string& name);
    static int GetRecordHints(const std::string& name);

    // Stores a win: "unlocked" grows to the number `unlocks` puzzles past this
    // one (never shrinks), "currentpuzzle" becomes the next puzzle (empty
    // after the last) with an empty "currenthistory", and the record is
    // replaced unless the stored one is better: a higher score, or an equal
    // score (as stored, to six decimals) in fewer seconds. The preferences
    // are saved at once.
    void RecordResult(const std::string& name, const Result& result, int unlocks);

    // The text a record is stored as.
    static std::string FormatRecord(const Result& result);

    // Every puzzle stays open to play; the catalogue unlocks nothing away.
    static bool IsUnlocked(const std::string& name);

private:
    std::vector<CString> m_names;
};
