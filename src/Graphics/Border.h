// CBorder: the frame around the game's picture. A band whose outer edge lies
// one pixel outside the default view's viewport on every side, as wide as a
// fraction of the viewport's height, textured from the ring between an outer
// and an inner texture rectangle, so one image gives the corners and the
// edges. Drawn in the "border" layer of the "global" scope, and directly by
// whatever draws a picture of its own over the game (panes, the replay).
#pragma once

#include "Core/Base.h"
#include "Core/Broadcasts.h"
#include "Core/RefPtr.h"
#include "Core/Singleton.h"
#include "Core/Vector.h"
#include "Core/Drawing.h"

#include <cstdint>
#include <vector>

class CMaterial;
class CXmlNode;

class CBorder : public CBase, public CDrawing, public CResizes, public CSingleton<CBorder>
{
public:
    // Reads "border/material", "border/uvouter", "border/uvinner" and
    // "border/thickness" once and registers the drawing.
    CBorder();
    ~CBorder() override;

    // Builds the band for the current viewport when needed and draws it in a
    // screen pixel view.
    void Draw() override;
    // The band changes only with the view, which rebuilds it.
    bool IsStill() override { return !m_positions.empty(); }
    // Its opaque inset while the band, built, lies along the edges of the
    // whole window, drawn on the screen unturned.
    int StandingRim() override;
    // The viewport may have changed: the band is built again on the next draw.
    void OnViewChanged() override;

    // The sixteen corners of the band (and their texture coordinates) for
    // the default view's viewport; nothing without a material.
    void Build();

    // The rules' values; see the constructor.
    void ReadRules(CXmlNode* rules);

    // How many pixels of the default view's viewport, in from each of its
    // edges, the band paints opaque: nothing drawn below it there shows. 0
    // until the band is built, and when its picture or its blend cannot tell.
    int GetOpaqueInset() const { return m_opaqueInset; }

    CMaterial* GetMaterial() const { return m_material.Get(); }
    const Vector4<float>& GetOuterUVs() const { return m_outerUVs; }
    const Vector4<float>& GetInnerUVs() const { return m_innerUVs; }
    float GetThickness() const { return m_thickness; }
    const std::vector<Vector3<float>>& GetPositions() const { return m_positions; }
    const std::vector<Vector2<float>>& GetUVs() const { return m_uvs; }
    const std::vector<uint16_t>& GetIndices() const { return m_indices; }

private:
    // How far in from the outer texture rectangle, on every side, the band
    // samples nothing but wholly opaque texels, in texture units across and
    // down (a texel's filtering taken off); zero when it is nowhere, or when
    // the material blends or filters so that it may not show opaque.
    Vector2<float> MeasureOpaqueDepth() const;

    CRefPtr<CMaterial> m_material;
    Vector4<float> m_outerUVs;
    Vector4<float> m_innerUVs;
    float m_thickness = 0.0f;
    std::vector<Vector3<float>> m_positions;
    std::vector<Vector2<float>> m_uvs;
    std::vector<uint16_t> m_indices;
    std::vector<Vector4<float>> m_colours;
    // What the band's pixels depend on, for holding them on the screen.
    size_t m_look = 0;
    // Measured once for the current material and rectangles.
    bool m_opaqueMeasured = false;
    Vector2<float> m_opaqueDepth{0.0f, 0.0f};
    int m_opaqueInset = 0;
};
