// The one object through which the game changes OpenGL ES fixed-function
// state. It keeps a copy of the state it last set (material, per-unit texture
// bindings, environments and matrices, blending, alpha test, depth, colour
// mask, bound framebuffer) and skips every GL call whose value is already in
// effect. The cache is reset to values no request can match at the start of
// every frame and whenever another framebuffer is bound.
//
// Also here, the two small interfaces through which the cache reaches
// textures and materials, and the record of one texture stage it applies.
#pragma once

#include "Core/Base.h"
#include "Core/Matrix.h"
#include "Core/Singleton.h"
#include "Core/Vector.h"
#include "Graphics/QuadList.h"

#include <GLES/gl.h>

#include <cstdint>
#include <string>
#include <vector>

class CMaterial;
class COpenGL;
class CTexture;
template <class T>
class CRefPtr;

// What the cache needs of a texture; the texture class implements it.
class CGraphicsTexture
{
public:
    // Realises the texture when needed and binds it on the active unit.
    virtual void BindOnActiveUnit() = 0;
    // Whether the texture has a mip chain (chooses the minification filter).
    virtual bool IsMipmapped() const = 0;
    // Maps 0..1 onto the used part of the texture's storage.
    virtual const Matrix4& GetTextureMatrix() const = 0;

protected:
    ~CGraphicsTexture() = default;
};

// What the cache needs of a material: applying all of its state, which it
// does through this cache.
class CGraphicsMaterial
{
public:
    virtual void Apply() = 0;

protected:
    ~CGraphicsMaterial() = default;
};

// One fixed-function texture stage as a material uses it. The texture is not
// owned: whoever holds the stage keeps it alive.
struct CTextureStage
{
    CGraphicsTexture* texture = nullptr;
    GLenum wrap = GL_REPEAT;
    int filter = 2; // 1 point, 2 linear, 3 trilinear
    Matrix4 matrix;
    GLenum envMode = GL_MODULATE;
    Vector4<float> colour;
    GLenum combineRgb = GL_MODULATE;
    GLenum sourceRgb[3] = {GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT};
    GLenum operandRgb[2] = {GL_SRC_COLOR, GL_SRC_COLOR};
    float rgbScale = 1.0f;
    GLenum combineAlpha = GL_MODULATE;
    GLenum sourceAlpha[3] = {GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT};
    GLenum operandAlpha[2] = {GL_SRC_ALPHA, GL_SRC_ALPHA};
    float alphaScale = 1.0f;
};

// Cached state of one texture unit.
struct CTextureUnitState
{
    CGraphicsTexture* texture = nullptr;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GLenum minFilter = 0;
    GLenum wrap = 0;
    GLenum envMode = 0;
    float colour[4] = {0, 0, 0, 0};
    GLenum combineRgb = 0;
    GLenum sourceRgb[3] = {0, 0, 0};
    GLenum operandRgb[2] = {0, 0};
    float rgbScale = 0.0f;
    GLenum combineAlpha = 0;
    GLenum sourceAlpha[3] = {0, 0, 0};
    GLenum operandAlpha[2] = {0, 0};
    float alphaScale = 0.0f;
};

class CGraphics : public CBase, public CSingleton<CGraphics>
{
public:
    // Out of line: the scratch quad batch needs the complete material type.
    CGraphics();
    ~CGraphics() override;

    // Marks the cache ready, resets it and reads the "fullscreen" preference
    // (writing "false" when it is absent or empty).
    CBase* Init() override;
    bool IsReady() const { return m_ready; }
    // The "fullscreen" preference as Init read it, for the application
    // object's video mode.
    bool WantsFullscreen() const { return m_fullscreen; }
    // "true" in any case, or a decimal number other than 0.
    static bool ParseFullscreen(const std::string& text);
    // The capabilities singleton, made on first use.
    COpenGL* GetOpenGL() const;

    // Re-reads the number of texture units and sets their fixed state; after
    // every new video mode.
    void InitTextureUnits();
    size_t GetUnitCount() const { return m_units.size(); }

    // Invalidates every cached value; the next request of each reaches GL.
    void ResetStateCache();

    void SetBlendFunc(GLenum source, GLenum destination);
    // Drawing into a kept picture that is composited later with ONE,
    // ONE_MINUS_SRC_ALPHA: while on, each blend also keeps the target's alpha
    // as the coverage of what was drawn, so the target holds the drawing's
    // colour premultiplied by that coverage. False when the GL cannot blend
    // colour and alpha apart. A blend, depth test or colour mask the picture
    // cannot reproduce is drawn as asked and noted (see IsPictureFaithful).
    bool BeginPremultipliedPicture();
    void EndPremultipliedPicture();
    // Whether everything drawn since the last begin shows the same through
    // the picture as drawn on the screen.
    bool IsPictureFaithful() const { return m_pictureFaithful; }
    void SetAlphaFunc(GLenum function, float reference);
    void SetColourMask(int red, int green, int blue, int alpha);
    void SetDepthMask(bool on);
    void SetDepthFunc(GLenum function);
    void SelectTextureUnit(int unit);
    // Binds a framebuffer object (0 = the screen); resets the cache first, as
    // the new target's state is unknown.
    void BindFramebuffer(GLuint framebuffer);
    // Never cached: always reaches GL.
    void SetViewport(int x, int y, int width, int height);

