// The text dictionary: reading the "text" document, "%" expansion (cycles
// included), providers, and which keys a translator records and hears about.
#include "Core/Dictionary.h"
#include "Core/FileSystem.h"
#include "Core/Preferences.h"
#include "Core/Rules.h"

#include "InstallDir.h"

#include "WarningLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class DictionaryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(m_dir.Path().empty()); }

    void WriteText(const std::string& bytes) const { m_dir.Write("data/text.xml", bytes); }

    // A dictionary over the given texts only (no document).
    static CDictionary* With(const std::vector<std::pair<std::string, std::string>>& texts)
    {
        CDictionary* dictionary = CDictionary::Get();
        for (const auto& [key, text] : texts)
            dictionary->SetText(key, text);
        return dictionary;
    }

    // The dictionary goes before the file system it reads through.
    CInstallDir m_dir{"dictionarytest", [] { CDictionary::Factory(false); }};
};

// Records the keys it is told about into a log shared between translators.
struct Pane : CTranslates
{
    Pane(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void OnTextChanged(const std::string& key) override { log.push_back(name + ":" + key); }
    std::string name;
    std::vector<std::string>& log;
};

struct Upper : CTextProvider
{
    void Provide(std::string& out, const std::string& name, const std::string& argument) override
    {
        out = name + "(";
        for (const char c : argument)
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out += ")";
    }
};

TEST_F(DictionaryTest, LoadsTheEntriesOfTheFirstLanguage)
{
    WriteText(R"(<text>
  <english>
    <app_name>Frog Pond</app_name>
    <greeting>  Hello, %app_name%!  </greeting>
    <blank></blank>
    <twice>first</twice>
    <twice>second</twice>
  </english>
  <french>
    <app_name>Etang</app_name>
    <other>autre</other>
  </french>
</text>
)");
    CDictionary* dictionary = CDictionary::Get();
    EXPECT_EQ(dictionary->GetText("app_name"), "Frog Pond");
    EXPECT_EQ(dictionary->GetText("greeting"), "  Hello, Frog Pond!  ");
    EXPECT_TRUE(dictionary->HasText("blank"));
    EXPECT_EQ(dictionary->GetText("blank"), "");
    EXPECT_EQ(dictionary->GetText("twice"), "second");
    EXPECT_FALSE(dictionary->HasText("other"));

    // A reload adds and replaces, never removes; a broken one changes nothing.
    dictionary->SetText("runtime", "kept");
    WriteText("<text><english><app_name>Frogs</app_name></english></text>");
    EXPECT_TRUE(dictionary->Load());
    EXPECT_EQ(dictionary->GetText("app_name"), "Frogs");
    EXPECT_EQ(dictionary->GetText("runtime"), "kept");
    WriteText("<text><english><app_name>Broken</app_name></english>");
    std::string reason;
    EXPECT_FALSE(dictionary->Load(&reason));
    EXPECT_EQ(reason, "cut off");
    EXPECT_EQ(dictionary->GetText("app_name"), "Frogs");

    // Made over a broken document, the dictionary says so once and goes on.
    CWarningLines warnings;
    CSingleton<CDictionary>::Factory(false);
    EXPECT_EQ(CDictionary::Get()->GetText("app_name"), "app_name");
    EXPECT_EQ(warnings.Take(), (std::vector<std::string>{"no texts: text.xml: cut off"}));
}

TEST_F(DictionaryTest, ExpandsReferences)
{
    CDictionary* dictionary = With({
        {"a", "x%b%y"}, {"b", "B"}, {"nested", "<%a%>"}, {"empty", ""},
    });
    const std::pair<const char*, const char*> keys[] = {
        {"a", "xBy"},       {"nested", "<xBy>"}, {"missing", "missing"}, {"", ""},
        {"%b%", "B"},       {"empty", ""},
    };
    for (const auto& [key, expected] : keys)
        EXPECT_EQ(dictionary->GetText(key), expected) << key;

    const std::pair<const char*, const char*> texts[] = {
        {"no references", "no references"},
        {"see %n%", "see [n]"},
        {"ab%", "ab"},        // a lone "%" at the end is dropped
        {"%%", "[]"},         // the empty name is looked up like any other
        {"a%b%c%d", "aBcd"},  // after the third "%" the rest is copied
        {"%b%%b%", "BB"},
        {"%b% and %a%", "B and xBy"},
        {"%x,1%", "[x,1]"},   // no provider of that name
        {"%empty%", ""},
    };
    for (const auto& [text, expected] : texts)
        EXPECT_EQ(dictionary->ExpandText(text), expected) << text;
}

TEST_F(DictionaryTest, CyclesGiveAFiniteText)
{
    CDictionary* dictionary = With({
        {"self", "%self%"},
        {"ping", "p%pong%"},
        {"pong", "q%ping%"},
        {"fan", "%fan%%fan%%fan%%fan%%fan%%fan%%fan%%fan%"},
    });
    EXPECT_EQ(dictionary->GetText("self"), "[self]");
    const std::string pingPong = dictionary->GetText("ping");
    EXPECT_EQ(pingPong.substr(0, 4), "pqpq");
    EXPECT_NE(pingPong.find("[p"), std::string::npos);
    EXPECT_LT(pingPong.size(), 100u);
    // Eight references a level would be 8^16 lookups without the budget.
    const std::string fan = dictionary->GetText("fan");
    EXPECT_NE(fan.find("[fan]"), std::string::npos);
    EXPECT_LE(fan.size(), static_cast<size_t>(CDictionary::kMaxReferences) * 8 * 5);
}

TEST_F(DictionaryTest, ProvidersComputeReferences)
{
    CDictionary* dictionary = CDictionary::Get();
    CRefPtr<Upper> upper = CRefPtr<Upper>::Adopt(new Upper);
    dictionary->RegisterProvider("up", upper.Get());
    EXPECT_EQ(dictionary->ExpandText("[%up,abc%]"), "[up(ABC)]");
    EXPECT_EQ(dictionary->ExpandText("%up%"), "up()");
    EXPECT_EQ(dictionary->ExpandText("%up,a,b%"), "up(A,B)");
    // A stored text wins over a provider of the same name.
    dictionary->SetText("up", "text");
    EXPECT_EQ(dictionary->ExpandText("%up%"), "text");
    dictionary->RegisterProvider("up", nullptr);
    EXPECT_EQ(dictionary->ExpandText("%up,x%"), "[up,x]");
    EXPECT_EQ(upper->RefCount(), 1);
}

TEST_F(DictionaryTest, TranslatorsRecordTheKeysTheyShowAndHearChanges)
{
    CDictionary* dictionary = With({{"title", "The %name%"}, {"name", "Frog"}, {"other", "x"}});
    std::vector<std::string> log;
    Pane first("first", log);
    Pane second("second", log);

    CTranslates::SetCurrent(&first);
    EXPECT_EQ(dictionary->GetText("title"), "The Frog");
    dictionary->GetText("missing");
    dictionary->GetText("");
    CTranslates::ClearCurrent();
    dictionary->GetText("other");
    EXPECT_TRUE(first.HasKey("title"));
    EXPECT_TRUE(first.HasKey("name")); // reached through a reference
    EXPECT_FALSE(first.HasKey("missing"));
    EXPECT_FALSE(first.HasKey(""));
    EXPECT_FALSE(first.HasKey("other"));

    CTranslates::SetCurrent(&second);
    dictionary->ExpandText("%name%");
    CTranslates::ClearCurrent();

    dictionary->SetText("name", "Frog"); // unchanged: nobody hears
    EXPECT_TRUE(log.empty());
    dictionary->SetText("name", "Toad");
    EXPECT_EQ(log, (std::vector<std::string>{"first:name", "second:name"}));
    log.clear();
    dictionary->SetText("brand_new", "");
    dictionary->SetText("other", "y");
    EXPECT_TRUE(log.empty());

    // A translator that dies while current leaves nothing behind.
    {
        Pane dying("dying", log);
        CTranslates::SetCurrent(&dying);
    }
    EXPECT_EQ(dictionary->GetCurrentTranslator(), nullptr);
    EXPECT_EQ(dictionary->GetText("title"), "The Toad");
    CTranslates::ClearCurrent();
}
} // namespace
