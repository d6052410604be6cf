// The style of a markup element: the small CSS-like language of its "style"
// attribute and the getters through which layout and drawing read it, most of
// which fall back to the parent and finally to a system default.
#include "Markup/Div.h"

#include "Core/NumberReader.h"
#include "Core/Preference.h"
#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Markup/PaneTransition.h"

#include <cstring>

namespace
{
// Turns style text into fields of CDiv and reads them back through getters. ParseStyle cuts the
// text into pairs of name and value and stores the numbers unscaled; a field left unset means that
// the element itself has no say. The inheriting getters then ask the parent, level by level, and
// end at the root in a constant or in one of these rules, which ReadRules loads. Font sizes,
// margins and padding are multiplied by the scale on reading, while colours and times are returned
// as stored.
CRule<int> s_defaultFontSize("default/fontsize");
CRule<CString> s_defaultFontFace("default/fontface");
// When this is off, GetFontTransition yields an empty string for each element, whatever the styles
// say.
CPreference<bool> s_fontTransitions("fonttransitions", true);

// Index of the first character at or after `from` that is not in `set`, or
// the text's length.
size_t Skip(const std::string& text, size_t from, const char* set)
{
    // strchr also finds the terminator of the set, so without the separate test a NUL inside the
    // text would count as a member.
    while (from < text.size() && std::strchr(set, text[from]) && text[from] != '\0')
        ++from;
    return from;
}

// Index of the first character at or after `from` that is in `set`, or npos.
size_t Find(const std::string& text, size_t from, const char* set)
{
    for (; from < text.size(); ++from)
        if (text[from] != '\0' && std::strchr(set, text[from]))
            return from;
    return std::string::npos;
}

Vector4<float> ScaledSides(const Vector4<float>& sides, float scale)
{
    // An unset side must become 0 before scaling, or the marker value itself would end up in the
    // layout: at scale 2, a side of 4 gives 8 and an unset one gives 0.
    auto side = [scale](float v) { return CDiv::IsSet(v) ? v * scale : 0.0f; };
    return Vector4<float>(side(sides.x), side(sides.y), side(sides.z), side(sides.w));
}
} // namespace

void CDiv::ReadRules()
{
    s_defaultFontSize.Load();
    s_defaultFontFace.Load();
}

int CDiv::ParseAlign(const std::string& text)
{
    // Horizontal and vertical words share the values 0, 1 and 2, so one table serves both
    // properties, and "top" given to text-align acts like "left". A word that is not listed yields
    // kAlignInherit, which hands the choice to the parent.
    static const struct
    {
        const char* word;
        int value;
    } kWords[] = {{"left", 0}, {"center", 1}, {"centre", 1}, {"right", 2}, {"top", 0}, {"middle", 1}, {"bottom", 2}};
    for (const auto& entry : kWords)
        if (StringEqualNoCase(text, entry.word))
            return entry.value;
    return kAlignInherit;
}

Vector4<float> CDiv::ParseColour(CNumberReader& numbers, const std::string& text, const std::string& what,
                                 CLowerBound<float> min, float max)
{
    return numbers.Float4(text, what, Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f), min, max);
}

float CDiv::ParseNumber(CNumberReader& numbers, std::string_view text, const std::string& what, float current,
                        CLowerBound<float> min, float max)
{
    // A set value can serve as the fallback for a failed read. An unset one takes the other path,
    // where `read` starts out unset, so that bad text leaves the property inherited instead of
    // giving it a number.
    if (IsSet(current))
        return numbers.Float(text, what, current, min, max);
    float read = current;
    numbers.CheckFloat(text, what, min, max, "left unset", read);
    return read;
}

void CDiv::ParseStyle(const std::string& text)
{
    CNumberReader numbers("a style");
    ParseStyle(text, numbers, "\"style\"");
}

