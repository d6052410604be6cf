// The puzzle set generator; see PuzzleGenerator.h.
#include "PuzzleGenerator.h"

#include "TutorialGenerator.h"

#include "Core/MersenneTwister.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

namespace
{
// Builds a graded set of frog puzzles from a move table and writes it out as XML documents. Board
// layouts, drawn by hand or grown from seeds, become graphs whose nodes are stances on the knobs
// and whose edges are moves of one foot. Breadth-first searches over each graph yield start and
// goal pairs with a par, a rating and one shortest solution, pooled across the layouts. The pool
// is then thinned to a rising run of pars, sorted by rating, titled and split into chapters. Seeds
// are fixed, so reordering layouts or random draws changes the resulting set.
constexpr int kSetSize = 120;
// The easiest puzzle's par and the hardest one wanted.
constexpr int kEasiestPar = 3;
// Candidates searches up to six moves past this, so pars 25 to 30 can sit in the pool, but they
// serve just as neighbours when a wanted par has run dry.
constexpr int kHardestPar = 24;
// A layout lends itself to at most this many puzzles, so the set varies.
constexpr int kPerLayout = 3;
// Goals rated per start and par.
constexpr int kGoalsPerPar = 6;
// With the 18 drawings this makes 90 layouts, and at kPerLayout puzzles each they could supply
// 270, well above kSetSize.
constexpr int kGeneratedLayouts = 72;

// The range test has to come before the shift: without it the cell (8, 0) would read bit 8, which
// belongs to (0, 1). Callers may therefore pass cells that lie off the board.
bool HasKnob(KnobMask knobs, const Vector2<int>& c)
{
    return c.x >= 0 && c.x < 8 && c.y >= 0 && c.y < 8 && (knobs >> (c.y * 8 + c.x) & 1u);
}

// Row by row, eight bits to a row: (3, 5) is bit 43 and (7, 7) is bit 63. There is no range test
// here, so callers must keep both coordinates within 0..7.
KnobMask Bit(int x, int y)
{
    return KnobMask(1) << (y * 8 + x);
}

// Our drawings: '#' is a knob. The frog stands with its hands in a row above
// its feet and steps one foot up to two cells at a time.
const char* const kDrawings[][8] = {
    {"........", "..####..", ".######.", ".######.", ".######.", ".######.", "..####..", "........"},  // lily pad
    {"##.##.##", "##.##.##", "##.##.##", "##.##.##", "##.##.##", "##.##.##", "##.##.##", "##.##.##"},  // reeds
    {"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#"},  // chequers
    {"########", "........", "########", "########", "........", "########", "########", "........"},  // stripes
    {"...##...", "..####..", ".######.", "########", "########", ".######.", "..####..", "...##..."},  // diamond
    {"########", ".######.", "..####..", "...##...", "...##...", "..####..", ".######.", "########"},  // hourglass
    {"####....", "####....", ".####...", "..####..", "...####.", "....####", "....####", "....####"},  // stream
    {"###..###", "###..###", "###..###", "########", "########", "###..###", "###..###", "###..###"},  // two ponds
    {"..####..", "..####..", "########", "########", "########", "########", "..####..", "..####.."},  // cross
    {"########", "#......#", "#.####.#", "#.#..#.#", "#.#..#.#", "#.####.#", "#......#", "########"},  // rings
    {"#####...", "#####...", "#####...", "...#####", "...#####", "...#####", "#####...", "#####..."},  // zigzag
    {"###.####", "###.####", "###.####", "###.####", "####.###", "####.###", "####.###", "####.###"},  // crack
    {"##.##.##", "########", "##.##.##", "########", "##.##.##", "########", "##.##.##", "########"},  // lattice
    {".##..##.", "########", "########", ".######.", "..####..", "...##...", "........", "........"},  // heart
    {"...##...", "..####..", ".##..##.", "##....##", "##....##", ".##..##.", "..####..", "...##..."},  // ring pond
    {"########", "########", "###..###", "##....##", "##....##", "###..###", "########", "########"},  // hole
    {"#.#.#.#.", "#.#.#.#.", "########", "#.#.#.#.", "#.#.#.#.", "########", "#.#.#.#.", "#.#.#.#."},  // comb
    {"#######.", "######..", "#####...", "####....", "###.....", "##......", "#.......", "........"},  // slope
};

// A seeded shape: overlapping pads, some cells knocked out, perhaps mirrored.
KnobMask MakeShape(uint32_t seed)
{
    CMersenneTwister random;
    random.Seed(seed);
    KnobMask knobs = 0;
    // Two to five pads, each three to six cells a side. They may overlap or lie apart.
    const int pads = 2 + static_cast<int>(random.Next() % 4);
    for (int p = 0; p < pads; ++p)
    {
        const int w = 3 + static_cast<int>(random.Next() % 4);
        const int h = 3 + static_cast<int>(random.Next() % 4);
        // The modulus keeps the pad on the board: a pad 6 wide starts at column 0, 1 or 2, so its
        // last column is at most 7.
        const int x0 = static_cast<int>(random.Next() % static_cast<uint32_t>(9 - w));
        const int y0 = static_cast<int>(random.Next() % static_cast<uint32_t>(9 - h));
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                knobs |= Bit(x, y);
    }
    // At most eight cells go. A draw may hit a cell that is already empty, so fewer can vanish
    // than were drawn.
    const int holes = static_cast<int>(random.Next() % 9);
    for (int i = 0; i < holes; ++i)
        knobs &= ~Bit(static_cast<int>(random.Next() % 8), static_cast<int>(random.Next() % 8));
    // One shape in three is made symmetric. This comes after the holes, so that they are mirrored
    // too.
    if (random.Next() % 3 == 0)
    {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 4; ++x)
            {
                // The left half wins: the right half is overwritten both ways, set where the left
                // has a knob and cleared where it has none.
                if (knobs & Bit(x, y))
                    knobs |= Bit(7 - x, y);
                else
                    knobs &= ~Bit(7 - x, y);
            }
    }
    return knobs;
}

