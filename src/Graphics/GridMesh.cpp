// The grid mesh; see GridMesh.h.
#include "Graphics/GridMesh.h"

#include "Graphics/DrawRecording.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/ScreenFootprint.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

namespace
{
// Triangles a software rasteriser is given before it must draw them: it
// holds every triangle given since the last flush, once for each screen tile
// the triangle touches, and a page-turn grid of some 40,000 small triangles
// held that way took it 6 MB for one frame.
constexpr size_t kTrianglesPerBatch = 2048;
} // namespace

CGridMesh::CGridMesh() = default;
CGridMesh::~CGridMesh() = default;

// Gives back the memory of the five arrays but leaves the material and matrix alone. Draw then
// returns early until positions is filled again.
void CGridMesh::Clear()
{
    // Swapped with empty ones: clearing would keep the storage.
    std::vector<uint16_t>().swap(indices);
    std::vector<Vector3<float>>().swap(positions);
    std::vector<Vector3<float>>().swap(normals);
    std::vector<Vector4<float>>().swap(colours);
    std::vector<std::vector<Vector2<float>>>().swap(uvs);
}

// Replaces the mesh with nx by ny vertices in the plane z = 0, stored row by row, so vertex (i, j)
// has index j * nx + i. Only one uv set remains afterwards; the material and matrix stay as they
// were.
void CGridMesh::Build(float x0, float y0, float x1, float y1, int nx, int ny)
{
    // With a single row or column the divisions by nx - 1 or ny - 1 below would divide by zero.
    nx = std::max(nx, 2);
    ny = std::max(ny, 2);
    const int64_t count = static_cast<int64_t>(nx) * ny;
    if (count > kMaxVertices)
    {
        // Scaling both sides by the square root of the ratio scales their product by the ratio
        // itself: at four times the limit each side is halved, which keeps the grid's proportions.
        const double shrink = std::sqrt(static_cast<double>(kMaxVertices) / static_cast<double>(count));
        nx = std::max(2, static_cast<int>(nx * shrink));
        ny = std::max(2, static_cast<int>(ny * shrink));
        // A count held at 2 leaves the other to give way alone.
        if (nx >= ny)
            nx = std::min(nx, kMaxVertices / ny);
        else
            ny = std::min(ny, kMaxVertices / nx);
    }

    indices.clear();
    positions.clear();
    normals.clear();
    colours.clear();
    uvs.assign(1, std::vector<Vector2<float>>());

    const size_t vertices = static_cast<size_t>(nx) * static_cast<size_t>(ny);
    positions.reserve(vertices);
    normals.reserve(vertices);
    colours.reserve(vertices);
    uvs[0].reserve(vertices);
    for (int j = 0; j < ny; ++j)
    {
        const float v = static_cast<float>(j) / static_cast<float>(ny - 1);
        for (int i = 0; i < nx; ++i)
        {
            const float u = static_cast<float>(i) / static_cast<float>(nx - 1);
            positions.emplace_back(x0 + u * (x1 - x0), y0 + v * (y1 - y0), 0.0f);
            uvs[0].emplace_back(u, v);
            normals.emplace_back(0.0f, 0.0f, -1.0f);
            colours.emplace_back(1.0f, 1.0f, 1.0f, 1.0f);
        }
    }

    indices.reserve(static_cast<size_t>(nx - 1) * static_cast<size_t>(ny - 1) * 6);
    for (int j = 1; j < ny; ++j)
    {
        for (int i = 0; i < nx - 1; ++i)
        {
            // In a 3 by 2 grid the first cell has a = 0, b = 3, c = 4, d = 1, giving triangles 0 3
            // 4 and 4 1 0 along a shared diagonal. The casts hold only while every vertex number
            // fits in 16 bits.
            const auto a = static_cast<uint16_t>((j - 1) * nx + i);
            const auto b = static_cast<uint16_t>(j * nx + i);
            const auto c = static_cast<uint16_t>(j * nx + i + 1);
            const auto d = static_cast<uint16_t>((j - 1) * nx + i + 1);
            indices.insert(indices.end(), {a, b, c, c, d, a});
        }
    }
}

// Draws straight from the mesh's own arrays. Positions are required; colours, normals and each uv
// set are used only when they cover every vertex, since GL would otherwise read past their end.
void CGridMesh::Draw()
{
    // Tested before the recording, so a mesh that draws nothing does not mark it unrepeatable.
    if (positions.empty() || (material && material->IsNullStyle()))
        return;
    // Not written down: a picture kept of it would never be known stale.
    if (CDrawRecording* recording = CDrawRecording::Current())
    {
        recording->SetUnrepeatable();
        return;
    }
    const size_t vertices = positions.size();

    CGraphics* graphics = CGraphics::Get();
    graphics->SetMaterial(material.Get());

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Replaces the current modelview matrix instead of multiplying it, so the mesh's matrix must
    // already contain the view.
    glLoadMatrixf(matrix.m);

    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());

    const bool coloured = colours.size() >= vertices;
    if (coloured)
    {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, colours.data());
    }
    else
    {
        // Not whatever colour an earlier draw left behind.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }

    const bool normalArray = normals.size() >= vertices && vertices > 1;
    if (normalArray)
    {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, normals.data());
    }
    else
    {
        // A normal list too short for the mesh lends its first entry to all vertices.
        const Vector3<float> n = normals.empty() ? Vector3<float>(0.0f, 0.0f, -1.0f) : normals[0];
        glNormal3f(n.x, n.y, n.z);
    }

    // Only units the GL has get coordinates.
    const size_t units = std::min(uvs.size(), std::max<size_t>(graphics->GetUnitCount(), 1));
    for (size_t unit = 0; unit < units; ++unit)
    {
        if (uvs[unit].size() < vertices)
            continue;
        glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, uvs[unit].data());
    }

    CScreenFootprint::Note(&positions[0].x, 3, sizeof(Vector3<float>) / sizeof(float),
                           indices.empty() ? nullptr : indices.data(), indices.empty() ? vertices : indices.size(),
                           indices.empty() ? GL_TRIANGLE_FAN : GL_TRIANGLES);
    if (indices.empty())
        glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(vertices));
    else
        DrawTrianglesInBatches();
    CGraphics::HandOver();

    for (size_t unit = 0; unit < units; ++unit)
    {
        // Must match the test made when enabling, so that the same units are switched off again.
        if (uvs[unit].size() < vertices)
            continue;
        glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // Later texture coordinate calls that choose no unit act on the one selected last.
    glClientActiveTexture(GL_TEXTURE0);
    if (coloured)
        glDisableClientState(GL_COLOR_ARRAY);
    if (normalArray)
        glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
}

void CGridMesh::DrawTrianglesInBatches() const
{
    // A multiple of three, so no triangle is split between calls: 40,000 triangles make 120,000
    // indices, drawn as 19 batches of 6,144 and one of 3,264.
    const size_t batch = 3 * kTrianglesPerBatch;
    for (size_t first = 0; first < indices.size(); first += batch)
    {
        if (first > 0)
            glFlush();
        const size_t count = std::min(batch, indices.size() - first);
        // Only the index pointer moves on; the indices still count from the start of the vertex
        // arrays.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, indices.data() + first);
    }
}
