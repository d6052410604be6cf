// The graphics object's immediate drawing: single quads, dots, rectangles and
// lines drawn at once through scratch arrays, and the screen capture.
#include "Graphics/Graphics.h"

#include "Core/FrameClock.h"
#include "Core/MathsConstants.h"
#include "Graphics/Display.h"
#include "Graphics/DrawRecording.h"
#include "Graphics/Material.h"
#include "Graphics/ScreenFootprint.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureSet.h"
#include "Graphics/View.h"

#include <algorithm>
#include <cmath>

// Shapes take one of two routes to the GL. Quads and dots set up the shared m_quad, which draws
// itself; rectangles and lines select the null material, set any line state, fill m_colours and
// one of the two vertex arrays, and end in DrawArrays. Each draw overwrites these members, so
// nothing in them outlasts the next shape. Line state is not put back afterwards. CaptureScreen
// runs the other way, reading the window's pixels back into a named texture.
CGraphics::CGraphics() = default;
CGraphics::~CGraphics() = default;

void CGraphics::DrawQuad(const Vector2<float>& position, const Vector4<float>& rect, CMaterial* material,
                         const Vector4<float>& colour, const Vector4<float>& uvRect, float rotation)
{
    DrawQuad3(Vector3<float>(position.x, position.y, 0.0f), rect, material, colour, uvRect, rotation);
}

// m_quad is reused from call to call, so the material, placement, rectangle, colour and
// coordinates are all set again before drawing; one left out would carry over from the previous
// quad.
void CGraphics::DrawQuad3(const Vector3<float>& position, const Vector4<float>& rect, CMaterial* material,
                          const Vector4<float>& colour, const Vector4<float>& uvRect, float rotation)
{
    m_quad.SetMaterial(material);
    m_quad.translation = position;
    m_quad.rotation = rotation;
    m_quad.SetQuadRect(0, rect);
    m_quad.SetColour(colour);
    m_quad.SetQuadUVs(0, 0, uvRect);
    m_quad.Draw();
}

