// The frog's articulated rig: joints (the four feet first) held together by
// bones and ligaments, and the worklist relaxation that pulls the body into
// shape around its feet. Built from the skeleton part of a species document.
// The rig runs without any display or clock, so the move-table generator
// relaxes stances with this very code.
//
// It is also the piece the player drags: a press takes the nearest foot, the
// finger leads it over the cells the move table allows, a release sends it to
// the nearest knob it may stand on, and each tick walks the foot toward its
// target while the body follows, committing the stance to the puzzle when the
// foot arrives (SkeletonDrag.cpp, SkeletonTick.cpp). The shell around it is
// reached through CSkeletonHost and the puzzle through CSkeletonPuzzle.
#pragma once

#include "Core/RefPtr.h"
#include "Core/Scheduled.h"
#include "Core/String.h"
#include "Puzzle/Bone.h"
#include "Puzzle/Joint.h"
#include "Puzzle/Ligament.h"
#include "Puzzle/Pose.h"
#include "Puzzle/SkeletonRules.h"

#include <cassert>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct CSkeletonDesc;

class CSkeleton : public CScheduled
{
public:
    static constexpr float kSettleRadius = 0.05f;
    // Lunge states.
    enum Lunge
    {
        kLungeIdle = 0,
        kLunging = 1,
        kLunged = 2,
    };
    // Stands for "the held foot's own position" where a drop point is asked for.
    static const Vector2<float> kUnsetPoint;

    CSkeleton();
    ~CSkeleton() override;

    // A new skeleton loaded from the document `name` (e.g. "species/green").
    static CRefPtr<CSkeleton> Create(const std::string& name);
    // Puts the skeleton in play: ticked by the "maingame" scope at
    // "interval/animation" and taking input through the host's receiver.
    // Whoever shows the frog does it; tools and loaders leave it out.
    void Attach();

    // Replaces the rig with the one the document describes. A missing document
    // changes nothing; one that fails CSkeletonDesc::Check is refused and also
    // changes nothing. True when a rig was built; otherwise `reason`, when
    // given, says why.
    bool Load(const std::string& name, std::string* reason = nullptr);
    // Replaces the rig with the one described; false (nothing changed) when the
    // description fails its check.
    bool Build(const CSkeletonDesc& desc);

    // Null outside the joint list.
    CJoint* GetJoint(int index);
    const CJoint* GetJointConst(int index) const;
    // Unchecked access for the constraints, whose indices were checked at load.
    CJoint& JointAt(int index)
    {
        assert(index >= 0 && static_cast<size_t>(index) < m_joints.size());
        return m_joints[static_cast<size_t>(index)];
    }
    int GetJointCount() const { return static_cast<int>(m_joints.size()); }
    unsigned GetFootCount() const { return m_footCount; }

    const std::vector<CBone>& GetBones() const { return m_bones; }
    const std::vector<CLigament>& GetLigaments() const { return m_ligaments; }
    const std::vector<Vector2<float>>& GetHomeOffsets() const { return m_homeOffsets; }
    const CString& GetName() const { return m_name; }

    // The first bone joining a and b, or null.
    const CBone* FindBone(int a, int b) const;
    // Normalised mean of (joint - neighbour) over the joint's bones; (0, -1)
    // when it has none or the joint is missing.
    Vector2<float> GetOutwardDirection(int joint) const;

    // Work queue of joints waiting for relaxation. Joints below 32 are queued
    // at most once (a mask bit); higher ones may stand in it several times.
    void QueueJoint(unsigned joint);
    void QueueAllJoints();
    void ClearQueue();
    size_t GetQueuedCount() const { return m_queue.size(); }
    // Relaxes queued joints (every joint is queued first, nearest to the held
    // or pending foot first) for at most `budget` steps. True when the queue
    // ran empty: the rig is within its constraints.
    bool Solve(int budget, bool integrate);

    // Stands the feet on the stance's cells.
    void SetPose(CPose pose);
    CPose GetPose() const { return m_pose; }

    void UpdateAxis();
    Vector2<float> GetAxis() const { return m_axis; }
    Vector2<float> GetHeadPoint() const { return m_headPoint; }

    bool TakeChanged()
    {
        const bool changed = m_changed;
        m_changed = false;
        return changed;
    }
    uint32_t GetChangeCount() const { return m_changeCount; }
    // Held foot, else pending foot, else -1.
    int GetHeldJoint() const { return m_heldFoot >= 0 ? m_heldFoot : m_pendingFoot; }

    // --- Dragging ---
    // Pointer handlers: `screen` in pixels (click distances), `point` in view
    // units (the joints' units).
    bool OnPress(const Vector2<float>& screen, const Vector2<float>& point);
    // Never consumes the move: later receivers still see it.
    bool OnMove(const Vector2<float>& screen, const Vector2<float>& point);
    bool OnRelease(const Vector2<float>& screen, const Vector2<float>& point);
    bool OnDragCancel(const Vector2<float>& point);
    // "back", "redo" and "_gesture" with "swipeleft" or "swiperight"; true
    // when handled.
    bool OnCommand(const char* name, const char* value);