void CDiv::ParseStyle(const std::string& text, CNumberReader& numbers, const std::string& what)
{
    // A property's number, in [min, max]; one that fails keeps `current`.
    const auto number = [&](const std::string& name, const std::string& value, float current, CLowerBound<float> min,
                            float max) { return ParseNumber(numbers, value, what + " " + name, current, min, max); };
    // Offsets, padding and margins may be negative, so the limit is on their magnitude alone.
    const auto length = [&](const std::string& name, const std::string& value, float current)
    { return number(name, value, current, -kMaxLength, kMaxLength); };
    // Text of no height and a box of no size show nothing and take no tap.
    const auto size = [&](const std::string& name, const std::string& value, float current) {
        return number(name, value, current, CNumberReader::Above(0.0f), kMaxLength);
    };
    const auto seconds = [&](const std::string& name, const std::string& value, float current)
    { return number(name, value, current, 0.0f, kMaxSeconds); };
    const auto colour = [&](const std::string& name, const std::string& value)
    { return ParseColour(numbers, value, what + " " + name); };

    size_t at = 0;
    // Leaves only through the returns. For "width: 40; left: 5;" the first turn finds the name at
    // 0 to 5 and the value at 7 to 9, then the second turn starts from the semicolon. Each turn
    // ends further on than it began, because neither a name nor a value can be empty here.
    for (;;)
    {
        const size_t nameStart = Skip(text, at, "{ :;}\t\r\n");
        if (nameStart >= text.size())
            return;
        size_t nameEnd = Find(text, nameStart, " :\t\r\n;}");
        if (nameEnd == std::string::npos)
            return;
        const size_t valueStart = Skip(text, nameEnd, ": \t\r\n;}");
        if (valueStart >= text.size())
            return;
        // The value runs up to the terminator, so blanks inside it are kept and a font face of two
        // words stays whole. Blanks just before the terminator are kept too.
        const size_t valueEnd = Find(text, valueStart, ";}");
        if (valueEnd == std::string::npos)
            return; // the last declaration must be closed
        const std::string name = text.substr(nameStart, nameEnd - nameStart);
        const std::string value = text.substr(valueStart, valueEnd - valueStart);
        // Stays on the terminator, which the next search for a name skips.
        at = valueEnd;

        // Names must match in case, while keyword values need not; an unknown name reaches no
        // branch and is ignored. Declarations apply in order, so "padding: 4; padding-left: 8;"
        // ends with 8 on the left and 4 elsewhere, but the reverse order ends with 4 on all sides.
        if (name == "font-size")
            m_fontSize = size(name, value, m_fontSize);
        else if (name == "font-face")
            m_fontFace = value;
        else if (name == "font-style")
            m_fontStyle = StringEqualNoCase(value, "italic") ? kFontItalic
                          : StringEqualNoCase(value, "oblique") ? kFontOblique
                                                                : kFontNormal;
        else if (name == "position")
            m_positionMode = StringEqualNoCase(value, "absolute")   ? kPositionAbsolute
                             : StringEqualNoCase(value, "relative") ? kPositionRelative
                                                                    : kPositionStatic;
        else if (name == "left")
            m_offsets.x = length(name, value, m_offsets.x);
        else if (name == "top")
            m_offsets.y = length(name, value, m_offsets.y);
        else if (name == "right")
            m_offsets.z = length(name, value, m_offsets.z);
        else if (name == "bottom")
            m_offsets.w = length(name, value, m_offsets.w);
        else if (name == "width")
            m_explicitSize.x = size(name, value, m_explicitSize.x);
        else if (name == "height")
            m_explicitSize.y = size(name, value, m_explicitSize.y);
        else if (name == "padding")
            m_padding = Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f) * length(name, value, 0.0f);
        else if (name == "padding-left")
            m_padding.x = length(name, value, m_padding.x);
        else if (name == "padding-top")
            m_padding.y = length(name, value, m_padding.y);
        else if (name == "padding-right")
            m_padding.z = length(name, value, m_padding.z);
        else if (name == "padding-bottom")
            m_padding.w = length(name, value, m_padding.w);
        else if (name == "margin")
            m_margin = Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f) * length(name, value, 0.0f);
        else if (name == "margin-left")
            m_margin.x = length(name, value, m_margin.x);
        else if (name == "margin-top")
            m_margin.y = length(name, value, m_margin.y);
        else if (name == "margin-right")
            m_margin.z = length(name, value, m_margin.z);
        else if (name == "margin-bottom")
            m_margin.w = length(name, value, m_margin.w);
        else if (name == "text-align")
            m_hAlign = ParseAlign(value);
        else if (name == "vertical-align")
            m_vAlign = ParseAlign(value);
        else if (name == "colour" || name == "color")
            m_colour = colour(name, value);
        else if (name == "background-colour" || name == "background-color")
            m_backgroundColour = colour(name, value);
        else if (name == "disabled-colour" || name == "disabled-color")
            m_disabledColour = colour(name, value);
        else if (name == "shadow-material")
        {
            m_shadowQuads.SetMaterial(CMaterialSet::Get()->FindMaterial(value).Get());
            // Without a colour of its own the element would take its parent's shadow colour, so
            // the material gets plain white unless a colour was set earlier. A later shadow-colour
            // still replaces it.
            if (!IsSet(m_shadowColour))
                m_shadowColour = Vector4<float>::One;
        }
        else if (name == "shadow-colour" || name == "shadow-color")
        {
            // Shadow and glow share one colour field and m_glow tells them apart, so the later of
            // the two declarations wins.
            m_shadowColour = colour(name, value);
            m_glow = false;
        }
        else if (name == "glow-colour" || name == "glow-color")
        {
            m_shadowColour = colour(name, value);
            m_glow = true;
        }
        else if (name == "material")
            m_quads.SetMaterial(CMaterialSet::Get()->FindMaterial(value).Get());
        else if (name == "font-transition")
            m_fontTransition = value;
        else if (name == "pane-transition")
            m_paneTransition = TransitionFactory::Make(value);
        else if (name == "transition")
            m_transitionInTime = m_transitionOutTime = seconds(name, value, 0.0f);
        else if (name == "transition-in")
            m_transitionInTime = seconds(name, value, m_transitionInTime);
        else if (name == "transition-out")
            m_transitionOutTime = seconds(name, value, m_transitionOutTime);
        else if (name == "transition-delay")
            m_transitionInDelay = m_transitionOutDelay = seconds(name, value, 0.0f);
        else if (name == "transition-in-delay")
            m_transitionInDelay = seconds(name, value, m_transitionInDelay);
        else if (name == "transition-out-delay")
            m_transitionOutDelay = seconds(name, value, m_transitionOutDelay);
    }
}

