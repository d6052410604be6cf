// The game object: the mode stack with its scopes, scope records, posting into
// the current scope, the frame tick and shutdown.
#include "Core/Broadcasts.h"
#include "Core/Control.h"
#include "Core/Controls.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/HashName.h"
#include "Core/Mode.h"
#include "Core/Scheduler.h"
#include "Core/Singleton.h"
#include "Core/StringUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using Log = std::vector<std::string>;

// The one log that modes, singletons and receivers below all write to, so a test can compare the
// order of calls across different objects. As a function-local static it is built on first use,
// whoever calls first. Tests clear it just before the step they check.
Log& Heard()
{
    static Log log;
    return log;
}

// A mode kind that reports its life.
struct LogMode : CMode
{
    // Inside the body `name` is the parameter, not the member; both hold the same text.
    explicit LogMode(const std::string& name) : CMode(name), name(name) { Heard().push_back(name + ":new"); }
    ~LogMode() override { Heard().push_back(name + ":del"); }
    void Activate() override { Heard().push_back(name + ":on"); }
    void Deactivate() override { Heard().push_back(name + ":off"); }
    std::string name;
};

// Lower-cases the name, so the log reads "gamea" although the kind is registered as "GameA".
CRefPtr<CMode> MakeLogMode(const std::string& name)
{
    return CRefPtr<CMode>::Adopt(new LogMode(StringToLower(name)));
}

// Singletons of the scope "gamea", created in priority order.
template <int N>
struct ScopeMember : CBase, CSingleton<ScopeMember<N>>
{
    ScopeMember() { Heard().push_back("s" + std::to_string(N) + ":new"); }
    ~ScopeMember() override { Heard().push_back("s" + std::to_string(N) + ":del"); }
    // Runs right after the constructor and before the next member is built: the log has "s1:init"
    // ahead of "s2:new".
    CBase* Init() override
    {
        // Built while its mode is being built: the scope is already current.
        Heard().push_back("s" + std::to_string(N) + ":init@" +
                          (CGame::Get()->GetCurrentScope() == HashName("gamea") ? "gamea" : "?"));
        return this;
    }
};
} // namespace

// Registered in mixed case but pushed as "gamea", since registration lower-cases the key. Of the
// two scope members below, ScopeMember<2> is registered first but with 20, so ScopeMember<1> with
// 10 is built before it.
REGISTER_MODE("GameA", &MakeLogMode)
REGISTER_MODE("GameB", &MakeLogMode)
REGISTER_MODE("GameC", &MakeLogMode)
REGISTER_MODE("GamePop", &MakeLogMode)
REGISTER_SINGLETON_KEYED(ScopeMember<2>, "gamea", 20, "A")
REGISTER_SINGLETON_KEYED(ScopeMember<1>, "gamea", 10, "B")

namespace
{
// Gives each test its own game with the frame clock at 0, so that times such as 30 and 50 can be
// compared exactly.
class Game : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CFrameClock::SetTicks(0);
        Heard().clear();
        game = CGame::Get();
        game->GetGlobalContext()->GetOrCreateControls();
    }
    // Destroys the game, so the next test's CGame::Get() builds a new one. One test does this
    // itself, so the call must also cope with a game already gone.
    void TearDown() override { CSingleton<CGame>::Factory(false); }

    CGame* game = nullptr;
};

// A receiver that logs the commands it hears.
struct Listener : CControl
{
    explicit Listener(std::string name) : name(std::move(name)) {}
    bool OnCommand(const CControlEvent& e) override
    {
        Heard().push_back(name + ":" + e.command.name);
        // False leaves the command open to receivers further on, as the last test shows with
        // PoppingMode, which returns false too.
        return false;
    }
    std::string name;
};
} // namespace

TEST_F(Game, PushAndPopBuildAndEndTheScopeInPriorityOrder)
{
    game->PushMode("gamea");
    EXPECT_EQ(game->GetCurrentScope(), HashName("gamea"));
    // The scope's singletons are complete before the mode's constructor runs, so a mode may use
    // them there. Activation comes last.
    EXPECT_EQ(Heard(), (Log{"s1:new", "s1:init@gamea", "s2:new", "s2:init@gamea", "gamea:new", "gamea:on"}));
    EXPECT_EQ(game->GetCurrentContext()->GetName(), "gamea");
    EXPECT_EQ(game->GetCurrentContext()->GetMode(), game->GetTopMode());

    Heard().clear();
    game->PopMode();
    // The mirror of the push: the mode is deactivated and deleted while its singletons still live,
    // then they go in reverse order of creation.
    EXPECT_EQ(Heard(), (Log{"gamea:off", "gamea:del", "s2:del", "s1:del"}));
    EXPECT_EQ(game->GetCurrentScope(), 0u);
    EXPECT_EQ(game->GetTopMode(), nullptr);
    // The record can still be looked up by its id, but it no longer points to the deleted mode.
    EXPECT_EQ(game->GetContext(HashName("gamea"))->GetMode(), nullptr);
}

