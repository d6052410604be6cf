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

float FloatField(const char* text, unsigned n, float before)
{
    const char* field = StringGetField(text, n);
    return field ? ParseDecimalFloat(field) : before;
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

void ParseRuleText(const std::string& text, int& value)
{
    value = ParseDecimalInt(text.c_str());
}

void ParseRuleText(const std::string& text, float& value)
{
    value = ParseDecimalFloat(text.c_str());
}

void ParseRuleText(const std::string& text, bool& value)
{
    value = ParseBoolText(text.c_str());
}

void ParseRuleText(const std::string& text, CString& value)
{
    value = text;
}

void ParseRuleText(const std::string& text, Vector2<int>& value)
{
    const char* first = StringGetField(text, 0);
    value.x = first ? ParseDecimalInt(first) : 0;
    const char* second = StringGetField(text, 1);
    value.y = second ? ParseDecimalInt(second) : value.x;
}

void ParseRuleText(const std::string& text, Vector2<float>& value)
{
    const char* s = text.c_str();
    value.x = FloatField(s, 0, 0.0f);
    value.y = FloatField(s, 1, value.x);
}

void ParseRuleText(const std::string& text, Vector3<float>& value)
{
    const char* s = text.c_str();
    value.x = FloatField(s, 0, 0.0f);
    value.y = FloatField(s, 1, value.x);
    value.z = FloatField(s, 2, value.y);
}

void ParseRuleText(const std::string& text, Vector4<float>& value)
{
    if (!text.empty() && text[0] == '#')
    {
        value = ParseHexColour(text.c_str() + 1);
        return;
    }
    const char* s = text.c_str();
    value.x = FloatField(s, 0, 0.0f);
    value.y = FloatField(s, 1, value.x);
    value.z = FloatField(s, 2, value.y);
    value.w = FloatField(s, 3, value.z);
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
    m_document = std::move(fresh);
    m_loadError.clear();

    for (CLink* link = m_rules.First(); link; link = m_rules.After(link))
        static_cast<CRuleBase*>(link->Target())->Load();
    for (CLink* link = m_listeners.First(); link; link = m_listeners.After(link))
        static_cast<CRuleChange*>(link->Target())->OnRulesChanged();
    CXmlNode* root = m_document.Root();
    for (auto& [key, value] : m_floatCache)
    {
        const std::string& text = root->GetAttribute(key);
        if (!text.empty())
            ParseRuleText(text, value);
    }
    return true;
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
    {
        const std::string& text = root->GetAttribute(key);
        if (!text.empty())
            ParseRuleText(text, value);
    }
    return m_floatCache.emplace(key, value).first->second;
}
