// Parts of a picture shown from inside other drawing; see ScreenPatch.h.
#include "Graphics/ScreenPatch.h"

#include "Graphics/Display.h"

#include <algorithm>

namespace
{
// The capabilities that would change a picture shown opaque, texel for pixel.
const GLenum kCapabilities[] = {GL_BLEND,        GL_ALPHA_TEST,   GL_DEPTH_TEST,          GL_STENCIL_TEST,
                                GL_CULL_FACE,    GL_FOG,          GL_LIGHTING,            GL_COLOR_LOGIC_OP,
                                GL_SCISSOR_TEST, GL_SAMPLE_COVERAGE, GL_SAMPLE_ALPHA_TO_COVERAGE};
// Derived from the table, so the saved flags, the switching off and the restoring run over the
// same entries.
constexpr int kCapabilityCount = sizeof(kCapabilities) / sizeof(kCapabilities[0]);
// Size of the unitOn array in Show; the unit count the GL reports is clamped to it before it is
// used as an index.
constexpr GLint kMaxUnits = 8;

// What the GL holds for one client array, kept so that Show can point the array back at the
// interrupted drawing's data.
struct ArrayState
{
    GLboolean enabled = GL_FALSE;
    GLint size = 0, type = 0, stride = 0;
    void* pointer = nullptr;
};

// For the texture coordinate array the GL answers for the client-active unit, so Show selects unit
// 0 before it calls this.
ArrayState ReadArray(GLenum array, GLenum size, GLenum type, GLenum stride, GLenum pointer)
{
    ArrayState state;
    state.enabled = glIsEnabled(array);
    glGetIntegerv(size, &state.size);
    glGetIntegerv(type, &state.type);
    glGetIntegerv(stride, &state.stride);
    glGetPointerv(pointer, &state.pointer);
    return state;
}

// Takes a flag read earlier with glIsEnabled and puts the capability back to it, whichever way it
// was.
void Enable(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// The counterpart of Enable for client arrays, which the GL switches through separate calls. For
// texture coordinates it acts on the client-active unit.
void EnableArray(GLenum array, bool on)
{
    if (on)
        glEnableClientState(array);
    else
        glDisableClientState(array);
}
} // namespace

// Works in four steps: builds the clipped triangles, reads the GL state, draws with a fixed plain
// state, then writes the old state back. Needs a current GL context. Returning true does not mean
// that something was drawn, as rectangles wholly outside the clip also count as success.
bool CScreenPatch::Show(GLuint texture, const Vector2<int>& storage, const Vector2<int>& origin,
                        const Vector4<int>& clip, const std::vector<Vector4<int>>& rectangles)
{
    const Vector2<int> window = CDisplay::GetWindowSize();
    // The sizes are divisors or projection bounds further down, so zero must stop here.
    // glIsTexture also turns away a name that has since been deleted.
    if (!texture || storage.x <= 0 || window.x <= 0 || window.y <= 0 || storage.y <= 0 || !glIsTexture(texture))
        return false;
    // Two triangles for each rectangle within the clip, in window pixels.
    std::vector<GLfloat> positions, uvs;
    for (const Vector4<int>& r : rectangles)
    {
        // The overlap of rectangle and clip, both given as x, y, width, height. A rectangle (10,
        // 20, 30, 40) in a clip (0, 0, 25, 100) gives x from 10 to 25 and y from 20 to 60.
        const int x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
        const int x1 = std::min(r.x + r.z, clip.x + clip.z), y1 = std::min(r.y + r.w, clip.y + clip.w);
        // Without an overlap the far edge is not beyond the near one; drawing it anyway would give
        // a mirrored rectangle outside the clip.
        if (x1 <= x0 || y1 <= y0)
            continue;
        // Both triangles share the diagonal from (x0, y0) to (x1, y1), so together they cover the
        // rectangle with no gap or overlap.
        const GLfloat corners[6][2] = {{GLfloat(x0), GLfloat(y0)}, {GLfloat(x1), GLfloat(y0)},
                                       {GLfloat(x1), GLfloat(y1)}, {GLfloat(x0), GLfloat(y0)},
                                       {GLfloat(x1), GLfloat(y1)}, {GLfloat(x0), GLfloat(y1)}};
        for (const auto& c : corners)
        {
            positions.push_back(c[0]);
            positions.push_back(c[1]);
            // Distance from the picture's origin as a fraction of the storage size. With origin
            // 100 and storage 256, window x 164 gives 64 / 256 = 0.25, the left edge of texel 64,
            // so pixel centres fall on texel centres.
            uvs.push_back((c[0] - GLfloat(origin.x)) / GLfloat(storage.x));
            uvs.push_back((c[1] - GLfloat(origin.y)) / GLfloat(storage.y));
        }
    }
    // Leaves before any GL state is read or changed.
    if (positions.empty())
        return true;

    // Read what is about to change.
    GLint viewport[4], scissor[4], matrixMode = 0, activeUnit = 0, clientUnit = 0, binding = 0, envMode = 0;
    GLint minFilter = 0, magFilter = 0, arrayBuffer = 0, units = 0;
    GLfloat projection[16], modelView[16], textureMatrix[16];
    GLboolean colourMask[4], capability[kCapabilityCount], unitOn[kMaxUnits] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    for (int i = 0; i < kCapabilityCount; ++i)
        capability[i] = glIsEnabled(kCapabilities[i]);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientUnit);
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // At least unit 0 is handled, and no index reaches past the end of unitOn.
    units = std::min(std::max(units, 1), kMaxUnits);
    // Counts down so that unit 0 is the last one made active, which the queries after the loop
    // rely on. The other units are switched off, as their textures would otherwise be combined
    // with the picture.
    for (GLint unit = units - 1; unit >= 0; --unit)
    {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        unitOn[unit] = glIsEnabled(GL_TEXTURE_2D);
        if (unit > 0)
            glDisable(GL_TEXTURE_2D);
    }
    // Unit 0 is active from here on.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    glGetFloatv(GL_TEXTURE_MATRIX, textureMatrix);
    // Texture coordinate queries and pointers go to the client-active unit, so this comes before
    // ReadArray and after the old unit was saved.
    glClientActiveTexture(GL_TEXTURE0);
    const ArrayState vertices = ReadArray(GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE,
                                          GL_VERTEX_ARRAY_STRIDE, GL_VERTEX_ARRAY_POINTER);
    const ArrayState coordinates =
        ReadArray(GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY_TYPE,
                  GL_TEXTURE_COORD_ARRAY_STRIDE, GL_TEXTURE_COORD_ARRAY_POINTER);
    // Only the enabled flags are kept for these two, since their pointers are never changed here.
    const GLboolean colours = glIsEnabled(GL_COLOR_ARRAY), normals = glIsEnabled(GL_NORMAL_ARRAY);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);

    // The picture, opaque and unfiltered, over the window's pixels.
    for (int i = 0; i < kCapabilityCount; ++i)
        glDisable(kCapabilities[i]);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, window.x, window.y);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one window pixel, with y growing upwards from the bottom edge. Together with the
    // full-window viewport and an identity model-view matrix, the corners land exactly on pixel
    // edges.
    glOrthof(0.0f, GLfloat(window.x), 0.0f, GLfloat(window.y), -1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Filters belong to the texture object and not to the unit, so they can be read only once the
    // picture is bound.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The texel replaces the current colour instead of being multiplied by it, so the interrupted
    // drawing's colour does not tint the picture.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // With a buffer bound, the pointers below would be taken as offsets into it rather than as
    // addresses in client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, positions.data());
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, uvs.data());
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    // Two floats make a vertex: one rectangle stores 12 floats and draws 6 vertices. The GL reads
    // both vectors during this call, so they must still be alive and unchanged here.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(positions.size() / 2));

    // Everything back as it was.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    // Comes after the filters are put back, because those calls act on whichever texture is bound.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(binding));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
    // The matrix mode is still GL_TEXTURE and unit 0 still active, so this must stay ahead of the
    // mode changes below.
    glLoadMatrixf(textureMatrix);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView);
    glMatrixMode(static_cast<GLenum>(matrixMode));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    EnableArray(GL_COLOR_ARRAY, colours);
    EnableArray(GL_NORMAL_ARRAY, normals);
    glVertexPointer(vertices.size, static_cast<GLenum>(vertices.type), vertices.stride, vertices.pointer);
    EnableArray(GL_VERTEX_ARRAY, vertices.enabled);
    glTexCoordPointer(coordinates.size, static_cast<GLenum>(coordinates.type), coordinates.stride,
                      coordinates.pointer);
    EnableArray(GL_TEXTURE_COORD_ARRAY, coordinates.enabled);
    // Only now, as the texture coordinate pointer and flag above had to go back to unit 0.
    glClientActiveTexture(static_cast<GLenum>(clientUnit));
    for (GLint unit = 0; unit < units; ++unit)
    {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        Enable(GL_TEXTURE_2D, unitOn[unit]);
    }
    // After the loop, which leaves the last unit active.
    glActiveTexture(static_cast<GLenum>(activeUnit));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    for (int i = 0; i < kCapabilityCount; ++i)
        Enable(kCapabilities[i], capability[i]);
    return true;
}
