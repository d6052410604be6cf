/*
 * Checks how numbers, booleans, colours, rectangles and lists are read from text or XML
 * attributes, with damaged input replaced by a default. The strict parsers accept or refuse a
 * text, and CNumberReader adds the range check, the fallback and a sentence that describes the
 * fault. A reader remembers its first fault, so tests that look at several faults use a new reader
 * for each. In Say mode a fault also becomes a warning line, at most one for a file, which
 * CWarningLines collects; in Keep mode it waits in Fault() until Say() is called.
 */
#include "Core/NumberReader.h"
#include "Core/XmlNode.h"

#include "WarningLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
TEST(NumberReader, StrictParseTakesDecimalsOnly)
{
    struct Case
    {
        const char* text;
        bool number;
        double value;
    };
    // Blanks around a number, a bare leading or trailing point and an exponent are accepted. Hex,
    // the words for infinity and not-a-number, text after the number and values too large for a
    // double are refused, although strtod would take several of these.
    const Case cases[] = {
        {"12", true, 12.0},     {"-2.5", true, -2.5},  {"+0.5", true, 0.5},  {".25", true, 0.25},
        {"3.", true, 3.0},      {" 7 ", true, 7.0},    {"1e3", true, 1000},  {"2.5E-1", true, 0.25},
        {"-0", true, 0.0},      {"1e308", true, 1e308}, {"0x10", false, 0},  {"nan", false, 0},
        {"inf", false, 0},      {"-infinity", false, 0}, {"12ab", false, 0}, {"", false, 0},
        {"-", false, 0},        {".", false, 0},       {"1e", false, 0},     {"1.2.3", false, 0},
        {"1e999", false, 0},    {"1 2", false, 0},     {"+-1", false, 0},
    };
    for (const Case& c : cases)
    {
        // No case yields -99, so finding it again proves that a refused text leaves the output
        // untouched.
        double value = -99.0;
        EXPECT_EQ(ParseStrictDouble(c.text, value), c.number) << c.text;
        if (c.number)
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        else
            EXPECT_EQ(value, -99.0) << c.text;
    }
    // -0 reads as 0, so that nothing divides by it to -infinity.
    double zero = -99.0;
    ASSERT_TRUE(ParseStrictDouble("-0", zero));
    // The sign bit has to be asked for, since -0.0 == 0.0 is true and a comparison would not
    // notice.
    EXPECT_FALSE(std::signbit(zero));
    long long whole = 0;
    // One below the smallest 32-bit int, so the result must be held in something wider. The twenty
    // nines further down are too many even for long long.
    EXPECT_TRUE(ParseStrictInt("-2147483649", whole));
    EXPECT_EQ(whole, -2147483649LL);
    EXPECT_FALSE(ParseStrictInt("1.0", whole));
    EXPECT_FALSE(ParseStrictInt("99999999999999999999", whole));
    EXPECT_FALSE(ParseStrictInt("0x10", whole));
}

TEST(NumberReader, FailuresTakeTheDefaultAndSayOneLinePerFile)
{
    // Collects the warnings said during the test, so they can be counted and compared.
    CWarningLines lines;
    CNumberReader reader("ui/options.xml");
    EXPECT_EQ(reader.Float("0.5", "<slider> \"min\"", 1.0f, 0.0f, 1.0f), 0.5f);
    EXPECT_FALSE(reader.Failed());
    // A proper number for a double, but outside 0 to 1, so the default 1 is used. This is the
    // first fault, and so the one that is said.
    EXPECT_EQ(reader.Float("1e308", "<slider> \"min\"", 1.0f, 0.0f, 1.0f), 1.0f);
    // This fault and the next still take their defaults but add no line, since the file has
    // already been named.
    EXPECT_EQ(reader.Int("-2147483649", "<slider> \"steps\"", 4, 0, 100), 4);
    EXPECT_EQ(reader.Float("nan", "<slider> \"max\"", 1.0f, 0.0f, 1.0f), 1.0f);
    ASSERT_EQ(lines.Get().size(), 1u);
    EXPECT_EQ(lines.Get()[0], "ui/options.xml: <slider> \"min\" is \"1e308\", outside 0 to 1; using 1");
    EXPECT_EQ(reader.Fault(), lines.Get()[0]);

    // Another reader of the same file says nothing more; another file does.
    CNumberReader again("ui/options.xml");
    again.Int("0x10", "<a> \"b\"", 0, 0, 9);
    // The reader records its own failure even though its line is held back. What has been said is
    // remembered by file, not by reader.
    EXPECT_TRUE(again.Failed());
    CNumberReader other("sliders.xml");
    other.Bool("maybe", "<slider> \"snap\"", true);
    ASSERT_EQ(lines.Get().size(), 2u);
    EXPECT_EQ(lines.Get()[1], "sliders.xml: <slider> \"snap\" is \"maybe\", neither true nor false; using true");
}

