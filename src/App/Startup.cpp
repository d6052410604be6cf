// The start-up sequence; see Startup.h.
#include "App/Startup.h"

#include "Core/FileSystem.h"
#include "Core/Game.h"
#include "Core/Preferences.h"
#include "Puzzle/Puzzle.h"

// Last of its scope: the game, the input and the move table stand by now.
REGISTER_SINGLETON(CStartup, "global", 100)

namespace
{
constexpr const char* kFirstPuzzle = "puzzle1000";
} // namespace

CBase* CStartup::Init()
{
    // Until the front end can offer a choice of puzzles, the game goes
    // straight into the current one, or the first when none is current or its
    // file is gone.
    std::string name = CPreferences::Get()->GetText("currentpuzzle", kFirstPuzzle);
    if (name.empty() || !CFileSystem::Exists(CFileSystem::Get()->GetDataRoot() + "/puzzle/" + name + ".xml"))
        name = kFirstPuzzle;
    CGame* game = CGame::Get();
    game->PushMode("frontend");
    game->PushMode("maingame");
    CPuzzle* puzzle = CPuzzle::Get();
    puzzle->Load(name);
    puzzle->Restore(1);
    // The puzzle's pond shows its board.
    return this;
}