// Sums the straight-line distance each foot has to travel, so four feet each off by (3, 4) give
// 20. It measures how near two stances look, not how many moves lie between them; Candidates uses
// it to choose goals and to steer its greedy player.
double FootDistance(CPose a, CPose b)
{
    double sum = 0;
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        const Vector2<int> d = a.GetCell(foot) - b.GetCell(foot);
        sum += std::sqrt(static_cast<double>(d.x * d.x + d.y * d.y));
    }
    return sum;
}

// The stance mirrored about the board's middle column, left and right limbs
// exchanged.
CPose MirrorOnBoard(CPose pose, int width)
{
    // Here width is the highest column, not the number of columns: with 7, column 2 goes to column
    // 5. The foot index with its lowest bit flipped pairs 0 with 1 and 2 with 3, which exchanges
    // the limbs.
    CPose out;
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        const Vector2<int> c = pose.GetCell(foot ^ 1u);
        out.SetCell(foot, Vector2<int>(width - c.x, c.y));
    }
    return out;
}

// Subtracts the offset, so positive values move the stance towards column 0 and row 0. The graph's
// constructor passes negative ones to place a stance further out on the board.
CPose Shift(CPose pose, int dx, int dy)
{
    CPose out;
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
        out.SetCell(foot, pose.GetCell(foot) - Vector2<int>(dx, dy));
    return out;
}

// The same puzzle moved about the board or mirrored has the same key.
std::tuple<KnobMask, uint32_t, uint32_t> PuzzleKey(KnobMask knobs, CPose start, CPose goal)
{
    // Bounds of the knobs in use. There is no maxY because the board is never flipped top to
    // bottom.
    int minX = 8, minY = 8, maxX = -1;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (knobs & Bit(x, y))
            {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
            }
    // Both forms are pushed against column 0 and row 0. With knobs in columns 2 to 5, column 2
    // becomes 0 in the plain form and 3 in the mirrored one.
    KnobMask plain = 0, mirrored = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (knobs & Bit(x, y))
            {
                plain |= Bit(x - minX, y - minY);
                mirrored |= Bit(maxX - x, y - minY);
            }
    const auto a = std::make_tuple(plain, Shift(start, minX, minY).Value(), Shift(goal, minX, minY).Value());
    // Mirroring about maxX already brings the leftmost column to 0, so the stances need no further
    // shift in x. They must get the same transform as the knobs or equal puzzles would get
    // different keys.
    const auto b = std::make_tuple(mirrored, Shift(MirrorOnBoard(start, maxX), 0, minY).Value(),
                                   Shift(MirrorOnBoard(goal, maxX), 0, minY).Value());
    // Taking the smaller of the two forms gives a puzzle and its mirror image the same key,
    // whichever of them is met first.
    return std::min(a, b);
}

