// The frog's body, its animation and its leaf spring; see Frog.h.
#include "Pond/Frog.h"

#include "Audio/Audio.h"
#include "Core/Clamped.h"
#include "Core/FileSystem.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/MersenneTwister.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/XmlHandle.h"
#include "Core/Warning.h"
#include "Core/XmlNode.h"
#include "Pond/Layer.h"
#include "Pond/Pond.h"
#include "Pond/PondCreatures.h"
#include "Puzzle/MoveMap.h"
#include "Puzzle/Puzzle.h"
#include "Puzzle/SkeletonDesc.h"
#include "Puzzle/SkeletonHost.h"
#include "Puzzle/SkeletonPuzzle.h"

#include <GLES/gl.h>

#include <cmath>

// Keeps one skeleton and the flaps and feet that dress it in step, driven from three sides: the
// hooks of the puzzle and the pond, the drawing calls, and the timed update. Drawing, updating and
// throwing the tongue load the species first if there is no skeleton yet. The three ways of
// drawing hand the same feet and flaps a mode of 0, 1 or 2, toes before flaps. They also share the
// skeleton's change flag: whichever takes it must turn the feet to the new stance before drawing
// them. A blink, a ribbit and the leaf's spring advance in Update alone.
REGISTER_SINGLETON(CFrog, "maingame", 50)

namespace
{
// Both periods are ranges in seconds; a new pause is drawn from them each time the frog blinks or
// ribbits.
CRule<Vector2<float>> s_blinkPeriod("frog/blinkperiod");
CRule<Vector2<float>> s_ribbitPeriod("frog/ribbitperiod");
CRule<bool> s_springEnable("leaf/springenable");
CRule<float> s_springMass("leaf/springmass");
CRule<float> s_springDamp("leaf/springdamp");
CRule<float> s_springCap("leaf/springcap");
CRule<int> s_animationInterval("interval/animation");

// Read where they are used: the rules may be reloaded while the frog lives.
void LoadRules()
{
    s_blinkPeriod.Load();
    s_ribbitPeriod.Load();
    s_springEnable.Load();
    s_springMass.Load();
    s_springDamp.Load();
    s_springCap.Load();
    CFlap::LoadRules();
    CFrogFoot::LoadRules();
    CToe::LoadRules();
}

// Lets the loops over flaps and feet skip "__content" nodes, which would otherwise each become an
// empty flap or foot.
bool IsElement(const CXmlNode& node)
{
    return node.Name() != "__content";
}

// The puzzle's frog is this frog: loading its species here gives the puzzle
// this skeleton. The pond reads the spring and the shadow only from a frog
// that exists, never making one.
void InstallHooks()
{
    CPuzzleHooks& hooks = CPuzzle::Hooks();
    hooks.loadSpecies = [](const std::string& species) {
        CFrog* frog = CFrog::Get();
        // The result is not needed here: LoadSpecies replaces the skeleton before it reads the
        // body, so the puzzle must take the new one even when the body fails.
        frog->LoadSpecies(species.c_str());
        if (CPuzzle* puzzle = CPuzzle::Exists())
            puzzle->SetSkeleton(frog->GetSkeleton());
        return true;
    };
    hooks.throwTongue = [] { CFrog::Get()->ThrowTongue(); };
    hooks.cancelTongue = [] {
        if (CFrog* frog = CFrog::Exists())
            frog->CancelTongue();
    };
    CPondCreatures& pond = CPondCreatures::Get();
    pond.leafSpring = [] {
        CFrog* frog = CFrog::Exists();
        return frog ? frog->GetSpringOffset() : Vector2<float>(0.0f, 0.0f);
    };
    pond.drawFrogShadow = [](const Vector3<float>& offset, Vector4<float>* bounds) {
        if (CFrog* frog = CFrog::Exists())
            frog->DrawShadow(offset, bounds);
    };
}

// Initialising this constant is what runs InstallHooks, during static initialisation. No frog is
// needed by then, since the lambdas look it up when they are called.
const bool s_hooksInstalled = (InstallHooks(), true);
} // namespace

CFrog::CFrog() = default;

CFrog::~CFrog()
{
    scheduled = false;
}