TEST(NumberReader, ChecksLeaveTheValueAndSayWhatIsDoneInstead)
{
    CWarningLines lines;
    CNumberReader reader("preferences.xml");
    int moves = 7;
    // The Check calls return whether the text was good and write the value only then. The caller's
    // words about what happens instead stand where the other calls put "using" and the default.
    EXPECT_TRUE(reader.CheckInt(" 12 ", "\"puzzle1000\" moves", 1, 100, "the record is dropped", moves));
    EXPECT_EQ(moves, 12);
    float score = 0.5f;
    EXPECT_TRUE(reader.CheckFloat("2", "\"puzzle1000\" score", 0.0f, 2.0f, "the record is dropped", score));
    // The upper end belongs to the range, so 2 passes for 0 to 2.
    EXPECT_EQ(score, 2.0f);
    EXPECT_TRUE(lines.Get().empty());

    EXPECT_FALSE(reader.CheckInt("nan", "\"puzzle1000\" moves", 1, 100, "the record is dropped", moves));
    EXPECT_FALSE(reader.CheckFloat("-1e308", "\"puzzle1000\" score", 0.0f, 2.0f, "the record is dropped", score));
    EXPECT_FALSE(reader.CheckInt("0", "\"puzzle1000\" moves", 1, 100, "the record is dropped", moves));
    // Still the values from the good texts above, after three refused ones.
    EXPECT_EQ(moves, 12);
    EXPECT_EQ(score, 2.0f);
    EXPECT_EQ(lines.Get(),
              (std::vector<std::string>{
                  "preferences.xml: \"puzzle1000\" moves is \"nan\", not a whole number; the record is dropped"}));
}

