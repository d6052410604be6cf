// The skeleton rig: reading the species document, refusing broken ones, the
// relaxation primitives and the worklist solver.
#include "Puzzle/FastAtan2.h"
#include "Puzzle/Skeleton.h"
#include "Puzzle/SkeletonDesc.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Builds small rigs, either from species XML through Load or from a description through Build, and
// checks them from the parts up to the whole. Parsing, distance tables and refusals come first,
// then single calls on one ligament, bone or joint, and last the queue and Solve, which work on a
// complete rig. Joints are named by their index in order of appearance. Bones and ligaments copied
// out of a skeleton still read and move that skeleton's joints, so a test can shift a joint and
// then call the copy.
constexpr float kPi = 3.14159265f;

CRefPtr<CSkeleton> LoadText(const CTempDir& dir, const std::string& body)
{
    const std::string path = dir.Write("species.xml", "<species>" + body + "</species>");
    CRefPtr<CSkeleton> skeleton = CRefPtr<CSkeleton>::Adopt(new CSkeleton);
    // The result of Load is dropped on purpose of use: a refused document still yields a skeleton,
    // which the refusal test then inspects.
    skeleton->Load(path);
    return skeleton;
}

CRefPtr<CSkeleton> BuildDesc(const CSkeletonDesc& desc)
{
    CRefPtr<CSkeleton> skeleton = CRefPtr<CSkeleton>::Adopt(new CSkeleton);
    EXPECT_TRUE(skeleton->Build(desc));
    return skeleton;
}

CSkeletonDesc::Joint JointAt(float x, float y, bool draggable = false)
{
    CSkeletonDesc::Joint joint;
    joint.rest = Vector3<float>(x, y, 0.0f);
    joint.draggable = draggable;
    return joint;
}

bool AllFinite(CSkeleton& skeleton)
{
    for (int j = 0; j < skeleton.GetJointCount(); ++j)
    {
        const Vector2<float> p = skeleton.GetJoint(j)->position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    }
    return true;
}
} // namespace

TEST(SkeletonTest, ReadsJointsWithTheirDefaultsAndTheScale)
{
    CTempDir dir;
    CRefPtr<CSkeleton> plain = LoadText(dir, "<joint restposition=\"2\" />"
                                             "<joint restposition=\"1,4\" draggable=\"TRUE\" id=\"7\" torso=\"front\" "
                                             "acceleration=\"0.5\" />"
                                             "<joint draggable=\"1\" torso=\"Front\" /><joint draggable=\"7\" />"
                                             "<joint draggable=\"yes\" /><joint draggable=\"0\" />");
    ASSERT_EQ(plain->GetJointCount(), 6);
    EXPECT_EQ(plain->GetFootCount(), 3u);
    const CJoint& first = *plain->GetJoint(0);
    // A coordinate left out takes the last one given: "2" becomes (2, 2) with height 2, and "1,4"
    // gets height 4.
    EXPECT_EQ(first.position, Vector2<float>(2, 2));
    EXPECT_EQ(first.previous, Vector2<float>(2, 2));
    EXPECT_EQ(first.height, 2.0f);
    EXPECT_EQ(first.id, -1);
    EXPECT_FLOAT_EQ(first.acceleration, 0.04f);
    EXPECT_FALSE(first.draggable);
    const CJoint& second = *plain->GetJoint(1);
    EXPECT_EQ(second.position, Vector2<float>(1, 4));
    EXPECT_EQ(second.height, 4.0f);
    EXPECT_TRUE(second.draggable && second.pinned && second.torsoFront);
    EXPECT_EQ(second.id, 7);
    // The square is kept beside the value: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(second.accelerationSquared, 0.25f);
    EXPECT_FALSE(plain->GetJoint(2)->torsoFront);  // the torso value is case-sensitive
    EXPECT_EQ(plain->GetJoint(9), nullptr);

    CRefPtr<CSkeleton> scaled = LoadText(dir, "<fix scale=\"0.5\" /><joint restposition=\"2\" />");
    // The scale multiplies position and height alike: 2 * 0.5 = 1.
    EXPECT_EQ(scaled->GetJoint(0)->position, Vector2<float>(1, 1));
    EXPECT_EQ(scaled->GetJoint(0)->height, 1.0f);
}

