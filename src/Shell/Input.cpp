// Input state: pointer, buttons, keys and the pointer block.
#include "Shell/Input.h"

#include "Core/ControlEvent.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Graphics/View.h"

#include <algorithm>

// Holds the current pointer position, button bits, key states and the list of holders blocking the
// pointer. Setting a position or button flags only stores state; SetKey and PostMove are what post
// events to the game, built from that state. Positions are kept in screen coordinates and
// converted through whichever view is current at the time of the call.
REGISTER_SINGLETON(CInput, "global", 50)

namespace
{
struct CModifierKey
{
    int key;
    uint32_t bit;
};

// The platform's modifier keys and their bits in a key record.
constexpr CModifierKey kModifierKeys[] = {
    {304, 0x0001}, // left shift
    {303, 0x0002}, // right shift
    {306, 0x0040}, // left control
    {305, 0x0080}, // right control
    {308, 0x0100}, // left alt
    {307, 0x0200}, // right alt
    {310, 0x0400}, // left meta
    {309, 0x0800}, // right meta
    {300, 0x1000}, // num lock
    {301, 0x2000}, // caps lock
    {313, 0x4000}, // mode
};
}

void CInput::SetPosition(const Vector2<float>& point)
{
    m_position = point;
    m_hover = point;
    // Measured from the last counted position, not the previous one, so slow drift adds up until
    // it counts while jitter around one spot does not.
    const Vector2<float> moved = point - m_countedPosition;
    if (moved.Dot(moved) > kCountedMoveSquared)
    {
        m_countedPosition = point;
        m_countedTime = CFrameClock::GetTicks();
    }
}

bool CInput::MovedRecently() const
{
    return static_cast<float>(CFrameClock::GetTicks() - m_countedTime) < kRecentMs;
}

Vector2<float> CInput::ToWorld() const
{
    return CView::Current().ScreenToView(m_position);
}

Vector2<float> CInput::HoverToWorld() const
{
    return CView::Current().ScreenToView(m_hover);
}

void CInput::SetPositionFromWorld(const Vector2<float>& point)
{
    // The counted position and time stay as they were, so placing the pointer this way does not
    // register as recent movement.
    m_position = CView::Current().ViewToScreen(point);
    m_hover = m_position;
}

void CInput::SetFlags(uint8_t mask, bool on)
{
    if (on)
        m_buttons = static_cast<uint8_t>(m_buttons | mask);
    else
        m_buttons = static_cast<uint8_t>(m_buttons & ~mask);
}

uint32_t CInput::ModifiersFromKeys() const
{
    // Rebuilt from the key states each time: with both shifts down the mask is 0x0003, and
    // releasing the left one leaves 0x0002.
    uint32_t mask = 0;
    for (const CModifierKey& modifier : kModifierKeys)
        if (m_keys.test(static_cast<size_t>(modifier.key)))
            mask |= modifier.bit;
    return mask;
}

void CInput::SetKey(int key, uint16_t character, bool down)
{
    // A key outside the table is not recorded, but its event is still posted.
    if (key >= 0 && key < kKeyCount)
        m_keys.set(static_cast<size_t>(key), down);
    // Must follow the key update, so that a modifier's own press carries its bit and its release
    // does not.
    m_modifiers = ModifiersFromKeys();
    const int32_t type = down ? CControlEvent::kKeyDown : CControlEvent::kKeyUp;
    CGame::Get()->PostEvent(CControlEvent::Key(type, key, m_modifiers, character));
}

bool CInput::IsKeyDown(int key) const
{
    return key >= 0 && key < kKeyCount && m_keys.test(static_cast<size_t>(key));
}

void CInput::SetBlocked(const void* holder, bool blocked)
{
    const bool before = IsBlocked();
    // Holders are told apart by address. Blocking twice counts once, so a single release suffices,
    // and releasing an unknown holder does nothing.
    const auto found = std::find(m_blockers.begin(), m_blockers.end(), holder);
    if (blocked && found == m_blockers.end())
        m_blockers.push_back(holder);
    else if (!blocked && found != m_blockers.end())
        m_blockers.erase(found);
    // Held buttons are forgotten only when the blocked state flips, in either direction; a call
    // that leaves it unchanged keeps them.
    if (IsBlocked() != before)
        m_buttons = 0;
}

void CInput::PostMove()
{
    CGame::Get()->PostEvent(CControlEvent::Pointer(CControlEvent::kMove, m_position.x, m_position.y, m_buttons, 0));
}
