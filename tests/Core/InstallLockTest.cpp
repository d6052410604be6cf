// One copy of the game per install directory: a second lock on a directory
// already held is refused until the first lets go, and a directory that
// cannot be locked does not stop the game.
#include "Core/InstallLock.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

TEST(InstallLockTest, SecondCopyIsRefusedUntilTheFirstEnds)
{
    CTempDir home("installlock");
    ASSERT_FALSE(home.Path().empty());
    CInstallLock first;
    ASSERT_EQ(first.Acquire(home.Path(), 0), CInstallLock::kHeld);

    // Another process, as a second copy of the game would be.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        CInstallLock second;
        _exit(second.Acquire(home.Path(), 100) == CInstallLock::kBusy ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second copy was not refused";

    // In this process too: a lock is the open directory's, not the process's.
    CInstallLock second;
    EXPECT_EQ(second.Acquire(home.Path() + "/", 0), CInstallLock::kBusy);
    first.Release();
    EXPECT_EQ(second.Acquire(home.Path(), 0), CInstallLock::kHeld);
}

TEST(InstallLockTest, AnUnlockableDirectoryIsLeftUnchecked)
{
    CTempDir home("installlock");
    ASSERT_FALSE(home.Path().empty());
    CInstallLock lock;
    EXPECT_EQ(lock.Acquire(home.File("missing"), 0), CInstallLock::kUnchecked);
    EXPECT_EQ(lock.Acquire(home.Write("file", "x"), 0), CInstallLock::kUnchecked);
    EXPECT_EQ(lock.Acquire(home.Path(), 0), CInstallLock::kHeld);
}
