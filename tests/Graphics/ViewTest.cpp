// Views and the letterbox against the real context: GL viewport and matrices
// read back, and letterboxed, turned drawing read back pixel by pixel.
#include "GlTestContext.h"

#include "Core/Rules.h"
#include "Graphics/Display.h"
#include "Graphics/View.h"

#include <cstring>
#include <memory>

namespace
{
Vector4<int> GlViewport()
{
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    return Vector4<int>(v[0], v[1], v[2], v[3]);
}

void GlProjection(GLfloat m[16])
{
    glGetFloatv(GL_PROJECTION_MATRIX, m);
}

// Leaves the display as the rest of the process expects it.
class ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_GL();
        CDisplay::SetWindowSize(Vector2<int>(CGlTestContext::kWidth, CGlTestContext::kHeight));
        CDisplay::SetOrientation(0.0f);
        CGraphics::Get()->BindFramebuffer(0);
        CGraphics::Get()->ResetStateCache();
    }
    void TearDown() override
    {
        CDisplay::SetWindowSize(Vector2<int>(CGlTestContext::kWidth, CGlTestContext::kHeight));
        CDisplay::SetOrientation(0.0f);
        CGlTestContext::Resize(CGlTestContext::kWidth, CGlTestContext::kHeight);
    }
};
}

TEST(ViewLetterbox, Cases)
{
    const Vector4<float> portrait(0, 0, 320, 480);
    const Vector4<float> untouched(7, 7, 7, 7);
    struct Case
    {
        const char* name;
        Vector2<int> size;
        float minAspect, maxAspect;
        Vector4<float> critical;
        Vector4<int> viewport;
        Vector4<float> view;
    };
    const Case cases[] = {
        // 4:3 below the smallest aspect: bars above and below.
        {"4:3 under 1.5", {1024, 768}, 1.5f, 2.0f, {0, 0, 1500, 1000}, {0, 43, 1024, 683},
         {0, (1000 - 1500 * 683 / 1024.0f) / 2, 1500, 1500 * 683 / 1024.0f}},
        // Between the limits: the whole screen, the critical view heightened.
        {"portrait between", {300, 500}, 0.5f, 0.75f, portrait, {0, 0, 300, 500},
         {0, (480 - 320 / 0.6f) / 2, 320, 320 / 0.6f}},
        // Wider than the largest aspect: bars left and right, view widened.
        {"wide", {200, 100}, 0.5f, 0.75f, portrait, {63, 0, 75, 100}, {-20, 0, 360, 480}},
        // Narrower than the smallest aspect: bars above and below.
        {"narrow", {100, 300}, 0.5f, 0.75f, portrait, {0, 50, 100, 200}, {0, -80, 320, 640}},
        {"zero size", {0, 480}, 0.5f, 0.75f, portrait, {0, 0, 0, 480}, untouched},
        // Limits the rules do not give are no limits (no zero-wide viewport).
        {"no limits", {200, 100}, 0.0f, 0.0f, portrait, {0, 0, 200, 100}, {-320, 0, 960, 480}},
        // A critical view of no size cannot be fitted.
        {"no critical", {200, 100}, 0.5f, 0.75f, {0, 0, 0, 0}, {63, 0, 75, 100}, untouched},
    };
    for (const Case& c : cases)
    {
        Vector4<int> viewport(-1, -1, -1, -1);
        Vector4<float> view = untouched;
        CView::ComputeLetterbox(c.size, c.minAspect, c.maxAspect, c.critical, viewport, view);
        EXPECT_EQ(viewport, c.viewport) << c.name;
        EXPECT_NEAR(view.x, c.view.x, 1e-3f) << c.name;
        EXPECT_NEAR(view.y, c.view.y, 1e-3f) << c.name;
        EXPECT_NEAR(view.z, c.view.z, 1e-3f) << c.name;
        EXPECT_NEAR(view.w, c.view.w, 1e-2f) << c.name;
    }
}

