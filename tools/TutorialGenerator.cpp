// Tutorials from the puzzles' solutions; see TutorialGenerator.h.
#include "TutorialGenerator.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace
{
Vector3<float> Above(const Vector2<int>& cell, float height, const Vector2<float>& aside = Vector2<float>())
{
    return Vector3<float>(static_cast<float>(cell.x) + aside.x, static_cast<float>(cell.y) + aside.y, height);
}

CTutorialStep Pane(const std::string& text, float skipAfter)
{
    CTutorialStep step;
    step.paneText = text;
    step.duration = -1.0f;
    step.skippableDelay = skipAfter;
    return step;
}

// The finger shows the first move of the solution: it comes in from below,
// presses on the foot, drags it to its next knob and lets go.
void Demonstrate(const CPuzzleDocument& puzzle, std::vector<CTutorialStep>& steps)
{
    const CPose from = puzzle.steps[0];
    const CPose to = puzzle.steps[1];
    const int foot = CPose::MovedCell(from, to);
    if (foot < 0)
        return;
    const Vector2<int> a = from.GetCell(static_cast<unsigned>(foot));
    const Vector2<int> b = to.GetCell(static_cast<unsigned>(foot));

    CTutorialStep step;
    step.paneText = "%tut_drag%";
    step.fingerShow = 1;
    step.moveFinger = true;
    step.finger = Above(a, 0.5f);
    step.duration = 2.0f;
    steps.push_back(step);

    step = CTutorialStep();
    step.moveFinger = true;
    step.finger = Above(a, -0.3f);
    step.duration = 0.5f;
    steps.push_back(step);

    step = CTutorialStep();
    step.moveFinger = true;
    step.finger = Above(b, -0.3f);
    step.duration = 1.4f;
    steps.push_back(step);

    step = CTutorialStep();
    step.moveFinger = true;
    step.finger = Above(b, 1.0f);
    step.duration = 0.8f;
    steps.push_back(step);

    // The frog stands on the move's stance whatever became of the drag.
    step = Pane("%tut_more%", 0.4f);
    step.fingerShow = 0;
    step.pose = to;
    steps.push_back(step);
}
} // namespace

bool CTutorialGenerator::Make(int index, const CPuzzleDocument& puzzle, CTutorialDocument& out)
{
    if (index < 0 || index >= kTaught || puzzle.steps.size() < 2)
        return false;
    out = CTutorialDocument();
    // Its own layer, drawn over the border and inside what a screen turn
    // turns: in the cursor's layer its pages stood upright while the rest of
    // the picture turned under them.
    out.layer = "tutorial";
    CTutorialStep welcome = Pane(index == 0 ? "%tut_welcome%" : index == 1 ? "%tut_undo%" : "%tut_hint%", 0.6f);
    welcome.pause = true;
    welcome.imposter = true;
    welcome.blurAmount = 1.5f;
    welcome.blurPeriod = 0.6f;
    if (index == 0)
    {
        // The finger waits out of sight, high above the glass, so that
        // showing it presses nothing.
        const int foot = CPose::MovedCell(puzzle.steps[0], puzzle.steps[1]);
        welcome.moveFinger = true;
        welcome.finger = Above(puzzle.steps[0].GetCell(static_cast<unsigned>(std::max(foot, 0))), 1.5f,
                               Vector2<float>(1.5f, 2.5f));
        welcome.fingerShow = 0;
    }
    out.steps.push_back(welcome);
    if (index == 0)
        Demonstrate(puzzle, out.steps);
    return true;
}

bool CTutorialGenerator::Attach(std::vector<CPuzzleDocument>& set, const std::string& dataDir, int firstNumber)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(dataDir) / "tutorial";
    std::error_code error;
    fs::create_directories(folder, error);
    std::set<std::string> names;
    for (size_t i = 0; i < set.size(); ++i)
    {
        CTutorialDocument tutorial;
        if (!Make(static_cast<int>(i), set[i], tutorial))
            continue;
        const std::string name = "puzzle" + std::to_string(firstNumber + static_cast<int>(i));
        if (!tutorial.Write((folder / (name + ".xml")).string()))
            return false;
        names.insert(name + ".xml");
        set[i].instructions = "tutorial/" + name;
    }
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (!names.count(entry.path().filename().string()))
            fs::remove_all(entry.path(), error);
    return true;
}
