// A batch of axis-aligned, textured, coloured quads that share one material
// and one model transform, drawn in one call from GL client arrays. Text runs,
// particle systems, impostors and the single-quad drawing helpers build on it.
// A plain value: copies share the material and copy every array.
//
// Rectangles are (x0, y0, x1, y1); a quad's corners are stored in the order
// (x0, y1), (x1, y1), (x1, y0), (x0, y0), and uv rectangles (left, top, right,
// bottom) follow the same order. Indices are 16-bit, so a batch holds at most
// kMaxQuads quads; requests for quads beyond that are ignored.
#pragma once

#include "Core/Matrix.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"

#include <cstdint>
#include <vector>

class CDrawRecording;
class CMaterial;

class CQuadList
{
public:
    static constexpr int kMaxQuads = 16384;

    CQuadList() = default;
    // Quad 0 from the rectangle with its unit-0 uvs from the uv rectangle;
    // the translation is the position (z = 1 for the two-dimensional form);
    // rotation in degrees.
    CQuadList(const Vector3<float>& position, const Vector4<float>& rect, CMaterial* material,
              const Vector4<float>& colour, const Vector4<float>& uvRect, float rotation);
    CQuadList(const Vector2<float>& position, const Vector4<float>& rect, CMaterial* material,
              const Vector4<float>& colour, const Vector4<float>& uvRect, float rotation);
    CQuadList(const CQuadList& other);
    CQuadList& operator=(const CQuadList& other);
    ~CQuadList();

    int GetQuadCount() const { return static_cast<int>(m_positions.size() / 4); }
    // (0, 0, 0, 0) for a quad that does not exist.
    Vector4<float> GetQuadRect(int quad) const;
    // (0, 0, 0, 0) for a quad or unit the uvs do not reach.
    Vector4<float> GetQuadUVRect(int quad, int unit) const;
    // The current colour while quads have no colours of their own; (0, 0, 0,
    // 0) for a quad beyond the per-vertex colours.
    Vector4<float> GetQuadColour(int quad) const;

    void Reserve(int quads);
    // Grows the batch with zero quads up to this one when needed and writes
    // its corners. Returns the index of the quad's last vertex, or -1 when the
    // quad is out of range (negative or beyond kMaxQuads) and nothing changed.
    int SetQuadRect(int quad, const Vector4<float>& rect);
    // Applies the affine part of `m` (see Matrix3::TransformPoint) to the
    // quad's corners; z stays.
    void TransformQuad(int quad, const Matrix3& m);
    // Units the GL has no texture unit for are ignored.
    void SetQuadUVs(int quad, int unit, const Vector4<float>& uvRect);
    // Drops the per-vertex colours: every quad takes this colour.
    void SetColour(const Vector4<float>& colour);
    // Gives this quad its own colour; the others keep theirs (or the current
    // colour).
    void SetQuadColourAt(int quad, const Vector4<float>& colour);
    // Appends a quad with one uv rectangle per texture unit. Quads that share
    // one colour keep no per-vertex colours until the batch is drawn.
    void AddQuad(const Vector4<float>& rect, const std::vector<Vector4<float>>& uvRects, const Vector4<float>& colour);
    void AddQuadSimple(const Vector4<float>& rect, const Vector4<float>& uvRect, const Vector4<float>& colour);
    // Shrinks the batch, or grows it with quads (-1, -1, 1, 1) of full uvs
    // in white.
    void SetQuadCount(int quads);

    void SetMaterial(CMaterial* material);
    CMaterial* GetMaterial() const { return m_material.Get(); }

    // Empties every array and releases the material; translation (0, 0, 0),
    // rotation 0 and scale (1, 1). The current colour and the normal stay.
    void Clear();

    // Fills what the arrays lack (a first quad, uvs for every stage of the
    // material, per-vertex colours, indices) so they can be drawn; Draw calls
    // it when the batch has changed shape.
    void Prepare();
    // Draws every quad with the material (null: the default material) and
    // the batch's transform. A "null" style material or a zero scale draws
    // nothing.
    void Draw();
    // Writes what Draw would draw into a recording (see DrawRecording.h).
    void Record(CDrawRecording& recording) const;

    // Read access to the arrays as the GL receives them.
    const Vector4<float>& GetColour() const { return m_colour; }
    const std::vector<Vector3<float>>& GetPositions() const { return m_positions; }
    // Where a vertex of the list lands under the list's own translation,
    // rotation and scale, before the matrix it is drawn under.
    Vector3<float> Placed(const Vector3<float>& p) const;
    const std::vector<Vector4<float>>& GetColours() const { return m_colours; }
    const std::vector<uint16_t>& GetIndices() const { return m_indices; }
    size_t GetUVArrayCount() const { return m_uvs.size(); }
    const std::vector<Vector2<float>>& GetUVs(size_t unit) const { return m_uvs[unit]; }
    bool IsDirty() const { return m_dirty; }

    // The model transform, set directly by the users of a batch. A normal of
    // Vector3<float>::Max means none.
    Vector3<float> normal = Vector3<float>::Max;
    Vector3<float> translation{0.0f, 0.0f, 1.0f};
    float rotation = 0.0f; // degrees about z
    Vector2<float> scale{1.0f, 1.0f};

private:
    static bool InRange(int quad) { return quad >= 0 && quad < kMaxQuads; }
    // Grows the positions with zero vertices to cover the quad.
    void GrowPositions(int quad);

    std::vector<uint16_t> m_indices;
    std::vector<Vector3<float>> m_positions;
    std::vector<Vector4<float>> m_colours;
    std::vector<std::vector<Vector2<float>>> m_uvs;
    Vector4<float> m_colour = Vector4<float>::One;
    CRefPtr<CMaterial> m_material;
    bool m_dirty = true;
};
