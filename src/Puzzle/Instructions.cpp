// The tutorial's step machine; see Instructions.h.
#include "Puzzle/Instructions.h"

#include "Core/Clamped.h"

#include "Core/FileSystem.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/Scheduler.h"
#include "Core/ScopeContext.h"
#include "Core/Warning.h"
#include "Core/XmlNode.h"
#include "Puzzle/Puzzle.h"
#include "Puzzle/Skeleton.h"

#include <algorithm>
#include <cmath>

REGISTER_SINGLETON(CInstructions, "maingame", 50)

namespace
{
constexpr float kPi = 3.14159265358979f;

bool Present(CXmlNode* node, const char* name)
{
    return node->Attributes().find(name) != node->Attributes().end();
}

// The ranges of the document's numbers: what the finger, the clock and the
// blurred picture behind a step can take. Screen angles are degrees, places
// are board cells (the finger's height a few cells at most), times seconds.
constexpr float kMaxAngle = 3600.0f;
constexpr float kMaxPlace = 100.0f;
constexpr float kMaxExtent = 1000.0f;
constexpr float kMaxFingerScale = 1000.0f;
constexpr float kMaxUv = 16.0f;
constexpr float kMaxBlur = 16.0f;
constexpr float kMaxSeconds = 86400.0f;

int64_t Due(int64_t now, float seconds)
{
    return (now + SecondsToMs(seconds)) | 1;
}

template <class F, class... A>
void Call(const F& hook, A&&... args)
{
    if (hook)
        hook(std::forward<A>(args)...);
}

const bool s_connected = (CInstructions::ConnectPuzzle(), true);
} // namespace

void CInstructions::ConnectPuzzle()
{
    CPuzzleHooks& hooks = CPuzzle::Hooks();
    hooks.startInstructions = [](const std::string& name) { CInstructions::Get()->Start(name); };
    hooks.dropInstructions = [] {
        if (CInstructions* tutorial = CInstructions::Exists())
            tutorial->SwapPending();
    };
}

CInstructions::CInstructions() = default;

CInstructions::~CInstructions()
{
    End();
}

void CInstructions::Join()
{
    // A tutorial started again in the same scope keeps its one place in each
    // registry: a second entry would tick it and hand it every tap twice.
    CGame* game = CGame::Get();
    CScheduler* clock = game->GetGlobalContext()->GetOrCreateScheduler();
    CRule<int> interval("interval/animation");
    interval.Load();
    if (!clock->Contains(this))
        ScheduleInScope("global", std::max(interval.value, 1));
    scheduled = true;
    if (!m_joined)
    {
        CControl::Register("maingame", "modal");
        RegisterIn("maingame", m_layer);
        m_joined = true;
    }
}

void CInstructions::BlockPointer(bool blocked)
{
    Call(CPuzzle::Hooks().blockPointer, static_cast<const void*>(this), blocked);
}

bool CInstructions::FlipRunning() const
{
    const CPuzzleHooks& hooks = CPuzzle::Hooks();
    return hooks.flipRunning && hooks.flipRunning();
}

bool CInstructions::FollowFlip()
{
    const int64_t now = CFrameClock::GetTicks();
    if (FlipRunning())
    {
        if (m_heldSince == 0)
        {
            m_heldSince = now | 1;
            // The menu's buttons are the player's to press. A finger that
            // was pressing keeps its press for when the page turns back.
            if (m_modal)
            {
                SetBlocks(false);
                BlockPointer(false);
            }
        }
        return true;
    }
    if (m_heldSince == 0)
        return false;
    const int64_t waited = std::max<int64_t>(now - m_heldSince, 0);
    m_heldSince = 0;
    m_stepStart += waited;
    if (m_stepDue != 0)
        m_stepDue = (m_stepDue + waited) | 1;
    if (m_skipDue != 0)
        m_skipDue = (m_skipDue + waited) | 1;
    if (m_modal)
    {
        SetBlocks(m_stepBlocks);
        BlockPointer(m_stepBlocksPointer);
        // Blocking forgets the buttons held; the finger's press goes on.
        const CPuzzleHooks& hooks = CPuzzle::Hooks();
        if (m_stepBlocksPointer && (m_buttons & CControlEvent::kLeft) && hooks.setPointerButtons)
            hooks.setPointerButtons(CControlEvent::kLeft, true);
    }
    return false;
}

