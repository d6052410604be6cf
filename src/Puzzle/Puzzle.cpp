// The puzzle being played; see Puzzle.h.
#include "Puzzle/Puzzle.h"

#include "Core/Clamped.h"
#include "Core/Delay.h"
#include "Core/Dictionary.h"
#include "Core/FileSystem.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/Preferences.h"
#include "Core/Rule.h"
#include "Core/Rules.h"
#include "Core/StringUtil.h"
#include "Core/Warning.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"
#include "Puzzle/MoveMap.h"
#include "Puzzle/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

REGISTER_SINGLETON(CPuzzle, "maingame", 50)

namespace
{
// Rules are read where they are used, so a reloaded rules document counts.
float CloseEnough()
{
    return CRules::Get()->FindFloat("puzzle/closeenough");
}

template <class F, class... A>
void Call(const F& hook, A&&... args)
{
    if (hook)
        hook(std::forward<A>(args)...);
}

// "x,y" as decimal integers; a missing y equals x.
Vector2<int> ReadCell(const std::string& text)
{
    const char* first = StringGetField(text, 0);
    const int x = first ? ParseDecimalInt(first) : 0;
    const char* second = StringGetField(text, 1);
    return Vector2<int>(x, second ? ParseDecimalInt(second) : x);
}

// "x,y" as floats; a missing y equals x; empty gives (0, 0).
Vector2<float> ReadPoint(const std::string& text)
{
    const char* first = StringGetField(text, 0);
    const float x = first ? ParseDecimalFloat(first) : 0.0f;
    const char* second = StringGetField(text, 1);
    return Vector2<float>(x, second ? ParseDecimalFloat(second) : x);
}

int CountChildren(CXmlNode* node)
{
    int count = 0;
    for (CXmlNode* child = node ? node->FirstChild() : nullptr; child; child = child->NextSibling())
        ++count;
    return count;
}

// Defers leaving the game to the next tick of the "global" clock, after the
// delivery of the command that asked for it has returned.
class CLeaveGame : public CCallback
{
public:
    void Invoke() override
    {
        if (CGame* game = CGame::Exists())
            game->PopMode();
    }
};

void ReportLoad(const std::string& name, const std::string& reason)
{
    Warning("puzzle/" + name + ".xml: " + reason + "; playing the built-in layout");
}
} // namespace

CPuzzleHooks& CPuzzle::Hooks()
{
    static CPuzzleHooks hooks;
    return hooks;
}

CPuzzle::CPuzzle() = default;

CPuzzle::~CPuzzle() = default;

CBase* CPuzzle::Init()
{
    RegisterId("puzzle");
    return this;
}

CSkeleton* CPuzzle::GetSkeleton()
{
    if (!m_skeleton)
    {
        m_skeleton = CSkeleton::Create("species/" + m_species);
        m_skeleton->Attach();
    }
    return m_skeleton.Get();
}

void CPuzzle::SetSkeleton(CSkeleton* skeleton)
{
    m_skeleton = skeleton;
}

// --- Loading -----------------------------------------------------------------

void CPuzzle::Clear()
{
    const CPuzzleHooks& hooks = Hooks();
    m_solution.clear();
    m_solutionProgress = 0;
    ++m_changeCounter;
    Call(hooks.stopReplay);
    Call(hooks.stopPetalGun);
    Call(hooks.defaultScore);
    Call(hooks.cancelTongue);
    Call(hooks.setActionEnabled, "back", false);
    Call(hooks.setActionEnabled, "redo", false);
    m_knobs.clear();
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
    Call(Hooks().relayPond, m_pond.Get());
}

