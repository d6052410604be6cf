// The replay of a won puzzle on a stepped clock: offered after the petals,
// started by its button, it rewinds, waits a bounded time for its picture,
// wipes, fades and then walks the frog through the solution with one
// "unstick" and one "stick" per move, ending on the goal with the pointer
// given back; it also ends, pointer given back, when the frog stops
// following the solution, and when the puzzle is cleared. The undo and redo
// keys do not break it off. The offered button keeps to its corner of the
// picture while the window changes.
#include "PuzzleFixture.h"
#include "SkeletonPlayFixture.h"

#include "Core/Rules.h"
#include "Puzzle/Replay.h"

#include <functional>

namespace
{
class ReplayTest : public PuzzleFixture
{
protected:
    void SetUp() override
    {
        PuzzleFixture::SetUp();
        CSkeletonPuzzle::HookPuzzle();
        CReplay::ConnectPuzzle();
        CSkeletonHost::Set(&host);
        CPuzzleHooks& hooks = CPuzzle::Hooks();
        hooks.blockPointer = [this](const void*, bool on) {
            blocked = on;
            log.push_back(on ? "block" : "unblock");
        };
        hooks.playSound = [this](const char* name) { sounds.push_back(name); };
        hooks.viewSize = [] { return Vector2<float>(320, 480); };
        replay = CReplay::Get();
        ASSERT_NO_FATAL_FAILURE(StartPuzzle("puzzle1002"));
        solution = puzzle->GetSolution();
        for (size_t i = 1; i < solution.size(); ++i)
            ASSERT_TRUE(puzzle->CommitPose(solution[i]));
        ASSERT_EQ(puzzle->GetCurrentPose(), puzzle->GetGoal());
        skeleton = puzzle->GetSkeleton();
        skeleton->SetPose(puzzle->GetGoal());
    }
    void TearDown() override
    {
        CReplay::Factory(false);
        CSkeletonHost::Set(nullptr);
        PuzzleFixture::TearDown();
    }

    void Frame()
    {
        CFrameClock::Advance(25);
        skeleton->Tick(0.025f);
        if (replay->GetState() != CReplay::kIdle)
            replay->Tick(0.025f);
    }
    // Offers the button and presses it.
    void Press()
    {
        replay->OnCommand(CControlEvent::Command("petalsthrown", ""));
        ASSERT_EQ(replay->GetState(), CReplay::kOffering);
        const Vector2<float> at = replay->GetLook().buttonPosition;
        EXPECT_FALSE(replay->OnButton(CControlEvent::Pointer(CControlEvent::kRelease, at.x + 500, at.y, 0, 1)));
        EXPECT_TRUE(replay->OnButton(CControlEvent::Pointer(CControlEvent::kRelease, at.x + 2, at.y - 2, 0, 1)));
    }
    // Presses the button (then calls `pressed`), lets the picture come and
    // runs the replay until its first replayed move is in the history.
    void RunToFirstReplayedMove(const std::function<void()>& pressed = {})
    {
        pictureReady = false;
        CPuzzle::Hooks().captureReplay = [] { return true; };
        CPuzzle::Hooks().replayPictureReady = [this] { return pictureReady; };
        Press();
        if (pressed)
            pressed();
        Frame();
        pictureReady = true;
        for (int i = 0; i < 400 && replay->GetState() != CReplay::kStepping; ++i)
            Frame();
        ASSERT_EQ(replay->GetState(), CReplay::kStepping);
        while (puzzle->GetHistory().size() < 2)
            Frame();
    }
    int Count(const char* sound) const
    {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), std::string(sound)));
    }

    skeletonplay::CTestHost host;
    CReplay* replay = nullptr;
    CSkeleton* skeleton = nullptr;
    std::vector<CPose> solution;
    bool pictureReady = false;
    std::vector<std::string> sounds;
    bool blocked = false;
};

