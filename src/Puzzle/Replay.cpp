// The replay of a won puzzle; see Replay.h.
#include "Puzzle/Replay.h"

#include "Core/Game.h"
#include "Core/HashName.h"
#include "Core/Rule.h"
#include "Core/Rules.h"
#include "Core/ScopeContext.h"
#include "Core/Scheduler.h"
#include "Puzzle/Puzzle.h"
#include "Puzzle/Skeleton.h"

#include <algorithm>

REGISTER_SINGLETON(CReplay, "maingame", 50)

namespace
{
float RuleFloat(const char* key)
{
    return CRules::Get()->FindFloat(key);
}

// progress += dt / length, a length of 0 or less passing at once.
float Advance(float progress, float seconds, float length)
{
    return length > 0.0f ? progress + seconds / length : 1.0f;
}

template <class F, class... A>
void Call(const F& hook, A&&... args)
{
    if (hook)
        hook(std::forward<A>(args)...);
}
const bool s_connected = (CReplay::ConnectPuzzle(), true);
} // namespace

void CReplay::ConnectPuzzle()
{
    CPuzzle::Hooks().stopReplay = [] {
        if (CReplay* replay = CReplay::Exists())
            replay->Stop();
    };
}

CReplay::CReplay() = default;

CReplay::~CReplay()
{
    // However the scope ends, the player's pointer is given back.
    BlockPointer(false);
}

CBase* CReplay::Init()
{
    CControl::Register("maingame", "game");
    return this;
}

void CReplay::BlockPointer(bool blocked)
{
    if (m_blocking == blocked)
        return;
    m_blocking = blocked;
    Call(CPuzzle::Hooks().blockPointer, static_cast<const void*>(this), blocked);
}

void CReplay::Join()
{
    CGame* game = CGame::Get();
    CRule<int> interval("interval/animation");
    interval.Load();
    // Ended and offered again before the scheduler dropped the old entry:
    // the entry is taken up again rather than doubled.
    if (!game->GetGlobalContext()->GetOrCreateScheduler()->Contains(this))
        ScheduleInScope("global", std::max(interval.value, 1));
    scheduled = true;
    if (!m_drawn)
    {
        RegisterIn("maingame", "replay");
        m_drawn = true;
    }
}

void CReplay::Leave()
{
    scheduled = false;
    if (m_drawn)
    {
        UnregisterFrom("maingame", "replay");
        m_drawn = false;
    }
    if (m_preplay)
    {
        UnregisterFrom("maingame", "preplay");
        m_preplay = false;
    }
}

bool CReplay::OnCommand(const CControlEvent& e)
{
    if (e.IsCommand("ingame"))
    {
        Skip();
        return false;
    }
    // The win turned the undo and redo buttons off, and the replay walks
    // the puzzle's own history: the keys for them would take a replayed
    // move back and end the replay with the won frog halfway through its
    // solution, neither replayed nor won.
    if (m_state >= kCapturing && (e.IsCommand("back") || e.IsCommand("redo")))
        return true;
    return Begin(e);
}

bool CReplay::Begin(const CControlEvent& e)
{
    if (!e.IsCommand("petalsthrown") || m_state != kIdle)
        return false;
    const CPuzzle* puzzle = CPuzzle::Exists();
    if (!puzzle || puzzle->GetCurrentPose() != puzzle->GetGoal())
        return false;
    m_look = CReplayLook();
    m_look.buttonRadius = RuleFloat("replay/buttonradius");
    m_look.buttonPosition = ButtonPosition();
    m_brightness = 0.0f;
    m_progress = 0.0f;
    Join();
    m_state = kOffering;
    return false;
}

Vector2<float> CReplay::ButtonPosition()
{
    CRule<Vector2<float>> position("replay/buttonposition");
    position.Load();
    return CPuzzle::Hooks().ScreenCorner(position.value);
}

