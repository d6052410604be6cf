// Input receivers: the sorting of records to handlers and the program-wide
// drag state.
#include "Core/Control.h"

#include "Core/Controls.h"
#include "Core/Game.h"
#include "Core/Rule.h"

namespace
{
// Distance in view units the pointer must travel from the press before a drag
// may begin.
CRule<float> s_dragDistanceMin("ui/dragdistancemin");

// One drag state for every receiver and scope.
struct DragState
{
    uint8_t heldButtons = 0; // `held` of the last move that reached a receiver
    uint8_t dragButtons = 0; // the dragging button (1 or 4), 0 while no drag
    float pressX = 0.0f;     // the last press that passed a hit test
    float pressY = 0.0f;
    // The receiver whose OnDragBegin accepted: the one that hears the cancel.
    CWeakPtr<CControl> dragger;
};

// Made on first use, so receivers work whenever they are first called.
DragState& Drag()
{
    static DragState state;
    return state;
}
} // namespace

bool CControl::IsDragging()
{
    return Drag().dragButtons != 0;
}

CControlEvent CControl::LastPress()
{
    const DragState& drag = Drag();
    return CControlEvent::Pointer(CControlEvent::kPress, drag.pressX, drag.pressY, CControlEvent::kLeft,
                                  CControlEvent::kLeft);
}

void CControl::NarrowDrag()
{
    DragState& drag = Drag();
    drag.dragButtons &= drag.heldButtons;
    if (!drag.dragButtons)
        drag.dragger.Reset();
}

bool CControl::CancelDrag(const CControlEvent& e)
{
    DragState& drag = Drag();
    CControl* dragger = drag.dragger.Get();
    // Told once: later receivers offered the same record find no dragger.
    drag.dragger.Reset();
    if (!dragger)
        return false;
    const bool result = dragger->OnDragCancel(e);
    return dragger == this && result;
}

void CControl::Register(const char* scope, const char* id)
{
    CGame::Get()->AddControl(scope, this, id);
}

void CControl::RegisterId(const char* id)
{
    CGame::Get()->GetCurrentContext()->GetOrCreateControls()->Add(this, id);
}

bool CControl::HandleEvent(const CControlEvent& e)
{
    DragState& drag = Drag();
    switch (e.type)
    {
    case CControlEvent::kMove:
    {
        const CControlEvent::CPointer& p = e.pointer;
        if (p.held != drag.heldButtons)
        {
            if (drag.dragButtons)
            {
                CancelDrag(e);
                drag.dragButtons = 0;
            }
            drag.heldButtons = p.held;
        }
        if (!drag.dragButtons && (drag.heldButtons == CControlEvent::kLeft || drag.heldButtons == CControlEvent::kRight))
        {
            const float dx = p.x - drag.pressX;
            const float dy = p.y - drag.pressY;
            const float min = s_dragDistanceMin.value;
            if (min * min <= dx * dx + dy * dy)
            {
                // The drag begins where the finger went down.
                const CControlEvent begin = CControlEvent::Pointer(CControlEvent::kMove, drag.pressX, drag.pressY,
                                                                   drag.heldButtons, drag.heldButtons);
                if (OnDragBegin(begin))
                {
                    drag.dragButtons = drag.heldButtons;
                    drag.dragger = this;
                }
            }
        }
        return OnMove(e);
    }
    case CControlEvent::kPress:
    {
        if (!HitTest(e))
            return false;
        bool result = false;
        if (drag.dragButtons)
        {
            result = CancelDrag(e);
            drag.dragButtons = 0;
        }
        const uint8_t changed = e.pointer.changed;
        if (changed & CControlEvent::kLeft)
            result = OnLeftDown(e) || result;
        if (changed & CControlEvent::kRight)
            result = OnRightDown(e) || result;
        drag.pressX = e.pointer.x;
        drag.pressY = e.pointer.y;
        // A blocking receiver holds every press that reaches it, also of a
        // button no handler is for (the middle one, the wheel).
        return result || m_blocks;
    }
    case CControlEvent::kRelease:
    {
        const uint8_t changed = e.pointer.changed;
        bool result = false;
        if (drag.dragButtons)
        {
            const bool leftDrag = drag.dragButtons & CControlEvent::kLeft;
            const bool rightDrag = drag.dragButtons & CControlEvent::kRight;
            const uint8_t others = CControlEvent::kMiddle | CControlEvent::kWheelUp | CControlEvent::kWheelDown;
            if (changed & drag.dragButtons)
                result = OnDrop(e);
            else if ((changed & others) || (leftDrag && (changed & CControlEvent::kRight)) ||
                     (rightDrag && (changed & CControlEvent::kLeft)))
                result = CancelDrag(e);
            // The drag button itself is narrowed after the record (NarrowDrag).
        }
        else
        {
            if (changed & CControlEvent::kWheelUp)
                result = OnWheelUp(e) || result;
            if (changed & CControlEvent::kWheelDown)
                result = OnWheelDown(e) || result;
            if (changed & CControlEvent::kLeft)
                result = OnLeftClick(e) || result;
            if (changed & CControlEvent::kRight)
                result = OnRightClick(e) || result;
        }
        if (changed & CControlEvent::kLeft)
            result = OnLeftUp(e) || result;
        if (changed & CControlEvent::kRight)
            result = OnRightUp(e) || result;
        // A blocking receiver holds every release that reaches it, also one
        // that only cancels another receiver's drag.
        return result || m_blocks;
    }
    case CControlEvent::kKeyDown:
        return OnKey(e);
    case CControlEvent::kCommand:
        return OnCommand(e);
    default:
        // Key-up records and unknown types are never handed to a handler.
        return false;
    }
}
