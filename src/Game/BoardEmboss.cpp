// The board's relief on a turning page; see BoardEmboss.h.
#include "Game/BoardEmboss.h"

#include "Graphics/View.h"
#include "Markup/DivPane.h"
#include "Pond/Fly.h"
#include "Pond/LayerText.h"
#include "Pond/Pond.h"
#include "Puzzle/Puzzle.h"
#include "Puzzle/Skeleton.h"

namespace
{
// Collects the round bumps that give the board its relief and hands them over through the puzzle's
// gatherEmboss hook. Initialising this constant runs Connect, so the hook is set during static
// initialisation. Each gather reads the current view, pond, puzzle and fly afresh and appends to
// the caller's vector without clearing it. Sources that don't exist are skipped, but the corner
// bump is added regardless.
const bool s_connected = (CBoardEmboss::Connect(), true);
} // namespace

void CBoardEmboss::Connect()
{
    CPuzzle::Hooks().gatherEmboss = [](std::vector<CEmbossPoint>& out) { Gather(out); };
}

void CBoardEmboss::Gather(std::vector<CEmbossPoint>& out)
{
    const CView& view = CView::Current();
    const Vector2<float>& perPixel = view.GetScale();
    // A round point has one radius, so the two axes are averaged. A mean of 1/64 gives s = 1, and
    // 1/32 gives 0.5; a mean of zero leaves radii unscaled instead of dividing by it.
    const float mean = (perPixel.x + perPixel.y) * 0.5f;
    // Radii are given for a board of 64 pixels a cell.
    const float s = mean > 0.0f ? 0.015625f / mean : 1.0f;
    auto add = [&](const Vector2<float>& at, float radius, float height) {
        CEmbossPoint point;
        point.position = view.ViewToScreen(at);
        point.radius = radius * s;
        point.height = height;
        out.push_back(point);
    };

    CPond* pond = CPond::GetCurrent();
    if (CLayerText* overlay = pond ? dynamic_cast<CLayerText*>(pond->FindLayer("overlay")) : nullptr)
        if (CDivPane* pane = overlay->GetPane())
        {
            std::vector<CDivPane::Dimple> dimples;
            pane->GetDimples(dimples);
            // Points are round: a flat-topped dimple has no radius to give.
            for (const CDivPane::Dimple& d : dimples)
                if (d.radius > 0.0f)
                {
                    // Copied as they are, bypassing add: neither ViewToScreen nor s is applied to
                    // a dimple.
                    CEmbossPoint point;
                    point.position = Vector2<float>(d.centreX, d.centreY);
                    point.radius = d.radius;
                    point.height = d.height;
                    out.push_back(point);
                }
        }

    CPuzzle* puzzle = CPuzzle::Exists();
    const CSkeleton* skeleton = puzzle ? puzzle->GetSkeleton() : nullptr;
    if (skeleton && skeleton->GetJointCount() >= 4)
    {
        // The body point is the middle of the four feet; joint 4 is the body.
        Vector2<float> body(0.0f, 0.0f);
        for (int foot = 0; foot < 4; ++foot)
            body = body + skeleton->GetJointConst(foot)->position * 0.25f;
        // With exactly four joints there is no joint 4, so trunk falls back to body and all three
        // bumps share one centre.
        const Vector2<float> trunk = skeleton->GetJointCount() > 4 ? skeleton->GetJointConst(4)->position : body;
        add(body, 30.0f, 10.0f);
        add(trunk, 30.0f, 10.0f);
        add((body + trunk) * 0.5f, 40.0f, 15.0f);
    }
    if (CFly* fly = CFly::Exists())
        add(fly->GetPosition(), 20.0f, 10.0f);
    if (puzzle)
        for (const auto& knob : puzzle->GetKnobs())
            add(Vector2<float>(static_cast<float>(knob.first.x), static_cast<float>(knob.first.y)), 20.0f, 8.0f);

    const Vector4<int>& viewport = view.GetViewport();
    CEmbossPoint corner;
    // With s = 1 and a viewport of (0, 0, 800, 600) the centre is (757, 43), and radius 40 stops 3
    // pixels short of both edges.
    corner.position = Vector2<float>(static_cast<float>(viewport.x + viewport.z) - 43.0f * s,
                                     static_cast<float>(viewport.y) + 43.0f * s);
    corner.radius = 40.0f * s;
    corner.height = 20.0f;
    out.push_back(corner);
}
