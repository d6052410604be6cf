// Draw recordings against a real GL: drawing while one is current writes
// numbers and leaves the screen alone, the same drawing writes the same
// numbers, any change writes others, and a picture drawn meanwhile is drawn
// for real and makes the recording unrepeatable.
#include "MaterialFixture.h"

#include "Graphics/DrawRecording.h"
#include "Graphics/Graphics.h"
#include "Graphics/GridMesh.h"
#include "Graphics/Material.h"
#include "Graphics/QuadList.h"
#include "Graphics/RenderScope.h"
#include "Graphics/View.h"

#include <GLES/gl.h>

#include <vector>

namespace
{
class DrawRecordingTest : public CMaterialFixture
{
protected:
    void SetUp() override
    {
        CMaterialFixture::SetUp();
        m_opaque = CMaterial::Create();
        m_opaque->SetBlend(GL_ONE, GL_ZERO);
        m_quad = CQuadList(Vector2<float>(0.0f, 0.0f), Vector4<float>(8.0f, 8.0f, 40.0f, 40.0f), m_opaque.Get(),
                           Vector4<float>(1.0f, 0.0f, 0.0f, 1.0f), Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
    }

    // What drawing the quad, changed by `apply` (which may also move the
    // matrix), records in a pixel view, and where the recording says it
    // lands (`box`, when `boxed`); the quad and the matrix are as they were
    // afterwards.
    std::vector<float> RecordChanged(void (*apply)(CQuadList&), Vector4<float>* box = nullptr, bool* boxed = nullptr)
    {
        const CQuadList kept = m_quad;
        CView screen = CView::PushScreen();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        apply(m_quad);
        std::vector<float> values;
        {
            CDrawRecording recording;
            m_quad.Draw();
            values = recording.GetValues();
            Vector4<float> landed;
            const bool known = recording.GetExtent(landed);
            if (box)
                *box = landed;
            if (boxed)
                *boxed = known;
        }
        glPopMatrix();
        m_quad = kept;
        return values;
    }

    // What drawing the quad in a pixel view records.
    std::vector<float> Record()
    {
        CView screen = CView::PushScreen();
        CDrawRecording recording;
        m_quad.Draw();
        EXPECT_FALSE(recording.IsUnrepeatable());
        return recording.GetValues();
    }

    CRefPtr<CMaterial> m_opaque;
    CQuadList m_quad;
};
} // namespace

TEST_F(DrawRecordingTest, WritesWhatItWouldDrawAndDrawsNothing)
{
    ClearScreen(0x000000);
    const std::vector<float> first = Record();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(Pixel(20, 20), 0u);
    EXPECT_EQ(CDrawRecording::Current(), nullptr);

    {
        CView screen = CView::PushScreen();
        CDrawRecording again;
        m_quad.Draw();
        EXPECT_TRUE(again.SameAs(first));
    }
    // Each thing the draw reads tells: where, how coloured, what material,
    // and the matrix it starts from.
    struct Change
    {
        const char* what;
        void (*apply)(CQuadList&);
    };
    const Change changes[] = {
        {"moved", [](CQuadList& q) { q.translation.x = 1.0f; }},
        {"recoloured", [](CQuadList& q) { q.SetColour(Vector4<float>(0.0f, 1.0f, 0.0f, 1.0f)); }},
        {"another material", [](CQuadList& q) { q.SetMaterial(CMaterial::Create().Get()); }},
        {"under a moved matrix", [](CQuadList&) { glTranslatef(0.5f, 0.0f, 0.0f); }},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        EXPECT_FALSE(CDrawRecording::Same(RecordChanged(change.apply), first));
    }

    // Nested: the inner one takes the drawing, the outer one is current again after.
    CDrawRecording outer;
    {
        CDrawRecording inner;
        EXPECT_EQ(CDrawRecording::Current(), &inner);
    }
    EXPECT_EQ(CDrawRecording::Current(), &outer);
}

TEST_F(DrawRecordingTest, APictureDrawnMeanwhileIsDrawnForRealAndCannotBeRepeated)
{
    CRefPtr<CTexture> target = CTexture::Create("_recorded");
    target->SetKind(CTexture::kProgram);
    target->SetCompressMode(CTexture::kCompressNever);
    target->SetFormat(GL_RGBA, false);
    target->SetSize(Vector2<int>(16, 16));

    CDrawRecording recording;
    {
        CRenderScope scope(target.Get(), Vector4<float>(0.0f, 0.0f, 16.0f, 16.0f));
        ASSERT_TRUE(scope.IsBound());
        EXPECT_EQ(CDrawRecording::Current(), nullptr);
        CGraphics::Get()->ClearColour(Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f));
        GLubyte rgba[4] = {};
        glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        EXPECT_EQ(rgba[2], 255);
    }
    EXPECT_EQ(CDrawRecording::Current(), &recording);
    EXPECT_TRUE(recording.IsUnrepeatable());
    EXPECT_FALSE(recording.SameAs(recording.GetValues()));
    target->ReleaseGL();
}

