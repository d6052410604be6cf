// The window's size on the desktop.
#include "Platform/Window.h"

#include <gtest/gtest.h>

// Checks the fitted size, and the 320 by 480 used when desktop or shape has a zero.
TEST(Window, TheWindowTakesTheCriticalViewsShapeScaledToTheDesktop)
{
    const struct
    {
        Vector2<int> desktop;
        Vector2<float> shape;
        // Here nine tenths of the desktop's height: 1024 gives 921.6, so 922, and 921.6 * 320 /
        // 480 = 614.4, so 614.
        Vector2<int> size;
    } cases[] = {
        {{1280, 1024}, {320, 480}, {614, 922}},
        {{1920, 1080}, {320, 480}, {648, 972}},
        {{800, 600}, {9, 9}, {540, 540}},
        {{0, 0}, {320, 480}, {320, 480}},     // unknown desktop
        {{1280, 1024}, {0, 480}, {320, 480}}, // no shape
    };
    for (const auto& c : cases)
        EXPECT_EQ(CWindow::FitToDesktop(c.desktop, c.shape), c.size);
}
