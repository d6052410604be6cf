// Tests of the text toolkit: name identifiers, the case-insensitive string and
// the free text functions.
#include "Core/HashName.h"
#include "Core/String.h"
#include "Core/StringUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <unordered_set>

namespace
{

// ---------------------------------------------------------------- HashName

TEST(HashNameTest, NullAndEmptyAreZero)
{
    EXPECT_EQ(HashName(static_cast<const char*>(nullptr)), 0u);
    EXPECT_EQ(HashName(""), 0u);
    EXPECT_EQ(HashName(std::string()), 0u);
}

TEST(HashNameTest, KnownValue)
{
    // The constant pins the algorithm itself: a change to the hash that still agreed between the
    // two overloads would be caught here.
    EXPECT_EQ(HashName("abc"), 0xD2BE198Au);
    EXPECT_EQ(HashName(std::string("abc")), 0xD2BE198Au);
}

// A second, independent SuperFastHash, with the choice of reading the tail
// bytes as signed chars: the fault the engine must not have.
uint32_t ReferenceHash(const char* data, bool signedTail)
{
    const size_t len = std::strlen(data);
    // Going through unsigned char prevents sign extension. Where char is signed, a direct
    // conversion would turn 0xE9 into 0xFFFFFFE9.
    auto byte = [](char c) { return static_cast<uint32_t>(static_cast<unsigned char>(c)); };
    auto tailByte = [&](char c) {
        return signedTail ? static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c))) : byte(c);
    };
    // The pair is put together low byte first, so the result depends neither on the host's byte
    // order nor on alignment: "ab" gives 0x6261.
    auto get16 = [&](const char* d) { return byte(d[0]) | (byte(d[1]) << 8); };
    // The length seeds the hash. For an empty string it is 0, no block or tail is read, and the
    // final mixing keeps 0 at 0, in line with the rule for empty names.
    uint32_t h = static_cast<uint32_t>(len);
    // Each round takes four bytes and moves data on, so the switch below finds data at the tail.
    // "maingame" takes two rounds and has no tail; "abc" takes none and is all tail.
    for (size_t n = len >> 2; n > 0; --n, data += 4)
    {
        h += get16(data);
        // This uses h after the first pair was added, so the two statements cannot be swapped
        // without changing the hash.
        const uint32_t t = (get16(data + 2) << 11) ^ h;
        h = (h << 16) ^ t;
        h += h >> 11;
    }
    // One to three bytes may remain. Only the odd byte of cases 1 and 3 goes through tailByte; the
    // pair in cases 2 and 3 is read as unsigned whatever signedTail says.
    switch (len & 3)
    {
    case 3:
        h += get16(data);
        h ^= h << 16;
        h ^= tailByte(data[2]) << 18;
        h += h >> 11;
        break;
    case 2:
        h += get16(data);
        h ^= h << 11;
        h += h >> 17;
        break;
    case 1:
        h += tailByte(data[0]);
        h ^= h << 10;
        h += h >> 1;
        break;
    }
    // These last steps spread the final bytes over the whole word. Their order and shift counts
    // are part of the result.
    h ^= h << 3;
    h += h >> 5;
    h ^= h << 4;
    h += h >> 17;
    h ^= h << 25;
    h += h >> 6;
    return h;
}

TEST(HashNameTest, HighTailBytesAreUnsigned)
{
    // Every tail length, with and without a byte of 0x80 or above where the
    // tail byte is read on its own (one and three tail bytes).
    const char* names[] = {"a", "ab", "abc", "maingame", "ui/startpane", "\xE9", "ab\xE9", "maingame\xE9", "caf\xE9s\xFF"};
    for (const char* name : names)
        EXPECT_EQ(HashName(name), ReferenceHash(name, false)) << name;

    // This guards the check above: for these names a signed tail byte does change the hash, so a
    // signed read in HashName could not slip through. Their lengths 1, 3, 9 and 9 all leave an odd
    // tail byte.
    const char* highTails[] = {"\xE9", "ab\xE9", "maingame\xE9", "puzzle\x80\x80\x80"};
    for (const char* name : highTails)
        EXPECT_NE(HashName(name), ReferenceHash(name, true)) << name;
}

TEST(HashNameTest, CaseSensitiveAndFormsAgree)
{
    EXPECT_NE(HashName("maingame"), HashName("MainGame"));
    EXPECT_EQ(HashName("ui/startpane"), HashName(std::string("ui/startpane")));
    EXPECT_EQ(HashName("frontend"), HashName(CString("frontend")));
}

// ---------------------------------------------------------------- CString