// Puzzle names: one word of each list. Every pair is used at most once, so no
// two puzzles share a name; the words are used about equally often, and
// puzzles close together share no word.
const char* const kTitleFirst[] = {
    "Quiet", "Mossy", "Silver", "Sunny", "Misty", "Lazy", "Golden", "Hidden", "Little", "Deep",
    "Windy", "Morning", "Evening", "Green", "Still", "Twisting", "Dappled", "Shady", "Amber", "Drowsy",
    "Bubbling", "Velvet", "Whispering", "Moonlit",
};
// With 24 first words and 20 second words there are 480 distinct pairs.
const char* const kTitleSecond[] = {
    "Ripple", "Reed", "Lily", "Pebble", "Dragonfly", "Willow", "Puddle", "Marsh", "Brook", "Moss",
    "Dewdrop", "Tadpole", "Cattail", "Heron", "Minnow", "Lagoon", "Fern", "Shallows", "Bulrush", "Kingfisher",
};
constexpr size_t kFirstCount = sizeof kTitleFirst / sizeof kTitleFirst[0];
constexpr size_t kSecondCount = sizeof kTitleSecond / sizeof kTitleSecond[0];
// A word comes back only after this many other titles.
constexpr int kWordRest = 6;
} // namespace

std::vector<std::string> CPuzzleGenerator::MakeTitles(size_t count)
{
    // Every pair in a seeded order (Fisher-Yates on the game's own generator,
    // so the order is the same on every machine). Each title takes the first
    // unused pair whose words have been used least, and none of whose words
    // the last few titles had.
    std::vector<uint32_t> pairs(kFirstCount * kSecondCount);
    // A pair is one number, first * kSecondCount + second: 45 is first word 2 and second word 5,
    // "Silver Willow".
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = static_cast<uint32_t>(i);
    CMersenneTwister random;
    random.Seed(0x11b9a7u);
    // Item i swaps with one at or below it, itself included, which is why the modulus is i + 1.
    for (size_t i = pairs.size() - 1; i > 0; --i)
        std::swap(pairs[i], pairs[random.Next() % static_cast<uint32_t>(i + 1)]);

    // The last use starts at -100 so that no word counts as resting when the first title is made.
    std::vector<int> firstUses(kFirstCount), secondUses(kSecondCount), firstLast(kFirstCount, -100),
        secondLast(kSecondCount, -100);
    std::vector<bool> used(pairs.size());
    std::vector<std::string> titles;
    // Each pass adds exactly one title, named or numbered, so index is also the position of the
    // title being made. The choice never looks at count, so a longer list begins with the same
    // titles as a shorter one.
    for (int index = 0; titles.size() < count; ++index)
    {
        // An index one past the end stands for no pair found yet.
        size_t best = pairs.size();
        int bestUses = 0;
        for (size_t k = 0; k < pairs.size(); ++k)
        {
            const size_t first = pairs[k] / kSecondCount, second = pairs[k] % kSecondCount;
            // A word used in title 0 is refused up to title 6 and free again at title 7.
            if (used[k] || index - firstLast[first] <= kWordRest || index - secondLast[second] <= kWordRest)
                continue;
            const int uses = firstUses[first] + secondUses[second];
            // The strict comparison keeps the earliest pair in the shuffled order among those used
            // equally often.
            if (best == pairs.size() || uses < bestUses)
            {
                best = k;
                bestUses = uses;
            }
        }
        // More puzzles than the lists can name apart: the rest are numbered.
        if (best == pairs.size())
        {
            // The number is the title's position counted from 1, so numbered titles cannot clash
            // with one another.
            titles.push_back("Pond " + std::to_string(titles.size() + 1));
            continue;
        }
        const size_t first = pairs[best] / kSecondCount, second = pairs[best] % kSecondCount;
        used[best] = true;
        ++firstUses[first];
        ++secondUses[second];
        firstLast[first] = secondLast[second] = index;
        titles.push_back(std::string(kTitleFirst[first]) + " " + kTitleSecond[second]);
    }
    return titles;
}

