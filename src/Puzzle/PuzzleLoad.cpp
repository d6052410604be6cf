// The puzzle's loading: its document read into the board, the stances and
// the texts, the built-in layout when the document fails, and the
// information a pane shows of a puzzle; see Puzzle.h.
#include "Puzzle/Puzzle.h"

#include "Core/Dictionary.h"
#include "Core/FileSystem.h"
#include "Core/FrameClock.h"
#include "Core/NumberReader.h"
#include "Core/StringUtil.h"
#include "Core/Warning.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"
#include "Puzzle/Skeleton.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The board's cells run from 0 to 7 each way; a puzzle unlocks at most
// this many more; difficulty runs from 0 (none given) to 1.
constexpr int kMaxCell = 7;
constexpr int kMaxUnlocks = 10000;
constexpr int kMaxCategory = 1000;
// How far the pond may lie from the board, in cells.
constexpr float kMaxOffset = 1000.0f;

// Counts children of any name and gives 0 for a null node. Load and FillInfo take par from this
// count minus one, so a hint with five children has a par of 4.
int CountChildren(CXmlNode* node)
{
    int count = 0;
    for (CXmlNode* child = node ? node->FirstChild() : nullptr; child; child = child->NextSibling())
        ++count;
    return count;
}

// A puzzle that is not a file (a folder in its place) is said once a run,
// under the key the catalogue says it with when it leaves it out.
void ReportLoad(const std::string& name, const std::string& reason, const std::string& instead)
{
    const std::string file = "puzzle/" + name + ".xml";
    const std::string line = file + ": " + reason + "; " + instead;
    // The match is on the exact text, so a differently worded reason takes the plain warning
    // instead of the one keyed by file.
    if (reason == "not a file")
        WarningOnce(file + ": not a file", line);
    else
        Warning(line);
}
} // namespace

void CPuzzle::Clear()
{
    const CPuzzleHooks& hooks = Hooks();
    m_solution.clear();
    m_solutionProgress = 0;
    ++m_changeCounter;
    // A document that fails passes here twice, from Load and again from LoadFallback, so one load
    // can raise this counter by two.
    ++m_loadCounter;
    Call(hooks.stopReplay);
    Call(hooks.stopPetalGun);
    Call(hooks.defaultScore);
    Call(hooks.cancelTongue);
    Call(hooks.setActionEnabled, "back", false);
    Call(hooks.setActionEnabled, "redo", false);
    m_knobs.clear();
    // Goes through the setter, so a board left shifted by the last puzzle is laid out again; at a
    // zero offset nothing runs.
    SetPondOffset(Vector2<float>());
    m_category = 0;
    m_unlocks = 0;
}

void CPuzzle::SetPondOffset(const Vector2<float>& offset)
{
    if (offset == m_pondOffset)
        return;
    m_pondOffset = offset;
    Relayout();
    // Load sets the offset before it calls MakePond, so the pond told here is the one already
    // held; the new pond is created with the offset in place.
    Call(Hooks().relayPond, m_pond.Get());
}

