// How our frogs look: where each picture of the body sits in a species'
// texture sheet, in board cells of the rig (FrogRig.h) and in the sheet's
// texture coordinates, and each species' colours. The painter (which draws
// the sheets) and the species writer (which pins the pictures to the rig)
// both read it, so a picture and its pins always agree. Plain numbers only:
// the painter is a standalone tool.
#pragma once

#include <cstdint>

namespace froglook
{
// Texture coordinates per board cell across the whole sheet.
constexpr float kUvPerCell = 0.2f;
constexpr int kSheetSize = 512;

// A picture of the sheet: its top-left corner in texture coordinates and the
// board point (cells, in the rig's rest layout) that corner stands for, and
// its size in cells.
struct CPicture
{
    float u, v;       // top-left in the sheet
    float x, y;       // the rest-layout cell point under the corner
    float w, h;       // size in cells
};

// Head and chest (pinned torso front to centre) and hips (centre to torso
// back), in the rig's rest layout.
constexpr CPicture kHead{0.0f, 0.0f, 0.55f, -0.2f, 1.9f, 2.2f};
constexpr CPicture kHips{0.0f, 0.46f, 0.7f, 1.2f, 1.6f, 1.7f};

// A limb picture stands upright: its top pin a radius below the top edge
// and its bottom pin a radius above the bottom edge, on the centre line.
struct CLimb
{
    float u, v;           // top-left in the sheet
    float length;         // between the pins, cells (the rig's rest length)
    float topRadius;      // half widths at the two pins, cells
    float bottomRadius;
    float Width() const { return 2.0f * (topRadius > bottomRadius ? topRadius : bottomRadius); }
    float Height() const { return length + topRadius + bottomRadius; }
};
constexpr CLimb kUpperArm{0.42f, 0.01f, 0.806f, 0.15f, 0.12f};
constexpr CLimb kForearm{0.52f, 0.01f, 0.825f, 0.13f, 0.11f};
constexpr CLimb kThigh{0.62f, 0.01f, 0.906f, 0.3f, 0.19f};
constexpr CLimb kShin{0.77f, 0.01f, 1.0f, 0.19f, 0.12f};

// Toes: an upright capsule (texture coordinates) whose bottom circle sits
// on the foot's joint and whose top circle is the pad at the tip.
struct CToeLook
{
    float u, v;        // top-left in the sheet
    float halfWidth;   // texture coordinates
    float span;        // between the two circles' centres
};
constexpr CToeLook kFinger{0.42f, 0.42f, 0.018f, 0.07f};
constexpr CToeLook kToe{0.47f, 0.42f, 0.02f, 0.09f};

// Eye parts and the spot, square cells of the sheet.
constexpr float kEyeCell = 0.12f;
constexpr float kEyeballU = 0.54f, kEyeV = 0.42f;
constexpr float kHighlightU = 0.67f;
constexpr float kEyelidU = 0.80f;
constexpr float kSpotU = 0.42f, kSpotV = 0.62f, kSpotCell = 0.08f;

struct CSpecies
{
    const char* name;      // the species document's name
    const char* sheet;     // texture (and material) name of its sheet
    uint32_t back;         // skin on the back
    uint32_t flank;        // darker skin toward the edges
    uint32_t stripe;       // a paler line down the spine
    uint32_t band;         // bands across the legs
    uint32_t pad;          // toe pads
    uint32_t iris;
    uint32_t spot;         // the blobs' colour
    float bandStrength;    // 0: no bands
    float stripeStrength;  // 0: no stripe
    int spots;             // blobs on the back
};

constexpr CSpecies kSpecies[] = {
    {"green", "frog-green", 0x5fb53a, 0x2f7a2a, 0xb8e07a, 0x2d6a24, 0xd8f0a0, 0xe8b830, 0x2e6b25, 0.55f, 0.6f, 3},
    {"d-azureus", "frog-azureus", 0x2f7fe0, 0x163f9a, 0x6fb4ff, 0x0c1f55, 0x9ccaff, 0x1a1a24, 0x0a0c18, 0.35f, 0.0f, 9},
};
constexpr int kSpeciesCount = 2;
} // namespace froglook
