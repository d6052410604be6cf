// CScopeContext: what one scope owns while the game runs: its name and id, a
// weak link to the mode of the scope, its clock (CScheduler), its drawing
// registry (CDrawings) and its input registry with the event queue
// (CControls). Records are made by CGame on first use and outlive the mode of
// their scope, so a scope's clock, receivers and queued events carry over when
// its mode is built again.
#pragma once

#include "Core/RefPtr.h"
#include "Core/WeakPtr.h"

#include <cstdint>
#include <string>

class CControls;
class CDrawings;
class CMode;
class CScheduler;

class CScopeContext
{
public:
    CScopeContext(uint32_t id, const std::string& name);
    // Releases the controls, then the drawings, then the scheduler, then forgets
    // the mode.
    ~CScopeContext();
    CScopeContext(const CScopeContext&) = delete;
    CScopeContext& operator=(const CScopeContext&) = delete;

    uint32_t GetId() const { return m_id; }
    // The scope's name; empty while the record is known only by its id.
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    CMode* GetMode() const { return m_mode.Get(); }
    void SetMode(CMode* mode);

    // Made on first use; the record keeps the only reference.
    CScheduler* GetOrCreateScheduler();
    CControls* GetOrCreateControls();
    CDrawings* GetOrCreateDrawings();
    // The scope's drawing registry, or null while nothing made it.
    CDrawings* GetDrawings() const { return m_drawings.Get(); }

private:
    uint32_t m_id;
    std::string m_name;
    CWeakPtr<CMode> m_mode;
    CRefPtr<CScheduler> m_scheduler;
    CRefPtr<CDrawings> m_drawings;
    CRefPtr<CControls> m_controls;
};
