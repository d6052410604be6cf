// The skeleton part of a species document, read into plain records and checked
// before a rig is built from it: a document whose bones close a loop or name a
// joint that does not exist is refused as a whole.
#pragma once

#include "Core/Vector.h"

#include <string>
#include <vector>

class CNumberReader;
class CXmlNode;

struct CSkeletonDesc
{
    struct Joint
    {
        Vector3<float> rest;  // "restposition", before the scale
        bool draggable = false;
        float acceleration = 0.04f;
        bool torsoFront = false;
        bool torsoBack = false;
        int id = -1;
    };
    struct Bone
    {
        int one = 0;
        int two = 0;
    };
    struct Ligament
    {
        int pivot = 0;
        int one = 0;
        int two = 0;
        float minDegrees = -360.0f;
        float maxDegrees = 360.0f;
        bool rigid = false;
    };

    float scale = 1.0f;  // "fix/scale"
    std::vector<Joint> joints;
    std::vector<Bone> bones;
    std::vector<Ligament> ligaments;
    bool hasHome = false;
    Vector2<float> home[4];

    // Reads the elements below a document root; missing attributes, and
    // numbers that fail (said through `numbers`, or once for the document),
    // take their defaults. Does not check anything (see Check).
    void Read(CXmlNode& root, CNumberReader& numbers);
    // Reads the document "name" through the file system. False when it is
    // missing or does not parse, or when a number fails and the rig does not
    // hold together without it (`reason`, when given, says which).
    bool ReadDocument(const std::string& name, std::string* reason = nullptr);
    // Writes the records as a species document at `path` (as given, not under
    // the data root) that Read takes back as they are. False when the file
    // cannot be written.
    bool Write(const std::string& path) const;

    // True when every joint index of bones and ligaments lies in the joint list
    // and the bones form a tree or forest (no loop, no bone from a joint to
    // itself): the distance walk and the solver rely on both.
    bool Check() const;
};