float CDiv::GetScale()
{
    // The nearest scale that is set replaces those above it and is not multiplied with them: 1.5
    // inside a parent of 2 gives 1.5, not 3.
    if (IsSet(m_scale))
        return m_scale;
    if (CDiv* parent = GetParent())
        return parent->GetScale();
    return 1.0f;
}

void CDiv::SetScale(float scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    // The inner line was laid out at the old scale and can't be kept. Setting the same scale again
    // returns earlier and so spares the layout.
    DropInnerLine();
}

int CDiv::GetHAlign()
{
    if (m_hAlign != kAlignInherit)
        return m_hAlign;
    CDiv* parent = GetParent();
    return parent ? parent->GetHAlign() : kAlignStart;
}

int CDiv::GetVAlign()
{
    if (m_vAlign != kAlignInherit)
        return m_vAlign;
    CDiv* parent = GetParent();
    return parent ? parent->GetVAlign() : kAlignStart;
}

float CDiv::GetFontSize()
{
    // The result is already scaled by the element that set the size, so it must not be scaled
    // again: 12 on an element of scale 2 reads as 24 there and in descendants that set no size.
    if (IsSet(m_fontSize))
        return m_fontSize * GetScale();
    if (CDiv* parent = GetParent())
        return parent->GetFontSize();
    return static_cast<float>(s_defaultFontSize.value) * GetScale();
}

