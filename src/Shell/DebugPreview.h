// CDebugPreview: a puzzle's knob layout as coloured dots, for development:
// every knob a dark dot with a white centre, the cells of the start and goal
// stances magenta, highlighted knobs ringed green. Read from the puzzle
// document itself, so it shows exactly what the file holds.
#pragma once

#include "Core/Base.h"
#include "Core/Singleton.h"
#include "Core/Vector.h"
#include "Core/Drawing.h"
#include "Puzzle/Pose.h"

#include <map>
#include <string>
#include <utility>

class CDebugPreview : public CBase, public CDrawing, public CSingleton<CDebugPreview>
{
public:
    struct CKnob
    {
        Vector2<float> position;
        bool knob = true;
        bool markA = false;
        bool markB = false;
        bool highlight = false;
    };
    // Cells ordered by y, then x.
    using Cell = std::pair<int, int>;  // (y, x)

    // Registers the drawing in the current mode's layer "debug".
    CDebugPreview();
    ~CDebugPreview() override;

    // Reads the knobs and the two stances of "puzzle/" + name. False, with
    // an empty map, when the document cannot be read.
    bool LoadPuzzle(const std::string& name);
    // The record at a cell, or null.
    CKnob* FindKnob(const Vector2<int>& cell);
    // Marks A and B on the knobs under the stance's four cells.
    void MarkStance(CPose pose);

    const std::string& GetName() const { return m_name; }
    const std::map<Cell, CKnob>& GetKnobs() const { return m_knobs; }
    // Where a knob's dot is centred in preview units.
    static Vector2<float> DotCentre(const Vector2<float>& position);

    void Draw() override;

private:
    std::string m_name;
    std::map<Cell, CKnob> m_knobs;
};
