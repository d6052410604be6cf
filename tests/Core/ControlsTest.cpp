// Input receivers and their registries: how a record is sorted to handlers,
// the drag state, and the order in which scopes and receiver ids hear it.
#include "Core/Control.h"
#include "Core/Controls.h"
#include "Core/Game.h"
#include "Core/HashName.h"
#include "Core/Rule.h"
#include "Core/Rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Log = std::vector<std::string>;

// A receiver that writes every handler it hears into a shared log, prefixed
// with its name; answers can be set per handler.
struct Probe : CControl
{
    Probe(Log& log, std::string name) : log(log), name(std::move(name)) {}

    bool Note(const char* handler)
    {
        log.push_back(name + ":" + handler);
        auto it = answers.find(handler);
        return it != answers.end() ? it->second : Blocks();
    }

    bool HitTest(const CControlEvent&) override { return hit; }
    bool OnMove(const CControlEvent&) override { return Note("move"); }
    bool OnLeftClick(const CControlEvent&) override { return Note("leftclick"); }
    bool OnRightClick(const CControlEvent&) override { return Note("rightclick"); }
    bool OnLeftUp(const CControlEvent&) override { return Note("leftup"); }
    bool OnRightUp(const CControlEvent&) override { return Note("rightup"); }
    bool OnLeftDown(const CControlEvent&) override { return Note("leftdown"); }
    bool OnRightDown(const CControlEvent&) override { return Note("rightdown"); }
    bool OnWheelDown(const CControlEvent&) override { return Note("wheeldown"); }
    bool OnWheelUp(const CControlEvent&) override { return Note("wheelup"); }
    bool OnDragBegin(const CControlEvent& e) override
    {
        dragBeginAt = {e.pointer.x, e.pointer.y};
        return Note("dragbegin");
    }
    bool OnDrop(const CControlEvent&) override { return Note("drop"); }
    bool OnDragCancel(const CControlEvent&) override { return Note("cancel"); }
    bool OnKey(const CControlEvent&) override { return Note("key"); }
    bool OnCommand(const CControlEvent& e) override
    {
        log.push_back(name + ":" + e.command.name);
        if (onCommand)
            return onCommand(e);
        return CControl::OnCommand(e);
    }

    Log& log;
    std::string name;
    bool hit = true;
    std::map<std::string, bool> answers;
    std::pair<float, float> dragBeginAt{-1.0f, -1.0f};
    std::function<bool(const CControlEvent&)> onCommand;
};

// A receiver with no overrides at all.
struct Plain : CControl
{
};

CControlEvent Move(float x, float y, uint8_t held)
{
    return CControlEvent::Pointer(CControlEvent::kMove, x, y, held, 0);
}
CControlEvent Press(float x, float y, uint8_t held, uint8_t changed)
{
    return CControlEvent::Pointer(CControlEvent::kPress, x, y, held, changed);
}
CControlEvent Release(float x, float y, uint8_t held, uint8_t changed)
{
    return CControlEvent::Pointer(CControlEvent::kRelease, x, y, held, changed);
}

// The receivers of these tests live in the "global" registry, delivered to
// directly, and in the scope of a plain test mode for the order tests.
class Controls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CRules::Get()->Load();
        dragMin.Load();
        game = CGame::Get();
        global = game->GetGlobalContext()->GetOrCreateControls();
        // Whatever an earlier test left, no button is held and nothing drags.
        Plain settle;
        global->Add(&settle, "app");
        global->Dispatch(Move(0, 0, 0));
    }
    void TearDown() override { CSingleton<CGame>::Factory(false); }

    void Deliver(const CControlEvent& e) { global->Dispatch(e); }

    CRule<float> dragMin{"ui/dragdistancemin"};
    CGame* game = nullptr;
    CControls* global = nullptr;
    Log log;
};
} // namespace

