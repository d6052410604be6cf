// Fuzz target of the "buttons" document: arbitrary bytes written as the
// document, a record made through the real loader for each of its first
// types, then hovered, pressed, released and animated on a stepped clock.
// No GL is needed: nothing is drawn.
#include "FuzzTarget.h"

#include "Core/FrameClock.h"
#include "Core/XmlNode.h"
#include "Markup/ButtonRecord.h"
#include "Markup/Buttons.h"

#include <cstdlib>
#include <string>
#include <vector>

FROG_FUZZ_TARGET(Buttons)
{
    const std::string& dir = Fuzz::UseScratchInstall();
    if (Fuzz::WriteFile(dir + "data/buttons.xml", data, size).empty())
        return 0;
    CButtons::Factory(false);
    CXmlHandle document;
    std::vector<std::string> types;
    if (CXmlNode::ParseText(document, Fuzz::Text(data, size), false) && document.Root())
        for (CXmlNode* child = document.Root()->FirstChild(); child && types.size() < 4; child = child->NextSibling())
            types.push_back(child->Name());
    if (types.empty())
        types.push_back("none");

    for (const std::string& type : types)
    {
        CXmlHandle instance;
        if (!CXmlNode::ParseText(instance, "<button type=\"" + type + "\" action=\"a\" position=\"1,1,0\" />", false))
            continue;
        CButtonRecord record;
        CButtons::Get()->ParseDefinition(record, instance.Root());
        for (const CButtonRecord::CStateSet& set : record.stateSets)
            for (const CButtonRecord::CStateEntry& entry : set.entries)
                if (entry.frame < 0 || (!record.frames.empty() && entry.frame >= static_cast<int32_t>(record.frames.size())))
                    std::abort();
        const Vector2<float> at(1.0f, 1.0f);
        for (int step = 0; step < 4; ++step)
        {
            CFrameClock::Advance(40);
            record.SetHover(at, step > 0);
            if (step == 1)
                record.OnPress(at);
            if (step == 3)
                record.OnRelease(at);
            if (record.currentFrame > record.frames.size())
                std::abort();
        }
    }
    CButtonRecord::ClearArbitration();
    CButtons::Factory(false);
    return 0;
}
