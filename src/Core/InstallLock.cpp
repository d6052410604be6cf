// The install directory's lock; see InstallLock.h.
#include "Core/InstallLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

CInstallLock::~CInstallLock()
{
    Release();
}

CInstallLock::EState CInstallLock::Acquire(const std::string& directory, int waitMs)
{
    Release();
    // The directory itself is locked, not a file in it: nothing is left
    // behind by a copy that was killed, and a read-only home still works.
    // The kernel drops the lock with the process, however it ends; the
    // descriptor is not inherited by programs the game starts.
    m_fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return kUnchecked;
    const int stepMs = 50;
    for (int waited = 0;; waited += stepMs)
    {
        if (flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return kHeld;
        if (errno != EWOULDBLOCK || waited >= waitMs)
            break;
        const timespec step = {0, stepMs * 1000000L};
        nanosleep(&step, nullptr);
    }
    const bool busy = errno == EWOULDBLOCK;
    close(m_fd);
    m_fd = -1;
    return busy ? kBusy : kUnchecked;
}

void CInstallLock::Release()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}
