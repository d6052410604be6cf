// The font element; see DivFont.h.
#include "Markup/DivFont.h"

#include "Core/Rule.h"
#include "Core/XmlNode.h"
#include "Markup/ElementFactory.h"

#include <cmath>

namespace
{
CRule<int> s_defaultFontSize("default/fontsize");

CRefPtr<CDiv> MakeFont()
{
    return CRefPtr<CDiv>::Adopt(new CDivFont);
}
} // namespace

REGISTER_ELEMENT(Font, "Font", &MakeFont)

CDivFont::CDivFont() : CDiv("font", false, false) {}

void CDivFont::LoadAttributes(CXmlNode* node)
{
    CDiv::LoadAttributes(node);
    if (!node)
        return;
    const std::string& colour = node->GetAttribute("color");
    if (!colour.empty())
        m_colour = ParseColour(colour);
    const std::string& glow = node->GetAttribute("glow");
    if (!glow.empty())
    {
        m_shadowColour = ParseColour(glow);
        m_glow = true;
    }
    const std::string& size = node->GetAttribute("size");
    if (!size.empty())
    {
        // Read now: a pane may be loaded before anything else asked for rules.
        s_defaultFontSize.Load();
        m_fontSize = static_cast<float>(s_defaultFontSize.value) *
                     std::pow(1.35f, static_cast<float>(ParseDecimalInt(size.c_str()) - 3));
    }
}