void CInstructions::Start(const std::string& name)
{
    if (m_running)
        return;
    m_step = nullptr;
    m_stepsRun = 0;
    m_stepBlocks = false;
    m_stepBlocksPointer = false;
    std::string reason;
    if (!CXmlNode::LoadFile(m_document, name, CFileSystem::kLocData, &reason) || !m_document.Root())
    {
        // Most puzzles have no tutorial: only one that is there and broken is said.
        if (reason != "missing")
            Warning("no tutorial: " + name + ".xml: " + reason);
        m_document = CXmlHandle();
        return;
    }
    CXmlNode* root = m_document.Root();
    // A number the tutorial cannot take is said once, naming the tutorial.
    CNumberReader numbers(*root);
    m_modal = numbers.Bool(*root, "modal", true);
    m_finger = CFingerLook();
    if (CXmlNode* finger = root->FindPath("finger"))
    {
        m_finger.present = true;
        m_fingerAngle = numbers.Float(*finger, "angle", 0.0f, -kMaxAngle, kMaxAngle);
        const Vector4<float> toAngle = numbers.Float4(*finger, "screen2angle", Vector4<float>(), -kMaxAngle, kMaxAngle);
        m_screenToAngle = Vector2<float>(toAngle.x, toAngle.y);
        // A finger of no size shows the player nothing.
        m_finger.extent = numbers.Rect(*finger, "extent", m_finger.extent, -kMaxExtent, kMaxExtent);
        m_finger.scale = numbers.Float(*finger, "scale", 1.0f, CNumberReader::Above(0.0f), kMaxFingerScale);
        m_finger.uvs = numbers.Float4(*finger, "uvs", m_finger.uvs, -kMaxUv, kMaxUv);
        const std::string& material = finger->GetAttribute("material");
        if (!material.empty())
            m_finger.material = material;
    }
    const std::string& layer = root->GetAttribute("layer");
    const CString wanted = layer.empty() ? CString("cursor") : CString(layer);
    if (m_joined && !(wanted == m_layer))
    {
        UnregisterFrom("maingame", m_layer);
        RegisterIn("maingame", wanted);
    }
    m_layer = wanted;
    if (CXmlNode* steps = root->FindPath("steps"))
        m_step = steps->FirstChild();
    m_stepDue = CFrameClock::GetTicks() | 1;
    if (name == "demo")
        return;
    Join();
    m_running = true;
}

void CInstructions::NextStep()
{
    if (!m_step)
    {
        End();
        return;
    }
    if (!m_running)
        return;
    CXmlNode* step = m_step;
    const CPuzzleHooks& hooks = CPuzzle::Hooks();
    const int64_t now = CFrameClock::GetTicks();
    ++m_stepsRun;
    CNumberReader numbers(*step);

    if (numbers.Bool(*step, "imposter", false))
    {
        if (!m_imposter && hooks.createImposter)
            m_imposter = hooks.createImposter();
        if (m_imposter)
            Call(hooks.setBlur, m_imposter.Get(), numbers.Float(*step, "bluramount", 2.0f, 0.0f, kMaxBlur),
                 numbers.Float(*step, "blurperiod", 2.0f, 0.0f, kMaxSeconds));
    }
    else
        m_imposter.Reset();

    m_pause.Reset();
    if (numbers.Bool(*step, "pause", false))
        if (CGame* game = CGame::Exists())
            m_pause = CPause::Create(game->GetContext("maingame")->GetOrCreateScheduler());

    m_awaitedCommand = step->GetAttribute("advance");

    m_stepStart = now;
    // A negative duration waits for the awaited command; a negative delay
    // (or none) leaves the step unskippable.
    const float duration = numbers.Float(*step, "duration", 0.0f, -kMaxSeconds, kMaxSeconds);
    m_stepDue = duration >= 0.0f ? Due(now, duration) : 0;

    if (m_modal)
    {
        const float delay = numbers.Float(*step, "skippabledelay", -1.0f, -kMaxSeconds, kMaxSeconds);
        const bool skippable = delay >= 0.0f;
        m_skipDue = skippable ? Due(now, delay) : 0;
        m_stepBlocks = skippable;
        m_stepBlocksPointer = !skippable;
        // Behind a page flip the input stays the menu's until it turns back.
        if (m_heldSince == 0)
        {
            BlockPointer(m_stepBlocksPointer);
            SetBlocks(m_stepBlocks);
        }
    }

    if (m_pane)
    {
        m_previousPane = m_pane;
        Call(hooks.closePane, m_previousPane.Get());
        m_pane.Reset();
    }
    if (CXmlNode* pane = step->FindPath("pane"))
        if (hooks.openPane)
            m_pane = hooks.openPane(pane);

    const std::string& pose = step->GetAttribute("pose");
    if (!pose.empty())
        if (CPuzzle* puzzle = CPuzzle::Exists())
        {
            const CPose wanted = CPose::Parse(pose);
            CSkeleton* skeleton = puzzle->GetSkeleton();
            if (skeleton && !wanted.IsNone() && wanted != CPose::FromSkeleton(*skeleton))
            {
                skeleton->SetPose(wanted);
                // A game resumed past the shown hop stands where that hop is
                // no move: the puzzle refuses it, and the frog goes back to
                // the puzzle's stance rather than show one it never took.
                if (!puzzle->CommitMove(*skeleton))
                    skeleton->SetPose(puzzle->GetCurrentPose());
            }
        }

    m_fingerFrom = m_fingerTo;
    if (!step->GetAttribute("finger").empty())
        m_fingerTo = numbers.Float3(*step, "finger", Vector3<float>(), -kMaxPlace, kMaxPlace);
    if (Present(step, "fingershow"))
        m_finger.colour = numbers.Bool(*step, "fingershow", false) ? Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f)
                                                                   : Vector4<float>();
    if (FingerShown())
        MoveFinger(m_fingerFrom);

    m_step = step->NextSibling();
}