bool CPuzzle::Load(const std::string& name)
{
    Clear();
    m_name = name;
    m_title = name;
    m_par = 0;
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
        KnobMap knobs;
        CXmlNode* layout = root->FindPath("layout");
        CXmlNode* home = root->FindPath("home");
        CXmlNode* goal = root->FindPath("goal");
        CPose start = m_start;
        CPose target = m_goal;
        if (layout)
            for (CXmlNode* knob = layout->FirstChild(); knob; knob = knob->NextSibling())
            {
                if (knob->Name() != "knob")
                    continue;
                const Vector2<int> cell = ReadCell(knob->GetAttribute("position"));
                CKnob& record = knobs[cell];
                record = CKnob();
                record.position = Vector2<float>(static_cast<float>(cell.x), static_cast<float>(cell.y));
            }
        // A stance text that does not read would leave the previous puzzle's
        // stance in place: that is no stance of this puzzle.
        if (home)
            start = CPose::Parse(home->GetAttribute("pose"));
        if (goal)
            target = CPose::Parse(goal->GetAttribute("pose"));
        if (!layout)
            reason = "it has no \"layout\"";
        else if (!home)
            reason = "it has no \"home\"";
        else if (!goal)
            reason = "it has no \"goal\"";
        else if (start.IsNone() || !start.AllDistinct())
            reason = "its \"home\" is not a stance";
        else if (target.IsNone() || !target.AllDistinct())
            reason = "its \"goal\" is not a stance";
        else
        {
            const std::string& title = root->GetAttribute("title");
            m_title = title.empty() ? name : title;
            const std::string& unlocks = root->GetAttribute("unlocks");
            m_unlocks = unlocks.empty() ? kDefaultUnlocks : ParseDecimalInt(unlocks.c_str());
            m_category = ParseDecimalInt(root->GetAttribute("category").c_str());
            if (CXmlNode* frog = root->FindPath("frog"))
            {
                const std::string& species = frog->GetAttribute("species");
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
            m_history.assign(1, start);

            m_pondTemplate = "fallback";
            if (CXmlNode* pond = root->FindPath("pond"))
            {
                SetPondOffset(ReadPoint(pond->GetAttribute("position")));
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
                const std::string& difficulty = hint->GetAttribute("difficulty");
                m_difficulty = difficulty.empty() ? kDefaultDifficulty : ParseDecimalFloat(difficulty.c_str());
                m_par = CountChildren(hint) - 1;
                m_solution.reserve(static_cast<size_t>(std::max(m_par + 1, 0)));
                for (CXmlNode* step = hint->FirstChild(); step; step = step->NextSibling())
                    if (step->Name() == "step")
                        m_solution.push_back(CPose::Parse(step->GetAttribute("pose")));
            }
            if (m_par < 1)
                m_par = kDefaultPar;
            loaded = true;
        }
    }
    if (!loaded)
    {
        ReportLoad(name, reason);
        LoadFallback();
        m_name = name;
    }

    m_startTime = CFrameClock::GetTicks();
    m_seconds = 0.0f;
    m_undoCount = 0;
    m_hintsUsed = 0;
    CDictionary* dictionary = CDictionary::Get();
    dictionary->SetText("puz_title", m_title);
    dictionary->SetText("puz_rating", GetRatingText(m_difficulty));
    UpdateScore();
    return loaded;
}

void CPuzzle::LoadFallback()
{
    Clear();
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
    m_par = kDefaultPar;
    m_redo.clear();
    m_history.assign(1, m_start);
    PlaceSkeleton(m_start);
    m_pondTemplate = "fallback";
    MakePond();
}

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

void CPuzzle::FillInfo(const std::string& name)
{
    CXmlHandle handle;
    CXmlNode::LoadFile(handle, "puzzle/" + name, CFileSystem::kLocData);
    CXmlNode* root = handle.Root();
    CDictionary* dictionary = CDictionary::Get();
    auto attribute = [root](const char* path) -> std::string { return root ? root->GetAttribute(path) : ""; };

    dictionary->SetText("puz_title", attribute("title"));
    CXmlNode* hint = root ? root->FindPath("hint") : nullptr;
    const int par = hint ? std::max(CountChildren(hint) - 1, 0) : 0;
    dictionary->SetText("puz_par", std::to_string(par));
    const int best = Hooks().recordMoves ? Hooks().recordMoves(name) : 0;
    dictionary->SetText("puz_best", best > 0 ? std::to_string(best) : "%puz_unsolved%");
    const std::string difficulty = attribute("hint/difficulty");
    dictionary->SetText("puz_rating", GetRatingText(difficulty.empty() ? 0.0f : ParseDecimalFloat(difficulty.c_str())));
    dictionary->SetText("puz_pond", dictionary->GetText("pond_" + attribute("pond/template")));
    const std::string species = attribute("frog/species");
    dictionary->SetText("puz_frogname", dictionary->GetText("name_" + species));
    dictionary->SetText("puz_species", dictionary->GetText("species_" + species));
}

// --- Board -------------------------------------------------------------------

const CPuzzle::CKnob* CPuzzle::FindKnobNear(const Vector2<float>& point) const
{
    const float close = CloseEnough();
    const float limit = close * close;
    for (const auto& [cell, knob] : m_knobs)
    {
        if (!knob.enabled)
            continue;
        const Vector2<float> d = knob.position - point;
        if (d.Dot(d) < limit)
            return &knob;
    }
    return nullptr;
}

