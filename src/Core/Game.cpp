// The game object: scope records, the mode stack, posting and the frame tick;
// also the roads by which scheduled and updated objects join a scope's clock.
#include "Core/Game.h"

#include "Core/Broadcasts.h"
#include "Core/Controls.h"
#include "Core/Drawings.h"
#include "Core/HashName.h"
#include "Core/Mode.h"
#include "Core/Scheduled.h"
#include "Core/Scheduler.h"

#include <algorithm>

REGISTER_SINGLETON(CGame, "global", 50)

CGame::CGame() = default;

CGame::~CGame()
{
    // Moved out first: a mode's destructor may call back into the game.
    std::vector<CRefPtr<CMode>> modes;
    modes.swap(m_modes);
    for (CRefPtr<CMode>& mode : modes)
        mode.Reset();
    modes.clear();

    // One record at a time: releasing a registry may ask for a record again.
    while (!m_contexts.empty())
    {
        auto node = m_contexts.extract(m_contexts.begin());
        node.mapped().reset();
    }
}

uint32_t CGame::GlobalScopeId()
{
    static const uint32_t id = HashName("global");
    return id;
}

CScopeContext* CGame::GetContext(uint32_t id)
{
    std::unique_ptr<CScopeContext>& record = m_contexts[id];
    if (!record)
        record = std::make_unique<CScopeContext>(id, id == GlobalScopeId() ? "global" : "");
    return record.get();
}

CScopeContext* CGame::GetContext(const std::string& name)
{
    CScopeContext* record = GetContext(HashName(name));
    if (record->GetName().empty())
        record->SetName(name);
    return record;
}

CScopeContext* CGame::GetGlobalContext()
{
    return GetContext(GlobalScopeId());
}

CScopeContext* CGame::GetCurrentContext()
{
    return GetContext(m_current);
}

void CGame::PushMode(const std::string& name)
{
    // The scope turns current before its mode exists, so that whatever the
    // scope's singletons register while the mode is built lands in it.
    const uint32_t id = HashName(name);
    m_current = id;

    CRefPtr<CMode> mode(GetContext(name)->GetMode());
    if (!mode)
    {
        mode = CMode::Create(name);
        // Records never move or die while the game lives, but the mode's
        // construction may have made others: look the record up again.
        GetContext(id)->SetMode(mode.Get());
    }

    if (!m_modes.empty() && m_modes.back().Get() == mode.Get())
        return;
    if (!m_modes.empty())
    {
        CRefPtr<CMode> top = m_modes.back();
        top->Deactivate();
    }
    m_modes.push_back(mode);
    mode->Activate();
}

void CGame::PopMode()
{
    if (m_modes.empty() || !m_modes.back())
        return;
    CRefPtr<CMode> top = m_modes.back();
    top->Deactivate();

    EraseNearestTop(top.Get());
    // When that was the last count, the mode and its scope die here, while the
    // popped scope is still the current one.
    top.Reset();

    if (m_modes.empty())
    {
        m_current = 0;
        return;
    }
    CRefPtr<CMode> below = m_modes.back();
    m_current = below->GetNameHash();
    below->Activate();
}

void CGame::PopToMode(uint32_t id)
{
    const bool stacked = std::any_of(m_modes.begin(), m_modes.end(),
                                     [id](const CRefPtr<CMode>& m) { return m && m->GetNameHash() == id; });
    if (!stacked)
        return;
    while (!m_modes.empty() && m_current != id)
    {
        const size_t before = m_modes.size();
        PopMode();
        if (m_modes.size() >= before)
            break; // a mode that pushes again on deactivation must not keep us here
    }
}

void CGame::EraseNearestTop(const CMode* mode)
{
    // Deactivation may have changed the stack: drop the entry of this mode
    // nearest the top, wherever it now stands.
    auto it = std::find_if(m_modes.rbegin(), m_modes.rend(),
                           [mode](const CRefPtr<CMode>& m) { return m.Get() == mode; });
    if (it != m_modes.rend())
        m_modes.erase(std::next(it).base());
}

CMode* CGame::GetTopMode() const
{
    return m_modes.empty() ? nullptr : m_modes.back().Get();
}

void CGame::Shutdown()
{
    CShutdown::BroadcastShutdown();
    while (!m_modes.empty())
    {
        CRefPtr<CMode> top = m_modes.back();
        if (top)
            top->Deactivate();
        EraseNearestTop(top.Get());
        top.Reset();
    }
    m_current = 0;
}

void CGame::Schedule(const char* scope, CScheduled* object, int intervalMs)
{
    GetContext(std::string(scope ? scope : ""))->GetOrCreateScheduler()->Add(object, intervalMs);
}

void CGame::ScheduleUpdate(const char* scope, CUpdate* object, int intervalMs)
{
    GetContext(std::string(scope ? scope : ""))->GetOrCreateScheduler()->AddUpdate(object, intervalMs);
}

void CGame::AddControl(const char* scope, CControl* receiver, const char* id)
{
    GetContext(std::string(scope ? scope : ""))->GetOrCreateControls()->Add(receiver, id);
}

void CGame::PostEvent(const CControlEvent& e)
{
    GetCurrentContext()->GetOrCreateControls()->PushEvent(e);
}

void CGame::PostMessage(const char* name, const char* value)
{
    GetCurrentContext()->GetOrCreateControls()->PostMessage(name, value);
}

void CGame::PostCommand(const char* name)
{
    GetCurrentContext()->GetOrCreateControls()->PostCommand(name);
}

void CGame::DispatchEvents()
{
    GetCurrentContext()->GetOrCreateControls()->ProcessEvents();
}

void CGame::Tick()
{
    GetGlobalContext()->GetOrCreateScheduler()->Tick();
    GetCurrentContext()->GetOrCreateScheduler()->Tick();
}

void CGame::DrawScope()
{
    // The "global" registry first: without it a registry draws nothing.
    GetGlobalContext()->GetOrCreateDrawings();
    CRefPtr<CDrawings> drawings(GetCurrentContext()->GetOrCreateDrawings());
    drawings->Draw();
}

int64_t CGame::GetTime()
{
    return GetCurrentContext()->GetOrCreateScheduler()->GetTime();
}

void CScheduled::Schedule(int intervalMs)
{
    CGame::Get()->GetCurrentContext()->GetOrCreateScheduler()->Add(this, intervalMs);
}

void CScheduled::ScheduleInScope(const char* scope, int intervalMs)
{
    CGame::Get()->Schedule(scope, this, intervalMs);
}

void CUpdate::RegisterInMode(int intervalMs)
{
    CGame::Get()->GetCurrentContext()->GetOrCreateScheduler()->AddUpdate(this, intervalMs);
}

void CUpdate::Register(const char* scope, int intervalMs)
{
    CGame::Get()->ScheduleUpdate(scope, this, intervalMs);
}