void CInstructions::Tick(float)
{
    const CPuzzleHooks& hooks = CPuzzle::Hooks();
    if (m_previousPane)
    {
        const bool moving = hooks.paneAnimating && hooks.paneAnimating(m_previousPane.Get());
        const bool covered = m_pane && hooks.paneProgress && hooks.paneProgress(m_pane.Get()) >= 1.0f;
        if (!moving || covered)
            m_previousPane.Reset();
    }
    if (FollowFlip())
        return;
    while (m_stepDue != 0 && CFrameClock::GetTicks() >= m_stepDue)
        NextStep();
    if (!m_running || !FingerShown())
        return;
    const int64_t now = CFrameClock::GetTicks();
    const float t = m_stepDue > m_stepStart ? static_cast<float>(now - m_stepStart) / static_cast<float>(m_stepDue - m_stepStart)
                                            : 1.0f;
    const float c = std::clamp(t, 0.0f, 1.0f);
    const float s = c * c * (3.0f - 2.0f * c);
    const Vector3<float> d = m_fingerTo - m_fingerFrom;
    Vector3<float> p = m_fingerFrom + d * s;
    const Vector2<float> n = d.y - d.x > 0.0f ? Vector2<float>(-d.y, d.x) : Vector2<float>(d.y, -d.x);
    const float b = 1.0f - std::cos(2.0f * kPi * t);
    p.x += 0.05f * b * n.x;
    p.y += 0.05f * b * n.y;
    MoveFinger(p);
}

void CInstructions::SetFinger(const Vector3<float>& p)
{
    const float r = m_fingerAngle + p.x * m_screenToAngle.x + p.y * m_screenToAngle.y;
    const Vector2<float> view(p.x, p.y);
    const Vector2<float> q = CPuzzle::Hooks().viewToScreen ? CPuzzle::Hooks().viewToScreen(view) : view;
    m_finger.height = p.z;
    const float k = p.z + 0.1f;
    m_finger.position = q + Vector2<float>(8.0f * k, -16.0f * k);
    m_finger.rotation = r + 2.0f * k;
    m_finger.shadowPosition = q + Vector2<float>(-8.0f * k, 16.0f * k);
    m_finger.shadowRotation = r - 2.0f * k;
    m_fingerPoint = q;
    m_fingerView = view;
}