// --- Stance graph --------------------------------------------------------------

void CStanceGraph::Moves(const CMoveMap& table, KnobMask knobs, CPose from, std::vector<CPose>& out)
{
    // The list is replaced, not extended, which lets the constructor reuse one vector for every
    // stance.
    out.clear();
    std::vector<Vector2<float>> cells;
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        table.GetReachableCells(from, static_cast<int>(foot), cells);
        // The first cell is the foot's own.
        for (size_t i = 1; i < cells.size(); ++i)
        {
            // The table hands back cells as floats; rounding to the nearest whole cell avoids
            // losing one to truncation, as 2.9999 would become 2.
            const Vector2<int> cell(static_cast<int>(std::lround(cells[i].x)), static_cast<int>(std::lround(cells[i].y)));
            if (!HasKnob(knobs, cell))
                continue;
            CPose next = from;
            next.SetCell(foot, cell);
            // A free knob is not enough: the four feet together must also form a stance the move
            // table knows.
            if (next == from || !table.HasPose(next))
                continue;
            if (std::find(out.begin(), out.end(), next) == out.end())
                out.push_back(next);
        }
    }
}

// Places every stance of the table at each position where it fits the board, keeps those with all
// feet on knobs, and then links them by Moves. Edges can be built only after the stances have
// their final order, since they are stored as indices into it.
CStanceGraph::CStanceGraph(const CMoveMap& table, KnobMask knobs)
{
    // An ordered set drops duplicates and leaves the stances sorted, which the binary search in
    // Find depends on.
    std::set<CPose> found;
    for (const auto& [key, entry] : table.GetTable())
    {
        // These are the largest coordinates, not sizes: a stance reaching column 2 can be placed
        // with x from 0 to 5. Offsets start at 0, so a stance is never placed left of or above
        // where its key has it.
        int width = 0, height = 0;
        for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
        {
            width = std::max(width, key.GetCell(foot).x);
            height = std::max(height, key.GetCell(foot).y);
        }
        for (int y = 0; y + height < 8; ++y)
            for (int x = 0; x + width < 8; ++x)
            {
                CPose live = Shift(key, -x, -y);
                bool onKnobs = true;
                for (unsigned foot = 0; foot < CPose::kFeet && onKnobs; ++foot)
                    onKnobs = HasKnob(knobs, live.GetCell(foot));
                if (onKnobs)
                    found.insert(live);
            }
    }
    m_stances.assign(found.begin(), found.end());
    // Runs parallel to m_stances: entry i lists the indices reachable from stance i in one move.
    m_edges.resize(m_stances.size());
    std::vector<CPose> moves;
    for (size_t i = 0; i < m_stances.size(); ++i)
    {
        Moves(table, knobs, m_stances[i], moves);
        for (CPose next : moves)
        {
            const int j = Find(next);
            if (j >= 0)
                m_edges[i].push_back(j);
        }
        // Sorted so that walks over the neighbours have a fixed order; Candidates relies on this
        // to take the lowest-numbered stance when it traces a solution.
        std::sort(m_edges[i].begin(), m_edges[i].end());
    }
}

// Returns the stance's index, or -1 if it is not in this graph.
int CStanceGraph::Find(CPose stance) const
{
    const auto it = std::lower_bound(m_stances.begin(), m_stances.end(), stance);
    return it != m_stances.end() && *it == stance ? static_cast<int>(it - m_stances.begin()) : -1;
}

