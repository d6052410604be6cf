// Fuzz target of the species document: arbitrary bytes as a species file read
// into a description and checked, built into a rig (which must happen exactly
// when the check passes), then stood on a stance and relaxed for a bounded
// number of steps.
#include "FuzzTarget.h"

#include "Puzzle/Skeleton.h"
#include "Puzzle/SkeletonDesc.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

FROG_FUZZ_TARGET(Skeleton)
{
    const std::string& dir = Fuzz::UseScratchInstall();
    std::error_code ignored;
    std::filesystem::create_directories(dir + "data/species", ignored);
    const std::string path = Fuzz::WriteFile(dir + "data/species/fuzz.xml", data, size);
    if (path.empty())
        return 0;

    CSkeletonDesc desc;
    const bool read = desc.ReadDocument("species/fuzz");
    const bool valid = read && desc.Check();
    CRefPtr<CSkeleton> skeleton = CSkeleton::Create("species/fuzz");
    std::remove(path.c_str());
    const bool built = skeleton->GetJointCount() > 0 || !skeleton->GetBones().empty();
    if (built && !valid)
        std::abort(); // a rig from a description that failed its check

    if (skeleton->GetJointCount() > 0)
    {
        // A stance from the first bytes: four cells, one byte each.
        uint32_t stance = 0;
        for (size_t i = 0; i < 4 && i < size; ++i)
            stance = stance << 8 | data[i];
        skeleton->SetPose(CPose(stance));
        skeleton->QueueAllJoints();
        skeleton->Solve(64, true);
        skeleton->UpdateAxis();
        for (int joint = -1; joint <= skeleton->GetJointCount(); ++joint)
            skeleton->GetOutwardDirection(joint);
        skeleton->FindBone(0, 1);
    }
    return 0;
}