// True only when the document supplied the board. On failure the built-in layout is installed, so
// there is a board either way, and `instead` merely ends the warning line.
bool CPuzzle::Load(const std::string& name, const std::string& instead)
{
    Clear();
    m_name = name;
    m_title = name;
    m_par = 0;
    // LoadFallback leaves the difficulty alone, so this default also rates the built-in board, as
    // it does a document without a hint.
    m_difficulty = kDefaultDifficulty;

    // Everything is read into temporaries and installed only once the
    // document has a layout, a start and a goal.
    bool loaded = false;
    CXmlHandle handle;
    std::string reason;
    if (!CXmlNode::LoadFile(handle, "puzzle/" + name, CFileSystem::kLocData, &reason) || !handle.Root())
    {
        if (reason.empty())
            reason = "no document";
    }
    else
    {
        CXmlNode* root = handle.Root();
        // Kept, not said: a puzzle that cannot be played says one line with
        // its reason.
        CNumberReader numbers(*root, CNumberReader::Mode::Keep);
        KnobMap knobs;
        CXmlNode* layout = root->FindPath("layout");
        CXmlNode* home = root->FindPath("home");
        CXmlNode* goal = root->FindPath("goal");
        // Both begin as the previous puzzle's stances and are replaced only if their element
        // exists. Without the tests for a missing home or goal below, an old stance could be
        // installed with the new board.
        CPose start = m_start;
        CPose target = m_goal;
        if (layout)
            for (CXmlNode* knob = layout->FirstChild(); knob; knob = knob->NextSibling())
            {
                if (knob->Name() != "knob")
                    continue;
                const Vector2<int> cell = numbers.Int2(*knob, "position", Vector2<int>(0, 0), 0, kMaxCell);
                CKnob& record = knobs[cell];
                // Two knobs on one cell share a key: the second resets the record, and the board
                // gets a single knob there.
                record = CKnob();
                record.position = Vector2<float>(static_cast<float>(cell.x), static_cast<float>(cell.y));
            }
        // A stance text that does not read would leave the previous puzzle's
        // stance in place: that is no stance of this puzzle.
        if (home)
            start = CPose::Parse(home->GetAttribute("pose"));
        if (goal)
            target = CPose::Parse(goal->GetAttribute("pose"));
        // Only knob positions have gone through the reader so far, so they alone can reject the
        // puzzle by a bad number. The presence tests come before the stance tests, whose messages
        // read from home and goal.
        if (numbers.Failed())
            reason = numbers.Reason();
        else if (!layout)
            reason = "it has no \"layout\"";
        else if (knobs.empty())
            reason = "its \"layout\" has no \"knob\"";
        else if (!home)
            reason = "it has no \"home\"";
        else if (!goal)
            reason = "it has no \"goal\"";
        else if (start.IsNone() || !start.AllDistinct())
            reason = "its \"home\" " + CNumberReader::Quoted(home->GetAttribute("pose")) + " is not a stance";
        else if (target.IsNone() || !target.AllDistinct())
            reason = "its \"goal\" " + CNumberReader::Quoted(goal->GetAttribute("pose")) + " is not a stance";
        else
        {
            // The document is accepted from here on: nothing below rejects it, and trouble with
            // the numbers still to be read is left to Say at the end.
            const std::string& title = root->GetAttribute("title");
            m_title = title.empty() ? name : title;
            m_unlocks = numbers.Int(*root, "unlocks", kDefaultUnlocks, 0, kMaxUnlocks);
            m_category = numbers.Int(*root, "category", 0, 0, kMaxCategory);
            if (CXmlNode* frog = root->FindPath("frog"))
            {
                const std::string& species = frog->GetAttribute("species");
                // A hook that returns true has set the skeleton itself; otherwise the puzzle keeps
                // the species name and loads the skeleton it already holds, if there is one.
                if (!Hooks().loadSpecies || !Hooks().loadSpecies(species))
                {
                    m_species = species;
                    if (m_skeleton)
                        m_skeleton->Load("species/" + species);
                }
            }

            m_knobs = std::move(knobs);
            m_start = start;
            ClearMarks();
            MarkPoseKnobs(target);
            MarkPoseKnobs(start);
            SetGoal(target);
            PlaceSkeleton(start);
            m_redo.clear();
            // The start is the first history entry, not a move: Win counts the moves as the
            // history's size minus one, which is 0 here.
            m_history.assign(1, start);

            m_pondTemplate = "fallback";
            if (CXmlNode* pond = root->FindPath("pond"))
            {
                SetPondOffset(numbers.Float2(*pond, "position", Vector2<float>(0.0f, 0.0f), -kMaxOffset, kMaxOffset));
                const std::string& templateName = pond->GetAttribute("template");
                if (!templateName.empty())
                    m_pondTemplate = templateName;
            }
            MakePond();

            m_instructions.clear();
            m_solution.clear();
            if (CXmlNode* hint = root->FindPath("hint"))
            {
                m_instructions = hint->GetAttribute("instructions");
                m_difficulty = numbers.Float(*hint, "difficulty", kDefaultDifficulty, 0.0f, 1.0f);
                m_par = CountChildren(hint) - 1;
                m_solution.reserve(static_cast<size_t>(std::max(m_par + 1, 0)));
                for (CXmlNode* step = hint->FirstChild(); step; step = step->NextSibling())
                    if (step->Name() == "step")
                        m_solution.push_back(CPose::Parse(step->GetAttribute("pose")));
            }
            // A missing hint leaves par at 0, an empty one gives -1 and a single child gives 0;
            // all three take the default.
            if (m_par < 1)
                m_par = kDefaultPar;
            loaded = true;
            numbers.Say();
        }
    }
    if (!loaded)
    {
        ReportLoad(name, reason, instead);
        LoadFallback();
        m_name = name;
    }

    // The clock starts after the reading and building, so the loading time stays out of the
    // seconds that Win works out.
    m_startTime = CFrameClock::GetTicks();
    m_seconds = 0.0f;
    m_undoCount = 0;
    m_hintsUsed = 0;
    CDictionary* dictionary = CDictionary::Get();
    dictionary->SetText("puz_title", m_title);
    dictionary->SetText("puz_rating", GetRatingText(m_difficulty));
    // Comes last because Clear put the card on its default score, and the history, par and
    // counters now belong to this puzzle.
    UpdateScore();
    return loaded;
}