// Breadth-first search from a valid stance index. Distances are in moves, with -1 for stances that
// were not reached. If paths is given, it receives the number of different shortest routes to each
// stance, capped at 1e12.
void CStanceGraph::Distances(int from, std::vector<int>& distance, std::vector<double>* paths) const
{
    distance.assign(m_stances.size(), -1);
    if (paths)
        paths->assign(m_stances.size(), 0.0);
    // The vector serves as the queue: head moves forward and nothing is removed, so stances are
    // handled in order of distance.
    std::vector<int> queue = {from};
    distance[static_cast<size_t>(from)] = 0;
    if (paths)
        (*paths)[static_cast<size_t>(from)] = 1.0;
    for (size_t head = 0; head < queue.size(); ++head)
    {
        const int at = queue[head];
        for (int next : m_edges[static_cast<size_t>(at)])
        {
            int& d = distance[static_cast<size_t>(next)];
            if (d < 0)
            {
                d = distance[static_cast<size_t>(at)] + 1;
                queue.push_back(next);
            }
            // Adds the routes through this stance for each neighbour one move further out. The
            // count at a stance is complete by the time it is handled, because those one move
            // nearer came earlier in the queue. Two middle stances leading to the same third give
            // it 2. The cap stops the count growing without bound on open boards.
            if (paths && d == distance[static_cast<size_t>(at)] + 1)
                (*paths)[static_cast<size_t>(next)] =
                    std::min(1e12, (*paths)[static_cast<size_t>(next)] + (*paths)[static_cast<size_t>(at)]);
        }
    }
}

// --- Generator -----------------------------------------------------------------

KnobMask CPuzzleGenerator::FromDrawing(const char* const rows[8])
{
    // Row 0 of the drawing is y 0. A row shorter than eight characters leaves its remaining cells
    // empty.
    KnobMask knobs = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8 && rows[y][x]; ++x)
            if (rows[y][x] == '#')
                knobs |= Bit(x, y);
    return knobs;
}

std::vector<CBoardLayout> CPuzzleGenerator::Layouts()
{
    // The position in this list is the layout number that candidates carry, and it also seeds
    // their second start. Inserting a drawing renumbers everything after it and so alters the set.
    std::vector<CBoardLayout> layouts;
    int index = 0;
    for (const auto& drawing : kDrawings)
        layouts.push_back({"drawn" + std::to_string(index++), FromDrawing(drawing)});
    for (int i = 0; i < kGeneratedLayouts; ++i)
        layouts.push_back({"shape" + std::to_string(i), MakeShape(0x7061u + static_cast<uint32_t>(i) * 7919u)});
    return layouts;
}