const CPuzzle::CKnob* CPuzzle::FindKnob(const Vector2<int>& cell) const
{
    const auto it = m_knobs.find(cell);
    return it == m_knobs.end() ? nullptr : &it->second;
}

bool CPuzzle::AllFeetOnKnobs(CPose pose) const
{
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        const CKnob* knob = FindKnob(pose.GetCell(foot));
        if (!knob || !knob->enabled)
            return false;
    }
    return true;
}

void CPuzzle::MarkPoseKnobs(CPose pose)
{
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        const auto it = m_knobs.find(pose.GetCell(foot));
        if (it != m_knobs.end())
            it->second.stanceMark = 1;
    }
    m_solutionProgress = 0;
    ++m_changeCounter;
}

void CPuzzle::ClearMarks()
{
    for (auto& entry : m_knobs)
    {
        entry.second.stanceMark = 0;
        entry.second.secondMark = 0;
        entry.second.thirdMark = 0;
    }
    m_solutionProgress = 0;
    ++m_changeCounter;
}

void CPuzzle::SetGoal(CPose goal)
{
    m_goal = goal;
    m_solutionProgress = 0;
    ++m_changeCounter;
}

// --- Moves -------------------------------------------------------------------

CPose CPuzzle::GetCurrentPose() const
{
    return m_history.empty() ? m_start : m_history.back();
}

bool CPuzzle::IsSolved() const
{
    return GetCurrentPose() == m_goal || (!m_redo.empty() && m_redo.front() == m_goal);
}

bool CPuzzle::IsLegalStep(CPose from, CPose to) const
{
    const int foot = CPose::MovedCell(from, to);
    if (foot < 0 || !to.AllDistinct() || !AllFeetOnKnobs(to))
        return false;
    const CMoveMap* table = CMoveMap::Get();
    if (!table->IsEmpty() && !table->HasPose(to))
        return false;
    std::vector<Vector2<float>> cells;
    table->GetReachableCells(from, foot, cells);
    const Vector2<int> target = to.GetCell(static_cast<unsigned>(foot));
    const Vector2<float> wanted(static_cast<float>(target.x), static_cast<float>(target.y));
    // The first cell is the foot's own: staying put is no step.
    return std::find(cells.begin() + (cells.empty() ? 0 : 1), cells.end(), wanted) != cells.end();
}

bool CPuzzle::CommitMove(CSkeleton& skeleton)
{
    if (m_knobs.empty())
        return false;
    // The knob under each foot first; nothing moves unless all are found and
    // the stance they make is one step from the current one.
    std::vector<const CKnob*> found;
    CPose pose;
    for (int j = 0; j < skeleton.GetJointCount(); ++j)
    {
        const CJoint* joint = skeleton.GetJointConst(j);
        if (!joint->draggable)
            continue;
        const CKnob* knob = FindKnobNear(joint->position);
        if (!knob)
            return false;
        found.push_back(knob);
    }
    {
        size_t i = 0;
        for (int j = 0; j < skeleton.GetJointCount() && i < found.size(); ++j)
        {
            const CJoint* joint = skeleton.GetJointConst(j);
            if (!joint->draggable)
                continue;
            if (static_cast<unsigned>(j) < CPose::kFeet)
                pose.SetCell(static_cast<unsigned>(j),
                             Vector2<int>(static_cast<int>(found[i]->position.x + 0.5f),
                                          static_cast<int>(found[i]->position.y + 0.5f)));
            ++i;
        }
    }
    const CPose current = GetCurrentPose();
    if (pose != current && !IsLegalStep(current, pose))
        return false;

    size_t i = 0;
    for (int j = 0; j < skeleton.GetJointCount() && i < found.size(); ++j)
    {
        CJoint* joint = skeleton.GetJoint(j);
        if (!joint->draggable)
            continue;
        joint->position = joint->settled = found[i++]->position;
        joint->PushPosition();
    }
    const CPose read = CPose::FromSkeleton(skeleton);
    const bool wasGoal = GetCurrentPose() == m_goal;
    Record(read);
    if (read == m_goal && !wasGoal)
        Win();
    // The splash where the moving foot lands on its goal cell.
    const int moving = skeleton.GetHeldJoint();
    if (const CJoint* joint = skeleton.GetJointConst(moving))
    {
        const Vector2<int> at(static_cast<int>(joint->position.x + 0.5f), static_cast<int>(joint->position.y + 0.5f));
        if (joint->id >= 0 && at == m_goal.GetCell(static_cast<unsigned>(joint->id)))
            Call(Hooks().splash, joint->position);
    }
    return true;
}