TEST(SkeletonTest, BuildsDistanceTablesAlongTheBones)
{
    CTempDir dir;
    // Feet 0 and 1 at the ends of a bent chain 0 - 2 - 1.
    CRefPtr<CSkeleton> skeleton = LoadText(dir, "<joint restposition=\"0,0\" draggable=\"true\" />"
                                                "<joint restposition=\"3,4\" draggable=\"true\" />"
                                                "<joint restposition=\"3,0\" />"
                                                "<bone one=\"0\" two=\"2\" /><bone one=\"2\" two=\"1\" />"
                                                "<home foot0=\"1,2\" foot1=\"3\" />");
    // Distances add up bone lengths, 3 from joint 0 to 2 plus 4 from 2 to 1, which makes 7; the
    // straight line between the feet would be 5.
    EXPECT_FLOAT_EQ(skeleton->GetJoint(1)->GetDistance(0), 7.0f);
    EXPECT_FLOAT_EQ(skeleton->GetJoint(0)->GetDistance(1), 7.0f);
    EXPECT_FLOAT_EQ(skeleton->GetJoint(2)->GetDistance(1), 4.0f);
    // The argument is a foot number, and this rig has only feet 0 and 1.
    EXPECT_EQ(skeleton->GetJoint(2)->GetDistance(2), CJoint::kNoDistance);
    ASSERT_NE(skeleton->FindBone(1, 2), nullptr);
    EXPECT_EQ(skeleton->FindBone(0, 1), nullptr);
    // Foot 0 sits at (0, 0) and its only neighbour at (3, 0), so outward points away from that
    // neighbour.
    EXPECT_EQ(skeleton->GetOutwardDirection(0), Vector2<float>(-1, 0));
    // The list has four entries although two feet are given; the first offsets of foot 0 and foot
    // 1 come side by side, and "3" again fills both coordinates.
    ASSERT_EQ(skeleton->GetHomeOffsets().size(), 4u);
    EXPECT_EQ(skeleton->GetHomeOffsets()[0], Vector2<float>(1, 2));
    EXPECT_EQ(skeleton->GetHomeOffsets()[1], Vector2<float>(3, 3));

    CJoint joint;
    joint.SetDistance(2, 1.5f);
    EXPECT_EQ(joint.GetDistance(0), 0.0f);  // skipped while the table grew
    EXPECT_EQ(joint.GetDistance(2), 1.5f);
}

TEST(SkeletonTest, RefusesLoopsAndJointsThatDoNotExist)
{
    // In turn: a ring of three bones, the same pair joined twice, a bone from a joint to itself,
    // an index past the last joint (2), a negative index, and a ligament naming a joint that does
    // not exist.
    const char* const broken[] = {
        "<bone one=\"0\" two=\"1\" /><bone one=\"1\" two=\"2\" /><bone one=\"2\" two=\"0\" />",
        "<bone one=\"0\" two=\"1\" /><bone one=\"1\" two=\"0\" />",
        "<bone one=\"1\" two=\"1\" />",
        "<bone one=\"0\" two=\"3\" />",
        "<bone one=\"-1\" two=\"0\" />",
        "<ligament pivot=\"0\" one=\"1\" two=\"5\" />",
    };
    CTempDir dir;
    for (const char* bones : broken)
    {
        SCOPED_TRACE(bones);
        CRefPtr<CSkeleton> skeleton = LoadText(
            dir, std::string("<joint draggable=\"1\" /><joint restposition=\"1\" /><joint restposition=\"0,2\" />") +
                     bones);
        // Refusal is all or nothing: the three valid joints are dropped too, and solving the empty
        // rig counts as done.
        EXPECT_EQ(skeleton->GetJointCount(), 0);
        EXPECT_EQ(skeleton->GetFootCount(), 0u);
        EXPECT_TRUE(skeleton->Solve(10, true));
    }

    // Create hands back an empty skeleton rather than null when the file is missing, and keeps the
    // path as its name.
    CRefPtr<CSkeleton> missing = CSkeleton::Create(dir.File("nothing-here.xml"));
    EXPECT_EQ(missing->GetJointCount(), 0);
    EXPECT_EQ(missing->GetName(), dir.File("nothing-here.xml"));

    // A failed load says why.
    std::string reason;
    EXPECT_FALSE(missing->Load(dir.File("nothing-here.xml"), &reason));
    EXPECT_EQ(reason, "missing");
    EXPECT_FALSE(missing->Load(dir.Write("cut.xml", "<species><joint"), &reason));
    EXPECT_EQ(reason, "cut off");
    // This document is well-formed, so it gets past the reader and fails only when the rig is
    // built, on the bone joining joint 0 to itself.
    EXPECT_FALSE(missing->Load(dir.Write("loop.xml", std::string("<species><joint /><bone one=\"0\" two=\"0\" />"
                                                                 "</species>")),
                               &reason));
    EXPECT_EQ(reason, "the rig it describes does not hold together");
}

