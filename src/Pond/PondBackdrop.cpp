// The pond's kept backdrop: the leading still layers in one render target.
#include "Pond/PondBackdrop.h"

#include "Core/Rule.h"
#include "Graphics/Display.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/RenderScope.h"
#include "Graphics/TextureBinding.h"
#include "Graphics/Texture.h"
#include "Graphics/View.h"
#include "Pond/Layer.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cmath>
#include <cstdint>
#include <iterator>

namespace
{
CRule<Vector4<float>> s_clearColour("ui/clearcolour");

// Fewer than two layers gain nothing: the kept picture costs one.
constexpr size_t kLeastKept = 2;
} // namespace

CPondBackdrop::~CPondBackdrop()
{
    Release();
}

void CPondBackdrop::Release()
{
    // The target is the backdrop's own, never in the texture set: its GL
    // objects go with it.
    if (m_texture)
        m_texture->ReleaseGL();
    m_texture.Reset();
    m_quad.SetMaterial(nullptr);
    m_valid = false;
    m_lastFrame = kLive;
}

size_t CPondBackdrop::CountKept(const std::vector<CRefPtr<CLayer>>& layers)
{
    size_t count = 0;
    for (const CRefPtr<CLayer>& layer : layers)
    {
        if (!layer || layer->IsRegistered() || !layer->PrepareKeptPicture())
            break;
        ++count;
    }
    if (count < kLeastKept)
        return 0;
    // The first must hide whatever lies behind the pond, as the picture will.
    const CLayer& first = *layers[0];
    const CMaterial* material = first.GetQuads().GetMaterial();
    const Vector4<float>& placement = first.GetPlacement();
    const Vector2<float> offset = first.GetOffset();
    const bool covers = (first.GetFit() == CLayer::kFitCover || first.GetFit() == CLayer::kFitTiled) &&
                        placement.x == 0.0f && placement.y == 0.0f && placement.z == 0.0f && placement.w == 0.0f &&
                        offset.x == 0.0f && offset.y == 0.0f;
    const bool opaque = material && material->GetBlendSource() == GL_ONE &&
                        material->GetBlendDestination() == GL_ZERO && material->GetColourSet()[0] &&
                        material->GetColourSet()[1] && material->GetColourSet()[2];
    return covers && opaque ? count : 0;
}

bool CPondBackdrop::DrawsToScreen()
{
    // A page turn or a screen turn draws the pond into a picture of its own:
    // drawn live there, so the kept picture is never drawn into itself.
    GLuint framebuffer = CGraphics::Get()->GetFramebuffer();
    if (framebuffer == 0xffffffffu)
    {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
        framebuffer = static_cast<GLuint>(bound);
    }
    const CView& view = CView::Current();
    return framebuffer == 0 && CDisplay::GetOrientation() == 0.0f && view.GetType() == CView::kOrtho &&
           view.GetViewport().z > 0 && view.GetViewport().w > 0 && view.GetView().z != 0.0f &&
           view.GetView().w != 0.0f;
}

CPondBackdrop::Key CPondBackdrop::MakeKey(const std::vector<CRefPtr<CLayer>>& layers, size_t count)
{
    Key key;
    const CView& view = CView::Current();
    const Vector4<int>& port = view.GetViewport();
    const Vector4<float>& shown = view.GetView();
    const float places[] = {static_cast<float>(port.x), static_cast<float>(port.y), static_cast<float>(port.z),
                            static_cast<float>(port.w), shown.x, shown.y, shown.z, shown.w};
    key.exact.insert(key.exact.end(), std::begin(places), std::end(places));
    GLfloat modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    key.exact.insert(key.exact.end(), modelView, modelView + 16);
    for (size_t i = 0; i < count; ++i)
    {
        const CLayer& layer = *layers[i];
        const CQuadList& quads = layer.GetQuads();
        const Vector4<float> rect = quads.GetQuadRect(0);
        const Vector4<float>& colour = quads.GetColour();
        const float exact[] = {rect.x, rect.y, rect.z, rect.w, quads.translation.x, quads.translation.y,
                               quads.translation.z, colour.x, colour.y, colour.z, colour.w};
        key.exact.insert(key.exact.end(), std::begin(exact), std::end(exact));
        // The material by identity: a reload or a new variant is a new one.
        const uintptr_t material = reinterpret_cast<uintptr_t>(quads.GetMaterial());
        key.exact.push_back(static_cast<float>(material & 0xffffffu));
        key.exact.push_back(static_cast<float>((material >> 24) & 0xffffffu));
        key.exact.push_back(static_cast<float>(material >> 48));
        key.offsets.push_back(layer.GetOffset());
    }
    return key;
}