bool CPuzzle::CommitPose(CPose pose)
{
    const CPose current = GetCurrentPose();
    if (pose != current && !IsLegalStep(current, pose))
        return false;
    if (pose == current && !AllFeetOnKnobs(pose))
        return false;
    const bool wasGoal = current == m_goal;
    Record(pose);
    if (pose == m_goal && !wasGoal)
        Win();
    return true;
}

void CPuzzle::Record(CPose pose)
{
    if (!m_history.empty() && m_history.back() == pose)
    {
        // Nothing new: the lists stand as they are.
    }
    else if (!m_redo.empty() && m_redo.back() == pose)
    {
        m_history.push_back(pose);
        m_redo.pop_back();
    }
    else if (m_history.size() > 1 && m_history[m_history.size() - 2] == pose)
    {
        m_redo.push_back(m_history.back());
        m_history.pop_back();
    }
    else
    {
        m_redo.clear();
        m_history.push_back(pose);
    }
    UpdateScore();
    UpdateButtons();
}

void CPuzzle::UpdateButtons()
{
    Call(Hooks().setActionEnabled, "back", m_history.size() >= 2);
    Call(Hooks().setActionEnabled, "redo", !m_redo.empty());
}

void CPuzzle::UpdateScore()
{
    Call(Hooks().updateScore);
}

CPose CPuzzle::Undo()
{
    if (m_history.size() < 2)
        return m_start;
    if (GetCurrentPose() == m_goal)
    {
        Call(Hooks().setActionEnabled, "redo", false);
        Call(Hooks().setActionEnabled, "back", false);
        return GetCurrentPose();
    }
    m_redo.push_back(m_history.back());
    m_history.pop_back();
    UpdateScore();
    ++m_undoCount;
    Call(Hooks().setActionEnabled, "redo", true);
    Call(Hooks().setActionEnabled, "back", m_history.size() > 1);
    return GetCurrentPose();
}

CPose CPuzzle::Redo()
{
    if (!m_redo.empty())
    {
        m_history.push_back(m_redo.back());
        m_redo.pop_back();
        UpdateScore();
    }
    Call(Hooks().setActionEnabled, "back", true);
    Call(Hooks().setActionEnabled, "redo", !m_redo.empty());
    return GetCurrentPose();
}

void CPuzzle::Rewind()
{
    while (m_history.size() > 1)
    {
        m_redo.push_back(m_history.back());
        m_history.pop_back();
    }
    PlaceSkeleton(m_start);
    Call(Hooks().dropFoot);
    Call(Hooks().cancelTongue);
    Call(Hooks().placeFlyOffscreen);
    Call(Hooks().defaultScore);
}

void CPuzzle::Win()
{
    const CPuzzleHooks& hooks = Hooks();
    m_seconds = static_cast<float>(CFrameClock::GetTicks() - m_startTime) * 0.001f;
    UpdateScore();
    Call(hooks.throwTongue);
    CPuzzleResult result;
    result.score = hooks.currentScore ? hooks.currentScore() : 0.0f;
    result.moves = static_cast<int>(m_history.size()) - 1;
    result.undos = m_undoCount;
    result.hints = m_hintsUsed;
    result.seconds = m_seconds;
    Call(hooks.recordResult, m_name, result, m_unlocks);
    Call(hooks.setActionEnabled, "back", false);
    Call(hooks.setActionEnabled, "redo", false);
    Call(hooks.dropInstructions);
    Call(hooks.winReward);
}

void CPuzzle::Reset()
{
    // Undo refuses to leave the goal; on a won puzzle the path goes onto the
    // redo list uncounted, as for a replay, so the reset always ends.
    if (GetCurrentPose() == m_goal)
        while (m_history.size() > 1)
        {
            m_redo.push_back(m_history.back());
            m_history.pop_back();
        }
    while (m_history.size() > 1)
        Undo();
    PlaceSkeleton(m_start);
    Call(Hooks().dropFoot);
    UpdateScore();
    UpdateButtons();
    if (Hooks().hasFlipPane && Hooks().hasFlipPane())
    {
        Call(Hooks().resetPane);
        Call(Hooks().setFlipElement, "abandon", m_instructions.empty());
        Call(Hooks().setFlipElement, "reset", false);
    }
}