TEST_F(ReplayTest, AWonPuzzleIsReplayedMoveByMoveAndGivesInputBack)
{
    CPuzzle::Hooks().captureReplay = [] { return true; };
    // Pressed: rewound, the pointer blocked, play held; not offered twice.
    Press();
    EXPECT_EQ(replay->GetState(), CReplay::kCapturing);
    EXPECT_TRUE(blocked);
    EXPECT_TRUE(replay->HoldsClock());
    EXPECT_EQ(puzzle->GetCurrentPose(), puzzle->GetStart());
    replay->OnCommand(CControlEvent::Command("petalsthrown", ""));
    EXPECT_EQ(replay->GetState(), CReplay::kCapturing);

    // No picture ever arrives: the replay goes on without it.
    int frames = 0;
    for (; frames < 2000 && replay->GetState() != CReplay::kIdle; ++frames)
        Frame();
    ASSERT_EQ(replay->GetState(), CReplay::kIdle) << "the replay never ended";
    EXPECT_EQ(puzzle->GetCurrentPose(), puzzle->GetGoal());
    EXPECT_EQ(puzzle->GetHistory(), solution);
    const int moves = static_cast<int>(solution.size()) - 1;
    EXPECT_EQ(Count("unstick"), moves);
    EXPECT_EQ(Count("stick"), moves);
    EXPECT_FALSE(blocked);
    EXPECT_FALSE(replay->HoldsClock());
    EXPECT_EQ(log.back(), "unblock");
}

TEST_F(ReplayTest, AfterTheReplayThePuzzleIsWonAgain)
{
    // The landing on the goal gives the win back: the frog's tongue holds it
    // still, the petals lead on to the win menu and offer the replay again.
    ASSERT_EQ(results.size(), 1u);
    const CPuzzleResult first = results[0];
    Press();
    for (int frames = 0; frames < 2000 && replay->GetState() != CReplay::kIdle; ++frames)
        Frame();
    ASSERT_EQ(replay->GetState(), CReplay::kIdle) << "the replay never ended";
    ASSERT_EQ(puzzle->GetCurrentPose(), puzzle->GetGoal());

    ASSERT_EQ(results.size(), 2u) << "the replay's landing on the goal did not win";
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("reward")), 2);
    EXPECT_EQ(results[1].moves, first.moves);
    EXPECT_EQ(results[1].undos, first.undos);
    EXPECT_EQ(results[1].hints, first.hints);
    EXPECT_FLOAT_EQ(results[1].score, first.score);
    EXPECT_FALSE(back);
    EXPECT_FALSE(redo);
    EXPECT_NE(skeleton->GetLungeState(), CSkeleton::kLungeIdle) << "the frog can be dragged off its won goal";
    replay->OnCommand(CControlEvent::Command("petalsthrown", ""));
    EXPECT_EQ(replay->GetState(), CReplay::kOffering);
}

TEST_F(ReplayTest, TheReplayEndsWhenTheFrogStopsFollowingTheSolution)
{
    ASSERT_NO_FATAL_FAILURE(RunToFirstReplayedMove());
    // Something else moves the frog back: the replay does not fight it.
    puzzle->Undo();
    for (int i = 0; i < 200 && replay->GetState() != CReplay::kIdle; ++i)
        Frame();
    EXPECT_EQ(replay->GetState(), CReplay::kIdle);
    EXPECT_FALSE(blocked);
}

TEST_F(ReplayTest, UndoAndRedoKeysLeaveARunningReplayToReachTheGoal)
{
    // The keys' commands as delivered: the replay hears them before the
    // frog, which takes whatever the replay lets through.
    const auto keys = [this] {
        for (const char* command : {"back", "redo", "back"})
            if (!replay->OnCommand(CControlEvent::Command(command, "")))
                skeleton->OnCommand(command, "");
    };
    ASSERT_NO_FATAL_FAILURE(RunToFirstReplayedMove(keys));
    keys();
    for (int frames = 0; frames < 2000 && replay->GetState() != CReplay::kIdle; ++frames)
        Frame();
    ASSERT_EQ(replay->GetState(), CReplay::kIdle) << "the replay never ended";
    EXPECT_EQ(puzzle->GetCurrentPose(), puzzle->GetGoal()) << "the keys broke the replay off short of the goal";
    EXPECT_EQ(puzzle->GetHistory(), solution);
    EXPECT_EQ(puzzle->GetUndoCount(), 0);
    EXPECT_FALSE(blocked);
    // Once it is over the keys are the puzzle's again.
    EXPECT_FALSE(replay->OnCommand(CControlEvent::Command("back", "")));
    EXPECT_FALSE(replay->OnCommand(CControlEvent::Command("redo", "")));
}

