// Where each pane transition puts a pane's rectangle along its progress.
#include "Markup/PaneTransition.h"

#include <gtest/gtest.h>

#include <typeinfo>

// Makes each transition by name, applies it to a fresh copy of one rectangle and checks that y
// alone moves. The mixed case of the names shows that the lookup ignores case; an unknown name
// gives an empty pointer.
TEST(PaneTransitionTest, MovesTheRectangleAsTheTableSays)
{
    const struct
    {
        const char* name;
        float t;
        // The default runs in a straight line from y = -h to the resting y: at 0.5 that is -200 +
        // 0.5 * 300 = -50.
        float y; // from y = 100, h = 200
    } cases[] = {
        {"default", 0.0f, -200.0f}, {"default", 0.5f, -50.0f}, {"default", 1.0f, 100.0f},
        {"Jump", 0.0f, -200.0f},    {"jump", 0.2f, 100.0f},    {"Jump", 1.0f, 100.0f},
        {"Pop", 0.0f, 400.0f},      {"pop", 1.0f, 100.0f},     {"Pond", 0.3f, 100.0f},
    };
    for (const auto& c : cases)
    {
        CRefPtr<CPaneTransition> transition = TransitionFactory::Make(c.name);
        ASSERT_TRUE(transition) << c.name;
        Vector4<float> rect(30.0f, 100.0f, 50.0f, 200.0f);
        transition->Apply(rect, c.t);
        EXPECT_NEAR(rect.y, c.y, 1e-3f) << c.name << " at " << c.t;
        EXPECT_FLOAT_EQ(rect.x, 30.0f) << c.name;
        EXPECT_FLOAT_EQ(rect.z, 50.0f) << c.name;
        EXPECT_FLOAT_EQ(rect.w, 200.0f) << c.name;
    }
    EXPECT_FALSE(TransitionFactory::Make("slide"));
    CRefPtr<CPaneTransition> pop = TransitionFactory::Make("POP");
    EXPECT_EQ(typeid(*pop.Get()), typeid(CPaneTransitionPop));
}
