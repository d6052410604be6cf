// CControl: the interface of input receivers. HandleEvent sorts a record by
// type and button into fifteen handlers and keeps the one program-wide drag
// state (which button drags, which receiver took the drag, where the last
// accepted press was, which buttons the last move reported). Every handler
// that is not overridden answers with the receiver's `blocks` flag, so a
// blocking receiver swallows the input meant for those behind it, except
// commands whose names begin with "_".
#pragma once

#include "Core/ControlEvent.h"
#include "Core/WeakPtr.h"

#include <cstdint>

class CControl : public CWatched
{
public:
    CControl() = default;
    // Registries hold receivers weakly: a dying receiver reads null in them
    // (CWatched nulls the weak pointers).
    virtual ~CControl() = default;

    // Sorts the record to the handlers below; true when it is consumed.
    virtual bool HandleEvent(const CControlEvent& e);

    virtual bool HitTest(const CControlEvent&) { return m_blocks; }
    virtual bool OnMove(const CControlEvent&) { return m_blocks; }
    virtual bool OnLeftClick(const CControlEvent&) { return m_blocks; }
    virtual bool OnRightClick(const CControlEvent&) { return m_blocks; }
    virtual bool OnLeftUp(const CControlEvent&) { return m_blocks; }
    virtual bool OnRightUp(const CControlEvent&) { return m_blocks; }
    virtual bool OnLeftDown(const CControlEvent&) { return m_blocks; }
    virtual bool OnRightDown(const CControlEvent&) { return m_blocks; }
    virtual bool OnWheelDown(const CControlEvent&) { return m_blocks; }
    virtual bool OnWheelUp(const CControlEvent&) { return m_blocks; }
    virtual bool OnDragBegin(const CControlEvent&) { return m_blocks; }
    virtual bool OnDrop(const CControlEvent&) { return m_blocks; }
    virtual bool OnDragCancel(const CControlEvent&) { return m_blocks; }
    virtual bool OnKey(const CControlEvent&) { return m_blocks; }
    virtual bool OnCommand(const CControlEvent& e) { return m_blocks && e.command.name[0] != '_'; }

    // Adds the receiver to the named scope's registry under a receiver id.
    void Register(const char* scope, const char* id);
    // The same into the current scope's registry.
    void RegisterId(const char* id);

    // Set by the registry when the receiver is added; a receiver found
    // inactive during delivery loses its registration.
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

    bool Blocks() const { return m_blocks; }
    void SetBlocks(bool blocks) { m_blocks = blocks; }

    static bool IsDragging();
    // The last press that a receiver's hit test let through, as the press
    // record it was: a release is a tap on a receiver only where the press
    // went down on it too, not where a finger carrying something let go.
    static CControlEvent LastPress();
    // After every record: a drag lasts only while its button is still held.
    static void NarrowDrag();

private:
    // Ends the drag under way: the receiver that began it is told, once.
    // Returns that receiver's answer when it is `this`, otherwise false: the
    // record being handled belongs to this receiver, not to the dragger.
    bool CancelDrag(const CControlEvent& e);

    bool m_active = false;
    bool m_blocks = false;
};
