// The tip element; see DivTip.h.
#include "Markup/DivTip.h"

#include "Markup/ElementFactory.h"

namespace
{
CRefPtr<CDiv> MakeTip()
{
    return CRefPtr<CDiv>::Adopt(new CDivTip);
}
} // namespace

REGISTER_ELEMENT(Tip, "Tip", &MakeTip)

CDivTip::CDivTip() : CDiv("tip", true, false) {}
