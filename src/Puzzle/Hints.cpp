// Hints: the search toward the goal and the button's levels; see Hints.h.
#include "Puzzle/Hints.h"

#include "Core/HashName.h"
#include "Core/Rule.h"
#include "Core/Rules.h"
#include "Puzzle/Instructions.h"
#include "Puzzle/MoveMap.h"
#include "Puzzle/Puzzle.h"
#include "Puzzle/Skeleton.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <unordered_map>

// Finds a way from the frog's stance to the goal and turns it into a ghost stance and a fading
// button. FindPath tries three sources in turn: joining the stored solution, going back through
// the player's history to a stance that can join it, and a breadth-first search over the puzzle's
// moves. PickHint then chooses one stance of the path by m_level: 0 offers none, 1 the far hint, 2
// the next stance. Tick moves the levels, drops stale hints and fades the button, while OnTouch
// and OnMessage answer taps and commands. They share m_hintStance, where kNone means that no ghost
// is showing.
REGISTER_SINGLETON(CHints, "maingame", 50)

namespace
{
// Rules are read where they are used, so a reloaded rules document counts.
template <class T>
T ReadRule(const char* key)
{
    CRule<T> rule(key);
    rule.Load();
    return rule.value;
}

float RuleFloat(const char* key)
{
    return CRules::Get()->FindFloat(key);
}

int DifferingFeet(CPose a, CPose b)
{
    return static_cast<int>(CPose::kFeet) - CPose::CountEqualCells(a, b);
}

// The search gives up beyond this many stances; our boards hold far fewer.
constexpr size_t kSearchLimit = 200000;
} // namespace

CHints::CHints() = default;

CHints::~CHints() = default;

CBase* CHints::Init()
{
    ScheduleInScope("maingame", std::max(ReadRule<int>("interval/animation"), 1));
    CControl::Register("maingame", "puzzle");
    RegisterIn("maingame", "predraw");
    RegisterIn("maingame", "overlays");
    return this;
}

// --- Search ------------------------------------------------------------------

unsigned CHints::FootToward(CPose a, CPose b) const
{
    const CPuzzle* puzzle = CPuzzle::Exists();
    if (!puzzle)
        return kNoFoot;
    std::vector<Vector2<float>> cells;
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        const Vector2<int> wanted = b.GetCell(foot);
        if (a.GetCell(foot) == wanted)
            continue;
        CMoveMap::Get()->GetReachableCells(a, static_cast<int>(foot), cells);
        for (size_t i = 1; i < cells.size(); ++i)
        {
            // Reachable cells come as floats; adding 0.5 and flooring rounds to the nearest cell,
            // also below zero, where a plain cast would turn -0.7 into 0 instead of -1.
            const Vector2<int> cell(static_cast<int>(std::floor(cells[i].x + 0.5f)),
                                    static_cast<int>(std::floor(cells[i].y + 0.5f)));
            if (cell != wanted)
                continue;
            CPose next = a;
            next.SetCell(foot, wanted);
            // Only stances on the puzzle's knobs: a hint never asks for a
            // foot to land where it cannot stand.
            if (!puzzle->IsLegalStep(a, next))
                continue;
            // The equality test must come first: for a finished stance the recursion answers
            // kNoFoot, which would read as a dead end.
            if (next == b || FootToward(next, b) != kNoFoot)
                return foot;
        }
    }
    return kNoFoot;
}

// The caller passes the number of differing feet as m, so that the walk ends exactly on the
// target. With m = 0 it succeeds and appends nothing. Stances are appended to whatever out already
// holds, so callers clear it first.
bool CHints::Walk(CPose t, CPose target, int m, std::vector<CPose>* out) const
{
    for (int j = 0; j < m; ++j)
    {
        const unsigned foot = FootToward(t, target);
        if (foot == kNoFoot)
            return false;
        t.SetCell(foot, target.GetCell(foot));
        if (out)
            out->push_back(t);
    }
    return true;
}

