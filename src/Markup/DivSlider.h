// CDivSlider: a slider in a pane. It places the CSliderState's track with
// room for the knob around it, forwards moves and drags to it and draws it.
#pragma once

#include "Markup/Div.h"
#include "Markup/SliderState.h"

class CDivSlider : public CDiv
{
public:
    // Never settled: a slider follows its value.
    bool IsSettled() override { return false; }
    CDivSlider();

    void LoadAttributes(CXmlNode* node) override;
    CRefPtr<CDivLine> Place(CDivLine* current) override;
    void Draw() override;
    bool OnMove(const CControlEvent& e) override;
    bool OnDragBegin(const CControlEvent& e) override;
    bool OnDrop(const CControlEvent& e) override;
    bool OnDragCancel(const CControlEvent& e) override;

    CSliderState& GetState() { return m_state; }
    const Vector2<float>& GetMargin() const { return m_margin; }
    // Puts the track where the element's box says (drawing does this too).
    void PlaceTrack();

private:
    CSliderState m_state;
    Vector2<float> m_margin;
};
