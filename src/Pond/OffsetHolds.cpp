// Holding the kept layers where the kept picture shows them; see
// OffsetHolds.h.
#include "Pond/OffsetHolds.h"

#include "Pond/Layer.h"

#include <cmath>

// Keeps a reference to the caller's vector, which must outlive this object with its first `count`
// layers in place: the destructor releases those same ones.
COffsetHolds::COffsetHolds(const std::vector<CRefPtr<CLayer>>& layers, size_t count,
                           const std::vector<Vector2<float>>* shown, float limit)
    : m_layers(layers), m_count(count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const Vector2<float> now = layers[i]->GetOffset();
        m_now.push_back(now);
        Vector2<float> held = now;
        if (shown && shown->size() == count)
        {
            const Vector2<float>& was = (*shown)[i];
            // Both axes must be within the limit: at 0.5, a layer shown at x 1.0 and now at 1.2 is
            // held at 1.0, but at 1.6 it stays at 1.6.
            if (std::fabs(now.x - was.x) < limit && std::fabs(now.y - was.y) < limit)
                held = was;
        }
        layers[i]->HoldOffset(held);
    }
}

COffsetHolds::~COffsetHolds()
{
    for (size_t i = 0; i < m_count; ++i)
        m_layers[i]->ReleaseOffset();
}
