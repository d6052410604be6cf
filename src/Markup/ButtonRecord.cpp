// The touchable button record; see ButtonRecord.h.
#include "Markup/ButtonRecord.h"

#include "Audio/Audio.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/MathsConstants.h"
#include "Core/MersenneTwister.h"
#include "Core/NumberReader.h"
#include "Core/Preferences.h"
#include "Core/Rule.h"
#include "Core/XmlNode.h"
#include "Graphics/View.h"
#include "Markup/ButtonTransition.h"
#include "Markup/Buttons.h"
#include "Markup/Floater.h"
#include "Markup/Milliseconds.h"
#include "Shell/Cursor.h"
#include "Shell/Input.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns pointer positions, presses and shortcuts into a button's visible state, its sounds, its
// tooltip and the message its action posts. SetHover tests a point against the button, competes
// with other records for two shared weak pointers, the hovered button and the focus, and then
// calls Update. Update picks the state and ends in Animate, which steps the frame strip toward
// that state's frame and prepares the quads that Draw sends out. A click needs OnPress before
// OnRelease, while Activate does without the pointer. Draw also stamps the frame number, without
// which Update soon stops refreshing the state.
CRule<int> s_animationInterval("interval/animation");

CWeakPtr<CButtonRecord> s_hovered;
CWeakPtr<CButtonRecord> s_focus;

const CButtonRecord::CStateSet& EmptyStateSet()
{
    static const CButtonRecord::CStateSet empty;
    return empty;
}

int32_t Now()
{
    return static_cast<int32_t>(CFrameClock::GetTicks());
}

Vector4<float> Multiply(const Vector4<float>& a, const Vector4<float>& b)
{
    return Vector4<float>(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
}
} // namespace

const Vector2<float> CButtonRecord::kNoPress = Vector2<float>::Max;

CButtonRecord::CButtonRecord() : lastDrawn(CFrameClock::GetFrame()) {}

// The watcher list is not copied: nobody watches the copy yet.
CButtonRecord::CButtonRecord(const CButtonRecord& other) = default;
CButtonRecord& CButtonRecord::operator=(const CButtonRecord& other) = default;

CButtonRecord::~CButtonRecord()
{
    // The arbitration pointers watch this record and are nulled with it.
    DetachWatchers();
}

Vector4<float> CButtonRecord::ParseColour(CXmlNode* element, const char* name, const Vector4<float>& fallback)
{
    return ParseColour(element, name, fallback, -kMaxCoordinate, kMaxCoordinate);
}

Vector4<float> CButtonRecord::ParseColour(CXmlNode* element, const char* name, const Vector4<float>& fallback,
                                          CLowerBound<float> min, float max)
{
    if (!element)
        return fallback;
    return CNumberReader(*element).Float4(*element, name, fallback, min, max);
}

// Takes the first child of the given name. Without one the entry stays at its defaults with
// `present` unset, which for kHover makes UpdateState pass over the hover state. The frame strip
// must be filled before this runs, since the frame number is limited to its length here.
void CButtonRecord::LoadFrame(CStateSet& set, int index, const char* name, CXmlNode* state)
{
    CStateEntry& entry = set.entries[index];
    entry = CStateEntry();
    CXmlNode* child = nullptr;
    for (CXmlNode* c = state ? state->FirstChild() : nullptr; c; c = c->NextSibling())
        if (c->Name() == name)
        {
            child = c;
            break;
        }
    if (!child)
        return;
    entry.present = true;
    CNumberReader numbers(*child);
    // A look that names a frame the strip does not have shows the nearest
    // one; the variance adds up to that many frames at random.
    int64_t frame = numbers.Int(*child, "frame", 0, 0, std::numeric_limits<int>::max());
    const int variance = numbers.Int(*child, "variance", 0, 0, std::numeric_limits<int>::max() - 1);
    if (variance > 0)
        frame += GlobalRandom().Next() % (static_cast<uint32_t>(variance) + 1u);
    // A look that names a frame the strip does not have shows the nearest one.
    const int64_t last = frames.empty() ? 0 : static_cast<int64_t>(frames.size()) - 1;
    // The sum is held in 64 bits, so a large frame plus its variance cannot overflow before this
    // limit. Frame 2 with variance 3 gives 2 to 5, and a strip of five frames turns the 5 into 4.
    entry.frame = static_cast<int32_t>(std::clamp<int64_t>(frame, 0, last));
    entry.sound = child->GetAttribute("sound");
}