bool CReplay::OnTheButton(const CControlEvent& e) const
{
    if (m_state != kOffering)
        return false;
    const Vector2<float> d = Vector2<float>(e.pointer.x, e.pointer.y) - ButtonPosition();
    return d.Dot(d) < m_look.buttonRadius * m_look.buttonRadius;
}

bool CReplay::OnLeftDown(const CControlEvent& e)
{
    return OnTheButton(e);
}

bool CReplay::OnButton(const CControlEvent& e)
{
    if (!OnTheButton(e))
        return false;
    Setup();
    return true;
}

void CReplay::Setup()
{
    const CPuzzleHooks& hooks = CPuzzle::Hooks();
    CPuzzle* puzzle = CPuzzle::Exists();
    if (!puzzle)
        return;
    // The picture comes from the petals' impostor; a screen side that has
    // one but cannot capture now leaves the button as it is.
    if (hooks.captureReplay && !hooks.captureReplay())
        return;
    puzzle->Rewind();
    m_expected = puzzle->GetCurrentPose();
    m_progress = 0.0f;
    const Vector2<float> size = hooks.viewSize ? hooks.viewSize() : Vector2<float>();
    m_look.width = size.x;
    m_look.edgeHeight = RuleFloat("replay/edgeheight");
    m_look.picture = false;
    m_look.wipe = Vector4<float>();
    if (!m_preplay)
    {
        RegisterIn("maingame", "preplay");
        m_preplay = true;
    }
    m_pause.Reset();
    if (CGame* game = CGame::Exists())
        m_pause = CPause::Create(game->GetContext("maingame")->GetOrCreateScheduler());
    BlockPointer(true);
    m_state = kCapturing;
}

void CReplay::Tick(float seconds)
{
    const CPuzzleHooks& hooks = CPuzzle::Hooks();
    CPuzzle* puzzle = CPuzzle::Exists();
    if (!puzzle)
    {
        Stop();
        return;
    }
    const Vector2<float> size = hooks.viewSize ? hooks.viewSize() : Vector2<float>();
    switch (m_state)
    {
    case kIdle:
        break;
    case kOffering:
    {
        const float delay = RuleFloat("replay/clickabledelay");
        m_progress = Advance(m_progress, seconds, delay);
        const float most = RuleFloat("replay/buttonmax");
        m_brightness = std::min(most, 2.0f * most * m_progress - most);
        break;
    }
    case kCapturing:
    {
        // The picture is waited for, but not for ever: without it the
        // replay goes on unwiped.
        // A screen side that takes no picture is not waited for at all.
        m_progress += seconds;
        const bool ready = hooks.replayPictureReady && hooks.replayPictureReady();
        if (!ready && hooks.captureReplay && m_progress < kCaptureWaitSeconds)
            break;
        m_look.picture = ready;
        m_state = kWipe;
        m_progress = 0.0f;
        m_look.wipe = Vector4<float>();
        m_look.colour = Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f);
        m_brightness = RuleFloat("replay/buttonpress");
        if (m_preplay)
        {
            UnregisterFrom("maingame", "preplay");
            m_preplay = false;
        }
        break;
    }
    case kWipe:
    {
        m_progress = Advance(m_progress, seconds, RuleFloat("replay/wipetime"));
        const float p = std::min(m_progress, 1.0f);
        const float s = p * p * (3.0f - 2.0f * p);
        m_look.width = size.x;
        m_look.wipe = Vector4<float>(0.0f, 0.0f, size.x, size.y * s);
        m_look.wipeUv = Vector4<float>(0.0f, 0.0f, 1.0f, s);
        m_look.edgeY = size.y * s;
        if (m_progress >= 1.0f)
        {
            m_state = kCrossFade;
            m_progress = 0.0f;
            Call(hooks.stopPetalGun);
            if (hooks.showOverlayLayer && hooks.showOverlayLayer(false))
                if (CGame* game = CGame::Exists())
                    game->PostCommand("replaying");
        }
        break;
    }
    case kCrossFade:
    {
        m_progress = Advance(m_progress, seconds, RuleFloat("replay/crossfadetime"));
        const float p = std::min(m_progress, 1.0f);
        m_brightness = RuleFloat("replay/buttonpress") * (1.0f - p);
        m_look.colour = Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f - p);
        if (m_progress >= 1.0f)
        {
            m_state = kBeginDelay;
            m_progress = 0.0f;
            m_brightness = 0.0f;
            m_look.picture = false;
            Call(hooks.releaseReplayPicture);
        }
        break;
    }
    case kBeginDelay:
        m_pause.Reset();
        m_progress = Advance(m_progress, seconds, RuleFloat("replay/begindelay"));
        if (m_progress >= 1.0f)
        {
            m_state = kStepping;
            m_progress = 1.0f;
            m_brightness = 1.0f;
            m_look.buttonMaterial = "play";
        }
        break;
    case kStepping:
    {
        CSkeleton* skeleton = puzzle->GetSkeleton();
        const bool resting = !skeleton || skeleton->GetHeldJoint() < 0;
        if (resting)
        {
            if (m_progress == 0.0f)
                Call(hooks.playSound, "stick");
            m_progress = Advance(m_progress, seconds, RuleFloat("replay/continuedelay"));
        }
        if (m_progress < 1.0f)
            break;
        m_progress = 0.0f;
        const CPose current = puzzle->GetCurrentPose();
        // Done at the goal; also done when the frog no longer stands where
        // the replayed move led, or there is no move left to replay.
        if (current == puzzle->GetGoal() || current != m_expected || puzzle->GetRedo().empty())
        {
            Finish();
            break;
        }
        Call(hooks.playSound, "unstick");
        m_expected = puzzle->Redo();
        if (skeleton)
        {
            skeleton->MoveToPose(m_expected);
            skeleton->Drop(CSkeleton::kUnsetPoint);
        }
        break;
    }
    default:
        break;
    }
}