void CInstructions::MoveFinger(const Vector3<float>& p)
{
    SetFinger(p);
    const CPuzzleHooks& hooks = CPuzzle::Hooks();
    const bool down = p.z <= 0.0f;
    const uint8_t buttons = hooks.pointerButtons ? hooks.pointerButtons() : m_buttons;
    const bool held = (buttons & CControlEvent::kLeft) != 0;
    int32_t type = CControlEvent::kMove;
    uint8_t changed = 0;
    Call(hooks.setPointerPosition, m_fingerPoint);
    if (held != down)
    {
        type = down ? CControlEvent::kPress : CControlEvent::kRelease;
        changed = CControlEvent::kLeft;
        if (hooks.setPointerButtons)
            hooks.setPointerButtons(CControlEvent::kLeft, down);
        m_buttons = down ? (m_buttons | CControlEvent::kLeft) : (m_buttons & ~CControlEvent::kLeft);
    }
    const uint8_t now = hooks.pointerButtons ? hooks.pointerButtons() : m_buttons;
    if (CGame* game = CGame::Exists())
        game->PostEvent(CControlEvent::Pointer(type, m_fingerPoint.x, m_fingerPoint.y, now, changed));
}

bool CInstructions::IsStill()
{
    if (m_running && FlipRunning())
        return m_shownHeld;
    if (m_shownHeld)
        return false;
    const CPuzzleHooks& hooks = CPuzzle::Hooks();
    if ((m_running && FingerShown() && m_finger.present) || !hooks.paneSettled)
        return false;
    if (m_pane.Get() != m_shownPane || m_previousPane.Get() != m_shownPreviousPane)
        return false;
    for (CBase* pane : {m_previousPane.Get(), m_pane.Get()})
        if (pane && !hooks.paneSettled(pane))
            return false;
    return true;
}

void CInstructions::Draw()
{
    // Behind a page flip the tutorial is hidden: its layer lies over the
    // flip's, and would cover the menu.
    m_shownHeld = m_running && FlipRunning();
    m_fingerDrawn = false;
    if (m_shownHeld)
    {
        m_shownPane = nullptr;
        m_shownPreviousPane = nullptr;
        return;
    }
    const CPuzzleHooks& hooks = CPuzzle::Hooks();
    m_shownPane = m_pane.Get();
    m_shownPreviousPane = m_previousPane.Get();
    if (m_previousPane)
        Call(hooks.drawPane, m_previousPane.Get());
    if (m_pane)
        Call(hooks.drawPane, m_pane.Get());
    if (m_running && FingerShown() && m_finger.present)
    {
        Call(hooks.drawFinger, m_finger);
        m_fingerDrawn = true;
    }
}

bool CInstructions::OnTap(const CControlEvent&)
{
    if (!m_running)
        return false;
    // A tap on a page over the tutorial is the page's.
    if (FollowFlip())
        return false;
    if (m_skipDue != 0 && CFrameClock::GetTicks() >= m_skipDue)
        NextStep();
    return true;
}

bool CInstructions::OnEvent(const CControlEvent& e)
{
    if (m_running && !m_awaitedCommand.empty() && m_awaitedCommand == e.command.name)
    {
        // Behind a page flip the step ends as the page turns back.
        if (FollowFlip())
            m_stepDue = CFrameClock::GetTicks() | 1;
        else
            NextStep();
    }
    return false;
}

void CInstructions::End()
{
    const bool wasRunning = m_running;
    if (m_running)
    {
        // The receiver and the drawing keep their entries (see Join); the
        // tutorial is no longer ticked, and hears and draws nothing.
        scheduled = false;
        m_running = false;
    }
    m_imposter.Reset();
    m_pause.Reset();
    m_step = nullptr;
    m_document = CXmlHandle();
    m_pane.Reset();
    m_previousPane.Reset();
    m_stepDue = 0;
    m_heldSince = 0;
    m_stepBlocks = false;
    m_stepBlocksPointer = false;
    m_finger.colour = Vector4<float>(1.0f, 1.0f, 1.0f, 0.0f);
    if (wasRunning || m_buttons)
    {
        // The demonstration lets go of the board, and the player's own
        // touches come back.
        MoveFinger(Vector3<float>(m_fingerView.x, m_fingerView.y, 1.0f));
        SetBlocks(false);
        BlockPointer(false);
    }
}

void CInstructions::SwapPending()
{
    if (!m_running)
        return;
    if (m_pane)
    {
        m_previousPane = m_pane;
        Call(CPuzzle::Hooks().closePane, m_previousPane.Get());
        m_pane.Reset();
    }
    m_step = nullptr;
}
