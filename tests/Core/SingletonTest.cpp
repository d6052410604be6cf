// Scopes of singletons: creation order, reverse destruction, "nuke".
#include "Core/Base.h"
#include "Core/Singleton.h"
#include "Core/HashName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The function-local static is built on the first call, so the log exists before the first entry
// is pushed, whichever singleton comes first.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// Each N gives a separate type with its own singleton and its own entries, such as "new1", "init1"
// and "del1" for Tracked<1>.
template <int N>
struct Tracked : CBase, CSingleton<Tracked<N>>
{
    Tracked() { Log().push_back("new" + std::to_string(N)); }
    ~Tracked() override { Log().push_back("del" + std::to_string(N)); }
    CBase* Init() override
    {
        Log().push_back("init" + std::to_string(N));
        return this;
    }
};

using First = Tracked<1>;
using Second = Tracked<2>;
using Late = Tracked<3>;
using Hanging = Tracked<4>;
} // namespace

// Registered out of order on purpose: the key and priority decide.
REGISTER_SINGLETON_KEYED(Late, "testscope", 100, "A")
REGISTER_SINGLETON_KEYED(Second, "testscope", 50, "B")
REGISTER_SINGLETON_KEYED(First, "testscope", 50, "A")
REGISTER_SINGLETON_KEYED(First, "testscope", 50, "A") // twice: one entry
REGISTER_SINGLETON_KEYED(Hanging, "testhanging", 50, "A")

class Singletons : public ::testing::Test
{
protected:
    // The log lives as long as the process, and tearing down the previous test's scopes may have
    // added "del" entries to it.
    void SetUp() override { Log().clear(); }
    void TearDown() override
    {
        CSingletonBase::DestroyScope("testscope");
        CSingletonBase::DestroyScope("testhanging");
    }
};

TEST_F(Singletons, ScopeIsCreatedInOrderAndDestroyedInReverse)
{
    // Four registrations name this scope, but the repeated one for First merges with its twin,
    // which leaves 3.
    EXPECT_EQ(CSingletonBase::CountFactories(HashName("testscope")), 3);
    CSingletonBase::CreateScope("testscope");
    // The lower priority goes first and the key breaks ties: 50 "A", 50 "B", then 100 "A". Each
    // instance is initialised before the next is constructed.
    EXPECT_EQ(Log(), (std::vector<std::string>{"new1", "init1", "new2", "init2", "new3", "init3"}));
    Log().clear();
    CSingletonBase::DestroyScope("testscope");
    EXPECT_EQ(Log(), (std::vector<std::string>{"del3", "del2", "del1"}));
    EXPECT_EQ(First::Exists(), nullptr);
}

TEST_F(Singletons, ExistingInstancesAreLeftAlone)
{
    Second* early = Second::Get();
    Log().clear();
    int progress = 0;
    // The lambda captures nothing and reaches progress through this static pointer, which is set
    // again on each run.
    static int* counter;
    counter = &progress;
    CSingletonBase::SetProgressHook([] { ++*counter; });
    CSingletonBase::CreateScope("testscope");
    // The hook must go before progress leaves scope, or a later CreateScope would write through a
    // dangling pointer.
    CSingletonBase::SetProgressHook(nullptr);
    EXPECT_EQ(Second::Get(), early);
    EXPECT_EQ(Log(), (std::vector<std::string>{"new1", "init1", "new3", "init3"}));
    EXPECT_EQ(progress, 3); // a loading frame for every entry, made or not
}

TEST_F(Singletons, DestroyingAnEmptyOrUnknownScopeDoesNothing)
{
    CSingletonBase::DestroyScope("testscope");
    CSingletonBase::DestroyScope("nosuchscope");
    CSingletonBase::CreateScope("nosuchscope");
    EXPECT_TRUE(Log().empty());
}

TEST_F(Singletons, HeldInstanceOutlivesItsScopeButIsForgotten)
{
    First* first = First::Get();
    first->AddRef(); // someone else holds it
    CSingletonBase::DestroyScope("testscope");
    EXPECT_EQ(First::Exists(), nullptr);
    // No "del1" yet: the scope gave up its own reference, and the one added above keeps the object
    // alive until Release.
    EXPECT_TRUE(Log().back() == "init1");
    first->Release();
    EXPECT_EQ(Log().back(), "del1");
}

// "nuke" ends the registry for the whole process, so it runs in a child.
TEST(SingletonsDeathTest, NukeReleasesEverythingAndEndsTheRegistry)
{
    // Checks made in the child cannot fail the parent directly, so they are gathered in ok and
    // passed back as the exit code.
    EXPECT_EXIT(
        {
            Hanging::Get();
            CSingletonBase::CreateScope("testscope");
            CSingletonBase::DestroyScope("nuke");
            bool ok = !Hanging::Exists() && !First::Exists() && !Late::Exists() &&
                      CSingletonBase::CountFactories(HashName("testscope")) == 0;
            CSingletonBase::CreateScope("testscope"); // no-op now
            ok = ok && !First::Exists();
            CSingletonBase::DestroyScope("nuke");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
