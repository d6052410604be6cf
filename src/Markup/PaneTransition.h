// Pane transitions: where a pane's rectangle is drawn while the pane comes in
// or goes out. The base kind ("default") slides the pane down from above the
// screen; "Jump" drops it in with a bounce and "Pop" springs it up from below
// its place. Layers above add kinds of their own by name (the pond's "Pond",
// in Pond/PaneTransitionPond.h). A pane names its kind in the style property
// "pane-transition".
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/String.h"
#include "Core/Vector.h"

#include <map>

class CPaneTransition : public CBase
{
public:
    // Moves the rectangle (x, y, width, height in pixels, y down) for the
    // progress t: 0 hidden, 1 in place.
    virtual void Apply(Vector4<float>& rect, float t);
};

class CPaneTransitionJump : public CPaneTransition
{
public:
    void Apply(Vector4<float>& rect, float t) override;
};

class CPaneTransitionPop : public CPaneTransition
{
public:
    void Apply(Vector4<float>& rect, float t) override;
};

// The map from a transition's name (any case) to the function that makes it.
class TransitionFactory
{
public:
    using Create = CRefPtr<CPaneTransition> (*)();
    static void Register(const char* name, Create create);
    // A new transition of that name, or null for an unknown name.
    static CRefPtr<CPaneTransition> Make(const std::string& name);

private:
    static std::map<CString, Create>& Map();
};
