// CBackdropPixels: the pond's kept picture in pixels against the current
// view in its units: the picture's size, the rim under the border's band
// that it leaves out, and boxes turned from one to the other.
#pragma once

#include "Core/Vector.h"

class CBackdropPixels
{
public:
    const Vector2<int>& GetSize() const { return m_size; }
    void SetSize(const Vector2<int>& size) { m_size = size; }
    // How many pixels in from the edges this frame's picture leaves out.
    int GetInset() const { return m_inset; }
    void SetInset(int inset) { m_inset = inset; }

    // All of the picture, the part of it in sight (its rim left out), and its
    // halves, upper and lower (x, y from the bottom, width, height).
    Vector4<int> Whole() const { return Vector4<int>(0, 0, m_size.x, m_size.y); }
    Vector4<int> Inner() const;
    Vector4<int> UpperHalf() const { return Vector4<int>(0, m_size.y / 2, m_size.x, m_size.y - m_size.y / 2); }
    Vector4<int> LowerHalf() const { return Vector4<int>(0, 0, m_size.x, m_size.y / 2); }

    // A box in view units (smallest x and y, largest x and y) as the part of
    // the picture it covers, in the picture's pixels (empty when off it);
    // false when it cannot be placed.
    bool PictureArea(const Vector4<float>& box, Vector4<int>& area) const;
    // The other way: a part of the picture as a box in view units. A quad
    // that only touches its edge covers none of its pixels' centres.
    Vector4<float> ViewBox(const Vector4<int>& area) const;

private:
    Vector2<int> m_size{0, 0};
    int m_inset = 0;
};