TEST_F(DrawRecordingTest, DrawingItCannotWriteDownMakesItUnrepeatable)
{
    ClearScreen(0x000000);
    CView screen = CView::PushScreen();
    CDrawRecording recording;
    CGridMesh mesh;
    mesh.material = m_opaque;
    mesh.positions = {Vector3<float>(0, 0, 0), Vector3<float>(64, 0, 0), Vector3<float>(64, 64, 0),
                      Vector3<float>(0, 64, 0)};
    mesh.Draw();
    EXPECT_TRUE(recording.IsUnrepeatable());
    // A clear of the screen is not done while recording either.
    CGraphics::Get()->Clear(Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
    EXPECT_EQ(Pixel(32, 32), 0u);
}

TEST_F(DrawRecordingTest, KnowsWhereWhatItRecordedWouldLand)
{
    // The quad spans 8..40 on both axes about its origin; its placement and
    // the matrix it is drawn under carry that box.
    struct Case
    {
        const char* what;
        void (*apply)(CQuadList&);
        Vector4<float> box;
    };
    const Case cases[] = {
        {"as it is", [](CQuadList&) {}, Vector4<float>(8.0f, 8.0f, 40.0f, 40.0f)},
        {"moved", [](CQuadList& q) { q.translation = Vector3<float>(5.0f, -3.0f, 0.0f); },
         Vector4<float>(13.0f, 5.0f, 45.0f, 37.0f)},
        {"halved", [](CQuadList& q) { q.scale = Vector2<float>(0.5f, 0.5f); }, Vector4<float>(4.0f, 4.0f, 20.0f, 20.0f)},
        {"turned a quarter", [](CQuadList& q) { q.rotation = 90.0f; }, Vector4<float>(-40.0f, 8.0f, -8.0f, 40.0f)},
        {"under a moved matrix", [](CQuadList&) { glTranslatef(2.0f, 1.0f, 0.0f); },
         Vector4<float>(10.0f, 9.0f, 42.0f, 41.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Vector4<float> box;
        bool boxed = false;
        RecordChanged(c.apply, &box, &boxed);
        ASSERT_TRUE(boxed);
        EXPECT_NEAR(box.x, c.box.x, 1e-4f);
        EXPECT_NEAR(box.y, c.box.y, 1e-4f);
        EXPECT_NEAR(box.z, c.box.z, 1e-4f);
        EXPECT_NEAR(box.w, c.box.w, 1e-4f);
    }

    // Two draws: the box around both; one of them through another view, and
    // its units are not the first one's.
    CView screen = CView::PushScreen();
    CDrawRecording recording;
    Vector4<float> box;
    EXPECT_FALSE(recording.GetExtent(box));
    m_quad.Draw();
    m_quad.translation = Vector3<float>(100.0f, 0.0f, 0.0f);
    m_quad.Draw();
    ASSERT_TRUE(recording.GetExtent(box));
    EXPECT_EQ(box, Vector4<float>(8.0f, 8.0f, 140.0f, 40.0f));
    {
        CView other = CView::PushOrthoDefault(Vector4<float>(0.0f, 0.0f, 8.0f, 8.0f));
        m_quad.Draw();
    }
    EXPECT_FALSE(recording.GetExtent(box));
}

TEST_F(DrawRecordingTest, TellsWhereTwoRecordingsOfTheSameDrawingsDiffer)
{
    // Three quads in a row; the second one changed, the last left out, or
    // a fourth added: placed where the drawings differ, at both.
    const auto record = [this](float secondAt, int count, std::vector<CDrawRecording::Piece>& pieces) {
        CView screen = CView::PushScreen();
        CDrawRecording recording;
        for (int i = 0; i < count; ++i)
        {
            m_quad.translation = Vector3<float>(i == 1 ? secondAt : 100.0f * static_cast<float>(i), 0.0f, 0.0f);
            m_quad.Draw();
        }
        m_quad.translation = Vector3<float>(0.0f, 0.0f, 0.0f);
        pieces = recording.GetPieces();
        return recording.GetValues();
    };
    std::vector<CDrawRecording::Piece> kept, other;
    const std::vector<float> was = record(100.0f, 3, kept);
    ASSERT_EQ(kept.size(), 3u);
    Vector4<float> box;
    ASSERT_TRUE(CDrawRecording::Difference(was, kept, record(100.0f, 3, other), other, box));
    EXPECT_GT(box.x, box.z);
    ASSERT_TRUE(CDrawRecording::Difference(was, kept, record(110.0f, 3, other), other, box));
    EXPECT_EQ(box, Vector4<float>(108.0f, 8.0f, 150.0f, 40.0f));
    // One left out or one added: where that one lies.
    ASSERT_TRUE(CDrawRecording::Difference(was, kept, record(100.0f, 2, other), other, box));
    EXPECT_EQ(box, Vector4<float>(208.0f, 8.0f, 240.0f, 40.0f));
    ASSERT_TRUE(CDrawRecording::Difference(was, kept, record(100.0f, 4, other), other, box));
    EXPECT_EQ(box, Vector4<float>(308.0f, 8.0f, 340.0f, 40.0f));
    // Changed and one more.
    ASSERT_TRUE(CDrawRecording::Difference(was, kept, record(110.0f, 4, other), other, box));
    EXPECT_EQ(box, Vector4<float>(108.0f, 8.0f, 340.0f, 40.0f));
    // A number that belongs to no drawing (a depth clear after the last).
    std::vector<float> cleared = was;
    cleared.push_back(0.0f);
    std::vector<float> clearedElsewhere = was;
    clearedElsewhere.push_back(1.0f);
    EXPECT_FALSE(CDrawRecording::Difference(cleared, kept, clearedElsewhere, kept, box));
}
