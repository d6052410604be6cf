// Reading and checking the skeleton part of a species document; see
// SkeletonDesc.h.
#include "Puzzle/SkeletonDesc.h"

#include "Core/FileSystem.h"
#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"

#include <charconv>
#include <numeric>

namespace
{
// The shortest text that reads back as the same float.
std::string Number(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

float ReadFloat(const std::string& text, float fallback)
{
    return text.empty() ? fallback : static_cast<float>(ParseDecimalDouble(text.c_str()));
}

int ReadInt(const std::string& text, int fallback)
{
    return text.empty() ? fallback : ParseDecimalInt(text.c_str());
}

// x, y, z with each missing component equal to the one before (the first 0).
Vector3<float> ReadVector3(const std::string& text)
{
    float values[3] = {0.0f, 0.0f, 0.0f};
    float last = 0.0f;
    for (unsigned i = 0; i < 3; ++i)
    {
        const char* field = text.empty() ? nullptr : StringGetField(text, i);
        if (field)
            last = static_cast<float>(ParseDecimalDouble(field));
        values[i] = last;
    }
    return Vector3<float>(values[0], values[1], values[2]);
}

Vector2<float> ReadVector2(const std::string& text)
{
    const Vector3<float> v = ReadVector3(text);
    return Vector2<float>(v.x, v.y);
}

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

void CSkeletonDesc::Read(CXmlNode& root)
{
    *this = CSkeletonDesc();
    const std::string& scaleText = root.GetAttribute("fix/scale");
    scale = ReadFloat(scaleText, 1.0f);

    for (CXmlNode* node = root.FirstChild(); node; node = node->NextSibling())
    {
        const std::string& name = node->Name();
        if (name == "joint")
        {
            Joint joint;
            joint.rest = ReadVector3(node->GetAttribute("restposition"));
            joint.draggable = ParseBoolText(node->GetAttribute("draggable").c_str());
            joint.acceleration = ReadFloat(node->GetAttribute("acceleration"), 0.04f);
            const std::string& torso = node->GetAttribute("torso");
            joint.torsoFront = torso == "front";
            joint.torsoBack = torso == "back";
            joint.id = ReadInt(node->GetAttribute("id"), -1);
            joints.push_back(joint);
        }
        else if (name == "bone")
        {
            Bone bone;
            bone.one = ReadInt(node->GetAttribute("one"), 0);
            bone.two = ReadInt(node->GetAttribute("two"), 0);
            bones.push_back(bone);
        }
        else if (name == "ligament")
        {
            Ligament ligament;
            ligament.pivot = ReadInt(node->GetAttribute("pivot"), 0);
            ligament.one = ReadInt(node->GetAttribute("one"), 0);
            ligament.two = ReadInt(node->GetAttribute("two"), 0);
            ligament.minDegrees = ReadFloat(node->GetAttribute("min"), -360.0f);
            ligament.maxDegrees = ReadFloat(node->GetAttribute("max"), 360.0f);
            ligament.rigid = ParseBoolText(node->GetAttribute("rigid").c_str());
            ligaments.push_back(ligament);
        }
        else if (name == "home" && !hasHome)
        {
            hasHome = true;
            for (unsigned i = 0; i < 4; ++i)
            {
                const std::string& text = node->GetAttribute("foot" + std::to_string(i));
                home[i] = ReadVector2(text);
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
    Read(*handle.Root());
    return true;
}

bool CSkeletonDesc::Check() const
{
    const int count = static_cast<int>(joints.size());
    auto valid = [count](int i) { return i >= 0 && i < count; };

    std::vector<int> parent(joints.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (const Bone& bone : bones)
    {
        if (!valid(bone.one) || !valid(bone.two))
            return false;
        const int a = FindRoot(parent, bone.one);
        const int b = FindRoot(parent, bone.two);
        // Joining two joints that are already connected closes a loop (a bone
        // from a joint to itself is the smallest one).
        if (a == b)
            return false;
        parent[a] = b;
    }
    for (const Ligament& ligament : ligaments)
        if (!valid(ligament.pivot) || !valid(ligament.one) || !valid(ligament.two))
            return false;
    return true;
}

bool CSkeletonDesc::Write(const std::string& path) const
{
    CXmlHandle handle;
    handle.Reset(new CXmlNode("species"), "species");
    CXmlNode* root = handle.Root();
    root->AddChild("fix")->SetAttribute("scale", Number(scale));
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
    if (hasHome)
    {
        CXmlNode* node = root->AddChild("home");
        for (unsigned i = 0; i < 4; ++i)
            node->SetAttribute("foot" + std::to_string(i), Number(home[i].x) + "," + Number(home[i].y));
    }
    return CXmlNode::Save(handle, path, CFileSystem::kLocAsIs);
}
