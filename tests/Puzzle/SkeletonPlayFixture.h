// A display-free stand for playing the frog: our generated frog and move
// table, a puzzle that keeps a history as the game's does, a shell host that
// records what the skeleton asks of it, and a finger that presses, drags and
// lets go on a clock stepped by hand, one animation tick per step.
#pragma once

#include "Core/FrameClock.h"
#include "Core/Rule.h"
#include "Puzzle/MoveMap.h"
#include "Puzzle/Skeleton.h"
#include "Puzzle/SkeletonHost.h"
#include "Puzzle/SkeletonPuzzle.h"

#include "InstallDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace skeletonplay
{
// Pixels per cell of the pretend screen.
constexpr float kPixelsPerCell = 40.0f;
constexpr int kTickMs = 25;

// Known tuning, so that click windows and radii are the test's own.
const char* const kRules = R"(<rules>
  <puzzle putdowntimeout="1" pickdistancemin="0.2" pickdistancemax="0.8" pickdistanceramp="0.5"
          snapdistance="0.3" snapbackdistance="0.45" closeenough="0.2" targetspeedlimit="10"
          clickrejecttime="0.3" clickrejectdistance="12" dragfeedbackrange="1" />
  <frog heldheight="0.6" landingrate="0.4" lungetime="0.4" lungedistance="0.5" />
  <interval animation="25" />
  <ui floatersize="0.5" />
</rules>)";

inline Vector2<float> At(int x, int y)
{
    return Vector2<float>(static_cast<float>(x), static_cast<float>(y));
}

inline Vector2<float> CellOf(CPose pose, unsigned foot)
{
    const Vector2<int> c = pose.GetCell(foot);
    return At(c.x, c.y);
}

// A board of knobs with a history, undo and redo as the game keeps them.
class CTestPuzzle : public CSkeletonPuzzle
{
public:
    std::set<std::pair<int, int>> knobs; // (y, x): the game's map order
    std::vector<CPose> history;
    std::vector<CPose> redo;
    int commits = 0;

    CPose GetCurrentPose() const override { return history.back(); }

    bool FindKnobNear(const Vector2<float>& point, Vector2<float>& knob) const override
    {
        const float close = m_closeEnough.value;
        for (const auto& [y, x] : knobs)
        {
            const Vector2<float> d = At(x, y) - point;
            if (d.Dot(d) < close * close)
            {
                knob = At(x, y);
                return true;
            }
        }
        return false;
    }

    bool AllFeetOnKnobs(CPose pose) const override
    {
        for (unsigned i = 0; i < CPose::kFeet; ++i)
        {
            const Vector2<int> c = pose.GetCell(i);
            if (!knobs.count({c.y, c.x}))
                return false;
        }
        return true;
    }

    bool CommitMove(CSkeleton& skeleton) override
    {
        for (unsigned i = 0; i < skeleton.GetFootCount(); ++i)
        {
            CJoint* foot = skeleton.GetJoint(static_cast<int>(i));
            Vector2<float> knob;
            if (!FindKnobNear(foot->position, knob))
                return false;
            foot->position = knob;
            foot->settled = knob;
            foot->PushPosition();
        }
        ++commits;
        const CPose s = CPose::FromSkeleton(skeleton);
        if (history.back() == s)
            return true;
        if (!redo.empty() && redo.back() == s)
        {
            history.push_back(s);
            redo.pop_back();
        }
        else if (history.size() > 1 && history[history.size() - 2] == s)
        {
            redo.push_back(history.back());
            history.pop_back();
        }
        else
        {
            redo.clear();
            history.push_back(s);
        }
        return true;
    }

    CPose Undo() override
    {
        if (history.size() >= 2)
        {
            redo.push_back(history.back());
            history.pop_back();
        }
        return history.back();
    }

    CPose Redo() override
    {
        if (!redo.empty())
        {
            history.push_back(redo.back());
            redo.pop_back();
        }
        return history.back();
    }

private:
    CRule<float> m_closeEnough{"puzzle/closeenough"};
};

class CTestHost : public CSkeletonHost
{
public:
    bool button = false;
    bool focused = true;
    Vector2<float> pointer = Vector2<float>(100, 100);
    std::vector<std::string> sounds;
    std::vector<std::string> tips;
    std::vector<std::string> looks;
    int feedbacks = 0;
    int gestureResets = 0;
    std::vector<Vector2<float>> entice;

    bool IsButtonDown() override { return button; }
    bool IsFocused() override { return focused; }
    Vector2<float> GetPointer() override { return pointer; }
    // Where a mouse rests between presses; unset, the pointer itself.
    std::optional<Vector2<float>> hover;
    Vector2<float> GetHover() override { return hover ? *hover : pointer; }
    void SetCursorLook(const char* look, int) override { looks.push_back(look); }
    void ResetGestureStart() override { ++gestureResets; }
    void ShowGestureFeedback() override { ++feedbacks; }
    void PlaySound(const char* name) override { sounds.push_back(name); }
    void ShowTip(const char* key) override { tips.push_back(key); }
    void SetEnticeTargets(const std::vector<Vector2<float>>& cells) override { entice = cells; }

