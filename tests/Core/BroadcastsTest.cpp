// Resize, shutdown and translation broadcasts.
#include "Core/Broadcasts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Collects what the broadcasts deliver, in order, as "name:event" texts. Members join by being
// constructed and leave by being destroyed, so the scope and order of the locals decide who hears
// what. The log is shared by the whole file, and each test clears it before it begins.
std::vector<std::string> g_heard;

struct Both : CResizes, CShutdown
{
    std::string name;
    explicit Both(std::string n) : name(std::move(n)) {}
    void OnResize() override { g_heard.push_back(name + ":resize"); }
    void OnShutdown() override { g_heard.push_back(name + ":shutdown"); }
};

struct Killer : CShutdown
{
    std::function<void()> action;
    void OnShutdown() override { action(); }
};

struct Reader : CTranslates
{
    std::string name;
    explicit Reader(std::string n) : name(std::move(n)) {}
    void OnTextChanged(const std::string& key) override { g_heard.push_back(name + ":" + key); }
};
} // namespace

TEST(Broadcasts, MembersHearInConstructionOrder)
{
    g_heard.clear();
    CResizes::BroadcastResize(); // no members: nothing happens
    Both a("a"), b("b");
    CResizes::BroadcastResize();
    CShutdown::BroadcastShutdown();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"a:resize", "b:resize", "a:shutdown", "b:shutdown"}));
}

TEST(Broadcasts, MembersDyingDuringABroadcastAreSkipped)
{
    g_heard.clear();
    auto first = std::make_unique<Killer>();
    auto victim = std::make_unique<Both>("victim");
    auto self = std::make_unique<Killer>();
    Both last("last");
    // The walk runs first, victim, self, last. The first handler destroys the very next member and
    // the third destroys itself, so the broadcast must still find its way to last.
    first->action = [&] { victim.reset(); };
    self->action = [&] { self.reset(); }; // leaves the list from its own handler
    CShutdown::BroadcastShutdown();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"last:shutdown"}));
    EXPECT_FALSE(self);
}

TEST(Broadcasts, OnlyTranslatorsThatShowedAKeyHearOfIt)
{
    g_heard.clear();
    Reader one("one"), two("two"), none("none");
    one.AddKey("title");
    two.AddKey("title");
    none.AddKey("other");
    // The third reader registered only "other" and stays silent; "missing" was registered by
    // nobody and adds nothing to the log.
    CTranslates::NotifyKey("title");
    CTranslates::NotifyKey("missing");
    EXPECT_EQ(g_heard, (std::vector<std::string>{"one:title", "two:title"}));
}
