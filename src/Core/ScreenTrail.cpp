// Where drawing has landed on the screen; see ScreenTrail.h.
#include "Core/ScreenTrail.h"

#include <algorithm>
#include <cmath>

namespace
{
struct Trail
{
    Vector2<int> screen{0, 0};
    int columns = 0;
    int rows = 0;
    std::vector<uint8_t> cells;
    // Until a frame on a known screen restarts it, the whole screen counts.
    bool whole = true;
    bool following = false;
    const void* owner = nullptr;
};

Trail& State()
{
    static Trail trail;
    return trail;
}

void MarkRow(Trail& t, int row, float left, float right)
{
    if (row < 0 || row >= t.rows)
        return;
    const int first = std::max(0, static_cast<int>(std::floor((left - 1.0f) / CScreenTrail::kCell)));
    const int last = std::min(t.columns - 1, static_cast<int>(std::floor((right + 1.0f) / CScreenTrail::kCell)));
    for (int column = first; column <= last; ++column)
        t.cells[static_cast<size_t>(row) * t.columns + column] = 1;
}
} // namespace

void CScreenTrail::BeginFrame(const Vector2<int>& screen, bool backBufferKept)
{
    Trail& t = State();
    if (screen.x != t.screen.x || screen.y != t.screen.y)
    {
        t.screen = screen;
        t.columns = screen.x > 0 && screen.y > 0 ? (screen.x + kCell - 1) / kCell : 0;
        t.rows = screen.x > 0 && screen.y > 0 ? (screen.y + kCell - 1) / kCell : 0;
        t.cells.assign(static_cast<size_t>(t.columns) * t.rows, 0);
        t.whole = true;
    }
    if (!backBufferKept || t.cells.empty())
        t.whole = true;
    t.following = true;
}

void CScreenTrail::EndFrame()
{
    State().following = false;
}

bool CScreenTrail::IsFollowing()
{
    return State().following;
}

void CScreenTrail::MarkTriangle(const Vector2<float>& a, const Vector2<float>& b, const Vector2<float>& c)
{
    Trail& t = State();
    if (t.whole)
        return;
    const Vector2<float> corners[3] = {a, b, c};
    for (const Vector2<float>& p : corners)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
        {
            t.whole = true;
            return;
        }
    const float bottom = std::min({a.y, b.y, c.y}) - 1.0f;
    const float top = std::max({a.y, b.y, c.y}) + 1.0f;
    if (top < 0.0f || bottom >= static_cast<float>(t.rows * kCell))
        return;
    const int firstRow = std::max(0, static_cast<int>(std::floor(bottom / kCell)));
    const int lastRow = std::min(t.rows - 1, static_cast<int>(std::floor(top / kCell)));
    for (int row = firstRow; row <= lastRow; ++row)
    {
        // The triangle's reach across the band of this row (a pixel taller
        // each way): its corners inside the band and where its edges cross
        // the band's bottom and top.
        const float low = static_cast<float>(row * kCell) - 1.0f;
        const float high = static_cast<float>((row + 1) * kCell) + 1.0f;
        float left = INFINITY, right = -INFINITY;
        const auto take = [&](float x) {
            left = std::min(left, x);
            right = std::max(right, x);
        };
        for (int i = 0; i < 3; ++i)
        {
            const Vector2<float>& p = corners[i];
            const Vector2<float>& q = corners[(i + 1) % 3];
            if (p.y >= low && p.y <= high)
                take(p.x);
            if (p.y == q.y)
                continue;
            for (const float y : {low, high})
                if ((y - p.y) * (y - q.y) <= 0.0f)
                    take(p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x));
        }
        if (left <= right)
            MarkRow(t, row, left, right);
    }
}

void CScreenTrail::MarkWhole()
{
    State().whole = true;
}

void CScreenTrail::Restart(const void* owner)
{
    Trail& t = State();
    std::fill(t.cells.begin(), t.cells.end(), 0);
    t.whole = t.cells.empty();
    t.owner = owner;
}

const void* CScreenTrail::GetOwner()
{
    return State().owner;
}

bool CScreenTrail::IsWhole()
{
    return State().whole;
}

std::vector<Vector4<int>> CScreenTrail::Rectangles()
{
    const Trail& t = State();
    std::vector<Vector4<int>> rectangles;
    if (t.whole)
        return rectangles;
    // Runs of each row as (first column, end column); a run that goes on
    // with the same columns in the row above grows upwards.
    std::vector<Vector2<int>> runs, previousRuns;
    std::vector<size_t> previousIndex;
    for (int row = 0; row < t.rows; ++row)
    {
        runs.clear();
        const uint8_t* line = &t.cells[static_cast<size_t>(row) * t.columns];
        for (int column = 0; column < t.columns;)
        {
            if (!line[column])
            {
                ++column;
                continue;
            }
            const int first = column;
            while (column < t.columns && line[column])
                ++column;
            runs.emplace_back(first, column);
        }
        std::vector<size_t> index;
        for (const Vector2<int>& run : runs)
        {
            const auto same = std::find_if(previousRuns.begin(), previousRuns.end(),
                                           [&](const Vector2<int>& r) { return r.x == run.x && r.y == run.y; });
            const int y0 = row * kCell, y1 = std::min((row + 1) * kCell, t.screen.y);
            if (same != previousRuns.end())
            {
                const size_t at = previousIndex[static_cast<size_t>(same - previousRuns.begin())];
                rectangles[at].w = y1 - rectangles[at].y;
                index.push_back(at);
                continue;
            }
            const int x0 = run.x * kCell, x1 = std::min(run.y * kCell, t.screen.x);
            rectangles.emplace_back(x0, y0, x1 - x0, y1 - y0);
            index.push_back(rectangles.size() - 1);
        }
        previousRuns = runs;
        previousIndex = index;
    }
    return rectangles;
}
