// Textures: lazy realisation, uploads of pixels and of compressed levels,
// software mip levels, release and eviction, and the settings.
#include "Graphics/Texture.h"

#include "Core/FrameClock.h"
#include "Core/Preference.h"
#include "Core/StringUtil.h"
#include "Core/Warning.h"
#include "Graphics/DecodeAhead.h"
#include "Graphics/ImageFile.h"
#include "Graphics/OpenGL.h"
#include "Graphics/Surface.h"
#include "Graphics/TextureBinding.h"
#include "Platform/GlEntryPoints.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
bool s_quietWhenMissing = false;

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

CPreference<bool> s_compressTextures("compresstextures", false);
CPreference<bool> s_uploadCompressed("uploadcompressed", true);

constexpr GLenum kCompressedAlpha = 0x84E9;
constexpr GLenum kCompressedLuminance = 0x84EA;
constexpr GLenum kCompressedLuminanceAlpha = 0x84EB;
constexpr GLenum kCompressedRgb = 0x84ED;
constexpr GLenum kCompressedRgba = 0x84EE;

constexpr uint32_t kIdleFrames = 2000;

// Fills the storage of one level around a width x height image in its lower
// left corner by repeating the image's last column and last row. Linear
// filtering at the picture's right and top edges then blends only picture
// texels, a 1 x 1 image in 2 x 2 storage magnifies as one colour, and a
// repeating wrap meets at the left and bottom edges what an unpadded image
// would give.
void FillPadding(const uint8_t* pixels, int level, int width, int height, int side, GLenum format)
{
    const size_t texel = static_cast<size_t>(CTexture::ChannelsOf(format));
    std::vector<uint8_t> strip;
    if (width < side)
    {
        const int across = side - width;
        strip.resize(static_cast<size_t>(across) * static_cast<size_t>(height) * texel);
        for (int y = 0; y < height; ++y)
        {
            const uint8_t* last = pixels + (static_cast<size_t>(y) * width + width - 1) * texel;
            uint8_t* out = strip.data() + static_cast<size_t>(y) * across * texel;
            for (int x = 0; x < across; ++x)
                std::memcpy(out + static_cast<size_t>(x) * texel, last, texel);
        }
        glTexSubImage2D(GL_TEXTURE_2D, level, width, 0, across, height, format, GL_UNSIGNED_BYTE, strip.data());
    }
    if (height < side)
    {
        const int down = side - height;
        const size_t row = static_cast<size_t>(side) * texel;
        strip.resize(row * static_cast<size_t>(down));
        const uint8_t* lastRow = pixels + static_cast<size_t>(height - 1) * width * texel;
        std::memcpy(strip.data(), lastRow, static_cast<size_t>(width) * texel);
        for (int x = width; x < side; ++x)
            std::memcpy(strip.data() + static_cast<size_t>(x) * texel, lastRow + (width - 1) * texel, texel);
        for (int y = 1; y < down; ++y)
            std::memcpy(strip.data() + static_cast<size_t>(y) * row, strip.data(), row);
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, height, side, down, format, GL_UNSIGNED_BYTE, strip.data());
    }
}

} // namespace

int CTexture::StorageSide(int width, int height)
{
    const int w = 1 << BitsFor(static_cast<uint32_t>(width));
    const int h = 1 << BitsFor(static_cast<uint32_t>(height));
    return w > h ? w : h;
}

void CTexture::SetQuietWhenMissing(bool quiet)
{
    s_quietWhenMissing = quiet;
}

CRefPtr<CTexture> CTexture::Create(const std::string& name)
{
    return CRefPtr<CTexture>::Adopt(new CTexture(name));
}

CTexture::CTexture(const std::string& name)
    : m_name(name), m_lastUse(CFrameClock::GetFrame()), m_mipFunction(&HalveImage)
{
}

CTexture::~CTexture()
{
    ReleaseGL();
}

int CTexture::ChannelsOf(GLenum format)
{
    switch (format)
    {
    case GL_LUMINANCE_ALPHA:
    case kCompressedLuminanceAlpha: return 2;
    case GL_RGB:
    case kCompressedRgb: return 3;
    case GL_RGBA:
    case kCompressedRgba: return 4;
    default: return 1;
    }
}

