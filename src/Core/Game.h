// CGame: the "global" singleton that ties scopes to the running frame. It
// keeps one CScopeContext per scope id (clock, receivers and event queue),
// the stack of game modes and the id of the current scope, which is the scope
// of the mode last pushed or uncovered. Everything posted goes to the current
// scope's queue; every frame ticks the "global" clock and then the current one.
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/ScopeContext.h"
#include "Core/Singleton.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CControl;
struct CControlEvent;
class CMode;
class CScheduled;
class CUpdate;

class CGame : public CBase, public CSingleton<CGame>
{
public:
    CGame();
    // Releases the modes still stacked (bottom first, without deactivating
    // them), then the scope records.
    ~CGame() override;

    // HashName("global"), ready before main.
    static uint32_t GlobalScopeId();

    // Scope records, made on first request and kept while the game lives.
    CScopeContext* GetContext(uint32_t id);
    // The same by name; the record learns its name here.
    CScopeContext* GetContext(const std::string& name);
    CScopeContext* GetGlobalContext();
    CScopeContext* GetCurrentContext();
    uint32_t GetCurrentScope() const { return m_current; }

    // Makes the named scope current, then creates its mode on first use and
    // puts it on top of the stack (deactivating the previous top).
    void PushMode(const std::string& name);
    // Deactivates and drops the top mode and re-activates the one below.
    void PopMode();
    // Pops until the scope `id` is current; nothing when no mode of it is stacked.
    void PopToMode(uint32_t id);
    CMode* GetTopMode() const;
    // Tells every CShutdown object, then deactivates and drops every mode.
    void Shutdown();

    // Registration into a named scope (its record is made when missing).
    void Schedule(const char* scope, CScheduled* object, int intervalMs);
    void ScheduleUpdate(const char* scope, CUpdate* object, int intervalMs);
    void AddControl(const char* scope, CControl* receiver, const char* id);

    // Posting, always into the current scope's queue.
    void PostEvent(const CControlEvent& e);
    // Name and value are cut to 13 characters.
    void PostMessage(const char* name, const char* value);
    void PostCommand(const char* name);
    // Delivers everything queued on the current scope.
    void DispatchEvents();

    // One frame: the "global" clock, then the current scope's.
    void Tick();
    // Draws the current scope's drawings with the "global" ones (one frame,
    // ending with the swap). The two registries are made on first use.
    void DrawScope();
    // The current scope's clock in milliseconds.
    int64_t GetTime();

private:
    void EraseNearestTop(const CMode* mode);

    std::map<uint32_t, std::unique_ptr<CScopeContext>> m_contexts;
    // Each entry holds one count; the same mode may stand more than once.
    std::vector<CRefPtr<CMode>> m_modes;
    uint32_t m_current = 0;
};
