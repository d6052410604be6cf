// What the OpenGL ES implementation can do: its version, its extensions, the
// wrap value that clamps, and whether a capability word from a data document
// ("mt2", "!rtt", ...) holds. Also keeps the one texture level-of-detail bias
// that drawing code sets and restores around its work.
#pragma once

#include "Core/Base.h"
#include "Core/Singleton.h"

#include <GLES/gl.h>

#include <optional>
#include <string>

class COpenGL : public CBase, public CSingleton<COpenGL>
{
public:
    COpenGL() = default;

    // Reads the version and the compressed-texture extensions; needs a
    // current context.
    CBase* Init() override;

    // Whether `name` is a whole word of GL_EXTENSIONS (false without a string).
    static bool HasExtension(const char* name);
    // The same test on a given extension list.
    static bool ListHasExtension(const char* list, const char* name);

    // "!" negates the rest; "mtN" holds with at least max(N, 2) texture units;
    // "rtt" holds when render to texture works; "soft" holds on a software
    // rasteriser, where every pixel of a pass costs the processor, so data
    // can pick cheaper variants there; every other word is false.
    bool TestCapability(const char* word) const;
    // A comma-separated list of such words, as data documents write them
    // ("rtt, mt2"): each word trimmed of blanks, empty words skipped; true
    // when every word holds (so for an empty list). The one reader of such
    // lists: materials and the application object both ask it.
    bool TestCapabilities(const std::string& list) const;

    // Sets the texture level-of-detail bias. Returns the bias in force before
    // when it changed, nothing when the bias was already in force; hand the
    // result to RestoreLodBias when the work is done.
    static std::optional<float> SetLodBias(float bias);
    static void RestoreLodBias(std::optional<float> saved);
    static float GetLodBias() { return s_lodBias; }

    // Whether a GL_RENDERER string names a software rasteriser (false for null).
    static bool IsSoftwareRenderer(const char* renderer);
    bool IsSoftware() const { return m_software; }

    // Drains glGetError; true when at least one error was pending.
    static bool CheckError();

    GLenum GetClampMode() const { return m_clampMode; }
    int GetMajorVersion() const { return m_majorVersion; }
    int GetMinorVersion() const { return m_minorVersion; }
    bool CanRenderToTexture() const { return m_renderToTexture; }
    // Whether the GL takes textures of any size (GL_OES_texture_npot), not
    // only sides that are powers of two.
    bool TakesAnyTextureSize() const { return m_anyTextureSize; }

    // Compressed formats the texture loader may upload as they are.
    static bool HasS3tc() { return s_hasS3tc; }
    static bool HasPvrtc() { return s_hasPvrtc; }

private:
    // GL_CLAMP of desktop GL until Init: GLES 1.1 has only GL_CLAMP_TO_EDGE.
    GLenum m_clampMode = 0x2900;
    int m_majorVersion = 1;
    int m_minorVersion = 0;
    bool m_renderToTexture = true;
    bool m_software = false;
    bool m_anyTextureSize = false;

    static inline float s_lodBias = 0.0f;
    static inline bool s_hasS3tc = false;
    static inline bool s_hasPvrtc = false;
};
