// The start-up sequence; see Startup.h.
#include "App/Startup.h"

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
    CGame* game = CGame::Get();
    game->PushMode("frontend");
    const std::string name = CPreferences::Get()->GetText("currentpuzzle", kFirstPuzzle);
    if (name.empty())
        return this;
    game->PushMode("maingame");
    CPuzzle* puzzle = CPuzzle::Get();
    puzzle->Load(name);
    puzzle->Restore(1);
    return this;
}
