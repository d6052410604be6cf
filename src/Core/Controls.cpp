// Per-scope receiver registries and the delivery of queued records.
#include "Core/Controls.h"

#include "Core/Control.h"
#include "Core/FileSystem.h"
#include "Core/Game.h"
#include "Core/HashName.h"
#include "Core/Mode.h"
#include "Core/RefPtr.h"
#include "Core/Warning.h"
#include "Core/XmlNode.h"

namespace
{
// Made on first use, so a registry built before main finds it ready.
CWeakPtr<CControls>& GlobalRegistry()
{
    static CWeakPtr<CControls> global;
    return global;
}
} // namespace

CControls::CControls(uint32_t scopeId) : m_scopeId(scopeId)
{
    if (scopeId == CGame::GlobalScopeId())
        GlobalRegistry() = this;
}

// The weak pointer to this registry reads null once the CBase part is gone.
CControls::~CControls() = default;

CControls* CControls::GetGlobal()
{
    return GlobalRegistry().Get();
}

void CControls::Add(CControl* receiver, const char* id)
{
    if (!receiver)
        return;
    receiver->SetActive(true);
    m_receivers[HashName(id ? id : "")].emplace_back(receiver);
}

void CControls::PushEvent(const CControlEvent& e)
{
    m_queue.push_back(e);
}

void CControls::PostMessage(const char* name, const char* value)
{
    m_queue.push_back(CControlEvent::Command(name, value));
}

void CControls::PostCommand(const char* name)
{
    PostMessage(name, "");
}

void CControls::LoadOrder()
{
    if (!m_order.empty())
        return;
    CXmlHandle game;
    std::string reason;
    if (!CXmlNode::LoadFile(game, "game", CFileSystem::kLocData, &reason))
    {
        // Tried again at every delivery; said once, and once for both orders
        // that game.xml holds: one document, one line.
        WarningOnce("game.xml", "no drawing or input receiver order: game.xml: " + reason);
        return;
    }
    CXmlNode* control = game.FindPath("/control");
    if (!control)
        return;
    for (CXmlNode* child = control->FirstChild(); child; child = child->NextSibling())
    {
        const std::string& id = child->GetAttribute("id");
        if (!id.empty())
            m_order.push_back(HashName(id));
    }
}

bool CControls::DispatchToGroup(uint32_t id, const CControlEvent& e)
{
    auto group = m_receivers.find(id);
    if (group == m_receivers.end())
        return false;
    // Walked by index: a receiver may add receivers to this very group while
    // it handles the record, and the map never moves its groups. A receiver
    // may also deliver another record while it handles this one: entries are
    // dropped only by the outermost walk, since dropping one in a nested walk
    // would move the entries under the walk outside it, which would then skip
    // a receiver.
    std::deque<CWeakPtr<CControl>>& entries = group->second;
    ++m_walks;
    bool consumed = false;
    for (size_t i = 0; i < entries.size();)
    {
        CControl* receiver = entries[i].Get();
        if (!receiver || !receiver->IsActive())
        {
            if (m_walks == 1)
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
            continue;
        }
        // Nothing of the receiver is touched after the call: it may die in it.
        if (receiver->HandleEvent(e))
        {
            consumed = true;
            break;
        }
        ++i;
    }
    --m_walks;
    return consumed;
}

void CControls::Dispatch(const CControlEvent& e)
{
    CRefPtr<CControls> hold(this);
    LoadOrder();
    Deliver(e);
}

void CControls::Deliver(const CControlEvent& e)
{
    CControls* global = GetGlobal();
    if (!global)
        return; // no "global" registry: the record is dropped, the drag state left alone

    // A receiver may pop the mode of this scope while it handles the record:
    // the mode, and with it the scope's receivers, stays alive until the
    // record's delivery has returned.
    CRefPtr<CMode> modeHold;
    if (CGame* game = CGame::Exists())
        modeHold = game->GetContext(m_scopeId)->GetMode();
    CRefPtr<CControls> globalHold(global);

    // When this is the "global" registry itself, its groups are walked once.
    for (size_t i = 0; i < m_order.size(); ++i)
    {
        const uint32_t id = m_order[i];
        if (DispatchToGroup(id, e))
            break;
        if (global != this && global->DispatchToGroup(id, e))
            break;
    }
    CControl::NarrowDrag();
}

void CControls::ProcessEvents()
{
    CRefPtr<CControls> hold(this);
    LoadOrder();
    while (!m_queue.empty())
    {
        // Taken off before delivery: a receiver may post, or even deliver,
        // while it handles this record.
        const CControlEvent e = m_queue.front();
        m_queue.pop_front();
        Deliver(e);
    }
}