std::string CDiv::GetFontFace()
{
    if (!m_fontFace.empty())
        return m_fontFace;
    if (CDiv* parent = GetParent())
        return parent->GetFontFace();
    return s_defaultFontFace.value;
}

int CDiv::GetFontStyle()
{
    // kFontNormal is a real choice and ends the search, so an element can undo an italic parent;
    // kFontInherit alone passes the question up.
    if (m_fontStyle != kFontInherit)
        return m_fontStyle;
    CDiv* parent = GetParent();
    return parent ? parent->GetFontStyle() : kFontNormal;
}

Vector4<float> CDiv::GetMargin()
{
    return ScaledSides(m_margin, GetScale());
}

Vector4<float> CDiv::GetPadding()
{
    return ScaledSides(m_padding, GetScale());
}

Vector4<float> CDiv::GetColour()
{
    // A disabled element without a disabled colour goes on to its normal one. Once the question
    // passes to the parent, the parent's own enabled state decides which of its colours is
    // returned.
    if (!m_enabled && IsSet(m_disabledColour))
        return m_disabledColour;
    if (IsSet(m_colour))
        return m_colour;
    if (CDiv* parent = GetParent())
        return parent->GetColour();
    // Text with no colour anywhere up the tree is opaque black, whereas the shadow and background
    // getters end in zero alpha.
    return Vector4<float>(0.0f, 0.0f, 0.0f, 1.0f);
}

void CDiv::SetColour(const Vector4<float>& colour)
{
    m_colour = colour;
}

Vector4<float> CDiv::GetShadowColour()
{
    if (IsSet(m_shadowColour))
        return m_shadowColour;
    if (CDiv* parent = GetParent())
        return parent->GetShadowColour();
    return Vector4<float>();
}

void CDiv::SetShadowColour(const Vector4<float>& colour)
{
    // m_glow is left as it was, so a glow stays a glow in its new colour.
    m_shadowColour = colour;
}

bool CDiv::IsGlow()
{
    // Tests the same field as GetShadowColour, so the flag comes from the very element that
    // supplies the colour. The two conditions have to change together.
    if (IsSet(m_shadowColour))
        return m_glow;
    CDiv* parent = GetParent();
    return parent ? parent->IsGlow() : false;
}

Vector4<float> CDiv::GetBackgroundColour()
{
    if (IsSet(m_backgroundColour))
        return m_backgroundColour;
    if (CDiv* parent = GetParent())
        return parent->GetBackgroundColour();
    return Vector4<float>();
}

CRefPtr<CMaterial> CDiv::GetMaterial()
{
    // The first element upwards with a material on its quads supplies it; with none, the reference
    // is null.
    if (CMaterial* material = m_quads.GetMaterial())
        return CRefPtr<CMaterial>(material);
    if (CDiv* parent = GetParent())
        return parent->GetMaterial();
    return CRefPtr<CMaterial>();
}

std::string CDiv::GetFontTransition()
{
    if (!m_fontTransition.empty() && s_fontTransitions.value)
        return m_fontTransition;
    if (CDiv* parent = GetParent())
        return parent->GetFontTransition();
    return std::string();
}

// Generates one getter per time field: the element's own value if set, else the parent's answer,
// else 0 at the root. The getter calls itself on the parent, so a new time needs just one more
// line in the list below.
#define FROG_INHERITED_TIME(getter, field)        \
    float CDiv::getter()                          \
    {                                             \
        if (IsSet(field))                         \
            return field;                         \
        if (CDiv* parent = GetParent())           \
            return parent->getter();              \
        return 0.0f;                              \
    }
FROG_INHERITED_TIME(GetTransitionIn, m_transitionInTime)
FROG_INHERITED_TIME(GetTransitionOut, m_transitionOutTime)
FROG_INHERITED_TIME(GetTransitionInDelay, m_transitionInDelay)
FROG_INHERITED_TIME(GetTransitionOutDelay, m_transitionOutDelay)
#undef FROG_INHERITED_TIME
