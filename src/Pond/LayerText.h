// CLayerText: the layer kind "Text": a markup pane shown as part of a pond
// (a title over the menu's water, a caption on a puzzle's pond). Its
// "source" names the pane's document, or is the markup itself; without one
// the layer element's own children are the pane. The pane hears the pointer
// through the receiver id "frontend" of the scope it is made in, and is drawn
// only while the layer is visible (the replay hides the "overlay" text).
#pragma once

#include "Core/RefPtr.h"
#include "Markup/DivPane.h"
#include "Pond/Layer.h"

class CLayerText : public CLayer
{
public:
    CLayerText() : CLayer("CLayerText") {}

    void Load(CXmlNode& element) override;
    void Draw() override;
    CDiv* GetDiv() override;

    CDivPane* GetPane() const { return m_pane.Get(); }

private:
    CRefPtr<CDivPane> m_pane;
};
