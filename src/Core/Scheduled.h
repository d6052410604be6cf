// Objects called back at their own interval by a scope's scheduler: CScheduled
// (counted objects, ticked) and CUpdate (an interface, held weakly, updated).
#pragma once

#include "Core/Base.h"

#include <cstdint>

// Timing shared by both kinds: when the object was last called, when it is
// next due, and how often it wants to be called.
struct CScheduleTiming
{
    int64_t last = 0;
    int64_t due = 0;
    int interval = 100;
    // Cleared to stop further calls; the scheduler drops the entry on its next scan.
    bool scheduled = false;
};

class CScheduled : public CBase, public CScheduleTiming
{
public:
    virtual void Tick(float seconds) = 0;

    // Adds the object to the current scope's scheduler.
    void Schedule(int intervalMs = 100);
    // Adds the object to the named scope's scheduler.
    void ScheduleInScope(const char* scope, int intervalMs = 100);
};

class CUpdate : public CWatched, public CScheduleTiming
{
public:
    virtual void Update(float seconds) = 0;

    // Adds the object to the current scope's scheduler.
    void RegisterInMode(int intervalMs = 100);
    // Adds the object to the named scope's scheduler.
    void Register(const char* scope, int intervalMs = 100);

    virtual ~CUpdate() = default;
};
