// The game's own shipped documents, damaged one way at a time, through the
// real loader of each kind (its fuzz target): cut in half, random bytes,
// emptied, nested 10,000 deep, and every number replaced by "1e308",
// "-2147483649" or "nan". The sanitizers of the test build turn any undefined
// conversion, overflow or bad access into a failure. Directories standing in
// for documents, and the lines the player reads, are the whole-program test's
// part (tests/matrix/damaged_data.sh).
//
// Built into both test programs, as the corpus replay is: each runs the kinds
// whose loaders are linked into it.
#include "FuzzTarget.h"

#include "InstallDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
struct Kind
{
    const char* target;  // the loader's fuzz target
    const char* file;    // a shipped document of that kind, under the built data
};

const Kind kKinds[] = {
    {"Rules", "rules.xml"},
    {"Particles", "particles.xml"},
    {"Keyboard", "keyboard.xml"},
    {"Sound", "sounds/audio.xml"},
    {"FontDescription", "fonts/sans.fnt"},
    {"Image", "fonts/sans_0.png"},
    {"Image", "textures/blob.png"},
    {"Buttons", "buttons.xml"},
    {"Sliders", "sliders.xml"},
    {"Daisy", "daisy.xml"},
    {"Petals", "petals.xml"},
    {"Markup", "ui/start.xml"},
    {"Markup", "ui/statcard.xml"},
    {"Markup", "ui/ingame.xml"},
    {"Markup", "ui/wingame.xml"},
    {"Markup", "ui/options.xml"},
    {"Markup", "ui/puzzle.xml"},
    {"Pond", "pond/chapter1.xml"},
    {"Pond", "pond/menu.xml"},
    {"Species", "species/green.xml"},
    {"Skeleton", "species/green.xml"},
    {"Puzzle", "puzzle/puzzle1000.xml"},
    {"Tutorial", "tutorial/puzzle1000.xml"},
    {"MoveMapDocument", "movemap.xml"},
    {"MoveMapBinary", "movemap.mvm"},
};

// Every number of the text (digits with an optional sign and fraction) made `value`.
std::string ReplaceNumbers(const std::string& text, const std::string& value)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        const bool sign = (text[i] == '-' || text[i] == '+') && i + 1 < text.size() &&
                          std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (!sign && !std::isdigit(static_cast<unsigned char>(text[i])))
        {
            out += text[i++];
            continue;
        }
        // Digits inside a name ("puzzle1000", "sans_0") stay: only free numbers change.
        if (i > 0 && (std::isalpha(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_'))
        {
            out += text[i++];
            continue;
        }
        size_t end = i + (sign ? 1 : 0);
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
            ++end;
        out += value;
        i = end;
    }
    return out;
}

std::string RandomBytes(size_t count)
{
    std::string out(count, '\0');
    uint32_t state = 0x9e3779b9u;
    for (char& c : out)
    {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return out;
}

// The document's root element holding 10,000 nested ones.
std::string Nested(const std::string& text)
{
    const size_t open = text.find('<');
    const size_t name = open == std::string::npos ? open : text.find_first_not_of("<?!", open);
    std::string root = name == std::string::npos ? "x" : text.substr(name, text.find_first_of(" />\n", name) - name);
    std::string out = "<" + root + ">";
    for (int i = 0; i < 10000; ++i)
        out += "<a x=\"1\">";
    for (int i = 0; i < 10000; ++i)
        out += "</a>";
    return out + "</" + root + ">";
}

struct Damage
{
    const char* name;
    std::string (*make)(const std::string& text);
};

const Damage kDamages[] = {
    {"cut in half", [](const std::string& t) { return t.substr(0, t.size() / 2); }},
    {"random bytes", [](const std::string& t) { return RandomBytes(std::min<size_t>(t.size(), 4096)); }},
    {"emptied", [](const std::string&) { return std::string(); }},
    {"nested 10,000 deep", &Nested},
    {"1e308", [](const std::string& t) { return ReplaceNumbers(t, "1e308"); }},
    {"-2147483649", [](const std::string& t) { return ReplaceNumbers(t, "-2147483649"); }},
    {"nan", [](const std::string& t) { return ReplaceNumbers(t, "nan"); }},
};

std::string ReadBuilt(const std::string& file)
{
    std::ifstream in(std::string(FROG_TEST_DATA_DIR) + "/" + file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<Kind> KindsHere()
{
    std::vector<Kind> here;
    for (const Kind& kind : kKinds)
        if (FindFuzzTarget(kind.target))
            here.push_back(kind);
    return here;
}

class DamagedData : public ::testing::TestWithParam<Kind>
{
protected:
    void SetUp() override { ReleaseFileSingletons(); }
    void TearDown() override
    {
        ReleaseFileSingletons();
        Fuzz::RemoveScratchInstall();
        PlatformSetInstallDir("");
    }
};

TEST_P(DamagedData, EveryDamageLoadsWithoutHarm)
{
    const Kind kind = GetParam();
    const std::string text = ReadBuilt(kind.file);
    ASSERT_FALSE(text.empty()) << "no built " << kind.file;
    const FuzzFunction target = FindFuzzTarget(kind.target);
    for (const Damage& damage : kDamages)
    {
        SCOPED_TRACE(std::string(kind.file) + ": " + damage.name);
        const std::string bytes = damage.make(text);
        EXPECT_EQ(target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, DamagedData, ::testing::ValuesIn(KindsHere()),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             std::string name = std::string(info.param.target) + "_" + info.param.file;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DamagedData);
} // namespace