    // Null applies the default material (see SetDefaultMaterialSource).
    void SetMaterial(CGraphicsMaterial* material);
    // Makes the next SetMaterial of this material apply it again.
    void ForgetMaterial(const CGraphicsMaterial* material);
    // Makes the next bind of this texture reach it again.
    void ForgetTexture(const CGraphicsTexture* texture);
    // The material registry tells the cache, before main, where its default
    // material is; the source makes the registry when it is missing.
    using DefaultMaterialSource = CGraphicsMaterial* (*)();
    static void SetDefaultMaterialSource(DefaultMaterialSource source) { s_defaultMaterial = source; }
    static DefaultMaterialSource GetDefaultMaterialSource() { return s_defaultMaterial; }

    void BindTexture(int unit, CGraphicsTexture* texture);
    // Null clears the unit: no texture, modulate, identity matrix.
    void ApplyTextureUnit(int unit, const CTextureStage* stage);
    // A material's stages, stage i on unit i. Units beyond the stages are
    // cleared. With more stages than units the base stages are kept and the
    // surplus stages on top are dropped. Leaves unit 0 active.
    template <class Stage>
    void ApplyTextureStages(const std::vector<Stage>& stages)
    {
        const size_t count = stages.size() < m_units.size() ? stages.size() : m_units.size();
        for (size_t unit = m_units.size(); unit-- > count;)
            ApplyTextureUnit(static_cast<int>(unit), nullptr);
        for (size_t unit = count; unit-- > 0;)
            ApplyTextureUnit(static_cast<int>(unit), &stages[unit]);
        SelectTextureUnit(0);
    }
    // Unit 0 only: every other unit unbound.
    void BindSingleTexture(CGraphicsTexture* texture);

    void ClearDepth(float depth);
    // The same within `box` alone, in the units the modelview matrix leads
    // to (smallest x and y, largest x and y), and within whatever scissors
    // drawing already: clearing a whole window costs a software rasteriser
    // as much as drawing over it.
    void ClearDepthWithin(float depth, const Vector4<float>& box);
    void ClearColour(const Vector4<float>& colour);
    void Clear(const Vector4<float>& colour, float depth);
    // A frame begun without clearing its colour, for a drawing that paints
    // every pixel, owes that clear until the drawing either pays it (it
    // found it cannot paint them all after all) or forgives it (it will).
    // Paying clears the screen's colour with the colour owed, once.
    void OweColourClear(const Vector4<float>& colour);
    void PayColourClear();
    void ForgiveColourClear() { m_colourOwed = false; }
    bool OwesColourClear() const { return m_colourOwed; }

    // While set, drawing on the screen paints only inside `inside` (x, y,
    // width, height from the bottom left), whatever else scissors it: the
    // frame leaves a band around it as the last frame left it. A render
    // target is drawn whole meanwhile. Null ends it.
    void SetScreenClip(const Vector4<int>* inside);
    // Scissors drawing to `box` on the screen (within the screen's clip)
    // until EndScissor, which gives back the screen's clip.
    void ScissorScreen(const Vector4<int>& box);
    void EndScissor();
    // The screen's clip: false when none is set.
    bool GetScreenClip(Vector4<int>& inside) const
    {
        inside = m_screenClip;
        return m_screenClipped;
    }

    // Read-only views of the cache, for the code that must know what is bound.
    GLuint GetFramebuffer() const { return m_framebuffer; }
    // The framebuffer bound now, asking the GL when the cache does not know.
    GLuint GetBoundFramebuffer();
    // Whether drawing lands on the screen as it stands: no render target
    // bound and the screen not turned. A kept picture is drawn only then.
    bool DrawsToScreen();
    int GetActiveUnit() const { return m_activeUnit; }
    const int* GetViewport() const { return m_viewport; }

    // Number of state changes that reached GL (not the clears or the
    // viewport); lets callers see what the cache saved.
    uint64_t GetStateCallCount() const { return m_stateCalls; }

