// Fuzz target of the puzzle document: arbitrary bytes as a puzzle file loaded
// by the game's own loader (which must always leave a playable board), its
// stances committed, and a loaded puzzle written by the document's writer and
// loaded again, which must give the same board, stances and solution.
#include "FuzzTarget.h"

#include "Puzzle/Puzzle.h"
#include "Puzzle/PuzzleDocument.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

FROG_FUZZ_TARGET(Puzzle)
{
    const std::string& dir = Fuzz::UseScratchInstall();
    std::error_code ignored;
    std::filesystem::create_directories(dir + "data/puzzle", ignored);
    const std::string path = Fuzz::WriteFile(dir + "data/puzzle/fuzz.xml", data, size);
    if (path.empty())
        return 0;

    CPuzzle* puzzle = CPuzzle::Get();
    const bool loaded = puzzle->Load("fuzz");
    std::remove(path.c_str());
    if (puzzle->GetKnobs().empty() || puzzle->GetHistory().size() != 1 || puzzle->GetPar() < 1)
        std::abort(); // nothing to play on
    puzzle->Restore(0);
    for (CPose step : puzzle->GetSolution())
        puzzle->CommitPose(step);
    puzzle->Undo();
    puzzle->Redo();
    puzzle->EstimateMovesLeft();

    if (loaded)
    {
        CPuzzleDocument document;
        for (const auto& entry : puzzle->GetKnobs())
            document.knobs.push_back(entry.first);
        document.home = puzzle->GetStart();
        document.goal = puzzle->GetGoal();
        document.steps = puzzle->GetSolution();
        const auto knobs = puzzle->GetKnobs();
        const auto solution = puzzle->GetSolution();
        const std::string again = dir + "data/puzzle/fuzzagain.xml";
        if (document.Write(again))
        {
            const bool reloaded = puzzle->Load("fuzzagain");
            std::remove(again.c_str());
            if (!reloaded || puzzle->GetStart() != document.home || puzzle->GetGoal() != document.goal ||
                puzzle->GetSolution() != solution || puzzle->GetKnobs().size() != knobs.size())
                std::abort(); // the writer and the reader disagree
            for (const auto& entry : knobs)
                if (!puzzle->FindKnob(entry.first))
                    std::abort();
        }
    }
    CPuzzle::Factory(false);
    return 0;
}
