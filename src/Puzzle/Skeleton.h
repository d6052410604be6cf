// The frog's articulated rig: joints (the four feet first) held together by
// bones and ligaments, and the worklist relaxation that pulls the body into
// shape around its feet. Built from the skeleton part of a species document.
// The rig runs without any display or clock, so the move-table generator
// relaxes stances with this very code.
#pragma once

#include "Core/RefPtr.h"
#include "Core/Scheduled.h"
#include "Core/String.h"
#include "Puzzle/Bone.h"
#include "Puzzle/Joint.h"
#include "Puzzle/Ligament.h"
#include "Puzzle/Pose.h"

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

    CSkeleton();
    ~CSkeleton() override;

    // A new skeleton loaded from the document `name` (e.g. "species/green").
    static CRefPtr<CSkeleton> Create(const std::string& name);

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

    void Tick(float seconds) override;

private:
    void WalkFrom(unsigned foot);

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
};
