// CControls: one scope's input registry: the queue of records posted while the
// scope was current, and the receivers registered in the scope, grouped by a
// receiver id. Delivery offers each record to the groups in the order of the
// "game" document's "control" list, each group first in this scope and then
// in the "global" scope, until a receiver consumes it.
#pragma once

#include "Core/Base.h"
#include "Core/ControlEvent.h"
#include "Core/WeakPtr.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

class CControl;

class CControls : public CBase
{
public:
    // The registry of the "global" scope makes itself the global registry.
    explicit CControls(uint32_t scopeId);
    // Queued records are dropped undelivered.
    ~CControls() override;

    // Sets the receiver's active flag and appends it to the group of `id`.
    // A receiver added twice under one id is offered a record twice.
    void Add(CControl* receiver, const char* id);

    void PushEvent(const CControlEvent& e);
    // Queues a command; name and value are cut to 13 characters.
    void PostMessage(const char* name, const char* value);
    void PostCommand(const char* name);

    // Reads the receiver order from the "game" document, once it is readable.
    void LoadOrder();
    // Delivers every queued record, also those posted meanwhile to this queue.
    void ProcessEvents();

    // Offers a record to this registry's group of `id` alone; true when a
    // receiver consumed it.
    bool DispatchToGroup(uint32_t id, const CControlEvent& e);
    // Delivers one record at once, as ProcessEvents does a queued one.
    void Dispatch(const CControlEvent& e);

    uint32_t GetScopeId() const { return m_scopeId; }
    size_t CountQueued() const { return m_queue.size(); }

    // The "global" scope's registry, or null while it does not exist.
    static CControls* GetGlobal();

private:
    void Deliver(const CControlEvent& e);

    uint32_t m_scopeId;
    std::vector<uint32_t> m_order;
    std::map<uint32_t, std::deque<CWeakPtr<CControl>>> m_receivers;
    // A deque keeps records in fixed blocks, so posting allocates only when a
    // block fills.
    std::deque<CControlEvent> m_queue;
    // Group walks under way (a receiver may deliver while it handles).
    int m_walks = 0;
};
