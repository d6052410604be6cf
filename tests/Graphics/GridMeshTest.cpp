// The grid mesh: the grid's vertices, coordinates and triangles, the cap on
// its size, and a real draw through its own matrix read back from the GL.
#include "MaterialFixture.h"

#include "Graphics/GridMesh.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/View.h"

#include <algorithm>

TEST(GridMesh, BuildsRowsOfVerticesAndTwoTrianglesACell)
{
    CGridMesh mesh;
    EXPECT_TRUE(mesh.positions.empty());
    EXPECT_TRUE(mesh.uvs.empty());
    EXPECT_EQ(mesh.matrix.m[0], 1.0f);

    mesh.Build(10.0f, 20.0f, 30.0f, 60.0f, 3, 2);
    ASSERT_EQ(mesh.positions.size(), 6u);
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 3, 4, 4, 1, 0, 1, 4, 5, 5, 2, 1}));
    EXPECT_EQ(mesh.positions[0], Vector3<float>(10, 20, 0));
    EXPECT_EQ(mesh.positions[1], Vector3<float>(20, 20, 0));
    EXPECT_EQ(mesh.positions[5], Vector3<float>(30, 60, 0));
    ASSERT_EQ(mesh.uvs.size(), 1u);
    EXPECT_EQ(mesh.uvs[0][4], Vector2<float>(0.5f, 1.0f));
    EXPECT_EQ(mesh.normals[3], Vector3<float>(0, 0, -1));
    EXPECT_EQ(mesh.colours[2], Vector4<float>(1, 1, 1, 1));

    // A rebuild replaces everything, extra coordinate sets included.
    mesh.uvs.resize(3);
    mesh.Build(0, 0, 1, 1, 2, 2);
    EXPECT_EQ(mesh.positions.size(), 4u);
    EXPECT_EQ(mesh.indices.size(), 6u);
    EXPECT_EQ(mesh.uvs.size(), 1u);
}

TEST(GridMesh, NeverHoldsMoreVerticesThanItsIndicesReach)
{
    const struct
    {
        int nx, ny;
    } cases[] = {{1000, 1000}, {100000, 2}, {2, 70000}, {256, 256}, {257, 256}, {0, -5}, {65536, 1}};
    for (const auto& c : cases)
    {
        CGridMesh mesh;
        mesh.Build(0, 0, 100, 100, c.nx, c.ny);
        ASSERT_GE(mesh.positions.size(), 4u) << c.nx << "x" << c.ny;
        EXPECT_LE(mesh.positions.size(), static_cast<size_t>(CGridMesh::kMaxVertices)) << c.nx << "x" << c.ny;
        ASSERT_FALSE(mesh.indices.empty()) << c.nx << "x" << c.ny;
        EXPECT_LT(*std::max_element(mesh.indices.begin(), mesh.indices.end()), mesh.positions.size());
        // Still a whole grid over the whole rectangle.
        EXPECT_EQ(mesh.positions.back(), Vector3<float>(100, 100, 0));
        EXPECT_EQ(mesh.uvs[0].size(), mesh.positions.size());
    }
    CGridMesh exact;
    exact.Build(0, 0, 1, 1, 256, 256);
    EXPECT_EQ(exact.positions.size(), 65536u);
}

namespace
{
class GridMeshDraw : public CMaterialFixture
{
};
} // namespace

TEST_F(GridMeshDraw, DrawsThroughItsOwnMatrixWithTheDefaultMaterial)
{
    CView screen = CView::PushScreen();
    ClearScreen(0x000000);
    CGridMesh mesh;
    mesh.Build(0, 0, 16, 16, 3, 3);
    for (Vector4<float>& colour : mesh.colours)
        colour = Vector4<float>(0, 1, 0, 1);
    // The matrix replaces the model-view matrix: a translation set before
    // the draw plays no part.
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(40, 40, 0);
    mesh.matrix.SetTranslation(Vector3<float>(8, 4, 0));
    mesh.Draw();
    EXPECT_EQ(Pixel(10, 6), 0x00ff0000u);
    EXPECT_EQ(Pixel(23, 19), 0x00ff0000u);
    EXPECT_EQ(Pixel(6, 6), 0u);
    EXPECT_EQ(Pixel(26, 6), 0u);
    EXPECT_EQ(Pixel(45, 45), 0u);

    // Arrays short of the vertices are left out rather than read past:
    // the mesh draws white; a null-style material draws nothing.
    ClearScreen(0x000000);
    mesh.colours.resize(2);
    mesh.uvs.emplace_back(1);
    mesh.Draw();
    EXPECT_EQ(Pixel(10, 6), 0xffffff00u);
    ClearScreen(0x000000);
    WriteMaterials("<materials><nothing style=\"null\" /></materials>");
    mesh.material = CMaterialSet::Get()->FindMaterial("nothing");
    mesh.Draw();
    EXPECT_EQ(Pixel(10, 6), 0u);
}

TEST_F(GridMeshDraw, AFineGridIsDrawnWhole)
{
    // More triangles than the rasteriser is handed at once: every cell is
    // drawn, the last ones past the final full batch included, and a
    // triangle's three indices never go to two different batches.
    CView screen = CView::PushScreen();
    for (const int side : {65, 72})
    {
        ClearScreen(0x000000);
        CGridMesh mesh;
        mesh.Build(0, 0, CGlTestContext::kWidth, CGlTestContext::kHeight, side, side);
        ASSERT_GT(mesh.indices.size() / 3, 4096u);
        for (Vector4<float>& colour : mesh.colours)
            colour = Vector4<float>(0, 1, 0, 1);
        mesh.Draw();
        int missed = 0;
        for (int y = 0; y < CGlTestContext::kHeight; ++y)
            for (int x = 0; x < CGlTestContext::kWidth; ++x)
                missed += Pixel(x, y) != 0x00ff0000u;
        EXPECT_EQ(missed, 0) << side << " by " << side;
    }
}
