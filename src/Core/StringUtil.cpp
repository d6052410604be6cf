// Free text functions. The std::string forms pass their characters on to the
// character-array forms, so both measure a text up to its first zero byte and
// always agree.
#include "Core/StringUtil.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

inline const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

inline int Length(const char* text)
{
    return static_cast<int>(std::strlen(text));
}

// The first index at or after `start` where `measure` (strspn or strcspn)
// stops, or -1 when that is the end of the text; a start past the end finds
// nothing.
int ScanFrom(const char* text, const char* set, int start, size_t (*measure)(const char*, const char*))
{
    text = OrEmpty(text);
    set = OrEmpty(set);
    if (start < 0)
        start = 0;
    if (start >= Length(text))
        return -1;
    // The measure counts from start, so start is added back to give an index into the whole text.
    // For "ab,c" with set "," and start 1, strcspn gives 1 and the result is 2.
    const int index = start + static_cast<int>(measure(text + start, set));
    return text[index] ? index : -1;
}

inline bool InSet(char c, const char* set)
{
    for (; *set; ++set)
        if (*set == c)
            return true;
    return false;
}

// A character that is no hex digit counts as 0, yet in ParseHexColour it still takes up a digit's
// place.
inline int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

} // namespace

// A null equals nothing here, not even another null, unlike CString::CompareNoCase, which reads
// null as empty. Case folding follows the C locale through toupper.
bool StringEqualNoCase(const char* a, const char* b)
{
    if (!a || !b)
        return false;
    for (; *a; ++a, ++b)
    {
        // A shorter b stops here too: its zero never matches a non-zero byte.
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    }
    return *b == '\0';
}

bool StringEqualNoCase(const std::string& a, const char* b)
{
    return StringEqualNoCase(a.c_str(), b);
}

// Returns the comma-separated field n, counted from zero, or null when there are fewer fields. The
// last field is a pointer into the text itself, while an earlier one is copied to a static buffer
// that the next such call overwrites. The caller must therefore use or copy the result before
// calling again, and keep the text alive meanwhile.
const char* StringGetField(const char* text, unsigned n)
{
    static std::string s_field;

    // A null text is empty: it has one empty field.
    if (!text)
        return n == 0 ? "" : nullptr;

    int start = 0;
    int comma = StringFindFirstOf(text, ",", 0);
    // Each pass steps over one comma. In "a,b,c" with n = 1, start moves from 0 to 2 and comma
    // from 1 to 3, leaving "b". After a trailing comma, start sits on the closing zero and the
    // field is empty, not missing.
    for (unsigned i = 0; i < n; ++i)
    {
        if (comma < 0)
            return nullptr;
        start = comma + 1;
        comma = StringFindFirstOf(text, ",", start);
    }
    if (comma < 0)
        return text + start;
    s_field.assign(text + start, static_cast<size_t>(comma - start));
    return s_field.c_str();
}

const char* StringGetField(const std::string& text, unsigned n)
{
    return StringGetField(text.c_str(), n);
}