TEST_F(Game, PushingTheTopModeOnlySetsTheScope)
{
    game->PushMode("gamea");
    Heard().clear();
    // Neither rebuilds nor reactivates the mode, and adds no entry. With a second entry, the
    // single pop below would leave gamea on top.
    game->PushMode("gamea");
    EXPECT_TRUE(Heard().empty());
    game->PopMode(); // one entry only: the stack is empty now
    EXPECT_EQ(game->GetTopMode(), nullptr);
    EXPECT_EQ(game->GetCurrentScope(), 0u);
    game->PopMode(); // popping an empty stack does nothing
}

// The stack grows to gamea, gameb, gamea, with one gamea object behind two entries. The first pop
// deactivates it but does not delete it, because the bottom entry still needs it. The second pop
// ends gameb, and the third ends gamea together with its singletons.
TEST_F(Game, LivingModeIsReusedAndStandsTwice)
{
    game->PushMode("gamea");
    game->PushMode("gameb");
    Heard().clear();
    game->PushMode("gamea");
    EXPECT_EQ(Heard(), (Log{"gameb:off", "gamea:on"})); // no second gamea built
    Heard().clear();
    game->PopMode();
    EXPECT_EQ(Heard(), (Log{"gamea:off", "gameb:on"}));
    EXPECT_EQ(game->GetCurrentScope(), HashName("gameb"));
    Heard().clear();
    game->PopMode();
    EXPECT_EQ(Heard(), (Log{"gameb:off", "gameb:del", "gamea:on"}));
    Heard().clear();
    game->PopMode();
    EXPECT_EQ(Heard(), (Log{"gamea:off", "gamea:del", "s2:del", "s1:del"}));
}

TEST_F(Game, ScopeRecordOutlivesItsMode)
{
    game->PushMode("gameb");
    // These pointers are kept across the pop, to show that the second push finds the same objects
    // and not equal new ones.
    CScopeContext* record = game->GetCurrentContext();
    CScheduler* clock = record->GetOrCreateScheduler();
    CControls* controls = record->GetOrCreateControls();
    CFrameClock::Advance(50);
    game->Tick();
    game->PopMode();
    game->PushMode("gameb");
    EXPECT_EQ(game->GetCurrentContext(), record);
    EXPECT_EQ(record->GetOrCreateScheduler(), clock);
    EXPECT_EQ(record->GetOrCreateControls(), controls);
    EXPECT_EQ(game->GetTime(), 50); // the clock goes on
    game->PopMode();
}

TEST_F(Game, EventsStayInTheQueueOfTheScopeTheyWerePostedIn)
{
    Listener a("a"), b("b");
    game->PushMode("gamea");
    game->AddControl("gamea", &a, "app");
    // Queued with gamea's controls, because gamea is the current scope at this moment.
    game->PostCommand("fora");
    game->PushMode("gameb");
    game->AddControl("gameb", &b, "app");
    // Dispatch serves the current scope, now gameb, so the command for gamea stays queued. After
    // the pop the same call delivers it.
    game->DispatchEvents();
    EXPECT_EQ(Heard().back(), "gameb:on"); // nothing was delivered
    game->PopMode();
    Heard().clear();
    game->DispatchEvents();
    EXPECT_EQ(Heard(), (Log{"a:fora"}));
}

TEST_F(Game, AfterTheLastPopPostsGoToScopeZero)
{
    game->PushMode("gameb");
    game->PopMode();
    // With the stack empty the current scope is 0, so the message is queued there and not with
    // gameb, whose record still exists.
    game->PostMessage("after", "value");
    EXPECT_EQ(game->GetContext(0u)->GetOrCreateControls()->CountQueued(), 1u);
    EXPECT_EQ(game->GetContext(HashName("gameb"))->GetOrCreateControls()->CountQueued(), 0u);
}

TEST_F(Game, ShutdownTellsShutdownObjectsThenDeactivatesTopFirst)
{
    struct Saver : CShutdown
    {
        void OnShutdown() override { Heard().push_back("saved"); }
    } saver;
    game->PushMode("gamea");
    game->PushMode("gameb");
    game->PushMode("gamec");
    Heard().clear();
    game->Shutdown();
    // The saver hears of the shutdown while the whole stack is still alive. Each mode is then
    // deactivated and deleted before the one beneath it, and no uncovered mode is activated on the
    // way: there is no "gameb:on" as there would be after PopMode.
    EXPECT_EQ(Heard(), (Log{"saved", "gamec:off", "gamec:del", "gameb:off", "gameb:del", "gamea:off", "gamea:del",
                            "s2:del", "s1:del"}));
    EXPECT_EQ(game->GetCurrentScope(), 0u);
    EXPECT_EQ(game->GetTopMode(), nullptr);
}

TEST_F(Game, DestructionReleasesStackedModesWithoutDeactivating)
{
    game->PushMode("gamea");
    game->PushMode("gameb");
    Heard().clear();
    CSingleton<CGame>::Factory(false);
    // Unlike Shutdown, destroying the game calls no Deactivate, and the modes go from the bottom
    // of the stack up. Work that must happen on leaving a mode cannot rely on this path.
    EXPECT_EQ(Heard(), (Log{"gamea:del", "s2:del", "s1:del", "gameb:del"}));
}