Vector3<float> CButtonRecord::GetPosition() const
{
    Vector3<float> p = position;
    const Vector4<float>& view = CView::Current().GetView();
    // A set origin flag measures that axis from the far edge of the current view: in a view from 0
    // to 480, a position of 30 means 450. The offset is added afterwards and so is never mirrored.
    // The result depends on which view is on top at the call.
    if (origin[0])
        p.x = view.x + view.z - p.x;
    if (origin[1])
        p.y = view.y + view.w - p.y;
    return Vector3<float>(p.x + offset.x, p.y + offset.y, p.z);
}

// The inverse of GetPosition, so its steps run backwards: the offset comes off first, then the
// mirroring is undone. Both need the same view on top to agree. The depth is left alone.
void CButtonRecord::SetPosition(const Vector2<float>& point)
{
    Vector2<float> p = point - offset;
    const Vector4<float>& view = CView::Current().GetView();
    if (origin[0])
        p.x = view.x + view.z - p.x;
    if (origin[1])
        p.y = view.y + view.w - p.y;
    position.x = p.x;
    position.y = p.y;
}

bool CButtonRecord::Contains(const Vector2<float>& point) const
{
    const Vector2<float> h = activeRadius * scale;
    // Written as negations so that a NaN size is refused along with zero and negative ones; the
    // same form guards u and v below.
    if (!(h.x > 0.0f) || !(h.y > 0.0f))
        return false;
    const Vector3<float> c = GetPosition();
    const float u = (point.x - (c.x - h.x)) / (2.0f * h.x);
    const float v = (point.y - (c.y - h.y)) / (2.0f * h.y);
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
        return false;
    if (mask.empty())
        return true;
    const int rows = static_cast<int>(mask.size());
    // The mask is stretched over the active rectangle whatever its resolution. With eight cells,
    // 0.75 selects cell 6; at exactly 1.0 the product is 8, which the clamp brings back to 7.
    const std::vector<bool>& row = mask[static_cast<size_t>(std::clamp(static_cast<int>(rows * v), 0, rows - 1))];
    if (row.empty())
        return false;
    const int columns = static_cast<int>(row.size());
    return row[static_cast<size_t>(std::clamp(static_cast<int>(u * columns), 0, columns - 1))];
}

CFloater* CButtonRecord::GetTooltip() const
{
    // Update stores the floater through its CScheduled base, so the way back to CFloater goes
    // through the same base. The result is null once there is no floater.
    CBase* floater = tooltip.Get();
    return floater ? static_cast<CFloater*>(static_cast<CScheduled*>(floater)) : nullptr;
}

bool CButtonRecord::IsUsable() const
{
    return enabled && CButtons::Get()->IsActionEnabled(action) != 0;
}

bool CButtonRecord::IsReady() const
{
    return IsUsable() && !(transition && transition->IsActive());
}

const CButtonRecord::CStateSet& CButtonRecord::GetStateSet() const
{
    // A reference is returned in every case: a shared empty set when there are none, and the first
    // set when the index is out of range.
    if (stateSets.empty())
        return EmptyStateSet();
    return stateSetIndex < stateSets.size() ? stateSets[stateSetIndex] : stateSets[0];
}

float CButtonRecord::DistanceSquared(const Vector2<float>& point) const
{
    const Vector3<float> p = GetPosition();
    const Vector2<float> d(point.x - p.x, point.y - p.y);
    return d.Dot(d);
}

CButtonRecord* CButtonRecord::GetHoveredButton()
{
    return s_hovered.Get();
}

CButtonRecord* CButtonRecord::GetFocusButton()
{
    return s_focus.Get();
}

// SetHover replaces the hovered button only by a nearer one and drops the focus only when this
// record holds it, so earlier winners stay until they are reset here or destroyed.
void CButtonRecord::ClearArbitration()
{
    s_hovered.Reset();
    s_focus.Reset();
}

