// Fuzz target of the "sliders" document: arbitrary bytes written as the
// document, a slider of each of its first types loaded through the real
// loader and dragged across its track. Nothing is drawn.
#include "FuzzTarget.h"

#include "Shell/Input.h"
#include "Core/XmlNode.h"
#include "Markup/SliderState.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

FROG_FUZZ_TARGET(Sliders)
{
    const std::string& dir = Fuzz::UseScratchInstall();
    if (Fuzz::WriteFile(dir + "data/sliders.xml", data, size).empty())
        return 0;
    CXmlHandle document;
    std::vector<std::string> types;
    if (CXmlNode::ParseText(document, Fuzz::Text(data, size), false) && document.Root())
        for (CXmlNode* child = document.Root()->FirstChild(); child && types.size() < 4; child = child->NextSibling())
            types.push_back(child->Name());
    if (types.empty())
        types.push_back("none");

    for (const std::string& type : types)
    {
        CXmlHandle element;
        if (!CXmlNode::ParseText(element, "<slider type=\"" + type + "\" action=\"fuzzslider\" />", false))
            continue;
        CSliderState state;
        state.Load(element.Root());
        state.scale = 20.0f;
        CInput::Get()->SetFlags(1, true);
        const Vector2<float> knob = state.GetKnobPosition();
        if (state.BeginDrag(knob))
            for (float dx : {30.0f, -500.0f, 1000.0f})
                state.OnClick(knob + Vector2<float>(dx, 0.0f));
        state.OnRelease(knob);
        CInput::Get()->SetFlags(1, false);
        const float value = state.GetValue();
        if (!(value >= 0.0f && value <= 1.0f))
            std::abort();
        const int frame = state.GetKnobFrameIndex();
        if (frame >= static_cast<int>(state.knobFrames.size()))
            std::abort();
    }
    return 0;
}