// A size, scale or interval that must be more than nothing takes an open
// lower end: 0 and -0 fail it, however small a number above it passes.
TEST(NumberReader, AnOpenLowerEndRefusesZeroAndMinusZero)
{
    // Marks the lower end as open. It is passed where a plain number would go, so the calls are
    // otherwise the same.
    const auto above = CNumberReader::Above(0.0f);
    // Faults at the low end say "not above 0", while 100.5 gets the usual wording with both ends.
    // 1e-30 passes because nothing is rounded to zero first, and 100 passes because the upper end
    // stays closed.
    const struct
    {
        const char* text;
        float expected;
        const char* fault;
    } cases[] = {
        {"0", 25.0f, "a.xml: <w> \"x\" is \"0\", not above 0; using 25"},
        {"-0", 25.0f, "a.xml: <w> \"x\" is \"-0\", not above 0; using 25"},
        {"-0.0e5", 25.0f, "a.xml: <w> \"x\" is \"-0.0e5\", not above 0; using 25"},
        {"-3", 25.0f, "a.xml: <w> \"x\" is \"-3\", not above 0; using 25"},
        {"1e-30", 1e-30f, ""},
        {"100", 100.0f, ""},
        {"100.5", 25.0f, "a.xml: <w> \"x\" is \"100.5\", outside 0 to 100; using 25"},
    };
    for (const auto& c : cases)
    {
        // A new reader for each row, since one reader would go on reporting the fault of the first
        // bad row.
        CNumberReader reader("a.xml", CNumberReader::Mode::Keep);
        EXPECT_EQ(reader.Float(c.text, "<w> \"x\"", 25.0f, above, 100.0f), c.expected) << c.text;
        EXPECT_EQ(reader.Fault(), c.fault) << c.text;
    }

    // Whole numbers, lists and checks take it alike; a plain lower end
    // still takes the end itself.
    CNumberReader reader("a.xml", CNumberReader::Mode::Keep);
    EXPECT_EQ(reader.Int("1", "<w> \"n\"", 4, CNumberReader::Above(0), 9), 1);
    EXPECT_EQ(reader.Float2("2,1", "<w> \"grid\"", Vector2<float>(1, 1), above, 9.0f), Vector2<float>(2, 1));
    EXPECT_EQ(reader.Float("0", "<w> \"x\"", 5.0f, 0.0f, 9.0f), 0.0f);
    // Asked before the failing reads below, so it covers just the three good ones above.
    EXPECT_FALSE(reader.Failed());
    // Fields fail one at a time: the 2 is kept, and only the second field takes its part of the
    // default, 1.
    EXPECT_EQ(reader.Float2("2,-0", "<w> \"grid\"", Vector2<float>(1, 1), above, 9.0f), Vector2<float>(2, 1));
    EXPECT_EQ(reader.Fault(), "a.xml: <w> \"grid\" is \"-0\", not above 0; using 1");
    CNumberReader whole("a.xml", CNumberReader::Mode::Keep);
    EXPECT_EQ(whole.Int("-0", "<w> \"n\"", 4, CNumberReader::Above(0), 9), 4);
    // The fault quotes the text as written, "-0", and not the 0 it would be read as.
    EXPECT_EQ(whole.Fault(), "a.xml: <w> \"n\" is \"-0\", not above 0; using 4");
    int count = 7;
    CNumberReader checked("a.xml", CNumberReader::Mode::Keep);
    EXPECT_FALSE(checked.CheckInt("0", "<w> \"n\"", CNumberReader::Above(0), 9, "it is dropped", count));
    EXPECT_EQ(count, 7);
    EXPECT_EQ(checked.Fault(), "a.xml: <w> \"n\" is \"0\", not above 0; it is dropped");
}

// "#" and hex digits are a colour only as "#rrggbb" or "#rrggbbaa"; anything
// else that begins with "#" is damage, said with the default it takes.
TEST(NumberReader, ReadsHexColoursOfSixOrEightDigitsOnly)
{
    const Vector4<float> fallback(1.0f, 1.0f, 1.0f, 1.0f);
    // Pairs of digits are divided by 255: 80 in hex is 128, so the green of "#ff8000" is 128 /
    // 255. Six digits leave alpha at 1, and eight give it last. "#12345G" has the right length but
    // a bad digit, and "#ff8000,1" shows that a colour cannot be one field of a list.
    const struct
    {
        const char* text;
        Vector4<float> expected;
        const char* why;
    } cases[] = {
        {"#ff8000", Vector4<float>(1.0f, 128 / 255.0f, 0.0f, 1.0f), nullptr},
        {" #FF8000 ", Vector4<float>(1.0f, 128 / 255.0f, 0.0f, 1.0f), nullptr},
        {"#0c1a0880", Vector4<float>(12 / 255.0f, 26 / 255.0f, 8 / 255.0f, 128 / 255.0f), nullptr},
        {"#12345G", fallback, "not a colour of 6 or 8 hex digits"},
        {"#1234", fallback, "not a colour of 6 or 8 hex digits"},
        {"#", fallback, "not a colour of 6 or 8 hex digits"},
        {"#1234567", fallback, "not a colour of 6 or 8 hex digits"},
        {"#ff8000ff00", fallback, "not a colour of 6 or 8 hex digits"},
        {"# ff8000", fallback, "not a colour of 6 or 8 hex digits"},
        {"#ff8000,1", fallback, "not a colour of 6 or 8 hex digits"},
    };
    for (const auto& c : cases)
    {
        CNumberReader reader("daisy.xml", CNumberReader::Mode::Keep);
        EXPECT_EQ(reader.Float4(c.text, "<a> \"colour\"", fallback, 0.0f, 16.0f), c.expected) << c.text;
        // A bad colour is replaced as a whole, so the sentence quotes the entire text and the
        // default with its four numbers.
        const std::string fault = c.why ? std::string("daisy.xml: <a> \"colour\" is ") + CNumberReader::Quoted(c.text) +
                                              ", " + c.why + "; using 1,1,1,1"
                                        : std::string();
        EXPECT_EQ(reader.Fault(), fault) << c.text;
    }

    // A colour's components keep to the range as numbers do.
    CNumberReader reader("daisy.xml", CNumberReader::Mode::Keep);
    // All eight digits are well formed, but components of 0 fail the open lower end. The whole
    // default is used, not just parts of it.
    EXPECT_EQ(reader.Float4("#00000000", "<a> \"size\"", fallback, CNumberReader::Above(0.0f), 16.0f), fallback);
    EXPECT_EQ(reader.Fault(), "daisy.xml: <a> \"size\" is \"#00000000\", not above 0; using 1,1,1,1");
}