// Appends the rated puzzles of one layout to the pool: up to two starts, each with up to
// kGoalsPerPar goals at every par within reach. A layout that has too few stances or no possible
// move adds nothing.
void CPuzzleGenerator::Candidates(int layoutIndex, KnobMask knobs, std::vector<CPuzzleCandidate>& out) const
{
    const CStanceGraph graph(m_table, knobs);
    // Fewer than eight stances are not worth searching. The test also guarantees a nonzero modulus
    // for the random pick below.
    if (graph.Count() < 8)
        return;

    // Starts: the stance lowest on the board (nearest the middle column), and
    // one picked by the layout's own seed.
    std::vector<int> starts;
    int lowest = -1;
    double lowestScore = -1e9;
    for (int i = 0; i < graph.Count(); ++i)
    {
        const CPose s = graph.Stance(i);
        // A row lower is worth 4 a foot, while the pull to the middle costs at most 3.5. Feet at
        // (3, 5), (4, 5), (3, 6) and (4, 6) score 22 * 4 - 4 * 0.5 = 86.
        double score = 0;
        for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
            score += s.GetCell(foot).y * 4.0 - std::fabs(s.GetCell(foot).x - 3.5);
        // A stance with no moves cannot begin a puzzle, however low it sits.
        if (score > lowestScore && !graph.Neighbours(i).empty())
        {
            lowestScore = score;
            lowest = i;
        }
    }
    if (lowest < 0)
        return;
    starts.push_back(lowest);
    CMersenneTwister random;
    random.Seed(static_cast<uint32_t>(layoutIndex) * 2654435761u + 17u);
    // Eight draws at most to find a different stance with two or more moves; if none turns up, the
    // layout makes do with one start.
    for (int tries = 0; tries < 8; ++tries)
    {
        const int pick = static_cast<int>(random.Next() % static_cast<uint32_t>(graph.Count()));
        if (pick != lowest && graph.Neighbours(pick).size() >= 2)
        {
            starts.push_back(pick);
            break;
        }
    }

    std::vector<int> fromStart, toGoal;
    std::vector<double> paths;
    for (int start : starts)
    {
        graph.Distances(start, fromStart, &paths);
        // At least 0, since the start is at distance 0 from itself. If it is below kEasiestPar,
        // the loop over pars does not run for this start.
        const int farthest = *std::max_element(fromStart.begin(), fromStart.end());
        for (int par = kEasiestPar; par <= std::min(farthest, kHardestPar + 6); ++par)
        {
            // Goals at this distance: those that look nearest first (the most
            // misleading) and those that look farthest.
            std::vector<std::pair<double, int>> goals;
            for (int i = 0; i < graph.Count(); ++i)
                if (fromStart[static_cast<size_t>(i)] == par)
                    goals.push_back({FootDistance(graph.Stance(start), graph.Stance(i)), i});
            // Index breaks ties between equal distances, so the choice does not depend on the
            // sort.
            std::sort(goals.begin(), goals.end());
            std::vector<int> chosen;
            for (size_t k = 0; k < goals.size() && static_cast<int>(chosen.size()) < kGoalsPerPar / 2; ++k)
                chosen.push_back(goals[k].second);
            // Takes from the far end until six are chosen. With ten goals the picks are 0, 1, 2,
            // 9, 8, 7; with five they are 0, 1, 2, 4, 3, and the search in chosen stops the two
            // halves from overlapping.
            for (size_t k = goals.size(); k-- > 0 && static_cast<int>(chosen.size()) < kGoalsPerPar;)
                if (std::find(chosen.begin(), chosen.end(), goals[k].second) == chosen.end())
                    chosen.push_back(goals[k].second);

            for (int goal : chosen)
            {
                // Searches outwards from the goal and reads the result as moves still to go, which
                // holds because a step can be taken back the same way.
                graph.Distances(goal, toGoal);
                CPuzzleCandidate c;
                c.layout = layoutIndex;
                c.start = graph.Stance(start);
                c.goal = graph.Stance(goal);
                c.par = par;
                c.paths = paths[static_cast<size_t>(goal)];

                // Branching over the stances that lie on optimal solutions.
                double moves = 0;
                // A stance lies on a shortest solution when its distances from the start and to
                // the goal add up to par. The test for an unreached start distance matters: -1 and
                // 6 would otherwise pass for par 5.
                int onPath = 0;
                for (int i = 0; i < graph.Count(); ++i)
                    if (fromStart[static_cast<size_t>(i)] >= 0 &&
                        fromStart[static_cast<size_t>(i)] + toGoal[static_cast<size_t>(i)] == par)
                    {
                        moves += static_cast<double>(graph.Neighbours(i).size());
                        ++onPath;
                    }
                c.branching = onPath ? moves / onPath : 0;

                // A greedy player takes the move that puts the feet nearest
                // their goal cells; count the steps that gain nothing.
                int at = start, steps = 0, wasted = 0;
                // The greedy player never returns to a stance, so it cannot swing between two of
                // them; it gives up at a dead end or after twice the par.
                std::set<int> visited = {start};
                while (at != goal && steps < par * 2)
                {
                    int best = -1;
                    double bestDistance = 1e9;
                    for (int next : graph.Neighbours(at))
                    {
                        if (visited.count(next))
                            continue;
                        const double d = FootDistance(graph.Stance(next), c.goal);
                        if (d < bestDistance)
                        {
                            bestDistance = d;
                            best = next;
                        }
                    }
                    if (best < 0)
                        break;
                    // Judged by true distance in moves: a step that looks closer but leaves as
                    // many moves to go, or more, is wasted.
                    if (toGoal[static_cast<size_t>(best)] >= toGoal[static_cast<size_t>(at)])
                        ++wasted;
                    visited.insert(best);
                    at = best;
                    ++steps;
                }
                // A player who never arrives is charged for the unused steps as well. With par 5,
                // stuck after 4 steps of which 2 were wasted, the count is 2 + 6 = 8 and
                // misleading is 0.8. The value stays within 0 and 1.
                if (at != goal)
                    wasted += par * 2 - steps;
                c.misleading = static_cast<double>(wasted) / (par * 2);

                // One optimal solution, home first: walk back from the goal
                // through the lowest-numbered stance one move nearer home.
                std::vector<CPose> back = {c.goal};
                // Every stance beyond the start was first reached from one a move nearer, and with
                // moves that run both ways it is among the neighbours here. The distance drops by
                // 1 each round, so the walk ends at the start.
                for (int i = goal; i != start;)
                {
                    int previous = -1;
                    for (int next : graph.Neighbours(i))
                        if (fromStart[static_cast<size_t>(next)] == fromStart[static_cast<size_t>(i)] - 1)
                        {
                            previous = next;
                            break;
                        }
                    i = previous;
                    back.push_back(graph.Stance(i));
                }
                // Reversed to run from start to goal with both ends included, which makes par + 1
                // stances.
                c.solution.assign(back.rbegin(), back.rend());
                // Par leads; a greedy player led astray, many moves to
                // choose from and few ways through make it harder.
                c.rating = par * (1.0 + 0.5 * c.misleading) + 0.5 * std::log2(std::max(c.branching, 1.0)) -
                           0.15 * std::log2(std::max(c.paths, 1.0));
                // As an example of the rating, par 10 with misleading 0.5, branching 8 and 16
                // paths gives 12.5 + 1.5 - 0.6 = 13.4. Raising both logarithms' arguments to at
                // least 1 keeps those terms from changing sign.
                out.push_back(std::move(c));
            }
        }
    }
}