// Builds a complete puzzle without any document. It clears again because the failed load may have
// been preceded by other state, and it relies on m_name being set, which becomes the title.
void CPuzzle::LoadFallback()
{
    Clear();
    // Five columns by seven rows make 35 knobs. The four corners stay in the map and are only
    // switched off, so a lookup by cell still finds them.
    for (int y = 0; y <= 6; ++y)
        for (int x = 0; x <= 4; ++x)
        {
            CKnob& knob = m_knobs[Vector2<int>(x, y)];
            knob = CKnob();
            knob.position = Vector2<float>(static_cast<float>(x), static_cast<float>(y));
        }
    for (const Vector2<int>& corner : {Vector2<int>(0, 0), Vector2<int>(4, 0), Vector2<int>(0, 6), Vector2<int>(4, 6)})
        m_knobs[corner].enabled = 0;

    // The goal first, so that its knobs are marked rather than the goal of
    // whatever puzzle came before.
    CPose goal;
    // The goal is the two by two block from (1,1) to (2,2), and the start is the same block four
    // rows on, from (1,5) to (2,6). Each foot keeps its place in the block, and neither stance
    // touches a disabled corner.
    goal.SetCell(0, Vector2<int>(1, 1));
    goal.SetCell(1, Vector2<int>(2, 1));
    goal.SetCell(2, Vector2<int>(1, 2));
    goal.SetCell(3, Vector2<int>(2, 2));
    SetGoal(goal);
    m_start = CPose();
    m_start.SetCell(0, Vector2<int>(1, 5));
    m_start.SetCell(1, Vector2<int>(2, 5));
    m_start.SetCell(2, Vector2<int>(1, 6));
    m_start.SetCell(3, Vector2<int>(2, 6));
    ClearMarks();
    MarkPoseKnobs(m_goal);
    MarkPoseKnobs(m_start);

    m_title = m_name;
    m_instructions.clear();
    // There is no stored solution to count, as Clear emptied it, so par cannot be derived here.
    m_par = kDefaultPar;
    m_redo.clear();
    m_history.assign(1, m_start);
    PlaceSkeleton(m_start);
    m_pondTemplate = "fallback";
    MakePond();
}

// Needs m_pondTemplate set beforehand. Without the hook, m_pond keeps whatever it held.
void CPuzzle::MakePond()
{
    if (Hooks().createPond)
        m_pond = Hooks().createPond(m_pondTemplate);
}

void CPuzzle::PlaceSkeleton(CPose pose)
{
    if (CSkeleton* skeleton = GetSkeleton())
        skeleton->SetPose(pose);
}

const char* CPuzzle::GetRatingKey(float difficulty)
{
    const double d = difficulty;
    if (d <= 0.0)
        return "puz_rating0";
    if (d < 1.0 / 3.0)
        return "puz_rating1";
    if (d < 2.0 / 3.0)
        return "puz_rating2";
    return "puz_rating3";
}

std::string CPuzzle::GetRatingText(float difficulty)
{
    return CDictionary::Get()->GetText(GetRatingKey(difficulty));
}

// Fills dictionary texts only and leaves the puzzle's members alone, so a pane can describe a
// puzzle other than the one in play. It shares puz_title and puz_rating with Load, so whichever
// ran last decides what they show.
void CPuzzle::FillInfo(const std::string& name)
{
    CXmlHandle handle;
    CXmlNode::LoadFile(handle, "puzzle/" + name, CFileSystem::kLocData);
    // The root is tested rather than the result of LoadFile: with none, the attributes read as
    // empty and par and difficulty as 0.
    CXmlNode* root = handle.Root();
    CDictionary* dictionary = CDictionary::Get();
    auto attribute = [root](const char* path) -> std::string { return root ? root->GetAttribute(path) : ""; };

    dictionary->SetText("puz_title", attribute("title"));
    CXmlNode* hint = root ? root->FindPath("hint") : nullptr;
    // Unlike Load, which falls back to kDefaultPar, this shows 0 when there is no hint or an empty
    // one.
    const int par = hint ? std::max(CountChildren(hint) - 1, 0) : 0;
    dictionary->SetText("puz_par", std::to_string(par));
    const int best = Hooks().recordMoves ? Hooks().recordMoves(name) : 0;
    // A count of 0 means unsolved, and a missing hook is treated the same way.
    dictionary->SetText("puz_best", best > 0 ? std::to_string(best) : "%puz_unsolved%");
    // Silent: the puzzle's load says what is wrong with its document.
    float difficulty = 0.0f;
    // The default is 0 here, not kDefaultDifficulty as in Load, so a hint without a difficulty is
    // shown as puz_rating0.
    if (hint)
        difficulty = CNumberReader(*hint, CNumberReader::Mode::Keep).Float(*hint, "difficulty", 0.0f, 0.0f, 1.0f);
    dictionary->SetText("puz_rating", GetRatingText(difficulty));
    // The attribute completes the key: a template of "fallback" looks up "pond_fallback". The
    // frog's name and species below are found the same way.
    dictionary->SetText("puz_pond", dictionary->GetText("pond_" + attribute("pond/template")));
    const std::string species = attribute("frog/species");
    dictionary->SetText("puz_frogname", dictionary->GetText("name_" + species));
    dictionary->SetText("puz_species", dictionary->GetText("species_" + species));
}
