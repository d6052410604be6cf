// The hooks between the puzzle and its pond.
#include "Pond/PondPuzzleLink.h"

#include "Audio/Audio.h"
#include "Graphics/View.h"
#include "Pond/Pond.h"
#include "Puzzle/Puzzle.h"

namespace
{
const bool s_installed = (CPondPuzzleLink::Install(), true);

CPond* AsPond(CBase* base)
{
    return base ? CPond::FromBase(base) : nullptr;
}
} // namespace

bool CPondPuzzleLink::ReadBoard(CBoardState& state)
{
    CPuzzle* puzzle = CPuzzle::Exists();
    if (!puzzle)
        return false;
    state.changeCount = puzzle->GetChangeCounter();
    state.knobs.clear();
    // The knobs under the stances carry the frog's start and goal: they stay
    // enabled, whatever else changed them.
    for (auto& entry : const_cast<CPuzzle::KnobMap&>(puzzle->GetKnobs()))
    {
        CPuzzle::CKnob& knob = entry.second;
        if (knob.stanceMark)
            knob.enabled = 1;
        state.knobs.push_back({entry.first, knob.position, knob.enabled != 0, knob.stanceMark != 0});
    }
    state.start = puzzle->GetStart();
    state.goal = puzzle->GetGoal();
    state.viewShift = puzzle->GetPondOffset();
    return true;
}

bool CPondPuzzleLink::ViewShift(Vector2<float>& shift)
{
    CPuzzle* puzzle = CPuzzle::Exists();
    if (!puzzle)
        return false;
    shift = puzzle->GetPondOffset();
    return true;
}

void CPondPuzzleLink::Install()
{
    CPondCreatures& pond = CPondCreatures::Get();
    pond.readBoard = &ReadBoard;
    pond.viewShift = &ViewShift;
    if (!pond.skeleton)
        pond.skeleton = [] {
            CPuzzle* puzzle = CPuzzle::Exists();
            return puzzle ? puzzle->GetSkeleton() : nullptr;
        };

    CPuzzleHooks& hooks = CPuzzle::Hooks();
    hooks.createPond = [](const std::string& name) {
        CRefPtr<CPond> made = CPond::Create(name);
        return CRefPtr<CBase>(static_cast<CBase*>(made.Get()));
    };
    hooks.relayPond = [](CBase* base) {
        if (CPond* pond = AsPond(base))
            pond->ForEachLayer();
    };
    hooks.playPondMusic = [](CBase* base) {
        if (CPond* pond = AsPond(base))
            CAudio::Get()->PlayMusic(pond->GetMusicName());
    };
    // The board's view: the letterboxed view with its origin moved by minus
    // the pond offset, so the puzzle scrolls while pictures that are not
    // nudgeable stay put.
    hooks.relayout = [](const Vector2<float>& offset) {
        CView::ApplyLetterbox();
        CPuzzle* puzzle = CPuzzle::Exists();
        if (!puzzle || offset == Vector2<float>(0.0f, 0.0f))
            return;
        CView& view = CView::Default();
        view.ApplyOrtho(view.GetViewport(), puzzle->GetBoardView(view.GetView()));
    };
}