int CPuzzle::EstimateMovesLeft() const
{
    if (m_history.empty() || m_history.back() == m_goal)
        return 0;
    const CPose current = m_history.back();
    int differ = 0;
    float sumA = 0.0f, sumB = 0.0f;
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
    {
        const Vector2<int> a = current.GetCell(foot);
        const Vector2<int> b = m_goal.GetCell(foot);
        if (a == b)
            continue;
        ++differ;
        const Vector2<int> d = b - a;
        const float distance = std::sqrt(static_cast<float>(d.x * d.x + d.y * d.y));
        (foot < 2 ? sumA : sumB) += distance;
    }
    CRule<Vector3<float>> metric("puzzle/distancemetric");
    metric.Load();
    const Vector3<float>& m = metric.value;
    // The metric comes from the rules: a damaged one (not a number, or far
    // out of range) must not make the estimate's conversion undefined.
    const int estimate = ClampedInt(m.x + m.y * sumA + m.z * sumB + 0.5f);
    return std::min(estimate, differ);
}

// --- Saving ------------------------------------------------------------------

void CPuzzle::SaveState()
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
    preferences->Save();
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
        Call(Hooks().resetFly);
    }
    if (!good)
        restored.assign(1, m_start);
    m_history = std::move(restored);
    PlaceSkeleton(GetCurrentPose());
    UpdateButtons();
    UpdateScore();
    m_startTime = CFrameClock::GetTicks();
}

void CPuzzle::Update(float)
{
    Begin();
}

void CPuzzle::Begin()
{
    const CPuzzleHooks& hooks = Hooks();
    if (!m_instructions.empty())
        Call(hooks.startInstructions, m_instructions);
    else if (hooks.puzzleCount && hooks.puzzleCount() < 20)
        Call(hooks.showRating, GetRatingText(m_difficulty));
    if (m_pond)
        Call(hooks.playPondMusic, m_pond.Get());
    m_startTime = CFrameClock::GetTicks();
    scheduled = false;
}

// --- Commands and views --------------------------------------------------------

bool CPuzzle::OnCommand(const CControlEvent& e)
{
    return OnMessage(e);
}

bool CPuzzle::OnMessage(const CControlEvent& e)
{
    const std::string name = e.command.name;
    if (name == "ingame")
    {
        ShowInGameMenu();
        return true;
    }
    if (name == "_abandon")
    {
        const int64_t now = CFrameClock::GetTicks();
        if (now - m_lastAbandon >= kAbandonGuardMs)
        {
            m_lastAbandon = now;
            CRefPtr<CCallback> leave(new CLeaveGame);
            CDelay::Get()->Add(0, leave.Get());
            Call(Hooks().finishFlip);
            Call(Hooks().setFlipVertices, 1, std::vector<CEmbossPoint>());
        }
        return true;
    }
    if (name == "_reset")
        Reset();
    else if (name == "_losefocus")
        SaveState();
    else if (name == "_appactive" && std::string(e.command.value) == "lost")
        SaveState();
    return false;
}

void CPuzzle::ShowInGameMenu()
{
    const CPuzzleHooks& hooks = Hooks();
    UpdateScore();
    // With no menu page to turn to, the menu's way out is taken at once:
    // back to the front end, the game in progress kept.
    if (!hooks.startFlip)
    {
        SaveState();
        CControlEvent abandon = CControlEvent::Command("_abandon", "");
        OnMessage(abandon);
        return;
    }
    if (GetCurrentPose() == m_goal)
    {
        const bool shown = hooks.startFlip && hooks.startFlip("wingame");
        const std::string next = hooks.nameAfter ? hooks.nameAfter(m_name) : std::string();
        Call(hooks.setFlipLoader, next);
        if (shown && next.empty())
            Call(hooks.setFlipElement, "_abandon", false);
        return;
    }
    const bool shown = hooks.startFlip && hooks.startFlip("ingame");
    if (shown)
    {
        Call(hooks.setFlipElement, "abandon", m_history.size() == 1 && m_instructions.empty());
        Call(hooks.setFlipElement, "reset", m_history.size() != 1);
    }
    ShowOverlay(0);
}

void CPuzzle::ShowOverlay(int picture)
{
    std::vector<CEmbossPoint> points;
    if (CRules::Get()->FindFloat("ui/embossheight") > 0.0f)
        Call(Hooks().gatherEmboss, points);
    Call(Hooks().setFlipVertices, picture, points);
}

void CPuzzle::Relayout()
{
    Call(Hooks().relayout, m_pondOffset);
}
