// The GL state cache.
#include "Graphics/Graphics.h"

#include "Core/Preference.h"
#include "Core/Preferences.h"
#include "Core/Rule.h"
#include "Graphics/Display.h"
#include "Graphics/DrawRecording.h"
#include "Graphics/OpenGL.h"
#include "Graphics/ScreenFootprint.h"
#include "Graphics/WindowTransform.h"
#include "Platform/GlEntryPoints.h"

#include <EGL/egl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

REGISTER_SINGLETON(CGraphics, "hanging", 50)

namespace
{
// Declared so that the preferences check it as they load, as every other
// setting: a value that is no bool takes false, with the file's line, and
// false is what is saved. Init and the application object read its text.
CPreference<bool> s_fullscreen("fullscreen", false);

// Markers that no real object has: the next request always reaches GL.
CGraphicsMaterial* const kUnknownMaterial = reinterpret_cast<CGraphicsMaterial*>(uintptr_t(0xfafafafa));
CGraphicsTexture* const kUnknownTexture = reinterpret_cast<CGraphicsTexture*>(uintptr_t(0xfafafafa));
constexpr GLenum kUnknownEnum = 0xffff;
constexpr uint8_t kUnknownMask = 0xaa;
// 2^31: never the first element of a texture matrix anyone loads.
constexpr float kUnknownMatrixElement = 2147483648.0f;

using BlendFuncSeparateProc = void(GL_APIENTRY*)(GLenum, GLenum, GLenum, GLenum);

// Null without the extension; looked up once.
BlendFuncSeparateProc BlendFuncSeparate()
{
    static const BlendFuncSeparateProc proc =
        COpenGL::HasExtension("GL_OES_blend_func_separate")
            ? reinterpret_cast<BlendFuncSeparateProc>(eglGetProcAddress("glBlendFuncSeparateOES"))
            : nullptr;
    return proc;
}

// Every GL call below comes after the capabilities are known.
void EnsureOpenGL()
{
    COpenGL::Get();
}
}

CBase* CGraphics::Init()
{
    m_ready = true;
    ResetStateCache();

    CPreferences* preferences = CPreferences::Get();
    const std::string text = preferences->GetText("fullscreen");
    if (text.empty())
    {
        preferences->SetText("fullscreen", "false");
        m_fullscreen = false;
    }
    else
    {
        m_fullscreen = ParseFullscreen(text);
    }
    return this;
}

COpenGL* CGraphics::GetOpenGL() const
{
    return COpenGL::Get();
}

bool CGraphics::ParseFullscreen(const std::string& text)
{
    return ParseBoolText(text.c_str());
}

void CGraphics::ResetStateCache()
{
    EnsureOpenGL();
    m_material = kUnknownMaterial;
    m_blendSource = m_blendDestination = kUnknownEnum;
    m_depthFunc = kUnknownEnum;
    m_alphaFunc = kUnknownEnum;
    m_alphaReference = -1.0f;
    m_depthMask = kUnknownMask;
    m_depthTest = kUnknownMask;
    for (int& component : m_colourMask)
        component = kUnknownMask;
    m_framebuffer = 0xffffffffu;
    for (CTextureUnitState& unit : m_units)
    {
        unit.texture = kUnknownTexture;
        unit.minFilter = kUnknownEnum;
        unit.matrix[0] = kUnknownMatrixElement;
        for (float& component : unit.colour)
            component = -1.0f;
        unit.rgbScale = unit.alphaScale = -1.0f;
        unit.wrap = unit.envMode = 0;
        unit.combineRgb = unit.combineAlpha = 0;
        for (int i = 0; i < 3; ++i)
            unit.sourceRgb[i] = unit.sourceAlpha[i] = 0;
        for (int i = 0; i < 2; ++i)
            unit.operandRgb[i] = unit.operandAlpha[i] = 0;
    }
    glActiveTexture(GL_TEXTURE0);
    m_activeUnit = 0;
}

void CGraphics::InitTextureUnits()
{
    EnsureOpenGL();
    GLint count = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &count);
    if (count < 1)
        count = 1;
    m_units.resize(static_cast<size_t>(count));
    for (GLint unit = count - 1; unit >= 0; --unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
    }
    ResetStateCache();
}