GLenum CTexture::MapCompression(GLenum format) const
{
    const bool compress = m_compressMode == kCompressAlways ||
                          (m_compressMode == kCompressByPreference && s_compressTextures.value);
    if (!compress)
        return format;
    switch (format)
    {
    case GL_ALPHA: return kCompressedAlpha;
    case GL_LUMINANCE: return kCompressedLuminance;
    case GL_LUMINANCE_ALPHA: return kCompressedLuminanceAlpha;
    case GL_RGB: return kCompressedRgb;
    case GL_RGBA: return kCompressedRgba;
    default: return format;
    }
}

void CTexture::Realize()
{
    ForgetOtherContextsNames();
    if (m_failed || m_glName)
        return;
    if (m_kind == kProgram)
    {
        CreateRenderTarget();
    }
    else if (m_kind == kDoubleTarget)
    {
        if (CreateRenderTarget())
        {
            SwapBuffers();
            if (!CreateRenderTarget())
                ReleaseGL();
        }
    }
    else
    {
        CRefPtr<CSurface> surface = CDecodeAhead::Take(m_name);
        if (!surface)
            surface = CSurface::Load(m_name, s_uploadCompressed.value);
        const bool compressed = surface->IsCompressed();
        const bool found = surface->HasPixels();
        if (!surface->Upload(this) && compressed)
        {
            // The GL refused the compressed payload: decode the file instead.
            surface = CSurface::Load(m_name, false);
            surface->Upload(this);
        }
        // An upload marks the texture as filled by the program; this one
        // still comes from its file. (Not SetKind: that would release it.)
        m_kind = kImage;
        // Said once a run: a failed texture is tried again after a release.
        const bool missing = !found && EndsWith(surface->GetLoadError(), ": missing");
        if (!m_glName && !(missing && s_quietWhenMissing))
            WarningOnce("texture " + m_name, "no texture \"" + m_name + "\": " +
                                                 (found ? "the GL refused its pixels" : surface->GetLoadError()));
    }
    if (!m_glName)
        m_failed = 1;
}

void CTexture::Bind()
{
    Realize();
    glBindTexture(GL_TEXTURE_2D, m_failed ? 0 : m_glName);
    if (m_autoMipmap && m_glName)
        if (auto generate = CGlEntryPoints::Get().generateMipmap)
            generate(GL_TEXTURE_2D);
    m_lastUse = CFrameClock::GetFrame();
}

void CTexture::SetImageMatrix(const Vector2<int>& image, int storage)
{
    // Set on every upload, padded or not: a matrix left from an earlier,
    // smaller image would otherwise show only part of the new one.
    m_matrix.SetIdentity();
    if (image.x != storage || image.y != storage)
        m_matrix.Scale(Vector3<float>(float(image.x) / float(storage), float(image.y) / float(storage), 0.0f));
}

bool CTexture::Upload(uint8_t* pixels, const Vector2<int>& size, GLenum format)
{
    ReleaseGL();
    const int width = std::abs(size.x);
    const int height = std::abs(size.y);
    if (!pixels || width < 1 || height < 1 || width > ImageFile::kMaxSide || height > ImageFile::kMaxSide)
        return false;

    if (m_internalFormat == 0 || ChannelsOf(m_internalFormat) != ChannelsOf(format))
        m_internalFormat = format;
    GLenum dataFormat = format;
    if ((format == GL_ALPHA || format == GL_LUMINANCE) &&
        (m_internalFormat == GL_ALPHA || m_internalFormat == GL_LUMINANCE))
        dataFormat = m_internalFormat; // grey pixels fill an alpha texture as alpha
    if (m_kind == kImage)
        m_kind = kProgram;

    const int storage = StorageSide(width, height);
    SetImageMatrix(Vector2<int>(width, height), storage);
    m_size = Vector2<int>(storage, storage);
    m_imageSize = Vector2<int>(width, height);

    bool ok = UploadLevels(pixels, width, height, m_internalFormat, dataFormat);
    if (!ok && m_internalFormat != dataFormat)
    {
        // The GL's generic compressed formats are not taken by every GL (GLES
        // wants the internal format to equal the data's): store uncompressed.
        ok = UploadLevels(pixels, width, height, dataFormat, dataFormat);
    }
    if (size.y < 0)
    {
        // Rows stored bottom first: mirror v before the scale onto the image.
        Matrix4 flip;
        flip.m[5] = -1.0f;
        flip.m[13] = 1.0f;
        m_matrix.SetProduct(flip, m_matrix);
    }
    return ok;
}