// Tries to join the solution at each of its stances, from the last one backward. The cost of a
// join is m, the feet still to move onto that stance, plus k, the solution moves left after it.
uint32_t CHints::NextToward(CPose s) const
{
    const CPuzzle* puzzle = CPuzzle::Exists();
    if (!puzzle)
        return kNone;
    const std::vector<CPose>& steps = puzzle->GetSolution();
    if (steps.empty() || s == steps.back())
        return kNone;
    uint32_t best = kNone;
    int bestCost = INT_MAX;
    std::vector<CPose> walked;
    int k = 0;
    for (size_t index = steps.size(); index-- > 0; ++k)
    {
        const CPose p = steps[index];
        // Already on the solution: its next stored stance is the answer, whatever joins were found
        // before. The index + 1 is in range because the last stance returned above.
        if (s == p)
            return steps[index + 1].Value();
        const int m = DifferingFeet(s, p);
        if (m == 4)
            continue;
        walked.clear();
        if (!Walk(s, p, m, &walked))
            continue;
        const int cost = m + k;
        // Strictly less, so on a tie the join nearer the end stays. Two feet away with 3 moves
        // left costs 5 and is met before one foot away with 4 left, also 5.
        if (cost < bestCost)
        {
            bestCost = cost;
            // The walk has at least one stance here, since equal stances returned above and m is
            // therefore 1 or more.
            best = walked.front().Value();
        }
    }
    return best;
}

// Replaces stretches of the way by direct walks that need fewer moves. The first and last stances
// stay the same unless the way is given up, in which case it comes back empty.
void CHints::ShortenWayBack(std::vector<CPose>& way) const
{
    std::vector<CPose> collected;
    for (int j = static_cast<int>(way.size()) - 1; j >= 2; --j)
    {
        for (int i = 0; i < j - 1; ++i)
        {
            const int m = DifferingFeet(way[static_cast<size_t>(i)], way[static_cast<size_t>(j)]);
            // A shortcut must save moves: stances 5 moves apart that differ in 2 feet qualify,
            // while 2 apart with 2 feet do not. With m = 0 the way came back to the same stance
            // and the whole loop is cut out.
            if (m > 3 || m >= j - i)
                continue;
            collected.clear();
            if (!Walk(way[static_cast<size_t>(i)], way[static_cast<size_t>(j)], m, &collected))
                continue;
            // Entries i + 1 to j go and the m walked stances take their place, the last of them
            // equal to the old way[j]. With i = 0, j = 5 and m = 2, six entries become three and j
            // moves to 2, where the same stance now lies.
            way.erase(way.begin() + i + 1, way.begin() + j + 1);
            way.insert(way.begin() + i + 1, collected.begin(), collected.end());
            j = i + m;
            if (j < 3)
                break;
            i = 0;
        }
    }
    // Neighbours must differ in exactly one foot, that is, share three cells. History may hold
    // pairs that do not, and such a way is dropped whole.
    for (size_t i = 1; i < way.size(); ++i)
        if (CPose::CountEqualCells(way[i - 1], way[i]) != 3)
        {
            way.clear();
            return;
        }
}

// Checks direction as well as distance: a move that was legal forward may not be legal back. An
// empty path passes, so FindPath tests for emptiness separately.
bool CHints::IsWalkable(CPose from, const std::vector<CPose>& path) const
{
    const CPuzzle* puzzle = CPuzzle::Exists();
    for (CPose to : path)
    {
        if (!puzzle || !puzzle->IsLegalStep(from, to))
            return false;
        from = to;
    }
    return true;
}

