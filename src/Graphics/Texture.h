// One OpenGL ES texture known by name. Made cheaply (a name and settings) and
// realised on its first bind: an image texture loads the file of its name and
// uploads it, a render target gets empty storage. Storage is always square
// and a power of two; a smaller image sits in the lower-left corner, the
// texture matrix maps 0..1 onto it, and an uploaded image's padding repeats
// its last column and row, so filtering at its edges picks up no texel that
// is not the picture. A texture that failed to realise binds as name 0 and
// is not retried until its GL objects are released (a setting change, a new
// video mode, idleness).
//
// The render-target side of this class (storage, becoming the drawing target,
// double buffering) lives in RenderScope.cpp.
#pragma once

#include "Core/Base.h"
#include "Core/Matrix.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Graphics/Graphics.h"

#include <GLES/gl.h>

#include <cstdint>
#include <string>

class CTexture : public CBase, public CGraphicsTexture
{
public:
    enum Kind
    {
        kImage = 0,        // loaded from the file of its name
        kProgram = 1,      // filled by the program, or a render target
        kDoubleTarget = 2, // double-buffered render target
    };
    enum CompressMode
    {
        kCompressNever = 0,
        kCompressAlways = 1,
        kCompressByPreference = 2, // while "compresstextures" is on
    };

    // Builds the next mip level in place: pixels, size (in and out), format.
    using MipFunction = void (*)(uint8_t* pixels, Vector2<int>& size, GLenum format);

    static CRefPtr<CTexture> Create(const std::string& name);
    // While set, a texture whose file is missing is not said: the materials
    // document did not load, every material name is then tried as a texture,
    // and that document's own line already tells why they are blank.
    static void SetQuietWhenMissing(bool quiet);
    ~CTexture() override;

    // Makes sure the GL texture exists (loads or creates it on first use).
    void Realize();
    // Realises, binds to GL_TEXTURE_2D on the active unit (0 when failed),
    // regenerates mipmaps when asked to, and records the frame of use.
    void Bind();

    // Creates the GL texture from tightly packed 8-bit pixels, rows top
    // first; a negative height means rows bottom first. `format` is
    // GL_ALPHA, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB or GL_RGBA. False when
    // the GL refused the data (the texture then has no GL name).
    bool Upload(uint8_t* pixels, const Vector2<int>& size, GLenum format);
    // Creates the GL texture from DXT or PVRTC levels, largest first; levels
    // that do not fit in `bytes` are left out. False when the GL refused the
    // data or the format is not one of those.
    bool UploadCompressed(const uint8_t* data, size_t bytes, const Vector2<int>& size, GLenum format, int levels);

    // Deletes every GL object the texture holds (only names the GL confirms)
    // and clears the failed flag, so the next bind realises it again.
    void ReleaseGL();
    // Releases an image texture not bound for more than 2000 frames.
    void EvictIfIdle();

    bool IsValid() const;
    bool HasName() const { return m_glName != 0; }
    bool HasFailed() const { return m_failed != 0; }

    // Each setter releases the GL objects when the value changes.
    void SetSize(const Vector2<int>& size);
    void SetCompressMode(int mode);
    void SetKind(int kind);
    void SetAutoMipmaps(bool on);
    void SetMipmaps(bool on);
    void SetInternalFormat(GLenum format);
    void SetFormat(GLenum format, bool depth);
    void SetMipFunction(MipFunction function) { m_mipFunction = function; }
    // Render targets: a fraction of the default view's viewport; (0, 0) off.
    void SetRelativeSize(const Vector2<float>& fraction);
    // Render targets: stored at the image's own size where the GL takes
    // textures of any size, instead of in the square power-of-two storage
    // of every other texture, where a window-sized picture (a screen
    // capture, a kept picture) and its depth buffer take twice the memory
    // they use, and four times it full screen on a wide display.
    void SetOwnSizeStorage(bool on);

    const std::string& GetName() const { return m_name; }
    const Vector2<int>& GetSize() const { return m_size; }
    GLenum GetInternalFormat() const { return m_internalFormat; }
    int GetKind() const { return m_kind; }
    int GetMipMode() const { return m_mipMode; }
    bool HasDepth() const { return m_depth != 0; }
    GLuint GetGLName() const { return m_glName; }
    GLuint GetSecondGLName() const { return m_secondName; }
    GLuint GetFramebuffer() const { return m_framebuffer; }
    uint32_t GetLastUseFrame() const { return m_lastUse; }

