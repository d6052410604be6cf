// Counted objects, weak pointers and the intrusive list under them.
#include "Core/Base.h"
#include "Core/RefPtr.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Checks object lifetime: links in a list, counted references, and weak pointers that must turn
// null when their object dies. Probe writes "final" and then "destroyed" into a log, which shows
// both whether and in what order the last release runs its two steps. A new CBase object starts
// with one count held by its creator, so a test either calls Release for it or hands it over with
// Adopt.
struct Probe : CBase
{
    // Owned by the test and declared before the probe is made, because the destructor still writes
    // to it.
    std::vector<std::string>* log;
    explicit Probe(std::vector<std::string>* l) : log(l) {}
    ~Probe() override { log->push_back("destroyed"); }
    void OnFinalRelease() override { log->push_back("final"); }
};
} // namespace

TEST(LinkList, PushCountAndClearKeepPayloads)
{
    CLinkList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Count(), 0);

    int payloads[3];
    CLink links[3];
    for (int i = 0; i < 3; ++i)
    {
        links[i].SetTarget(&payloads[i]);
        list.PushBack(&links[i]);
    }
    EXPECT_EQ(list.Count(), 3);
    int i = 0;
    for (CLink* l = list.First(); l; l = list.After(l))
        EXPECT_EQ(l->Target(), &payloads[i++]);

    // Taking out the middle link must join its neighbours, so the first is now followed by the
    // third.
    links[1].Unlink();
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.After(list.First()), &links[2]);

    // Clearing detaches the links but neither destroys them nor touches their targets; they live
    // in the array above.
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(links[0].IsLinked());
    EXPECT_EQ(links[0].Target(), &payloads[0]);
    links[0].Unlink(); // in no list: nothing happens
    EXPECT_EQ(links[2].Next(), nullptr);
}

TEST(LinkList, DestroyingAMemberOrTheListLeavesTheOtherSound)
{
    // Declared outside the list's scope, so the list dies while this link is still a member. The
    // inner link covers the opposite order and dies while the list lives.
    CLink outlives;
    {
        CLinkList list;
        {
            CLink shortLived;
            list.PushBack(&shortLived);
            list.PushBack(&outlives);
        }
        EXPECT_EQ(list.Count(), 1);
    }
    EXPECT_FALSE(outlives.IsLinked());
}

TEST(Base, FinalReleaseRunsOnceBeforeDestruction)
{
    std::vector<std::string> log;
    Probe* p = new Probe(&log);
    {
        CRefPtr<Probe> a(p);
        CRefPtr<Probe> b(a);
        // The count goes from 1 for the creator to 3 with a and b, and back to 2 here. Resetting a
        // leaves 1, so nothing is logged until b goes out of scope.
        p->Release(); // the creator lets go
        EXPECT_EQ(p->RefCount(), 2);
        a = a; // self-assignment keeps the count
        EXPECT_EQ(p->RefCount(), 2);
        a.Reset();
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"final", "destroyed"}));
}

TEST(Base, ResetEmptiesHolderBeforeRelease)
{
    struct Peek : CBase
    {
        CRefPtr<Peek>* holder = nullptr;
        bool sawEmpty = false;
        void OnFinalRelease() override { sawEmpty = !*holder; }
        // Copies the result out through a pointer, since the object and its own flag are gone when
        // the test looks.
        ~Peek() override { *seen = sawEmpty; }
        bool* seen = nullptr;
    };
    bool seen = false;
    // Adopt takes over the creator's count. With an extra one the Reset below would not be the
    // final release and seen would stay false.
    CRefPtr<Peek> holder = CRefPtr<Peek>::Adopt(new Peek);
    holder->holder = &holder;
    holder->seen = &seen;
    holder.Reset();
    EXPECT_TRUE(seen);
}

TEST(WeakPtr, DeathNullsEveryWatcher)
{
    std::vector<std::string> log;
    Probe* p = new Probe(&log);
    CWeakPtr<Probe> w1(p), w2(p);
    {
        CWeakPtr<Probe> w3(p);
        EXPECT_EQ(p->Watchers().Count(), 3);
    }
    EXPECT_EQ(p->Watchers().Count(), 2);
    // Drops the only count: the weak pointers watch the object without keeping it alive.
    p->Release();
    EXPECT_FALSE(w1);
    EXPECT_EQ(w2.Get(), nullptr);
}

TEST(WeakPtr, SurvivesCopiesMovesAndReallocation)
{
    std::vector<std::string> log;
    Probe* p = new Probe(&log);
    std::vector<CWeakPtr<Probe>> many;
    for (int i = 0; i < 100; ++i) // forces several reallocations
        many.emplace_back(p);
    // A move passes the watch on and empties its source, so the count stays at 100 until the copy
    // makes it 101.
    CWeakPtr<Probe> moved(std::move(many[0]));
    EXPECT_FALSE(many[0]);
    CWeakPtr<Probe> copied;
    copied = many[1];
    EXPECT_EQ(p->Watchers().Count(), 101);
    many.erase(many.begin(), many.begin() + 50);
    EXPECT_EQ(p->Watchers().Count(), 52); // the first of the erased was already empty

    p->Release();
    EXPECT_FALSE(moved);
    EXPECT_FALSE(copied);
    for (const auto& w : many)
        EXPECT_FALSE(w);
}

TEST(RefCounted, CallbackLivesWhileHeld)
{
    struct Counter : CCallback
    {
        int* calls;
        bool* gone;
        Counter(int* c, bool* g) : calls(c), gone(g) {}
        ~Counter() override { *gone = true; }
        void Invoke() override { ++*calls; }
    };
    int calls = 0;
    bool gone = false;
    {
        // No Adopt or Release is needed here, unlike with CBase: the callback is destroyed once cb
        // and again have both let go.
        CRefPtr<CCallback> cb(new Counter(&calls, &gone));
        CRefPtr<CCallback> again = cb;
        cb->Invoke();
        cb.Reset();
        EXPECT_FALSE(gone);
        again->Invoke();
    }
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(gone);
}
