// Building the rig, the distance tables and the worklist solver; see
// Skeleton.h.
#include "Puzzle/Skeleton.h"

#include "Puzzle/MoveMap.h"
#include "Puzzle/SkeletonDesc.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr float kDegreesToRadians = 6.28318530717958647692f / 360.0f;
constexpr float kRadiansToDegrees = 360.0f / 6.28318530717958647692f;
} // namespace

CSkeleton::CSkeleton() = default;
CSkeleton::~CSkeleton() = default;

CRefPtr<CSkeleton> CSkeleton::Create(const std::string& name)
{
    CRefPtr<CSkeleton> skeleton = CRefPtr<CSkeleton>::Adopt(new CSkeleton);
    skeleton->m_name = name;
    // The result of Load is dropped, so the caller gets a skeleton either way; after a failed load
    // it carries the name but has no joints.
    skeleton->Load(name);
    return skeleton;
}

bool CSkeleton::Load(const std::string& name, std::string* reason)
{
    // The document is read into a local description first, so the present rig is untouched until
    // Build accepts what was read.
    CSkeletonDesc desc;
    if (!desc.ReadDocument(name, reason))
        return false;
    if (Build(desc))
        return true;
    // Build refuses only on a failed Check, and Check gives no reason of its own, so one is
    // supplied here.
    if (reason)
        *reason = "the rig it describes does not hold together";
    return false;
}

bool CSkeleton::Build(const CSkeletonDesc& desc)
{
    // Must stay ahead of the clearing below: the rest of the method uses the description's indices
    // without testing them, and WalkFrom relies on the bones forming no loop.
    if (!desc.Check())
        return false;

    // Bones and ligaments refer to joints by index, so the lists are rebuilt
    // from scratch in place.
    m_joints.clear();
    m_bones.clear();
    m_ligaments.clear();
    m_homeOffsets.clear();
    // The queue holds joint indices of the old rig, which may not exist in the new one.
    ClearQueue();
    m_footCount = 0;

    m_joints.reserve(desc.joints.size());
    for (const CSkeletonDesc::Joint& in : desc.joints)
    {
        CJoint joint;
        joint.draggable = in.draggable;
        joint.pinned = in.draggable;
        joint.id = in.id;
        joint.acceleration = in.acceleration;
        joint.accelerationSquared = in.acceleration * in.acceleration;
        // The scale applies to the place and the height alike: at scale 0.5 a rest position of
        // 4,2,6 gives position (2, 1) and height 3.
        joint.position = Vector2<float>(in.rest.x, in.rest.y) * desc.scale;
        joint.previous = joint.position;
        joint.height = in.rest.z * desc.scale;
        joint.torsoFront = in.torsoFront;
        joint.torsoBack = in.torsoBack;
        m_joints.push_back(joint);
        // Only a count is kept, and the walks below take joints 0 up to it as the feet. The
        // draggable joints therefore have to come first in the description.
        if (in.draggable)
            ++m_footCount;
    }

    m_bones.reserve(desc.bones.size());
    for (const CSkeletonDesc::Bone& in : desc.bones)
        m_bones.emplace_back(this, in.one, in.two);

    m_ligaments.reserve(desc.ligaments.size());
    for (const CSkeletonDesc::Ligament& in : desc.ligaments)
    {
        float minDegrees = in.minDegrees;
        float maxDegrees = in.maxDegrees;
        // A rigid ligament is held at the angle its joints make at rest, so the limits in the
        // description are ignored. This needs the joint positions set above. The angle is turned
        // into degrees only so that both cases share the conversion back to radians.
        if (in.rigid)
        {
            const float angle = CLigament::Angle(m_joints[in.pivot].position, m_joints[in.one].position,
                                                 m_joints[in.two].position);
            minDegrees = maxDegrees = angle * kRadiansToDegrees;
        }
        m_ligaments.emplace_back(this, in.pivot, in.one, in.two, minDegrees * kDegreesToRadians,
                                 maxDegrees * kDegreesToRadians);
    }

    // Built once the lists are complete, and before WalkFrom, which follows m_jointBones. Solve
    // uses both tables to reach a joint's constraints without searching all of them.
    m_jointLigaments.assign(m_joints.size(), {});
    m_jointBones.assign(m_joints.size(), {});
    for (size_t j = 0; j < m_joints.size(); ++j)
    {
        for (size_t l = 0; l < m_ligaments.size(); ++l)
            if (m_ligaments[l].Uses(static_cast<int>(j)))
                m_jointLigaments[j].push_back(static_cast<int>(l));
        for (size_t b = 0; b < m_bones.size(); ++b)
            if (m_bones[b].HasJoint(static_cast<int>(j)))
                m_jointBones[j].push_back(static_cast<int>(b));
    }

    for (unsigned foot = 0; foot < m_footCount && foot < m_joints.size(); ++foot)
        WalkFrom(foot);

    if (desc.hasHome)
        for (const Vector2<float>& offset : desc.home)
            m_homeOffsets.push_back(offset);

    UpdateAxis();
    return true;
}

