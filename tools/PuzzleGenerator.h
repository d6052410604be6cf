// Our puzzle set, made by search over the game's own move table. A puzzle is
// a board layout (a set of knobs), a start and a goal. For every layout the
// generator lists the stances the frog can take on its knobs, joins them by
// the moves the game allows (CMoveMap::GetReachableCells onto knobs, into
// stances the table knows), and searches breadth first from a start: the
// distance of a goal is the par of an optimal solution. Goals are chosen for
// par bands, rated, sorted by difficulty and written as "puzzle1000",
// "puzzle1001", ... with one optimal solution each.
//
// Deterministic: the layouts come from fixed drawings and seeded random
// shapes, and every choice breaks ties by a fixed order.
#pragma once

#include "Puzzle/MoveMap.h"
#include "Puzzle/PuzzleDocument.h"

#include <cstdint>
#include <string>
#include <vector>

// A knob set: bit (y * 8 + x) for the cell (x, y).
using KnobMask = uint64_t;

struct CBoardLayout
{
    std::string name;
    KnobMask knobs = 0;
};

// The stances on one layout and the moves between them.
class CStanceGraph
{
public:
    CStanceGraph(const CMoveMap& table, KnobMask knobs);

    int Count() const { return static_cast<int>(m_stances.size()); }
    CPose Stance(int i) const { return m_stances[static_cast<size_t>(i)]; }
    // -1 when the stance is not on the layout.
    int Find(CPose stance) const;
    const std::vector<int>& Neighbours(int i) const { return m_edges[static_cast<size_t>(i)]; }
    // Breadth-first distances from `from` (-1: unreachable) and, when asked,
    // the number of shortest paths to each stance (capped).
    void Distances(int from, std::vector<int>& distance, std::vector<double>* paths = nullptr) const;

    // The moves of the game: the stances one foot's step away, on knobs.
    static void Moves(const CMoveMap& table, KnobMask knobs, CPose from, std::vector<CPose>& out);

private:
    std::vector<CPose> m_stances;  // in word order
    std::vector<std::vector<int>> m_edges;
};

struct CPuzzleCandidate
{
    int layout = 0;
    CPose start;
    CPose goal;
    int par = 0;
    double paths = 0;        // optimal solutions
    double branching = 0;    // mean moves per stance on optimal solutions
    double misleading = 0;   // share of greedy steps that do not bring the goal nearer
    double rating = 0;       // the difficulty the set is sorted by
    std::vector<CPose> solution;
};

class CPuzzleGenerator
{
public:
    static constexpr int kFirstNumber = 1000;
    // The set is cut into this many chapters, one pond ("chapter1"...) each.
    static constexpr size_t kChapters = 5;

    explicit CPuzzleGenerator(const CMoveMap& table) : m_table(table) {}

    // The drawn layouts followed by the generated ones.
    static std::vector<CBoardLayout> Layouts();
    static KnobMask FromDrawing(const char* const rows[8]);

    // The puzzle set, easiest first.
    std::vector<CPuzzleDocument> Generate();

    // Writes the set as "puzzle/puzzleNNNN.xml" under the data directory,
    // removing whatever else the folder held. False when a file cannot be
    // written.
    static bool WriteSet(const std::vector<CPuzzleDocument>& set, const std::string& dataDir);

    // `count` puzzle names, each of its own, the same on every run.
    static std::vector<std::string> MakeTitles(size_t count);

private:
    void Candidates(int layoutIndex, KnobMask knobs, std::vector<CPuzzleCandidate>& out) const;

    const CMoveMap& m_table;
};

// Generates the set from the move table in `dataDir` and writes it there.
bool GeneratePuzzleSet(const std::string& dataDir);
