// Render targets: empty storage for a texture the program draws into, making
// it the drawing target through a framebuffer object, double buffering, and
// the scope that brackets drawing into it.
#include "Graphics/RenderScope.h"

#include "Graphics/DrawRecording.h"
#include "Graphics/Graphics.h"
#include "Graphics/ImageFile.h"
#include "Graphics/OpenGL.h"
#include "Graphics/TextureBinding.h"
#include "Platform/GlEntryPoints.h"

#include <EGL/egl.h>

#include <algorithm>
#include <vector>

namespace
{
// A software GL takes up a newly bound framebuffer only at the next clear or
// draw, and until then keeps every buffer of the one it drew into before,
// deleted or not. A clear of no pixels makes it take up the bound one now:
// a picture's depth buffer is then free before the next picture (a page
// turn's second one, made in the same frame) takes its own storage.
void TakeUpBoundFramebuffer()
{
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

using IsObjectProc = GLboolean(GL_APIENTRY*)(GLuint);

// Framebuffer and renderbuffer names are deleted only when the GL still knows
// them as such; the entry-point table has no "is" calls, so they are looked up
// here once.
IsObjectProc IsFramebuffer()
{
    static IsObjectProc proc = reinterpret_cast<IsObjectProc>(eglGetProcAddress("glIsFramebufferOES"));
    return proc;
}

IsObjectProc IsRenderbuffer()
{
    static IsObjectProc proc = reinterpret_cast<IsObjectProc>(eglGetProcAddress("glIsRenderbufferOES"));
    return proc;
}

// Render targets are never stored compressed.
GLenum Uncompressed(GLenum format)
{
    switch (format)
    {
    case 0x84E9: return GL_ALPHA;
    case 0x84EA: return GL_LUMINANCE;
    case 0x84EB: return GL_LUMINANCE_ALPHA;
    case 0x84ED: return GL_RGB;
    case 0x84EE: return GL_RGBA;
    default: return format;
    }
}
} // namespace

void CTexture::DeleteTargetObjects()
{
    const CGlEntryPoints& gl = CGlEntryPoints::Get();
    if (m_framebuffer && gl.deleteFramebuffers && IsFramebuffer() && IsFramebuffer()(m_framebuffer))
        gl.deleteFramebuffers(1, &m_framebuffer);
    if (m_depthBuffer && gl.deleteRenderbuffers && IsRenderbuffer() && IsRenderbuffer()(m_depthBuffer))
        gl.deleteRenderbuffers(1, &m_depthBuffer);
}

bool CTexture::CreateRenderTarget()
{
    // The image size asked for, not the storage size of an earlier creation:
    // a target released and made again must come back at its own size.
    Vector2<int> image = m_imageSize;
    if (m_relativeSize.x != 0.0f || m_relativeSize.y != 0.0f)
    {
        const Vector4<int>& viewport = CView::Default().GetViewport();
        image = Vector2<int>(static_cast<int>(viewport.z * m_relativeSize.x + 0.5f),
                             static_cast<int>(viewport.w * m_relativeSize.y + 0.5f));
    }
    if (image.x < 1 || image.y < 1 || image.x > ImageFile::kMaxSide || image.y > ImageFile::kMaxSide)
        return false;

    CTextureBinding keeper;
    COpenGL::CheckError();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);

    if (m_ownSizeStorage && COpenGL::Get()->TakesAnyTextureSize())
    {
        m_size = image;
        m_matrix.SetIdentity();
    }
    else
    {
        const int side = StorageSide(image.x, image.y);
        SetImageMatrix(image, side);
        m_size = Vector2<int>(side, side);
    }
    if (m_internalFormat == 0)
        m_internalFormat = GL_RGBA;
    const GLenum format = Uncompressed(m_internalFormat);

    const CGlEntryPoints& gl = CGlEntryPoints::Get();
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), m_size.x, m_size.y, 0, format, GL_UNSIGNED_BYTE,
                 nullptr);
    if (m_autoMipmap && gl.generateMipmap)
    {
        gl.generateMipmap(GL_TEXTURE_2D);
    }
    else
    {
        Vector2<int> level = m_size;
        for (int i = 1; m_mipMode == 1 && (level.x > 1 || level.y > 1); ++i)
        {
            level = Vector2<int>(std::max(level.x / 2, 1), std::max(level.y / 2, 1));
            glTexImage2D(GL_TEXTURE_2D, i, static_cast<GLint>(format), level.x, level.y, 0, format, GL_UNSIGNED_BYTE,
                         nullptr);
        }
    }
    if (COpenGL::CheckError())
    {
        glDeleteTextures(1, &name);
        return false;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_mipMode == 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);

    // The depth buffer itself is made when the target is first drawn into
    // (BindTarget): a target that is only sampled never pays for one.
    if (m_depth && !(COpenGL::Get()->TestCapability("rtt") && gl.genRenderbuffers && gl.bindRenderbuffer &&
                     gl.renderbufferStorage))
        m_depth = 0;
    TakeName(name);
    return true;
}