// The dot is a square centred on the position: radius 3 gives the rectangle (-3, -3) to (3, 3), 6
// units a side.
void CGraphics::DrawDot(const Vector2<float>& position, const Vector4<float>& colour, float radius)
{
    DrawQuad(position, Vector4<float>(-radius, -radius, radius, radius), nullptr, colour,
             Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
}

// The vertex array chosen by shortVertices sets the count, and the GL reads one colour per vertex,
// so callers must size m_colours to match.
void CGraphics::DrawArrays(GLenum mode, bool shortVertices)
{
    // While a recording is current nothing is drawn here, and the recording is marked instead. The
    // caller's material and line settings have already been made by then.
    if (CDrawRecording* recording = CDrawRecording::Current())
    {
        recording->SetUnrepeatable();
        return;
    }
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, m_colours.data());
    GLsizei count;
    if (shortVertices)
    {
        glVertexPointer(3, GL_SHORT, 0, m_shortVertices.data());
        count = static_cast<GLsizei>(m_shortVertices.size());
    }
    else
    {
        glVertexPointer(3, GL_FLOAT, 0, m_floatVertices.data());
        count = static_cast<GLsizei>(m_floatVertices.size());
    }
    // The stride is counted in components, not bytes. An empty array passes null, because taking
    // the address of element 0 would be undefined.
    if (shortVertices)
        CScreenFootprint::Note(m_shortVertices.empty() ? nullptr : &m_shortVertices[0].x, 3,
                               sizeof(Vector3<int16_t>) / sizeof(int16_t), nullptr, m_shortVertices.size(), mode);
    else
        CScreenFootprint::Note(m_floatVertices.empty() ? nullptr : &m_floatVertices[0].x, 3,
                               sizeof(Vector3<float>) / sizeof(float), nullptr, m_floatVertices.size(), mode);
    glDrawArrays(mode, 0, count);
    CGraphics::HandOver();
    // Left enabled, these arrays would be read by a later draw that sets no pointers of its own,
    // through addresses that go stale once a vector reallocates.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void CGraphics::DrawRect(const Vector2<float>& a, const Vector2<float>& b, const Vector4<float>& colour)
{
    SetMaterial(nullptr);
    m_colours.assign(4, colour);
    // The corners run round the edge, as a fan needs: its two triangles share the diagonal from a
    // to b. In row order they would overlap and leave a gap.
    m_floatVertices.assign({Vector3<float>(a.x, a.y, 0.0f), Vector3<float>(b.x, a.y, 0.0f),
                            Vector3<float>(b.x, b.y, 0.0f), Vector3<float>(a.x, b.y, 0.0f)});
    DrawArrays(GL_TRIANGLE_FAN, false);
}

namespace
{
// Values out of range stick at the limit: 40000 becomes 32767, where a bare cast would wrap it to
// -25536.
int16_t Short(int v)
{
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}
} // namespace

void CGraphics::DrawRectInt(const Vector2<int>& a, const Vector2<int>& b, const Vector4<float>& colour)
{
    SetMaterial(nullptr);
    m_colours.assign(4, colour);
    m_shortVertices.assign({Vector3<int16_t>(Short(a.x), Short(a.y), 0), Vector3<int16_t>(Short(b.x), Short(a.y), 0),
                            Vector3<int16_t>(Short(b.x), Short(b.y), 0), Vector3<int16_t>(Short(a.x), Short(b.y), 0)});
    DrawArrays(GL_TRIANGLE_FAN, true);
}

void CGraphics::SetLineStyle(float width, bool smooth)
{
    if (smooth)
    {
        glEnable(GL_LINE_SMOOTH);
        // Smoothing puts each edge pixel's coverage into its alpha, which shows only when blended
        // by alpha.
        SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    }
    else
    {
        glDisable(GL_LINE_SMOOTH);
    }
    // The width is given in view units; GL wants pixels. A view without a
    // scale (not applied yet) takes the width as pixels.
    const float scale = CView::Current().GetScale().y;
    // The scale is view units per pixel: at 0.5, a width of 2 units becomes 4 pixels.
    glLineWidth(scale > 0.0f ? width / scale : width);
}

void CGraphics::DrawLines(const Vector2<float>& a, const Vector2<float>& b, const Vector4<float>& colour, float width,
                          bool smooth)
{
    SetMaterial(nullptr);
    // Set after the material, so that the alpha blending of a smooth line is what stands at the
    // draw.
    SetLineStyle(width, smooth);
    m_colours.assign(2, colour);
    m_floatVertices.assign({Vector3<float>(a.x, a.y, 0.0f), Vector3<float>(b.x, b.y, 0.0f)});
    DrawArrays(GL_LINES, false);
}

void CGraphics::DrawLineInt(const Vector2<int>& a, const Vector2<int>& b, const Vector4<float>& colour)
{
    SetMaterial(nullptr);
    // An earlier smooth line leaves smoothing on. The width stays as last set.
    glDisable(GL_LINE_SMOOTH);
    m_colours.assign(2, colour);
    m_shortVertices.assign({Vector3<int16_t>(Short(a.x), Short(a.y), 0), Vector3<int16_t>(Short(b.x), Short(b.y), 0)});
    DrawArrays(GL_LINES, true);
}

void CGraphics::DrawRectOutline(const Vector2<float>& a, const Vector2<float>& b, const Vector4<float>& colour,
                                float width, bool smooth)
{
    SetMaterial(nullptr);
    SetLineStyle(width, smooth);
    m_colours.assign(4, colour);
    m_floatVertices.assign({Vector3<float>(a.x, a.y, 0.0f), Vector3<float>(b.x, a.y, 0.0f),
                            Vector3<float>(b.x, b.y, 0.0f), Vector3<float>(a.x, b.y, 0.0f)});
    // The loop closes itself from the last corner to the first, so four vertices give four sides.
    DrawArrays(GL_LINE_LOOP, false);
}

void CGraphics::DrawRectOutlineInt(const Vector2<int>& a, const Vector2<int>& b, const Vector4<float>& colour,
                                   float width, bool smooth)
{
    SetMaterial(nullptr);
    SetLineStyle(width, smooth);
    m_colours.assign(4, colour);
    m_shortVertices.assign({Vector3<int16_t>(Short(a.x), Short(a.y), 0), Vector3<int16_t>(Short(b.x), Short(a.y), 0),
                            Vector3<int16_t>(Short(b.x), Short(b.y), 0), Vector3<int16_t>(Short(a.x), Short(b.y), 0)});
    DrawArrays(GL_LINE_LOOP, true);
}

// Grows the bounds by a circle round p that holds the rectangle at any rotation about p. The
// rectangle (-3, -4, 3, 4) reaches 3 across and 4 down, so the radius is 5, and p = (10, 10)
// extends the bounds to 5 and 15 on both axes. Bounds only ever grow, so the caller must start
// them off.
void CGraphics::ExtendBounds(Vector4<float>& bounds, const Vector2<float>& p, const Vector4<float>& rect)
{
    const float rx = std::max(rect.z, -rect.x);
    const float ry = std::max(rect.w, -rect.y);
    const float radius = std::sqrt(rx * rx + ry * ry);
    bounds.x = std::min(bounds.x, p.x - radius);
    bounds.y = std::min(bounds.y, p.y - radius);
    bounds.z = std::max(bounds.z, p.x + radius);
    bounds.w = std::max(bounds.w, p.y + radius);
}

// A sine wave moved into 0 to 1, one cycle per 1000 ticks: 0.5 at tick 0, 1 at 250, 0 at 750.
// Worked in double, since a float loses single ticks once the count is large.
float CGraphics::Pulse()
{
    const double t = static_cast<double>(CFrameClock::GetTicks());
    return static_cast<float>((std::sin(kTwoPi * t / 1000.0) + 1.0) / 2.0);
}

CRefPtr<CTexture> CGraphics::CaptureScreen(const std::string& name, GLenum format)
{
    const Vector2<int> size = CDisplay::GetWindowSize();
    // Looked up before the size test, so a window without area still returns the named texture,
    // its contents untouched.
    CRefPtr<CTexture> texture = CTextureSet::Get()->FindOrLoad(name);
    if (size.x <= 0 || size.y <= 0)
        return texture;
    std::vector<uint8_t> rgba(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // RGBA bytes are a combination GL ES always accepts for reading, so the whole pixel is read
    // and thinned out below.
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

    // Which bytes of each pixel the format keeps.
    std::vector<int> keep;
    // Luminance is taken from a single channel, not a weighted sum: a pixel (10, 20, 30, 40) keeps
    // 20 as GL_LUMINANCE, and 10 and 40 as GL_LUMINANCE_ALPHA. An unlisted format is itself
    // changed to GL_RGBA, so that the upload matches the bytes kept.
    switch (format)
    {
    case GL_ALPHA: keep = {3}; break;
    case GL_RGB: keep = {0, 1, 2}; break;
    case GL_LUMINANCE: keep = {1}; break;
    case GL_LUMINANCE_ALPHA: keep = {0, 3}; break;
    default: format = GL_RGBA; keep = {0, 1, 2, 3}; break;
    }
    std::vector<uint8_t> pixels;
    pixels.reserve(rgba.size() / 4 * keep.size());
    for (size_t i = 0; i < rgba.size(); i += 4)
        for (int byte : keep)
            pixels.push_back(rgba[i + static_cast<size_t>(byte)]);

    texture->SetKind(CTexture::kProgram);
    texture->SetCompressMode(CTexture::kCompressNever);
    texture->SetMipmaps(false);
    // GL rows come bottom first.
    if (texture->Upload(pixels.data(), Vector2<int>(size.x, -size.y), format))
    {
        // Texture coordinates turn about the picture's centre: (0.5, 0.5) is moved to the origin,
        // the orientation's degrees are applied as radians (90 becomes a quarter turn), and the
        // centre is moved back. The matrix the texture holds after the upload is then combined
        // with this turn, not replaced by it.
        Matrix4 turn;
        turn.SetTranslation(Vector3<float>(-0.5f, -0.5f, 0.0f));
        turn.Rotate(CDisplay::GetOrientation() * kTwoPi / 360.0f, Vector3<float>::UnitZ);
        turn.Translate(Vector3<float>(0.5f, 0.5f, 0.0f));
        turn.Multiply(texture->GetTextureMatrix());
        texture->SetTextureMatrix(turn);
    }
    ResetStateCache();
    return texture;
}