void CReplay::Finish()
{
    Call(CPuzzle::Hooks().showOverlayLayer, true);
    Leave();
    m_pause.Reset();
    BlockPointer(false);
    m_state = kIdle;
}

void CReplay::Stop()
{
    m_state = kIdle;
    m_brightness = 0.0f;
    m_progress = 0.0f;
    if (m_look.picture)
        Call(CPuzzle::Hooks().releaseReplayPicture);
    m_look.picture = false;
    Leave();
    m_pause.Reset();
    BlockPointer(false);
}

void CReplay::Skip()
{
    if (m_state < kCapturing)
        return;
    const CPuzzleHooks& hooks = CPuzzle::Hooks();
    // Still over the win's backdrop: the petals go as the wipe would have
    // sent them.
    if (m_state <= kWipe)
        Call(hooks.stopPetalGun);
    if (CPuzzle* puzzle = CPuzzle::Exists())
    {
        CPose pose = puzzle->GetCurrentPose();
        while (pose != puzzle->GetGoal() && !puzzle->GetRedo().empty())
            pose = puzzle->Redo();
        // As a replayed move is shown: a foot still on its way lands where
        // the stance says, and lands on a stance the puzzle already has.
        if (CSkeleton* skeleton = puzzle->GetSkeleton())
            skeleton->MoveToPose(pose);
    }
    Stop();
    Call(hooks.showOverlayLayer, true);
}

void CReplay::Draw()
{
    static const uint32_t preplay = HashName("preplay");
    static const uint32_t replay = HashName("replay");
    const CPuzzleHooks& hooks = CPuzzle::Hooks();
    if (GetCurrentLayer() == preplay)
        Call(hooks.drawBorder);
    else if (GetCurrentLayer() == replay && hooks.drawReplay)
    {
        m_look.brightness = m_brightness;
        m_look.buttonPosition = ButtonPosition();
        hooks.drawReplay(m_look);
    }
}
