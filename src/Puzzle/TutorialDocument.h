// The writer of the tutorial document that CInstructions::Start reads: the
// finger sprite, whether the steps hold the player's input, and the steps in
// order with their timing, blur, pause, pane, stance and finger. The tutorial
// generator writes our tutorials with it, so writer and reader stay together.
#pragma once

#include "Core/Vector.h"
#include "Puzzle/Pose.h"

#include <string>
#include <vector>

struct CTutorialStep
{
    // Seconds until the next step; negative: no timer.
    float duration = 0.0f;
    // Seconds after which a tap ends the step; negative: taps never do.
    float skippableDelay = -1.0f;
    std::string advance;
    bool pause = false;
    bool imposter = false;
    float blurAmount = 2.0f;
    float blurPeriod = 2.0f;
    // Jump the frog here (none: stay).
    CPose pose;
    // Where the finger moves during the step: view units and height.
    bool moveFinger = false;
    Vector3<float> finger;
    // -1 leaves the finger as it was, 0 hides it, 1 shows it.
    int fingerShow = -1;
    // A pane with this text (dictionary references allowed); empty: none.
    std::string paneText;
    // Where the pane stands: view units from the view's bottom centre.
    Vector4<float> panePlacement = Vector4<float>(-4.6f, 0.5f, 9.2f, 2.6f);
};

struct CTutorialDocument
{
    bool modal = true;
    std::string layer = "cursor";
    bool finger = true;
    float fingerAngle = -25.0f;
    // The finger's picture is twice as tall as wide, its tip at the top
    // middle: the point the finger presses.
    Vector4<float> fingerExtent = Vector4<float>(-0.25f, -0.03f, 0.25f, 0.97f);
    float fingerScale = 96.0f;
    std::string fingerMaterial = "finger";
    std::vector<CTutorialStep> steps;

    // The document's text (XML, attributes in a fixed order).
    std::string ToText() const;
    // Writes the text to `path` through a temporary file; false when it
    // cannot be written completely.
    bool Write(const std::string& path) const;
};