// Breadth-first search: stances are taken in order of their distance in moves, so the first time
// the goal turns up the way to it is a shortest one. The result leaves out the starting stance and
// ends with the goal.
void CHints::SearchToGoal(CPose from, std::vector<CPose>& out) const
{
    out.clear();
    const CPuzzle* puzzle = CPuzzle::Exists();
    if (!puzzle || from == puzzle->GetGoal())
        return;
    const CPose goal = puzzle->GetGoal();
    // Maps a stance to the one it was reached from and also serves as the visited set. The start
    // maps to itself so that it is not entered again.
    std::unordered_map<uint32_t, uint32_t> cameFrom = {{from.Value(), from.Value()}};
    std::deque<CPose> queue = {from};
    std::vector<Vector2<float>> cells;
    // The limit is tested between stances, so the map can pass it by the neighbours of the last
    // one taken. Running out either way leaves the result empty.
    while (!queue.empty() && cameFrom.size() < kSearchLimit)
    {
        const CPose at = queue.front();
        queue.pop_front();
        for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
        {
            CMoveMap::Get()->GetReachableCells(at, static_cast<int>(foot), cells);
            for (size_t i = 1; i < cells.size(); ++i)
            {
                // Cells off the 8 by 8 board are dropped before SetCell sees them.
                if (cells[i].x < 0 || cells[i].x > 7 || cells[i].y < 0 || cells[i].y > 7)
                    continue;
                CPose next = at;
                next.SetCell(foot, Vector2<int>(static_cast<int>(std::floor(cells[i].x + 0.5f)),
                                                static_cast<int>(std::floor(cells[i].y + 0.5f))));
                if (cameFrom.count(next.Value()) || !puzzle->IsLegalStep(at, next))
                    continue;
                cameFrom[next.Value()] = at.Value();
                if (next == goal)
                {
                    // The links lead from the goal back to the start, so the stances are collected
                    // in reverse and then turned round.
                    for (CPose p = next; p != from; p = CPose(cameFrom[p.Value()]))
                        out.push_back(p);
                    std::reverse(out.begin(), out.end());
                    return;
                }
                queue.push_back(next);
            }
        }
    }
}

void CHints::FindPath()
{
    m_path.clear();
    const CPuzzle* puzzle = CPuzzle::Exists();
    if (!puzzle)
        return;
    const CPose current = puzzle->GetCurrentPose();
    uint32_t next = NextToward(current);

    if (next == kNone)
    {
        // The way back: through the history until a stance joins the
        // solution, with its detours cut short.
        std::vector<CPose> way = {current};
        const std::vector<CPose>& history = puzzle->GetHistory();
        // Goes from the newest entry backward and stops at the first stance that can join the
        // solution. That stance is then the last of the way.
        for (size_t i = history.size(); i-- > 0 && next == kNone;)
            if (history[i] != current)
            {
                way.push_back(history[i]);
                next = NextToward(history[i]);
            }
        ShortenWayBack(way);
        if (!way.empty())
        {
            next = NextToward(way.back());
            // The current stance was needed as the starting point for shortening, but the path
            // holds only stances still to come.
            way.erase(way.begin());
        }
        m_path = std::move(way);
    }

    // The way forward along the joins and the solution.
    while (next != kNone)
    {
        // NextToward depends on the stance alone, so meeting one again would repeat the same round
        // forever.
        if (std::find(m_path.begin(), m_path.end(), CPose(next)) != m_path.end())
        {
            m_path.clear();
            break;
        }
        m_path.push_back(CPose(next));
        next = NextToward(CPose(next));
    }

    // A path that ran out before the goal is useless as a hint; clearing it hands over to the
    // search below.
    if (!m_path.empty() && m_path.back() != puzzle->GetGoal())
        m_path.clear();
    for (size_t i = 1; i < m_path.size(); ++i)
        if (CPose::CountEqualCells(m_path[i - 1], m_path[i]) != 3)
        {
            m_path.clear();
            break;
        }
    // A way that steps back where the moves do not lead back, or that
    // starts elsewhere than where the frog stands, is no way: the shortest
    // one over the puzzle's own moves takes its place.
    if (m_path.empty() || !IsWalkable(current, m_path))
        SearchToGoal(current, m_path);
}

