// The fly: its look, its rests and flights, and its hooks into the puzzle,
// the pond and the frog's eyes; see Fly.h.
#include "Pond/Fly.h"

#include "Core/Game.h"
#include "Core/MersenneTwister.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/XmlNode.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/OpenGL.h"
#include "Graphics/View.h"
#include "Pond/Eye.h"
#include "Pond/Layer.h"
#include "Pond/Pond.h"
#include "Pond/PondCreatures.h"
#include "Pond/WrapDegrees.h"
#include "Puzzle/Joint.h"
#include "Puzzle/Puzzle.h"
#include "Puzzle/Skeleton.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

REGISTER_SINGLETON(CFly, "maingame", 50)

namespace
{
// Read in Init, before its value is used to register the updates.
CRule<int> s_animationInterval("interval/animation");

constexpr float kDegreesToRadians = 6.28318530717958647692f / 360.0f;

float Length(const Vector2<float>& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The fly exists only in the main game; the hooks never make one elsewhere.
void InstallHooks()
{
    CPondCreatures::Get().loadFly = [](CXmlNode& element) { CFly::Get()->Load(element); };
    CPuzzleHooks& hooks = CPuzzle::Hooks();
    hooks.resetFly = [] {
        // Exists is asked so that a reset without a fly does nothing instead of creating one.
        if (CFly* fly = CFly::Exists())
            fly->Reset();
    };
    hooks.placeFlyOffscreen = [] {
        if (CFly* fly = CFly::Exists())
            fly->PlaceOffscreen();
    };
    CEye::SetFlySource([](Vector2<float>& position) {
        CFly* fly = CFly::Exists();
        if (!fly)
            return false;
        // This is the fly's place on the board without its height, so the eyes follow the point it
        // hovers over rather than the raised picture.
        position = fly->GetPosition();
        return true;
    });
}

// The comma expression installs the hooks while this file's statics are initialised, with no call
// needed from elsewhere.
const bool s_hooksInstalled = (InstallHooks(), true);

Vector4<float> ReadUvs(CXmlNode& element)
{
    return CLayer::ReadVector4(element, "uvs", Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f));
}

// The middle of the hands and the direction from the feet to the hands of a
// stance; a stance whose feet and hands coincide looks down the board.
void StanceFront(const CPose& pose, Vector2<float>& middle, Vector2<float>& direction)
{
    // Hands at (2, 0) and (4, 0) with feet at (2, 4) and (4, 4) give the middle (3, 0) and the sum
    // (0, -8), which is normalised to (0, -1).
    const Vector2<int> c0 = pose.GetCell(0), c1 = pose.GetCell(1), c2 = pose.GetCell(2), c3 = pose.GetCell(3);
    middle = Vector2<float>((c0.x + c1.x) * 0.5f, (c0.y + c1.y) * 0.5f);
    direction = Vector2<float>(static_cast<float>(c0.x - c2.x + c1.x - c3.x),
                               static_cast<float>(c0.y - c2.y + c1.y - c3.y));
    const float length = Length(direction);
    direction = length > 1e-6f ? direction * (1.0f / length) : Vector2<float>(0.0f, 1.0f);
}

Vector2<float> BoardOffset()
{
    CPond* pond = CPond::GetCurrent();
    CLayer* board = pond ? pond->FindLayer("board") : nullptr;
    return board ? board->GetOffset() : Vector2<float>(0.0f, 0.0f);
}
} // namespace

CFly::CFly() = default;

CFly::~CFly()
{
    scheduled = false;
}

CBase* CFly::Init()
{
    RegisterIn("maingame", "fly");
    s_animationInterval.Load();
    // An interval that is zero or negative falls back to 25.
    CUpdate::Register("maingame", s_animationInterval.value > 0 ? s_animationInterval.value : 25);
    return this;
}

float CFly::AngleOf(const Vector2<float>& direction)
{
    // Degrees from straight up the board, growing toward positive x: (0, -1) is 0, (1, 0) is 90
    // and (0, 1) is 180.
    return std::atan2(direction.x, -direction.y) / kDegreesToRadians;
}

