// The page flip's pages: turning, relief and curl; see ScreenFlip.h.
#include "Game/ScreenFlip.h"

#include "Core/MathsConstants.h"
#include "Graphics/View.h"

#include <algorithm>
#include <cmath>

namespace
{
float SmoothStep(float u)
{
    return u * u * (3.0f - 2.0f * u);
}

float Clamp01(float u)
{
    return std::min(std::max(u, 0.0f), 1.0f);
}

// The fold runs along (1, 2): steeper than the diagonal, so the curl takes a
// long, narrow corner of the page.
const Vector2<float>& FoldDirection()
{
    static const Vector2<float> direction = [] {
        const float length = std::sqrt(1.0f + 4.0f);
        return Vector2<float>(1.0f / length, 2.0f / length);
    }();
    return direction;
}

// Turned about the page's centre: shrunk, rotated about the vertical axis.
Matrix4 PageMatrix(const Vector2<float>& size, float scale, float radians)
{
    Matrix4 m;
    m.Translate(Vector3<float>(-size.x / 2.0f, -size.y / 2.0f, 0.0f));
    m.ScaleUniform(scale);
    m.Rotate(radians, Vector3<float>::UnitY);
    m.Translate(Vector3<float>(size.x / 2.0f, size.y / 2.0f, 0.0f));
    return m;
}
} // namespace


void CScreenFlip::PosePages(float t)
{
    const Vector4<int>& viewport = CView::Default().GetViewport();
    PosePages(t, Vector2<float>(static_cast<float>(viewport.z), static_cast<float>(viewport.w)));
}

void CScreenFlip::PosePages(float t, const Vector2<float>& size)
{
    const float degrees = -180.0f * SmoothStep(t);
    const float radians = degrees * kTwoPi / 360.0f;
    const float scale = 1.0f - (1.0f - kMidTurnScale) * std::fabs(std::sin(radians));
    m_fromPage.matrix = PageMatrix(size, scale, radians);
    m_nextPage.matrix = PageMatrix(size, scale, (degrees + 180.0f) * kTwoPi / 360.0f);

    // The leaving page rises into its relief within the first quarter of the
    // turn; the arriving one keeps its relief until the last quarter.
    EmbossPage(m_fromPage, m_fromDimples, SmoothStep(Clamp01(4.0f * t)), size);
    EmbossPage(m_nextPage, m_nextDimples, SmoothStep(Clamp01(4.0f * (1.0f - t))), size);

    // The fold's anchor runs down the page's outer edge to the bottom at
    // mid-turn and back. At the ends sin(pi t) may come out a hair below 0,
    // which the power would turn into no number at all.
    const double wave = std::max(0.0, std::sin(kTwoPi / 2.0 * static_cast<double>(t)));
    const float c = static_cast<float>(std::pow(wave, (static_cast<double>(t) + 1.0) / 2.0));
    const Vector2<float>& d = FoldDirection();
    CurlPage(m_fromPage, Vector2<float>(size.x, c * size.y), d);
    CurlPage(m_nextPage, Vector2<float>(0.0f, c * size.y), Vector2<float>(-d.x, d.y));
}

void CScreenFlip::EmbossPage(CGridMesh& grid, const std::vector<CDimple>& dimples, float weight,
                             const Vector2<float>& size)
{
    const size_t count = grid.positions.size();
    if (count == 0 || grid.uvs.empty() || grid.uvs[0].size() != count)
        return;
    const std::vector<Vector2<float>>& uvs = grid.uvs[0];
    for (size_t i = 0; i < count; ++i)
    {
        const float x = uvs[i].x * size.x;
        const float y = uvs[i].y * size.y;
        float z = 0.0f;
        for (const CDimple& dimple : dimples)
        {
            if (dimple.radius > 0.0f)
            {
                const float dx = x - dimple.x;
                const float dy = y - dimple.y;
                const float d2 = dx * dx + dy * dy;
                const float r2 = dimple.radius * dimple.radius;
                if (d2 < r2)
                    z += weight * (r2 - d2) * dimple.height / r2;
            }
            else if (std::fabs(x - dimple.x) <= dimple.halfWidth && std::fabs(y - dimple.y) <= dimple.halfHeight)
            {
                z += weight * dimple.height;
            }
        }
        grid.positions[i] = Vector3<float>(x, y, z);
    }
}

void CScreenFlip::CurlPage(CGridMesh& grid, const Vector2<float>& point, const Vector2<float>& direction)
{
    const float dx = direction.x;
    const float dy = direction.y;
    const float product = dx * dy;
    const float sigma = product > 0.0f ? 1.0f : (product < 0.0f ? -1.0f : 0.0f);
    for (Vector3<float>& p : grid.positions)
    {
        if ((dx * (p.y - point.y) - (p.x - point.x) * dy) * sigma >= 0.0f)
            continue;
        // The foot of the vertex on the fold line, and its way out from there.
        const float along = dx * (p.x - point.x) + dy * (p.y - point.y);
        const Vector2<float> foot(point.x + along * dx, point.y + along * dy);
        const Vector2<float> out(p.x - foot.x, p.y - foot.y);
        const float distance = std::sqrt(out.x * out.x + out.y * out.y);
        if (!(distance > 0.0f))
            continue;
        // The way out becomes an arc of the cylinder: sine and cosine of the
        // angle from one tangent of its half.
        const float theta = distance / kCurlRadius;
        const float tau = std::tan(theta / 2.0f);
        const float tau2 = tau * tau;
        const float sine = 2.0f * tau / (1.0f + tau2);
        const float cosine = (1.0f - tau2) / (1.0f + tau2);
        const float rho = kCurlRadius - sigma * p.z;
        p.x = foot.x + rho * sine * out.x / distance;
        p.y = foot.y + rho * sine * out.y / distance;
        p.z = (kCurlRadius - rho * cosine) * sigma;
    }
}
