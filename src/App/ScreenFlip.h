// CScreenFlip: the page flip, which turns the screen over like a card to
// show an interface pane and back. This part holds its two pages: grids over
// the viewport that carry the two pictures (the "from" page leaving, the
// "next" page arriving), the relief each page takes from its pane's dimples,
// and how both are posed for a progress t from 0 to 1: turned half a turn
// about the vertical axis and shrunk towards mid-turn, raised by their
// relief, and curled at one corner around a cylinder.
//
// Posing rewrites the pages' positions and matrices in place on every call;
// texture coordinates, indices and sizes stay as the grids were built.
#pragma once

#include "Core/Vector.h"
#include "Graphics/GridMesh.h"
#include "Markup/Dimple.h"

#include <vector>

class CScreenFlip
{
public:
    // The radius, in pixels, of the cylinder a curled corner rolls around.
    static constexpr float kCurlRadius = 90.0f;
    // How small a page gets at mid-turn.
    static constexpr float kMidTurnScale = 0.55f;

    CScreenFlip();
    ~CScreenFlip();
    CScreenFlip(const CScreenFlip&) = delete;
    CScreenFlip& operator=(const CScreenFlip&) = delete;

    // Poses both pages for progress t over the default view's viewport.
    void PosePages(float t);
    // The same over a viewport of `size` pixels.
    void PosePages(float t, const Vector2<float>& size);

    // Lays every vertex flat again at its texture coordinates times `size`
    // and raises it by the dimples times `weight`. A grid whose first
    // texture-coordinate set does not have one entry per vertex, or that has
    // no vertices, is left as it is.
    static void EmbossPage(CGridMesh& grid, const std::vector<CDimple>& dimples, float weight,
                           const Vector2<float>& size);
    // Rolls the vertices beyond the fold line through `point` along the unit
    // `direction` around the cylinder lying on that line; a vertex's relief
    // changes the radius it rolls on. Vertices on the line stay.
    static void CurlPage(CGridMesh& grid, const Vector2<float>& point, const Vector2<float>& direction);

    CGridMesh& GetFromPage() { return m_fromPage; }
    CGridMesh& GetNextPage() { return m_nextPage; }
    std::vector<CDimple>& GetFromDimples() { return m_fromDimples; }
    std::vector<CDimple>& GetNextDimples() { return m_nextDimples; }

private:
    CGridMesh m_fromPage;
    std::vector<CDimple> m_fromDimples;
    CGridMesh m_nextPage;
    std::vector<CDimple> m_nextDimples;
};