void CFly::Load(CXmlNode& element)
{
    m_restDistance = CLayer::ReadFloat(element, "restdistance", 1.0f);
    m_body.Clear();
    m_body.SetMaterial(CMaterialSet::Get()->FindMaterial(element.GetAttribute("material")).Get());
    m_body.SetQuadRect(0, Vector4<float>(-1.0f, -1.0f, 1.0f, 1.0f));
    const float scale = CLayer::ReadFloat(element, "scale", 1.0f, CNumberReader::Above(0.0f));
    m_body.scale = Vector2<float>(scale, scale);

    // The frames are gathered in a pass of their own, so actions may name them whatever the order
    // of the groups in the file.
    std::map<std::string, Vector4<float>> frames;
    m_flyingFrames.clear();
    m_actions.clear();
    for (CXmlNode& group : element.Children())
    {
        if (group.Name() == "frames")
            for (CXmlNode& frame : group.Children())
            {
                if (frame.Name() == "__content")
                    continue;
                frames[frame.Name()] = ReadUvs(frame);
                // Names beginning with "fly" also form the wing-beat cycle, in file order.
                if (frame.Name().compare(0, 3, "fly") == 0)
                    m_flyingFrames.push_back(frames[frame.Name()]);
            }
    }
    auto frameNamed = [&frames](const std::string& name) {
        auto found = frames.find(name);
        // An unknown frame name gives an empty uv window instead of failing the load.
        return found == frames.end() ? Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f) : found->second;
    };
    m_restFrame = frameNamed("rest");
    for (CXmlNode& group : element.Children())
    {
        if (group.Name() != "actions")
            continue;
        for (CXmlNode& child : group.Children())
        {
            if (child.Name() == "__content")
                continue;
            // A repeated action name takes over the earlier entry: its weight is overwritten and
            // its steps are cleared before new ones are read.
            Action& action = m_actions[child.Name()];
            // Weights are summed and drawn from: none may be negative.
            action.weight = CLayer::ReadFloat(child, "weight", 1.0f, 0.0f, CLayer::kMaxMagnitude);
            action.steps.clear();
            for (CXmlNode& stepNode : child.Children())
            {
                if (stepNode.Name() != "step")
                    continue;
                Step step;
                step.uvs = frameNamed(stepNode.GetAttribute("frame"));
                step.rotation = CLayer::ReadFloat(stepNode, "rotate", 0.0f);
                // Whole milliseconds; a day at most, so the sum stays an int.
                const double ms = static_cast<double>(CLayer::ReadFloat(stepNode, "time", 0.0f)) * 1000.0;
                step.durationMs = static_cast<int>(std::clamp(ms, 0.0, 86400000.0));
                action.steps.push_back(step);
            }
        }
    }

    m_body.SetQuadUVs(0, 0, m_restFrame);
    // The shadow is copied after the body has its material, quad, scale and rest frame, and before
    // either gets its own colour.
    m_shadow = m_body;
    m_glow.Clear();
    m_glow.SetMaterial(CMaterialSet::Get()->FindMaterial("blob").Get());
    m_glow.SetQuadRect(0, Vector4<float>(-1.0f, -1.0f, 1.0f, 1.0f));
    m_body.SetColour(CLayer::ReadColour(element, "body", Vector4<float>::One));
    m_shadowColour = CLayer::ReadColour(element, "shadow", Vector4<float>(0.0f, 0.0f, 0.0f, 0.25f));
    m_shadow.SetColour(m_shadowColour);
    m_glowColour = CLayer::ReadColour(element, "glowcolour", Vector4<float>::One);
    // Starts at nothing; FadeGlow raises it toward m_glowColour.
    m_glow.SetColour(Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
    const float glow = scale * CLayer::ReadFloat(element, "glow", 0.0f);
    m_glow.scale = Vector2<float>(glow, glow);

    // m_action points into m_actions, which was emptied above, so the old pointer must not reach
    // the next Update.
    m_action = nullptr;
    // The first Update turns this into resting, and Rest then sends the fly off toward m_home if
    // it is not there already.
    m_state = kStart;
    m_nextTime = CGame::Get()->GetTime() + 2000;
    PlaceOffscreen();
}

void CFly::PlaceOffscreen()
{
    CBoardState board;
    auto readBoard = CPondCreatures::Get().readBoard;
    // With no reader, or one that reports failure, the default board is used, dropping anything a
    // failed read may have left in it.
    if (!readBoard || !readBoard(board))
        board = CBoardState();
    Vector2<float> middle, direction;
    StanceFront(board.goal, middle, direction);
    // The resting place lies in front of the goal stance's hands, m_restDistance along the line
    // from feet to hands.
    m_home = middle + direction * m_restDistance;

    StanceFront(board.start, middle, direction);
    m_position = middle - direction * 0.5f;
    m_height = 0.0f;

    // Back away from the frog's front until out of sight, then one more step;
    // the count is bounded, as a view of nothing would hold every point.
    const Vector4<float>& view = CView::Current().GetView();
    for (int steps = 0; steps < 1000; ++steps)
    {
        // The view is held as a corner and a size, so the far edges are x + z and y + w.
        const bool inside = view.x <= m_position.x && m_position.x < view.x + view.z && view.y <= m_position.y &&
                            m_position.y < view.y + view.w;
        if (!inside)
            break;
        m_position -= direction * 0.5f;
    }
    m_position -= direction * 0.5f;
}