    int Count(const std::vector<std::string>& list, const std::string& what) const
    {
        int n = 0;
        for (const std::string& s : list)
            n += s == what;
        return n;
    }
};

class SkeletonPlayTest : public ::testing::Test
{
protected:
    // The frog stands with its hands on (2, 2) and (4, 2), its feet on (2, 4)
    // and (4, 4), on a board of knobs on every cell.
    static constexpr uint32_t kStart = 0x44422422u;

    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        const std::string data = FROG_TEST_DATA_DIR;
        std::filesystem::create_directories(m_dir.File("data/species"));
        std::filesystem::copy_file(data + "/movemap.mvm", m_dir.File("data/movemap.mvm"));
        std::filesystem::copy_file(data + "/species/green.xml", m_dir.File("data/species/green.xml"));
        m_dir.Write("data/rules.xml", kRules);
        CFileSystem::Get();
        CRules::Get();
        ASSERT_FALSE(CMoveMap::Get()->IsEmpty());

        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                puzzle.knobs.insert({y, x});
        puzzle.history = {CPose(kStart)};
        CSkeletonPuzzle::Set(&puzzle);
        CSkeletonHost::Set(&host);
        CFrameClock::SetTicks(100000);

        skeleton = CRefPtr<CSkeleton>::Adopt(new CSkeleton);
        ASSERT_TRUE(skeleton->Load("species/green"));
        ASSERT_EQ(skeleton->GetFootCount(), 4u);
        skeleton->SetPose(CPose(kStart));
        Settle();
    }

    void TearDown() override
    {
        skeleton = CRefPtr<CSkeleton>();
        CSkeletonPuzzle::Set(nullptr);
        CSkeletonHost::Set(nullptr);
    }

    // One animation tick; every joint must stay finite.
    void Step()
    {
        CFrameClock::Advance(kTickMs);
        skeleton->Tick(kTickMs * 0.001f);
        for (int j = 0; j < skeleton->GetJointCount(); ++j)
        {
            const Vector2<float> p = skeleton->GetJoint(j)->position;
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "joint " << j;
        }
    }
    void Steps(int n)
    {
        for (int i = 0; i < n && !HasFatalFailure(); ++i)
            Step();
    }
    // Ticks until no foot is held or travelling (at most two seconds).
    void Settle()
    {
        for (int i = 0; i < 80 && skeleton->GetHeldJoint() >= 0; ++i)
            Step();
        Steps(4);
    }

    // The finger: a press, moves along a straight path one tick apart, and a
    // release, as the event pump would hand them over.
    bool Press(const Vector2<float>& point)
    {
        host.button = true;
        m_finger = point;
        return skeleton->OnPress(point * kPixelsPerCell, point);
    }
    void DragTo(const Vector2<float>& point, int ticks)
    {
        const Vector2<float> from = m_finger;
        for (int i = 1; i <= ticks; ++i)
        {
            m_finger = from + (point - from) * (static_cast<float>(i) / static_cast<float>(ticks));
            host.pointer = m_finger;
            skeleton->OnMove(m_finger * kPixelsPerCell, m_finger);
            Step();
        }
    }
    bool Release()
    {
        host.button = false;
        return skeleton->OnRelease(m_finger * kPixelsPerCell, m_finger);
    }

    // Cells the foot may move to from the puzzle's stance (not its own),
    // as the game's move table lays them out.
    std::vector<Vector2<float>> LegalMoves(unsigned foot) const
    {
        std::vector<Vector2<float>> cells;
        CMoveMap::Get()->GetReachableCells(puzzle.GetCurrentPose(), static_cast<int>(foot), cells);
        cells.erase(cells.begin());
        std::vector<Vector2<float>> out;
        for (const Vector2<float>& c : cells)
            if (c != CellOf(puzzle.GetCurrentPose(), foot) && c.x >= 0 && c.y >= 0 && c.x <= 7 && c.y <= 7)
                out.push_back(c);
        return out;
    }
    bool IsLegalMove(unsigned foot, const Vector2<float>& cell) const
    {
        for (const Vector2<float>& c : LegalMoves(foot))
            if (c == cell)
                return true;
        return false;
    }

    CInstallDir m_dir{"skeletonplay", [] { CMoveMap::Factory(false); }};
    CTestPuzzle puzzle;
    CTestHost host;
    CRefPtr<CSkeleton> skeleton;
    Vector2<float> m_finger;
};
} // namespace skeletonplay