void CGraphics::SetBlendFunc(GLenum source, GLenum destination)
{
    if (source == m_blendSource && destination == m_blendDestination)
        return;
    EnsureOpenGL();
    if (source == GL_ONE && destination == GL_ZERO)
    {
        glDisable(GL_BLEND);
    }
    else
    {
        glEnable(GL_BLEND);
        GLenum alphaSource = source, alphaDestination = destination;
        if (m_premultiplied && CoverageFactors(source, destination, alphaSource, alphaDestination))
            BlendFuncSeparate()(source, destination, alphaSource, alphaDestination);
        else
            glBlendFunc(source, destination);
    }
    // Opaque drawing (ONE, ZERO) among them: it leaves the alpha the colour
    // and texture give, which need not hide what lies beneath as the screen's
    // drawing does.
    GLenum unusedSource, unusedDestination;
    if (m_premultiplied && !CoverageFactors(source, destination, unusedSource, unusedDestination))
        m_pictureFaithful = false;
    ++m_stateCalls;
    m_blendSource = source;
    m_blendDestination = destination;
}

bool CGraphics::CoverageFactors(GLenum source, GLenum destination, GLenum& alphaSource, GLenum& alphaDestination)
{
    // Over: coverage grows as a + d (1 - a). Added light covers nothing.
    if ((source == GL_SRC_ALPHA || source == GL_ONE) && destination == GL_ONE_MINUS_SRC_ALPHA)
    {
        alphaSource = GL_ONE;
        alphaDestination = GL_ONE_MINUS_SRC_ALPHA;
        return true;
    }
    if ((source == GL_SRC_ALPHA || source == GL_ONE) && destination == GL_ONE)
    {
        alphaSource = GL_ZERO;
        alphaDestination = GL_ONE;
        return true;
    }
    return false;
}

bool CGraphics::BeginPremultipliedPicture()
{
    if (!BlendFuncSeparate())
        return false;
    m_premultiplied = true;
    m_pictureFaithful = true;
    // The next blend must reach the GL in its separate form.
    m_blendSource = m_blendDestination = kUnknownEnum;
    m_depthFunc = kUnknownEnum;
    m_colourMask[0] = kUnknownMask;
    return true;
}

void CGraphics::EndPremultipliedPicture()
{
    m_premultiplied = false;
    m_blendSource = m_blendDestination = kUnknownEnum;
}

void CGraphics::SetAlphaFunc(GLenum function, float reference)
{
    if (function == m_alphaFunc && reference == m_alphaReference)
        return;
    EnsureOpenGL();
    if (function == GL_ALWAYS)
    {
        glDisable(GL_ALPHA_TEST);
    }
    else
    {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(function, reference);
    }
    ++m_stateCalls;
    m_alphaFunc = function;
    m_alphaReference = reference;
}

void CGraphics::SendColourMask(int red, int green, int blue, int alpha)
{
    // The screen's alpha channel stays untouched: only render targets, whose
    // alpha is later blended as coverage, get it written.
    glColorMask(red, green, blue, m_alphaWrites ? alpha : 0);
}

void CGraphics::SetColourMask(int red, int green, int blue, int alpha)
{
    // Colour without its coverage would composite as if nothing were there.
    if (m_premultiplied && (red || green || blue) && !alpha)
        m_pictureFaithful = false;
    if (red == m_colourMask[0] && green == m_colourMask[1] && blue == m_colourMask[2] && alpha == m_colourMask[3])
        return;
    EnsureOpenGL();
    SendColourMask(red, green, blue, alpha);
    ++m_stateCalls;
    m_colourMask[0] = red;
    m_colourMask[1] = green;
    m_colourMask[2] = blue;
    m_colourMask[3] = alpha;
}

void CGraphics::SetDepthMask(bool on)
{
    if (m_depthMask == static_cast<uint8_t>(on))
        return;
    EnsureOpenGL();
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    ++m_stateCalls;
    m_depthMask = static_cast<uint8_t>(on);
    SendDepthTest();
}

void CGraphics::SetDepthFunc(GLenum function)
{
    // A kept picture has no depth to test against.
    if (m_premultiplied && function != GL_ALWAYS)
        m_pictureFaithful = false;
    if (function == m_depthFunc)
        return;
    EnsureOpenGL();
    glDepthFunc(function);
    ++m_stateCalls;
    m_depthFunc = function;
    SendDepthTest();
}

void CGraphics::SendDepthTest()
{
    // A test that always passes and writes nothing changes no pixel, yet a
    // software rasteriser still reads the depth of every pixel it draws for
    // it: the GL is told to skip the test. Drawing that writes depth keeps
    // it on, as the GL writes depth only while the test is on.
    const uint8_t on = m_depthFunc == GL_ALWAYS && m_depthMask == 0 ? 0 : 1;
    if (on == m_depthTest)
        return;
    if (on)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    ++m_stateCalls;
    m_depthTest = on;
}