    // Immediate drawing (ImmediateDrawing.cpp): single shapes for code
    // without a batch of its own. They reuse scratch arrays, so once those
    // have grown they allocate nothing; not reentrant.
    //
    // One quad: `rect` (left, top, right, bottom) relative to the position,
    // the material (null: the default), unit-0 uvs, rotation in degrees.
    void DrawQuad(const Vector2<float>& position, const Vector4<float>& rect, CMaterial* material,
                  const Vector4<float>& colour, const Vector4<float>& uvRect, float rotation);
    void DrawQuad3(const Vector3<float>& position, const Vector4<float>& rect, CMaterial* material,
                   const Vector4<float>& colour, const Vector4<float>& uvRect, float rotation);
    // A square of the default material centred on the position.
    void DrawDot(const Vector2<float>& position, const Vector4<float>& colour, float radius);
    // Untextured, filled; the corners may come in any order.
    void DrawRect(const Vector2<float>& a, const Vector2<float>& b, const Vector4<float>& colour);
    void DrawRectInt(const Vector2<int>& a, const Vector2<int>& b, const Vector4<float>& colour);
    // Outlines; `width` in view units.
    void DrawRectOutline(const Vector2<float>& a, const Vector2<float>& b, const Vector4<float>& colour, float width,
                         bool smooth);
    void DrawRectOutlineInt(const Vector2<int>& a, const Vector2<int>& b, const Vector4<float>& colour, float width,
                            bool smooth);
    // One segment; `width` in view units. Smoothing blends the line's
    // edges; without it blending stays as it was.
    void DrawLines(const Vector2<float>& a, const Vector2<float>& b, const Vector4<float>& colour, float width,
                   bool smooth);
    void DrawLineInt(const Vector2<int>& a, const Vector2<int>& b, const Vector4<float>& colour);
    // Grows bounds (min x, min y, max x, max y) by the circle that holds the
    // rectangle about the position whatever its rotation.
    static void ExtendBounds(Vector4<float>& bounds, const Vector2<float>& position, const Vector4<float>& rect);
    // A 1 Hz pulse between 0 and 1 of the frame time.
    static float Pulse();
    // Called after each draw call. A rasteriser on this thread draws the
    // call now: held to the frame's end, every draw stays binned, and a
    // frame's draws took it more than a megabyte. Its threads, or a GPU,
    // work alongside the game: there nothing is done.
    static void HandOver();
    // Reads the screen into a new texture of that name in the texture cache
    // (GL_ALPHA, GL_RGB, GL_LUMINANCE, GL_LUMINANCE_ALPHA or GL_RGBA; other
    // formats give GL_RGBA), turned back upright by the screen orientation.
    CRefPtr<CTexture> CaptureScreen(const std::string& name, GLenum format);

private:
    bool HasUnit(int unit) const { return m_ready && unit >= 0 && static_cast<size_t>(unit) < m_units.size(); }
    void MakeUnitActive(int unit);
    void SendColourMask(int red, int green, int blue, int alpha);
    // Turns the GL's depth test off while it could neither fail nor write.
    void SendDepthTest();
    // The alpha factors that keep coverage under a colour blend; false for
    // a blend the kept picture cannot reproduce.
    static bool CoverageFactors(GLenum source, GLenum destination, GLenum& alphaSource, GLenum& alphaDestination);

    bool m_ready = false;
    bool m_fullscreen = false;
    int m_activeUnit = 0;
    CGraphicsMaterial* m_material = nullptr;
    std::vector<CTextureUnitState> m_units;
    int m_viewport[4] = {0, 0, 0, 0};
    GLenum m_blendSource = 0;
    GLenum m_blendDestination = 0;
    GLenum m_depthFunc = 0;
    uint8_t m_depthMask = 0;
    // Whether GL_DEPTH_TEST is on; kUnknownMask when not known.
    uint8_t m_depthTest = 0;
    int m_colourMask[4] = {0, 0, 0, 0};
    GLenum m_alphaFunc = 0;
    float m_alphaReference = 0.0f;
    GLuint m_framebuffer = 0;
    // The framebuffer last bound; the screen (0) never gets its alpha written.
    GLuint m_alphaWrites = 0;
    uint64_t m_stateCalls = 0;
    bool m_premultiplied = false;
    bool m_colourOwed = false;
    Vector4<float> m_owedColour;
    bool m_screenClipped = false;
    Vector4<int> m_screenClip{0, 0, 0, 0};
    bool m_pictureFaithful = true;

    // Scratch of the immediate drawing.
    CQuadList m_quad;
    std::vector<Vector3<int16_t>> m_shortVertices;
    std::vector<Vector3<float>> m_floatVertices;
    std::vector<Vector4<float>> m_colours;

    // Sends the float or short vertices with one colour each as `mode`.
    void DrawArrays(GLenum mode, bool shortVertices);
    // Line smoothing and width for the lines drawn next.
    void SetLineStyle(float width, bool smooth);

    static inline DefaultMaterialSource s_defaultMaterial = nullptr;
};