bool CTexture::BindTarget(int mode)
{
    CGraphics* graphics = CGraphics::Exists();
    if (mode == 0)
    {
        if (m_framebuffer && m_previousFramebuffer >= 0 && graphics)
            graphics->BindFramebuffer(static_cast<GLuint>(m_previousFramebuffer));
        m_previousFramebuffer = -1;
        return true;
    }
    if (m_kind == kImage || m_previousFramebuffer >= 0 || !graphics)
        return false;
    const CGlEntryPoints& gl = CGlEntryPoints::Get();
    if (!gl.HasFramebuffers())
        return false;

    SetCompressMode(kCompressNever);
    Realize();
    const GLuint target = mode == 2 ? m_secondName : m_glName;
    if (!target)
        return false;
    {
        CTextureBinding keeper;
        glBindTexture(GL_TEXTURE_2D, target);
        if (!m_autoMipmap)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }

    const GLuint previous = graphics->GetBoundFramebuffer();
    if (m_framebuffer)
    {
        graphics->BindFramebuffer(m_framebuffer);
    }
    else
    {
        m_attached = 0;
        gl.genFramebuffers(1, &m_framebuffer);
        graphics->BindFramebuffer(m_framebuffer);
        // Both textures of a double-buffered target share one depth buffer.
        if (m_depth && !m_depthBuffer)
        {
            gl.genRenderbuffers(1, &m_depthBuffer);
            gl.bindRenderbuffer(GL_RENDERBUFFER_OES, m_depthBuffer);
            gl.renderbufferStorage(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, m_size.x, m_size.y);
        }
        if (m_depthBuffer)
            gl.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, m_depthBuffer);
    }
    if (m_attached != target)
    {
        gl.framebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, target, 0);
        m_attached = target;
    }
    if (gl.checkFramebufferStatus(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES)
    {
        // Drawing into an incomplete framebuffer is undefined: it goes on to
        // the target that was bound before, and the caller is told.
        graphics->BindFramebuffer(previous);
        return false;
    }
    m_previousFramebuffer = static_cast<int>(previous);
    return true;
}

CRefPtr<CTexture> CTexture::CreatePicture(const std::string& name, const Vector2<int>& size, bool depth)
{
    CRefPtr<CTexture> texture = Create(name);
    texture->SetKind(kProgram);
    texture->SetOwnSizeStorage(true);
    texture->SetCompressMode(kCompressNever);
    texture->SetFormat(GL_RGBA, depth);
    texture->SetAutoMipmaps(false);
    texture->SetSize(size);
    texture->Realize();
    return texture;
}

void CTexture::MagnifyNearest()
{
    CTextureBinding keeper;
    glBindTexture(GL_TEXTURE_2D, m_glName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void CTexture::ReleaseDrawingObjects()
{
    if (IsTarget())
        return;
    if (COpenGL::Exists())
    {
        const bool hadDepth = m_depthBuffer != 0;
        DeleteTargetObjects();
        if (hadDepth)
            TakeUpBoundFramebuffer();
    }
    m_framebuffer = 0;
    m_depthBuffer = 0;
    m_attached = 0;
}

void CTexture::SwapBuffers()
{
    if (m_kind != kDoubleTarget)
        return;
    const GLuint name = m_glName;
    m_glName = m_secondName;
    m_secondName = name;
    if (CGraphics* graphics = CGraphics::Exists())
        graphics->ForgetTexture(this);
}

namespace
{
struct CoverListener
{
    void* owner;
    void (*letGo)(void*);
};

std::vector<CoverListener>& CoverListeners()
{
    static std::vector<CoverListener> listeners;
    return listeners;
}
} // namespace

void CTexture::AddCoverListener(void* owner, void (*letGo)(void* owner))
{
    RemoveCoverListener(owner);
    CoverListeners().push_back(CoverListener{owner, letGo});
}

void CTexture::RemoveCoverListener(void* owner)
{
    std::vector<CoverListener>& listeners = CoverListeners();
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [owner](const CoverListener& l) { return l.owner == owner; }),
                    listeners.end());
}

void CTexture::AnnounceCover()
{
    // A copy: letting go may add or remove listeners.
    const std::vector<CoverListener> listeners = CoverListeners();
    for (const CoverListener& l : listeners)
        l.letGo(l.owner);
}

Vector4<int> CRenderScope::TargetViewport(CTexture* texture)
{
    if (!texture)
        return Vector4<int>(0, 0, 1, 1);
    // Realised first, so that the storage size and the matrix are the ones
    // the drawing will land in (a relative size is known only then).
    if (texture->GetKind() != CTexture::kImage)
    {
        texture->SetCompressMode(CTexture::kCompressNever);
        texture->Realize();
    }
    const Matrix4& matrix = texture->GetTextureMatrix();
    const Vector3<float> a = matrix.TransformPoint(Vector3<float>(0.0f, 0.0f, 0.0f));
    const Vector3<float> b = matrix.TransformPoint(Vector3<float>(1.0f, 1.0f, 0.0f));
    const float w = static_cast<float>(texture->GetSize().x);
    const float h = static_cast<float>(texture->GetSize().y);
    return Vector4<int>(static_cast<int>(w * a.x + 0.5f), static_cast<int>(h * a.y + 0.5f),
                        static_cast<int>(w * b.x + 0.5f), static_cast<int>(h * b.y + 0.5f));
}

CRenderScope::CRenderScope(CTexture* texture, const Vector4<float>& view, int mode)
    : m_texture(texture),
      m_view(CView::PushTarget(TargetViewport(texture), Vector4<float>(view.x, view.y + view.w, view.z, -view.w), 0.0f)),
      m_mode(mode),
      // What goes into a picture is drawn for real, even while a recording
      // is current.
      m_recording(CDrawRecording::Suspend())
{
    if (m_texture)
        m_bound = m_texture->BindTarget(mode);
}

CRenderScope::~CRenderScope()
{
    if (m_texture)
    {
        m_texture->BindTarget(0);
        if (m_mode == 2 && m_bound)
            m_texture->SwapBuffers();
    }
    CDrawRecording::Resume(m_recording);
}