TEST(ControlEvent, RecordLayoutAndCommandTexts)
{
    const CControlEvent p = CControlEvent::Pointer(CControlEvent::kPress, 1.5f, 2.5f, 5, 4);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&p);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[12], 5);
    EXPECT_EQ(bytes[13], 4);

    const struct
    {
        const char* name;
        const char* arrives;
    } cases[] = {
        {"abcdefghijklm", "abcdefghijklm"},        // 13: whole
        {"abcdefghijklmn", "abcdefghijklm"},       // 14: loses its last
        {"abcdefghijklmnopqrst", "abcdefghijklm"}, // 20: its first 13
        {nullptr, ""},
    };
    for (const auto& c : cases)
    {
        const CControlEvent e = CControlEvent::Command(c.name, c.name);
        const auto* raw = reinterpret_cast<const char*>(&e);
        EXPECT_STREQ(e.command.name, c.arrives);
        EXPECT_STREQ(e.command.value, c.arrives);
        EXPECT_EQ(raw[17], '\0');
        EXPECT_EQ(raw[31], '\0');
        EXPECT_EQ(raw + 4, e.command.name);
        EXPECT_EQ(raw + 18, e.command.value);
    }
}

TEST_F(Controls, BlockingReceiverSwallowsAllButUnderscoreCommands)
{
    Plain blocking;
    blocking.SetBlocks(true);
    Plain open;
    const struct
    {
        CControlEvent e;
        bool blocked;
    } cases[] = {
        {Press(1, 1, 1, 1), true},
        {Release(1, 1, 0, 1), true},
        {Move(2, 2, 0), true},
        {CControlEvent::Key(CControlEvent::kKeyDown, 97, 0, 'a'), true},
        {CControlEvent::Key(CControlEvent::kKeyUp, 97, 0, 0), false},
        {CControlEvent::Command("hint", ""), true},
        {CControlEvent::Command("_quit", ""), false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(blocking.HandleEvent(c.e), c.blocked) << c.e.type;
        EXPECT_FALSE(open.HandleEvent(c.e)) << c.e.type;
        CControl::NarrowDrag();
    }
}

TEST_F(Controls, ClicksWheelsAndKeysReachTheirHandlers)
{
    Probe probe(log, "p");
    global->Add(&probe, "app");
    probe.answers["leftclick"] = true;
    Deliver(Press(5, 5, 1, 1));
    Deliver(Release(5, 5, 0, 1));
    Deliver(Release(5, 5, 0, CControlEvent::kWheelUp | CControlEvent::kWheelDown));
    Deliver(Release(5, 5, 0, CControlEvent::kRight));
    Deliver(CControlEvent::Key(CControlEvent::kKeyDown, 97, 0, 'a'));
    Deliver(CControlEvent::Key(CControlEvent::kKeyUp, 97, 0, 0));
    EXPECT_EQ(log, (Log{"p:leftdown", "p:leftclick", "p:leftup", "p:wheelup", "p:wheeldown", "p:rightclick",
                        "p:rightup", "p:key"}));
}

TEST_F(Controls, PressThatFailsTheHitTestGoesOnUntouched)
{
    Probe miss(log, "miss");
    miss.hit = false;
    Probe hit(log, "hit");
    hit.answers["leftdown"] = true;
    global->Add(&miss, "app");
    global->Add(&hit, "app");
    Deliver(Press(3, 3, 1, 1));
    EXPECT_EQ(log, (Log{"hit:leftdown"}));
}

TEST_F(Controls, DragBeginsAtTheRuleDistanceFromThePress)
{
    const float d = dragMin.value;
    ASSERT_GT(d, 0.0f) << "the rules document sets ui/dragdistancemin";
    Probe probe(log, "p");
    probe.answers["dragbegin"] = true;
    global->Add(&probe, "app");

    Deliver(Press(100, 100, 1, 1));
    Deliver(Move(100 + d * 0.999f, 100, 1));
    EXPECT_FALSE(CControl::IsDragging());
    Deliver(Move(100 + d, 100, 1));
    EXPECT_TRUE(CControl::IsDragging());
    EXPECT_EQ(probe.dragBeginAt, std::make_pair(100.0f, 100.0f)); // where the finger went down
    EXPECT_EQ(log, (Log{"p:leftdown", "p:move", "p:dragbegin", "p:move"}));
}

TEST_F(Controls, BothButtonsHeldNeverBeginADrag)
{
    Probe probe(log, "p");
    probe.answers["dragbegin"] = true;
    global->Add(&probe, "app");
    Deliver(Press(0, 0, 5, 1));
    Deliver(Move(500, 500, 5));
    EXPECT_FALSE(CControl::IsDragging());
}

TEST_F(Controls, DropThenTheNextPressCancelsFirst)
{
    Probe probe(log, "p");
    probe.answers["dragbegin"] = true;
    probe.answers["leftup"] = true;
    global->Add(&probe, "app");
    Deliver(Press(0, 0, 1, 1));
    Deliver(Move(500, 0, 1));
    ASSERT_TRUE(CControl::IsDragging());
    log.clear();

    // The dragging button comes up: a drop and an up, no click; or-ed answers.
    EXPECT_TRUE(probe.HandleEvent(Release(500, 0, 0, 1)));
    CControl::NarrowDrag();
    EXPECT_EQ(log, (Log{"p:drop", "p:leftup"}));
    // No move has reported the release yet, so the drag state is still set.
    EXPECT_TRUE(CControl::IsDragging());
    log.clear();
    Deliver(Press(10, 10, 1, 1));
    EXPECT_EQ(log, (Log{"p:cancel", "p:leftdown"}));
    EXPECT_FALSE(CControl::IsDragging());
}

TEST_F(Controls, RightPressDuringLeftDragCancelsThenPresses)
{
    Probe probe(log, "p");
    probe.answers["dragbegin"] = true;
    global->Add(&probe, "app");
    Deliver(Press(0, 0, 1, 1));
    Deliver(Move(500, 0, 1));
    ASSERT_TRUE(CControl::IsDragging());
    log.clear();
    Deliver(Press(500, 0, 5, 4));
    EXPECT_EQ(log, (Log{"p:cancel", "p:rightdown"}));
    EXPECT_FALSE(CControl::IsDragging());
}

// A drag cancel goes to the receiver that is dragging, whichever receiver sees
// the ending record first; it is told once, and the other receiver's answer
// for its own record is not decided by the dragger.
TEST_F(Controls, DragCancelGoesToTheDraggingReceiver)
{
    Probe front(log, "front"); // hears every record first, never drags
    Probe dragger(log, "dragger");
    dragger.answers["dragbegin"] = true;
    dragger.answers["cancel"] = true;
    global->Add(&front, "app");
    global->Add(&dragger, "puzzle");

    auto startDrag = [&] {
        Deliver(Press(0, 0, 1, 1));
        Deliver(Move(500, 0, 1));
        ASSERT_TRUE(CControl::IsDragging());
        log.clear();
    };

    // A press that passes the front receiver's hit test.
    startDrag();
    front.answers["rightdown"] = false;
    Deliver(Press(500, 0, 5, 4));
    EXPECT_EQ(log, (Log{"dragger:cancel", "front:rightdown", "dragger:rightdown"}));
    EXPECT_FALSE(CControl::IsDragging());
    Deliver(Release(500, 0, 1, 4));
    Deliver(Move(0, 0, 0));

    // A move that reports other buttons.
    startDrag();
    Deliver(Move(500, 0, 0));
    EXPECT_EQ(log, (Log{"dragger:cancel", "front:move", "dragger:move"}));
    EXPECT_FALSE(CControl::IsDragging());

    // Another button released during the drag: told once, though the record
    // passes both receivers.
    startDrag();
    Deliver(Release(500, 0, 1, CControlEvent::kMiddle));
    EXPECT_EQ(log, (Log{"dragger:cancel"}));
}

TEST_F(Controls, DeadDraggerHearsNothing)
{
    Probe front(log, "front");
    global->Add(&front, "app");
    {
        Probe dragger(log, "dragger");
        dragger.answers["dragbegin"] = true;
        global->Add(&dragger, "puzzle");
        Deliver(Press(0, 0, 1, 1));
        Deliver(Move(500, 0, 1));
        ASSERT_TRUE(CControl::IsDragging());
    }
    log.clear();
    Deliver(Move(500, 0, 0));
    EXPECT_EQ(log, (Log{"front:move"}));
    EXPECT_FALSE(CControl::IsDragging());
}

// The "game" document lists, among others: console, app, modal, ..., puzzle.
TEST_F(Controls, IdsInDocumentOrderThenCurrentScopeBeforeGlobal)
{
    game->PushMode("controlstest");
    CControls* own = game->GetCurrentContext()->GetOrCreateControls();
    Probe ownPuzzle(log, "own.puzzle"), ownApp(log, "own.app"), ownModal(log, "own.modal");
    Probe globalPuzzle(log, "global.puzzle"), globalApp(log, "global.app"), globalModal(log, "global.modal");
    Probe unlisted(log, "unlisted");
    // Registered in the reverse of the delivery order.
    global->Add(&globalPuzzle, "puzzle");
    own->Add(&ownPuzzle, "puzzle");
    global->Add(&globalModal, "modal");
    own->Add(&ownModal, "modal");
    global->Add(&globalApp, "app");
    own->Add(&ownApp, "app");
    own->Add(&unlisted, "nosuchreceiverid");

    game->PostCommand("hint");
    game->DispatchEvents();
    EXPECT_EQ(log, (Log{"own.app:hint", "global.app:hint", "own.modal:hint", "global.modal:hint", "own.puzzle:hint",
                        "global.puzzle:hint"}));
    game->PopMode();
}

TEST_F(Controls, RegistrationOrderFirstConsumerWinsBlockersStopAllButUnderscore)
{
    Probe first(log, "first"), second(log, "second"), blocker(log, "blocker"), last(log, "last");
    first.onCommand = [](const CControlEvent& e) { return e.IsCommand("mine"); };
    blocker.SetBlocks(true);
    global->Add(&first, "app");
    global->Add(&second, "app");
    global->Add(&blocker, "modal");
    global->Add(&last, "puzzle");

    for (const char* name : {"mine", "hint", "_quit"})
        Deliver(CControlEvent::Command(name, ""));
    EXPECT_EQ(log, (Log{"first:mine", "first:hint", "second:hint", "blocker:hint", "first:_quit", "second:_quit",
                        "blocker:_quit", "last:_quit"}));
}

TEST_F(Controls, InactiveReceiverIsDroppedUncalled)
{
    Probe a(log, "a"), b(log, "b");
    global->Add(&a, "app");
    global->Add(&b, "app");
    a.SetActive(false);
    Deliver(CControlEvent::Command("one", ""));
    a.SetActive(true); // it must be added again to return
    Deliver(CControlEvent::Command("two", ""));
    EXPECT_EQ(log, (Log{"b:one", "b:two"}));
}

TEST_F(Controls, CommandPostedDuringDeliveryFollowsInTheSameCall)
{
    Probe a(log, "a");
    a.onCommand = [this](const CControlEvent& e) {
        if (e.IsCommand("first"))
            game->PostCommand("second");
        return false;
    };
    game->PushMode("controlstest");
    game->AddControl("controlstest", &a, "app");
    game->PostCommand("first");
    game->PostCommand("third");
    game->DispatchEvents();
    EXPECT_EQ(log, (Log{"a:first", "a:third", "a:second"}));
    EXPECT_EQ(game->GetCurrentContext()->GetOrCreateControls()->CountQueued(), 0u);
    game->PopMode();
}

// A receiver that dies during delivery, itself or another, is skipped and
// never touched again (ASan would report the touch).
TEST_F(Controls, ReceiversDyingDuringDeliveryAreSkipped)
{
    auto victim = std::make_unique<Probe>(log, "victim");
    auto suicidal = std::make_unique<Probe>(log, "suicidal");
    Probe killer(log, "killer"), after(log, "after");
    killer.onCommand = [&](const CControlEvent&) {
        victim.reset();
        return false;
    };
    suicidal->onCommand = [&](const CControlEvent&) {
        suicidal.reset();
        return false;
    };
    global->Add(&killer, "app");
    global->Add(victim.get(), "app");
    global->Add(suicidal.get(), "app");
    global->Add(&after, "app");
    Deliver(CControlEvent::Command("x", ""));
    Deliver(CControlEvent::Command("y", ""));
    EXPECT_EQ(log, (Log{"killer:x", "suicidal:x", "after:x", "killer:y", "after:y"}));
}

// A receiver that delivers another record while it handles one: a receiver
// before it that dies or is switched off meanwhile must not make the outer
// walk skip the one after it.
TEST_F(Controls, NestedDeliverySkipsNoReceiver)
{
    for (const bool dies : {false, true})
    {
        SCOPED_TRACE(dies);
        log.clear();
        auto first = std::make_unique<Probe>(log, "first");
        Probe nester(log, "nester"), last(log, "last");
        nester.onCommand = [&](const CControlEvent& e) {
            if (e.IsCommand("outer"))
            {
                if (dies)
                    first.reset();
                else
                    first->SetActive(false);
                Deliver(CControlEvent::Command("inner", ""));
            }
            return false;
        };
        global->Add(first.get(), "app");
        global->Add(&nester, "app");
        global->Add(&last, "app");
        Deliver(CControlEvent::Command("outer", ""));
        EXPECT_EQ(log, (Log{"first:outer", "nester:outer", "nester:inner", "last:inner", "last:outer"}));
        nester.SetActive(false);
        last.SetActive(false);
        Deliver(CControlEvent::Command("settle", ""));
    }
}

// A modal pane opened during a drag holds every record, also the buttons no
// handler is for: none reaches the receivers behind it.
TEST_F(Controls, ABlockingReceiverHoldsEveryButtonWhileAnotherDrags)
{
    struct Witness : CControl
    {
        explicit Witness(Log& log) : log(log) {}
        bool HandleEvent(const CControlEvent& e) override
        {
            log.push_back("witness:" + std::to_string(e.type));
            return CControl::HandleEvent(e);
        }
        Log& log;
    };
    const uint8_t middle = CControlEvent::kMiddle;
    const uint8_t wheel = CControlEvent::kWheelUp;
    const CControlEvent records[] = {
        Press(500, 0, 1 | middle, middle), Release(500, 0, 1, middle),
        Press(500, 0, 1 | wheel, wheel),   Release(500, 0, 1, wheel),
        Release(500, 0, 1, CControlEvent::kWheelDown),
    };
    Probe dragger(log, "dragger");
    dragger.answers["dragbegin"] = true;
    Witness behind(log);
    global->Add(&dragger, "puzzle");
    global->Add(&behind, "puzzle");
    Plain modal;
    modal.SetBlocks(true);
    for (const CControlEvent& record : records)
    {
        SCOPED_TRACE(static_cast<int>(record.pointer.changed));
        Deliver(Press(0, 0, 1, 1));
        Deliver(Move(500, 0, 1));
        ASSERT_TRUE(CControl::IsDragging());
        log.clear();

        global->Add(&modal, "modal");
        Deliver(record);
        EXPECT_EQ(log, (Log{"dragger:cancel"}));

        // The pane closes; the button comes up behind it.
        modal.SetActive(false);
        Deliver(Release(500, 0, 0, 1));
        Deliver(Move(0, 0, 0));
    }
}

TEST_F(Controls, ReceiverAddedDuringDeliveryJoinsItsGroup)
{
    Probe late(log, "late");
    Probe adder(log, "adder");
    adder.onCommand = [&](const CControlEvent&) {
        // Enough entries to make the group's storage grow.
        for (int i = 0; i < 64; ++i)
            global->Add(&late, "other");
        global->Add(&late, "app");
        return false;
    };
    global->Add(&adder, "app");
    Deliver(CControlEvent::Command("x", ""));
    EXPECT_EQ(log, (Log{"adder:x", "late:x"}));
}

TEST_F(Controls, NothingIsDeliveredWithoutTheGlobalRegistry)
{
    EXPECT_NE(CControls::GetGlobal(), nullptr);
    CSingleton<CGame>::Factory(false);
    EXPECT_EQ(CControls::GetGlobal(), nullptr);

    CRefPtr<CControls> lonely = CRefPtr<CControls>::Adopt(new CControls(HashName("lonely")));
    Probe a(log, "a");
    lonely->Add(&a, "app");
    lonely->PostCommand("x");
    lonely->ProcessEvents();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(lonely->CountQueued(), 0u);
}
