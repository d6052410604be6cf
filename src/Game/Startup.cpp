// The start-up sequence; see Startup.h.
#include "Game/Startup.h"

#include "Game/ModeFrontEnd.h"
#include "Game/ScreenFlip.h"
#include "Core/Game.h"
#include "Core/Preferences.h"
#include "Core/Rule.h"
#include "Core/String.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"
#include "Markup/Buttons.h"
#include "Markup/DivPane.h"
#include "Puzzle/Puzzle.h"
#include "Puzzle/Puzzles.h"

// Last of its scope: the game, the input, the move table and the catalogue
// stand by now.
REGISTER_SINGLETON(CStartup, "global", 100)

namespace
{
CRule<CString> s_startPane("ui/startpane");

// Why the last start could not go on; empty when it went on.
std::string s_refused;

// Why the documents the front end's grid is made of cannot be read; empty
// when they can. Read before anything else reads them, so that the start
// stops with their reason alone, not after a line of their reader's own.
std::string GridDocumentError()
{
    std::string reason;
    if (!CButtons::Get()->Load(&reason))
        return "buttons.xml: " + reason;
    const std::string pond = std::string("pond/") + CModeFrontEnd::kPond;
    CXmlHandle document;
    if (!CXmlNode::LoadFile(document, pond, 0, &reason))
        return pond + ".xml: " + reason;
    return std::string();
}
} // namespace

const std::string& CStartup::Refused()
{
    return s_refused;
}

CBase* CStartup::Init()
{
    Start();
    return this;
}

void CStartup::Start()
{
    s_refused.clear();
    // A grid that offers no pad leaves the player no way to any puzzle but
    // the current one, and none at all once it is left.
    if (const std::string error = GridDocumentError(); !error.empty())
    {
        s_refused = "no puzzle grid: " + error;
        return;
    }

    // The start pane shows in the first frame and turns away over the next.
    s_startPane.Load();
    const std::string startPane = s_startPane.value;
    if (!startPane.empty())
    {
        CScreenFlip* flip = CScreenFlip::Get();
        if (flip->Start(startPane, CScreenFlip::kShown))
            flip->Finish();
    }

    CGame* game = CGame::Get();
    game->PushMode("frontend");
    if (const auto* frontEnd = dynamic_cast<const CModeFrontEnd*>(game->GetTopMode()))
        if (const std::string why = frontEnd->WhyNoPad(); !why.empty())
        {
            s_refused = std::string("no puzzle grid: pond/") + CModeFrontEnd::kPond + ".xml: " + why;
            return;
        }

    const std::string first = CPuzzles::HasRecord(kFirstPuzzle) ? std::string() : std::string(kFirstPuzzle);
    CPreferences* preferences = CPreferences::Get();
    std::string current = preferences->GetText("currentpuzzle");
    // A puzzle the player left in play comes back with its moves, the first
    // one too; one only just made current starts afresh.
    const bool resume = !current.empty();
    if (current.empty())
    {
        if (preferences->GetRoot())
            preferences->SetText("currentpuzzle", first);
        current = first;
    }
    if (current.empty())
        return;

    game->PushMode("maingame");
    CPuzzle* puzzle = CPuzzle::Get();
    if (!puzzle->Load(current, "the game opens on the pond instead"))
    {
        // Back to the front end, which stays playable; the puzzle's reason is
        // on stderr already, saying where the game opens instead.
        game->PopMode();
        return;
    }
    puzzle->Restore(resume ? 1 : 0);
    puzzle->ShowOverlay(1);
}

void CStartup::OnShutdown()
{
    if (CPuzzle::Exists())
        return;
    CPreferences* preferences = CPreferences::Get();
    preferences->SetText("currenthistory", "");
    preferences->SetText("currentpuzzle", "");
}
