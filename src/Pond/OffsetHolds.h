// COffsetHolds: while the pond's kept picture is drawn, holds each kept layer
// where the picture shows it as long as the layer has drifted less than a
// limit from there, so the picture, its overlay's recording and a picture
// drawn afresh for another layer's sake all place it alike; lets go when it
// ends.
#pragma once

#include "Core/RefPtr.h"
#include "Core/Vector.h"

#include <cstddef>
#include <vector>

class CLayer;

class COffsetHolds
{
public:
    // Holds the first `count` layers; `shown` (one place a layer, or null
    // when the picture shows none) is where the picture shows them.
    COffsetHolds(const std::vector<CRefPtr<CLayer>>& layers, size_t count, const std::vector<Vector2<float>>* shown,
                 float limit);
    ~COffsetHolds();
    COffsetHolds(const COffsetHolds&) = delete;
    COffsetHolds& operator=(const COffsetHolds&) = delete;

    // Where the layers are this frame, held or not.
    const std::vector<Vector2<float>>& Now() const { return m_now; }

private:
    const std::vector<CRefPtr<CLayer>>& m_layers;
    size_t m_count;
    std::vector<Vector2<float>> m_now;
};