CBase* CFrog::Init()
{
    RegisterIn("maingame", "body");
    // Read here and not in LoadRules, because the interval is handed over once, at registration. A
    // value of 0 or less becomes 25.
    s_animationInterval.Load();
    CUpdate::Register("maingame", s_animationInterval.value > 0 ? s_animationInterval.value : 25);
    return this;
}

float CFrog::RandomRange(const Vector2<float>& range)
{
    // Written as a negation so that a reversed or empty range, or one holding a NaN, gives x.
    // Otherwise the random number is scaled to 0..1: for the range (2, 6), a draw of half the
    // 32-bit span gives 4.
    if (!(range.x < range.y))
        return range.x;
    return range.x + static_cast<float>(GlobalRandom().Next() / 4294967296.0) * (range.y - range.x);
}

// Works in two stages. The skeleton is replaced whatever happens; flaps, feet and sound change
// only after ReadSpecies has accepted the document, so a failure leaves the earlier body dressed
// on the new skeleton.
bool CFrog::LoadSpecies(const char* name, std::string* reason)
{
    m_species = name ? name : "";
    const std::string path = "species/" + m_species;
    m_skeleton = CSkeleton::Create(path);
    m_skeleton->Attach();
    // Feet kept from an earlier species follow the skeleton now used, so
    // toes never stand where the body is not.
    for (CFrogFoot& foot : m_feet)
    {
        // Feet hold the skeleton by a weak pointer, so they must be given the new one before
        // ResetDirection, which reads the joint from it.
        foot.SetSkeleton(m_skeleton.Get());
        foot.ResetDirection();
    }

    CXmlHandle document;
    std::string why;
    if (!ReadSpecies(m_species, document, why))
    {
        // Said once for each species and reason: every puzzle loads its species.
        WarningOnce(path + why, "no frog: " + path + ".xml: " + why);
        if (reason)
            *reason = why;
        return false;
    }
    CXmlNode* root = document.Root();
    // ReadSpecies has already made sure of the root, the body and its flaps, which is why none of
    // them is tested for null here.
    CXmlNode* body = root->FindPath("body");
    CXmlNode* flaps = body->FindPath("flaps");

    // Reserved first: flaps are never moved once parsed.
    m_flaps.clear();
    m_flaps.reserve(flaps->CountElements());
    for (CXmlNode& child : flaps->Children())
    {
        if (!IsElement(child))
            continue;
        m_flaps.emplace_back();
        m_flaps.back().Parse(child);
    }

    // Feet are optional: without this element the earlier feet stay, already moved to the new
    // skeleton above.
    if (CXmlNode* feet = body->FindPath("feet"))
    {
        m_feet.clear();
        m_feet.reserve(feet->CountElements());
        for (CXmlNode& child : feet->Children())
        {
            // The toe library sits among the feet; it is not a foot.
            if (!IsElement(child) || child.Name() == "toes")
                continue;
            m_feet.emplace_back();
            m_feet.back().Load(m_skeleton.Get(), child);
        }
    }
    if (CXmlNode* ribbit = root->FindPath("sound/ribbit"))
        m_ribbit = ribbit->GetAttribute("sound");
    return true;
}

// Changes no frog: the rig is read into a local and dropped, so a species can be tried while
// another is in use. The checks run from the file to the rig to the body, and the first to fail
// gives the reason.
bool CFrog::ReadSpecies(const std::string& name, CXmlHandle& document, std::string& reason)
{
    if (!CXmlNode::LoadFile(document, "species/" + name, CFileSystem::kLocData, &reason) || !document.Root())
    {
        if (reason.empty())
            reason = "it could not be read";
        return false;
    }
    CXmlNode* root = document.Root();
    CSkeletonDesc rig;
    // A number that breaks the rig is the reason; one whose default still
    // holds together is said on its own.
    CNumberReader numbers(*root, CNumberReader::Mode::Keep);
    rig.Read(*root, numbers);
    if (!rig.Check())
    {
        // A rig can fail although each number was readable, so the general sentence stands in when
        // the reader has nothing to report.
        reason = numbers.Failed() ? numbers.Reason(true) : "the rig it describes does not hold together";
        return false;
    }
    numbers.Say();
    CXmlNode* body = root->FindPath("body");
    if (!body || !body->FindPath("flaps"))
    {
        reason = body ? "its body has no \"flaps\"" : "it has no \"body\"";
        return false;
    }
    return true;
}