// Reads the digits from the right, two to a component, and scales each to 0..1. "FF8000" gives red
// 255, green 128 and blue 0, so about (1.0, 0.502, 0.0, 1.0). Missing leading digits count as
// zero: "F0" is blue 240 alone.
Vector4<float> ParseHexColour(const char* digits)
{
    digits = OrEmpty(digits);
    const int length = Length(digits);

    // Components in the order red, green, blue, alpha; filled from the end.
    float components[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int component = 3;
    // Up to six digits carry no alpha, so alpha is full and filling starts at blue. From seven
    // digits on, the last two are alpha.
    if (length < 7)
    {
        components[3] = 255.0f;
        component = 2;
    }

    bool lowDigit = true;
    for (int i = length - 1; i >= 0; --i)
    {
        const int value = HexDigit(digits[i]);
        if (lowDigit)
        {
            components[component] += static_cast<float>(value);
            lowDigit = false;
            continue;
        }
        components[component] += static_cast<float>(value * 16);
        lowDigit = true;
        // Red is complete: digits further left are ignored, and component never drops below zero.
        if (component == 0)
            break;
        --component;
    }

    return Vector4<float>(components[0] / 255.0f, components[1] / 255.0f, components[2] / 255.0f,
                          components[3] / 255.0f);
}

Vector4<float> ParseHexColour(const std::string& digits)
{
    return ParseHexColour(digits.c_str());
}

std::string StringAfterFirstChar(const char* text)
{
    if (!text || !text[0])
        return std::string();
    return std::string(text + 1);
}

std::string StringAfterFirstChar(const std::string& text)
{
    return StringAfterFirstChar(text.c_str());
}

std::string StringFromCStr(const char* text)
{
    return std::string(OrEmpty(text));
}

std::string StringSub(const char* text, int offset, int count)
{
    text = OrEmpty(text);
    const int length = Length(text);
    if (offset < 0)
        offset = 0;
    if (offset >= length || count <= 0)
        return std::string();
    // Compared with what is left rather than by adding offset and count, which could overflow for
    // a huge count. "frog" from 1 with count 10 gives "rog".
    if (count > length - offset)
        count = length - offset;
    return std::string(text + offset, static_cast<size_t>(count));
}

std::string StringSub(const std::string& text, int offset, int count)
{
    return StringSub(text.c_str(), offset, count);
}

int StringFind(const char* text, const char* needle, int start)
{
    if (!text || !needle)
        return -1;
    if (start < 0)
        start = 0;
    // A start equal to the length is allowed, unlike in ScanFrom, so an empty needle is found at
    // the very end.
    if (start > Length(text))
        return -1;
    const char* found = std::strstr(text + start, needle);
    // The index counts from the beginning of the text, not from start.
    return found ? static_cast<int>(found - text) : -1;
}

int StringFind(const std::string& text, const char* needle, int start)
{
    return StringFind(text.c_str(), needle, start);
}

int StringFind(const std::string& text, const std::string& needle, int start)
{
    return StringFind(text.c_str(), needle.c_str(), start);
}

int StringSpan(const char* text, const char* set, int start)
{
    return ScanFrom(text, set, start, std::strspn);
}

int StringSpan(const std::string& text, const char* set, int start)
{
    return StringSpan(text.c_str(), set, start);
}

int StringFindFirstOf(const char* text, const char* set, int start)
{
    return ScanFrom(text, set, start, std::strcspn);
}

int StringFindFirstOf(const std::string& text, const char* set, int start)
{
    return StringFindFirstOf(text.c_str(), set, start);
}

int StringFindLastOf(const char* text, const char* set, int position)
{
    text = OrEmpty(text);
    set = OrEmpty(set);
    const int length = Length(text);
    // A position outside the text means its last character. In "a/b/c" with set "/", position -1
    // gives 3 and position 2 gives 1. For an empty text position becomes -1 and the loop does not
    // run.
    if (position < 0 || position >= length)
        position = length - 1;
    for (int i = position; i >= 0; --i)
        if (InSet(text[i], set))
            return i;
    return -1;
}

int StringFindLastOf(const std::string& text, const char* set, int position)
{
    return StringFindLastOf(text.c_str(), set, position);
}

std::string StringFormat(const char* format, ...)
{
    if (!format)
        return std::string();

    va_list args;
    va_start(args, format);
    va_list measure;
    // vsnprintf uses up the argument list it is given, so the measuring pass gets a copy and the
    // writing pass the original.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);

    std::string result;
    // Zero is an empty result and a negative length a formatting error; both return the empty
    // string.
    if (length > 0)
    {
        // One byte more than the length, for the closing zero that vsnprintf writes and the result
        // leaves out.
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        result.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    return result;
}

std::string StringToLower(const char* text)
{
    std::string result(OrEmpty(text));
    // tolower is only defined for unsigned char values and EOF, so a negative char must be
    // converted first.
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string StringToLower(const std::string& text)
{
    return StringToLower(text.c_str());
}

std::string& StringReplaceAll(std::string& target, const char* search, const char* replacement)
{
    // An empty search would match everywhere without ever advancing.
    if (!search || !search[0])
        return target;
    // A null replacement reads as empty, which deletes the matches.
    replacement = OrEmpty(replacement);
    const size_t searchLength = std::strlen(search);
    const size_t replacementLength = std::strlen(replacement);

    size_t at = target.find(search, 0, searchLength);
    while (at != std::string::npos)
    {
        target.replace(at, searchLength, replacement, replacementLength);
        // Goes on behind the inserted text, so a replacement that contains the search text is not
        // replaced again: "a" to "aa" turns "aba" into "aabaa" and ends.
        at = target.find(search, at + replacementLength, searchLength);
    }
    return target;
}

std::string& StringReplaceAll(std::string& target, const std::string& search, const std::string& replacement)
{
    return StringReplaceAll(target, search.c_str(), replacement.c_str());
}

// How many bits can hold n different values, 0 to n - 1, and at least one bit even for n of 0 or
// 1.
int BitsFor(uint32_t n)
{
    if (n < 2)
        return 1;
    // The largest value counts, not n itself: 8 values end at 7 and take 3 bits, 9 values end at 8
    // and take 4.
    uint32_t v = n - 1;
    int bits = 0;
    while (v)
    {
        ++bits;
        v >>= 1;
    }
    return bits;
}

std::string StringEscapeMarkup(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // One pass over the source, with the output kept apart, so the ampersand of an inserted entity
    // is not escaped again. Escaping a text that is already escaped does double it.
    for (char c : text)
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    return out;
}
