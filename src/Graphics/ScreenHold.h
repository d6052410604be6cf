// CScreenHold: a drawing that stands still from frame to frame leaves its
// pixels on the screen and draws again only where what lies under it was
// (see Core/ScreenTrail.h). For the length of one Draw of the holder, made
// before anything of it is drawn; its Draw calls `draw` once whole, once for
// each part of the screen to draw again (scissored there), or not at all.
// Drawing into a render target, into a recording or on a turned screen is
// not held: `draw` is called once, as ever.
#pragma once

#include "Core/Vector.h"

#include <cstddef>
#include <vector>

class CScreenHold
{
public:
    // `look` sums up what the holder's pixels depend on; the screen's size,
    // its viewport and its clip are added here.
    CScreenHold(const void* holder, size_t look);
    ~CScreenHold();
    CScreenHold(const CScreenHold&) = delete;
    CScreenHold& operator=(const CScreenHold&) = delete;

    template <class Drawer>
    void Draw(Drawer draw)
    {
        if (!m_parts)
        {
            draw();
            return;
        }
        for (const Vector4<int>& part : m_rectangles)
        {
            Scissor(part);
            draw();
        }
        EndScissor();
    }
    // Whether anything is to be drawn at all.
    bool DrawsAnything() const { return !m_parts || !m_rectangles.empty(); }

    // The holder draws no more: where it stood is shown again.
    static void Forget(const void* holder);
    // Folds numbers into a look.
    static size_t Mix(size_t look, size_t value);
    static size_t Mix(size_t look, const void* data, size_t bytes);

private:
    // Through CGraphics, which this header leaves out.
    static void Scissor(const Vector4<int>& part);
    static void EndScissor();
    bool m_held = false;
    bool m_parts = false;
    std::vector<Vector4<int>> m_rectangles;
};
