// Where drawing has landed on the screen; see ScreenTrail.h.
#include "Core/ScreenTrail.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
// A drawing that stands still and leaves its pixels on the screen: the
// cells it covered when it last drew, and what they depended on.
struct Holder
{
    const void* id = nullptr;
    std::vector<uint8_t> cells;
    size_t look = 0;
    bool drawn = false;
};

struct Trail
{
    Vector2<int> screen{0, 0};
    int columns = 0;
    int rows = 0;
    // Drawn over since the picture was last shown.
    std::vector<uint8_t> cells;
    // Shown, or shown again, this frame.
    std::vector<uint8_t> fresh;
    // To be shown again before the drawing about to land there.
    std::vector<uint8_t> entered;
    bool anyEntered = false;
    // Within the picture: a holder may keep them.
    std::vector<uint8_t> claimable;
    Vector4<int> area{0, 0, 0, 0};
    Vector4<int> picture{0, 0, 0, 0};
    // Until a frame on a known screen restarts it, the whole screen counts.
    bool whole = true;
    bool following = false;
    // The picture was shown in this frame, and can be shown again.
    bool shown = false;
    const void* owner = nullptr;
    void* restorerOwner = nullptr;
    CScreenTrail::Restorer restorer = nullptr;
    std::vector<Holder> holders;
    // The holder whose drawing is under way, or -1.
    int holding = -1;
};

Trail& State()
{
    static Trail trail;
    return trail;
}

Holder* Find(Trail& t, const void* id)
{
    for (Holder& h : t.holders)
        if (h.id == id)
            return &h;
    return nullptr;
}

// Drawing lands on cell i: where it finds a holder's pixels that are not
// yet drawn again this frame, the picture is shown there first.
void Enter(Trail& t, size_t i, const Holder* self)
{
    if (!t.shown || t.fresh[i])
        return;
    for (const Holder& h : t.holders)
        if (&h != self && !h.drawn && h.cells[i] && t.claimable[i])
        {
            t.entered[i] = 1;
            t.fresh[i] = 1;
            t.anyEntered = true;
            return;
        }
}

void MarkRow(Trail& t, int row, float left, float right)
{
    if (row < 0 || row >= t.rows)
        return;
    const int first = std::max(0, static_cast<int>(std::floor((left - 1.0f) / CScreenTrail::kCell)));
    const int last = std::min(t.columns - 1, static_cast<int>(std::floor((right + 1.0f) / CScreenTrail::kCell)));
    Holder* holder = t.holding >= 0 ? &t.holders[static_cast<size_t>(t.holding)] : nullptr;
    for (int column = first; column <= last; ++column)
    {
        const size_t i = static_cast<size_t>(row) * t.columns + column;
        Enter(t, i, holder);
        // A cell that reaches out of the picture cannot be shown again: the
        // holder draws it every frame, as though it did not hold it.
        if (holder)
            holder->cells[i] = 1;
        if (!holder || !t.claimable[i])
            t.cells[i] = 1;
    }
}

// Where the holder's pixels stand and the picture was not shown this frame,
// it is to be shown again.
void EnterHeld(Trail& t, const Holder& h)
{
    for (size_t i = 0; i < h.cells.size(); ++i)
        if (h.cells[i] && t.claimable[i] && !t.fresh[i])
        {
            t.entered[i] = 1;
            t.fresh[i] = 1;
            t.anyEntered = true;
        }
}

// Gives the holder's cells back to the trail: the next show shows them.
void MarkHeld(Trail& t, const Holder& h)
{
    for (size_t i = 0; i < h.cells.size(); ++i)
        t.cells[i] |= h.cells[i];
}

