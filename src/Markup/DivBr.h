// CDivBr: a line break; the next item of the flow starts a new line.
#pragma once

#include "Markup/Div.h"

class CDivBr : public CDiv
{
public:
    CDivBr();
    CRefPtr<CDivLine> Place(CDivLine* current) override;
};