// What takes its size from a rectangle needs one of some area: corners on
// one row or one column are refused whole; mirrored corners are a picture
// turned over, not damage.
TEST(NumberReader, ARectangleOfNoAreaTakesTheDefault)
{
    CXmlHandle handle;
    ASSERT_TRUE(CXmlNode::ParseText(
        handle, "<a whole=\"0,0,1,1\" mirrored=\"1,0,0,1\" row=\"0,0.5,1,0.5\" zero=\"-0\" hex=\"#00000000\" />",
        false));
    // Gives the parsed document a name, which the faults then show as "daisy.xml".
    handle.Reset(handle.Root(), "daisy");
    const CXmlNode& a = *handle.Root();
    const Vector4<float> fallback(0, 0, 1, 1);
    CNumberReader reader(a, CNumberReader::Mode::Keep);
    // The attribute holds the same numbers as `fallback`, so another default is passed here; the
    // result can then only have come from the attribute.
    EXPECT_EQ(reader.Rect(a, "whole", Vector4<float>(), -9.0f, 9.0f), fallback);
    // The left and right edges are swapped, but the corners differ in both directions, so the area
    // is not zero.
    EXPECT_EQ(reader.Rect(a, "mirrored", fallback, -9.0f, 9.0f), Vector4<float>(1, 0, 0, 1));
    EXPECT_EQ(reader.Rect(a, "absent", fallback, -9.0f, 9.0f), fallback);
    EXPECT_FALSE(reader.Failed());
    // "row" has both corners at height 0.5. The single field of "zero" is repeated for all four
    // numbers, and "hex" reads as four zeros, so in both the corners coincide.
    for (const char* flat : {"row", "zero", "hex"})
    {
        CNumberReader said(a, CNumberReader::Mode::Keep);
        EXPECT_EQ(said.Rect(a, flat, fallback, -9.0f, 9.0f), fallback) << flat;
        EXPECT_EQ(said.Fault(), "daisy.xml: <a> \"" + std::string(flat) + "\" is " +
                                    CNumberReader::Quoted(a.Attributes().at(flat)) +
                                    ", a rectangle of no area; using 0,0,1,1")
            << flat;
    }
}

TEST(NumberReader, KeepModeSaysNothing)
{
    CWarningLines lines;
    CNumberReader reader("rules.xml", CNumberReader::Mode::Keep);
    EXPECT_EQ(reader.Int("12x", "<rules> \"a/b\"", 3, 0, 100), 3);
    // Nothing has been said yet, but the sentence is complete and ready in Fault().
    EXPECT_TRUE(lines.Get().empty());
    EXPECT_EQ(reader.Fault(), "rules.xml: <rules> \"a/b\" is \"12x\", not a whole number; using 3");

    // Said later, it is said once for the file, as Say mode says it.
    reader.Say();
    reader.Say();
    CNumberReader("rules.xml").Int("nan", "<a> \"b\"", 0, 0, 1);
    EXPECT_EQ(lines.Get(), std::vector<std::string>{reader.Fault()});
}