// Runs of set cells along each row as (first column, end column); a run that
// goes on with the same columns in the row above grows upwards.
template <class Set>
std::vector<Vector4<int>> RectanglesOf(const Trail& t, Set set)
{
    std::vector<Vector4<int>> rectangles;
    std::vector<Vector2<int>> runs, previousRuns;
    std::vector<size_t> previousIndex;
    for (int row = 0; row < t.rows; ++row)
    {
        runs.clear();
        const size_t line = static_cast<size_t>(row) * t.columns;
        for (int column = 0; column < t.columns;)
        {
            if (!set(line + column))
            {
                ++column;
                continue;
            }
            const int first = column;
            while (column < t.columns && set(line + column))
                ++column;
            runs.emplace_back(first, column);
        }
        std::vector<size_t> index;
        for (const Vector2<int>& run : runs)
        {
            const auto same = std::find_if(previousRuns.begin(), previousRuns.end(),
                                           [&](const Vector2<int>& r) { return r.x == run.x && r.y == run.y; });
            const int y0 = row * CScreenTrail::kCell, y1 = std::min((row + 1) * CScreenTrail::kCell, t.screen.y);
            if (same != previousRuns.end())
            {
                const size_t at = previousIndex[static_cast<size_t>(same - previousRuns.begin())];
                rectangles[at].w = y1 - rectangles[at].y;
                index.push_back(at);
                continue;
            }
            const int x0 = run.x * CScreenTrail::kCell, x1 = std::min(run.y * CScreenTrail::kCell, t.screen.x);
            rectangles.emplace_back(x0, y0, x1 - x0, y1 - y0);
            index.push_back(rectangles.size() - 1);
        }
        previousRuns = runs;
        previousIndex = index;
    }
    return rectangles;
}

// Calls `each` with the index of every cell the rectangle (window pixels)
// touches.
template <class Each>
void CellsOf(const Trail& t, const Vector4<int>& r, Each each)
{
    const int k = CScreenTrail::kCell;
    const int x0 = std::max(0, r.x / k), y0 = std::max(0, r.y / k);
    const int x1 = std::min(t.columns, (r.x + r.z + k - 1) / k), y1 = std::min(t.rows, (r.y + r.w + k - 1) / k);
    if (r.z <= 0 || r.w <= 0)
        return;
    for (int row = y0; row < y1; ++row)
        for (int column = x0; column < x1; ++column)
            each(static_cast<size_t>(row) * t.columns + column);
}

bool Inside(const Vector4<int>& inner, const Vector4<int>& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.z <= outer.x + outer.z &&
           inner.y + inner.w <= outer.y + outer.w;
}

bool Meets(const Vector4<int>& a, const Vector4<int>& b)
{
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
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
        const size_t count = static_cast<size_t>(t.columns) * t.rows;
        t.cells.assign(count, 0);
        t.fresh.assign(count, 0);
        t.entered.assign(count, 0);
        t.claimable.assign(count, 0);
        t.area = t.picture = Vector4<int>(0, 0, 0, 0);
        t.whole = true;
    }
    if (!backBufferKept || t.cells.empty())
        t.whole = true;
    if (t.whole)
        t.holders.clear();
    t.following = true;
    t.shown = false;
    t.holding = -1;
    t.anyEntered = false;
}

void CScreenTrail::EndFrame()
{
    Trail& t = State();
    if (t.following && !t.whole)
    {
        for (size_t h = 0; h < t.holders.size();)
        {
            if (t.holders[h].drawn)
            {
                t.holders[h].drawn = false;
                ++h;
                continue;
            }
            MarkHeld(t, t.holders[h]);
            t.holders.erase(t.holders.begin() + static_cast<std::ptrdiff_t>(h));
        }
        // A cell two holders cover holds both: neither can draw it alone.
        if (t.holders.size() > 1)
            for (size_t i = 0; i < t.cells.size(); ++i)
            {
                int holders = 0;
                for (const Holder& h : t.holders)
                    holders += h.cells[i];
                if (holders > 1)
                    t.cells[i] = 1;
            }
    }
    else
    {
        t.holders.clear();
    }
    t.following = false;
    t.shown = false;
    t.holding = -1;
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
    Trail& t = State();
    if (!t.whole && t.following)
    {
        const Holder* self = t.holding >= 0 ? &t.holders[static_cast<size_t>(t.holding)] : nullptr;
        for (size_t i = 0; i < t.cells.size(); ++i)
            Enter(t, i, self);
        RestoreEntered();
    }
    t.whole = true;
    t.holders.clear();
    t.holding = -1;
}

void CScreenTrail::Restart(const void* owner)
{
    Trail& t = State();
    std::fill(t.cells.begin(), t.cells.end(), 0);
    t.whole = t.cells.empty();
    t.owner = owner;
}

