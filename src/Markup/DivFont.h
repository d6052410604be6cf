// CDivFont: a span that sets the text colour ("color"), the glow colour
// ("glow") and a size in steps ("size": 3 is the default size, each step up
// or down scales by 1.35).
#pragma once

#include "Markup/Div.h"

class CDivFont : public CDiv
{
public:
    CDivFont();
    void LoadAttributes(CXmlNode* node) override;
};