void CFrog::EnsureSpecies()
{
    if (!m_skeleton)
    {
        // Copied first because LoadSpecies assigns to m_species, the very string the pointer would
        // otherwise point into. A failed load still leaves a skeleton, so it is not tried again on
        // each call.
        const std::string name = m_species;
        LoadSpecies(name.c_str());
    }
}

CSkeleton* CFrog::GetSkeleton()
{
    EnsureSpecies();
    return m_skeleton.Get();
}

void CFrog::ThrowTongue()
{
    EnsureSpecies();
    for (CFlap& flap : m_flaps)
        flap.ThrowTongue();
    m_skeleton->StartLunge();
}

void CFrog::CancelTongue()
{
    // Unlike ThrowTongue this loads nothing: without a skeleton no throw can have begun.
    if (!m_skeleton)
        return;
    for (CFlap& flap : m_flaps)
        flap.CancelTongue();
    m_skeleton->StopLunge();
}

Vector2<float> CFrog::BoardOffset()
{
    CPond* pond = CPond::GetCurrent();
    CLayer* board = pond ? pond->FindLayer("board") : nullptr;
    return board ? board->GetOffset() : Vector2<float>(0.0f, 0.0f);
}

void CFrog::Draw()
{
    EnsureSpecies();
    if (!CPond::GetCurrent())
        return;
    LoadRules();
    const Vector2<float> offset = BoardOffset();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(offset.x, offset.y, 0.0f);
    // TakeChanged clears the flag it reports, so the feet are turned at once; a later reader would
    // not hear of this change.
    if (m_skeleton->TakeChanged())
        for (CFrogFoot& foot : m_feet)
            foot.ResetDirection();
    const Vector3<float> none(0.0f, 0.0f, 0.0f);
    for (CFrogFoot& foot : m_feet)
        foot.DrawToes(0, none, nullptr);
    for (CFlap& flap : m_flaps)
        flap.Draw(m_skeleton.Get(), 0, none, nullptr);
    glPopMatrix();
}

// Applies no board offset, unlike Draw and DrawPose: the shadow is drawn under the matrix the
// caller has set.
void CFrog::DrawShadow(const Vector3<float>& lightOffset, Vector4<float>* bounds)
{
    EnsureSpecies();
    if (!CPond::GetCurrent())
        return;
    LoadRules();
    if (m_skeleton->TakeChanged())
        for (CFrogFoot& foot : m_feet)
            foot.ResetDirection();
    for (CFrogFoot& foot : m_feet)
        foot.DrawToes(1, lightOffset, bounds);
    for (CFlap& flap : m_flaps)
        flap.Draw(m_skeleton.Get(), 1, lightOffset, bounds);
}

void CFrog::DrawPose(const CPose& pose, Vector4<float>* bounds)
{
    EnsureSpecies();
    if (!CPond::GetCurrent())
        return;
    LoadRules();
    const Vector2<float> offset = BoardOffset();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(offset.x, offset.y, 0.0f);

    CSkeleton& skeleton = *m_skeleton;
    // The silhouette borrows the live skeleton, so each joint's position is saved before ApplyRest
    // moves it to the asked stance.
    for (int j = 0; j < skeleton.GetJointCount(); ++j)
        skeleton.JointAt(j).SavePosition();
    CMoveMap::Get()->ApplyRest(skeleton, pose);
    const bool changed = skeleton.TakeChanged();
    if (changed)
        for (CFrogFoot& foot : m_feet)
            foot.ResetDirection();
    const Vector3<float> none(0.0f, 0.0f, 0.0f);
    for (CFrogFoot& foot : m_feet)
        foot.DrawToes(2, none, bounds);
    for (CFlap& flap : m_flaps)
        flap.Draw(&skeleton, 2, none, bounds);
    // Positions go back before the pose is read from the skeleton below; read earlier, it would be
    // the borrowed stance. Setting that pose raises the change flag again, so the next drawing
    // turns the feet back from the silhouette's stance.
    for (int j = 0; j < skeleton.GetJointCount(); ++j)
        skeleton.JointAt(j).RestorePosition();
    // The change stays reported to the next reader.
    if (changed)
        skeleton.SetPose(CPose::FromSkeleton(skeleton));
    glPopMatrix();
}