void CGraphics::SelectTextureUnit(int unit)
{
    if (unit == m_activeUnit)
        return;
    EnsureOpenGL();
    glActiveTexture(GL_TEXTURE0 + unit);
    ++m_stateCalls;
    m_activeUnit = unit;
}

void CGraphics::MakeUnitActive(int unit)
{
    SelectTextureUnit(unit);
}

GLuint CGraphics::GetBoundFramebuffer()
{
    if (m_framebuffer != 0xffffffffu)
        return m_framebuffer;
    // The cache was reset and does not know: ask the GL.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    return static_cast<GLuint>(bound);
}

bool CGraphics::DrawsToScreen()
{
    return GetBoundFramebuffer() == 0 && CDisplay::GetOrientation() == 0.0f;
}

void CGraphics::BindFramebuffer(GLuint framebuffer)
{
    if (framebuffer == m_framebuffer)
        return;
    ResetStateCache();
    if (auto bind = CGlEntryPoints::Get().bindFramebuffer)
        bind(GL_FRAMEBUFFER_OES, framebuffer);
    ++m_stateCalls;
    m_framebuffer = framebuffer;
    m_alphaWrites = framebuffer;
    // A render target is drawn whole; the screen takes its clip back.
    if (m_screenClipped)
        EndScissor();
}

void CGraphics::SetViewport(int x, int y, int width, int height)
{
    EnsureOpenGL();
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = width;
    m_viewport[3] = height;
    glViewport(x, y, width, height);
}

void CGraphics::SetMaterial(CGraphicsMaterial* material)
{
    if (!m_ready || material == m_material)
        return;
    if (material)
    {
        material->Apply();
    }
    else
    {
        // The source makes the material set when there is none yet. With no
        // default at all nothing was applied, so nothing is recorded either:
        // the next request must still reach GL.
        CGraphicsMaterial* fallback = s_defaultMaterial ? s_defaultMaterial() : nullptr;
        if (!fallback)
        {
            m_material = kUnknownMaterial;
            return;
        }
        fallback->Apply();
    }
    m_material = material;
}

void CGraphics::ForgetMaterial(const CGraphicsMaterial* material)
{
    if (material == m_material)
        m_material = kUnknownMaterial;
}

void CGraphics::ForgetTexture(const CGraphicsTexture* texture)
{
    // Every unit, not only the first: a texture being destroyed must not stay
    // in the cache, where a new texture at its address would pass as bound.
    for (CTextureUnitState& unit : m_units)
        if (unit.texture == texture)
            unit.texture = kUnknownTexture;
    m_material = kUnknownMaterial;
}

void CGraphics::BindTexture(int unit, CGraphicsTexture* texture)
{
    if (!HasUnit(unit) || m_units[unit].texture == texture)
        return;
    EnsureOpenGL();
    MakeUnitActive(unit);
    if (texture)
        texture->BindOnActiveUnit();
    else
        glBindTexture(GL_TEXTURE_2D, 0);
    ++m_stateCalls;
    m_units[unit].texture = texture;
    // The wrap mode belongs to the texture object: the one bound now has
    // its own, whatever the texture before it was given.
    m_units[unit].wrap = 0;
    m_material = kUnknownMaterial;
}

