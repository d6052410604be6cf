// CDivAlias: the shorthand span elements "i" (italic), "b" (bold), "centre"
// and "center" (centred lines) and "em" (a plain span). The element's own
// name decides, spelt exactly; the same names in capitals make plain spans.
#pragma once

#include "Markup/Div.h"

class CDivAlias : public CDiv
{
public:
    // The font style of bold text. The font cache gives the bold face where
    // one exists and the regular one otherwise, so bold text never vanishes.
    static constexpr int kFontBold = 3;

    CDivAlias();
    void LoadAttributes(CXmlNode* node) override;
};
