// The puzzle's game in progress saved into the preferences and restored
// from them; see Puzzle.h.
#include "Puzzle/Puzzle.h"

#include "Core/FrameClock.h"
#include "Core/Preferences.h"
#include "Core/StringUtil.h"
#include "Core/Warning.h"
#include "Puzzle/Skeleton.h"

void CPuzzle::SaveState()
{
    if (m_skeleton)
        m_skeleton->LandLetGoFoot();
    StoreProgress();
    // Asked for as the player leaves the game: a new file even when the
    // moves saved it already.
    CPreferences::Get()->SaveSoon(true);
}

void CPuzzle::SaveProgress()
{
    StoreProgress();
    // Handed to the preferences' writer: on disk a moment later, with no
    // frame spent waiting for it.
    CPreferences::Get()->SaveSoon();
}

void CPuzzle::StoreProgress()
{
    CPreferences* preferences = CPreferences::Get();
    if (IsSolved())
    {
        const std::string next = Hooks().nameAfter ? Hooks().nameAfter(m_name) : std::string();
        preferences->SetText("currentpuzzle", next);
        preferences->SetText("currenthistory", "");
    }
    else
    {
        std::string text;
        for (CPose pose : m_history)
        {
            if (!text.empty())
                text += ',';
            text += pose.Format();
        }
        // A history too long to store is not resumed: the puzzle starts
        // afresh rather than from an older position.
        if (!preferences->SetText("currenthistory", text))
            preferences->SetText("currenthistory", "");
        preferences->SetText("currentpuzzle", m_name);
    }
}

bool CPuzzle::ReadSavedHistory(std::vector<CPose>& out) const
{
    const std::string text = CPreferences::Get()->GetText("currenthistory", "");
    out.assign(1, m_start);
    if (text.empty())
        return true;
    // The first field is the start this history was played from: a history of
    // another puzzle starts elsewhere.
    const char* first = StringGetField(text, 0);
    if (!first || CPose::Parse(first) != m_start)
        return false;
    for (unsigned field = 1;; ++field)
    {
        const char* value = StringGetField(text, field);
        if (!value)
            break;
        const CPose pose = CPose::Parse(value);
        if (pose.IsNone() || CPose::CountEqualCells(pose, out.back()) != 3 || !IsLegalStep(out.back(), pose))
            return false;
        out.push_back(pose);
    }
    return true;
}

void CPuzzle::Restore(int resume)
{
    CUpdate::Register("maingame", 1);
    std::vector<CPose> restored;
    bool good = false;
    if (resume == 1)
    {
        good = ReadSavedHistory(restored);
        // Moves that do not fit the puzzle (a hand-edited or damaged file, a
        // changed puzzle) cannot be played on: the game in progress is lost,
        // and the player is told rather than left to wonder where it went.
        if (!good)
            Warning("preferences.xml: the moves saved in \"currenthistory\" do not fit " + m_name +
                    "; it starts afresh");
        Call(Hooks().resetFly);
    }
    if (!good)
        restored.assign(1, m_start);
    m_history = std::move(restored);
    PlaceSkeleton(GetCurrentPose());
    UpdateButtons();
    UpdateScore();
    m_startTime = CFrameClock::GetTicks();
    // The puzzle on the board is the current one from now on, whichever way
    // it was started: a crash before its first move still comes back to it,
    // and whatever else saves the preferences names it.
    SaveProgress();
}
