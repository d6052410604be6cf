// Our frog's rig and its species document; see FrogRig.h.
#include "FrogRig.h"

#include "Puzzle/Ligament.h"

#include <cmath>

namespace
{
constexpr float kRadiansToDegrees = 360.0f / 6.28318530717958647692f;

Vector2<float> At(const CSkeletonDesc& rig, int joint)
{
    return Vector2<float>(rig.joints[joint].rest.x, rig.joints[joint].rest.y);
}

// A limit of `spread` degrees either side of the rest angle. The arms are
// ordered so that the rest angle lies in [0, 180]: the window the rig measures
// angles in ends at -90 and 270, and a range must not wrap across it.
void AddLigament(CSkeletonDesc& rig, int pivot, int one, int two, float spread)
{
    float angle = CLigament::Angle(At(rig, pivot), At(rig, one), At(rig, two)) * kRadiansToDegrees;
    CSkeletonDesc::Ligament ligament;
    ligament.pivot = pivot;
    ligament.one = one;
    ligament.two = two;
    if (angle < 0.0f || angle > 180.0f)
    {
        std::swap(ligament.one, ligament.two);
        angle = CLigament::Angle(At(rig, pivot), At(rig, ligament.one), At(rig, ligament.two)) * kRadiansToDegrees;
    }
    // Whole degrees keep the document readable and exact.
    ligament.minDegrees = std::round(angle - spread);
    ligament.maxDegrees = std::round(angle + spread);
    rig.ligaments.push_back(ligament);
}
} // namespace

CSkeletonDesc MakeFrogRig()
{
    CSkeletonDesc rig;
    rig.joints.resize(kFrogJointCount);
    auto place = [&rig](int joint, float x, float y, float z) { rig.joints[joint].rest = Vector3<float>(x, y, z); };
    place(kHandLeft, 0.5f, 0.0f, 0.0f);
    place(kHandRight, 2.5f, 0.0f, 0.0f);
    place(kFootLeft, 0.0f, 3.0f, 0.0f);
    place(kFootRight, 3.0f, 3.0f, 0.0f);
    place(kCentre, 1.5f, 1.5f, 0.5f);
    place(kTorsoFront, 1.5f, 0.9f, 0.45f);
    place(kTorsoBack, 1.5f, 2.1f, 0.4f);
    place(kElbowLeft, 0.7f, 0.8f, 0.25f);
    place(kElbowRight, 2.3f, 0.8f, 0.25f);
    place(kKneeLeft, 0.6f, 2.2f, 0.3f);
    place(kKneeRight, 2.4f, 2.2f, 0.3f);
    for (int foot = kHandLeft; foot <= kFootRight; ++foot)
    {
        rig.joints[foot].draggable = true;
        rig.joints[foot].id = foot;
    }
    rig.joints[kTorsoFront].torsoFront = true;
    rig.joints[kTorsoBack].torsoBack = true;

    const int bones[][2] = {
        {kCentre, kTorsoFront},    {kCentre, kTorsoBack},     {kTorsoFront, kElbowLeft}, {kElbowLeft, kHandLeft},
        {kTorsoFront, kElbowRight}, {kElbowRight, kHandRight}, {kTorsoBack, kKneeLeft},   {kKneeLeft, kFootLeft},
        {kTorsoBack, kKneeRight},  {kKneeRight, kFootRight},
    };
    for (const auto& bone : bones)
        rig.bones.push_back({bone[0], bone[1]});

    AddLigament(rig, kCentre, kTorsoFront, kTorsoBack, 35.0f);
    AddLigament(rig, kTorsoFront, kCentre, kElbowLeft, 60.0f);
    AddLigament(rig, kTorsoFront, kCentre, kElbowRight, 60.0f);
    AddLigament(rig, kTorsoBack, kCentre, kKneeLeft, 60.0f);
    AddLigament(rig, kTorsoBack, kCentre, kKneeRight, 60.0f);
    AddLigament(rig, kElbowLeft, kTorsoFront, kHandLeft, 70.0f);
    AddLigament(rig, kElbowRight, kTorsoFront, kHandRight, 70.0f);
    AddLigament(rig, kKneeLeft, kTorsoBack, kFootLeft, 70.0f);
    AddLigament(rig, kKneeRight, kTorsoBack, kFootRight, 70.0f);
    return rig;
}