void CGraphics::ApplyTextureUnit(int unit, const CTextureStage* stage)
{
    if (!HasUnit(unit))
        return;
    EnsureOpenGL();
    Matrix4 matrix;
    if (!stage)
    {
        BindTexture(unit, nullptr);
        if (m_units[unit].envMode != GL_MODULATE)
        {
            MakeUnitActive(unit);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            ++m_stateCalls;
            m_units[unit].envMode = GL_MODULATE;
        }
    }
    else
    {
        BindTexture(unit, stage->texture);
        CTextureUnitState& state = m_units[unit];
        if (stage->texture)
        {
            const bool mipmapped = stage->texture->IsMipmapped();
            GLenum filter = GL_NEAREST;
            if (stage->filter == 2)
                filter = mipmapped ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
            else if (stage->filter == 3)
                filter = mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
            else if (stage->filter == 1 && mipmapped)
                filter = GL_NEAREST_MIPMAP_NEAREST;
            // The filter belongs to the texture object, not to the unit, so
            // another texture bound here since may have left its own.
            MakeUnitActive(unit);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
            state.minFilter = filter;
            if (stage->wrap != state.wrap)
            {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(stage->wrap));
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(stage->wrap));
                ++m_stateCalls;
                state.wrap = stage->wrap;
                // Other units holding this texture no longer know its wrap.
                for (CTextureUnitState& other : m_units)
                    if (&other != &state && other.texture == stage->texture)
                        other.wrap = 0;
            }
        }

        // Coordinates go through the stage's sub-rectangle first, then into
        // the texture's padded storage.
        matrix = stage->matrix;
        if (stage->texture)
            matrix.Multiply(stage->texture->GetTextureMatrix());

        if (stage->envMode != state.envMode)
        {
            MakeUnitActive(unit);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLint>(stage->envMode));
            ++m_stateCalls;
            state.envMode = stage->envMode;
        }
        if (stage->envMode == GL_COMBINE)
        {
            MakeUnitActive(unit);
            const float colour[4] = {stage->colour.x, stage->colour.y, stage->colour.z, stage->colour.w};
            if (std::memcmp(colour, state.colour, sizeof colour) != 0)
            {
                glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
                ++m_stateCalls;
                std::memcpy(state.colour, colour, sizeof colour);
            }
            auto sendEnum = [this](GLenum name, GLenum value, GLenum& cached) {
                if (value == cached)
                    return;
                glTexEnvi(GL_TEXTURE_ENV, name, static_cast<GLint>(value));
                ++m_stateCalls;
                cached = value;
            };
            auto sendFloat = [this](GLenum name, float value, float& cached) {
                if (value == cached)
                    return;
                glTexEnvf(GL_TEXTURE_ENV, name, value);
                ++m_stateCalls;
                cached = value;
            };
            sendEnum(GL_COMBINE_RGB, stage->combineRgb, state.combineRgb);
            sendEnum(GL_SRC0_RGB, stage->sourceRgb[0], state.sourceRgb[0]);
            sendEnum(GL_SRC1_RGB, stage->sourceRgb[1], state.sourceRgb[1]);
            sendEnum(GL_SRC2_RGB, stage->sourceRgb[2], state.sourceRgb[2]);
            sendEnum(GL_OPERAND0_RGB, stage->operandRgb[0], state.operandRgb[0]);
            sendEnum(GL_OPERAND1_RGB, stage->operandRgb[1], state.operandRgb[1]);
            sendFloat(GL_RGB_SCALE, stage->rgbScale, state.rgbScale);
            sendEnum(GL_COMBINE_ALPHA, stage->combineAlpha, state.combineAlpha);
            sendEnum(GL_SRC0_ALPHA, stage->sourceAlpha[0], state.sourceAlpha[0]);
            sendEnum(GL_SRC1_ALPHA, stage->sourceAlpha[1], state.sourceAlpha[1]);
            sendEnum(GL_SRC2_ALPHA, stage->sourceAlpha[2], state.sourceAlpha[2]);
            sendEnum(GL_OPERAND0_ALPHA, stage->operandAlpha[0], state.operandAlpha[0]);
            sendEnum(GL_OPERAND1_ALPHA, stage->operandAlpha[1], state.operandAlpha[1]);
            sendFloat(GL_ALPHA_SCALE, stage->alphaScale, state.alphaScale);
        }
    }

    CTextureUnitState& state = m_units[unit];
    if (std::memcmp(matrix.m, state.matrix, sizeof state.matrix) != 0)
    {
        MakeUnitActive(unit);
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(matrix.m);
        glMatrixMode(GL_MODELVIEW);
        ++m_stateCalls;
        std::memcpy(state.matrix, matrix.m, sizeof state.matrix);
    }
}

void CGraphics::BindSingleTexture(CGraphicsTexture* texture)
{
    for (int unit = static_cast<int>(m_units.size()) - 1; unit >= 1; --unit)
        BindTexture(unit, nullptr);
    BindTexture(0, texture);
    SelectTextureUnit(0);
}