TEST(NumberReader, ReadsAttributesOfALoadedDocumentByItsFile)
{
    CWarningLines lines;
    CXmlHandle handle;
    ASSERT_TRUE(CXmlNode::ParseText(
        handle, "<pond><layer depth=\"2\" speed=\"\" tint=\"0.5,0.25\" size=\"1,nan,3\" on=\"TRUE\" /></pond>", false));
    handle.Reset(handle.Root(), "pond/menu");
    CXmlNode& layer = *handle.Root()->FirstChild();
    // Any element of the document can be asked, not just the root: the name given above comes back
    // with ".xml" added.
    EXPECT_EQ(CNumberReader::DocumentFile(layer), "pond/menu.xml");

    CNumberReader reader(layer);
    EXPECT_EQ(reader.Int(layer, "depth", 0, 0, 10), 2);
    // An attribute that is empty is treated like one that is absent and does not count as a
    // failure.
    EXPECT_EQ(reader.Float(layer, "speed", 7.0f, 0.0f, 10.0f), 7.0f);  // empty: the default, silently
    EXPECT_EQ(reader.Float(layer, "absent", 7.0f, 0.0f, 10.0f), 7.0f);
    // The word is accepted in capitals.
    EXPECT_TRUE(reader.Bool(layer, "on", false));
    const Vector4<float> tint = reader.Float4(layer, "tint", Vector4<float>(1, 1, 1, 1), 0.0f, 1.0f);
    EXPECT_EQ(tint, Vector4<float>(0.5f, 0.25f, 0.25f, 0.25f));  // missing fields repeat the one before
    EXPECT_TRUE(lines.Get().empty());

    // Only the middle field is bad, so it takes the middle of the default, 8, while 1 and 3 are
    // kept. The line names that field's text and default, not the whole list.
    const Vector3<float> size = reader.Float3(layer, "size", Vector3<float>(9, 8, 7), 0.0f, 10.0f);
    EXPECT_EQ(size, Vector3<float>(1, 8, 3));
    ASSERT_EQ(lines.Get().size(), 1u);
    EXPECT_EQ(lines.Get()[0], "pond/menu.xml: <layer> \"size\" is \"nan\", not a number; using 8");

    // A long value is cut in the line.
    CXmlHandle unnamed;
    // The "x" at the end makes the text no number, although the line shows just the first 40
    // characters. With no name set, the fault speaks of "a document".
    ASSERT_TRUE(CXmlNode::ParseText(unnamed, "<a b=\"" + std::string(5000, '9') + "x\" />", false));
    CNumberReader plain(*unnamed.Root());
    plain.Int(*unnamed.Root(), "b", 1, 0, 5);
    EXPECT_EQ(plain.Fault(), "a document: <a> \"b\" is \"" + std::string(40, '9') + "...\", not a whole number; using 1");
}

