// Quad batches against a real GL: the arrays a batch hands to GL (corners,
// uvs, colours, indices), what it draws (colours, texture coordinates, its
// transform), and the size limit of its 16-bit indices.
#include "MaterialFixture.h"

#include "Core/XmlNode.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/QuadList.h"
#include "Graphics/View.h"

#include <vector>

namespace
{
class QuadListTest : public CMaterialFixture
{
protected:
    // An opaque, untextured material.
    static CRefPtr<CMaterial> Opaque()
    {
        CRefPtr<CMaterial> material = CMaterial::Create();
        material->SetBlend(GL_ONE, GL_ZERO);
        return material;
    }

    static void Draw(CQuadList& batch)
    {
        CView screen = CView::PushScreen();
        batch.Draw();
    }
};

const Vector4<float> kRed(1.0f, 0.0f, 0.0f, 1.0f);
const Vector4<float> kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const Vector4<float> kBlue(0.0f, 0.0f, 1.0f, 1.0f);
const Vector4<float> kFull(0.0f, 0.0f, 1.0f, 1.0f);
} // namespace

TEST_F(QuadListTest, DefaultBatchIsCompletedOnItsFirstDraw)
{
    CQuadList batch;
    EXPECT_TRUE(batch.IsDirty());
    EXPECT_EQ(batch.GetQuadCount(), 0);
    EXPECT_EQ(batch.translation, Vector3<float>(0.0f, 0.0f, 1.0f));
    ClearScreen(0x000000);
    Draw(batch);
    EXPECT_FALSE(batch.IsDirty());
    ASSERT_EQ(batch.GetQuadCount(), 1);
    EXPECT_EQ(batch.GetQuadRect(0), Vector4<float>());
    ASSERT_EQ(batch.GetUVArrayCount(), 1u);
    EXPECT_EQ(batch.GetQuadUVRect(0, 0), kFull);
    EXPECT_EQ(batch.GetColours(), std::vector<Vector4<float>>(4, Vector4<float>::One));
    EXPECT_TRUE(batch.GetIndices().empty());

    // Corner order and read-back; the index pattern of two quads.
    CQuadList two;
    EXPECT_EQ(two.SetQuadRect(1, Vector4<float>(1.0f, 2.0f, 3.0f, 4.0f)), 7);
    EXPECT_EQ(two.GetPositions()[4], Vector3<float>(1.0f, 4.0f, 0.0f));
    EXPECT_EQ(two.GetPositions()[6], Vector3<float>(3.0f, 2.0f, 0.0f));
    EXPECT_EQ(two.GetQuadRect(1), Vector4<float>(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(two.GetQuadRect(0), Vector4<float>());
    EXPECT_EQ(two.GetQuadRect(2), Vector4<float>());
    EXPECT_EQ(two.GetQuadRect(-1), Vector4<float>());
    two.Prepare();
    EXPECT_EQ(two.GetIndices(), (std::vector<uint16_t>{0, 1, 2, 3, 0, 2, 4, 5, 6, 7, 4, 6}));

    // A transform moves the corners in place; a quad beyond the end is made.
    Matrix3 move;
    move.SetTranslation(Vector2<float>(10.0f, 20.0f));
    two.TransformQuad(1, move);
    EXPECT_EQ(two.GetQuadRect(1), Vector4<float>(11.0f, 22.0f, 13.0f, 24.0f));
    EXPECT_FALSE(two.IsDirty()); // moving existing corners needs no reconciling
    two.TransformQuad(2, move);
    EXPECT_EQ(two.GetQuadCount(), 3);
    EXPECT_EQ(two.GetQuadRect(2), Vector4<float>(10.0f, 20.0f, 10.0f, 20.0f));
    EXPECT_TRUE(two.IsDirty());
}

TEST_F(QuadListTest, ColoursAndUVsAreKeptOnlyWhereNeeded)
{
    CQuadList batch;
    for (int i = 0; i < 3; ++i)
        batch.AddQuadSimple(Vector4<float>(float(i), 0.0f, float(i) + 1.0f, 1.0f), kFull, kRed);
    EXPECT_TRUE(batch.GetColours().empty());
    EXPECT_EQ(batch.GetQuadColour(2), kRed);

    batch.AddQuadSimple(Vector4<float>(3.0f, 0.0f, 4.0f, 1.0f), kFull, kGreen);
    ASSERT_EQ(batch.GetColours().size(), 16u);
    EXPECT_EQ(batch.GetQuadColour(0), kRed);
    EXPECT_EQ(batch.GetQuadColour(3), kGreen);
    EXPECT_EQ(batch.GetQuadColour(4), Vector4<float>());
    EXPECT_EQ(batch.GetColour(), kGreen);
    batch.SetQuadColourAt(1, kBlue);
    EXPECT_EQ(batch.GetQuadColour(1), kBlue);
    EXPECT_EQ(batch.GetQuadColour(2), kRed);
    batch.SetColour(kBlue);
    EXPECT_TRUE(batch.GetColours().empty());

    // A unit the GL lacks is ignored, though the batch counts as changed.
    batch.Prepare();
    const int units = static_cast<int>(graphics->GetUnitCount());
    batch.SetQuadUVs(0, units, Vector4<float>(0.5f, 0.5f, 1.0f, 1.0f));
    EXPECT_TRUE(batch.IsDirty());
    EXPECT_EQ(batch.GetUVArrayCount(), 1u);
    EXPECT_EQ(batch.GetQuadUVRect(0, units), Vector4<float>());

    // Every stage of the material gets coordinates for every vertex.
    if (units >= 2)
    {
        CRefPtr<CMaterial> twoStages = CMaterial::Create();
        twoStages->SetFilter(1, 2);
        batch.SetMaterial(twoStages.Get());
        batch.SetQuadUVs(1, 0, Vector4<float>(0.25f, 0.25f, 0.5f, 0.5f));
        batch.Prepare();
        ASSERT_EQ(batch.GetUVArrayCount(), 2u);
        EXPECT_EQ(batch.GetUVs(1).size(), 16u);
        EXPECT_EQ(batch.GetQuadUVRect(3, 1), kFull);
        EXPECT_EQ(batch.GetQuadUVRect(1, 0), Vector4<float>(0.25f, 0.25f, 0.5f, 0.5f));
    }

    // A copy shares the material and owns its arrays.
    CRefPtr<CMaterial> material = Opaque();
    batch.SetMaterial(material.Get());
    const int count = material->RefCount();
    {
        CQuadList copy = batch;
        EXPECT_EQ(material->RefCount(), count + 1);
        copy.SetQuadRect(0, Vector4<float>(9.0f, 9.0f, 9.0f, 9.0f));
        EXPECT_NE(batch.GetQuadRect(0), copy.GetQuadRect(0));
    }
    EXPECT_EQ(material->RefCount(), count);
}

TEST_F(QuadListTest, DrawsColoursTextureCoordinatesAndTransform)
{
    // 32 x 32 texels in quarters, rows top first: red, green / blue, white.
    // Drawn at 32 x 32 pixels each texel lands on one pixel; the stretched
    // quarters are uniform, so magnifying them samples only their colour.
    std::vector<uint32_t> quarters;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            quarters.push_back(y < 16 ? (x < 16 ? 0xff0000ffu : 0x00ff00ffu) : (x < 16 ? 0x0000ffffu : 0xffffffffu));
    WriteTexture("quarters", 32, 32, quarters);
    WriteMaterials(R"(<materials><quarters texture="quarters" filter="point" mipmap="false" clamp="clamp"
                       blend-src="one" blend-dst="zero"/></materials>)");
    CRefPtr<CMaterial> textured = CMaterialSet::Get()->FindMaterial("quarters");

    // Texture coordinates: the whole image, then a single texel stretched.
    CQuadList batch;
    batch.SetMaterial(textured.Get());
    batch.translation = Vector3<float>(0.0f, 0.0f, 0.0f);
    batch.AddQuadSimple(Vector4<float>(0.0f, 0.0f, 32.0f, 32.0f), kFull, Vector4<float>::One);
    batch.AddQuadSimple(Vector4<float>(32.0f, 0.0f, 64.0f, 32.0f), Vector4<float>(0.5f, 0.5f, 1.0f, 1.0f),
                        Vector4<float>::One);
    // Colours modulate the texel: a white texel in green.
    batch.AddQuadSimple(Vector4<float>(32.0f, 32.0f, 64.0f, 64.0f), Vector4<float>(0.5f, 0.5f, 1.0f, 1.0f), kGreen);
    ClearScreen(0x000000);
    Draw(batch);
    EXPECT_EQ(Pixel(8, 8), 0xff000000u);   // top left texel
    EXPECT_EQ(Pixel(24, 8), 0x00ff0000u);  // top right
    EXPECT_EQ(Pixel(8, 24), 0x0000ff00u);  // bottom left
    EXPECT_EQ(Pixel(24, 24), 0xffffff00u); // bottom right
    EXPECT_EQ(Pixel(40, 8), 0xffffff00u);
    EXPECT_EQ(Pixel(56, 24), 0xffffff00u);
    EXPECT_EQ(Pixel(48, 48), 0x00ff0000u);
    EXPECT_EQ(Pixel(8, 48), 0u);

    // The transform: scale, then rotation, then translation. A 4 x 2 quad
    // scaled by (2, 4) is 8 x 8, turned a quarter it covers -8..0 in x.
    CRefPtr<CMaterial> opaque = Opaque();
    CQuadList moved(Vector2<float>(40.0f, 40.0f), Vector4<float>(0.0f, 0.0f, 4.0f, 2.0f), opaque.Get(), kBlue, kFull,
                    90.0f);
    moved.translation.z = 0.0f;
    moved.scale = Vector2<float>(2.0f, 4.0f);
    ClearScreen(0x000000);
    Draw(moved);
    EXPECT_EQ(Pixel(36, 44), 0x0000ff00u);
    EXPECT_EQ(Pixel(44, 44), 0u);
    EXPECT_EQ(Pixel(36, 36), 0u);

    // A zero scale or a "null" material draws nothing and reconciles nothing.
    CQuadList hidden(Vector2<float>(0.0f, 0.0f), Vector4<float>(0.0f, 0.0f, 32.0f, 32.0f), opaque.Get(), kRed, kFull,
                     0.0f);
    hidden.scale = Vector2<float>(0.0f, 0.0f);
    CQuadList nothing = hidden;
    nothing.scale = Vector2<float>(1.0f, 1.0f);
    CXmlHandle element;
    ASSERT_TRUE(CXmlNode::ParseText(element, "<n style=\"null\"/>", false));
    CRefPtr<CMaterial> null = CMaterial::CreateFromElement(*element.Root());
    nothing.SetMaterial(null.Get());
    ClearScreen(0x000000);
    Draw(hidden);
    Draw(nothing);
    EXPECT_EQ(Pixel(8, 8), 0u);
    EXPECT_TRUE(hidden.IsDirty());
    EXPECT_TRUE(nothing.IsDirty());
}

TEST_F(QuadListTest, ShrinkingKeepsIndicesWithinTheQuads)
{
    CRefPtr<CMaterial> opaque = Opaque();
    CQuadList batch;
    batch.SetMaterial(opaque.Get());
    batch.translation = Vector3<float>(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 3; ++i)
        batch.AddQuadSimple(Vector4<float>(20.0f * float(i), 0.0f, 20.0f * float(i) + 16.0f, 16.0f), kFull, kRed);
    ClearScreen(0x000000);
    Draw(batch);
    EXPECT_EQ(Pixel(48, 8), 0xff000000u);
    ASSERT_EQ(batch.GetIndices().size(), 18u);

    batch.SetQuadCount(2);
    EXPECT_EQ(batch.GetQuadCount(), 2);
    EXPECT_EQ(batch.GetIndices().size(), 12u);
    ClearScreen(0x000000);
    Draw(batch);
    EXPECT_EQ(Pixel(28, 8), 0xff000000u);
    EXPECT_EQ(Pixel(48, 8), 0u);

    batch.SetQuadCount(1);
    EXPECT_TRUE(batch.GetIndices().empty());
    ClearScreen(0x000000);
    Draw(batch);
    EXPECT_EQ(Pixel(8, 8), 0xff000000u);
    EXPECT_EQ(Pixel(28, 8), 0u);

    // Growing appends (-1, -1, 1, 1) quads of full uvs in white.
    batch.SetQuadCount(3);
    EXPECT_EQ(batch.GetQuadRect(2), Vector4<float>(-1.0f, -1.0f, 1.0f, 1.0f));
    EXPECT_EQ(batch.GetQuadUVRect(2, 0), kFull);
    EXPECT_EQ(batch.GetQuadColour(2), Vector4<float>::One);
    EXPECT_EQ(batch.GetQuadColour(0), kRed);
    batch.Prepare();
    EXPECT_EQ(batch.GetIndices().size(), 18u);

    // Cleared and refilled with fewer quads: only those draw.
    batch.Clear();
    EXPECT_EQ(batch.GetMaterial(), nullptr);
    EXPECT_EQ(batch.translation, Vector3<float>(0.0f, 0.0f, 0.0f));
    batch.SetMaterial(opaque.Get());
    batch.AddQuadSimple(Vector4<float>(40.0f, 40.0f, 56.0f, 56.0f), kFull, kBlue);
    ClearScreen(0x000000);
    Draw(batch);
    EXPECT_EQ(Pixel(48, 48), 0x0000ff00u);
    EXPECT_EQ(Pixel(8, 8), 0u);
}

TEST_F(QuadListTest, HoldsAtMostTheQuadsItsIndicesReach)
{
    CRefPtr<CMaterial> opaque = Opaque();
    CQuadList batch;
    batch.SetMaterial(opaque.Get());
    batch.translation = Vector3<float>(0.0f, 0.0f, 0.0f);
    batch.Reserve(CQuadList::kMaxQuads);
    // Every quad is empty except the last, which covers the bottom right.
    for (int i = 0; i < CQuadList::kMaxQuads - 1; ++i)
        batch.AddQuadSimple(Vector4<float>(), kFull, kRed);
    batch.AddQuadSimple(Vector4<float>(32.0f, 32.0f, 64.0f, 64.0f), kFull, kGreen);
    EXPECT_EQ(batch.GetQuadCount(), CQuadList::kMaxQuads);

    // Beyond the limit nothing is added, whichever way it is asked for.
    batch.AddQuadSimple(Vector4<float>(0.0f, 0.0f, 32.0f, 32.0f), kFull, kBlue);
    EXPECT_EQ(batch.SetQuadRect(CQuadList::kMaxQuads, Vector4<float>(0.0f, 0.0f, 32.0f, 32.0f)), -1);
    batch.TransformQuad(CQuadList::kMaxQuads, Matrix3());
    batch.SetQuadColourAt(CQuadList::kMaxQuads, kBlue);
    batch.SetQuadUVs(CQuadList::kMaxQuads, 0, kFull);
    batch.SetQuadCount(CQuadList::kMaxQuads + 1);
    EXPECT_EQ(batch.GetQuadCount(), CQuadList::kMaxQuads);
    EXPECT_EQ(batch.GetColours().size(), 4u * CQuadList::kMaxQuads);

    ClearScreen(0x000000);
    Draw(batch);
    EXPECT_EQ(batch.GetIndices().size(), 6u * CQuadList::kMaxQuads);
    EXPECT_EQ(batch.GetIndices().back(), 65534);
    EXPECT_EQ(Pixel(48, 48), 0x00ff0000u); // the last quad, at vertex 65535
    EXPECT_EQ(Pixel(8, 8), 0u);            // nothing wrapped round to the first
}
