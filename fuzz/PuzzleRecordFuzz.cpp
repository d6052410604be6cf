// Fuzz target of the stored puzzle results: a result record of arbitrary
// text, as a hand-edited or damaged preferences file may hold it, read field
// by field and then offered a new result. The record must end up either as it
// was or as the new result's text, and a record the game wrote must read back.
#include "FuzzTarget.h"

#include "Core/Preferences.h"
#include "Core/XmlNode.h"
#include "Puzzle/Puzzles.h"

#include <cstdlib>

FROG_FUZZ_TARGET(PuzzleRecord)
{
    Fuzz::UseScratchInstall();
    CPreferences* preferences = CPreferences::Get();
    if (!preferences->GetRoot())
        preferences->Load();
    CXmlNode* root = preferences->GetRoot();
    if (!root)
        return 0;
    const std::string before = Fuzz::Text(data, size);
    root->SetAttribute("puzzle1000", before);

    CPuzzles::HasRecord("puzzle1000");
    CPuzzles::GetRecordMoves("puzzle1000");
    CPuzzles::GetRecordScore("puzzle1000");
    CPuzzles::GetRecordUndos("puzzle1000");
    CPuzzles::GetRecordHints("puzzle1000");

    CPuzzles::Result result;
    result.moves = 17;
    result.score = 0.75f;
    result.seconds = 42.5f;
    result.undos = 2;
    result.hints = 1;
    CPuzzles::Get()->RecordResult("puzzle1000", result, 3);
    const std::string after = preferences->GetText("puzzle1000");
    // A value no file can hold (a '"' or '>' inside it, put here directly) is
    // dropped, with a line, by the save that keeps the result: the writer
    // could not write it back.
    if (after.empty() && before.find_first_of("\">") != std::string::npos)
        return 0;
    if (after != before && after != CPuzzles::FormatRecord(result))
        std::abort(); // a record neither kept nor replaced
    if (after != before && (CPuzzles::GetRecordMoves("puzzle1000") != 17 || CPuzzles::GetRecordUndos("puzzle1000") != 2 ||
                            CPuzzles::GetRecordHints("puzzle1000") != 1 ||
                            CPuzzles::GetRecordScore("puzzle1000") != 0.75f))
        std::abort(); // the game's own record does not read back
    return 0;
}
