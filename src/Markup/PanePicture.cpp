// A pane's kept picture; see PanePicture.h.
#include "Markup/PanePicture.h"

#include "Core/XmlNode.h"
#include "Graphics/Display.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/RenderScope.h"
#include "Graphics/ScreenHold.h"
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

CPanePicture::CPanePicture()
{
    // A picture of the whole screen about to stand for the scene: a pane
    // drawn into it is drawn live, and one that is not drawn again until
    // the screen shows the scene once more needs no picture till then.
    CTexture::AddCoverListener(this, [](void* owner) { static_cast<CPanePicture*>(owner)->Release(); });
}

CPanePicture::~CPanePicture()
{
    CTexture::RemoveCoverListener(this);
    Release();
}

void CPanePicture::Release()
{
    // The target is the picture's own, never in the texture set: its GL
    // objects go with it.
    for (Tile& tile : m_tiles)
        if (tile.texture)
            tile.texture->ReleaseGL();
    m_tiles.clear();
    m_valid = false;
    CScreenHold::Forget(this);
    m_lastFrame = kLive;
}

bool CPanePicture::DrawsToScreen()
{
    // A page turn draws the pane into a picture of its own, and a turned
    // screen turns the pane's views: both draw the pane live.
    return CGraphics::Get()->DrawsToScreen();
}

bool CPanePicture::Draw(CDivPane& pane)
{
    if (!pane.HoldsStill() || !DrawsToScreen())
    {
        GoLive();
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
        GoLive();
        return false;
    }

    const bool lost = std::any_of(m_tiles.begin(), m_tiles.end(),
                                  [](const Tile& tile) { return !tile.texture || !tile.texture->IsValid(); });
    if (!m_valid || m_tiles.empty() || lost || look != m_drawn)
    {
        if (changing && m_lastFrame != kShown)
        {
            GoLive();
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

    // Texel for pixel: the picture was drawn through these very pixels. It
    // stands still until drawn afresh, so it is drawn again only where what
    // lies under it was.
    CScreenHold hold(this, static_cast<size_t>(m_renders));
    for (Tile& tile : m_tiles)
    {
        CView view = CView::PushPixels(tile.rect.x, tile.rect.y, tile.rect.z, tile.rect.w);
        tile.quad.SetQuadRect(
            0, Vector4<float>(0.0f, 0.0f, static_cast<float>(tile.rect.z), static_cast<float>(tile.rect.w)));
        hold.Draw([&] { tile.quad.Draw(); });
    }
    return true;
}

void CPanePicture::GoLive()
{
    m_valid = false;
    m_lastFrame = kLive;
    CScreenHold::Forget(this);
}

bool CPanePicture::EdgesClear(const Vector4<int>& rect, const Vector4<int>& tile, const Vector2<int>& screen)
{
    const int w = tile.z, h = tile.w;
    struct Strip
    {
        bool inside;
        int x, y, width, height;
    };
    // Rows bottom up: row 0 is the tile's bottom edge.
    const Strip strips[] = {
        {tile.x == rect.x && rect.x > 0, 0, 0, 1, h},
        {tile.x + w == rect.x + rect.z && rect.x + rect.z < screen.x, w - 1, 0, 1, h},
        {tile.y + h == rect.y + rect.w && rect.y + rect.w < screen.y, 0, 0, w, 1},
        {tile.y == rect.y && rect.y > 0, 0, h - 1, w, 1},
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

void CPanePicture::MakeTiles(const Vector4<int>& rect)
{
    std::vector<Vector4<int>> parts;
    for (int y = 0; y < rect.w; y += s_tileSide)
        for (int x = 0; x < rect.z; x += s_tileSide)
            parts.emplace_back(rect.x + x, rect.y + y, std::min(s_tileSide, rect.z - x), std::min(s_tileSide, rect.w - y));
    bool same = parts.size() == m_tiles.size();
    for (size_t i = 0; same && i < parts.size(); ++i)
        same = parts[i].z == m_tiles[i].rect.z && parts[i].w == m_tiles[i].rect.w;
    if (same)
    {
        for (size_t i = 0; i < parts.size(); ++i)
            m_tiles[i].rect = parts[i];
        return;
    }
    Release();
    for (const Vector4<int>& part : parts)
    {
        Tile tile;
        tile.rect = part;
        // No depth: pane materials neither test nor need it.
        tile.texture = CTexture::CreatePicture("_panepicture", Vector2<int>(part.z, part.w), false);

        // The picture's colour is premultiplied by its coverage. No alpha
        // test: light a glow added where nothing covers keeps an alpha of 0.
        CXmlHandle element;
        CXmlNode::ParseText(element, R"(<_panepicture blend-src="one" blend-dst="one_minus_src_alpha")"
                                     R"( depthtest="false" depthset="false" />)",
                            false);
        CRefPtr<CMaterial> material =
            element.Root() ? CMaterial::CreateFromElement(*element.Root()) : CMaterial::Create();
        material->SetTexture(0, tile.texture.Get());
        // Shown texel for pixel: the nearest texel is the pixel itself.
        material->SetFilter(0, 1);
        tile.quad = CQuadList(Vector2<float>(0.0f, 0.0f), Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), material.Get(),
                              Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f), Vector4<float>(0.0f, 1.0f, 1.0f, 0.0f), 0.0f);
        m_tiles.push_back(std::move(tile));
    }
}

CPanePicture::Rendered CPanePicture::Render(CDivPane& pane, const Vector4<int>& rect)
{
    MakeTiles(rect);
    CGraphics* graphics = CGraphics::Get();
    const Vector2<int> screen = CDisplay::GetViewSize();
    bool faithful = true;
    bool clear = true;
    for (Tile& tile : m_tiles)
    {
        {
            CRenderScope scope(tile.texture.Get(), Vector4<float>(0.0f, 0.0f, static_cast<float>(tile.rect.z),
                                                                  static_cast<float>(tile.rect.w)));
            if (!scope.IsBound())
                return Rendered::kRefused;
            graphics->ClearColour(Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
            if (!graphics->BeginPremultipliedPicture())
                return Rendered::kRefused;
            pane.DrawBody(&tile.rect);
            graphics->EndPremultipliedPicture();
            faithful = faithful && graphics->IsPictureFaithful();
            clear = clear && faithful && EdgesClear(rect, tile.rect, screen);
        }
        tile.texture->MagnifyNearest();
    }
    ++m_renders;
    if (!faithful)
        return Rendered::kRefused;
    return clear ? Rendered::kKept : Rendered::kOverflows;
}
