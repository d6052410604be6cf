// One copy of the game at a time in an install directory. Each copy keeps
// the player's whole preferences document in memory and writes it back whole,
// so a second copy on the same directory would overwrite what the first one
// saved (a puzzle just won, a result kept) with its own older picture.
#pragma once

#include <string>

class CInstallLock
{
public:
    enum EState
    {
        kUnchecked, // the directory could not be locked at all
        kHeld,      // this copy has the directory
        kBusy       // another copy has it
    };

    CInstallLock() = default;
    ~CInstallLock();
    CInstallLock(const CInstallLock&) = delete;
    CInstallLock& operator=(const CInstallLock&) = delete;

    // Takes the directory, waiting up to `waitMs` for a copy that is still
    // ending (its last save runs as it quits). A directory that cannot be
    // opened or locked (missing, a file system without locks) is left
    // unchecked: the game runs as it would without the lock.
    EState Acquire(const std::string& directory, int waitMs);
    void Release();

private:
    int m_fd = -1;
};