    // Render targets (RenderScope.cpp).
    // A picture the program keeps and shows texel for pixel: a render target
    // of `size`, four bytes a texel (a software rasteriser reads three-byte
    // texels on a slower path), never compressed, one level, with a depth
    // buffer when asked for; realised; stored at its own size where the GL
    // takes textures of any size (SetOwnSizeStorage).
    static CRefPtr<CTexture> CreatePicture(const std::string& name, const Vector2<int>& size, bool depth);
    // Shown at its own size a picture is magnified by a factor of one, and
    // the magnification filter samples it: the nearest texel is the pixel
    // itself, where a linear filter would blend four. Said again after each
    // drawing into it: a picture made anew starts linear.
    void MagnifyNearest();
    // Empty storage at the texture's size; false when the GL refused it.
    bool CreateRenderTarget();
    // Mode 1 draws into the texture, 2 into its second texture, 0 restores the
    // framebuffer bound before. False when the target could not be made (an
    // incomplete framebuffer): drawing then stays on the previous target.
    bool BindTarget(int mode);
    bool IsTarget() const { return m_previousFramebuffer >= 0; }
    // A picture drawn once keeps only its texture: the framebuffer and the
    // depth buffer (as large as the picture itself, at half its bytes) are
    // deleted; drawing into it again makes them anew. Nothing while it is
    // the drawing target.
    void ReleaseDrawingObjects();
    // Double-buffered targets: exchange the sampled and the drawn texture.
    void SwapBuffers();
    // A picture kept only to be shown on the screen (the pond's still back)
    // is hidden once a picture of the whole screen stands in for the scene:
    // its keeper listens here and lets it go before that picture's storage
    // is made, so the two never take memory at once. `owner` identifies the
    // listener for RemoveCoverListener.
    static void AddCoverListener(void* owner, void (*letGo)(void* owner));
    static void RemoveCoverListener(void* owner);
    // Said by a capture of the whole screen that will cover the scene, before
    // it makes its storage.
    static void AnnounceCover();

    // CGraphicsTexture
    void BindOnActiveUnit() override { Bind(); }
    bool IsMipmapped() const override { return m_mipMode == 1; }
    const Matrix4& GetTextureMatrix() const override { return m_matrix; }
    // Replaces the matrix an upload set (a screen capture turns it upright).
    void SetTextureMatrix(const Matrix4& matrix) { m_matrix = matrix; }

    // Channel count of a GL pixel format (generic compressed ones included).
    static int ChannelsOf(GLenum format);
    // Side of the square power-of-two storage for an image (at least 2).
    static int StorageSide(int width, int height);

private:
    explicit CTexture(const std::string& name);

    // Maps an uncompressed format to the GL's generic compressed one while
    // compression is asked for.
    GLenum MapCompression(GLenum format) const;
    // Sets the texture matrix to a scale onto the image part of P x P storage.
    void SetImageMatrix(const Vector2<int>& image, int storage);
    bool UploadLevels(uint8_t* pixels, int width, int height, GLenum internalFormat, GLenum dataFormat);
    void DeleteGLObjects();
    void DeleteTargetObjects(); // RenderScope.cpp
    // Takes the GL name just made, in the current context.
    void TakeName(GLuint name);
    // Drops every GL name held (the objects are deleted, or not ours).
    void ForgetNames();
    // Drops names made in an earlier context without deleting anything:
    // there they mean nothing, or someone else's objects.
    void ForgetOtherContextsNames();

    Matrix4 m_matrix;
    std::string m_name;
    // The context the GL names were made in (CGlEntryPoints::contexts).
    unsigned m_context = 0;
    Vector2<int> m_size{512, 512};
    // The size a render target was asked for (SetSize); m_size becomes the
    // storage size once it is made.
    Vector2<int> m_imageSize{512, 512};
    // Stored at the image's own size where the GL allows (SetOwnSizeStorage).
    bool m_ownSizeStorage = false;
    GLenum m_internalFormat = GL_RGBA;
    int m_compressMode = kCompressByPreference;
    int m_mipMode = 2; // 0 one level, 1 full chain, 2 undecided
    int m_kind = kImage;
    uint32_t m_lastUse = 0;
    GLuint m_glName = 0;
    uint8_t m_failed = 0;
    MipFunction m_mipFunction;
    GLuint m_framebuffer = 0;
    int m_previousFramebuffer = -1;
    uint8_t m_autoMipmap = 0;
    int m_depth = 0;
    GLuint m_depthBuffer = 0;
    GLuint m_secondName = 0;
    GLuint m_attached = 0;
    Vector2<float> m_relativeSize{0.0f, 0.0f};
};

// Halves an image in place with a 2x2 box filter (odd last row or column
// dropped); RGBA is weighted by alpha so transparent texels do not darken it.
// Formats it does not know are left alone with a new size of 1 x 1.
void HalveImage(uint8_t* pixels, Vector2<int>& size, GLenum format);
