// CDivButton: a button in a pane. It wraps a CButtonRecord whose look comes
// from the "buttons" document, centres it in its box, feeds it the pointer
// and draws it with an optional drop shadow. With "affects" naming another
// element, that element's colours follow the button: more contrast while
// hovered, faded while the button's action is off.
#pragma once

#include "Core/Scheduled.h"
#include "Markup/ButtonRecord.h"
#include "Markup/Div.h"

class CDivButton : public CDiv, public CUpdate
{
public:
    // Never settled: a button plays its own frames.
    bool IsSettled() override { return false; }
    // Element scale to record scale.
    static constexpr float kRecordUnit = 0.015f;

    CDivButton();

    void LoadAttributes(CXmlNode* node) override;
    CRefPtr<CDivLine> Place(CDivLine* current) override;
    void Draw() override;
    // The record follows its box, so a tap that comes before the first draw
    // already finds the button where it stands.
    void SetPosition(const Vector2<float>& position) override;
    void Translate(const Vector2<float>& offset) override;
    bool OnCommand(const CControlEvent& e) override;
    bool OnMove(const CControlEvent& e) override;
    bool OnLeftDown(const CControlEvent& e) override;
    bool OnLeftUp(const CControlEvent& e) override;
    // One with an action; it can be pressed while the action is enabled
    // and its look gives it a place to be pressed.
    bool IsButton() const override { return !m_record.action.empty(); }
    bool CanBePressed() const override;
    void Update(float seconds) override;

    CButtonRecord& GetRecord() { return m_record; }
    // Brings the "affects" element's colours in line with the button's state.
    void UpdateAffected();

private:
    // Centres the record in the element's box at the element's scale.
    void PlaceRecord();

    CButtonRecord m_record;
    std::string m_affects;
    Vector4<float> m_baseColour = Vector4<float>::Max;
    Vector4<float> m_baseShadowColour = Vector4<float>::Max;
    int32_t m_lastState = 4;
};
