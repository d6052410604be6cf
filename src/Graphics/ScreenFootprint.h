// CScreenFootprint: hands the screen trail (see Core/ScreenTrail.h) where a
// draw call is about to land, through the GL's own projection, model-view
// matrix and viewport at that moment. Every place that draws or clears
// colour calls it just before the GL does; drawing into a render target is
// not the screen's and is passed over. Where it is about to land on cells a
// holder kept, the kept picture is shown there again first.
#pragma once

#include <GLES/gl.h>

#include <cstddef>
#include <cstdint>

class CScreenFootprint
{
public:
    // `count` vertices (or indices into them, when given) of `positions`,
    // each `components` floats (2 or 3) every `stride` floats, drawn as
    // `mode`: triangles, a fan or a strip. Any other mode marks the whole
    // screen.
    static void Note(const float* positions, int components, size_t stride, const uint16_t* indices, size_t count,
                     GLenum mode);
    // The same for vertices of 16-bit integers.
    static void Note(const int16_t* positions, int components, size_t stride, const uint16_t* indices, size_t count,
                     GLenum mode);
    // A clear, or drawing that cannot be placed: the whole screen, when it
    // lands on the screen.
    static void NoteWhole();
};