// Rebuilds the path each time, so the hint fits the stance of this moment. At level 0 a path that
// exists still gives kNone, and nothing is counted.
uint32_t CHints::PickHint()
{
    FindPath();
    CPuzzle* puzzle = CPuzzle::Exists();
    if (!puzzle)
        return kNone;
    uint32_t result = kNone;
    if (m_path.empty())
    {
        // The way on passes through a restart.
        if (puzzle->GetCurrentPose() != puzzle->GetStart())
            result = puzzle->GetStart().Value();
    }
    else if (m_level == 1)
    {
        // The far hint: the stance after the longest step between two
        // stances of the path. The move onto the first stance is not
        // measured: that stance is only the default, and choosing it makes
        // the far hint the next step.
        auto travel = [](CPose a, CPose b) {
            // Squared distance orders steps as the true length would and stays whole: a step of
            // (1, 2) counts 5, one of (2, 2) counts 8.
            const int foot = CPose::MovedCell(a, b);
            if (foot < 0)
                return -1;
            const Vector2<int> d = b.GetCell(static_cast<unsigned>(foot)) - a.GetCell(static_cast<unsigned>(foot));
            return d.x * d.x + d.y * d.y;
        };
        size_t best = 0;
        int farthest = -1;
        for (size_t i = 1; i < m_path.size(); ++i)
        {
            const int d = travel(m_path[i - 1], m_path[i]);
            // The first of equally long steps wins, so lengths 1, 5, 5 choose the first 5.
            if (d > farthest)
            {
                farthest = d;
                best = i;
            }
        }
        result = m_path[best].Value();
        // A path of one stance leaves nothing to compare. Moving to level 2 makes the next tap
        // hide the hint instead of picking the same stance again.
        if (best == 0)
            m_level = 2;
    }
    else if (m_level == 2)
        result = m_path[0].Value();
    if (result != kNone)
        puzzle->AddHintUsed();
    return result;
}

// --- Showing -----------------------------------------------------------------

void CHints::Reshow()
{
    m_hintStance = PickHint();
    if (m_hintStance != kNone)
        Show(m_hintStance);
}

// Callers set m_hintStance themselves; here the player's stance is noted so that Tick can tell
// when the player has left it.
void CHints::Show(uint32_t stance)
{
    if (const CPuzzle* puzzle = CPuzzle::Exists())
        m_hintFrom = puzzle->GetCurrentPose().Value();
    if (CPuzzle::Hooks().renderHint)
        CPuzzle::Hooks().renderHint(CPose(stance));
}

// Leaves m_level alone, so each caller decides what the next tap will give.
void CHints::Hide()
{
    m_hintStance = kNone;
    m_hintFrom = kNone;
}

void CHints::DrawGhost()
{
    if (m_hintStance != kNone && CPuzzle::Hooks().drawHintGhost)
        CPuzzle::Hooks().drawHintGhost();
}

void CHints::Draw()
{
    static const uint32_t overlays = HashName("overlays");
    // The button; the ghost is drawn with the board.
    if (GetCurrentLayer() != overlays || m_buttonAlpha <= 0.0f)
        return;
    if (CPuzzle::Hooks().drawHintButton)
        CPuzzle::Hooks().drawHintButton(GetButtonPosition(), m_buttonAlpha);
}

Vector2<float> CHints::GetButtonPosition() const
{
    return CPuzzle::Hooks().ScreenCorner(ReadRule<Vector2<float>>("hints/buttonposition"));
}

// --- Levels ------------------------------------------------------------------

