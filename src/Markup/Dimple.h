// CDimple: one bump of an interface pane's relief, in screen pixels, which
// the page flip raises on its pages while they turn. A radius above 0 makes
// a round bump whose height falls off towards its rim; a radius of 0 or less
// a flat-topped rectangle of the half sizes.
#pragma once

struct CDimple
{
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    float height = 0.0f;
};

static_assert(sizeof(CDimple) == 24, "six floats");
