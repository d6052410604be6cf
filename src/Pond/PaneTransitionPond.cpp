// The pane transition that follows the pond; see PaneTransitionPond.h.
#include "Pond/PaneTransitionPond.h"

#include "Graphics/View.h"
#include "Pond/Pond.h"

namespace
{
CRefPtr<CPaneTransition> Make()
{
    return CRefPtr<CPaneTransition>::Adopt(new CPaneTransitionPond());
}

const bool s_registered = (TransitionFactory::Register("Pond", &Make), true);
} // namespace

void CPaneTransitionPond::Apply(Vector4<float>& rect, float)
{
    const CPond* pond = CPond::GetCurrent();
    if (!pond)
        return;
    const CView& view = CView::Current();
    const Vector2<float> d = view.ViewToScreen(pond->GetOffset()) - view.ViewToScreen(Vector2<float>(0.0f, 0.0f));
    // One and a half times the pond's own motion on the screen.
    rect.x += 1.5f * d.x;
    rect.y += 1.5f * d.y;
}
