// Fuzz target of the species document: arbitrary bytes as a species file read
// into a description, written out and read again (which must give the same
// description) and checked, built into a rig (which must happen exactly when
// the check passes), then stood on a stance and relaxed for a bounded number
// of steps.
#include "FuzzTarget.h"

#include "Puzzle/Skeleton.h"
#include "Puzzle/SkeletonDesc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace
{
bool Same(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool SameDesc(const CSkeletonDesc& a, const CSkeletonDesc& b)
{
    if (!Same(a.scale, b.scale) || a.joints.size() != b.joints.size() || a.bones.size() != b.bones.size() ||
        a.ligaments.size() != b.ligaments.size() || a.hasHome != b.hasHome)
        return false;
    for (size_t i = 0; i < a.joints.size(); ++i)
    {
        const CSkeletonDesc::Joint& x = a.joints[i];
        const CSkeletonDesc::Joint& y = b.joints[i];
        if (!Same(x.rest.x, y.rest.x) || !Same(x.rest.y, y.rest.y) || !Same(x.rest.z, y.rest.z) ||
            x.draggable != y.draggable || !Same(x.acceleration, y.acceleration) || x.torsoFront != y.torsoFront ||
            x.torsoBack != y.torsoBack || x.id != y.id)
            return false;
    }
    for (size_t i = 0; i < a.bones.size(); ++i)
        if (a.bones[i].one != b.bones[i].one || a.bones[i].two != b.bones[i].two)
            return false;
    for (size_t i = 0; i < a.ligaments.size(); ++i)
    {
        const CSkeletonDesc::Ligament& x = a.ligaments[i];
        const CSkeletonDesc::Ligament& y = b.ligaments[i];
        if (x.pivot != y.pivot || x.one != y.one || x.two != y.two || !Same(x.minDegrees, y.minDegrees) ||
            !Same(x.maxDegrees, y.maxDegrees) || x.rigid != y.rigid)
            return false;
    }
    if (a.hasHome)
        for (unsigned i = 0; i < 4; ++i)
            if (!Same(a.home[i].x, b.home[i].x) || !Same(a.home[i].y, b.home[i].y))
                return false;
    return true;
}
} // namespace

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
    if (read)
    {
        // What the writer makes of it reads back the same.
        CSkeletonDesc again;
        const std::string copy = dir + "data/species/fuzz-again.xml";
        if (!desc.Write(copy) || !again.ReadDocument("species/fuzz-again") || !SameDesc(desc, again))
            std::abort();
        std::remove(copy.c_str());
    }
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
