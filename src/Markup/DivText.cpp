// Running text: dictionary expansion, markup or word splitting, and the
// staggered reveal of the words; see DivText.h.
#include "Markup/DivText.h"

#include "Core/Dictionary.h"
#include "Core/MersenneTwister.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Core/XmlNode.h"
#include "Graphics/MaterialSet.h"
#include "Markup/DivLine.h"
#include "Markup/DivPane.h"
#include "Markup/DivWord.h"
#include "Markup/ElementFactory.h"

#include <algorithm>

namespace
{
CRefPtr<CDiv> MakeText()
{
    return CRefPtr<CDiv>::Adopt(new CDivText());
}

// Up to four comma numbers, a missing one repeating the one before it; "#"
// reads hex digits like a colour.
Vector4<float> ParseMap(CXmlNode& node)
{
    const std::string& text = node.GetAttribute("transitionmap");
    if (text.empty())
        return Vector4<float>(0.0f, 1.0f, 1.0f, 0.0f);
    CNumberReader numbers(node);
    return CDiv::ParseColour(numbers, text, CNumberReader::Where(node, "transitionmap"), -CDiv::kMaxLength,
                             CDiv::kMaxLength);
}
} // namespace

REGISTER_ELEMENT(Text, "Text", &MakeText)
REGISTER_ELEMENT(Content, "__content", &MakeText)

CDivText::CDivText() : CDiv("text", false, true) {}

void CDivText::LoadAttributes(CXmlNode* node)
{
    if (!node)
        return;
    CDiv::LoadAttributes(node);
    m_transitionMap = ParseMap(*node);
    if (node->Attributes().count("material"))
        m_quads.SetMaterial(CMaterialSet::Get()->FindMaterial(node->GetAttribute("material")).Get());
    m_content = node->GetAttribute("content");
    m_kept = false;
}

const std::string& CDivText::Expanded()
{
    // The win card is laid out again on every view change, and by then the
    // next puzzle has loaded behind it and its texts have taken the
    // dictionary's puzzle entries: a pane that does not follow text changes
    // keeps showing what it first showed.
    const auto* pane = dynamic_cast<const CDivPane*>(GetRoot());
    if (!m_kept || !pane || pane->FollowsTextChanges())
    {
        m_shown = CDictionary::Get()->ExpandText(m_content);
        m_kept = true;
    }
    return m_shown;
}

CRefPtr<CDivLine> CDivText::Place(CDivLine* current)
{
    ReleaseChildren();
    const std::string text = Expanded();
    if (text.find('<') != std::string::npos)
    {
        // Wrapped in an element of our own, so text around the tags is kept.
        CXmlHandle handle;
        if (CXmlNode::ParseText(handle, "<text>" + text + "</text>", false) && handle.Root())
        {
            LoadChildren(handle.Root());
            return CDiv::Place(current);
        }
    }
    CRefPtr<CDivLine> cur(current);
    if (!cur)
        cur = CDivLine::Create(nullptr, Vector2<float>(), GetResolvedSize().x);
    CDivLine::AddChild(cur.Get(), this);

    size_t at = 0;
    static const char* kBlanks = " \t\r\n";
    while ((at = text.find_first_not_of(kBlanks, at)) != std::string::npos)
    {
        size_t end = text.find_first_of(kBlanks, at);
        if (end == std::string::npos)
            end = text.size();
        CRefPtr<CDivWord> word = CDivWord::Create(this, text.substr(at, end - at));
        m_children.emplace_back(word.Get());
        cur = word->Place(cur.Get());
        at = end;
    }

    const float s = m_transitionMap.x, p = m_transitionMap.y, f = m_transitionMap.z, j = m_transitionMap.w;
    const float d = p * f;
    const float jitter = p * j * 0.5f;
    const int n = static_cast<int>(m_children.size()) - 1;
    if (d < 1.0f)
    {
        for (int i = 0; i <= n; ++i)
        {
            float start = n <= 0 ? s : s + (static_cast<float>(i) / static_cast<float>(n)) * (p - d);
            if (jitter > 0.0f)
            {
                const float u = static_cast<float>(GlobalRandom().Next() / 4294967295.0);
                start += -jitter + 2.0f * jitter * u;
            }
            else
                start -= jitter;
            const float a = 0.0f, b = s + p - d;
            start = std::clamp(start, std::min(a, b), std::max(a, b));
            static_cast<CDivWord*>(m_children[i].Get())->SetReveal(start, d);
        }
    }
    StartTransition(true);
    return cur;
}

void CDivText::Draw()
{
    CDiv::Draw();
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        CRefPtr<CDiv> child = m_children[i];
        if (child->GetTag() == "word" && child->IsVisible())
            child->DrawShadow();
    }
}
