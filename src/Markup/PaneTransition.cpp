// The pane transitions and their factory; see PaneTransition.h.
#include "Markup/PaneTransition.h"

#include <cmath>

namespace
{
constexpr float kPi = 3.1415927f;

template <class T>
CRefPtr<CPaneTransition> Make()
{
    return CRefPtr<CPaneTransition>::Adopt(new T());
}

// The lambda runs for its side effect while this constant is initialised, so the three base kinds
// are in the map without a set-up call.
const bool s_registered = [] {
    TransitionFactory::Register("default", &Make<CPaneTransition>);
    TransitionFactory::Register("Jump", &Make<CPaneTransitionJump>);
    TransitionFactory::Register("Pop", &Make<CPaneTransitionPop>);
    return true;
}();
} // namespace

void CPaneTransition::Apply(Vector4<float>& rect, float t)
{
    // Smoothstep from just above the top edge (bottom at 0) to the rest place.
    const float u = 1.0f - t;
    // With y 100 and height 50, t = 0 gives -50, t = 0.5 gives 25 and t = 1 gives 100.
    rect.y -= (rect.y + rect.w) * u * u * (3.0f - 2.0f * u);
}

void CPaneTransitionJump::Apply(Vector4<float>& rect, float t)
{
    // The cosine crosses zero at t = 0.2 and 0.6, and between them the pane dips below its place.
    // From t = 1 the rectangle stays untouched, exactly at rest.
    if (t < 1.0f)
        rect.y -= (rect.y + rect.w) * std::exp(-6.0f * t) * std::cos(2.5f * kPi * t);
}

void CPaneTransitionPop::Apply(Vector4<float>& rect, float t)
{
    if (t < 1.0f)
        rect.y += (rect.y + rect.w) * std::exp(-6.0f * t) * std::cos(1.5f * kPi * t);
}

std::map<CString, TransitionFactory::Create>& TransitionFactory::Map()
{
    // Built on first use, so a static initialiser in another source file can register a kind
    // whatever the order they run in.
    static std::map<CString, Create> map;
    return map;
}

void TransitionFactory::Register(const char* name, Create create)
{
    // Registering a name again replaces its earlier function.
    Map()[CString(name)] = create;
}

CRefPtr<CPaneTransition> TransitionFactory::Make(const std::string& name)
{
    const auto found = Map().find(CString(name));
    if (found == Map().end() || !found->second)
        return CRefPtr<CPaneTransition>();
    return found->second();
}
