// CDivDaisy: the daisy ornament in a pane, a square box with the flower
// centred in it; the flower follows the score card.
#pragma once

#include "Core/Scheduled.h"
#include "Markup/Daisy.h"
#include "Markup/Div.h"

class CDivDaisy : public CDiv, public CUpdate
{
public:
    // Never settled: the daisy turns on its own.
    bool IsSettled() override { return false; }
    CDivDaisy();

    void LoadAttributes(CXmlNode* node) override;
    CRefPtr<CDivLine> Place(CDivLine* current) override;
    void Draw() override;
    void Update(float seconds) override;

    CDaisy& GetDaisy() { return m_daisy; }

    // A puzzle started again under its menu: the flower grows back to full
    // and holds there. Its steps move to the "global" clock, which runs
    // while the page flip holds play still.
    void GrowBackFull();

private:
    float Side();

    CDaisy m_daisy;
    float m_daisyScale = 1.0f;
};
