// The strict reader of document numbers; see NumberReader.h.
#include "Core/NumberReader.h"

#include "Core/StringUtil.h"
#include "Core/Warning.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

namespace
{
// A fixed set of characters, so the result does not depend on the locale.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Returns a view into the caller's text, which must outlive it. A text of blanks only comes back
// empty.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The digits of a decimal number: sign, digits with at most one point (at
// least one digit), then an optional exponent with digits. from_chars would
// also take "nan", "inf" and hex digits after a "0x" is refused, so the shape
// is checked first.
bool IsDecimalShape(std::string_view text, bool integer)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Counts digits on both sides of the point, so "5." and ".5" pass while "." and "-" do not.
    size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !point && !integer)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    // An "e" must be followed by at least one digit: "1e+5" passes, "1e" and "1e+" do not. For an
    // integer the "e" is left unread and fails the final test.
    if (i < text.size() && !integer && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        size_t exponent = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            ++exponent;
        if (exponent == 0)
            return false;
    }
    // Anything left over refuses the whole text: "12px" stops at index 2 of 4.
    return i == text.size();
}

std::string Shown(int value)
{
    return std::to_string(value);
}

std::string Shown(float value)
{
    char buffer[32];
    // Gives at most six significant digits and drops trailing zeros, so 0.5 shows as "0.5" and not
    // "0.500000".
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

std::string Shown(bool value)
{
    return value ? "true" : "false";
}

std::string ShownList(const Vector4<float>& value)
{
    return Shown(value.x) + "," + Shown(value.y) + "," + Shown(value.z) + "," + Shown(value.w);
}

// Why a number that reads lies outside [min, max]: "outside 0 to 1", or at
// or below an open lower end "not above 0".
template <class T>
std::string OutsideWhy(CLowerBound<T> min, T max, bool belowMax)
{
    // With the value within the maximum, only the lower end can have refused it. For an open 0 and
    // a maximum of 10, -1 gives "not above 0" and 11 gives "outside 0 to 10".
    if (min.open && belowMax)
        return "not above " + Shown(min.value);
    return "outside " + Shown(min.value) + " to " + Shown(max);
}
} // namespace

std::string CNumberReader::Quoted(std::string_view text)
{
    constexpr size_t kMaxShown = 40;
    // Escaped here as well as by Warning: a quoted value also reaches lines
    // that stop the game, which are not said through it.
    std::string shown = OneLine(text.substr(0, kMaxShown));
    // Both the cut and this test count the raw bytes, before escaping, so the quoted text can come
    // out longer than kMaxShown.
    if (text.size() > kMaxShown)
        shown += "...";
    return "\"" + shown + "\"";
}

// Writes value only on success, so a caller may preset it. Blanks around the number are accepted,
// blanks inside it are not.
bool ParseStrictDouble(std::string_view text, double& value)
{
    text = Trimmed(text);
    // An empty text fails this test too, which is what makes the calls of front() below valid.
    if (!IsDecimalShape(text, false))
        return false;
    // from_chars takes no leading "+".
    if (text.front() == '+')
        text.remove_prefix(1);
    double parsed = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // A number too large for a double, such as "1e999", is reported through ec and refused.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(parsed))
        return false;
    // A document's -0 means nothing other than 0, yet divides to -infinity:
    // a time of -0 would make a flip that never ends. It reads as 0.
    value = parsed + 0.0;
    return true;
}

// Takes whole numbers only: "1.0" and "1e3" are refused by their shape, and digits beyond the
// range of long long by from_chars. As with ParseStrictDouble, value is left alone on failure.
bool ParseStrictInt(std::string_view text, long long& value)
{
    text = Trimmed(text);
    if (!IsDecimalShape(text, true))
        return false;
    if (text.front() == '+')
        text.remove_prefix(1);
    long long parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed, 10);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}

CNumberReader::CNumberReader(std::string file, Mode mode) : m_file(std::move(file)), m_mode(mode) {}

CNumberReader::CNumberReader(const CXmlNode& element, Mode mode) : m_file(DocumentFile(element)), m_mode(mode) {}

// Names the document after its topmost node, reached by following the parents, so any element of a
// document gives the same name.
std::string CNumberReader::DocumentFile(const CXmlNode& node)
{
    const CXmlNode* root = &node;
    while (root->Parent())
        root = root->Parent();
    std::string name = CXmlHandle::NameOf(root);
    if (name.empty())
        return "a document";
    const size_t slash = name.find_last_of('/');
    // The search for a dot begins at the last slash, so one in a folder name does not count as an
    // extension: "v1.2/menu" becomes "v1.2/menu.xml", while "menu.xml" stays as it is.
    if (name.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos)
        name += ".xml";
    return name;
}

