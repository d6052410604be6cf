// Our frog's rig: one skeleton shared by every species, described in code and
// written out as the skeleton part of a species document. Feet are joints 0 to
// 3 (left hand, right hand, left foot, right foot), then the body centre, the
// torso front and back, the elbows and the knees.
#pragma once

#include "Puzzle/SkeletonDesc.h"

#include <string>

// Joint indices of the rig.
enum EFrogJoint
{
    kHandLeft = 0,
    kHandRight = 1,
    kFootLeft = 2,
    kFootRight = 3,
    kCentre = 4,
    kTorsoFront = 5,
    kTorsoBack = 6,
    kElbowLeft = 7,
    kElbowRight = 8,
    kKneeLeft = 9,
    kKneeRight = 10,
    kFrogJointCount = 11,
};

// The rig in cells, facing up the board (hands at smaller y than feet).
CSkeletonDesc MakeFrogRig();
