// The layer kind "Text".
#include "Pond/LayerText.h"

#include "Core/XmlNode.h"

namespace
{
// Makes a layer whose Load builds the one pane that Draw and GetDiv use.
CRefPtr<CLayer> MakeText()
{
    return CRefPtr<CLayer>::Adopt(new CLayerText);
}
} // namespace

REGISTER_LAYER("Text", &MakeText)

void CLayerText::Load(CXmlNode& element)
{
    CLayer::Load(element);
    const std::string& source = element.GetAttribute("source");
    m_pane = source.empty() ? CDivPane::Create(&element) : CDivPane::Load(source);
    // When no pane could be made, the layer stays but registers nothing, draws nothing and GetDiv
    // returns null.
    if (m_pane)
        m_pane->RegisterId("frontend");
}

void CLayerText::Draw()
{
    if (IsVisible() && m_pane)
        m_pane->Draw();
}

CDiv* CLayerText::GetDiv()
{
    return m_pane.Get();
}