TEST_F(Game, PopToModeStopsAtTheScopeAndIgnoresUnstackedOnes)
{
    game->PushMode("gamea");
    game->PushMode("gameb");
    game->PushMode("gamec");
    // The name is not on the stack. Popping until it turned up would empty the stack, so the call
    // must leave gamec on top.
    game->PopToMode(HashName("nosuchmode"));
    EXPECT_EQ(game->GetCurrentScope(), HashName("gamec"));
    // Pops gamec and gameb but keeps gamea itself.
    game->PopToMode(HashName("gamea"));
    EXPECT_EQ(game->GetCurrentScope(), HashName("gamea"));
    game->PopMode();
}

TEST_F(Game, TickRunsTheGlobalClockThenTheCurrentOne)
{
    // Before any mode the current scope is the record of id 0.
    game->Tick(); // both clocks start here
    CFrameClock::Advance(30);
    game->Tick();
    EXPECT_EQ(game->GetGlobalContext()->GetOrCreateScheduler()->GetTime(), 30);
    EXPECT_EQ(game->GetContext(0u)->GetOrCreateScheduler()->GetTime(), 30);

    struct Ticker : CScheduled
    {
        std::string name;
        void Tick(float) override { Heard().push_back(name); }
    };
    CRefPtr<Ticker> inGlobal = CRefPtr<Ticker>::Adopt(new Ticker);
    CRefPtr<Ticker> inMode = CRefPtr<Ticker>::Adopt(new Ticker);
    inGlobal->name = "global";
    inMode->name = "mode";
    game->PushMode("gameb");
    // Joins the current scope, so it must come after the push; before it, the ticker would land in
    // scope 0.
    inMode->Schedule(0);
    inGlobal->ScheduleInScope("global", 0);
    Heard().clear();
    CFrameClock::Advance(10);
    game->Tick();
    // "global" comes first although it was scheduled second: the order of the clocks decides, not
    // the order of scheduling.
    EXPECT_EQ(Heard(), (Log{"global", "mode"}));
    game->PopMode();
}

TEST_F(Game, UpdatesJoinTheNamedOrTheCurrentScope)
{
    struct Counter : CUpdate
    {
        int calls = 0;
        void Update(float) override { ++calls; }
    } inGlobal, inMode;
    game->PushMode("gameb");
    // Joins the global scope by name, although gameb is current. RegisterInMode takes the current
    // scope instead, so it depends on the push above.
    inGlobal.Register("global", 1);
    inMode.RegisterInMode(1);
    CFrameClock::Advance(10);
    game->Tick();
    EXPECT_EQ(inGlobal.calls, 1);
    EXPECT_EQ(inMode.calls, 1);
    game->PopMode(); // the mode's clock stops with its scope no longer current
    CFrameClock::Advance(10);
    game->Tick();
    EXPECT_EQ(inGlobal.calls, 2);
    EXPECT_EQ(inMode.calls, 1);
}

namespace
{
// A mode that is its own receiver and pops itself while it handles "pop", then
// goes on using its members.
struct PoppingMode : CMode, CControl
{
    // Registers in the scope of its own name. The factory passes the name lower-cased, which
    // matches the scope "poppingmode" used by the test.
    explicit PoppingMode(const std::string& name) : CMode(name) { Register(name.c_str(), "app"); }
    ~PoppingMode() override { Heard().push_back("popper:del"); }
    bool OnCommand(const CControlEvent& e) override
    {
        if (e.IsCommand("pop"))
        {
            // Takes this mode off the stack while its own handler is running. The lines after it
            // touch members, so the object must not be deleted inside PopMode.
            CGame::Get()->PopMode();
            handled += 1; // still alive here
            Heard().push_back("popper:handled" + std::to_string(handled));
        }
        return false;
    }
    int handled = 0;
};

CRefPtr<CMode> MakePoppingMode(const std::string& name)
{
    return CRefPtr<CMode>::Adopt(new PoppingMode(StringToLower(name)));
}
} // namespace

REGISTER_MODE("PoppingMode", &MakePoppingMode)

TEST_F(Game, ModePoppedByItsOwnReceiverDiesAfterTheDelivery)
{
    Listener later("later");
    game->PushMode("gamea");
    game->PushMode("poppingmode");
    // A second receiver behind the mode shows that the rest of the delivery still runs after the
    // pop.
    game->AddControl("poppingmode", &later, "puzzle"); // after "app" in the order
    Heard().clear();
    game->PostCommand("pop");
    game->DispatchEvents();
    // gamea is activated inside PopMode, before the handler goes on. The popped mode is deleted
    // when the delivery has passed the last receiver, not when its own handler returns.
    EXPECT_EQ(Heard(), (Log{"gamea:on", "popper:handled1", "later:pop", "popper:del"}));
    EXPECT_EQ(game->GetCurrentScope(), HashName("gamea"));
    EXPECT_EQ(game->GetContext(HashName("poppingmode"))->GetMode(), nullptr);
    game->PopMode();
}