TEST_F(ReplayTest, LoadingAnotherPuzzleStopsTheReplayAndGivesInputBack)
{
    CPuzzle::Hooks().captureReplay = [] { return false; };
    replay->OnCommand(CControlEvent::Command("petalsthrown", ""));
    const Vector2<float> at = replay->GetLook().buttonPosition;
    // Without an impostor to take the picture the press does nothing.
    EXPECT_TRUE(replay->OnButton(CControlEvent::Pointer(CControlEvent::kRelease, at.x, at.y, 0, 1)));
    EXPECT_EQ(replay->GetState(), CReplay::kOffering);
    EXPECT_FALSE(blocked);

    CPuzzle::Hooks().captureReplay = nullptr;
    replay->OnButton(CControlEvent::Pointer(CControlEvent::kRelease, at.x, at.y, 0, 1));
    ASSERT_EQ(replay->GetState(), CReplay::kCapturing);
    ASSERT_TRUE(blocked);
    CopyPuzzle("puzzle1003");
    ASSERT_TRUE(puzzle->Load("puzzle1003"));
    EXPECT_EQ(replay->GetState(), CReplay::kIdle);
    EXPECT_FALSE(blocked);
    EXPECT_FALSE(replay->HoldsClock());
}

TEST_F(ReplayTest, TheOfferedButtonKeepsItsPlaceInThePictureAsTheWindowChanges)
{
    // The scene's picture in the window, letterbox bars left out: left, top,
    // width, height.
    Vector4<float> picture(0, 0, 320, 480);
    CPuzzle::Hooks().pictureRect = [&picture] { return picture; };
    replay->OnCommand(CControlEvent::Command("petalsthrown", ""));
    ASSERT_EQ(replay->GetState(), CReplay::kOffering);
    const Vector2<float> first = replay->GetLook().buttonPosition;
    const Vector2<float> fromCorner = first - Vector2<float>(320, 480);
    const float radius = replay->GetLook().buttonRadius;

    const Vector4<float> windows[] = {
        {0, 0, 250, 480},    // narrower
        {44, 0, 525, 700},   // bars left and right
        {0, 101, 614, 720},  // bars above and below
        {256, 0, 768, 1024}, // full screen
        {0, 0, 320, 480},    // back as it was
    };
    for (const Vector4<float>& window : windows)
    {
        picture = window;
        const Vector2<float> at = Vector2<float>(window.x + window.z, window.y + window.w) + fromCorner;
        EXPECT_TRUE(at.x - radius >= window.x && at.x + radius <= window.x + window.z && at.y - radius >= window.y &&
                    at.y + radius <= window.y + window.w)
            << "outside the picture at " << window.z << "x" << window.w;
        EXPECT_TRUE(replay->HitTest(CControlEvent::Pointer(CControlEvent::kPress, at.x + 2, at.y - 2, 0, 1)))
            << window.z << "x" << window.w;
        const Vector2<float> d = at - first;
        if (d.Dot(d) > 4.0f * radius * radius)
        {
            EXPECT_FALSE(replay->HitTest(CControlEvent::Pointer(CControlEvent::kPress, first.x, first.y, 0, 1)))
                << "still taken where it first stood at " << window.z << "x" << window.w;
        }
    }
    EXPECT_EQ(replay->GetState(), CReplay::kOffering);
}
} // namespace
