// Rules: the parse of each rule type, zero values without a document, and
// reloads that refresh rules, listeners and cached floats or change nothing.
#include "Core/FileSystem.h"
#include "Core/Preferences.h"
#include "Core/Rule.h"
#include "Core/Rules.h"
#include "Core/XmlNode.h"

#include "CommaLocale.h"
#include "InstallDir.h"
#include "WarningLines.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace
{
const char* const kRules = R"(<rules>
  <t i1="42" i2="-7" i5=" +8" i6="2147483647" i7="-2147483648"
     f1="2.5" f2="1e3" f3="-0.125" f4="-0"
     b1="true" b2="TRUE" b3="TrUe" b4="2" b5="0" b6="false" b8="-3"
     s1="hello world"
     v2i1="3" v2i2="1,2"
     v2f1="5" v2f2="1.5,-2"
     v3f1="1,2" v3f2="7" v3f3="1,2,3"
     v4f1="#ff000080" v4f2="0.5" v4f3="1,2" v4f4="#00ff00" v4f5="1,2,3,4" />
  <puzzle snapdistance="12.5" closeenough="3" />
</rules>
)";

class RulesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(m_dir.Path().empty()); }
    void TearDown() override
    {
        m_dir.Release();
        std::setlocale(LC_ALL, "C");
    }

    void WriteRules(const std::string& bytes) const { m_dir.Write("data/rules.xml", bytes); }

    // Start-up as the game does it: the file system loads the rules.
    static CRules* Start()
    {
        CFileSystem::Get();
        return CRules::Get();
    }

    template <class T>
    static T Read(const char* key)
    {
        CRule<T> rule(key);
        rule.Load();
        return rule.value;
    }

    CInstallDir m_dir{"rulestest"};
};

struct Listener : CRuleChange
{
    int calls = 0;
    void OnRulesChanged() override { ++calls; }
};

TEST_F(RulesTest, EachTypeParsesItsText)
{
    WriteRules(kRules);
    Start();

    const std::pair<const char*, int> ints[] = {
        {"t/i1", 42}, {"t/i2", -7}, {"t/i5", 8}, {"t/i6", 2147483647}, {"t/i7", -2147483647 - 1},
    };
    for (const auto& [key, expected] : ints)
        EXPECT_EQ(Read<int>(key), expected) << key;

    const std::pair<const char*, float> floats[] = {
        {"t/f1", 2.5f}, {"t/f2", 1000.0f}, {"t/f3", -0.125f}, {"t/f4", 0.0f},
    };
    for (const auto& [key, expected] : floats)
        EXPECT_FLOAT_EQ(Read<float>(key), expected) << key;

    const std::pair<const char*, bool> bools[] = {
        {"t/b1", true}, {"t/b2", true}, {"t/b3", true}, {"t/b4", true},
        {"t/b5", false}, {"t/b6", false}, {"t/b8", true},
    };
    for (const auto& [key, expected] : bools)
        EXPECT_EQ(Read<bool>(key), expected) << key;

    EXPECT_EQ(std::string(Read<CString>("t/s1")), "hello world");

    const std::pair<const char*, Vector2<int>> cells[] = {
        {"t/v2i1", {3, 3}}, {"t/v2i2", {1, 2}},
    };
    for (const auto& [key, expected] : cells)
    {
        const Vector2<int> v = Read<Vector2<int>>(key);
        EXPECT_EQ(v.x, expected.x) << key;
        EXPECT_EQ(v.y, expected.y) << key;
    }

    const std::pair<const char*, Vector2<float>> points[] = {{"t/v2f1", {5, 5}}, {"t/v2f2", {1.5f, -2}}};
    for (const auto& [key, expected] : points)
    {
        const Vector2<float> v = Read<Vector2<float>>(key);
        EXPECT_FLOAT_EQ(v.x, expected.x) << key;
        EXPECT_FLOAT_EQ(v.y, expected.y) << key;
    }

    const std::pair<const char*, Vector3<float>> triples[] = {
        {"t/v3f1", {1, 2, 2}}, {"t/v3f2", {7, 7, 7}}, {"t/v3f3", {1, 2, 3}},
    };
    for (const auto& [key, expected] : triples)
    {
        const Vector3<float> v = Read<Vector3<float>>(key);
        EXPECT_FLOAT_EQ(v.x, expected.x) << key;
        EXPECT_FLOAT_EQ(v.y, expected.y) << key;
        EXPECT_FLOAT_EQ(v.z, expected.z) << key;
    }

    const std::pair<const char*, Vector4<float>> colours[] = {
        {"t/v4f1", {1, 0, 0, 128 / 255.0f}}, {"t/v4f2", {0.5f, 0.5f, 0.5f, 0.5f}},
        {"t/v4f3", {1, 2, 2, 2}},            {"t/v4f4", {0, 1, 0, 1}},
        {"t/v4f5", {1, 2, 3, 4}},
    };
    for (const auto& [key, expected] : colours)
    {
        const Vector4<float> v = Read<Vector4<float>>(key);
        EXPECT_FLOAT_EQ(v.x, expected.x) << key;
        EXPECT_FLOAT_EQ(v.y, expected.y) << key;
        EXPECT_FLOAT_EQ(v.z, expected.z) << key;
        EXPECT_FLOAT_EQ(v.w, expected.w) << key;
    }
}

