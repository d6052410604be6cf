// The line break; see DivBr.h.
#include "Markup/DivBr.h"

#include "Markup/DivLine.h"
#include "Markup/ElementFactory.h"

namespace
{
// Makes an element that puts nothing on a line; placing it only opens the next one.
CRefPtr<CDiv> MakeBr()
{
    return CRefPtr<CDiv>::Adopt(new CDivBr);
}
} // namespace

REGISTER_ELEMENT(Br, "Br", &MakeBr)

CDivBr::CDivBr() : CDiv("br", true, false) {}

CRefPtr<CDivLine> CDivBr::Place(CDivLine* current)
{
    // Null is handed back as it came.
    return current ? CDivLine::NewLine(current) : current;
}
