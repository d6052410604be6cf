// CLayerButtons: the layer kind "Buttons": a row of buttons laid on the pond
// (one per "button" child, its look from the buttons document), drawn with
// the layer's offset and pressed through the layer's own receiver, which
// listens under the id "frontend" in the scope that made it. While its pond
// scrolls the buttons neither hover nor press, so a flick that moves the
// pond presses nothing.
#pragma once

#include "Core/Control.h"
#include "Markup/ButtonRecord.h"
#include "Pond/Layer.h"

#include <vector>

class CLayerButtons : public CLayer, public CControl
{
public:
    CLayerButtons();

    void Load(CXmlNode& element) override;
    void Update(float seconds) override;
    void Draw() override;

    bool HitTest(const CControlEvent&) override { return true; }
    bool OnMove(const CControlEvent& e) override;
    bool OnLeftDown(const CControlEvent& e) override;
    bool OnLeftUp(const CControlEvent& e) override;

    const std::vector<CButtonRecord>& GetButtons() const { return m_buttons; }

private:
    // Whether input is ignored now: the pond moved recently.
    bool Still() const;
    // A screen point in view units of the default view, less the offset.
    Vector2<float> ButtonPoint(const CControlEvent& e) const;

    std::vector<CButtonRecord> m_buttons;
};