TEST_F(ViewTest, TurnedViewportAndOwnOrientation)
{
    CDisplay::SetWindowSize(Vector2<int>(320, 480));
    CDisplay::SetOrientation(90.0f);
    {
        CView turned = CView::PushOrtho(Vector4<int>(0, 0, 480, 320), Vector4<float>(0, 0, 480, 320));
        EXPECT_EQ(GlViewport(), Vector4<int>(0, 0, 320, 480));
        GLfloat m[16];
        GlProjection(m);
        // Turned by 90 degrees: x of the view runs along y of the screen.
        EXPECT_NEAR(m[0], 0.0f, 1e-6f);
        EXPECT_NEAR(m[1], 2.0f / 480.0f, 1e-6f);

        // A render target keeps its own orientation 0 whatever the screen does.
        CView target = CView::PushTarget(Vector4<int>(0, 0, 64, 32), Vector4<float>(0, 0, 64, 32), 0.0f);
        EXPECT_EQ(GlViewport(), Vector4<int>(0, 0, 64, 32));
        GlProjection(m);
        EXPECT_NEAR(m[0], 2.0f / 64.0f, 1e-6f);
        EXPECT_NEAR(m[1], 0.0f, 1e-6f);
    }
    // 360 behaves as 0.
    CDisplay::SetOrientation(360.0f);
    CView whole = CView::PushOrtho(Vector4<int>(0, 0, 320, 480), Vector4<float>(0, 0, 320, 480));
    EXPECT_EQ(GlViewport(), Vector4<int>(0, 0, 320, 480));
}

