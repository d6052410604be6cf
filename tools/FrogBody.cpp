// Writing our frogs' bodies into their species documents; see FrogBody.h.
#include "FrogBody.h"

#include "FrogLook.h"
#include "FrogRig.h"

#include "Core/FileSystem.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"

#include <cmath>
#include <cstdio>

using namespace froglook;

namespace
{
// Builds the XML that hangs a frog's painted pictures on its skeleton. WriteSpeciesDocument writes
// the rig, reloads that file, has AddFrogBody append to its root and saves over the same path. The
// Add helpers append under the parent node they are given, so the order of calls becomes the order
// of elements. Places given in rest-layout cells become texture units through kUvPerCell, measured
// from the corner of the picture they lie on.
std::string Number(float value)
{
    char text[32];
    // Four significant digits with trailing zeros dropped: 1.0 gives "1", 0.123456 gives "0.1235".
    // This needs a locale with a decimal point, as Pair and Rect separate their numbers with
    // commas.
    std::snprintf(text, sizeof text, "%.4g", static_cast<double>(value));
    return text;
}

std::string Pair(float x, float y)
{
    return Number(x) + "," + Number(y);
}

// Takes two opposite corners, not a corner and a size, so callers add the extent themselves.
std::string Rect(float u0, float v0, float u1, float v1)
{
    return Number(u0) + "," + Number(v0) + "," + Number(u1) + "," + Number(v1);
}

// The uv counts from the crop's own corner; where the crop lies on the sheet is in the material's
// "off".
void AddPin(CXmlNode* flap, int joint, float u, float v)
{
    CXmlNode* pin = flap->AddChild("pin");
    pin->SetAttribute("joint", std::to_string(joint));
    pin->SetAttribute("uv", Pair(u, v));
}

void AddMaterial(CXmlNode* flap, const CSpecies& s, float u, float v, bool mirror)
{
    CXmlNode* material = flap->AddChild("material");
    material->SetAttribute("off", Pair(u, v));
    material->SetAttribute("main", s.sheet);
    material->SetAttribute("shadow", std::string(s.sheet) + "-shadow");
    if (mirror)
        material->SetAttribute("mirror", "true");
}

// A picture of the body: pins at two rest-layout cells.
CXmlNode* AddBodyFlap(CXmlNode* group, const CSpecies& s, const CPicture& p, int a, int b, const CSkeletonDesc& rig)
{
    CXmlNode* flap = group->AddChild("flap");
    flap->SetAttribute("crop", Pair(p.w * kUvPerCell, p.h * kUvPerCell));
    for (int joint : {a, b})
    {
        // The joint number indexes the rig's list unchecked, so it must be one of that rig's
        // joints.
        const Vector3<float>& at = rig.joints[static_cast<size_t>(joint)].rest;
        AddPin(flap, joint, (at.x - p.x) * kUvPerCell, (at.y - p.y) * kUvPerCell);
    }
    AddMaterial(flap, s, p.u, p.v, false);
    return flap;
}

// Needs no rig: the pins sit on the picture's middle line at topRadius and topRadius + length, the
// same two points between which PaintLimb draws its capsule. Change both together, or the limbs no
// longer turn about their round ends.
void AddLimb(CXmlNode* flaps, const char* name, const CSpecies& s, const CLimb& limb, int a, int b, bool mirror)
{
    CXmlNode* flap = flaps->AddChild(name)->AddChild("flap");
    const float cx = limb.Width() * 0.5f * kUvPerCell;
    flap->SetAttribute("crop", Pair(limb.Width() * kUvPerCell, limb.Height() * kUvPerCell));
    AddPin(flap, a, cx, limb.topRadius * kUvPerCell);
    AddPin(flap, b, cx, (limb.topRadius + limb.length) * kUvPerCell);
    AddMaterial(flap, s, limb.u, limb.v, mirror);
}

// A point of the head picture for a rest-layout cell.
std::string HeadUv(float x, float y)
{
    return Pair((x - kHead.x) * kUvPerCell, (y - kHead.y) * kUvPerCell);
}

void AddEye(CXmlNode* flap, const CSpecies& s, float x, float lookX, int delayMs)
{
    CXmlNode* eye = flap->AddChild("eye");
    // Row 0.42, with x at 1.06 or 1.94, is the centre of the eye bumps PaintBody raises on the
    // head; the two must move together.
    eye->SetAttribute("uv", HeadUv(x, 0.42f));
    // Negative y points to the snout, as rest-layout y grows toward the hips.
    eye->SetAttribute("look", Pair(lookX, -0.55f));
    eye->SetAttribute("strain", "28");
    eye->SetAttribute("flexibility", "0.3");
    eye->SetAttribute("blinkduration", "0.22");
    // Milliseconds to seconds: 35 becomes 0.035.
    eye->SetAttribute("blinkdelay", Number(static_cast<float>(delayMs) * 0.001f));
    const std::string eyes = std::string(s.sheet) + "-eye";
    // A part's half size is its sheet size x scale x (cells per texture
    // unit) / 2: the eyeball 0.2 cells across its middle, the lid a little more.
    const float half = kEyeCell * 0.5f / kUvPerCell;
    const std::string scale = Number(0.235f / half);
    CXmlNode* ball = eye->AddChild("eyeball");
    // A material apart from the skin's, because PaintEyes paints these cells as shown, without the
    // darkening the lit skin gets.
    ball->SetAttribute("material", eyes);
    ball->SetAttribute("uvs", Rect(kEyeballU, kEyeV, kEyeballU + kEyeCell, kEyeV + kEyeCell));
    ball->SetAttribute("scale", scale);
    CXmlNode* highlight = eye->AddChild("highlight");
    highlight->SetAttribute("material", eyes);
    highlight->SetAttribute("uvs", Rect(kHighlightU, kEyeV, kHighlightU + kEyeCell, kEyeV + kEyeCell));
    CXmlNode* lid = eye->AddChild("eyelid");
    lid->SetAttribute("material", eyes);
    lid->SetAttribute("uvs", Rect(kEyelidU, kEyeV, kEyelidU + kEyeCell, kEyeV + kEyeCell));
    // The lid's paint reaches the cell's edge, 0.27 cells from the middle, while the eyeball's
    // disc stops at 0.47 of its cell's side, about 0.22 cells. The lid therefore overlaps the
    // eye's rim.
    lid->SetAttribute("scale", Number(0.27f / half));
}

// Spots on a picture, at rest-layout cells, `radius` cells across.
void AddSpot(CXmlNode* flap, const CPicture& p, float x, float y, float radius)
{
    // `flap` and `p` must belong to the same picture, or the spot lands at the wrong place. The
    // scale below makes `radius` half the side of the spot's cell, not its full width.
    CXmlNode* blob = flap->AddChild("blob");
    blob->SetAttribute("uv", Pair((x - p.x) * kUvPerCell, (y - p.y) * kUvPerCell));
    blob->SetAttribute("type", "spot");
    // A blob's half size is its sheet size x scale x (cells per texture unit) / 2.
    blob->SetAttribute("scale", Number(radius * 2.0f * kUvPerCell / kSpotCell));
}

void AddFoot(CXmlNode* feet, int joint, bool hind)
{
    CXmlNode* foot = feet->AddChild("foot");
    foot->SetAttribute("joint", std::to_string(joint));
    const float hand[] = {-52.0f, -18.0f, 16.0f, 48.0f};
    const float leg[] = {-62.0f, -32.0f, -2.0f, 27.0f, 55.0f};
    // Must not exceed the length of the matching angle table above.
    const int count = hind ? 5 : 4;
    const bool right = joint == kHandRight || joint == kFootRight;
    for (int i = 0; i < count; ++i)
    {
        // Fans mirrored on the right, so the long toes sit on the same side.
        const float down = (hind ? leg[i] : hand[i]) * (right ? -1.0f : 1.0f);
        // Steps from the middle of the fan: 2, 1, 0, 1, 2 for a hind foot and 1.5, 0.5, 0.5, 1.5
        // for a hand.
        const float middle = std::fabs(static_cast<float>(i) - (count - 1) * 0.5f);
        CXmlNode* toe = foot->AddChild("toe");
        toe->SetAttribute("toe", hind ? "toe" : "finger");
        // The outer toes are shorter: 0.42 in the middle down to 0.32 on a hind foot, 0.28 down to
        // 0.24 on a hand.
        toe->SetAttribute("length", Number((hind ? 0.42f : 0.3f) - middle * (hind ? 0.05f : 0.04f)));
        toe->SetAttribute("angledn", Number(down));
        toe->SetAttribute("angleup", Number(down * 0.35f));
        // Each toe starts a little after the one before; the last hind toe's 0.2 still falls
        // within the 0.22 period.
        toe->SetAttribute("phase", Number(0.05f * static_cast<float>(i)));
        toe->SetAttribute("period", "0.22");
    }
}

void AddToeType(CXmlNode* toes, const char* name, const CSpecies& s, const CToeLook& look, float radius)
{
    CXmlNode* type = toes->AddChild(name);
    type->SetAttribute("radius", Number(radius));
    // The same extent PaintToe fills: a pad two half widths across, then the stalk's span.
    // CToeLook is already in texture units, so kUvPerCell plays no part.
    type->SetAttribute("uvs", Rect(look.u, look.v, look.u + 2.0f * look.halfWidth,
                                   look.v + 2.0f * look.halfWidth + look.span));
    type->SetAttribute("material", s.sheet);
    type->SetAttribute("shadow", std::string(s.sheet) + "-shadow");
}
} // namespace