TEST(SkeletonTest, FastAngleCoversTheWholeTurn)
{
    const Vector2<float> o(0, 0), right(1, 0);
    EXPECT_NEAR(CLigament::Angle(o, right, {0, 1}), kPi / 2, 1e-5f);
    EXPECT_NEAR(CLigament::Angle(o, right, {-1, 0}), kPi, 1e-5f);
    EXPECT_NEAR(CLigament::Angle(o, right, {0, -1}), -kPi / 2, 1e-5f);
    // An ordinary atan2 would give -135 degrees here; the ligament angle is a full turn higher,
    // 225, while straight down above stays at -90.
    EXPECT_NEAR(CLigament::Angle(o, right, {-1, -1}), -3 * kPi / 4 + 2 * kPi, 0.01f);
    // Steps of 7 degrees from -179 to 178 pass through all four quadrants; 0.005 radians is a bit
    // under 0.3 degrees.
    for (float degrees = -179.0f; degrees < 180.0f; degrees += 7.0f)
    {
        const float a = degrees * kPi / 180.0f;
        EXPECT_NEAR(FastAtan2(std::sin(a), std::cos(a)), a, 0.005f) << degrees;
    }
    // The second argument is so small that dividing by it overflows to infinity; the line after it
    // gives the angle an arm of no length.
    EXPECT_FALSE(std::isnan(FastAtan2(1.0f, 1e-45f)));
    EXPECT_FALSE(std::isnan(CLigament::Angle(o, o, right)));
}

TEST(SkeletonTest, RigidLigamentsHoldTheirAngleAndOpenOnesNeverAct)
{
    CTempDir dir;
    const std::string joints = "<joint restposition=\"0,0\" /><joint restposition=\"1,0\" />"
                               "<joint restposition=\"0,1\" />";
    CRefPtr<CSkeleton> rigid = LoadText(dir, joints + "<ligament pivot=\"0\" one=\"1\" two=\"2\" rigid=\"true\" />");
    ASSERT_EQ(rigid->GetLigaments().size(), 1u);
    CLigament ligament = rigid->GetLigaments()[0];
    // With no limits written, a rigid ligament takes its rest angle, here 90 degrees, as both
    // minimum and maximum.
    EXPECT_NEAR(ligament.MinAngle(), kPi / 2, 1e-5f);
    EXPECT_EQ(ligament.MinAngle(), ligament.MaxAngle());
    EXPECT_FALSE(ligament.Enforce());
    // This puts the angle at 135 degrees, 45 beyond the limit, and Enforce returns true because it
    // had to correct it.
    rigid->GetJoint(2)->position = Vector2<float>(-1, 1);
    EXPECT_TRUE(ligament.Enforce());
    EXPECT_NEAR(ligament.CurrentAngle(), kPi / 2, 0.01f);

    CRefPtr<CSkeleton> open = LoadText(dir, joints + "<ligament pivot=\"0\" one=\"1\" two=\"2\" />");
    CLigament free = open->GetLigaments()[0];
    // About 181, -84 and 153 degrees: without limits or the rigid flag, none of them is corrected.
    for (const Vector2<float> at : {Vector2<float>(-1, -0.01f), Vector2<float>(0.1f, -1), Vector2<float>(-1, 0.5f)})
    {
        open->GetJoint(2)->position = at;
        EXPECT_FALSE(free.Enforce());
    }
}