// A device setting beyond the device's limits takes the nearer limit, so the
// device still opens; what is no number takes the default.
TEST(NumberReader, WithinTakesTheNearerEnd)
{
    CWarningLines lines;
    CXmlHandle handle;
    ASSERT_TRUE(CXmlNode::ParseText(
        handle, "<p a=\"1e308\" b=\"-2147483649\" c=\"0x10\" d=\"2.4\" e=\"2.6\" f=\"\" />", false));
    const CXmlNode& p = *handle.Root();
    CNumberReader reader("sounds/audio.xml", CNumberReader::Mode::Keep);
    // The limits are 1 and 2 and the default is 1. "a" is far above and takes 2, "b" is far below
    // and takes 1, and 2.4 and 2.6 both end at 2. "c" is no decimal number, so it takes the
    // default, as the empty and absent ones do.
    const struct
    {
        const char* attribute;
        int expected;
    } cases[] = {{"a", 2}, {"b", 1}, {"c", 1}, {"d", 2}, {"e", 2}, {"f", 1}, {"absent", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(reader.IntWithin(p, c.attribute, 1, 1, 2), c.expected) << c.attribute;
    // The first fault stays, although "b" and "c" were replaced after it.
    EXPECT_EQ(reader.Fault(), "sounds/audio.xml: <p> \"a\" is \"1e308\", outside 1 to 2; using 2");
    EXPECT_TRUE(lines.Get().empty());
}

// Lists from a text already taken (a rule's value): the same fields as an
// attribute's, whole numbers too.
TEST(NumberReader, ReadsListsFromText)
{
    CWarningLines lines;
    CNumberReader reader("rules.xml", CNumberReader::Mode::Keep);
    // One field fills both places, as missing fields repeat the one before.
    EXPECT_EQ(reader.Int2("3", "<a> \"b\"", Vector2<int>(0, 0), -9, 9), Vector2<int>(3, 3));
    EXPECT_EQ(reader.Int2("-1, 2", "<a> \"b\"", Vector2<int>(0, 0), -9, 9), Vector2<int>(-1, 2));
    // An empty text gives the whole default and is not a fault, as the check of Failed() below
    // confirms.
    EXPECT_EQ(reader.Float3("", "<a> \"b\"", Vector3<float>(1, 2, 3), 0, 9), Vector3<float>(1, 2, 3));
    EXPECT_EQ(reader.Float2("0.5,4", "<a> \"b\"", Vector2<float>(0, 0), 0, 9), Vector2<float>(0.5f, 4));
    EXPECT_FALSE(reader.Failed());
    // 1.5 would do for a float list but not here. The 4 is kept and the second field takes 8.
    EXPECT_EQ(reader.Int2("4,1.5", "<a> \"b\"", Vector2<int>(7, 8), -9, 9), Vector2<int>(4, 8));
    EXPECT_EQ(reader.Fault(), "rules.xml: <a> \"b\" is \"1.5\", not a whole number; using 8");
    EXPECT_TRUE(lines.Get().empty());

    CXmlHandle handle;
    ASSERT_TRUE(CXmlNode::ParseText(handle, "<pond><cell at=\"2,0x10\" /></pond>", false));
    handle.Reset(handle.Root(), "pond/menu");
    // Made without Keep, so the bad field is said at once. An earlier test expects a line for this
    // same file, so the two rely on that memory not carrying over between them.
    CNumberReader said(*handle.Root());
    EXPECT_EQ(said.Int2(*handle.Root()->FirstChild(), "at", Vector2<int>(0, 5), 0, 7), Vector2<int>(2, 5));
    ASSERT_EQ(lines.Get().size(), 1u);
    EXPECT_EQ(lines.Get()[0], "pond/menu.xml: <cell> \"at\" is \"0x10\", not a whole number; using 5");
}
TEST(NumberReader, ReadsListsOfAnyLength)
{
    CWarningLines lines;
    CXmlHandle handle;
    ASSERT_TRUE(CXmlNode::ParseText(handle, "<a waves=\"1, 2.5,3\" bad=\"1,nan,3\" long=\"1,2,3,4\" empty=\"\" />", false));
    handle.Reset(handle.Root(), "daisy");
    const CXmlNode& a = *handle.Root();
    CNumberReader reader(a, CNumberReader::Mode::Keep);
    // The arguments after the name are the default for a bad field, the two ends of the range and
    // the largest count of numbers.
    EXPECT_EQ(reader.FloatList(a, "waves", 0.0f, 0.0f, 9.0f, 8), (std::vector<float>{1.0f, 2.5f, 3.0f}));
    // With nothing to read the list is empty; the default stands in for single bad fields, not for
    // a missing list.
    EXPECT_TRUE(reader.FloatList(a, "empty", 0.0f, 0.0f, 9.0f, 8).empty());
    EXPECT_TRUE(reader.FloatList(a, "absent", 0.0f, 0.0f, 9.0f, 8).empty());
    EXPECT_FALSE(reader.Failed());
    // The bad field keeps its place with the default 7, so the numbers after it do not move up.
    EXPECT_EQ(reader.FloatList(a, "bad", 7.0f, 0.0f, 9.0f, 8), (std::vector<float>{1.0f, 7.0f, 3.0f}));
    EXPECT_EQ(reader.Fault(), "daisy.xml: <a> \"bad\" is \"nan\", not a number; using 7");
    CNumberReader capped(a, CNumberReader::Mode::Keep);
    // Four numbers against a limit of three: the first three are still used, but the cut counts as
    // a fault and the sentence quotes the whole text.
    EXPECT_EQ(capped.FloatList(a, "long", 0.0f, 0.0f, 9.0f, 3), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(capped.Fault(), "daisy.xml: <a> \"long\" is \"1,2,3,4\", more than 3 numbers; using the first 3");
    EXPECT_TRUE(lines.Get().empty());
}
} // namespace