// Records in each joint connected to the foot the length of the way there along the bones; Solve
// sorts by it. With bones 0-4 of length 1 and 4-5 of length 2, foot 0 gives joints 0, 4 and 5 the
// distances 0, 1 and 3. Remembering just the previous joint is enough to avoid turning back
// because Check has ruled out loops; on a loop this would not end.
void CSkeleton::WalkFrom(unsigned foot)
{
    // Depth first over the bone tree, with an explicit stack so that a long
    // chain of joints cannot exhaust the call stack.
    struct Step
    {
        int joint;
        int previous;
        float distance;
    };
    std::vector<Step> stack;
    stack.push_back({static_cast<int>(foot), -1, 0.0f});
    while (!stack.empty())
    {
        const Step step = stack.back();
        stack.pop_back();
        m_joints[step.joint].SetDistance(foot, step.distance);
        const std::vector<int>& bones = m_jointBones[step.joint];
        // Pushed in reverse so that they are visited in adjacency order.
        for (auto it = bones.rbegin(); it != bones.rend(); ++it)
        {
            const CBone& bone = m_bones[*it];
            const int other = bone.OtherJoint(step.joint);
            if (other != step.previous && other >= 0 && other < GetJointCount())
                stack.push_back({other, step.joint, step.distance + bone.RestLength()});
        }
    }
}

CJoint* CSkeleton::GetJoint(int index)
{
    if (index < 0 || index >= GetJointCount())
        return nullptr;
    return &m_joints[static_cast<size_t>(index)];
}

const CJoint* CSkeleton::GetJointConst(int index) const
{
    if (index < 0 || index >= GetJointCount())
        return nullptr;
    return &m_joints[static_cast<size_t>(index)];
}

const CBone* CSkeleton::FindBone(int a, int b) const
{
    for (const CBone& bone : m_bones)
        if ((bone.One() == a && bone.Two() == b) || (bone.One() == b && bone.Two() == a))
            return &bone;
    return nullptr;
}

Vector2<float> CSkeleton::GetOutwardDirection(int joint) const
{
    const CJoint* centre = GetJointConst(joint);
    // The null test comes first and guards the index into m_jointBones.
    if (!centre || m_jointBones[joint].empty())
        return Vector2<float>(0.0f, -1.0f);
    Vector2<float> sum;
    for (int b : m_jointBones[joint])
    {
        const CJoint* neighbour = GetJointConst(m_bones[b].OtherJoint(joint));
        if (!neighbour)
            return Vector2<float>(0.0f, -1.0f);
        // The differences are summed at full length, so a farther neighbour weighs more. A joint
        // at (0, 0) with neighbours at (1, 0) and (0, 1) sums to (-1, -1) and ends as about
        // (-0.71, -0.71).
        sum += centre->position - neighbour->position;
    }
    sum *= 1.0f / static_cast<float>(m_jointBones[joint].size());
    sum.Normalise();
    return sum;
}