void CGraphics::ClearDepth(float depth)
{
    // Recorded, not done: the pixels the clear leaves depend on what is drawn
    // after it, and that is recorded.
    if (CDrawRecording* recording = CDrawRecording::Current())
    {
        recording->Add(depth);
        return;
    }
    EnsureOpenGL();
    SetDepthMask(true);
    glClearDepthf(depth);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void CGraphics::ClearDepthWithin(float depth, const Vector4<float>& box)
{
    if (CDrawRecording::Current())
    {
        ClearDepth(depth);
        return;
    }
    // The box's corners through the GL's transform to window pixels.
    const CWindowTransform transform;
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
    for (int corner = 0; corner < 4; ++corner)
    {
        Vector2<float> at;
        if (!transform.ToWindow(Vector3<float>(corner & 1 ? box.z : box.x, corner & 2 ? box.w : box.y, 0.0f), at))
        {
            ClearDepth(depth);
            return;
        }
        left = corner == 0 ? at.x : std::min(left, at.x);
        right = corner == 0 ? at.x : std::max(right, at.x);
        bottom = corner == 0 ? at.y : std::min(bottom, at.y);
        top = corner == 0 ? at.y : std::max(top, at.y);
    }
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(bottom) || !std::isfinite(top))
    {
        ClearDepth(depth);
        return;
    }
    // A pixel wider all round, within the scissor already set.
    const float limit = 1e6f;
    int x0 = static_cast<int>(std::floor(std::max(left, -limit))) - 1;
    int y0 = static_cast<int>(std::floor(std::max(bottom, -limit))) - 1;
    int x1 = static_cast<int>(std::ceil(std::min(right, limit))) + 1;
    int y1 = static_cast<int>(std::ceil(std::min(top, limit))) + 1;
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST);
    GLint was[4] = {0, 0, 0, 0};
    if (scissored)
    {
        glGetIntegerv(GL_SCISSOR_BOX, was);
        x0 = std::max(x0, was[0]);
        y0 = std::max(y0, was[1]);
        x1 = std::min(x1, was[0] + was[2]);
        y1 = std::min(y1, was[1] + was[3]);
    }
    if (x1 <= x0 || y1 <= y0)
        return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    ClearDepth(depth);
    if (scissored)
        glScissor(was[0], was[1], was[2], was[3]);
    else
        glDisable(GL_SCISSOR_TEST);
}

void CGraphics::ClearColour(const Vector4<float>& colour)
{
    if (CDrawRecording* recording = CDrawRecording::Current())
    {
        recording->SetUnrepeatable();
        return;
    }
    EnsureOpenGL();
    CScreenFootprint::NoteWhole();
    glColorMask(1, 1, 1, 1);
    glClearColor(colour.x, colour.y, colour.z, colour.w);
    glClear(GL_COLOR_BUFFER_BIT);
    m_colourMask[0] = m_colourMask[1] = m_colourMask[2] = m_colourMask[3] = 1;
    SendColourMask(1, 1, 1, 1);
}

void CGraphics::OweColourClear(const Vector4<float>& colour)
{
    m_colourOwed = true;
    m_owedColour = colour;
}

void CGraphics::PayColourClear()
{
    if (!m_colourOwed)
        return;
    m_colourOwed = false;
    // All of the screen's colour but a band the frame leaves standing,
    // whatever target is bound now.
    const GLuint bound = GetBoundFramebuffer();
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    BindFramebuffer(0);
    EndScissor();
    ClearColour(m_owedColour);
    BindFramebuffer(bound);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
    glScissor(box[0], box[1], box[2], box[3]);
}

void CGraphics::SetScreenClip(const Vector4<int>* inside)
{
    m_screenClipped = inside != nullptr;
    if (inside)
        m_screenClip = *inside;
    if (GetBoundFramebuffer() == 0)
        EndScissor();
}

void CGraphics::ScissorScreen(const Vector4<int>& box)
{
    Vector4<int> clipped = box;
    if (m_screenClipped && GetBoundFramebuffer() == 0)
    {
        const int left = std::max(box.x, m_screenClip.x), bottom = std::max(box.y, m_screenClip.y);
        const int right = std::min(box.x + box.z, m_screenClip.x + m_screenClip.z);
        const int top = std::min(box.y + box.w, m_screenClip.y + m_screenClip.w);
        clipped = Vector4<int>(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(clipped.x, clipped.y, clipped.z, clipped.w);
}

void CGraphics::EndScissor()
{
    if (m_screenClipped && GetBoundFramebuffer() == 0)
    {
        glEnable(GL_SCISSOR_TEST);
        glScissor(m_screenClip.x, m_screenClip.y, m_screenClip.z, m_screenClip.w);
    }
    else
    {
        glDisable(GL_SCISSOR_TEST);
    }
}

void CGraphics::Clear(const Vector4<float>& colour, float depth)
{
    if (CDrawRecording* recording = CDrawRecording::Current())
    {
        recording->SetUnrepeatable();
        return;
    }
    EnsureOpenGL();
    CScreenFootprint::NoteWhole();
    SetDepthMask(true);
    glColorMask(1, 1, 1, 1);
    glClearColor(colour.x, colour.y, colour.z, colour.w);
    glClearDepthf(depth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    m_colourMask[0] = m_colourMask[1] = m_colourMask[2] = m_colourMask[3] = 1;
    SendColourMask(1, 1, 1, 1);
}

void CGraphics::HandOver()
{
    if (CGlEntryPoints::Get().rasterisesOnCaller)
        glFlush();
}
