// The game modes: made by name, the front end's pond, commands and music.
#include "Game/ModeFrontEnd.h"
#include "Game/ModeMainGame.h"
#include "Core/Control.h"
#include "Core/Controls.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/HashName.h"
#include "Core/Singleton.h"
#include "Pond/Pond.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each test gets a game at tick 0 whose global scope already has its controls. Destroying the
// singleton afterwards keeps pushed modes and queued events from reaching the next test.
class GameModes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CFrameClock::SetTicks(0);
        game = CGame::Get();
        game->GetGlobalContext()->GetOrCreateControls();
    }
    void TearDown() override { CSingleton<CGame>::Factory(false); }

    CControls* FrontEndQueue() { return game->GetContext(HashName("frontend"))->GetOrCreateControls(); }

    CGame* game = nullptr;
};

// Records command names in the order they arrive. Returning false leaves each event unconsumed, so
// listening does not change who else hears it.
struct Listener : CControl
{
    std::vector<std::string> heard;
    bool OnCommand(const CControlEvent& e) override
    {
        heard.push_back(e.command.name);
        return false;
    }
};
} // namespace

TEST_F(GameModes, TheGameModesAreMadeByTheirLowerCasedNames)
{
    CRefPtr<CMode> front = CMode::Create("frontend");
    EXPECT_NE(dynamic_cast<CModeFrontEnd*>(front.Get()), nullptr);
    EXPECT_EQ(front->GetNameHash(), HashName("frontend"));
    front.Reset();

    // Case matters: the mixed-case name yields no front end mode, and asking for it leaves no
    // factory registered under that hash.
    CRefPtr<CMode> plain = CMode::Create("FrontEnd");
    EXPECT_EQ(dynamic_cast<CModeFrontEnd*>(plain.Get()), nullptr);
    EXPECT_EQ(CSingletonBase::CountFactories(HashName("FrontEnd")), 0);
    plain.Reset();

    CRefPtr<CMode> main = CMode::Create("maingame");
    EXPECT_NE(dynamic_cast<CModeMainGame*>(main.Get()), nullptr);
}

TEST_F(GameModes, FrontEndTellsItsOwnScopeAndKeepsItsPondWhileCovered)
{
    Listener listener;
    game->PushMode("frontend");
    auto* front = dynamic_cast<CModeFrontEnd*>(game->GetTopMode());
    ASSERT_NE(front, nullptr);
    ASSERT_NE(front->GetPond(), nullptr);
    EXPECT_EQ(front->GetPond()->GetName(), "menu");
    EXPECT_EQ(CPond::GetCurrent(), front->GetPond());
    game->AddControl("frontend", &listener, "app");

    game->PushMode("modetest");
    // Nothing has been dispatched since the first push, so the command from entering and the one
    // from being covered are both still queued.
    EXPECT_EQ(FrontEndQueue()->CountQueued(), 2u); // "_activate" and "_deactivate" wait there
    game->DispatchEvents();
    EXPECT_TRUE(listener.heard.empty());
    CPond* pond = front->GetPond();
    EXPECT_NE(pond, nullptr);

    // Uncovering queues a second "_activate" behind the two that waited, so one dispatch then
    // delivers all three in order.
    game->PopMode();
    EXPECT_EQ(front->GetPond(), pond);
    game->DispatchEvents();
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"_activate", "_deactivate", "_activate"}));
}

TEST_F(GameModes, RefreshReloadsThePondAndIsNeverConsumed)
{
    Listener later;
    game->PushMode("frontend");
    auto* front = dynamic_cast<CModeFrontEnd*>(game->GetTopMode());
    ASSERT_NE(front, nullptr);
    game->AddControl("global", &later, "frontend"); // same id, after the front end's scope
    // Flushes what the push queued, so that after the clear only the refresh can be recorded.
    game->DispatchEvents();
    later.heard.clear();

    // A weak pointer proves the old pond was destroyed; comparing addresses could mislead, as a
    // new pond may reuse the same memory.
    CWeakPtr<CBase> old(static_cast<CBase*>(front->GetPond()));
    game->PostCommand("refresh");
    game->DispatchEvents();
    EXPECT_EQ(old.Get(), nullptr);
    EXPECT_NE(front->GetPond(), nullptr);
    EXPECT_EQ(later.heard, (std::vector<std::string>{"refresh"}));

    // Covered: the pond is dropped and nothing loads until re-activation.
    game->PushMode("modetest");
    // Called directly to see the return value: false even though the mode acts on the command.
    EXPECT_FALSE(front->HandleEvent(CControlEvent::Command("refresh", "")));
    EXPECT_EQ(front->GetPond(), nullptr);
    game->PopMode();
    // No dispatch comes between the pop and this check, so the pop itself must bring the pond
    // back.
    EXPECT_NE(front->GetPond(), nullptr);
}

TEST_F(GameModes, MainGameModeHasItsOwnScope)
{
    game->PushMode("maingame");
    EXPECT_NE(dynamic_cast<CModeMainGame*>(game->GetTopMode()), nullptr);
    EXPECT_EQ(game->GetCurrentContext()->GetName(), "maingame");
    game->PopMode();
    // With the only pushed mode gone, the current scope falls back to 0.
    EXPECT_EQ(game->GetCurrentScope(), 0u);
}