TEST(SkeletonTest, LimitsAtHalfATurnAndJointsOnOneSpotStayFinite)
{
    // Both values name the same direction, right where the sign of an angle flips.
    for (float limit : {180.0f, -180.0f})
    {
        SCOPED_TRACE(limit);
        CSkeletonDesc desc;
        desc.joints = {JointAt(0, 0), JointAt(1, 0), JointAt(0, 1)};
        desc.ligaments.push_back({0, 1, 2, limit, limit, false});
        CRefPtr<CSkeleton> skeleton = BuildDesc(desc);
        CLigament ligament = skeleton->GetLigaments()[0];
        for (const Vector2<float> at : {Vector2<float>(-1, -0.1f), Vector2<float>(-1, 0.1f), Vector2<float>(0, -1)})
        {
            // Enforce may move any of the three joints, so all are put back before each try.
            skeleton->GetJoint(0)->position = Vector2<float>(0, 0);
            skeleton->GetJoint(1)->position = Vector2<float>(1, 0);
            skeleton->GetJoint(2)->position = at;
            ligament.Enforce();
            ASSERT_TRUE(AllFinite(*skeleton));
            // The cosine is -1 at 180 and at -180 degrees alike, so the check does not depend on
            // which of the two comes back.
            EXPECT_NEAR(std::fabs(std::cos(ligament.CurrentAngle()) + 1.0f), 0.0f, 1e-3f);
        }
    }

    // Two joints on one spot: a bone of no length, and a stretched bone whose
    // ends have been pushed together.
    CSkeletonDesc desc;
    desc.joints = {JointAt(1, 1), JointAt(1, 1), JointAt(2, 1)};
    desc.bones = {{0, 1}, {1, 2}};
    desc.ligaments.push_back({1, 0, 2, -30.0f, 30.0f, false});
    CRefPtr<CSkeleton> skeleton = BuildDesc(desc);
    EXPECT_TRUE(skeleton->Solve(100, false));
    EXPECT_TRUE(AllFinite(*skeleton));
    // Now all three joints coincide, and the bone of length 1 has no direction of its own to be
    // pushed apart along; it must still regain its length.
    skeleton->GetJoint(2)->position = Vector2<float>(1, 1);
    EXPECT_TRUE(skeleton->Solve(1000, false));
    EXPECT_TRUE(AllFinite(*skeleton));
    const Vector2<float> d = skeleton->GetJoint(2)->position - skeleton->GetJoint(1)->position;
    EXPECT_NEAR(d.Length(), 1.0f, 0.01f);
}

TEST(SkeletonTest, BonesRelaxTowardTheirLength)
{
    CSkeletonDesc desc;
    desc.joints = {JointAt(0, 0), JointAt(1, 0)};
    desc.bones = {{0, 1}};
    CRefPtr<CSkeleton> skeleton = BuildDesc(desc);
    CBone bone = skeleton->GetBones()[0];
    EXPECT_FALSE(bone.Relax());

    // The bone is stretched from 1 to 2, and each free end takes half of the excess: 0 goes to 0.5
    // and 2 to 1.5.
    skeleton->GetJoint(1)->position = Vector2<float>(2, 0);
    EXPECT_TRUE(bone.Relax());
    EXPECT_NEAR(skeleton->GetJoint(0)->position.x, 0.5f, 1e-6f);
    EXPECT_NEAR(skeleton->GetJoint(1)->position.x, 1.5f, 1e-6f);

    skeleton->GetJoint(0)->pinned = skeleton->GetJoint(1)->pinned = true;
    skeleton->GetJoint(1)->position = Vector2<float>(3, 0);
    // The length is 2.5 instead of 1, so Relax reports true even though two pinned ends leave it
    // nothing to move.
    EXPECT_TRUE(bone.Relax());
    EXPECT_EQ(skeleton->GetJoint(0)->position, Vector2<float>(0.5f, 0));
    EXPECT_EQ(skeleton->GetJoint(1)->position, Vector2<float>(3, 0));

    // The only free end now takes the whole correction and stops one length short of the pinned
    // one: 3 - 1 = 2.
    skeleton->GetJoint(0)->pinned = false;
    EXPECT_TRUE(bone.Relax());
    EXPECT_NEAR(skeleton->GetJoint(0)->position.x, 2.0f, 1e-6f);
}