bool CTexture::UploadLevels(uint8_t* pixels, int width, int height, GLenum internalFormat, GLenum dataFormat)
{
    CTextureBinding keeper;
    COpenGL::CheckError();
    // Rows of grey, grey-alpha and RGB images need not be a multiple of four
    // bytes: they are tightly packed, so the GL must read them that way.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);

    int levels = 1;
    if (m_mipMode == 2 || !m_mipFunction)
        m_mipMode = 0;
    else if (m_mipMode == 1)
        levels = BitsFor(static_cast<uint32_t>(width + height)) + 2;

    const bool padded = width != m_size.x || height != m_size.y;
    int storage = m_size.x;
    int m = m_size.x;
    Vector2<int> image(width, height);
    for (int level = 0; level < levels; ++level)
    {
        if (padded)
        {
            glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(internalFormat), storage, storage, 0, dataFormat,
                         GL_UNSIGNED_BYTE, nullptr);
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, image.x, image.y, dataFormat, GL_UNSIGNED_BYTE, pixels);
            FillPadding(pixels, level, image.x, image.y, storage, dataFormat);
            storage = storage > 1 ? storage / 2 : 1;
        }
        else
        {
            glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(internalFormat), image.x, image.y, 0, dataFormat,
                         GL_UNSIGNED_BYTE, pixels);
        }
        if (COpenGL::CheckError())
        {
            if (level == 0)
            {
                // Refused: nothing of it is kept, and the pixels are untouched
                // for another attempt.
                glDeleteTextures(1, &name);
                return false;
            }
            m_mipMode = 0; // a broken chain is not used for filtering
            break;
        }
        if (m < 2 || m_mipMode != 1)
            break;
        if (level + 1 == levels)
        {
            m_mipMode = 0; // the chain ran out before 1 x 1
            break;
        }
        m_mipFunction(pixels, image, dataFormat);
        m /= 2;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_mipMode == 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    TakeName(name);
    return true;
}

bool CTexture::UploadCompressed(const uint8_t* data, size_t bytes, const Vector2<int>& size, GLenum format,
                                int levels)
{
    ReleaseGL();
    m_size = size;
    m_matrix.SetIdentity();
    if (!data || (!ImageFile::IsDxt(format) && !ImageFile::IsPvrtc(format)))
        return false;
    m_mipMode = 0;
    if (size.x < 1 || size.y < 1)
        return false;

    CTextureBinding keeper;
    COpenGL::CheckError();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);

    bool complete = false;
    const std::vector<ImageFile::CLevel> chain = ImageFile::CompressedChain(format, size, bytes, levels, complete);
    size_t uploaded = 0;
    for (const ImageFile::CLevel& level : chain)
    {
        glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(uploaded), format, level.width, level.height, 0,
                               static_cast<GLsizei>(level.bytes), data + level.offset);
        if (COpenGL::CheckError())
            break;
        ++uploaded;
    }
    if (complete && uploaded == chain.size())
        m_mipMode = 1;
    if (uploaded == 0)
    {
        glDeleteTextures(1, &name);
        return false;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_mipMode == 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    TakeName(name);
    return true;
}

void CTexture::ReleaseGL()
{
    // Still the drawing target: the framebuffer before it comes back first.
    BindTarget(0);
    if (COpenGL::Exists())
        DeleteGLObjects();
    ForgetNames();
    m_failed = 0;
}

void CTexture::ForgetNames()
{
    if (CGraphics* graphics = CGraphics::Exists())
        graphics->ForgetTexture(this);
    m_glName = 0;
    m_secondName = 0;
    m_framebuffer = 0;
    m_depthBuffer = 0;
    m_attached = 0;
}

void CTexture::TakeName(GLuint name)
{
    m_glName = name;
    m_context = CGlEntryPoints::Get().contexts;
}

void CTexture::ForgetOtherContextsNames()
{
    // Every device object is let go before the context changes (a new
    // window, or the rasteriser's threads for a new size); a texture held
    // where no one lets it go (the loading picture in its material) would
    // bind a name of the old context.
    if (m_glName && m_context != CGlEntryPoints::Get().contexts)
        ForgetNames();
}

void CTexture::DeleteGLObjects()
{
    // Only names the GL confirms: after a context change the numbers may
    // belong to someone else's objects.
    if (m_glName && glIsTexture(m_glName))
        glDeleteTextures(1, &m_glName);
    if (m_secondName && glIsTexture(m_secondName))
        glDeleteTextures(1, &m_secondName);
    DeleteTargetObjects();
}

void CTexture::EvictIfIdle()
{
    if (m_kind != kImage || !m_glName)
        return;
    if (static_cast<uint32_t>(CFrameClock::GetFrame() - m_lastUse) > kIdleFrames)
        ReleaseGL();
}

