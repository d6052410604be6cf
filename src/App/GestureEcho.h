// CGestureEcho: shows every swipe that no receiver before it took, as its
// trail and sound. It stands in while nothing in the game acts on swipes:
// the frog's skeleton shows the feedback itself once it turns swipes into
// undo and redo, and consumes them, so none reach this receiver then. It
// listens last, under the receiver id "frontend" of the "global" scope, and
// consumes nothing.
#pragma once

#include "Core/Control.h"
#include "Core/Base.h"
#include "Core/Singleton.h"

class CGestureEcho : public CBase, public CControl, public CSingleton<CGestureEcho>
{
public:
    CBase* Init() override;
    bool OnCommand(const CControlEvent& e) override;
};
