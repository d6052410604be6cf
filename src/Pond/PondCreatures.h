// CPondCreatures: what the pond asks of the things that live on it (the
// frog, the hints' ghost, the fly, the entice effect, particle fizz) and of
// the puzzle it shows. Each is a hook that the creature's own code installs
// when it is built; a hook left empty means the creature is not there, and
// the pond draws and animates without it.
//
// Hooks must never create a creature: the menu pond draws in the front end,
// where the main game's frog and puzzle do not exist and must not be made.
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Puzzle/Pose.h"

#include <cstdint>
#include <string>
#include <vector>

class CSkeleton;
class CXmlNode;

// One knob of the puzzle's board, as the board layer reads it.
struct CBoardKnob
{
    Vector2<int> cell;
    Vector2<float> position;
    bool enabled = false;
    // Under the start or the goal stance: drawn by the stance marks instead.
    bool stanceMark = false;
};

// The puzzle's side of the board: knobs in cell order (by y, then x), the
// start and goal stances, the counter that moves whenever any of them
// changes, and the shift of the puzzle's view.
struct CBoardState
{
    uint32_t changeCount = 0;
    std::vector<CBoardKnob> knobs;
    CPose start;
    CPose goal;
    Vector2<float> viewShift{0.0f, 0.0f};
};

// A particle effect as a limb knob uses it: moved to the knob and switched on
// while the matching foot stands there.
class CKnobFizz : public CBase
{
public:
    virtual void SetOrigin(const Vector2<float>& point) = 0;
    virtual void SetEnabled(bool on) = 0;
};

struct CPondCreatures
{
    // Fills the board state and returns true while a puzzle exists. Knobs
    // under a stance mark are enabled by the puzzle's side as they are read.
    bool (*readBoard)(CBoardState& state) = nullptr;
    // The puzzle's view shift; false while no puzzle exists.
    bool (*viewShift)(Vector2<float>& shift) = nullptr;
    // The frog's leaf-spring offset, in board cells.
    Vector2<float> (*leafSpring)() = nullptr;
    // The frog's skeleton, or null.
    CSkeleton* (*skeleton)() = nullptr;
    // One shadow pass of the frog: its silhouette displaced by (x, y) and
    // written at depth z; grows `bounds` (x0, y0, x1, y1) when given.
    void (*drawFrogShadow)(const Vector3<float>& lightOffset, Vector4<float>* bounds) = nullptr;
    // The hint's ghost frog on the board.
    void (*drawHintGhost)() = nullptr;
    // The board's description of the fly.
    void (*loadFly)(CXmlNode& element) = nullptr;
    // Starts the entice rings on these cells (none: stop).
    void (*startEntice)(const std::vector<Vector2<float>>& cells) = nullptr;
    // A particle effect of that description for a limb knob, or null.
    CRefPtr<CKnobFizz> (*makeFizz)(const std::string& name) = nullptr;

    // The one set of hooks.
    static CPondCreatures& Get();
};
