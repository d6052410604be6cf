// CPaneTransitionPond: the pane transition "Pond", which ignores the progress
// and lets the pane drift with the current pond. The pond registers it with
// the pane transitions' factory before main.
#pragma once

#include "Markup/PaneTransition.h"

class CPaneTransitionPond : public CPaneTransition
{
public:
    // Follows the current pond's offset; without a pond the pane stays put.
    void Apply(Vector4<float>& rect, float t) override;
};
