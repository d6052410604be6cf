// A pane's kept picture; see PanePicture.h.
#include "Markup/PanePicture.h"

#include "Core/XmlNode.h"
#include "Graphics/Display.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/RenderScope.h"
#include "Graphics/TextureBinding.h"
#include "Graphics/View.h"
#include "Markup/DivPane.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <vector>

namespace
{
// Room left around the pane's box for what reaches beyond it (glows, the
// shadow's blur), in pixels; doubled, up to this many times, while something
// touches the picture's edge. Every pixel of it costs a pixel of the quad.
constexpr int kWidenings = 4;

// `rect` grown by `margin` on every side and cut to the screen.
Vector4<int> Widened(const Vector4<int>& rect, int margin, const Vector2<int>& screen)
{
    const int left = std::max(rect.x - margin, 0), top = std::max(rect.y - margin, 0);
    const int right = std::min(rect.x + rect.z + margin, screen.x);
    const int bottom = std::min(rect.y + rect.w + margin, screen.y);
    return Vector4<int>(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
}
} // namespace

enum class CPanePicture::Rendered
{
    kKept,
    kOverflows,
    kRefused,
};

CPanePicture::~CPanePicture()
{
    Release();
}

void CPanePicture::Release()
{
    // The target is the picture's own, never in the texture set: its GL
    // objects go with it.
    if (m_texture)
        m_texture->ReleaseGL();
    m_texture.Reset();
    m_quad.SetMaterial(nullptr);
    m_size = Vector2<int>(0, 0);
    m_valid = false;
    m_lastFrame = kLive;
}

bool CPanePicture::DrawsToScreen()
{
    // A page turn draws the pane into a picture of its own, and a turned
    // screen turns the pane's views: both draw the pane live.
    GLuint framebuffer = CGraphics::Get()->GetFramebuffer();
    if (framebuffer == 0xffffffffu)
    {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
        framebuffer = static_cast<GLuint>(bound);
    }
    return framebuffer == 0 && CDisplay::GetOrientation() == 0.0f;
}

bool CPanePicture::Draw(CDivPane& pane)
{
    if (!pane.HoldsStill() || !DrawsToScreen())
    {
        m_valid = false;
        m_lastFrame = kLive;
        return false;
    }
    const Vector2<int> screen = CDisplay::GetViewSize();
    const Vector4<int> body = pane.GetBodyBounds();
    CLook look;
    look.Add({static_cast<float>(screen.x), static_cast<float>(screen.y)});
    pane.AppendLook(look);
    // Changing on every frame (a colour that follows something), the
    // picture would be drawn as well as shown on each: the pane is drawn
    // live until it holds still.
    const bool changing = look != m_previous;
    m_previous = look;
    if (body.z <= 0 || body.w <= 0 || look == m_refused)
    {
        m_valid = false;
        m_lastFrame = kLive;
        return false;
    }

    if (!m_valid || !m_texture || !m_texture->IsValid() || look != m_drawn)
    {
        if (changing && m_lastFrame != kShown)
        {
            m_valid = false;
            m_lastFrame = kLive;
            return false;
        }
        Rendered result = Rendered::kRefused;
        // The room that held everything last time is tried first.
        int margin = m_margin;
        for (int i = 0; i <= kWidenings; ++i, margin *= 2)
        {
            m_margin = margin;
            const Vector4<int> rect = Widened(body, margin, screen);
            if (rect.z <= 0 || rect.w <= 0)
                break;
            result = Render(pane, rect);
            if (result != Rendered::kOverflows)
                break;
        }
        if (result != Rendered::kKept)
        {
            m_refused = look;
            Release();
            return false;
        }
        m_drawn = look;
        m_valid = true;
        m_lastFrame = kRendered;
    }
    else
    {
        m_lastFrame = kShown;
    }

    // Texel for pixel: the picture was drawn through these very pixels.
    CView view = CView::PushPixels(m_rect.x, m_rect.y, m_rect.z, m_rect.w);
    m_quad.SetQuadRect(0, Vector4<float>(0.0f, 0.0f, static_cast<float>(m_rect.z), static_cast<float>(m_rect.w)));
    m_quad.Draw();
    return true;
}

bool CPanePicture::EdgesClear(const Vector4<int>& rect, const Vector2<int>& screen)
{
    const int w = rect.z, h = rect.w;
    struct Strip
    {
        bool inside;
        int x, y, width, height;
    };
    // Rows bottom up: row 0 is the rectangle's bottom edge.
    const Strip strips[] = {
        {rect.x > 0, 0, 0, 1, h},
        {rect.x + w < screen.x, w - 1, 0, 1, h},
        {rect.y + h < screen.y, 0, 0, w, 1},
        {rect.y > 0, 0, h - 1, w, 1},
    };
    std::vector<uint8_t> texels;
    for (const Strip& strip : strips)
    {
        if (!strip.inside)
            continue;
        texels.assign(static_cast<size_t>(strip.width) * strip.height * 4, 0);
        glReadPixels(strip.x, strip.y, strip.width, strip.height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        if (std::any_of(texels.begin(), texels.end(), [](uint8_t t) { return t != 0; }))
            return false;
    }
    return true;
}

CPanePicture::Rendered CPanePicture::Render(CDivPane& pane, const Vector4<int>& rect)
{
    const Vector2<int> size(rect.z, rect.w);
    if (!m_texture || m_size.x != size.x || m_size.y != size.y)
    {
        Release();
        m_size = size;
        m_texture = CTexture::Create("_panepicture");
        m_texture->SetKind(CTexture::kProgram);
        m_texture->SetCompressMode(CTexture::kCompressNever);
        // No depth: pane materials neither test nor need it.
        m_texture->SetFormat(GL_RGBA, false);
        m_texture->SetAutoMipmaps(false);
        m_texture->SetSize(size);
        m_texture->Realize();

        // The picture's colour is premultiplied by its coverage. No alpha
        // test: light a glow added where nothing covers keeps an alpha of 0.
        CXmlHandle element;
        CXmlNode::ParseText(element, R"(<_panepicture blend-src="one" blend-dst="one_minus_src_alpha")"
                                     R"( depthtest="false" depthset="false" />)",
                            false);
        CRefPtr<CMaterial> material =
            element.Root() ? CMaterial::CreateFromElement(*element.Root()) : CMaterial::Create();
        material->SetTexture(0, m_texture.Get());
        // Shown texel for pixel: the nearest texel is the pixel itself.
        material->SetFilter(0, 1);
        m_quad = CQuadList(Vector2<float>(0.0f, 0.0f), Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), material.Get(),
                           Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f), Vector4<float>(0.0f, 1.0f, 1.0f, 0.0f), 0.0f);
    }
    CGraphics* graphics = CGraphics::Get();
    const Vector2<int> screen = CDisplay::GetViewSize();
    bool faithful = false;
    bool clear = false;
    {
        CRenderScope scope(m_texture.Get(), Vector4<float>(0.0f, 0.0f, static_cast<float>(size.x),
                                                           static_cast<float>(size.y)));
        if (!scope.IsBound())
            return Rendered::kRefused;
        graphics->ClearColour(Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
        if (!graphics->BeginPremultipliedPicture())
            return Rendered::kRefused;
        pane.DrawBody(&rect);
        graphics->EndPremultipliedPicture();
        faithful = graphics->IsPictureFaithful();
        clear = faithful && EdgesClear(rect, screen);
    }
    {
        // Shown at its own size the picture is magnified by a factor of
        // one, and the magnification filter samples it.
        CTextureBinding keeper;
        glBindTexture(GL_TEXTURE_2D, m_texture->GetGLName());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    ++m_renders;
    m_rect = rect;
    if (!faithful)
        return Rendered::kRefused;
    return clear ? Rendered::kKept : Rendered::kOverflows;
}