TEST(CStringTest, EqualsNoCase)
{
    EXPECT_TRUE(CString("Frontend").EqualsNoCase("FRONTEND"));
    EXPECT_FALSE(CString("front").EqualsNoCase("frontend"));
    EXPECT_FALSE(CString("frontend").EqualsNoCase("front"));
    // Null counts as empty here, unlike in StringEqualNoCase, where null equals nothing.
    EXPECT_TRUE(CString("").EqualsNoCase(nullptr));
}

TEST(CStringTest, OrderingIgnoresCaseThenLength)
{
    EXPECT_TRUE(CString("abc") == CString("ABC"));
    // Neither string is less than the other, which has to go with their being equal; an ordered
    // container relies on that to treat them as one key.
    EXPECT_FALSE(CString("abc") < CString("ABC"));
    EXPECT_TRUE(CString("ab") < CString("ABC")); // shorter first when the prefix agrees
    EXPECT_TRUE(CString("ABC") < CString("abd"));
    // Letters fold to lower case, so '_' (0x5F) sorts before 'A' (read as 0x61).
    EXPECT_TRUE(CString("_x") < CString("Ax"));
    EXPECT_TRUE(CString("b") > CString("A"));
    EXPECT_TRUE(CString("a") <= CString("A"));
    EXPECT_TRUE(CString("a") >= CString("A"));
}

TEST(CStringTest, ComparisonsWithOtherStringsIgnoreCase)
{
    const CString name("Board");
    EXPECT_TRUE(name == "BOARD");
    EXPECT_TRUE("board" == name);
    EXPECT_TRUE(name == std::string("bOaRd"));
    EXPECT_TRUE(std::string("BOARD") == name);
    EXPECT_FALSE(name != "board");
    EXPECT_TRUE(name < "boards");
    // Plain std::string comparisons stay case-sensitive.
    EXPECT_FALSE(std::string("a") == std::string("A"));
}

TEST(CStringTest, MapKeyIsCaseInsensitive)
{
    std::map<CString, int> kinds;
    // The later "board" finds this entry and replaces 1 with 3. std::map keeps the key it first
    // stored, so the spelling stays "Board".
    kinds["Board"] = 1;
    kinds["PLANE"] = 2;
    kinds["board"] = 3; // same key
    EXPECT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds.at("BOARD"), 3);
    EXPECT_NE(kinds.find("plane"), kinds.end());
    EXPECT_EQ(kinds.find("planes"), kinds.end());

    // Equality ignores case, so the hasher must too: if "Fly" and "FLY" hashed differently, the
    // set could hold both.
    std::unordered_set<CString, CStringHasher> set{"Fly", "FLY", "petal"};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.count("PETAL"), 1u);
}

TEST(CStringTest, Conversions)
{
    const CString fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.empty());
    const CString fromStd(std::string("Pond"));
    const std::string back = fromStd;
    EXPECT_EQ(back, "Pond"); // the text keeps its case
    EXPECT_STREQ(fromStd.c_str(), "Pond");
}

// ---------------------------------------------------------------- StringGetField

TEST(StringGetFieldTest, LastFieldPointsIntoTextOthersAreCopies)
{
    // A field that is followed by a comma needs a terminator of its own and is therefore copied.
    // The last field can use the terminator of the text, so it is returned as a pointer into it,
    // here at offset 4, and is valid only as long as the text.
    const char* text = "1,2,3";
    const char* first = StringGetField(text, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "1");
    EXPECT_FALSE(first >= text && first < text + 5); // a copy

    EXPECT_EQ(StringGetField(text, 2), text + 4);
    EXPECT_EQ(StringGetField(text, 3), nullptr);

    const std::string owned = "10, 20";
    // Field 1 starts right behind the comma at index 2, so the pointer is at offset 3 and the
    // result is " 20" with its space.
    EXPECT_EQ(StringGetField(owned, 1), owned.c_str() + 3); // not trimmed
}

TEST(StringGetFieldTest, EmptyFields)
{
    struct Case
    {
        const char* text;
        unsigned n;
        const char* expected; // nullptr: no such field
    };
    // A text with n commas has n + 1 fields, empty ones included: "a," has two, and "" has one
    // empty field. Null text behaves like "". An index beyond the last field gives nullptr, which
    // is how a caller tells a missing field from an empty one.
    const Case cases[] = {
        {"a,", 0, "a"}, {"a,", 1, ""},        {"a,", 2, nullptr}, {"", 0, ""},          {"", 1, nullptr},
        {",,", 1, ""},  {",,x", 2, "x"},      {nullptr, 0, ""},   {nullptr, 1, nullptr}, {"x y,z", 0, "x y"},
    };
    for (const Case& c : cases)
    {
        const char* field = StringGetField(c.text, c.n);
        if (!c.expected)
            EXPECT_EQ(field, nullptr) << (c.text ? c.text : "(null)") << " field " << c.n;
        else
        {
            ASSERT_NE(field, nullptr) << (c.text ? c.text : "(null)") << " field " << c.n;
            EXPECT_STREQ(field, c.expected) << (c.text ? c.text : "(null)") << " field " << c.n;
        }
    }
}

