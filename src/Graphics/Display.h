// The screen as the application object reports it to the renderer: the
// window's size in pixels and the screen orientation. The application object
// writes it when the video mode or the orientation changes; views read it.
#pragma once

#include "Core/Vector.h"

class CDisplay
{
public:
    // Physical size of the screen surface.
    static Vector2<int> GetWindowSize() { return s_windowSize; }
    static void SetWindowSize(const Vector2<int>& size) { s_windowSize = size; }

    // Degrees: 0, 90, 180 or 270 (360 behaves as 0).
    static float GetOrientation() { return s_orientation; }
    static void SetOrientation(float degrees) { s_orientation = degrees; }

    // The window size as the game sees it: width and height exchanged while
    // the screen is turned by 90 or 270 degrees.
    static Vector2<int> GetViewSize()
    {
        if (s_orientation == 90.0f || s_orientation == 270.0f)
            return Vector2<int>(s_windowSize.y, s_windowSize.x);
        return s_windowSize;
    }

    // The orientation last asked for (degrees in [0, 360)): during a screen
    // rotation the screen is drawn upright while it turns towards this one,
    // and pictures of the screen taken for another orientation are stale.
    static float GetRequestedOrientation() { return s_requestedOrientation; }
    static void SetRequestedOrientation(float degrees) { s_requestedOrientation = degrees; }

private:
    static inline Vector2<int> s_windowSize{320, 480};
    static inline float s_orientation = 0.0f;
    static inline float s_requestedOrientation = 0.0f;
};
