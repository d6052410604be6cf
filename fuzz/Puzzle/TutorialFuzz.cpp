// Fuzz target of the tutorial document: arbitrary bytes as a tutorial the
// game's own step machine loads and plays over a stepped clock, tapped and
// sent its awaited commands, then ended; it must end with the pointer given
// back and nothing left held.
#include "FuzzTarget.h"

#include "Core/FrameClock.h"
#include "Puzzle/Instructions.h"
#include "Puzzle/Puzzle.h"

#include <cstdio>
#include <cstdlib>

FROG_FUZZ_TARGET(Tutorial)
{
    const std::string& dir = Fuzz::UseScratchInstall();
    const std::string path = Fuzz::WriteFile(dir + "data/fuzztutorial.xml", data, size);
    if (path.empty())
        return 0;
    CPuzzleHooks& hooks = CPuzzle::Hooks();
    const CPuzzleHooks kept = hooks;
    bool blocked = false;
    hooks.blockPointer = [&blocked](const void*, bool on) { blocked = on; };

    CPuzzle::Get();
    CInstructions* tutorial = CInstructions::Get();
    tutorial->Start("fuzztutorial");
    std::remove(path.c_str());
    const CControlEvent tap = CControlEvent::Pointer(CControlEvent::kPress, 5, 5, 1, 1);
    for (int frame = 0; frame < 200 && tutorial->IsRunning(); ++frame)
    {
        CFrameClock::Advance(50);
        tutorial->Tick(0.05f);
        if (frame % 7 == 6)
            tutorial->OnTap(tap);
        if (!tutorial->GetAwaitedCommand().empty() && frame % 11 == 10)
            tutorial->OnEvent(CControlEvent::Command(tutorial->GetAwaitedCommand().c_str(), ""));
    }
    tutorial->End();
    if (blocked || tutorial->IsRunning() || tutorial->HoldsClock() || tutorial->GetPane())
        std::abort(); // the player would be left without a pointer or a clock
    CInstructions::Factory(false);
    CPuzzle::Factory(false);
    hooks = kept;
    return 0;
}
