// The win's delayed celebration: the petals fire, then "puzzlewon" reaches
// the receivers.
#include "Core/Control.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/ScopeContext.h"
#include "Puzzle/WinReward.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_heard;

struct Listener : CControl
{
    bool OnCommand(const CControlEvent& e) override
    {
        s_heard.push_back(e.command.name);
        return false;
    }
};

TEST(WinReward, FiresThePetalsThenPostsPuzzleWon)
{
    CFrameClock::SetTicks(0);
    s_heard.clear();
    CGame* game = CGame::Get();
    game->GetGlobalContext()->GetOrCreateControls();
    Listener listener;
    game->AddControl("global", &listener, "app");

    CWinReward::SetPetalGun([] { s_heard.push_back("petals"); });
    CRefPtr<CWinReward> reward(new CWinReward);
    reward->Invoke();
    game->DispatchEvents();
    EXPECT_EQ(s_heard, (std::vector<std::string>{"petals", "puzzlewon"}));

    // Without petals the command still goes out, after the word that the
    // petals would have said, so the replay is offered.
    CWinReward::SetPetalGun(nullptr);
    s_heard.clear();
    reward->Invoke();
    game->DispatchEvents();
    EXPECT_EQ(s_heard, (std::vector<std::string>{"petalsthrown", "puzzlewon"}));
    CSingleton<CGame>::Factory(false);
}
} // namespace