void CButtonRecord::SetHover(const Vector2<float>& point, bool heldNow)
{
    inside = Contains(point);
    const float distance = DistanceSquared(point);
    // The nearest centre wins where buttons overlap; on equal distance the earlier holder stays.
    if (inside && (!s_hovered || s_hovered->DistanceSquared(point) > distance))
        s_hovered = this;
    // The record gives up the focus before competing again, otherwise it would measure itself
    // against its own distance and keep a focus it no longer deserves.
    if (s_focus.Get() == this)
        s_focus.Reset();
    // A hold can only end here, never begin; OnPress is what sets it. Sliding onto a button with
    // the pointer already down therefore does not arm it.
    held = held && heldNow;
    const bool usable = IsReady();
    if (held)
    {
        hovered = false;
        // Both the point of the press and the present point must lie inside, so dragging off the
        // button disarms it and dragging back arms it again.
        armed = usable && Contains(pressPoint) && inside;
    }
    else
    {
        hovered = usable && inside;
        armed = false;
    }
    if ((hovered || armed) && !(s_focus && s_focus->DistanceSquared(point) <= distance))
        s_focus = this;
    // The state is worked out before records tested later have competed, so one that loses the
    // focus to them corrects itself at its next Update.
    Update();
}

void CButtonRecord::PlayEntrySound(int entry) const
{
    const std::string& sound = GetStateSet().entries[entry].sound;
    if (!sound.empty())
        CAudio::Get()->PlaySound(sound);
}

void CButtonRecord::UpdateState()
{
    const int32_t now = Now();
    const CStateSet& set = GetStateSet();
    // The order of the cases is their priority: a disabled button is inactive whatever the pointer
    // does, and a hold started by Activate outranks the pointer.
    if (!enabled || CButtons::Get()->IsActionEnabled(action) == 0)
    {
        state = kInactive;
    }
    else if (now < holdEnd)
    {
        state = kPressed;
    }
    else if (armed && s_focus.Get() == this)
    {
        // The sound belongs to the change of state, so it is not repeated on each update while the
        // button stays pressed.
        if (state != kPressed)
            PlayEntrySound(kPressed);
        state = kPressed;
    }
    else if (hovered && s_focus.Get() == this && set.entries[kHover].present)
    {
        // Coming back from kPressed is left out, so letting go over the button does not play the
        // hover sound again.
        if (state == kActive || state == kInactive)
            PlayEntrySound(kHover);
        if (CCursor* cursor = CCursor::Exists())
            cursor->SetLook("click", 2 * s_animationInterval.value);
        state = kHover;
    }
    else
    {
        state = kActive;
    }
}

void CButtonRecord::Update()
{
    // Only a record drawn within the last two frames refreshes its state and tooltip; one that is
    // off the screen makes no sounds and raises no tip.
    if (static_cast<uint32_t>(CFrameClock::GetFrame() - lastDrawn) <= 2)
    {
        // With exactly two state sets, the stored preference chooses between them on each update,
        // so a change made elsewhere shows up here too. A preference with no text is first written
        // as false.
        if (!preference.empty() && stateSets.size() == 2)
        {
            CPreferences* preferences = CPreferences::Get();
            const std::string stored = preferences->GetText(preference);
            if (stored.empty())
            {
                preferences->SetBool(preference, false);
                stateSetIndex = 0;
            }
            else
            {
                stateSetIndex = ParseBoolText(stored.c_str()) ? 1 : 0;
            }
        }
        UpdateState();
        const int32_t now = Now();
        if (!inside)
            hoverStart = now;
        switch (state)
        {
        case kActive:
        case kInactive:
            tipShown = false;
            // Keeps moving the due time ahead while the button is idle, so the delay counts from
            // the last idle update before hovering.
            tipTime = now + SecondsToMs(tipDelay);
            break;
        case kHover:
            // Once due, the tip stays due until the button goes idle, even though tipTime is moved
            // again below.
            tipShown = tipShown || now >= tipTime;
            if (!tooltip)
            {
                if (tipShown && !tip.empty())
                {
                    const Vector3<float> p = GetPosition();
                    CRefPtr<CFloater> made = CFloater::Create(tip, p.x + tipPosition.x, p.y + tipPosition.y, tipSize);
                    tooltip = static_cast<CScheduled*>(made.Get());
                    // The floater keeps itself alive until it has faded out;
                    // being revived while hovered keeps it up.
                }
            }
            else
            {
                GetTooltip()->Revive();
                tipTime = now + 1000;
            }
            break;
        case kPressed:
            tipTime = now;
            break;
        }
    }
    Animate();
}