std::vector<CPuzzleDocument> CPuzzleGenerator::Generate()
{
    const std::vector<CBoardLayout> layouts = Layouts();
    // The picks below are pointers into this vector, so nothing may be added to it once choosing
    // has begun.
    std::vector<CPuzzleCandidate> pool;
    for (size_t i = 0; i < layouts.size(); ++i)
        Candidates(static_cast<int>(i), layouts[i].knobs, pool);

    std::map<int, std::vector<size_t>> byPar;
    for (size_t i = 0; i < pool.size(); ++i)
        byPar[pool[i].par].push_back(i);
    // The map runs in rising order, so this ends as the highest par present that does not exceed
    // kHardestPar.
    int hardest = kEasiestPar;
    for (const auto& entry : byPar)
        if (entry.first <= kHardestPar)
            hardest = entry.first;

    // The wanted pars rise from the easiest to the hardest, easy ones more
    // often; each is filled by the most devious candidate of that par (or the
    // nearest par that has one) from the least used layout.
    std::vector<int> perLayout(layouts.size(), 0);
    std::set<std::tuple<KnobMask, uint32_t, uint32_t>> keys;
    std::vector<bool> used(pool.size(), false);
    std::vector<const CPuzzleCandidate*> chosen;
    for (int n = 0; n < kSetSize; ++n)
    {
        const double t = static_cast<double>(n) / (kSetSize - 1);
        // The exponent above 1 holds the curve down early on. With hardest at 24, n = 60 asks for
        // par 13, where a straight line would ask for 14.
        const int wanted = kEasiestPar + static_cast<int>(std::lround((hardest - kEasiestPar) * std::pow(t, 1.15)));
        const CPuzzleCandidate* best = nullptr;
        size_t bestIndex = 0;
        // Widens the search one par at a time. Both sides of a given spread are compared before it
        // stops, so an easier and a harder par compete on equal terms.
        for (int spread = 0; spread <= kHardestPar && !best; ++spread)
            for (int par : {wanted - spread, wanted + spread})
            {
                const auto it = byPar.find(par);
                if (it == byPar.end())
                    continue;
                for (size_t i : it->second)
                {
                    const CPuzzleCandidate& c = pool[i];
                    // The key test catches the same puzzle arising from two layouts that differ by
                    // a shift or a mirror. It stands last because building the key costs the most.
                    if (used[i] || perLayout[static_cast<size_t>(c.layout)] >= kPerLayout ||
                        keys.count(PuzzleKey(layouts[static_cast<size_t>(c.layout)].knobs, c.start, c.goal)))
                        continue;
                    // Layout use is compared first, which spreads the set over many boards. The
                    // rating is then taken less its par, so that a candidate from the harder side
                    // does not win on length alone.
                    auto better = [&](const CPuzzleCandidate& a, const CPuzzleCandidate& b) {
                        const int ua = perLayout[static_cast<size_t>(a.layout)];
                        const int ub = perLayout[static_cast<size_t>(b.layout)];
                        if (ua != ub)
                            return ua < ub;
                        return a.rating - a.par > b.rating - b.par;
                    };
                    if (!best || better(c, *best))
                    {
                        best = &c;
                        bestIndex = i;
                    }
                }
                // At spread 0 both entries are the same par, so the second pass would repeat the
                // first.
                if (spread == 0)
                    break;
            }
        // The pool has nothing left to offer for this par or its neighbours, so the set stays
        // smaller than kSetSize.
        if (!best)
            break;
        used[bestIndex] = true;
        ++perLayout[static_cast<size_t>(best->layout)];
        keys.insert(PuzzleKey(layouts[static_cast<size_t>(best->layout)].knobs, best->start, best->goal));
        chosen.push_back(best);
    }

    // Picks were made by par, but the final order is by rating, so a devious short puzzle can come
    // after a plain longer one. Titles are handed out after this, which keeps words apart between
    // puzzles that end up side by side.
    std::stable_sort(chosen.begin(), chosen.end(), [](const CPuzzleCandidate* a, const CPuzzleCandidate* b) {
        return a->rating < b->rating;
    });
    std::vector<CPuzzleDocument> set;
    const std::vector<std::string> titles = MakeTitles(chosen.size());
    for (size_t i = 0; i < chosen.size(); ++i)
    {
        const CPuzzleCandidate& c = *chosen[i];
        CPuzzleDocument doc;
        doc.title = titles[i];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (HasKnob(layouts[static_cast<size_t>(c.layout)].knobs, Vector2<int>(x, y)))
                    doc.knobs.push_back(Vector2<int>(x, y));
        doc.home = c.start;
        doc.goal = c.goal;
        doc.steps = c.solution;
        // Runs from just above 0 to exactly 1 for the last puzzle. It reflects the place in the
        // set, not the rating.
        doc.difficulty = static_cast<float>(i + 1) / static_cast<float>(chosen.size());
        // Five chapters of rising difficulty, each on a pond of its own.
        const size_t chapter = 1 + i * kChapters / chosen.size();
        doc.pondTemplate = "chapter" + std::to_string(chapter);
        // The last chapter's frog is the blue one: a new face for the
        // hardest ponds. Both species share one rig, so one move table.
        if (chapter == kChapters)
            doc.species = "d-azureus";
        set.push_back(std::move(doc));
    }
    return set;
}

