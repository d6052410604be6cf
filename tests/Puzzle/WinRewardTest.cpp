// The win's delayed celebration: the petals fire, then "puzzlewon" reaches
// the receivers, unless the won puzzle is no longer there to celebrate.
#include "Core/Control.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/ScopeContext.h"
#include "Puzzle/WinReward.h"
#include "PuzzleFixture.h"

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

// The reward comes a while after the win; by then the player may have moved
// on. It fires only for the puzzle it was queued for, still at its goal.
class WinRewardForAPuzzle : public PuzzleFixture
{
protected:
    void SetUp() override
    {
        PuzzleFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartPuzzle("puzzle1000"));
        for (CPose pose : puzzle->GetSolution())
            puzzle->CommitPose(pose);
        ASSERT_EQ(puzzle->GetCurrentPose(), puzzle->GetGoal());
        s_heard.clear();
        CWinReward::SetPetalGun([] { s_heard.push_back("petals"); });
    }
    void TearDown() override
    {
        CWinReward::SetPetalGun(nullptr);
        PuzzleFixture::TearDown();
    }
};

TEST_F(WinRewardForAPuzzle, FiresOnlyWhileThatPuzzleStaysWon)
{
    struct Case
    {
        const char* what;
        void (*after)(CPuzzle*);
        bool fires;
    };
    const Case cases[] = {
        {"still won", [](CPuzzle*) {}, true},
        {"the next puzzle loaded", [](CPuzzle* p) { ASSERT_TRUE(p->Load("puzzle1000")); }, false},
        {"started again", [](CPuzzle* p) { p->OnMessage(CControlEvent::Command("_reset", "")); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (CPose pose : puzzle->GetSolution())
            puzzle->CommitPose(pose);
        CRefPtr<CWinReward> reward(new CWinReward(*puzzle));
        c.after(puzzle);
        s_heard.clear();
        reward->Invoke();
        EXPECT_EQ(s_heard, c.fires ? std::vector<std::string>{"petals"} : std::vector<std::string>{});
    }
    // With the puzzle gone, as when the player went back to the pond.
    CRefPtr<CWinReward> reward(new CWinReward(*puzzle));
    CPuzzle::Factory(false);
    s_heard.clear();
    reward->Invoke();
    EXPECT_TRUE(s_heard.empty());
}
} // namespace
