// Tutorials for the first puzzles of our set, made from their solutions: the
// first shows the goal and demonstrates the solution's first move with a
// finger that really drags the foot, then leaves the rest to the player; the
// next two explain taking a move back and asking for a hint. The texts are
// dictionary keys ("tut_..."), written in data/text.xml.
#pragma once

#include "Puzzle/PuzzleDocument.h"
#include "Puzzle/TutorialDocument.h"

#include <string>
#include <vector>

class CTutorialGenerator
{
public:
    // How many puzzles at the start of the set get a tutorial.
    static constexpr int kTaught = 3;

    // The tutorial of the set's puzzle `index` (from 0), or false when that
    // puzzle has none.
    static bool Make(int index, const CPuzzleDocument& puzzle, CTutorialDocument& out);

    // Gives the first puzzles their tutorials: the documents are written as
    // "tutorial/<puzzle name>.xml" under the data directory (the folder
    // holds nothing else) and each puzzle names its own. False when a file
    // cannot be written.
    static bool Attach(std::vector<CPuzzleDocument>& set, const std::string& dataDir, int firstNumber);
};