// Exact, case-sensitive match. Null means the name has no painted look; otherwise the pointer
// refers to the kSpecies table itself.
const CSpecies* FindFrogSpecies(const std::string& name)
{
    for (const CSpecies& species : kSpecies)
        if (name == species.name)
            return &species;
    return nullptr;
}

// Appends without looking for an existing body, so a root that already has one would end up with
// two.
void AddFrogBody(CXmlNode& root, const CSpecies& s)
{
    // Only the rest positions for the head and hips pins are read from it, but its joint numbers
    // must match the rig already in the document.
    const CSkeletonDesc rig = MakeFrogRig();
    CXmlNode* body = root.AddChild("body");
    CXmlNode* flaps = body->AddChild("flaps");
    // Drawn in this order: limbs under the body; the hips under the head.
    AddLimb(flaps, "upperarmleft", s, kUpperArm, kTorsoFront, kElbowLeft, false);
    // Right limbs reuse the left limb's picture, mirrored, so the sheet holds four limb pictures
    // for eight limbs.
    AddLimb(flaps, "upperarmright", s, kUpperArm, kTorsoFront, kElbowRight, true);
    AddLimb(flaps, "forearmleft", s, kForearm, kElbowLeft, kHandLeft, false);
    AddLimb(flaps, "forearmright", s, kForearm, kElbowRight, kHandRight, true);
    AddLimb(flaps, "thighleft", s, kThigh, kTorsoBack, kKneeLeft, false);
    AddLimb(flaps, "thighright", s, kThigh, kTorsoBack, kKneeRight, true);
    AddLimb(flaps, "shinleft", s, kShin, kKneeLeft, kFootLeft, false);
    AddLimb(flaps, "shinright", s, kShin, kKneeRight, kFootRight, true);

    CXmlNode* torso = flaps->AddChild("torso");
    // Head and hips both pin to kCentre, which keeps the two pictures joined when the back bends.
    CXmlNode* head = AddBodyFlap(torso, s, kHead, kTorsoFront, kCentre, rig);
    head->SetAttribute("breathe", "1.07,1.02");
    head->SetAttribute("breathduration", "0.7");
    CXmlNode* hips = AddBodyFlap(torso, s, kHips, kCentre, kTorsoBack, rig);
    hips->SetAttribute("breathe", "1.04,1");
    hips->SetAttribute("breathduration", "0.7");
    AddEye(head, s, 1.06f, -0.84f, 0);
    AddEye(head, s, 1.94f, 0.84f, 35);
    // The tongue lies rolled up behind the front of the mouth.
    CXmlNode* tongue = head->AddChild("tongue");
    tongue->SetAttribute("uv", HeadUv(1.5f, 0.15f));
    CXmlNode* tongueLook = tongue->AddChild("material");
    tongueLook->SetAttribute("main", "tongue");
    tongueLook->SetAttribute("shadow", "tongueshadow");
    tongueLook->SetAttribute("uvs", "0,0,1,1");

    // Spots: a few for the green frog, many for the blue one.
    struct Spot
    {
        bool onHead;
        float x, y, r;
    };
    // A species takes the first s.spots entries, so the order matters: three spots already give
    // two on the hips and one on the head.
    const Spot spots[] = {
        {false, 1.25f, 1.9f, 0.09f}, {false, 1.8f, 2.25f, 0.08f}, {true, 1.72f, 1.25f, 0.07f},
        {true, 1.22f, 0.95f, 0.08f}, {false, 1.62f, 2.55f, 0.06f}, {true, 1.55f, 0.62f, 0.05f},
        {false, 1.05f, 2.3f, 0.06f}, {true, 1.9f, 1.55f, 0.06f},  {true, 1.12f, 1.5f, 0.05f},
    };
    // A count above the table's nine is cut to nine; zero adds none.
    for (int i = 0; i < s.spots && i < static_cast<int>(sizeof spots / sizeof spots[0]); ++i)
        AddSpot(spots[i].onHead ? head : hips, spots[i].onHead ? kHead : kHips, spots[i].x, spots[i].y, spots[i].r);

    // The entry that AddSpot's type "spot" names; it is written even for a species without spots.
    CXmlNode* library = body->AddChild("blob")->AddChild("spot")->AddChild("material");
    library->SetAttribute("name", std::string(s.sheet) + "-spot");
    library->SetAttribute("uvs", Rect(kSpotU, kSpotV, kSpotU + kSpotCell, kSpotV + kSpotCell));

    CXmlNode* feet = body->AddChild("feet");
    AddFoot(feet, kHandLeft, false);
    AddFoot(feet, kHandRight, false);
    AddFoot(feet, kFootLeft, true);
    AddFoot(feet, kFootRight, true);
    CXmlNode* toes = feet->AddChild("toes");
    // These element names must match the "toe" attribute AddFoot writes.
    AddToeType(toes, "finger", s, kFinger, 0.075f);
    AddToeType(toes, "toe", s, kToe, 0.085f);

    root.AddChild("sound")->AddChild("ribbit")->SetAttribute("sound", "ribbit");
}

bool WriteSpeciesDocument(const std::string& dataDir, const std::string& name)
{
    const std::string path = dataDir + "/species/" + name + ".xml";
    // Replaces the document with the bare rig first, so running again does not pile up bodies.
    if (!MakeFrogRig().Write(path))
        return false;
    const CSpecies* species = FindFrogSpecies(name);
    // A species without a painted look is no failure: its document keeps just the rig.
    if (!species)
        return true;
    CXmlHandle handle;
    // Failing here returns false but leaves the rig-only file on disk.
    if (!CXmlNode::LoadFile(handle, path, CFileSystem::kLocAsIs) || !handle.Root())
        return false;
    AddFrogBody(*handle.Root(), *species);
    return CXmlNode::Save(handle, path, CFileSystem::kLocAsIs);
}