void CFly::Reset()
{
    // Position and home must match exactly, or Rest would take off at its next call.
    m_position = m_home;
    m_height = 0.0f;
    m_state = kResting;
}

void CFly::SetState(int state)
{
    // Zero marks the fly eaten; another value matters just when it was eaten, and then it resumes
    // flying from where it was. A resting or flying fly is left as it is.
    if (state == 0)
        m_state = kEaten;
    else if (m_state == kEaten)
        m_state = kFlying;
}

void CFly::Update(float seconds)
{
    switch (m_state)
    {
    case kStart:
        m_state = kResting;
        Rest(seconds);
        break;
    case kResting:
        Rest(seconds);
        break;
    case kFlying:
        Fly(seconds);
        break;
    default:
        // An eaten fly no longer moves; its glow is taken down step by step while Draw goes on
        // showing it.
        FadeGlow(seconds, -1.0f);
        break;
    }
}

void CFly::FadeGlow(float seconds, float sign)
{
    // A fade time of zero or less completes the fade in one step.
    const float fade = m_glowFadeTime > 0.0f ? seconds / m_glowFadeTime : 1.0f;
    const Vector4<float>& was = m_glow.GetColour();
    float now[4] = {was.x, was.y, was.z, was.w};
    const float full[4] = {m_glowColour.x, m_glowColour.y, m_glowColour.z, m_glowColour.w};
    for (int i = 0; i < 4; ++i)
    {
        // Each channel moves by a share of its own full value, so the colour keeps its hue and the
        // channels arrive together. With a fade time of 0.5 s, an update of 0.125 s and a full
        // value of 0.8, the step is 0.2.
        now[i] += sign * fade * full[i];
        now[i] = sign > 0.0f ? std::min(now[i], full[i]) : std::max(now[i], 0.0f);
    }
    m_glow.SetColour(Vector4<float>(now[0], now[1], now[2], now[3]));
}

void CFly::SetHeading(float degrees)
{
    m_heading = WrapDegrees(degrees);
    // Body and shadow are separate quads and must turn together.
    m_body.rotation = m_heading;
    m_shadow.rotation = m_heading;
}

void CFly::ShowFrame(const Vector4<float>& uvs)
{
    m_body.SetQuadUVs(0, 0, uvs);
    m_shadow.SetQuadUVs(0, 0, uvs);
}

void CFly::StartAction(const Action* action, int64_t now)
{
    m_action = action;
    m_step = 0;
    // Due at once, so Rest goes on to show the first step in the same call.
    m_nextTime = now;
}

bool CFly::HeadPoint(Vector2<float>& point) const
{
    auto skeletonHook = CPondCreatures::Get().skeleton;
    CSkeleton* skeleton = skeletonHook ? skeletonHook() : nullptr;
    if (!skeleton)
        return false;
    point = skeleton->GetHeadPoint();
    return true;
}

bool CFly::FrogNear() const
{
    auto skeletonHook = CPondCreatures::Get().skeleton;
    CSkeleton* skeleton = skeletonHook ? skeletonHook() : nullptr;
    if (!skeleton)
        return false;
    // The joints are walked until the skeleton returns null. 0.25 is the square of half a cell,
    // which saves a square root for each joint.
    for (int i = 0; const CJoint* joint = skeleton->GetJointConst(i); ++i)
    {
        const Vector2<float> d = joint->position - m_position;
        if (d.x * d.x + d.y * d.y < 0.25f)
            return true;
    }
    return false;
}

Vector2<float> CFly::Repel(const Vector2<float>& point) const
{
    const Vector2<float> v = m_position - point;
    const float squared = v.x * v.x + v.y * v.y;
    const float r = std::sqrt(squared);
    if (r >= 0.6f)
        return Vector2<float>(0.0f, 0.0f);
    if (squared < 1e-20f)
        return Vector2<float>(0.0f, 1.0f);
    // The push points away from the point and weakens evenly from 1 at the centre to 0 at a
    // distance of 0.6: at 0.3 its length is 0.5.
    return v * ((0.6f - r) / (0.6f * r));
}

