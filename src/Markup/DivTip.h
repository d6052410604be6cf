// CDivTip: a block that holds a tip's text; it adds nothing to a plain block
// but its name, so panes can find and style tips.
#pragma once

#include "Markup/Div.h"

class CDivTip : public CDiv
{
public:
    CDivTip();
};
