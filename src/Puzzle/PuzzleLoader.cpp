// The deferred puzzle switch; see PuzzleLoader.h.
#include "Puzzle/PuzzleLoader.h"

#include "Core/Game.h"
#include "Core/HashName.h"
#include "Puzzle/Puzzle.h"

// Pushes the main game first when in the front end, then loads the puzzle; Load's result goes
// unused, since a failure still leaves the built-in board.
void CPuzzleLoader::Run()
{
    CGame* game = CGame::Get();
    if (game->GetCurrentScope() == HashName("frontend"))
        game->PushMode("maingame");
    if (m_name.empty())
    {
        game->PopMode();
        return;
    }
    CPuzzle* puzzle = CPuzzle::Get();
    puzzle->Load(m_name);
    puzzle->Restore(0);
    puzzle->ShowOverlay(0);
}