TEST(SkeletonTest, IntegrationKeepsMostOfTheLastStep)
{
    CJoint joint;
    joint.older = Vector2<float>(0, 0);
    // The last step was 1 long and 0.86 of it is carried on, giving 1 + 0.86.
    joint.previous = joint.position = Vector2<float>(1, 0);
    joint.Integrate();
    EXPECT_NEAR(joint.position.x, 1.86f, 1e-5f);

    joint.older = Vector2<float>(0, 0);
    // A step as small as 0.04 is dropped altogether; carried on, it would have led to about 0.074.
    joint.previous = joint.position = Vector2<float>(0.04f, 0);
    joint.Integrate();
    EXPECT_NEAR(joint.position.x, 0.04f, 1e-6f);

    joint.pinned = true;
    joint.settled = Vector2<float>(0, 0);
    // At 0.2 from its settled point the joint is past the threshold of 0.05 and goes halfway back,
    // to 0.1; the 0.04 tried next is within it.
    joint.position = Vector2<float>(0.2f, 0);
    EXPECT_TRUE(joint.SettleIfMoved(0.05f));
    EXPECT_NEAR(joint.position.x, 0.1f, 1e-6f);
    joint.position = Vector2<float>(0.04f, 0);
    EXPECT_FALSE(joint.SettleIfMoved(0.05f));
}

TEST(SkeletonTest, QueueHoldsLowJointsOnceAndHighOnesAsOftenAsAsked)
{
    CSkeletonDesc desc;
    // 34 joints give indices on both sides of 32: joint 3 queued twice counts once, joint 32
    // queued twice counts twice, 3 entries in all.
    for (int i = 0; i < 34; ++i)
        desc.joints.push_back(JointAt(static_cast<float>(i), 0));
    for (int i = 0; i + 1 < 34; ++i)
        desc.bones.push_back({i, i + 1});
    CRefPtr<CSkeleton> skeleton = BuildDesc(desc);
    skeleton->ClearQueue();
    skeleton->QueueJoint(3);
    skeleton->QueueJoint(3);
    EXPECT_EQ(skeleton->GetQueuedCount(), 1u);
    skeleton->QueueJoint(32);
    skeleton->QueueJoint(32);
    EXPECT_EQ(skeleton->GetQueuedCount(), 3u);
    // Queuing everything starts afresh: the total is exactly 34, with no second entry of joint 32
    // left over.
    skeleton->QueueAllJoints();
    EXPECT_EQ(skeleton->GetQueuedCount(), 34u);
    // A rig at rest: each joint is looked at once and nothing moves.
    EXPECT_TRUE(skeleton->Solve(34, false));
    // The first argument limits how many joints are looked at, so one fewer than the rig has is
    // not enough, even straight after a finished solve.
    EXPECT_FALSE(skeleton->Solve(33, false));
}

TEST(SkeletonTest, SolvePullsTheBodyAfterAPinnedFoot)
{
    CSkeletonDesc desc;
    desc.joints = {JointAt(0, 0, true), JointAt(1, 0), JointAt(2, 0)};
    desc.bones = {{0, 1}, {1, 2}};
    desc.joints[2].torsoFront = true;
    desc.joints[1].torsoBack = true;
    CRefPtr<CSkeleton> skeleton = BuildDesc(desc);
    EXPECT_EQ(skeleton->GetAxis(), Vector2<float>(1, 0));
    // The axis runs from the torso's back joint to its front joint, and the head point lies 0.6
    // beyond the front: 2 + 0.6.
    EXPECT_EQ(skeleton->GetHeadPoint(), Vector2<float>(2.6f, 0));

    // Both are set because SettleIfMoved draws a pinned joint back toward its settled point. The
    // first bone is now about 1.41 long, and since the foot must stay, the other joints have to
    // follow.
    skeleton->GetJoint(0)->position = skeleton->GetJoint(0)->settled = Vector2<float>(0, 1);
    EXPECT_TRUE(skeleton->Solve(1000, false));
    EXPECT_EQ(skeleton->GetJoint(0)->position, Vector2<float>(0, 1));
    for (const CBone& bone : skeleton->GetBones())
    {
        const Vector2<float> d = skeleton->GetJoint(bone.One())->position - skeleton->GetJoint(bone.Two())->position;
        // Moves below the solver's tolerance are not made, so a little slack stays.
        EXPECT_NEAR(d.Length(), 1.0f, 0.01f);
    }
}
