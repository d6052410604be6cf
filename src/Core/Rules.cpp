// The rules store and the readers of rule and preference value texts; see
// Rules.h and Rule.h.
#include "Core/Rules.h"

#include "Core/FileSystem.h"
#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Core/XmlNode.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

REGISTER_SINGLETON(CRules, "hanging", 50)

// ---------------------------------------------------------------------------
// Value texts

namespace
{
const char* SkipBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    return text;
}

// strtod under the user's locale would read "0,8" and stop at "0.8" in a
// German locale, so numbers are read in the "C" locale, made once.
locale_t NumericLocale()
{
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

float NarrowToFloat(double value)
{
    // Out-of-range conversions are undefined; saturate to infinity instead.
    if (value > static_cast<double>(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (value < -static_cast<double>(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

} // namespace

int ParseDecimalInt(const char* text)
{
    if (!text)
        return 0;
    text = SkipBlanks(text);
    if (*text == '+')
    {
        ++text;
        if (*text == '-')
            return 0; // one sign only, as strtol reads it
    }
    const char* end = text;
    while (*end)
        ++end;
    long long value = 0;
    const std::from_chars_result result = std::from_chars(text, end, value, 10);
    if (result.ec == std::errc::result_out_of_range)
        return *text == '-' ? INT_MIN : INT_MAX;
    if (result.ec != std::errc())
        return 0;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double ParseDecimalDouble(const char* text)
{
    if (!text)
        return 0.0;
    const locale_t locale = NumericLocale();
    if (locale == static_cast<locale_t>(0))
        return std::strtod(text, nullptr); // no "C" locale object: the best we can do
    return strtod_l(text, nullptr, locale);
}

float ParseDecimalFloat(const char* text)
{
    return NarrowToFloat(ParseDecimalDouble(text));
}

bool ParseBoolText(const char* text)
{
    if (!text)
        return false;
    if (StringEqualNoCase(text, "true"))
        return true;
    return ParseDecimalInt(text) != 0;
}

std::string FormatDecimal(double value)
{
    // Large enough for the widest double in fixed notation (309 digits).
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (error != std::errc())
        return "0.000000";
    return std::string(buffer, end);
}

void ReadRuleText(CNumberReader& numbers, const std::string& text, const std::string& what, int& value,
                  CLowerBound<int> min, int max)
{
    value = numbers.Int(text, what, value, min, max);
}

void ReadRuleText(CNumberReader& numbers, const std::string& text, const std::string& what, float& value,
                  CLowerBound<float> min, float max)
{
    value = numbers.Float(text, what, value, min, max);
}

void ReadRuleText(CNumberReader& numbers, const std::string& text, const std::string& what, bool& value)
{
    value = numbers.Bool(text, what, value);
}

void ReadRuleText(CNumberReader&, const std::string& text, const std::string&, CString& value)
{
    value = text;
}

void ReadRuleText(CNumberReader& numbers, const std::string& text, const std::string& what, Vector2<int>& value,
                  CLowerBound<int> min, int max)
{
    value = numbers.Int2(text, what, value, min, max);
}

void ReadRuleText(CNumberReader& numbers, const std::string& text, const std::string& what, Vector2<float>& value,
                  CLowerBound<float> min, float max)
{
    value = numbers.Float2(text, what, value, min, max);
}

void ReadRuleText(CNumberReader& numbers, const std::string& text, const std::string& what, Vector3<float>& value,
                  CLowerBound<float> min, float max)
{
    value = numbers.Float3(text, what, value, min, max);
}

void ReadRuleText(CNumberReader& numbers, const std::string& text, const std::string& what, Vector4<float>& value,
                  CLowerBound<float> min, float max)
{
    value = numbers.Float4(text, what, value, min, max);
}

// ---------------------------------------------------------------------------
// Rules, listeners and the store

CRuleBase::CRuleBase(const char* key) : m_key(key ? key : "")
{
    m_link.SetTarget(this);
    CRules::Get()->m_rules.PushBack(&m_link);
}

CRuleBase::Found CRuleBase::ReadText(std::string& text) const
{
    CXmlNode* root = CRules::Get()->GetRoot();
    if (!root)
        return Found::NoDocument;
    text = root->GetAttribute(m_key);
    return text.empty() ? Found::Nothing : Found::Text;
}

CNumberReader& CRuleBase::Numbers()
{
    CRules* rules = CRules::Get();
    if (rules->m_loading)
        return *rules->m_loading;
    // Refused rules are said once, by whoever stops the game with them.
    if (!rules->m_loadError.empty())
    {
        if (!rules->m_refused)
            rules->m_refused = std::make_unique<CNumberReader>("rules.xml", CNumberReader::Mode::Keep);
        return *rules->m_refused;
    }
    if (!rules->m_later)
        rules->m_later = std::make_unique<CNumberReader>("rules.xml");
    return *rules->m_later;
}

std::string RuleWhere(const std::string& key)
{
    const size_t slash = key.rfind('/');
    if (slash == std::string::npos)
        return "<rules> \"" + key + "\"";
    return "<" + key.substr(0, slash) + "> \"" + key.substr(slash + 1) + "\"";
}

CRuleChange::CRuleChange()
{
    m_link.SetTarget(this);
    CRules::Get()->m_listeners.PushBack(&m_link);
}

CRules::CRules() = default;

CRules::~CRules()
{
    // The rules and listeners outlive the store (they are mostly static);
    // leave them detached rather than pointing into this object.
    m_rules.Clear();
    m_listeners.Clear();
}

bool CRules::Load()
{
    m_tried = true;
    CXmlHandle fresh;
    std::string reason;
    if (!CXmlNode::LoadFile(fresh, "rules", CFileSystem::kLocData, &reason))
    {
        m_loadError = "rules.xml: " + reason;
        // Keep what we have. A first failure installs whatever the loader
        // left (an empty root at most), so every rule reads zero.
        if (!m_document.Root())
            m_document = std::move(fresh);
        return false;
    }
    CXmlHandle previous = std::move(m_document);
    m_document = std::move(fresh);
    CNumberReader numbers("rules.xml", CNumberReader::Mode::Keep);
    Refresh(numbers);
    CheckNumberShapes(numbers, *m_document.Root());
    CheckAboveZero(numbers, *m_document.Root());
    if (numbers.Failed())
    {
        // A number the game cannot take refuses the document as a whole:
        // the one before stays in force, as for a document that does not
        // parse.
        // Refused, nothing is used instead: the line ends with the value.
        m_loadError = numbers.Fault().substr(0, numbers.Fault().rfind("; using "));
        if (previous.Root())
        {
            m_document = std::move(previous);
            CNumberReader again("rules.xml", CNumberReader::Mode::Keep);
            Refresh(again);
        }
        return false;
    }
    m_loadError.clear();
    for (CLink* link = m_listeners.First(); link; link = m_listeners.After(link))
        static_cast<CRuleChange*>(link->Target())->OnRulesChanged();
    return true;
}

void CRules::CheckNumberShapes(CNumberReader& numbers, const CXmlNode& element)
{
    constexpr size_t kMaxFields = 16;
    const float most = std::numeric_limits<float>::max();
    for (const auto& [key, value] : element.Attributes())
    {
        const size_t first = value.find_first_not_of(" \t\r\n");
        if (first == std::string::npos)
            continue;
        const char c = value[first];
        const std::string word = StringToLower(value.substr(first, 3));
        const bool numeric = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || word == "nan" ||
                             word == "inf";
        if (numeric)
            numbers.FloatList(element, key, 0.0f, -most, most, kMaxFields);
    }
    for (const CXmlNode& child : element.Children())
        if (child.Name() != "__content")
            CheckNumberShapes(numbers, child);
}

namespace
{
// The rules whose numbers the game needs above zero, not at it: the step of
// every animation (0 would stop them), sizes of what must be seen, and the
// distances a dragged foot must reach a knob within. From `firstField` on,
// every field of the rule must be above 0 (the fields before, such as a
// view's left and top, may be anything). Checked when the document loads,
// whoever reads the rule and whenever, so that a 0 is refused at the start
// rather than found by a screen later on.
struct CAboveZero
{
    const char* key;
    size_t firstField;
};
const CAboveZero kAboveZero[] = {
    {"interval/animation", 0}, // every animation's step: 0 would stop them
    {"default/fontsize", 0}, // text of no height is not seen
    {"ui/criticalview", 2}, // the width and height of what must be on screen
    {"ui/letterboxmax", 0}, // 0 leaves the picture no width
    {"ui/floatersize", 0}, // the rating's and the tips' text
    {"ui/tooltipsize", 0}, // the buttons' tips
    {"puzzle/closeenough", 0}, // a foot must be found on its knob
    {"puzzle/snapdistance", 0}, // the finger must pull a foot onto a knob
    {"puzzle/snapbackdistance", 0}, // and back onto its own
    {"puzzle/pickdistancemax", 0}, // a press must take a foot
    {"puzzle/targetspeedlimit", 0}, // a foot must travel
    {"hints/buttonradius", 0}, // the round buttons must be hit
    {"replay/buttonradius", 0}, // so must the replay's
    {"frog/tonguewidth", 0}, // the tongue must be seen
};
} // namespace

void CRules::CheckAboveZero(CNumberReader& numbers, CXmlNode& root)
{
    const float most = std::numeric_limits<float>::max();
    for (const CAboveZero& rule : kAboveZero)
    {
        const std::string& text = root.GetAttribute(rule.key);
        if (text.empty())
            continue;
        // A missing field repeats the one before, and meets its own field's
        // end: the last one written stands for the fields after it.
        CLowerBound<float> mins[4] = {-most, -most, -most, -most};
        for (size_t i = rule.firstField; i < 4; ++i)
            mins[i] = CNumberReader::Above(0.0f);
        Vector4<float> unused;
        numbers.CheckFloat4(text, RuleWhere(rule.key), mins, most, "using 0", unused);
    }
}

void CRules::Refresh(CNumberReader& numbers)
{
    m_loading = &numbers;
    for (CLink* link = m_rules.First(); link; link = m_rules.After(link))
        static_cast<CRuleBase*>(link->Target())->Load();
    CXmlNode* root = m_document.Root();
    for (auto& [key, value] : m_floatCache)
        ReadFloat(numbers, *root, key, value);
    m_loading = nullptr;
}

void CRules::ReadFloat(CNumberReader& numbers, CXmlNode& root, const std::string& key, float& value)
{
    const std::string& text = root.GetAttribute(key);
    if (text.empty())
        return;
    ReadRuleText(numbers, text, RuleWhere(key), value);
}

void CRules::EnsureLoaded()
{
    if (!m_tried)
        Load();
}

CXmlNode* CRules::GetRoot()
{
    EnsureLoaded();
    return m_document.Root();
}

float& CRules::FindFloat(const std::string& key)
{
    const auto found = m_floatCache.find(key);
    if (found != m_floatCache.end())
        return found->second;
    float value = 0.0f;
    if (CXmlNode* root = GetRoot())
        ReadFloat(CRuleBase::Numbers(), *root, key, value);
    return m_floatCache.emplace(key, value).first->second;
}
