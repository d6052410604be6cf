// The alias elements; see DivAlias.h.
#include "Markup/DivAlias.h"

#include "Core/XmlNode.h"
#include "Markup/ElementFactory.h"

namespace
{
// Serves five element names with one class: they all register the same factory, and LoadAttributes
// picks the style or alignment from the node's name.
CRefPtr<CDiv> MakeAlias()
{
    return CRefPtr<CDiv>::Adopt(new CDivAlias);
}
} // namespace

REGISTER_ELEMENT(AliasI, "i", &MakeAlias)
REGISTER_ELEMENT(AliasB, "b", &MakeAlias)
REGISTER_ELEMENT(AliasEm, "em", &MakeAlias)
REGISTER_ELEMENT(AliasCentre, "centre", &MakeAlias)
REGISTER_ELEMENT(AliasCenter, "center", &MakeAlias)

CDivAlias::CDivAlias() : CDiv("alias", false, false) {}

void CDivAlias::LoadAttributes(CXmlNode* node)
{
    CDiv::LoadAttributes(node);
    if (!node)
        return;
    // Checked after the base class has read its attributes, so the name wins over them; "em"
    // matches no branch and changes nothing.
    const std::string& name = node->Name();
    if (name == "i")
        m_fontStyle = kFontItalic;
    else if (name == "b")
        m_fontStyle = kFontBold;
    else if (name == "centre" || name == "center")
        m_hAlign = kAlignCentre;
}
