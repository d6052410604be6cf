// Reading and checking the skeleton part of a species document; see
// SkeletonDesc.h.
#include "Puzzle/SkeletonDesc.h"

#include "Core/FileSystem.h"
#include "Core/NumberReader.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"

#include <charconv>
#include <numeric>

namespace
{
// The shortest text that reads back as the same float.
std::string Number(float value)
{
    // to_chars writes no terminating zero, so the string is made from the range up to result.ptr.
    // It also ignores the locale, which keeps the decimal separator a point.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Lengths and places in the species' units, and joint indices and ids,
// within reason (a species has a few dozen joints); angles in degrees.
constexpr float kMaxLength = 10000.0f;
// Bounds the numbers while they are read. An index within it may still lie past the joints
// actually present, which Check finds out.
constexpr int kMaxJoints = 1000;
constexpr float kMaxDegrees = 360.0f;

// Follows the parents up to the joint that is its own parent and so stands for the whole connected
// group. Each step also points the entry at its grandparent, which shortens later searches: with
// parents {1, 2, 3, 3}, starting at 0 goes to 2, then 3, and leaves {2, 2, 3, 3}.
int FindRoot(std::vector<int>& parent, int i)
{
    while (parent[i] != i)
    {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}
} // namespace

void CSkeletonDesc::Read(CXmlNode& root, CNumberReader& numbers)
{
    *this = CSkeletonDesc();
    // The lower bound is above zero, since a scale of 0 would put all joints in one place.
    if (CXmlNode* fix = root.FindPath("fix"))
        scale = numbers.Float(*fix, "scale", 1.0f, 1.0f / kMaxLength, kMaxLength);

    // Bones and ligaments name joints by their place among the joint elements, not by "id", so
    // reordering those elements changes the rig. A bone may stand before its joints, because
    // indices are compared with the joint count only in Check.
    for (CXmlNode* node = root.FirstChild(); node; node = node->NextSibling())
    {
        const std::string& name = node->Name();
        if (name == "joint")
        {
            Joint joint;
            joint.rest = numbers.Float3(*node, "restposition", Vector3<float>(0.0f, 0.0f, 0.0f), -kMaxLength, kMaxLength);
            joint.draggable = numbers.Bool(*node, "draggable", false);
            // The share of the way to its target a joint moves in a step.
            joint.acceleration = numbers.Float(*node, "acceleration", 0.04f, 0.0f, 1.0f);
            const std::string& torso = node->GetAttribute("torso");
            joint.torsoFront = torso == "front";
            joint.torsoBack = torso == "back";
            // -1 stands for no id; Write leaves the attribute out in that case.
            joint.id = numbers.Int(*node, "id", -1, -1, kMaxJoints);
            joints.push_back(joint);
        }
        else if (name == "bone")
        {
            Bone bone;
            // Both ends default to 0, so a bone with neither attribute joins joint 0 to itself and
            // is refused by Check.
            bone.one = numbers.Int(*node, "one", 0, 0, kMaxJoints);
            bone.two = numbers.Int(*node, "two", 0, 0, kMaxJoints);
            bones.push_back(bone);
        }
        else if (name == "ligament")
        {
            Ligament ligament;
            ligament.pivot = numbers.Int(*node, "pivot", 0, 0, kMaxJoints);
            ligament.one = numbers.Int(*node, "one", 0, 0, kMaxJoints);
            ligament.two = numbers.Int(*node, "two", 0, 0, kMaxJoints);
            ligament.minDegrees = numbers.Float(*node, "min", -360.0f, -kMaxDegrees, kMaxDegrees);
            ligament.maxDegrees = numbers.Float(*node, "max", 360.0f, -kMaxDegrees, kMaxDegrees);
            // For a rigid ligament Build replaces both limits with the angle at rest.
            ligament.rigid = numbers.Bool(*node, "rigid", false);
            ligaments.push_back(ligament);
        }
        else if (name == "home" && !hasHome)
        {
            // Setting the flag makes the first "home" element count and any later one be passed
            // over.
            hasHome = true;
            for (unsigned i = 0; i < 4; ++i)
            {
                const Vector2<float> none(0.0f, 0.0f);
                home[i] = numbers.Float2(*node, "foot" + std::to_string(i), none, -kMaxLength, kMaxLength);
            }
        }
    }
}

bool CSkeletonDesc::ReadDocument(const std::string& name, std::string* reason)
{
    *this = CSkeletonDesc();
    CXmlHandle handle;
    if (!CXmlNode::LoadFile(handle, name, CFileSystem::kLocData, reason) || !handle.Root())
        return false;
    // A number that fails is said here when the rig still holds together
    // with its default; when it does not, it is the reason the caller gives.
    CNumberReader numbers(*handle.Root(), CNumberReader::Mode::Keep);
    Read(*handle.Root(), numbers);
    // Check runs here only after a failed number. A document whose numbers are fine but whose
    // bones form a loop still returns true, and is turned down by CSkeleton::Build.
    if (numbers.Failed() && !Check())
    {
        if (reason)
            *reason = numbers.Reason();
        return false;
    }
    numbers.Say();
    return true;
}

// Accepts bones that form one or more separate trees, and an empty description too. For bones 0-1,
// 1-2 and 2-0 the first two set parent[0] = 1 and parent[1] = 2; the third then finds root 2 at
// both ends and is refused.
bool CSkeletonDesc::Check() const
{
    const int count = static_cast<int>(joints.size());
    auto valid = [count](int i) { return i >= 0 && i < count; };

    std::vector<int> parent(joints.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (const Bone& bone : bones)
    {
        // Has to precede FindRoot, which indexes the parents without a test.
        if (!valid(bone.one) || !valid(bone.two))
            return false;
        const int a = FindRoot(parent, bone.one);
        const int b = FindRoot(parent, bone.two);
        // Joining two joints that are already connected closes a loop (a bone
        // from a joint to itself is the smallest one).
        if (a == b)
            return false;
        // Links root to root, never the bones' own joints, so the whole of one group moves under
        // the other and the parents stay free of cycles.
        parent[a] = b;
    }
    for (const Ligament& ligament : ligaments)
        if (!valid(ligament.pivot) || !valid(ligament.one) || !valid(ligament.two))
            return false;
    return true;
}

// The counterpart of Read: the same elements and attributes, with floats written by Number so that
// they keep their exact value. Flags that are false and an id of -1 are left out, as Read falls
// back to just those values.
bool CSkeletonDesc::Write(const std::string& path) const
{
    CXmlHandle handle;
    handle.Reset(new CXmlNode("species"), "species");
    CXmlNode* root = handle.Root();
    root->AddChild("fix")->SetAttribute("scale", Number(scale));
    // Written in list order, which keeps the indices in the bones and ligaments below valid when
    // the document is read again.
    for (const CSkeletonDesc::Joint& joint : joints)
    {
        CXmlNode* node = root->AddChild("joint");
        node->SetAttribute("restposition",
                           Number(joint.rest.x) + "," + Number(joint.rest.y) + "," + Number(joint.rest.z));
        if (joint.draggable)
            node->SetAttribute("draggable", "true");
        node->SetAttribute("acceleration", Number(joint.acceleration));
        if (joint.torsoFront)
            node->SetAttribute("torso", "front");
        if (joint.torsoBack)
            node->SetAttribute("torso", "back");
        if (joint.id != -1)
            node->SetAttribute("id", std::to_string(joint.id));
    }
    for (const CSkeletonDesc::Bone& bone : bones)
    {
        CXmlNode* node = root->AddChild("bone");
        node->SetAttribute("one", std::to_string(bone.one));
        node->SetAttribute("two", std::to_string(bone.two));
    }
    for (const CSkeletonDesc::Ligament& ligament : ligaments)
    {
        CXmlNode* node = root->AddChild("ligament");
        node->SetAttribute("pivot", std::to_string(ligament.pivot));
        node->SetAttribute("one", std::to_string(ligament.one));
        node->SetAttribute("two", std::to_string(ligament.two));
        node->SetAttribute("min", Number(ligament.minDegrees));
        node->SetAttribute("max", Number(ligament.maxDegrees));
        if (ligament.rigid)
            node->SetAttribute("rigid", "true");
    }
    // Without the test a description that has no home would come back with one, all its feet at
    // (0, 0) unless set otherwise.
    if (hasHome)
    {
        CXmlNode* node = root->AddChild("home");
        for (unsigned i = 0; i < 4; ++i)
            node->SetAttribute("foot" + std::to_string(i), Number(home[i].x) + "," + Number(home[i].y));
    }
    return CXmlNode::Save(handle, path, CFileSystem::kLocAsIs);
}