// Gives text such as <Button> "alpha", or just <Button> when the attribute name is empty.
std::string CNumberReader::Where(const CXmlNode& element, const std::string& attribute)
{
    std::string where = "<" + element.Name() + ">";
    if (!attribute.empty())
        where += " \"" + attribute + "\"";
    return where;
}

void CNumberReader::Fail(const std::string& what, std::string_view text, const std::string& why,
                         const std::string& instead)
{
    // A full line reads like: menu.xml: <Button> "alpha" is "2", outside 0 to 1; using 1. Reason
    // takes this line apart again, so the ": " after the file and the "; " before the last part
    // must stay in step with it.
    const std::string line = m_file + ": " + what + " is " + Quoted(text) + ", " + why + "; " + instead;
    // Only the first fault is kept; later ones do not replace it.
    if (m_fault.empty())
        m_fault = line;
    // The key holds the file name alone, so all number faults of one document share it, here and
    // in Say.
    if (m_mode == Mode::Say)
        WarningOnce("numbers of " + m_file, line);
}

// Lets a caller report a fault that it found itself in the same form as the reader's own. An
// absent or empty attribute is quoted as an empty text.
void CNumberReader::Refuse(const CXmlNode& element, const std::string& attribute, const std::string& why,
                           const std::string& instead)
{
    const std::string* text = FindAttribute(element, attribute);
    Fail(Where(element, attribute), text ? std::string_view(*text) : std::string_view(), why, instead);
}

std::string CNumberReader::Reason(bool refused) const
{
    if (m_fault.empty())
        return std::string();
    // Drops the file name and the two characters ": " that Fail put after it.
    std::string reason = m_fault.substr(m_file.size() + 2);
    // When the value was refused outright, nothing was used in its place, so that tail is cut off.
    // The search runs from the end because the quoted text may itself contain "; using ". Without
    // such a tail the reason stays whole.
    if (refused)
        reason = reason.substr(0, reason.rfind("; using "));
    return reason;
}

// Reports the kept fault on request, for a reader whose mode did not make Fail say it at once.
void CNumberReader::Say() const
{
    if (!m_fault.empty())
        WarningOnce("numbers of " + m_file, m_fault);
}

// Returns false and records a fault when the text does not read or lies out of range; value is
// then untouched. Float builds its fallback on this, and CheckFloat4 its all-or-nothing result.
bool CNumberReader::CheckFloat(std::string_view text, const std::string& what, CLowerBound<float> min, float max,
                               const std::string& instead, float& value)
{
    double parsed = 0.0;
    if (!ParseStrictDouble(text, parsed))
    {
        Fail(what, text, "not a number", instead);
        return false;
    }
    // Compared as doubles: 1e308 must fail the range, not become infinity.
    if (!(min.Holds(parsed) && parsed <= static_cast<double>(max)))
    {
        // The last argument tells OutsideWhy which end failed.
        Fail(what, text, OutsideWhy(min, max, parsed <= static_cast<double>(max)), instead);
        return false;
    }
    value = static_cast<float>(parsed);
    return true;
}

