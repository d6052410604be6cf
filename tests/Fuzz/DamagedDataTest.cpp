// The game's own shipped documents, damaged one way at a time, through the
// real loader of each kind (its fuzz target): cut in half, random bytes,
// emptied, nested 10,000 deep, and every number replaced by "1e308",
// "-2147483649", "nan", "-0" or "0x10". The sanitizers of the test build turn
// any undefined conversion, overflow or bad access into a failure. Where the
// loader's lines name its file, a number damage is said in exactly one line
// naming the file and the value ("-0", a number most code takes, in at most
// one). Directories standing in for documents, and the lines of the whole
// game, are the whole-program test's part (tests/matrix/damaged_data.sh).
//
// Built into both test programs, as the corpus replay is: each runs the kinds
// whose loaders are linked into it.
#include "FuzzTarget.h"

#include "InstallDir.h"
#include "WarningLines.h"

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
    // The file as the target's lines name it (the target writes the bytes
    // under a name of its own), or null where the lines are not checked
    // here: the rules stop the game with their line (tests/Core/RulesTest), a
    // species that cannot stand is said by the frog's load, and the other
    // loaders say theirs in the game.
    const char* said;
};

const Kind kKinds[] = {
    {"Rules", "rules.xml", nullptr},
    {"Particles", "particles.xml", "particles.xml"},
    {"Keyboard", "keyboard.xml", nullptr},
    {"Sound", "sounds/audio.xml", nullptr},
    {"FontDescription", "fonts/sans.fnt", "fonts/fuzz.fnt"},
    {"Image", "fonts/sans_0.png", nullptr},
    {"Image", "textures/blob.png", nullptr},
    {"Buttons", "buttons.xml", "buttons.xml"},
    {"Sliders", "sliders.xml", nullptr},
    {"Daisy", "daisy.xml", "daisy.xml"},
    {"Petals", "petals.xml", "petals.xml"},
    {"Markup", "ui/start.xml", "ui/fuzz.xml"},
    {"Markup", "ui/statcard.xml", "ui/fuzz.xml"},
    {"Markup", "ui/ingame.xml", "ui/fuzz.xml"},
    {"Markup", "ui/wingame.xml", "ui/fuzz.xml"},
    {"Markup", "ui/options.xml", nullptr},
    {"Markup", "ui/puzzle.xml", "ui/fuzz.xml"},
    {"Pond", "pond/chapter1.xml", "pond/fuzz.xml"},
    {"Pond", "pond/menu.xml", "pond/fuzz.xml"},
    {"Species", "species/green.xml", nullptr},
    {"Skeleton", "species/green.xml", nullptr},
    {"Puzzle", "puzzle/puzzle1000.xml", "puzzle/fuzz.xml"},
    {"Tutorial", "tutorial/puzzle1000.xml", nullptr},
    {"MoveMapDocument", "movemap.xml", nullptr},
    {"MoveMapBinary", "movemap.mvm", nullptr},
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
    const char* number; // the value put in place of every number, or null
};

const Damage kDamages[] = {
    {"cut in half", [](const std::string& t) { return t.substr(0, t.size() / 2); }, nullptr},
    {"random bytes", [](const std::string& t) { return RandomBytes(std::min<size_t>(t.size(), 4096)); }, nullptr},
    {"emptied", [](const std::string&) { return std::string(); }, nullptr},
    {"nested 10,000 deep", &Nested, nullptr},
    {"1e308", [](const std::string& t) { return ReplaceNumbers(t, "1e308"); }, "1e308"},
    {"-2147483649", [](const std::string& t) { return ReplaceNumbers(t, "-2147483649"); }, "-2147483649"},
    {"nan", [](const std::string& t) { return ReplaceNumbers(t, "nan"); }, "nan"},
    {"-0", [](const std::string& t) { return ReplaceNumbers(t, "-0"); }, "-0"},
    {"0x10", [](const std::string& t) { return ReplaceNumbers(t, "0x10"); }, "0x10"},
};

// The lines that name the file: "<file>: ...".
std::vector<std::string> Naming(const std::vector<std::string>& lines, const std::string& file)
{
    std::vector<std::string> naming;
    for (const std::string& line : lines)
        if (line.compare(0, file.size() + 2, file + ": ") == 0)
            naming.push_back(line);
    return naming;
}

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
        CWarningLines lines;
        EXPECT_EQ(target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
        if (!kind.said || !damage.number)
            continue;
        const std::vector<std::string> naming = Naming(lines.Get(), kind.said);
        const bool taken = std::string(damage.number) == "-0";
        EXPECT_EQ(naming.size(), taken ? naming.size() : 1u) << ::testing::PrintToString(lines.Get());
        EXPECT_LE(naming.size(), 1u) << ::testing::PrintToString(lines.Get());
        // "-0" is a number: where the code cannot take it, the line may say
        // what the document then lacks (a puzzle's "home" is no stance).
        if (taken)
            continue;
        for (const std::string& line : naming)
        {
            EXPECT_NE(line.find(std::string("\"") + damage.number), std::string::npos) << line;
            EXPECT_TRUE(line.find("not a") != std::string::npos || line.find("outside") != std::string::npos ||
                        line.find("neither") != std::string::npos)
                << line;
        }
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
