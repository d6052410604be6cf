// The font element; see DivFont.h.
#include "Markup/DivFont.h"

#include "Core/NumberReader.h"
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
// Font sizes as steps from the default, each 35% apart: beyond these the
// text is out of sight or the size out of range.
constexpr int kMinSize = -20;
constexpr int kMaxSize = 20;
} // namespace

REGISTER_ELEMENT(Font, "Font", &MakeFont)

CDivFont::CDivFont() : CDiv("font", false, false) {}

void CDivFont::LoadAttributes(CXmlNode* node)
{
    CDiv::LoadAttributes(node);
    if (!node)
        return;
    CNumberReader numbers(*node);
    const std::string& colour = node->GetAttribute("color");
    if (!colour.empty())
        m_colour = ParseColour(numbers, colour, CNumberReader::Where(*node, "color"));
    const std::string& glow = node->GetAttribute("glow");
    if (!glow.empty())
    {
        m_shadowColour = ParseColour(numbers, glow, CNumberReader::Where(*node, "glow"));
        m_glow = true;
    }
    const std::string& size = node->GetAttribute("size");
    if (!size.empty())
    {
        // Read now: a pane may be loaded before anything else asked for rules.
        s_defaultFontSize.Load();
        // Sizes 1 to 7 as the old markup has them, 3 the default; steps of
        // 35% each way.
        m_fontSize = static_cast<float>(s_defaultFontSize.value) *
                     std::pow(1.35f, static_cast<float>(numbers.Int(*node, "size", 3, kMinSize, kMaxSize) - 3));
    }
}