// Writes the documents as numbered files and then clears the folder of everything else. A failed
// write returns before the clearing, so files outside the new set are still there, though earlier
// numbers may already have been replaced.
bool CPuzzleGenerator::WriteSet(const std::vector<CPuzzleDocument>& set, const std::string& dataDir)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(dataDir) / "puzzle";
    std::error_code error;
    fs::create_directories(folder, error);
    // Whatever is in the folder under another name is deleted, subfolders included, so nothing
    // else can be kept there. An empty set would empty the folder; GeneratePuzzleSet returns
    // before that can happen.
    std::set<std::string> names;
    for (size_t i = 0; i < set.size(); ++i)
    {
        const std::string name = "puzzle" + std::to_string(kFirstNumber + static_cast<int>(i)) + ".xml";
        names.insert(name);
        if (!set[i].Write((folder / name).string()))
            return false;
    }
    // Only the set: a puzzle left from an earlier, larger set would be listed.
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (!names.count(entry.path().filename().string()))
            fs::remove_all(entry.path(), error);
    return true;
}

bool GeneratePuzzleSet(const std::string& dataDir)
{
    CMoveMap table;
    // Without stances every graph would be empty, so a table that loads but holds nothing is
    // refused like one that fails to load.
    if (!table.LoadBinary(dataDir + "/movemap.mvm") || table.IsEmpty())
    {
        std::fprintf(stderr, "makepuzzles: %s/movemap.mvm: no move table\n", dataDir.c_str());
        return false;
    }
    CPuzzleGenerator generator(table);
    std::vector<CPuzzleDocument> set = generator.Generate();
    if (set.empty())
        return false;
    // Attach is given the same first number as the file names use, so both count the puzzles
    // alike. If it fails, WriteSet is not reached and the puzzle folder is not cleared by it.
    if (!CTutorialGenerator::Attach(set, dataDir, CPuzzleGenerator::kFirstNumber))
        return false;
    return CPuzzleGenerator::WriteSet(set, dataDir);
}
