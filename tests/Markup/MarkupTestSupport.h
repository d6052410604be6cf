// Shared by the markup tests: an inline box of a given size (the flow's
// stand-in for a word, so layout can be checked without fonts), a pane laid
// out from markup text at a scale, and a clock the tests step by hand.
#pragma once

#include "Core/FrameClock.h"
#include "Core/RefPtr.h"
#include "Core/Scheduler.h"
#include "Core/XmlNode.h"
#include "Markup/Div.h"
#include "Markup/DivPane.h"
#include "Markup/ElementFactory.h"

#include <string>

// <box width=".." height=".." advance=".."/>: an inline item.
class CTestBox : public CDiv
{
public:
    CTestBox() : CDiv("box", false, true) {}
    void LoadAttributes(CXmlNode* node) override
    {
        CDiv::LoadAttributes(node);
        if (node && !node->GetAttribute("advance").empty())
            m_advanceAfter = std::stof(node->GetAttribute("advance"));
    }
    static void Register()
    {
        ElementFactory::Register("box", [] { return CRefPtr<CDiv>::Adopt(new CTestBox()); });
    }
};

// A pane from markup text, laid out at the scale without a screen.
inline CRefPtr<CDivPane> LayOut(const std::string& markup, float scale = 1.0f)
{
    CTestBox::Register();
    CRefPtr<CDivPane> pane = CDivPane::Load(markup);
    pane->SetScale(scale);
    pane->Rebuild();
    return pane;
}

// A scheduler of the tests' own, stepped through the frame clock.
class CSteppedClock
{
public:
    CSteppedClock() : scheduler(CRefPtr<CScheduler>::Adopt(new CScheduler())) { scheduler->Tick(); }
    // Steps of at most 100 ms, as frames would.
    void Advance(int ms)
    {
        while (ms > 0)
        {
            const int step = ms > 50 ? 50 : ms;
            CFrameClock::Advance(step);
            scheduler->Tick();
            ms -= step;
        }
    }
    CRefPtr<CScheduler> scheduler;
};