bool CNumberReader::CheckInt(std::string_view text, const std::string& what, CLowerBound<int> min, int max,
                             const std::string& instead, int& value)
{
    // Read as long long so that a number too large for an int, such as 3000000000, is reported as
    // out of range and not as unreadable, and the cast below cannot overflow.
    long long parsed = 0;
    if (!ParseStrictInt(text, parsed))
    {
        Fail(what, text, "not a whole number", instead);
        return false;
    }
    if (!min.Holds(parsed) || parsed > max)
    {
        Fail(what, text, OutsideWhy(min, max, parsed <= max), instead);
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

float CNumberReader::Float(std::string_view text, const std::string& what, float fallback, CLowerBound<float> min,
                           float max)
{
    // CheckFloat writes only on success, so its result can be ignored: value is either the number
    // read or still the fallback. The fallback itself is not checked against the range.
    float value = fallback;
    CheckFloat(text, what, min, max, "using " + Shown(fallback), value);
    return value;
}

int CNumberReader::Int(std::string_view text, const std::string& what, int fallback, CLowerBound<int> min, int max)
{
    int value = fallback;
    CheckInt(text, what, min, max, "using " + Shown(fallback), value);
    return value;
}

bool CNumberReader::Bool(std::string_view text, const std::string& what, bool fallback)
{
    const std::string_view trimmed = Trimmed(text);
    // The length is compared first, so a string is built only for a text that could match.
    if (trimmed.size() == 4 && StringEqualNoCase(std::string(trimmed), "true"))
        return true;
    if (trimmed.size() == 5 && StringEqualNoCase(std::string(trimmed), "false"))
        return false;
    long long value = 0;
    if (!ParseStrictInt(trimmed, value))
    {
        Fail(what, text, "neither true nor false", "using " + Shown(fallback));
        return fallback;
    }
    // Any whole number other than 0 counts as true, so "2" and "-1" do as well.
    return value != 0;
}

float CNumberReader::Float(const CXmlNode& element, const std::string& attribute, float fallback,
                           CLowerBound<float> min, float max)
{
    const std::string* text = FindAttribute(element, attribute);
    // An absent attribute gives the fallback without recording a fault; only a text that is
    // present and wrong does that.
    return text ? Float(*text, Where(element, attribute), fallback, min, max) : fallback;
}

int CNumberReader::Int(const CXmlNode& element, const std::string& attribute, int fallback, CLowerBound<int> min,
                       int max)
{
    const std::string* text = FindAttribute(element, attribute);
    return text ? Int(*text, Where(element, attribute), fallback, min, max) : fallback;
}

bool CNumberReader::Bool(const CXmlNode& element, const std::string& attribute, bool fallback)
{
    const std::string* text = FindAttribute(element, attribute);
    return text ? Bool(*text, Where(element, attribute), fallback) : fallback;
}

// More lenient than Int: a fraction is rounded, and a number out of range gives the nearer end
// instead of the fallback. Only a text that is not a number gives the fallback.
int CNumberReader::IntWithin(const CXmlNode& element, const std::string& attribute, int fallback, int min,
                             int max)
{
    const std::string* text = FindAttribute(element, attribute);
    if (!text)
        return fallback;
    double value = 0.0;
    if (!ParseStrictDouble(*text, value))
    {
        Fail(Where(element, attribute), *text, "not a number", "using " + Shown(fallback));
        return fallback;
    }
    // Halves round away from zero, and rounding comes before the range test: with a maximum of 10,
    // "10.4" is accepted as 10, while "10.5" becomes 11 and is reported, though 10 is used.
    value = std::round(value);
    // Compared while still a double, since converting something like 1e300 to int first would be
    // undefined.
    if (value < min || value > max)
    {
        const int nearer = value < min ? min : max;
        Fail(Where(element, attribute), *text, "outside " + Shown(min) + " to " + Shown(max), "using " + Shown(nearer));
        return nearer;
    }
    return static_cast<int>(value);
}

// Treats an empty attribute as an absent one, which is why neither causes a fault in the methods
// that look attributes up here. The pointer leads into the element's own attributes and is good
// only while they stay unchanged.
const std::string* CNumberReader::FindAttribute(const CXmlNode& element, const std::string& attribute)
{
    const auto found = element.Attributes().find(attribute);
    if (found == element.Attributes().end() || found->second.empty())
        return nullptr;
    return &found->second;
}

namespace
{
// The first N comma-separated fields of `text`, into `fields`; the count
// found (at least 1: an empty text is one empty field).
template <size_t N>
size_t SplitFields(std::string_view text, std::string_view (&fields)[N])
{
    // For N = 2, "1,2,3" gives "1" and "2" and the rest is dropped without a word. "1," gives two
    // fields, the second empty.
    size_t count = 0;
    for (; count < N; ++count)
    {
        const size_t comma = text.find(',');
        fields[count] = text.substr(0, comma);
        if (comma == std::string_view::npos)
            return count + 1;
        text.remove_prefix(comma + 1);
    }
    return count;
}
} // namespace

template <size_t N, class T>
void CNumberReader::Fields(std::string_view text, const std::string& what, T* values, const CLowerBound<T>* min, T max)
{
    // Leaves values as the caller filled them, with its fallbacks. The overloads that take an
    // element depend on this for an absent attribute.
    if (text.empty())
        return;
    std::string_view fields[N];
    // An empty field between commas still counts as present: in "1,,3" the second fails to read,
    // is reported and keeps its own fallback.
    const size_t count = SplitFields(text, fields);
    for (size_t i = 0; i < N; ++i)
    {
        // A missing field repeats the one before (the first is always there),
        // where this field's own lower end applies.
        if (i > 0 && i >= count)
        {
            // So "1,2" read as four numbers gives 1, 2, 2, 2. Where the repeated value breaks this
            // field's lower end, the field keeps its own fallback and a fault is recorded.
            if (min[i].Holds(values[i - 1]))
                values[i] = values[i - 1];
            else
                Fail(what, fields[count - 1], OutsideWhy(min[i], max, true), "using " + Shown(values[i]));
        }
        else if constexpr (std::is_same_v<T, int>)
            values[i] = Int(fields[i], what, values[i], min[i], max);
        else
            values[i] = Float(fields[i], what, values[i], min[i], max);
    }
}

bool CNumberReader::CheckFloat4(std::string_view text, const std::string& what, CLowerBound<float> min, float max,
                                const std::string& instead, Vector4<float>& value)
{
    // The same lower end is used for all four components.
    const CLowerBound<float> mins[4] = {min, min, min, min};
    return CheckFloat4(text, what, mins, max, instead, value);
}

bool CNumberReader::CheckFloat4(std::string_view text, const std::string& what, const CLowerBound<float> (&min)[4],
                                float max, const std::string& instead, Vector4<float>& value)
{
    std::string_view fields[4];
    const size_t count = SplitFields(text, fields);
    // Gathered here first, so that value changes only once all four fields have passed. Unlike
    // Fields, one bad field refuses the whole, and so does an empty text, which splits into one
    // empty field.
    float values[4] = {};
    for (size_t i = 0; i < 4; ++i)
    {
        // A missing field is the last one written, standing where this one's
        // own end applies.
        const size_t field = i < count ? i : count - 1;
        if (!CheckFloat(fields[field], what, min[i], max, instead, values[i]))
            return false;
    }
    value = Vector4<float>(values[0], values[1], values[2], values[3]);
    return true;
}

// The text must already be trimmed and begin with "#", as Float4 makes sure, and min must point to
// four lower ends.
bool CNumberReader::CheckColour(std::string_view text, const std::string& what, const CLowerBound<float>* min,
                                float max, const std::string& instead, Vector4<float>& value)
{
    // "#rrggbb" or "#rrggbbaa": any other count of digits leaves it unclear
    // which digits are which component.
    const std::string_view digits = text.substr(1);
    const bool hex = (digits.size() == 6 || digits.size() == 8) &&
                     digits.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
    if (!hex)
    {
        Fail(what, text, "not a colour of 6 or 8 hex digits", instead);
        return false;
    }
    const Vector4<float> colour = ParseHexColour(std::string(digits));
    const float components[4] = {colour.x, colour.y, colour.z, colour.w};
    for (size_t i = 0; i < 4; ++i)
    {
        // Well-formed digits can still be refused, as each component must also lie within the
        // caller's range.
        if (!min[i].Holds(components[i]) || components[i] > max)
        {
            Fail(what, text, OutsideWhy(min[i], max, components[i] <= max), instead);
            return false;
        }
    }
    value = colour;
    return true;
}

namespace
{
// Turns an absent attribute into an empty text, which Fields then answers with the fallbacks.
std::string_view TextOf(const std::string* text)
{
    return text ? std::string_view(*text) : std::string_view();
}
} // namespace

Vector2<float> CNumberReader::Float2(const CXmlNode& element, const std::string& attribute, Vector2<float> fallback,
                                     CLowerBound<float> min, float max)
{
    return Float2(TextOf(FindAttribute(element, attribute)), Where(element, attribute), fallback, min, max);
}

Vector3<float> CNumberReader::Float3(const CXmlNode& element, const std::string& attribute, Vector3<float> fallback,
                                     CLowerBound<float> min, float max)
{
    return Float3(TextOf(FindAttribute(element, attribute)), Where(element, attribute), fallback, min, max);
}

Vector4<float> CNumberReader::Float4(const CXmlNode& element, const std::string& attribute, Vector4<float> fallback,
                                     CLowerBound<float> min, float max)
{
    return Float4(TextOf(FindAttribute(element, attribute)), Where(element, attribute), fallback, min, max);
}

Vector2<int> CNumberReader::Int2(const CXmlNode& element, const std::string& attribute, Vector2<int> fallback,
                                 CLowerBound<int> min, int max)
{
    return Int2(TextOf(FindAttribute(element, attribute)), Where(element, attribute), fallback, min, max);
}

Vector4<float> CNumberReader::Rect(const CXmlNode& element, const std::string& attribute, Vector4<float> fallback,
                                   CLowerBound<float> min, float max)
{
    const std::string* text = FindAttribute(element, attribute);
    if (!text)
        return fallback;
    const Vector4<float> rect = Float4(*text, Where(element, attribute), fallback, min, max);
    // The four numbers are two opposite corners, x, y and z, w, not a corner and a size. "0,0,5,0"
    // has no height and is refused, as is a lone "3", which repeats to 3,3,3,3. Corners in reverse
    // order are accepted.
    if (rect.z != rect.x && rect.w != rect.y)
        return rect;
    Fail(Where(element, attribute), *text, "a rectangle of no area", "using " + ShownList(fallback));
    return fallback;
}

Vector2<float> CNumberReader::Float2(std::string_view text, const std::string& what, Vector2<float> fallback,
                                     CLowerBound<float> min, float max)
{
    // Fields overwrites these one at a time, so a bad field costs only its own component: "x,2"
    // keeps fallback.x and takes 2.
    float values[2] = {fallback.x, fallback.y};
    const CLowerBound<float> mins[2] = {min, min};
    Fields<2>(text, what, values, mins, max);
    return Vector2<float>(values[0], values[1]);
}

Vector3<float> CNumberReader::Float3(std::string_view text, const std::string& what, Vector3<float> fallback,
                                     CLowerBound<float> min, float max)
{
    float values[3] = {fallback.x, fallback.y, fallback.z};
    const CLowerBound<float> mins[3] = {min, min, min};
    Fields<3>(text, what, values, mins, max);
    return Vector3<float>(values[0], values[1], values[2]);
}

Vector4<float> CNumberReader::Float4(std::string_view text, const std::string& what, Vector4<float> fallback,
                                     CLowerBound<float> min, float max)
{
    const CLowerBound<float> mins[4] = {min, min, min, min};
    return Float4(text, what, fallback, mins, max);
}

Vector4<float> CNumberReader::Float4(std::string_view text, const std::string& what, Vector4<float> fallback,
                                     const CLowerBound<float> (&min)[4], float max)
{
    // A text that begins with "#" is a colour in hex digits, the one place a
    // document's format says hex.
    const std::string_view trimmed = Trimmed(text);
    // The test for an empty text must come first, because front() needs at least one character.
    if (!trimmed.empty() && trimmed.front() == '#')
    {
        Vector4<float> colour;
        // A colour is taken whole or not at all, while a list of numbers falls back field by
        // field.
        return CheckColour(trimmed, what, min, max, "using " + ShownList(fallback), colour) ? colour : fallback;
    }
    float values[4] = {fallback.x, fallback.y, fallback.z, fallback.w};
    Fields<4>(text, what, values, min, max);
    return Vector4<float>(values[0], values[1], values[2], values[3]);
}

Vector4<float> CNumberReader::Float4(const CXmlNode& element, const std::string& attribute, Vector4<float> fallback,
                                     const CLowerBound<float> (&min)[4], float max)
{
    return Float4(TextOf(FindAttribute(element, attribute)), Where(element, attribute), fallback, min, max);
}

Vector2<int> CNumberReader::Int2(std::string_view text, const std::string& what, Vector2<int> fallback,
                                 CLowerBound<int> min, int max)
{
    // Each field must be a whole number, so "1.5,2" keeps fallback.x and takes 2 for y.
    int values[2] = {fallback.x, fallback.y};
    const CLowerBound<int> mins[2] = {min, min};
    Fields<2>(text, what, values, mins, max);
    return Vector2<int>(values[0], values[1]);
}

std::vector<float> CNumberReader::FloatList(const CXmlNode& element, const std::string& attribute, float fallback,
                                            CLowerBound<float> min, float max, size_t maxCount)
{
    std::vector<float> values;
    const std::string* text = FindAttribute(element, attribute);
    // An absent attribute gives an empty list; the fallback stands in only for single entries that
    // cannot be used.
    if (!text)
        return values;
    const std::string what = Where(element, attribute);
    std::string_view rest(*text);
    for (;;)
    {
        // Tested before an entry is read, so exactly maxCount numbers pass, and a fault is
        // recorded only when a comma promises one more.
        if (values.size() == maxCount)
        {
            Fail(what, *text, "more than " + std::to_string(maxCount) + " numbers",
                 "using the first " + std::to_string(maxCount));
            break;
        }
        const size_t comma = rest.find(',');
        // A bad entry is replaced and not skipped, so later entries keep their places. A trailing
        // comma adds one more entry, which is empty and so becomes the fallback with a fault.
        values.push_back(Float(rest.substr(0, comma), what, fallback, min, max));
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return values;
}
