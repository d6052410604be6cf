// Easing curves for animations that run over a normalised time t in [0, 1].
#pragma once

// Curve types as data files number them; any other number is linear.
enum EEase
{
    kEaseQuadratic = 0, // quadratic in and out
    kEaseCosine = 1,    // half cosine
};

// A value in [0, 1]: 0 for t <= 0, 1 for t >= 1, the chosen curve in between.
float Ease(int type, float t);

// A bump that rises from 0 and falls back toward 0 as t goes from 0 to 1: with
// kEaseCosine it peaks at 1 when t is 0.5; other types give t unchanged.
// Callers stop their effect when t reaches 1.
float EaseBump(int type, float t);