void CHints::Tick(float seconds)
{
    CPuzzle* puzzle = CPuzzle::Exists();
    if (!puzzle)
        return;
    const CPose current = puzzle->GetCurrentPose();
    const CInstructions* tutorial = CInstructions::Exists();
    if (!ReadRule<bool>("hints/enabled") || (tutorial && tutorial->IsRunning()))
    {
        m_level = 0;
        Hide();
    }
    else if (!ReadRule<bool>("hints/spoonfeed"))
    {
        // m_lastChange starts at -2, so a counter from zero up counts as changed on the first
        // tick.
        if (static_cast<int64_t>(puzzle->GetChangeCounter()) != m_lastChange)
        {
            m_level = 0;
            Hide();
            m_lastChange = puzzle->GetChangeCounter();
        }
        const int par = puzzle->GetPar();
        const int moves = static_cast<int>(puzzle->GetHistory().size()) - 1;
        // The history includes the starting stance, hence the minus one above. Half of par in
        // undos or one and a half times par in moves raises the level: with par 7 that is 3 undos,
        // as 7 / 2 rounds down, or 11 moves, as 22 >= 21.
        if (m_level == 0 && (puzzle->GetUndoCount() >= par / 2 || moves * 2 >= par * 3))
            m_level = 1;
        // Reaching the hinted stance must be tested before leaving the old one, because it also
        // differs from m_hintFrom. It sets the level back to the far hint.
        if (m_hintStance != kNone && current.Value() == m_hintStance)
        {
            m_level = 1;
            Hide();
        }
        else if (m_hintStance != kNone && current.Value() != m_hintFrom)
            Hide(); // the player went elsewhere: the ghost no longer leads on
    }
    else
    {
        m_level = 2;
        const bool changed = static_cast<int64_t>(puzzle->GetChangeCounter()) != m_lastChange;
        if (changed)
            m_lastChange = puzzle->GetChangeCounter();
        // The hint follows the player on every move.
        if (changed || current.Value() == m_hintStance || current.Value() != m_seen)
        {
            // Noted before picking, so that a stance for which no hint is found is not searched
            // again on the next tick.
            m_seen = current.Value();
            Reshow();
        }
    }

    const float most = RuleFloat("hints/buttonmax");
    const float fade = RuleFloat("hints/buttonfade");
    // A full fade takes the given number of seconds: with a maximum of 0.8, a fade of 0.4 and
    // ticks of 0.1, the alpha moves 0.2 per tick. A fade of zero jumps the whole way at once
    // instead of dividing by zero.
    const float step = fade > 0.0f ? seconds * most / fade : most;
    bool underFoot = false;
    const float radius = RuleFloat("hints/buttonradius");
    const Vector2<float> button = GetButtonPosition();
    if (m_level != 0 && CPuzzle::Hooks().viewToScreen)
        if (const CSkeleton* skeleton = puzzle->GetSkeleton())
            for (int foot = 0; foot < 4 && foot < skeleton->GetJointCount(); ++foot)
            {
                const Vector2<float> at = CPuzzle::Hooks().viewToScreen(skeleton->GetJointConst(foot)->position);
                const Vector2<float> d = at - button;
                // Comparing with four times the squared radius means closer than two radii: with a
                // radius of 30, a foot less than 60 pixels from the centre makes the button fade
                // away.
                if (d.Dot(d) < 4.0f * radius * radius)
                    underFoot = true;
            }
    if (m_level == 0 || underFoot)
        m_buttonAlpha = std::max(0.0f, m_buttonAlpha - step);
    else
        m_buttonAlpha = std::min(most, m_buttonAlpha + step);
}

bool CHints::OnTouch(const CControlEvent& e)
{
    const float radius = RuleFloat("hints/buttonradius");
    const Vector2<float> button = GetButtonPosition();
    const auto onButton = [&](const CControlEvent& at) {
        const Vector2<float> d = Vector2<float>(at.pointer.x, at.pointer.y) - button;
        return d.Dot(d) < radius * radius;
    };
    // The press must have gone down on the button too: a stroke across the
    // board, a swipe or a missed foot let go over the button is no tap on it.
    if (m_buttonAlpha <= 0.5f * RuleFloat("hints/buttonmax") || !onButton(e) || !onButton(LastPress()))
        return false;
    if (m_level == 1)
    {
        // Taps go round: the first shows the far hint, the next one the near hint at level 2, and
        // a third hides it and returns to level 1.
        if (m_hintStance != kNone)
            m_level = 2;
        m_hintStance = PickHint();
        if (m_hintStance != kNone)
            Show(m_hintStance);
    }
    else if (m_level == 2)
    {
        if (m_hintStance != kNone)
        {
            Hide();
            m_level = 1;
        }
        else
            Reshow();
    }
    return true;
}

bool CHints::OnMessage(const CControlEvent& e)
{
    if (e.IsCommand("hint"))
    {
        if (!ReadRule<bool>("hints/enabled"))
            return false;
        if (CPuzzle::Hooks().finishFlip)
            CPuzzle::Hooks().finishFlip();
        // The command does not wait for the struggle test. Level 2 is kept, and unlike a tap,
        // asking again does not switch levels or hide the hint.
        if (m_level == 0)
            m_level = 1;
        m_hintStance = PickHint();
        if (m_hintStance != kNone)
            Show(m_hintStance);
        return true;
    }
    if (e.IsCommand("_reset"))
        Hide();
    return false;
}
