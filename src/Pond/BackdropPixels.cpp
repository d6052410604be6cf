// The pond's kept picture in pixels against the view; see BackdropPixels.h.
#include "Pond/BackdropPixels.h"

#include "Graphics/View.h"
#include "Pond/PixelRects.h"

#include <algorithm>
#include <cmath>

Vector4<int> CBackdropPixels::Inner() const
{
    return pixelrects::Inset(Whole(), m_inset);
}

bool CBackdropPixels::PictureArea(const Vector4<float>& box, Vector4<int>& area) const
{
    const Vector4<float> v = CView::Current().GetView();
    if (v.z == 0.0f || v.w == 0.0f)
        return false;
    const Vector2<int> size = m_size;
    // To the picture's pixels, rows from the bottom as the screen's, two
    // pixels wider all round for the filtering at the edges.
    const float x0 = (box.x - v.x) / v.z * size.x, x1 = (box.z - v.x) / v.z * size.x;
    const float y0 = (1.0f - (box.w - v.y) / v.w) * size.y, y1 = (1.0f - (box.y - v.y) / v.w) * size.y;
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return false;
    const int left = static_cast<int>(std::max(0.0f, std::floor(std::min(x0, x1)) - 2.0f));
    const int right = static_cast<int>(std::min(static_cast<float>(size.x), std::ceil(std::max(x0, x1)) + 2.0f));
    const int bottom = static_cast<int>(std::max(0.0f, std::floor(std::min(y0, y1)) - 2.0f));
    const int top = static_cast<int>(std::min(static_cast<float>(size.y), std::ceil(std::max(y0, y1)) + 2.0f));
    area = Vector4<int>(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
    return true;
}

Vector4<float> CBackdropPixels::ViewBox(const Vector4<int>& area) const
{
    const Vector4<float> v = CView::Current().GetView();
    const float width = static_cast<float>(m_size.x), height = static_cast<float>(m_size.y);
    const float x0 = v.x + static_cast<float>(area.x) / width * v.z;
    const float x1 = v.x + static_cast<float>(area.x + area.z) / width * v.z;
    // Rows from the bottom, the view's y down the screen.
    const float y0 = v.y + (1.0f - static_cast<float>(area.y + area.w) / height) * v.w;
    const float y1 = v.y + (1.0f - static_cast<float>(area.y) / height) * v.w;
    return Vector4<float>(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}