TEST(StringGetFieldTest, CopiedFieldIsSharedBetweenCalls)
{
    // Both results are copies in the same storage, so the second call overwrites the first and
    // "red" is lost. A caller that needs two fields at once must copy the first before asking for
    // the next.
    const char* first = StringGetField("red,green,blue", 0);
    const char* second = StringGetField("red,green,blue", 1);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "green");
}

// ---------------------------------------------------------------- ParseHexColour

TEST(ParseHexColourTest, Cases)
{
    struct Case
    {
        const char* digits;
        float r, g, b, a; // in 0..255
    };
    // The digits are read as one number aligned to the right. "abc" is 0x000abc, hence 0, 0x0a =
    // 10 and 0xbc = 188, with alpha at 255. From seven characters on, the last pair is alpha:
    // "1234567" splits into 01, 23, 45 and 67. Beyond eight, just the last eight count.
    const Case cases[] = {
        {"ff8000", 255, 128, 0, 255},
        {"FF8000", 255, 128, 0, 255},
        {"ff800080", 255, 128, 0, 128},
        {"abc", 0, 10, 188, 255}, // short forms are not expanded
        {"", 0, 0, 0, 255},
        {"zz0000", 0, 0, 0, 255},  // non-digits count as 0
        {"1234567", 1, 0x23, 0x45, 0x67},
        {"99ff800080", 255, 128, 0, 128}, // leading extra characters are ignored
        {nullptr, 0, 0, 0, 255},
    };
    for (const Case& c : cases)
    {
        const Vector4<float> colour = ParseHexColour(c.digits);
        const char* label = c.digits ? c.digits : "(null)";
        EXPECT_FLOAT_EQ(colour.x, c.r / 255.0f) << label;
        EXPECT_FLOAT_EQ(colour.y, c.g / 255.0f) << label;
        EXPECT_FLOAT_EQ(colour.z, c.b / 255.0f) << label;
        EXPECT_FLOAT_EQ(colour.w, c.a / 255.0f) << label;
    }
    // The '#' has to be dropped first: as a seventh character it would push the last pair of
    // digits into alpha.
    EXPECT_EQ(ParseHexColour(StringAfterFirstChar("#ff8000")), ParseHexColour("ff8000"));
}

// ---------------------------------------------------------------- Searches