void CButtonRecord::Animate()
{
    if (currentFrame >= frames.size())
        return;
    const int32_t now = Now();
    // The frame to head for is limited three times: from below by zero, then by frameLimit, then
    // by the end of the strip, so the indexing further down stays in range.
    uint32_t target = static_cast<uint32_t>(std::max(0, GetStateSet().entries[std::clamp(state, 0, 3)].frame));
    target = std::min(target, frameLimit);
    target = std::min(target, static_cast<uint32_t>(frames.size() - 1));

    Vector4<float> c = colour;
    Vector4<float> rect(-radius.x * scale, -radius.y * scale, radius.x * scale, radius.y * scale);
    Vector4<float> uvs = frames[currentFrame].uvs;
    if (transition)
    {
        transition->Apply(*this, c, rect, uvs);
        // The transition works on a rectangle already multiplied by the scale, while the quads
        // apply the scale again when drawn, so it is divided out here. A scale of zero has nothing
        // to divide by.
        if (scale != 0.0f)
            rect = rect * (1.0f / scale);
    }

    Vector4<float> colour1, colour2;
    if (currentFrame == target)
    {
        // While at rest the end time follows the clock, so the next change of target starts
        // stepping from now instead of running through the time spent waiting.
        frameEnd = now;
        colour1 = frames[currentFrame].colour1;
        colour2 = frames[currentFrame].colour2;
    }
    else
    {
        // Late updates skip frames; a frame of no duration is passed at once.
        while (now >= frameEnd && currentFrame != target)
        {
            // Adding the unsigned form of -1 wraps round to a step back, so the strip plays in
            // either direction, one frame at a time.
            currentFrame += currentFrame < target ? 1 : static_cast<uint32_t>(-1);
            frameEnd += frames[currentFrame].duration;
        }
        const CFrame& current = frames[currentFrame];
        const CFrame& goal = frames[target];
        // The part of this frame's time still to run, used to blend toward the goal's colours:
        // with a duration of 100 and 50 left, half of each. A frame without duration would divide
        // by zero and keeps its own colours.
        const float f = current.duration != 0
                            ? static_cast<float>(frameEnd - now) / static_cast<float>(current.duration)
                            : 1.0f;
        colour1 = goal.colour1 + (current.colour1 - goal.colour1) * f;
        colour2 = goal.colour2 + (current.colour2 - goal.colour2) * f;
    }

    CFrame& frame = frames[currentFrame];
    if (frame.throb != 0.0f)
    {
        // The throb is in cycles per second: at 1, 1000 milliseconds give 360 degrees. The sine is
        // then moved from -1..1 to 0..1 to mix the two colours.
        const float degrees = frame.throb * 0.36f * static_cast<float>(now);
        const float s = (std::sin(degrees * kTwoPi / 360.0f) + 1.0f) * 0.5f;
        c = Multiply(c, colour1 + (colour2 - colour1) * s);
    }
    else
    {
        c = Multiply(c, colour1);
    }
    if (transition)
    {
        frame.quads.SetQuadRect(0, rect);
        frame.quads.SetQuadUVs(0, 0, uvs);
    }
    const Vector3<float> p = GetPosition();
    frame.quads.translation = p;
    frame.quads.rotation = angle;
    frame.quads.scale = Vector2<float>(scale, scale);
    frame.quads.SetColour(c);
}

