// Per-scope records of the game object.
#include "Core/ScopeContext.h"

#include "Core/Controls.h"
#include "Core/Drawings.h"
#include "Core/Mode.h"
#include "Core/Scheduler.h"

CScopeContext::CScopeContext(uint32_t id, const std::string& name) : m_id(id), m_name(name) {}

CScopeContext::~CScopeContext()
{
    // Members would be destroyed in this same order by default; written out, it holds even if the
    // fields are reordered.
    m_controls.Reset();
    m_drawings.Reset();
    m_scheduler.Reset();
    m_mode.Reset();
}

void CScopeContext::SetMode(CMode* mode)
{
    // Held weakly, so the record never keeps a mode alive.
    m_mode = mode;
}

CScheduler* CScopeContext::GetOrCreateScheduler()
{
    if (!m_scheduler)
    {
        // The scope clock starts at 0 on this first request, not when the record is made.
        m_scheduler = CRefPtr<CScheduler>::Adopt(new CScheduler);
        m_scheduler->Init();
    }
    return m_scheduler.Get();
}

CControls* CScopeContext::GetOrCreateControls()
{
    if (!m_controls)
        m_controls = CRefPtr<CControls>::Adopt(new CControls(m_id));
    return m_controls.Get();
}

CDrawings* CScopeContext::GetOrCreateDrawings()
{
    // Keyed by the id, which is fixed at construction, unlike the name.
    if (!m_drawings)
        m_drawings = CRefPtr<CDrawings>::Adopt(new CDrawings(m_id));
    return m_drawings.Get();
}