TEST(StringSearchTest, Table)
{
    struct Case
    {
        const char* what;
        int got;
        int expected;
    };
    // Results are zero-based positions, with -1 for nothing found. StringSpan gives the first
    // character that is not in the set, so "aab" over "a" is 2 and "aaa" is -1. StringFindLastOf
    // searches backwards and includes its start position: in "a/b/c", with slashes at 1 and 3,
    // starting at 2 finds 1 and starting at 3 finds 3. A start of -1 or past the end means the
    // whole text.
    const Case cases[] = {
        {"first comma in abc", StringFindFirstOf("abc", ",", 0), -1},
        {"first comma in a,b", StringFindFirstOf("a,b", ",", 0), 1},
        {"first of from past the end", StringFindFirstOf("a,b", ",", 9), -1},
        {"span aab over a", StringSpan("aab", "a", 0), 2},
        {"span aaa over a", StringSpan("aaa", "a", 0), -1},
        {"span from past the end", StringSpan("aab", "a", 7), -1},
        {"find needle", StringFind("ui/startpane", "pane", 0), 8},
        {"find from start", StringFind("a.b.c", ".", 2), 3},
        {"find missing", StringFind("abc", "d", 0), -1},
        {"find from past the end", StringFind("abc", "c", 10), -1},
        {"find in null", StringFind(nullptr, "a", 0), -1},
        {"last of whole", StringFindLastOf("a/b/c", "/", -1), 3},
        {"last of before position", StringFindLastOf("a/b/c", "/", 2), 1},
        {"last of at position", StringFindLastOf("a/b/c", "/", 3), 3},
        {"last of past the end", StringFindLastOf("a/b/c", "/", 99), 3},
        {"last of none", StringFindLastOf("abc", "/", -1), -1},
        {"last of empty", StringFindLastOf("", "/", -1), -1},
        {"string form stops at zero", StringFindFirstOf(std::string("ab\0,", 4), ",", 0), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

// ---------------------------------------------------------------- Copies

TEST(StringCopyTest, NullReadsAsEmpty)
{
    EXPECT_EQ(StringAfterFirstChar(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(StringAfterFirstChar(""), "");
    EXPECT_EQ(StringAfterFirstChar("#abc"), "abc");
    EXPECT_EQ(StringFromCStr(nullptr), "");
    EXPECT_EQ(StringFromCStr("pond"), "pond");
    EXPECT_EQ(StringToLower(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(StringToLower("MainGame-1"), "maingame-1");
    EXPECT_EQ(StringToLower(std::string("FrontEnd")), "frontend");
}

TEST(StringCopyTest, SubIsClippedToTheText)
{
    EXPECT_EQ(StringSub("puzzle1000", 6, 4), "1000");
    EXPECT_EQ(StringSub("puzzle1000", 6, 100), "1000");
    EXPECT_EQ(StringSub("puzzle1000", 20, 2), "");
    // A negative start is moved to 0 without shortening the count, so the result is "ab" and not
    // "a".
    EXPECT_EQ(StringSub(std::string("abc"), -1, 2), "ab");
    // A negative count gives an empty string; it does not mean "to the end".
    EXPECT_EQ(StringSub("abc", 1, -1), "");
}

TEST(StringCopyTest, EqualNoCase)
{
    EXPECT_TRUE(StringEqualNoCase("Frontend", "FRONTEND"));
    EXPECT_TRUE(StringEqualNoCase(std::string("frog"), "FROG"));
    EXPECT_FALSE(StringEqualNoCase("front", "frontend"));
    EXPECT_FALSE(StringEqualNoCase("frontend", "front"));
    // Null is not equal even to an empty string, on either side.
    EXPECT_FALSE(StringEqualNoCase(nullptr, ""));
    EXPECT_FALSE(StringEqualNoCase("", nullptr));
}

TEST(StringFormatTest, AnyLength)
{
    EXPECT_EQ(StringFormat("%s%04d", "puzzle", 7), "puzzle0007");
    EXPECT_EQ(StringFormat("%s", ""), "");
    // The result has 5002 characters, which shows that long output is not cut off.
    const std::string longText(5000, 'x');
    EXPECT_EQ(StringFormat("<%s>", longText.c_str()), "<" + longText + ">");
}

TEST(StringReplaceAllTest, Cases)
{
    struct Case
    {
        const char* target;
        const char* search;
        const char* replacement;
        const char* expected;
    };
    // The search goes on behind the inserted text. With "a" replaced by "aa", searching that text
    // again would never finish; instead the three letters become six. A null replacement deletes
    // the matches, and a null search behaves like an empty one.
    const Case cases[] = {
        {"a.b.c", ".", "/", "a/b/c"},
        {"aaa", "a", "aa", "aaaaaa"}, // inserted text is not searched again
        {"abab", "ab", "", ""},
        {"abc", "", "x", "abc"}, // empty search leaves the target unchanged
        {"abc", nullptr, "x", "abc"},
        {"abc", "b", nullptr, "ac"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases)
    {
        std::string target = c.target;
        // The work is done in place and the result is a reference to the argument itself, so calls
        // can be chained and the caller's string changes.
        EXPECT_EQ(&StringReplaceAll(target, c.search, c.replacement), &target);
        EXPECT_EQ(target, c.expected) << c.target;
    }
    std::string text = "%name% likes %name%";
    StringReplaceAll(text, std::string("%name%"), std::string("frog"));
    EXPECT_EQ(text, "frog likes frog");
}

// ---------------------------------------------------------------- BitsFor

TEST(BitsForTest, Table)
{
    // The result is the number of bits needed to tell n values apart, numbered 0 to n - 1, and at
    // least 1. 256 values end at 255 and fit in 8 bits; 257 need 9. The argument is a count, not
    // the largest value, so 0x80000000 gives 31 and one more gives 32.
    const std::pair<uint32_t, int> cases[] = {{0, 1},   {1, 1},   {2, 1},   {3, 2},          {4, 2},
                                              {5, 3},   {256, 8}, {257, 9}, {0x80000000u, 31}, {0x80000001u, 32},
                                              {0xFFFFFFFFu, 32}};
    for (const auto& c : cases)
        EXPECT_EQ(BitsFor(c.first), c.second) << c.first;
}

} // namespace
