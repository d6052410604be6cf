// The writer of the puzzle document that CPuzzle::Load reads: a layout of
// knobs, the frog's start ("home") and goal stances, the pond, and the stored
// solution whose "step" stances run from the start to the goal. The puzzle
// generator writes our puzzle set with it, so writer and reader stay together.
#pragma once

#include "Core/Vector.h"
#include "Puzzle/Pose.h"

#include <string>
#include <vector>

struct CPuzzleDocument
{
    std::string title;
    int unlocks = 5;
    std::string species = "green";
    std::vector<Vector2<int>> knobs;
    CPose home;
    CPose goal;
    std::string pondTemplate = "fallback";
    float difficulty = 0.5f;
    // The tutorial document the puzzle plays first; empty: none.
    std::string instructions;
    // Home first, goal last: par is its length minus one.
    std::vector<CPose> steps;

    // The document's text (XML, attributes in a fixed order).
    std::string ToText() const;
    // Writes the text to `path` through a temporary file; false when it
    // cannot be written completely.
    bool Write(const std::string& path) const;
};