void CSkeleton::QueueJoint(unsigned joint)
{
    // The mask has 32 bits, and shifting by 32 or more would be undefined, so higher joints go in
    // without a duplicate test.
    if (joint < 32)
    {
        const uint32_t bit = 1u << joint;
        if (m_queuedMask & bit)
            return;
        m_queuedMask |= bit;
    }
    m_queue.push_back(joint);
}

void CSkeleton::QueueAllJoints()
{
    // Clearing first makes each joint stand in the queue exactly once, those from 32 on included.
    ClearQueue();
    for (unsigned j = 0; j < m_joints.size(); ++j)
        QueueJoint(j);
}

void CSkeleton::ClearQueue()
{
    m_queue.clear();
    m_queuedMask = 0;
}

bool CSkeleton::Solve(int budget, bool integrate)
{
    QueueAllJoints();
    const int foot = GetHeldJoint();
    // Only the order changes, so the mask stays right. With no held or pending foot the joints are
    // taken in index order.
    if (foot >= 0)
        std::sort(m_queue.begin(), m_queue.end(), [this, foot](unsigned a, unsigned b) {
            return m_joints[a].GetDistance(static_cast<unsigned>(foot)) <
                   m_joints[b].GetDistance(static_cast<unsigned>(foot));
        });

    for (;;)
    {
        // Tested before the budget, so a last step that empties the queue still counts as success.
        // The budget counts single joints, not sweeps: a rig of 20 joints needs at least 20.
        if (m_queue.empty())
            return true;
        if (budget < 1)
            return false;
        const unsigned j = m_queue.front();
        m_queue.pop_front();
        // The bit has to go before the joint is worked on; otherwise QueueJoint would take it for
        // still queued and drop the request below.
        if (j < 32)
            m_queuedMask &= ~(1u << j);
        for (int b : m_jointBones[j])
            m_bones[b].Relax();
        for (int l : m_jointLigaments[j])
            m_ligaments[l].Enforce();
        CJoint& joint = m_joints[j];
        if (integrate)
            joint.Integrate();
        // A joint that has to be looked at again goes to the back, so those already waiting get
        // their turn first.
        if (joint.SettleIfMoved(kSettleRadius))
            QueueJoint(j);
        --budget;
    }
}

void CSkeleton::SetPose(CPose pose)
{
    pose.ToSkeleton(*this);
    // Only the pushing of positions depends on this test; the pose, the change marks and the axis
    // are updated whatever it says.
    if (CMoveMap::Get()->ValidateStance(*this))
        for (CJoint& joint : m_joints)
        {
            joint.PushPosition();
            joint.PushPosition();
        }
    m_pose = pose;
    m_changed = true;
    ++m_changeCount;
    UpdateAxis();
}

// The axis runs from the mean of the back torso joints to the mean of the front ones. With front
// joints at (0, 2) and (2, 2) and a back joint at (1, 0) the means are (1, 2) and (1, 0), the axis
// is (0, 1) and the head point (1, 2.6).
void CSkeleton::UpdateAxis()
{
    Vector2<float> front;
    Vector2<float> back;
    int frontCount = 0;
    int backCount = 0;
    for (const CJoint& joint : m_joints)
    {
        if (joint.torsoFront)
        {
            front += joint.position;
            ++frontCount;
        }
        if (joint.torsoBack)
        {
            back += joint.position;
            ++backCount;
        }
    }
    if (frontCount == 0 || backCount == 0)
    {
        m_axis = Vector2<float>(0.0f, -1.0f);
        return;
    }
    front *= 1.0f / static_cast<float>(frontCount);
    back *= 1.0f / static_cast<float>(backCount);
    const Vector2<float> d = front - back;
    // Compares the squared length, so this catches means closer than about 1e-10, which give no
    // usable direction to normalise.
    if (d.Dot(d) < 1e-20f)
        m_axis = Vector2<float>(0.0f, 1.0f);
    else
    {
        m_axis = d;
        m_axis.Normalise();
    }
    m_headPoint = front + m_axis * 0.6f;
}

void CSkeleton::Tick(float)
{
    // The drag and lunge updates run here once the skeleton takes input.
    UpdateAxis();
}