void CButtonRecord::Draw()
{
    if (currentFrame >= frames.size())
        return;
    lastDrawn = CFrameClock::GetFrame();
    frames[currentFrame].quads.Draw();
    if (state == kPressed)
        if (CCursor* cursor = CCursor::Exists())
        {
            // Draws the cursor toward a pressed button by placing it halfway between the pointer
            // and the button's position on the screen.
            const Vector3<float> p = GetPosition();
            const Vector2<float> screen = CView::Current().ViewToScreen(Vector2<float>(p.x, p.y));
            const Vector2<float> pointer = CInput::Get()->GetPosition();
            cursor->SetPosition((pointer + screen) * 0.5f);
        }
}

void CButtonRecord::DrawTinted(const Vector2<float>& shift, const Vector4<float>& tint)
{
    if (currentFrame >= frames.size())
        return;
    CQuadList& quads = frames[currentFrame].quads;
    // The translation and colour are put back after drawing, since a later Draw reuses them as
    // Animate left them. lastDrawn is not stamped, so a tinted drawing alone does not keep Update
    // refreshing the state.
    const Vector3<float> keptPosition = quads.translation;
    const Vector4<float> keptColour = quads.GetColour();
    quads.translation = keptPosition + Vector3<float>(shift.x, shift.y, 0.0f);
    quads.SetColour(tint);
    quads.Draw();
    quads.translation = keptPosition;
    quads.SetColour(keptColour);
}

bool CButtonRecord::OnPress(const Vector2<float>& point)
{
    held = true;
    // A press on a button that is not ready is stored as kNoPress, which fails the Contains test
    // later, so the button cannot be clicked by that press even if it becomes ready before the
    // release.
    pressPoint = IsReady() ? point : kNoPress;
    SetHover(point, held);
    // An overlapping button reports false even when hit; whether it is clicked is settled by the
    // focus in OnRelease.
    return !overlaps && inside;
}

void CButtonRecord::FlipPreference()
{
    if (preference.empty())
        return;
    CPreferences* preferences = CPreferences::Get();
    preferences->SetBool(preference, !preferences->GetBool(preference, false));
}

bool CButtonRecord::OnRelease(const Vector2<float>& point)
{
    bool clicked = false;
    if (held && IsReady() && (!overlaps || s_focus.Get() == this) && Contains(pressPoint) && Contains(point))
    {
        if (CFloater* floater = GetTooltip())
            floater->Orphaned();
        tipTime = Now() + 1000;
        tooltip.Reset();
        FlipPreference();
        if (!action.empty())
        {
            // Jumps straight to the pressed frame, so even a tap too short for the strip to get
            // there plays back from the pressed look.
            currentFrame = static_cast<uint32_t>(std::max(0, GetStateSet().entries[kPressed].frame));
            if (currentFrame >= frames.size() && !frames.empty())
                currentFrame = static_cast<uint32_t>(frames.size() - 1);
            CGame::Get()->PostMessage(action.c_str(), attributes.c_str());
        }
        clicked = true;
    }
    held = false;
    SetHover(point, false);
    return clicked;
}

bool CButtonRecord::Activate()
{
    if (!IsReady())
        return false;
    PlayEntrySound(kPressed);
    // Shows the pressed state for 200 milliseconds through UpdateState, which plays no sound in
    // that case; hence the sound just above.
    holdEnd = Now() + 200;
    FlipPreference();
    if (!action.empty())
        CGame::Get()->PostMessage(action.c_str(), attributes.c_str());
    return true;
}

bool CButtonRecord::ActivateByShortcut(const std::string& name)
{
    if (shortcut.empty())
        return false;
    size_t start = 0;
    while (start <= shortcut.size())
    {
        size_t end = shortcut.find(',', start);
        if (end == std::string::npos)
            end = shortcut.size();
        // Each comma-separated name is compared whole, spaces included: "a,enter" matches "enter"
        // but not "ent".
        if (shortcut.compare(start, end - start, name) == 0)
        {
            Activate();
            // A match counts as handled even when Activate refuses because the button is not
            // ready.
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool CButtonRecord::IsTipDue() const
{
    // Needs this record to be the hovered one with no other holding the focus. Update restarts
    // hoverStart while the pointer is outside, so the delay measures unbroken time inside.
    return s_hovered.Get() == this && (!s_focus || s_focus.Get() == this) &&
           Now() - hoverStart > SecondsToMs(tipDelay);
}