// A number the game cannot take refuses the rules as a whole, naming the rule
// and the value in the one line start-up stops with; a reload keeps the
// rules it had.
TEST_F(RulesTest, ABadNumberRefusesTheRules)
{
    CWarningLines lines;
    const std::pair<const char*, const char*> cases[] = {
        {"i=\"12abc\"", "rules.xml: <t> \"i\" is \"12abc\", not a whole number"},
        {"i=\"-2147483649\"", "rules.xml: <t> \"i\" is \"-2147483649\", outside -2147483648 to 2147483647"},
        {"f=\"1e308\"", "rules.xml: <t> \"f\" is \"1e308\", outside -3.40282e+38 to 3.40282e+38"},
        {"f=\"nan\"", "rules.xml: <t> \"f\" is \"nan\", not a number"},
        {"b=\"yes\"", "rules.xml: <t> \"b\" is \"yes\", neither true nor false"},
        {"v=\"4,0x10\"", "rules.xml: <t> \"v\" is \"0x10\", not a whole number"},
    };
    for (const auto& [attribute, error] : cases)
    {
        SCOPED_TRACE(attribute);
        m_dir.Release();
        WriteRules(std::string("<rules><t ") + attribute + " /></rules>");
        CRule<int> i("t/i");
        CRule<float> f("t/f");
        CRule<bool> b("t/b");
        CRule<Vector2<int>> v("t/v");
        EXPECT_EQ(Start()->GetLoadError(), error);
    }
    EXPECT_TRUE(lines.Get().empty()); // start-up says it, once

    m_dir.Release();
    WriteRules("<rules><puzzle snapdistance=\"20\" closeenough=\"3\" /></rules>");
    CRule<float> snap("puzzle/snapdistance");
    float& close = Start()->FindFloat("puzzle/closeenough");
    ASSERT_EQ(CRules::Get()->GetLoadError(), "");
    WriteRules("<rules><puzzle snapdistance=\"30\" closeenough=\"0x10\" /></rules>");
    EXPECT_FALSE(CRules::Get()->Load());
    EXPECT_EQ(CRules::Get()->GetLoadError(), "rules.xml: <puzzle> \"closeenough\" is \"0x10\", not a number");
    EXPECT_FLOAT_EQ(snap.value, 20.0f);
    EXPECT_FLOAT_EQ(close, 3.0f);

    // A value that is no number at all refuses the document, though no rule
    // has asked for it yet: rules read when a screen opens would meet it late.
    WriteRules("<rules><puzzle snapdistance=\"30\" late=\"nan\" /></rules>");
    EXPECT_FALSE(CRules::Get()->Load());
    EXPECT_EQ(CRules::Get()->GetLoadError(), "rules.xml: <puzzle> \"late\" is \"nan\", not a number");
    // A rule first asked for after the load, whose number does not fit it,
    // says its own line.
    WriteRules("<rules><puzzle snapdistance=\"30\" late=\"1.5\" /></rules>");
    ASSERT_TRUE(CRules::Get()->Load());
    CRule<int> late("puzzle/late");
    late.Load();
    EXPECT_EQ(late.value, 0);
    ASSERT_EQ(lines.Get().size(), 1u);
    EXPECT_EQ(lines.Get()[0], "rules.xml: <puzzle> \"late\" is \"1.5\", not a whole number; using 0");
}

// What the game steps, draws or reaches by must be above zero: 0 or -0
// there refuses the rules at the start, whoever reads the rule and when. A
// view's place may be anything, its size not; a missing field stands for
// the one before.
TEST_F(RulesTest, ARuleTheGameNeedsAboveZeroRefusesZero)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<interval animation=\"0\" />", "rules.xml: <interval> \"animation\" is \"0\", not above 0"},
        {"<puzzle closeenough=\"-0\" />", "rules.xml: <puzzle> \"closeenough\" is \"-0\", not above 0"},
        {"<ui criticalview=\"0,0,0,0\" />", "rules.xml: <ui> \"criticalview\" is \"0\", not above 0"},
        {"<ui criticalview=\"-1.5,-4\" />", "rules.xml: <ui> \"criticalview\" is \"-4\", not above 0"},
        {"<ui criticalview=\"-1.5,-4,10,15\" />", ""},
        {"<ui criticalview=\"-1.5,-4,10\" />", ""},
        {"<ui criticalview=\"2\" />", ""},
        {"<ui letterboxmin=\"0\" />", ""},
        {"<default fontsize=\"-0\" />", "rules.xml: <default> \"fontsize\" is \"-0\", not above 0"},
    };
    for (const auto& [element, error] : cases)
    {
        SCOPED_TRACE(element);
        m_dir.Release();
        WriteRules(std::string("<rules>") + element + "</rules>");
        EXPECT_EQ(Start()->GetLoadError(), error);
    }
}

