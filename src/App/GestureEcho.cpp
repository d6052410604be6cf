// The stand-in echo of swipes; see GestureEcho.h.
#include "App/GestureEcho.h"

#include "App/Gesture.h"

// After the gesture recogniser, so swipes are on when it registers.
REGISTER_SINGLETON(CGestureEcho, "global", 60)

CBase* CGestureEcho::Init()
{
    if (CGesture::SwipeLength() > 0.0f)
        Register("global", "frontend");
    return this;
}

bool CGestureEcho::OnCommand(const CControlEvent& e)
{
    if (e.IsCommand("_gesture"))
        CGesture::Get()->ShowFeedback();
    return false;
}