void CFrog::Update(float seconds)
{
    EnsureSpecies();
    // A frog nobody sees keeps its clocks where they stand relative to now.
    if (FramesSinceDrawn() >= 3 && m_lastChangeCount == static_cast<int64_t>(m_skeleton->GetChangeCount()))
    {
        // With 25 ms passed, a blink that was 800 ms away is still 800 ms away, so no blink or
        // ribbit falls due while hidden. A changed skeleton skips this branch, and the feet follow
        // it even unseen.
        const int64_t push = static_cast<int64_t>(seconds * 1000.0f);
        m_nextBlink += push;
        m_nextRibbit += push;
        return;
    }
    m_lastChangeCount = m_skeleton->GetChangeCount();
    LoadRules();

    const float sway = GetSway();
    for (CFrogFoot& foot : m_feet)
        foot.Update(sway);

    const int64_t now = CGame::Get()->GetTime();
    if (m_nextBlink < now)
    {
        // Counted from now and not from the time that was missed, so a long gap brings one blink
        // and not a burst.
        m_nextBlink = now + SecondsToMs(RandomRange(s_blinkPeriod.value));
        for (CFlap& flap : m_flaps)
            flap.Blink();
    }
    // A species without a sound neither ribbits nor takes the breath that goes with it.
    if (m_nextRibbit < now && !m_ribbit.empty())
    {
        m_nextRibbit = now + SecondsToMs(RandomRange(s_ribbitPeriod.value));
        for (CFlap& flap : m_flaps)
            flap.StartBreath();
        CAudio::Get()->PlaySound(m_ribbit);
    }
    if (s_springEnable.value)
        UpdateSpring();
}

float CFrog::GetSway()
{
    if (!m_skeleton)
        return 0.0f;
    const CJoint* joint = m_skeleton->GetJointConst(m_skeleton->GetHeldFoot());
    if (!joint)
        return 0.0f;
    // Rounds to the nearest cell. A held foot at (3.1, 2) belongs to cell (3, 2), is 0.1 away and
    // sways by 1 - 0.2 = 0.8; from half a cell away the sway is 0.
    const Vector2<float> cell(std::floor(joint->position.x + 0.5f), std::floor(joint->position.y + 0.5f));
    const CSkeletonPuzzle* puzzle = CSkeletonPuzzle::Get();
    Vector2<float> knob;
    if (!puzzle || !puzzle->FindKnobNear(cell, knob) || m_skeleton->IsCandidate(cell))
        return 0.0f;
    const float d = 2.0f * (joint->position - cell).Length();
    return d > 1.0f ? 0.0f : 1.0f - d;
}

// Moves the spring one step per call, whatever time has passed, so its feel depends on the update
// interval as well as on the rules.
void CFrog::UpdateSpring()
{
    Vector2<float> target(0.0f, 0.0f);
    const CJoint* joint = m_skeleton ? m_skeleton->GetJointConst(m_skeleton->GetHeldFoot()) : nullptr;
    if (joint)
    {
        // The pull runs from the held foot, as seen in the view, to the pointer. It is shortened
        // to the cap: (3, 4) with a cap of 0.5 becomes (0.3, 0.4). Without a held foot the target
        // stays (0, 0) and the spring settles back.
        target = CSkeletonHost::Get().GetPointer() - (joint->position + BoardOffset());
        const float cap = s_springCap.value;
        const float length = target.Length();
        if (length > cap && length > 0.0f)
            target = target * (std::max(cap, 0.0f) / length);
        // Each step builds on the last, so a single infinite or NaN target would stay in the
        // offset for good.
        if (!std::isfinite(target.x) || !std::isfinite(target.y))
            target = Vector2<float>(0.0f, 0.0f);
    }
    // A mass of 0 would fling the leaf away: the spring then stands still.
    const float mass = s_springMass.value;
    if (mass > 0.0f)
        m_springVelocity += (target - m_springOffset) * (1.0f / mass);
    // The offset moves by the new velocity, and damping then acts on the next step. From rest, a
    // target of 0.4 with mass 4 gives velocity 0.1 and offset 0.1; a damp of 0.2 leaves velocity
    // 0.08.
    m_springOffset += m_springVelocity;
    m_springVelocity *= (1.0f - s_springDamp.value);
}
