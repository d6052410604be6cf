// GL version, extensions, capability words and the level-of-detail bias.
#include "Graphics/OpenGL.h"

#include "Graphics/Graphics.h"

#include <GLES/glext.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Reads the GL's version, renderer and extension strings once in Init and answers capability
// questions from the results. TestCapabilities splits a list into words and hands each to
// TestCapability, which looks at the stored flags or asks CGraphics for its unit count; materials
// choose their variants this way. The level-of-detail bias is separate, static state: SetLodBias
// and RestoreLodBias change GL and the stored copy together, so a bias set elsewhere would make
// the copy wrong. Nested pairs must be restored in reverse order.
REGISTER_SINGLETON(COpenGL, "global", 50)

CBase* COpenGL::Init()
{
    // glGetString gives null without a current context; the version then stays at 1.0.
    if (const GLubyte* version = glGetString(GL_VERSION))
    {
        // "OpenGL ES-CM 1.1 Mesa ...": the numbers follow the profile name.
        const char* text = reinterpret_cast<const char*>(version);
        const char* digits = text;
        while (*digits && (*digits < '0' || *digits > '9'))
            ++digits;
        int major = 0, minor = 0;
        // Both numbers must be read, or neither is stored.
        if (std::sscanf(digits, "%d.%d", &major, &minor) == 2)
        {
            m_majorVersion = major;
            m_minorVersion = minor;
        }
    }
    m_software = IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    m_clampMode = GL_CLAMP_TO_EDGE;
    m_anyTextureSize = HasExtension("GL_OES_texture_npot");
    s_hasS3tc = HasExtension("GL_EXT_texture_compression_s3tc");
    s_hasPvrtc = HasExtension("GL_IMG_texture_compression_pvrtc");
    return this;
}

bool COpenGL::HasExtension(const char* name)
{
    return ListHasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

bool COpenGL::ListHasExtension(const char* list, const char* name)
{
    // An empty name is refused because strstr finds it at every position.
    if (!list || !name || !*name)
        return false;
    // A hit must be a whole word: "GL_EXT_foo" is not "GL_EXT_foo_bar", nor
    // part of "XGL_EXT_foo".
    const size_t length = std::strlen(name);
    // After a partial hit the search goes on one character later. In "GL_EXT_foo_bar GL_EXT_foo"
    // the hit at 0 is followed by '_', and the one at 15 ends the list and counts.
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
    {
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

bool COpenGL::IsSoftwareRenderer(const char* renderer)
{
    if (!renderer)
        return false;
    // Mesa names its rasterisers in GL_RENDERER ("llvmpipe (LLVM 15.0.7, 256
    // bits)", "softpipe", "Software Rasterizer"); letter case varies by release.
    std::string name(renderer);
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* known : {"llvmpipe", "softpipe", "software rasterizer", "swrast"})
        if (name.find(known) != std::string::npos)
            return true;
    return false;
}

bool COpenGL::TestCapability(const char* word) const
{
    if (!word || !*word)
        return false;
    // The rest is tested as a word of its own, so "!!rtt" equals "rtt", and a lone "!" holds
    // because the empty word does not.
    if (word[0] == '!')
        return !TestCapability(word + 1);
    if (word[0] == 'm' && word[1] == 't')
    {
        const long wanted = std::strtol(word + 2, nullptr, 10);
        if (wanted < 0)
            return false;
        // "mt", "mt0" and "mt1" all need two units, since strtol gives 0 when no digits follow.
        const long needed = wanted < 2 ? 2 : wanted;
        return static_cast<long>(CGraphics::Get()->GetUnitCount()) >= needed;
    }
    if (std::strcmp(word, "rtt") == 0)
        return m_renderToTexture;
    if (std::strcmp(word, "soft") == 0)
        return m_software;
    return false;
}

bool COpenGL::TestCapabilities(const std::string& list) const
{
    const char* const blanks = " \t\r\n";
    size_t start = 0;
    while (start <= list.size())
    {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        const size_t first = list.find_first_not_of(blanks, start);
        // The search for a first character can run past the comma; a hit at or after `end` means
        // this word is empty. In "rtt, mt2" the second word starts at 4, its text at 5, and `end`
        // is 8.
        if (first != std::string::npos && first < end)
        {
            const size_t last = list.find_last_not_of(blanks, end - 1);
            if (!TestCapability(list.substr(first, last - first + 1).c_str()))
                return false;
        }
        start = end + 1;
    }
    return true;
}

std::optional<float> COpenGL::SetLodBias(float bias)
{
    // Returning nothing here lets an inner user of the same bias restore without undoing the outer
    // one.
    if (bias == s_lodBias)
        return std::nullopt;
    const float previous = s_lodBias;
    glTexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, bias);
    s_lodBias = bias;
    return previous;
}

void COpenGL::RestoreLodBias(std::optional<float> saved)
{
    // Any bias, negative ones included, goes back: only "nothing changed"
    // leaves the bias alone.
    if (!saved)
        return;
    glTexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, *saved);
    s_lodBias = *saved;
}

bool COpenGL::CheckError()
{
    bool any = false;
    GLenum last = GL_NO_ERROR;
    // Stops when the same code comes twice running, so a GL that keeps reporting one error cannot
    // hang the loop.
    for (GLenum error = glGetError(); error != GL_NO_ERROR && error != last; error = glGetError())
    {
        any = true;
        last = error;
    }
    return any;
}
