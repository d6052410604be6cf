// The console's key; see ConsoleKey.h.
#include "App/ConsoleKey.h"

#include "App/Console.h"
#include "Core/Game.h"

// The key and the command are separate steps: OnKey only posts "_console", and the console toggles
// when OnCommand receives it, whoever posted it.
REGISTER_SINGLETON(CConsoleKey, "global", 50)

CConsoleKey::CConsoleKey()
{
    Register("global", "console");
}

bool CConsoleKey::OnKey(const CControlEvent& e)
{
    if (e.key.code != kKey)
        return false;
    CGame::Get()->PostCommand("_console");
    return true;
}

bool CConsoleKey::OnCommand(const CControlEvent& e)
{
    if (!e.IsCommand("_console"))
        return false;
    CConsole::Get()->Toggle();
    return true;
}