TEST_F(RulesTest, WithoutADocumentEverythingReadsZero)
{
    CRule<int> count("entice/count");
    CRule<float> snap("puzzle/snapdistance");
    CRule<bool> hints("hints/enabled");
    CRule<CString> face("default/fontface");
    CRule<Vector4<float>> colour("ui/floatercolour");
    CRules* rules = Start(); // no rules.xml anywhere
    EXPECT_EQ(rules->GetLoadError(), "rules.xml: missing");
    EXPECT_FALSE(rules->Load());
    count.Load();
    snap.Load();
    hints.Load();
    face.Load();
    colour.Load();
    EXPECT_EQ(count.value, 0);
    EXPECT_EQ(snap.value, 0.0f);
    EXPECT_FALSE(hints.value);
    EXPECT_TRUE(face.value.empty());
    EXPECT_EQ(colour.value.x + colour.value.y + colour.value.z + colour.value.w, 0.0f);
    EXPECT_EQ(rules->FindFloat("puzzle/closeenough"), 0.0f);
    EXPECT_EQ(rules->FindFloat(""), 0.0f);
}

TEST_F(RulesTest, ReloadsRefreshRulesListenersAndCachedFloats)
{
    WriteRules(kRules);
    // Declared before the first load, as static rules are.
    CRule<float> snap("puzzle/snapdistance");
    CRule<float> snapElsewhere("puzzle/snapdistance");
    CRule<float> close("puzzle/closeenough");
    Listener listener;

    // A float asked for before any load triggers it.
    float& cached = CRules::Get()->FindFloat("puzzle/snapdistance");
    EXPECT_FLOAT_EQ(cached, 12.5f);
    EXPECT_FLOAT_EQ(snap.value, 12.5f);
    EXPECT_FLOAT_EQ(snapElsewhere.value, 12.5f);
    EXPECT_GE(listener.calls, 1);
    const int calls = listener.calls;

    // A document without a key keeps that rule's old value.
    WriteRules("<rules><puzzle snapdistance=\"20\" /></rules>");
    ASSERT_TRUE(CRules::Get()->Load());
    EXPECT_FLOAT_EQ(snap.value, 20.0f);
    EXPECT_FLOAT_EQ(snapElsewhere.value, 20.0f);
    EXPECT_FLOAT_EQ(close.value, 3.0f);
    EXPECT_FLOAT_EQ(cached, 20.0f);
    EXPECT_EQ(listener.calls, calls + 1);

    EXPECT_EQ(CRules::Get()->GetLoadError(), "");

    // A broken document changes nothing and tells nobody, but says why.
    WriteRules("<rules><puzzle snapdistance=\"30\" /></rules><more/>");
    EXPECT_FALSE(CRules::Get()->Load());
    EXPECT_EQ(CRules::Get()->GetLoadError(), "rules.xml: more than one top-level element");
    EXPECT_FLOAT_EQ(snap.value, 20.0f);
    EXPECT_FLOAT_EQ(cached, 20.0f);
    EXPECT_EQ(listener.calls, calls + 1);
    ASSERT_NE(CRules::Get()->GetRoot(), nullptr);
    EXPECT_EQ(CRules::Get()->GetRoot()->GetAttribute("puzzle/snapdistance"), "20");
}

// What start-up refuses to run on: each says why, naming the file.
TEST_F(RulesTest, EmptyGarbageOrCutOffRulesAreNoRules)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "rules.xml: empty"},
        {"\x7f\x45LF garbage", "rules.xml: not XML"},
        {"  <!-- a comment alone -->", "rules.xml: holds no element"},
        {"<rules><ui clearcolour=\"#10202a\"/>", "rules.xml: cut off"},
        {"<rules><ui clearcolour=\"#1020", "rules.xml: cut off"},
    };
    for (const auto& [bytes, error] : cases)
    {
        SCOPED_TRACE(bytes);
        m_dir.Release();
        WriteRules(bytes);
        EXPECT_EQ(Start()->GetLoadError(), error);
    }
}

TEST_F(RulesTest, NumbersUseAPointWhateverTheLocale)
{
    WriteRules(kRules);
    const bool comma = UseCommaLocale();
    Start();
    EXPECT_FLOAT_EQ(Read<float>("t/f1"), 2.5f);
    const Vector2<float> v = Read<Vector2<float>>("t/v2f2");
    EXPECT_FLOAT_EQ(v.x, 1.5f);
    EXPECT_EQ(FormatDecimal(0.8), "0.800000");
    EXPECT_DOUBLE_EQ(ParseDecimalDouble("0.5"), 0.5);
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma installed; checked in the C locale only";
}
} // namespace