TEST_F(ViewTest, PoppingRestoresTheViewBelow)
{
    CView base = CView::PushOrtho(Vector4<int>(4, 6, 40, 30), Vector4<float>(-10, -10, 100, 75));
    GLfloat before[16];
    GlProjection(before);
    const Vector4<int> viewportBefore = GlViewport();
    {
        CView pixels = CView::PushPixels(2, 3, 20, 10);
        EXPECT_EQ(&CView::Current(), &pixels);
        EXPECT_EQ(pixels.GetType(), CView::kPixels);
        // Top-left origin on input, bottom-left in GL: 64 - 10 - 3.
        EXPECT_EQ(GlViewport(), Vector4<int>(2, 51, 20, 10));
        CView perspective = CView::PushPerspective(45.0f);
        EXPECT_EQ(perspective.GetType(), CView::kPerspective);
        EXPECT_EQ(perspective.GetViewport(), CView::Default().GetViewport());
    }
    EXPECT_EQ(&CView::Current(), &base);
    EXPECT_EQ(GlViewport(), viewportBefore);
    GLfloat after[16];
    GlProjection(after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
}

TEST_F(ViewTest, OutOfOrderDestructionKeepsTheTop)
{
    std::unique_ptr<CView> lower(new CView(CView::PushOrtho(Vector4<int>(0, 0, 10, 10), Vector4<float>(0, 0, 1, 1))));
    CView upper = CView::PushOrtho(Vector4<int>(0, 0, 20, 20), Vector4<float>(0, 0, 2, 2));
    lower.reset();
    EXPECT_EQ(&CView::Current(), &upper);
    EXPECT_EQ(GlViewport(), Vector4<int>(0, 0, 20, 20));
}

TEST_F(ViewTest, ScreenAndViewPointsRoundTrip)
{
    CView view = CView::PushOrtho(Vector4<int>(10, 20, 200, 100), Vector4<float>(-50, 30, 400, 300));
    EXPECT_FLOAT_EQ(view.GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(view.GetScale().y, 3.0f);
    const Vector2<float> points[] = {{0, 0}, {-50, 30}, {123.5f, -7.25f}, {350, 330}};
    for (const Vector2<float>& p : points)
    {
        const Vector2<float> back = view.ScreenToView(view.ViewToScreen(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
    EXPECT_FLOAT_EQ(view.MaxExtent(), 400.0f);
    EXPECT_EQ(view.Centre(), Vector2<float>(150, 180));
}

TEST_F(ViewTest, PerspectiveShowsTheViewRectangleAtDepthZero)
{
    CGraphics* graphics = CGraphics::Get();
    graphics->Clear(Vector4<float>(0, 0, 0, 1), 1.0f);
    graphics->SetDepthFunc(GL_ALWAYS);
    graphics->SetBlendFunc(GL_ONE, GL_ZERO);
    CView perspective = CView::PushPerspectiveViewport(Vector4<int>(0, 0, 64, 64), 45.0f);
    // The top-left quarter in view units, drawn in the plane z = 0.
    CGlTestContext::FillRect(0, 0, 32, 32, 1, 0, 0);
    EXPECT_EQ(CGlTestContext::ReadPixel(8, 56) & 0xffffff00u, 0xff000000u);
    EXPECT_EQ(CGlTestContext::ReadPixel(56, 8) & 0xffffff00u, 0x00000000u);
    EXPECT_EQ(CGlTestContext::ReadPixel(40, 56) & 0xffffff00u, 0x00000000u);
}

// The default view letterboxed around a portrait critical view, drawn at each
// orientation with a window wider and one narrower than the critical view:
// blue bars, a grey viewport, the green critical view with a red marker in its
// top-left corner.
TEST_F(ViewTest, LetterboxAndOrientationReadBack)
{
    constexpr uint32_t kBlue = 0x0000ff00u, kGrey = 0x80808000u, kGreen = 0x00ff0000u, kRed = 0xff000000u;
    const Vector4<float> critical(0, 0, 320, 480);
    struct Sample
    {
        int x, y; // in the unturned frame of the view size, origin bottom left
        uint32_t colour;
    };
    struct Aspect
    {
        const char* name;
        Vector2<int> viewSize;
        std::vector<Sample> samples;
    };
    const Aspect aspects[] = {
        // Viewport (63, 0, 75, 100), view (-20, 0, 360, 480): 4.8 units a pixel.
        {"wider", {200, 100}, {{30, 50, kBlue}, {170, 50, kBlue}, {65, 50, kGrey}, {100, 50, kGreen}, {71, 96, kRed}, {130, 96, kGreen}, {71, 4, kGreen}}},
        // Viewport (0, 50, 100, 200), view (0, -80, 320, 640): 3.2 units a pixel.
        {"narrower", {100, 300}, {{50, 20, kBlue}, {50, 280, kBlue}, {50, 240, kGrey}, {50, 150, kGreen}, {6, 219, kRed}, {94, 219, kGreen}, {6, 80, kGreen}}},
    };
    CGraphics* graphics = CGraphics::Get();
    for (const Aspect& aspect : aspects)
    {
        for (int quarter = 0; quarter < 4; ++quarter)
        {
            const int W = aspect.viewSize.x, H = aspect.viewSize.y;
            const Vector2<int> window = quarter % 2 ? Vector2<int>(H, W) : Vector2<int>(W, H);
            ASSERT_TRUE(CGlTestContext::Resize(window.x, window.y));
            CDisplay::SetWindowSize(window);
            CDisplay::SetOrientation(90.0f * quarter);
            ASSERT_EQ(CDisplay::GetViewSize(), aspect.viewSize);

            Vector4<int> viewport;
            Vector4<float> view;
            CView::ComputeLetterbox(CDisplay::GetViewSize(), 0.5f, 0.75f, critical, viewport, view);
            CView::Default().ApplyOrtho(viewport, view);
            CView& current = CView::Current();
            ASSERT_EQ(&current, &CView::Default());

            graphics->ResetStateCache();
            graphics->SetDepthFunc(GL_ALWAYS);
            graphics->SetBlendFunc(GL_ONE, GL_ZERO);
            graphics->Clear(Vector4<float>(0, 0, 1, 1), 1.0f);
            CGlTestContext::FillRect(-1000, -1000, 3000, 3000, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f);
            CGlTestContext::FillRect(0, 0, 320, 480, 0, 1, 0);
            CGlTestContext::FillRect(0, 0, 40, 40, 1, 0, 0);

            for (const Sample& s : aspect.samples)
            {
                // The frame turned onto the screen, pixel by pixel.
                int x = s.x, y = s.y;
                switch (quarter)
                {
                case 1: x = H - 1 - s.y; y = s.x; break;
                case 2: x = W - 1 - s.x; y = H - 1 - s.y; break;
                case 3: x = s.y; y = W - 1 - s.x; break;
                default: break;
                }
                EXPECT_EQ(CGlTestContext::ReadPixel(x, y) & 0xffffff00u, s.colour)
                    << aspect.name << " at " << 90 * quarter << " degrees, frame (" << s.x << ", " << s.y
                    << "), screen (" << x << ", " << y << ")";
            }
        }
    }
}

TEST_F(ViewTest, ApplyLetterboxReadsTheRules)
{
    ASSERT_NE(CRules::Get()->GetRoot(), nullptr);
    CDisplay::SetWindowSize(Vector2<int>(320, 480));
    CView::ApplyLetterbox();
    const CView& view = CView::Default();
    // The shipped critical view is the board in cells with its margins,
    // portrait 2 by 3, so a window of that shape shows it exactly.
    EXPECT_EQ(view.GetViewport(), Vector4<int>(0, 0, 320, 480));
    EXPECT_EQ(view.GetView(), Vector4<float>(-1.5f, -4, 10, 15));
}