bool CTexture::IsValid() const
{
    return m_glName != 0 && m_context == CGlEntryPoints::Get().contexts && COpenGL::Exists() && glIsTexture(m_glName);
}

void CTexture::SetSize(const Vector2<int>& size)
{
    if (size.x == m_imageSize.x && size.y == m_imageSize.y)
        return;
    ReleaseGL();
    m_size = size;
    m_imageSize = size;
}

void CTexture::SetOwnSizeStorage(bool on)
{
    if (on == m_ownSizeStorage)
        return;
    ReleaseGL();
    m_ownSizeStorage = on;
}

void CTexture::SetCompressMode(int mode)
{
    if (mode == m_compressMode)
        return;
    ReleaseGL();
    m_compressMode = mode;
}

void CTexture::SetKind(int kind)
{
    if (kind == m_kind)
        return;
    ReleaseGL();
    m_kind = kind;
    if (kind != kImage)
        m_mipMode = m_autoMipmap ? 1 : 0;
}

void CTexture::SetAutoMipmaps(bool on)
{
    if (on == (m_autoMipmap != 0))
        return;
    ReleaseGL();
    m_autoMipmap = on ? 1 : 0;
    if (on)
        m_mipMode = 1;
}

void CTexture::SetMipmaps(bool on)
{
    const int mode = on ? 1 : 0;
    if (mode == m_mipMode)
        return;
    ReleaseGL();
    m_mipMode = mode;
    m_autoMipmap = (m_autoMipmap && on) ? 1 : 0;
}

void CTexture::SetInternalFormat(GLenum format)
{
    format = MapCompression(format);
    if (format == m_internalFormat)
        return;
    ReleaseGL();
    m_internalFormat = format;
}

void CTexture::SetFormat(GLenum format, bool depth)
{
    SetInternalFormat(format);
    const int flag = depth ? 1 : 0;
    if (flag == m_depth)
        return;
    ReleaseGL();
    m_depth = flag;
}

void CTexture::SetRelativeSize(const Vector2<float>& fraction)
{
    if (fraction.x == m_relativeSize.x && fraction.y == m_relativeSize.y)
        return;
    ReleaseGL();
    m_relativeSize = fraction;
}

void HalveImage(uint8_t* pixels, Vector2<int>& size, GLenum format)
{
    const int w = size.x, h = size.y;
    const int nw = w / 2 > 1 ? w / 2 : 1;
    const int nh = h / 2 > 1 ? h / 2 : 1;
    int channels = 0;
    switch (format)
    {
    case GL_ALPHA:
    case GL_LUMINANCE: channels = 1; break;
    case GL_LUMINANCE_ALPHA: channels = 2; break;
    case GL_RGB: channels = 3; break;
    case GL_RGBA: channels = 4; break;
    default: size = Vector2<int>(1, 1); return;
    }
    if (!pixels)
        return;
    // A side of 1 has no pair: the one row or column is used twice.
    const int dx = w > 1 ? 1 : 0;
    const int dy = h > 1 ? 1 : 0;
    const size_t stride = static_cast<size_t>(w) * channels;
    for (int y = 0; y < nh; ++y)
    {
        for (int x = 0; x < nw; ++x)
        {
            const uint8_t* a = pixels + static_cast<size_t>(y * 2) * stride + static_cast<size_t>(x * 2) * channels;
            const uint8_t* b = a + dx * channels;
            const uint8_t* c = a + dy * stride;
            const uint8_t* d = c + dx * channels;
            uint8_t* out = pixels + (static_cast<size_t>(y) * nw + x) * channels;
            if (channels == 4)
            {
                const unsigned alpha = unsigned(a[3]) + b[3] + c[3] + d[3];
                if (alpha == 0)
                {
                    out[0] = out[1] = out[2] = out[3] = 0;
                    continue;
                }
                for (int k = 0; k < 3; ++k)
                    out[k] = static_cast<uint8_t>(
                        (unsigned(a[3]) * a[k] + unsigned(b[3]) * b[k] + unsigned(c[3]) * c[k] + unsigned(d[3]) * d[k]) /
                        alpha);
                out[3] = static_cast<uint8_t>(alpha >> 2);
                continue;
            }
            for (int k = 0; k < channels; ++k)
                out[k] = static_cast<uint8_t>((unsigned(a[k]) + b[k] + c[k] + d[k]) >> 2);
        }
    }
    size = Vector2<int>(nw, nh);
}
