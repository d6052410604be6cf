// The live state of the input devices between events: where the pointer is,
// which buttons and keys are held, and when the pointer last really moved.
// The application object's event pump feeds it; game parts read it to follow
// the finger outside the event stream, and the tutorial and the replay block
// the real pointer while they drive the game themselves.
#pragma once

#include "Core/Base.h"
#include "Core/Control.h"
#include "Core/Singleton.h"
#include "Core/Vector.h"

#include <bitset>
#include <cstdint>
#include <vector>

class CInput : public CBase, public CSingleton<CInput>
{
public:
    // Key codes of the platform run from 0 to 322.
    static constexpr int kKeyCount = 323;
    // A move of more than this (in view units, squared) counts as a move.
    static constexpr float kCountedMoveSquared = 4.0f;
    // How long after a counted move the pointer still "moved recently".
    static constexpr float kRecentMs = 500.0f;

    const Vector2<float>& GetPosition() const { return m_position; }
    // Moves the pointer; only a move of more than 2 units restarts the
    // recent-move clock, so finger jitter does not count.
    void SetPosition(const Vector2<float>& point);
    bool MovedRecently() const;

    // Where the mouse is, held buttons or not (screen pixels): the game's own
    // pointer follows it. Pointer records and GetPosition move only while a
    // button is held, as a finger does. Unset (Vector2<float>::Max) until the
    // mouse is first seen and while it is outside the window.
    const Vector2<float>& GetHover() const { return m_hover; }
    void SetHover(const Vector2<float>& point) { m_hover = point; }
    Vector2<float> HoverToWorld() const;

    // The pointer position in the current view's units, and back.
    Vector2<float> ToWorld() const;
    void SetPositionFromWorld(const Vector2<float>& point);

    // Buttons held (bits as in CControlEvent).
    bool TestFlags(uint8_t mask) const { return (m_buttons & mask) != 0; }
    void SetFlags(uint8_t mask, bool on);
    uint8_t GetButtons() const { return m_buttons; }

    // Records a key going down or up and posts its key record, whose modifier
    // mask is rebuilt from the modifier keys now held.
    void SetKey(int key, uint16_t character, bool down);
    bool IsKeyDown(int key) const;
    uint32_t GetModifiers() const { return m_modifiers; }

    // Takes or gives back one holder's block on the real pointer (the
    // tutorial and the replay each hold their own, and may overlap): the
    // pointer stays blocked while any holder keeps its block, so one ending
    // never frees input another still holds. A holder blocking twice holds
    // once. Each change of the whole state drops the held buttons. The event
    // pump drops pointer and focus events while blocked.
    void SetBlocked(const void* holder, bool blocked);
    bool IsBlocked() const { return !m_blockers.empty(); }

    // Posts a move record at the pointer with the buttons held.
    void PostMove();

private:
    uint32_t ModifiersFromKeys() const;

    Vector2<float> m_position;
    Vector2<float> m_hover = Vector2<float>::Max;
    Vector2<float> m_countedPosition;
    int64_t m_countedTime = 0;
    uint8_t m_buttons = 0;
    std::vector<const void*> m_blockers;
    uint32_t m_modifiers = 0;
    std::bitset<kKeyCount> m_keys;
};