    // Takes hold of the draggable joint nearest to the point within the pick
    // radius; true when a foot is now held.
    bool Grab(const Vector2<float>& point);
    // Where the held foot should head for with the finger at `point`.
    Vector2<float> FingerTarget(const Vector2<float>& point) const;
    // Lets go of the held foot, sending it to the candidate cell nearest to
    // `point` (kUnsetPoint: where the foot is).
    void Drop(const Vector2<float>& point = kUnsetPoint);
    // True when the point lies on a cell the held foot may move to.
    bool IsCandidate(const Vector2<float>& point) const;
    // The field of reachable cells: inside, its pull and the nearest inside
    // point along it.
    bool IsInsideField(const Vector2<float>& point) const;
    Vector2<float> FieldGradient(const Vector2<float>& point) const;
    Vector2<float> Confine(const Vector2<float>& point) const;
    // Whether the cell is one `foot` may stand on next from the puzzle's
    // current stance (its own cell included).
    bool IsLegalCell(int foot, const Vector2<float>& cell) const;

    void StartLunge();
    void StopLunge();

    // --- Ticking ---
    void Tick(float seconds) override;
    void UpdateDrag(float seconds);
    // Settles a pending foot at once: on its target when that is a legal
    // stance on knobs, otherwise back into the puzzle's stance.
    void PutDown();
    // A foot let go of and still on its way to its knob lands at once, its
    // move made: before an undo, which must take back that move and not the
    // one before it, and before the game in progress is saved (a quit in
    // that moment would lose the move). A carried foot stays carried.
    void LandLetGoFoot();
    void TryPlaceHeld(const Vector2<float>& cell);
    // Takes a stance, walking the one foot that differs (undo, redo, replay).
    void MoveToPose(CPose pose);
    void Lunge(float seconds);
    // How high the body drawing shows the joint: the half of the body nearer
    // a held foot is lifted while it is carried.
    float GetHeldHeight(int joint) const;

    int GetHeldFoot() const { return m_heldFoot; }
    int GetPendingFoot() const { return m_pendingFoot; }
    int GetMovingJoint() const { return m_movingJoint; }
    Vector2<float> GetTarget() const { return m_target; }
    const std::vector<Vector2<float>>& GetReachableCells() const { return m_reachable; }
    int GetLungeState() const { return m_lungeState; }
    float GetLungeTime() const { return m_lungeTime; }
    bool IsStuck() const { return m_stuck; }
    // The pick radius now (it shrinks after a swipe and grows back).
    float GetPickRadius() const;

private:
    void WalkFrom(unsigned foot);
    bool InClickWindow() const;
    float PickRamp() const;
    Vector2<float> CurrentCell(int foot) const;
    CPose CurrentPose() const;
    bool Validate();
    void CursorFeedback();
    void SaveAll();
    void RestoreAll();
    void PushAll();
    void SetLists(int foot);
    void ClearLists();

    std::vector<CJoint> m_joints;
    std::vector<CBone> m_bones;
    std::vector<CLigament> m_ligaments;
    // Per joint: the ligaments that use it and the bones that touch it.
    std::vector<std::vector<int>> m_jointLigaments;
    std::vector<std::vector<int>> m_jointBones;
    unsigned m_footCount = 0;
    uint32_t m_queuedMask = 0;
    std::deque<unsigned> m_queue;
    std::vector<Vector2<float>> m_homeOffsets;
    CPose m_pose;
    int m_heldFoot = -1;
    int m_pendingFoot = -1;
    bool m_changed = true;
    CString m_name;
    uint32_t m_changeCount = 0;
    Vector2<float> m_axis = Vector2<float>(0.0f, -1.0f);
    Vector2<float> m_headPoint;

    // Dragging.
    int m_lostTouch = 0;
    int m_lungeState = kLungeIdle;
    float m_lungeTime = 0.0f;
    Vector2<float> m_lungeDirection;
    std::vector<Vector2<float>> m_candidates;
    std::vector<Vector2<float>> m_reachable;
    int m_movingJoint = -1;
    int64_t m_releaseTime = 0;
    Vector2<float> m_target;
    Vector2<float> m_previousTarget;
    bool m_stuck = true;
    int m_notApproaching = 0;
    int64_t m_pressTime = 0;
    Vector2<float> m_lastPointer;
    float m_dragDistance = 0.0f;
    // The pick radius ramps from its minimum back to its maximum after a
    // swipe; at rest (not running) it stands at the maximum.
    bool m_rampRunning = false;
    int64_t m_rampStart = 0;
    CSkeletonRules m_rules;
    // The receiver that feeds the handlers above.
    CRefPtr<CBase> m_receiver;
};
