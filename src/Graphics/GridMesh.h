// CGridMesh: a small mesh of indexed triangles with its own model matrix:
// positions, optional normals and colours, one set of texture coordinates
// per texture unit, one material and one index list. Its builder lays a
// regular grid over a rectangle with texture coordinates from 0 to 1, which
// the page flip bends, embosses and curls. A plain value member of its owner,
// which reads and writes the arrays, the material and the matrix directly.
//
// Indices are 16-bit: a mesh holds at most kMaxVertices vertices, and Build
// never makes more.
#pragma once

#include "Core/Matrix.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"

#include <cstdint>
#include <vector>

class CMaterial;

class CGridMesh
{
public:
    static constexpr int kMaxVertices = 65536;

    CGridMesh();
    ~CGridMesh();
    CGridMesh(const CGridMesh&) = delete;
    CGridMesh& operator=(const CGridMesh&) = delete;

    // Replaces the geometry with an nx by ny grid over the rectangle (x0, y0)
    // to (x1, y1), row by row from y0: texture coordinates (0, 0) at the
    // first corner and (1, 1) at the other, normals (0, 0, -1), white, and two
    // triangles per cell. Counts below 2 count as 2; counts whose product
    // exceeds kMaxVertices are scaled down, in proportion, until it does not.
    void Build(float x0, float y0, float x1, float y1, int nx, int ny);
    // Lets the geometry go, storage and all; the material and the matrix stay.
    void Clear();

    // Draws with the current projection, the mesh's matrix in place of the
    // model-view matrix and the material (null: the default one). Nothing is
    // drawn without positions, or with a material of the null style. Arrays
    // that do not cover every vertex are left out.
    void Draw();

    std::vector<uint16_t> indices;
    std::vector<Vector3<float>> positions;
    // Empty, one normal for all vertices, or one per vertex.
    std::vector<Vector3<float>> normals;
    // Empty (white) or one per vertex.
    std::vector<Vector4<float>> colours;
    // Set k feeds texture unit k.
    std::vector<std::vector<Vector2<float>>> uvs;
    CRefPtr<CMaterial> material;
    Matrix4 matrix;

private:
    // The index list a batch of triangles at a time, the GL flushed between
    // batches, so a software rasteriser never holds a whole fine grid.
    void DrawTrianglesInBatches() const;
};