void CFly::Rest(float seconds)
{
    FadeGlow(seconds, 1.0f);
    // The exact comparison works because landing and Reset copy m_home itself. It also makes the
    // fly take off when its home has been moved.
    if (m_position.x != m_home.x || m_position.y != m_home.y || FrogNear())
    {
        m_state = kFlying;
        m_velocity = Vector2<float>(0.0f, 0.0f);
        return;
    }
    const int64_t now = CGame::Get()->GetTime();
    Vector2<float> head;
    // Without a skeleton this stays at 180, so the fly counts as not facing the head.
    float facingAngle = 180.0f;
    if (HeadPoint(head))
        facingAngle = WrapDegrees(AngleOf(head - m_position) - m_heading);
    const bool facing = std::fabs(facingAngle) < 90.0f;

    if (!m_action)
    {
        if (now < m_nextTime)
            return;
        // With the head within 90 degrees of its heading the fly tries a turn first; the weighted
        // choice below serves when that action does not exist.
        if (facing)
        {
            auto turn = m_actions.find(facingAngle > 0.0f ? "turnleft" : "turnright");
            if (turn != m_actions.end())
                StartAction(&turn->second, now);
        }
        if (!m_action)
        {
            // One pass by weight: each action replaces the pick with the
            // chance of its weight over the weights so far.
            float total = 0.0f;
            // With weights 1 and 3, the first is picked for certain and the second replaces it
            // with a chance of 3/4, leaving 1/4 for the first.
            for (const auto& entry : m_actions)
            {
                total += entry.second.weight;
                const float r =
                    total > 0.0f ? total * static_cast<float>(GlobalRandom().Next() / 4294967296.0) : 0.0f;
                if (r <= entry.second.weight)
                    StartAction(&entry.second, now);
            }
        }
    }
    if (!m_action || now < m_nextTime)
        return;
    // Reached by an action that has no steps; it is dropped, followed by a pause of 400 to 800 ms.
    if (m_step >= m_action->steps.size())
    {
        m_action = nullptr;
        m_nextTime = now + 400 + GlobalRandom().Next() % 401;
        return;
    }
    const Step& step = m_action->steps[m_step];
    // Added to the time the step was due, not to now, so late updates do not add up: a 100 ms step
    // due at 1000 but shown at 1030 still ends at 1100.
    m_nextTime += step.durationMs;
    ShowFrame(step.uvs);
    if (step.rotation != 0.0f)
        SetHeading(m_heading + step.rotation);
    if (++m_step < m_action->steps.size())
        return;
    // The action ends as soon as its last step is shown. The wait set below keeps that frame in
    // view before another action is chosen.
    m_action = nullptr;
    if (facing)
        m_nextTime = now + 400 + GlobalRandom().Next() % 401;
    else
    {
        const int t = step.durationMs;
        const int h = t / 2;
        // Waits between half and all of the last step's time: 100 ms gives 50 plus a random 0 to
        // 50. The t > h test avoids a pointless draw for a step of no length.
        m_nextTime = now + h + (t > h ? static_cast<int>(GlobalRandom().Next() % static_cast<uint32_t>(t + 1 - h)) : 0);
    }
}