void CScreenTrail::Shown(void* owner, Restorer restorer, const Vector4<int>& picture, const Vector4<int>& area,
                         const std::vector<Vector4<int>>* shown)
{
    Trail& t = State();
    Restart(owner);
    if (t.cells.empty() || !t.following)
        return;
    t.shown = restorer != nullptr;
    t.restorer = restorer;
    t.restorerOwner = owner;
    if (area != t.area || picture != t.picture)
    {
        // A cell within the picture that meets the part of it shown is one a
        // holder can keep: showing the picture there again gives it back.
        t.area = area;
        t.picture = picture;
        std::fill(t.claimable.begin(), t.claimable.end(), 0);
        const int k = kCell;
        for (int row = 0; row < t.rows; ++row)
            for (int column = 0; column < t.columns; ++column)
            {
                const Vector4<int> cell(column * k, row * k, std::min(k, t.screen.x - column * k),
                                        std::min(k, t.screen.y - row * k));
                t.claimable[static_cast<size_t>(row) * t.columns + column] =
                    Meets(cell, area) && Inside(cell, t.picture) ? 1 : 0;
            }
    }
    std::fill(t.entered.begin(), t.entered.end(), 0);
    t.anyEntered = false;
    if (!shown)
    {
        // Shown whole: whatever the holders left is gone.
        std::fill(t.fresh.begin(), t.fresh.end(), 1);
        t.holders.clear();
        return;
    }
    std::fill(t.fresh.begin(), t.fresh.end(), 0);
    for (const Vector4<int>& r : *shown)
        CellsOf(t, r, [&](size_t i) { t.fresh[i] = 1; });
}

void CScreenTrail::Withdraw(const void* owner)
{
    Trail& t = State();
    if (t.restorerOwner != owner)
        return;
    t.restorer = nullptr;
    t.restorerOwner = nullptr;
    t.shown = false;
    t.holders.clear();
    t.whole = true;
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
    if (t.whole)
        return {};
    return RectanglesOf(t, [&](size_t i) { return t.cells[i] != 0; });
}

bool CScreenTrail::BeginHold(const void* holder, size_t look, std::vector<Vector4<int>>& rectangles)
{
    Trail& t = State();
    rectangles.clear();
    t.holding = -1;
    if (!t.following || t.whole || !t.shown)
    {
        // Nothing says what the screen holds: drawn whole, as everything is.
        Forget(holder);
        return false;
    }
    Holder* h = Find(t, holder);
    const bool same = h && h->look == look;
    if (!h)
    {
        t.holders.emplace_back();
        h = &t.holders.back();
        h->id = holder;
        h->cells.assign(t.cells.size(), 0);
    }
    else if (!same)
    {
        // Changed: where its old pixels stand, the picture is shown again.
        EnterHeld(t, *h);
        RestoreEntered();
        if (t.whole)
            return false;
        std::fill(h->cells.begin(), h->cells.end(), 0);
    }
    else
    {
        // The same as last frame: only where the picture was shown anew or
        // something was drawn before it.
        rectangles = RectanglesOf(
            t, [&](size_t i) { return h->cells[i] && (t.fresh[i] || t.cells[i] || !t.claimable[i]); });
    }
    h->look = look;
    h->drawn = true;
    t.holding = static_cast<int>(h - t.holders.data());
    return same;
}

void CScreenTrail::EndHold()
{
    State().holding = -1;
}

void CScreenTrail::Forget(const void* holder)
{
    Trail& t = State();
    Holder* h = Find(t, holder);
    if (!h)
        return;
    if (t.following && t.shown && !t.whole && !h->drawn)
        EnterHeld(t, *h);
    else if (!t.whole)
        MarkHeld(t, *h);
    t.holders.erase(t.holders.begin() + (h - t.holders.data()));
    t.holding = -1;
    RestoreEntered();
}

void CScreenTrail::RestoreEntered()
{
    Trail& t = State();
    if (!t.anyEntered)
        return;
    t.anyEntered = false;
    std::vector<Vector4<int>> rectangles = RectanglesOf(t, [&](size_t i) { return t.entered[i] != 0; });
    std::fill(t.entered.begin(), t.entered.end(), 0);
    if (rectangles.empty())
        return;
    if (!t.restorer || !t.restorer(t.restorerOwner, rectangles))
    {
        // The picture could not be shown again: nothing is known any more.
        t.whole = true;
        t.holders.clear();
        t.holding = -1;
    }
}