bool CPondBackdrop::Moved(const Key& a, const Key& b, float unitsPerPixel)
{
    if (a.exact != b.exact || a.offsets.size() != b.offsets.size())
        return false;
    const float limit = 0.5f * unitsPerPixel;
    for (size_t i = 0; i < a.offsets.size(); ++i)
        if (std::fabs(a.offsets[i].x - b.offsets[i].x) >= limit || std::fabs(a.offsets[i].y - b.offsets[i].y) >= limit)
            return true;
    return false;
}

bool CPondBackdrop::Near(const Key& a, const Key& b, float unitsPerPixel)
{
    return a.exact == b.exact && a.offsets.size() == b.offsets.size() && !Moved(a, b, unitsPerPixel);
}

size_t CPondBackdrop::Draw(const std::vector<CRefPtr<CLayer>>& layers)
{
    const size_t count = CountKept(layers);
    if (count == 0 || !DrawsToScreen())
    {
        m_valid = false;
        m_lastFrame = kLive;
        return 0;
    }
    const CView& view = CView::Current();
    const Vector4<float> v = view.GetView();
    const float unitsPerPixel = std::fabs(v.z) / static_cast<float>(view.GetViewport().z);
    const Key key = MakeKey(layers, count);
    const bool moving = Moved(key, m_previous, unitsPerPixel);
    m_previous = key;

    if (!m_valid || !m_texture || !m_texture->IsValid() || !Near(key, m_drawn, unitsPerPixel))
    {
        // Moving on every frame (a leaf pulled by the frog's spring), the
        // picture would be drawn twice a frame: the layers are drawn as they
        // are until they hold still again. A slow drift (the wind) never
        // moves half a pixel in one frame, and is drawn again as it gets on.
        if (moving && m_lastFrame != kShown)
        {
            m_valid = false;
            m_lastFrame = kLive;
            return 0;
        }
        if (!Render(layers, count))
        {
            Release();
            return 0;
        }
        m_drawn = key;
        m_valid = true;
        m_lastFrame = kRendered;
    }
    else
    {
        m_lastFrame = kShown;
    }

    // Texel for pixel: the picture was drawn through this very view.
    m_quad.SetQuadRect(0, Vector4<float>(v.x, v.y, v.x + v.z, v.y + v.w));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    m_quad.Draw();
    glPopMatrix();
    return count;
}

bool CPondBackdrop::Render(const std::vector<CRefPtr<CLayer>>& layers, size_t count)
{
    const CView& view = CView::Current();
    const Vector4<int> viewport = view.GetViewport();
    const Vector4<float> v = view.GetView();
    const Vector2<int> size(viewport.z, viewport.w);
    if (!m_texture || m_size.x != size.x || m_size.y != size.y)
    {
        Release();
        m_size = size;
        m_texture = CTexture::Create("_pondbackdrop");
        m_texture->SetKind(CTexture::kProgram);
        m_texture->SetCompressMode(CTexture::kCompressNever);
        // No depth: the kept layers neither test nor write it.
        // Four bytes a texel: a software rasteriser reads three-byte
        // texels on a slower path.
        m_texture->SetFormat(GL_RGBA, false);
        m_texture->SetAutoMipmaps(false);
        m_texture->SetSize(size);
        m_texture->Realize();

        CRefPtr<CMaterial> material = CMaterial::Create();
        material->SetTexture(0, m_texture.Get());
        // Shown texel for pixel: the nearest texel is the pixel itself, and
        // costs a software rasteriser the least.
        material->SetFilter(0, 1);
        material->SetBlend(GL_ONE, GL_ZERO);
        material->SetDepthTest(false);
        material->SetDepthSet(false);
        m_quad = CQuadList(Vector2<float>(0.0f, 0.0f), Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), material.Get(),
                           Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f), Vector4<float>(0.0f, 1.0f, 1.0f, 0.0f), 0.0f);
    }
    {
        // Rows bottom up, as the screen's: the view is turned upside down.
        CRenderScope scope(m_texture.Get(), Vector4<float>(v.x, v.y + v.w, v.z, -v.w));
        if (!scope.IsBound())
            return false;
        CGraphics::Get()->ClearColour(s_clearColour.value);
        for (size_t i = 0; i < count; ++i)
            layers[i]->DrawKeptPicture();
    }
    {
        // Shown at its own size the picture is magnified by a factor of
        // one, and the magnification filter samples it: the nearest texel
        // is the pixel itself, where a linear filter would blend four.
        CTextureBinding keeper;
        glBindTexture(GL_TEXTURE_2D, m_texture->GetGLName());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    ++m_renders;
    return true;
}