void CFly::Fly(float seconds)
{
    FadeGlow(seconds, 1.0f);
    const Vector2<float> g = m_home - m_position;
    float length = Length(g);
    Vector2<float> u(1.0f, 0.0f);
    // At home there is no direction to normalise, so the default u stands and the tiny length
    // keeps k at 0.
    if (length * length < 1e-20f)
        length = 1e-10f;
    else
        u = g * (1.0f / length);
    const float k = length > 1.0f ? length - 1.0f : 0.0f;
    // Beyond one cell the aim is shifted sideways by the excess distance, which bends the approach
    // into a curve. Three cells away along +x, the aim is home + (0, -2); within one cell it is
    // home itself.
    const Vector2<float> target = m_home + Vector2<float>(u.y, -u.x) * k;
    Vector2<float> steer = (target - m_position) * 4.0f;

    Vector2<float> repulsion(0.0f, 0.0f);
    auto skeletonHook = CPondCreatures::Get().skeleton;
    CSkeleton* skeleton = skeletonHook ? skeletonHook() : nullptr;
    if (length < 1.0f && skeleton)
    {
        // The frog repels the fly just near home and while a joint is held; otherwise repulsion
        // stays zero, which the landing test below relies on.
        const CJoint* held = skeleton->GetJointConst(skeleton->GetHeldJoint());
        if (held)
        {
            repulsion = Repel(held->position) * 15.0f + Repel(skeleton->GetHeadPoint()) * 15.0f;
            steer += repulsion;
        }
    }

    // The floor of 0 on the damping factor keeps a long update from reversing the velocity.
    m_velocity = m_velocity * std::max(0.0f, 1.0f - seconds * m_velocityDamping) + steer * (seconds * m_steeringGain);
    const float speed = Length(m_velocity);
    if (speed > m_maxSpeed)
        m_velocity *= m_maxSpeed / speed;
    m_position += m_velocity * seconds;

    m_turnRate *= std::max(0.0f, 1.0f - seconds * m_turnDamping);
    // The fly turns toward where it is steering, not where it is drifting; a steer shorter than
    // 0.1 is too weak to give a direction.
    if (steer.x * steer.x + steer.y * steer.y > 0.01f)
    {
        const float difference = WrapDegrees(AngleOf(steer)) - m_heading;
        const float sign = difference > 0.0f ? 1.0f : (difference < 0.0f ? -1.0f : 0.0f);
        m_turnRate += seconds * sign * m_turnAcceleration;
    }
    SetHeading(m_heading + seconds * m_turnRate);

    const int64_t now = CGame::Get()->GetTime();
    const float d = Length(m_home - m_position);
    // The landing conditions mirror those for taking off: if a joint were within half a cell, Rest
    // would launch the fly again at once.
    if (repulsion.x == 0.0f && repulsion.y == 0.0f && d < m_landingDistance && !FrogNear())
    {
        // Snaps to the exact home position, which Rest compares without tolerance.
        m_position = m_home;
        m_height = 0.0f;
        m_velocity = Vector2<float>(0.0f, 0.0f);
        m_state = kResting;
        m_nextTime = now;
        ShowFrame(m_restFrame);
        return;
    }
    // Height follows the distance home, up to 1, plus a bob between 0 and 0.2 that repeats every
    // 2000 ms (360 / 0.18). At d = 0.3 it swings between 0.3 and 0.5.
    m_height = std::min(d, 1.0f) + 0.1f * (1.0f + std::sin(static_cast<float>(now) * 0.18f * kDegreesToRadians));
}

void CFly::DrawAt(const Vector2<float>& position)
{
    // Shows the body alone, at the given place and with its current frame and heading; Draw sets
    // the translation again for itself.
    m_body.translation = Vector3<float>(position.x, position.y, 1.0f);
    m_body.Draw();
}

void CFly::Draw()
{
    const Vector2<float> offset = BoardOffset();
    glPushMatrix();
    // The fly's positions are in board coordinates, so the board layer's offset is applied for the
    // whole drawing.
    glTranslatef(offset.x, offset.y, 0.0f);
    if (m_state == kResting || m_state == kFlying)
    {
        // Body and shadow shift in opposite directions, and farther apart the higher the fly is:
        // (0.02, -0.04) at height 0 and (0.12, -0.24) at height 1.
        const Vector2<float> c = Vector2<float>(0.1f, -0.2f) * (m_height + 0.2f);
        m_body.translation = Vector3<float>(m_position.x + c.x, m_position.y + c.y, 1.0f);
        m_shadow.translation = Vector3<float>(m_position.x - c.x, m_position.y - c.y, 1.0f);
        m_glow.translation = Vector3<float>(m_position.x, m_position.y, 1.0f);
        if (m_state == kFlying && m_flyingFrames.size() >= 2)
        {
            // Moves on by one frame per draw. The modulo also brings the index back into range if
            // a later Load leaves fewer frames.
            m_flyingFrame = (m_flyingFrame + 1) % m_flyingFrames.size();
            ShowFrame(m_flyingFrames[m_flyingFrame]);
        }
        Vector4<float> shadow = m_shadowColour;
        // The shadow pales as the fly rises and is down to half its alpha from a height of 1/7
        // upward.
        if (m_state == kFlying)
            shadow.w *= 1.0f - 0.5f * std::clamp(7.0f * m_height, 0.0f, 1.0f);
        m_shadow.SetColour(shadow);
        // The bias makes the shadow sample coarser, softer texture levels; it is restored before
        // the body so that the body stays sharp.
        const auto saved = COpenGL::SetLodBias(2.0f);
        m_shadow.Draw();
        COpenGL::RestoreLodBias(saved);
        m_body.Draw();
    }
    // Outside the state test, so that the glow of an eaten fly can still fade out, at the place
    // where it was last set.
    m_glow.Draw();
    glPopMatrix();
}
