// Modes made by name from the factories their kinds register.
#include "Core/HashName.h"
#include "Core/Mode.h"
#include "Core/Singleton.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Two kinds with nothing of their own, so that a dynamic_cast can tell which factory built a mode.
struct KindOne : CMode
{
    using CMode::CMode;
};
struct KindTwo : CMode
{
    using CMode::CMode;
};
CRefPtr<CMode> MakeOne(const std::string& name)
{
    return CRefPtr<CMode>::Adopt(new KindOne(name));
}
CRefPtr<CMode> MakeTwo(const std::string& name)
{
    return CRefPtr<CMode>::Adopt(new KindTwo(name));
}
} // namespace

REGISTER_MODE("LookUp", &MakeOne)

TEST(Modes, LookupsAreExactWhileKeysAreLowerCased)
{
    CRefPtr<CMode> made = CMode::Create("lookup");
    EXPECT_NE(dynamic_cast<KindOne*>(made.Get()), nullptr);
    EXPECT_EQ(made->GetNameHash(), HashName("lookup"));
    made.Reset();

    // Create does not lower-case what it is given, so the spelling used at registration misses the
    // key "lookup" and no KindOne comes back. Callers must pass the lower-case name.
    CRefPtr<CMode> plain = CMode::Create("LookUp");
    EXPECT_EQ(dynamic_cast<KindOne*>(plain.Get()), nullptr);
    EXPECT_EQ(CSingletonBase::CountFactories(HashName("LookUp")), 0);
}

TEST(Modes, LaterRegistrationUnderAnyCaseReplacesTheEarlier)
{
    CMode::RegisterFactory("MiXedKind", &MakeOne);
    // Both spellings become the key "mixedkind", so MakeTwo takes the place of MakeOne. The
    // spelling as first given must reach neither kind.
    CMode::RegisterFactory("MIXEDKIND", &MakeTwo);
    CRefPtr<CMode> made = CMode::Create("mixedkind");
    EXPECT_NE(dynamic_cast<KindTwo*>(made.Get()), nullptr);
    CRefPtr<CMode> asGiven = CMode::Create("MiXedKind");
    EXPECT_EQ(dynamic_cast<KindOne*>(asGiven.Get()), nullptr);
    EXPECT_EQ(dynamic_cast<KindTwo*>(asGiven.Get()), nullptr);
}
