// Quad batches; see QuadList.h.
#include "Graphics/QuadList.h"

#include "Graphics/DrawRecording.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/OpenGL.h"
#include "Graphics/ScreenFootprint.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

namespace
{
// Texture units uvs may be given for. Unit 0 always exists, so a batch built
// before the GL is up keeps its base coordinates.
size_t UsableUnits()
{
    const CGraphics* graphics = CGraphics::Exists();
    const size_t count = graphics ? graphics->GetUnitCount() : 0;
    return count > 0 ? count : 1;
}

const Vector4<float> kFullUVs(0.0f, 0.0f, 1.0f, 1.0f);
} // namespace

CQuadList::CQuadList(const Vector3<float>& position, const Vector4<float>& rect, CMaterial* material,
                     const Vector4<float>& colour, const Vector4<float>& uvRect, float rotation_)
    : translation(position), rotation(rotation_), m_colour(colour), m_material(material)
{
    SetQuadRect(0, rect);
    SetQuadUVs(0, 0, uvRect);
}

CQuadList::CQuadList(const Vector2<float>& position, const Vector4<float>& rect, CMaterial* material,
                     const Vector4<float>& colour, const Vector4<float>& uvRect, float rotation_)
    : CQuadList(Vector3<float>(position.x, position.y, 1.0f), rect, material, colour, uvRect, rotation_)
{
}

// A copy takes the filled arrays and the dirty flag along, so copying a batch that is ready to
// draw does not cost another Prepare.
CQuadList::CQuadList(const CQuadList& other) = default;
CQuadList& CQuadList::operator=(const CQuadList& other) = default;
CQuadList::~CQuadList() = default;

// Reads two opposite corners, (x0, y0) from vertex 3 and (x1, y1) from vertex 1. After
// TransformQuad has slanted or turned the quad, these are still those two corners but no longer
// its bounds.
Vector4<float> CQuadList::GetQuadRect(int quad) const
{
    if (quad < 0 || quad >= GetQuadCount())
        return Vector4<float>();
    const Vector3<float>& low = m_positions[4 * quad + 3];
    const Vector3<float>& high = m_positions[4 * quad + 1];
    return Vector4<float>(low.x, low.y, high.x, high.y);
}

Vector4<float> CQuadList::GetQuadUVRect(int quad, int unit) const
{
    if (unit < 0 || static_cast<size_t>(unit) >= m_uvs.size())
        return Vector4<float>();
    const std::vector<Vector2<float>>& uvs = m_uvs[unit];
    // Each unit's array grows only as far as the quads that were given uvs, so the limit is this
    // array's own length and not the quad count.
    if (quad < 0 || static_cast<size_t>(quad) >= uvs.size() / 4)
        return Vector4<float>();
    // Corners 3 and 1 hold (left, top) and (right, bottom).
    const Vector2<float>& leftTop = uvs[4 * quad + 3];
    const Vector2<float>& rightBottom = uvs[4 * quad + 1];
    return Vector4<float>(leftTop.x, leftTop.y, rightBottom.x, rightBottom.y);
}

// Vertex 0 of the quad stands for all four, since colours are written for whole quads. While there
// are no per-vertex colours the index is not looked at.
Vector4<float> CQuadList::GetQuadColour(int quad) const
{
    if (m_colours.empty())
        return m_colour;
    if (quad < 0 || static_cast<size_t>(quad) >= m_colours.size() / 4)
        return Vector4<float>();
    return m_colours[4 * quad];
}

void CQuadList::Reserve(int quads)
{
    if (quads > 0)
        m_positions.reserve(4 * static_cast<size_t>(std::min(quads, kMaxQuads)));
}

void CQuadList::GrowPositions(int quad)
{
    // Quad 2 in an empty batch needs 12 vertices, which leaves quads 0 and 1 with no area until
    // they are set. Only growth marks the batch dirty: moving existing corners needs no Prepare,
    // because Draw reads the positions directly.
    const size_t needed = 4 * static_cast<size_t>(quad) + 4;
    if (m_positions.size() < needed)
    {
        m_positions.resize(needed);
        m_dirty = true;
    }
}

int CQuadList::SetQuadRect(int quad, const Vector4<float>& rect)
{
    if (!InRange(quad))
        return -1;
    GrowPositions(quad);
    // Taken after the growth, which may move the array.
    Vector3<float>* corner = &m_positions[4 * quad];
    corner[0] = Vector3<float>(rect.x, rect.w, 0.0f);
    corner[1] = Vector3<float>(rect.z, rect.w, 0.0f);
    corner[2] = Vector3<float>(rect.z, rect.y, 0.0f);
    corner[3] = Vector3<float>(rect.x, rect.y, 0.0f);
    return 4 * quad + 3;
}

// Works on the stored corners in place, so repeated calls add up. A quad that did not exist is
// created first with all corners at zero.
void CQuadList::TransformQuad(int quad, const Matrix3& m)
{
    if (!InRange(quad))
        return;
    GrowPositions(quad);
    for (int i = 0; i < 4; ++i)
    {
        Vector3<float>& p = m_positions[4 * quad + i];
        const Vector2<float> moved = m.TransformPoint(Vector2<float>(p.x, p.y));
        p.x = moved.x;
        p.y = moved.y;
    }
}

void CQuadList::SetQuadUVs(int quad, int unit, const Vector4<float>& uvRect)
{
    m_dirty = true;
    if (unit < 0 || static_cast<size_t>(unit) >= UsableUnits() || !InRange(quad))
        return;
    // The outer array grows before a reference into it is taken. Lower units that were skipped get
    // empty arrays, which Prepare later fills with the whole image.
    if (m_uvs.size() < static_cast<size_t>(unit) + 1)
        m_uvs.resize(static_cast<size_t>(unit) + 1);
    std::vector<Vector2<float>>& uvs = m_uvs[unit];
    // Quads skipped within this unit keep zero uvs: setting quad 2 first leaves 8 zero coordinates
    // for quads 0 and 1. Prepare fills only past the end of the array, so it does not replace
    // them.
    const size_t needed = 4 * static_cast<size_t>(quad) + 4;
    if (uvs.size() < needed)
        uvs.resize(needed);
    Vector2<float>* corner = &uvs[4 * quad];
    corner[0] = Vector2<float>(uvRect.x, uvRect.w);
    corner[1] = Vector2<float>(uvRect.z, uvRect.w);
    corner[2] = Vector2<float>(uvRect.z, uvRect.y);
    corner[3] = Vector2<float>(uvRect.x, uvRect.y);
}

void CQuadList::SetColour(const Vector4<float>& colour)
{
    m_colours.clear();
    m_colour = colour;
    m_dirty = true;
}

void CQuadList::SetQuadColourAt(int quad, const Vector4<float>& colour)
{
    m_dirty = true;
    if (!InRange(quad))
        return;
    // The array is filled in three steps: the current colour up to this quad, the quad's own four
    // entries, then the current colour for the rest. With three quads and no colours yet, setting
    // quad 1 gives 4 current, 4 new and 4 current entries. Entries that already exist outside the
    // quad are not touched.
    const size_t first = 4 * static_cast<size_t>(quad);
    if (m_colours.size() < first)
        m_colours.resize(first, m_colour);
    if (m_colours.size() < first + 4)
        m_colours.resize(first + 4);
    std::fill(m_colours.begin() + first, m_colours.begin() + first + 4, colour);
    if (m_colours.size() < m_positions.size())
        m_colours.resize(m_positions.size(), m_colour);
}

void CQuadList::AddQuad(const Vector4<float>& rect, const std::vector<Vector4<float>>& uvRects,
                        const Vector4<float>& colour)
{
    const int quad = GetQuadCount();
    // A full batch stops here, before the uvs or the current colour change.
    if (SetQuadRect(quad, rect) < 0)
        return;
    for (size_t unit = 0; unit < uvRects.size(); ++unit)
        SetQuadUVs(quad, static_cast<int>(unit), uvRects[unit]);
    // Per-vertex colours start at the first quad that differs. After red, red, blue the array
    // holds 8 red entries and 4 blue; from then on every added quad writes its own. m_colour must
    // change only afterwards, since SetQuadColourAt fills the earlier quads from it.
    if (quad > 0 && (colour != m_colour || !m_colours.empty()))
        SetQuadColourAt(quad, colour);
    m_colour = colour;
}

void CQuadList::AddQuadSimple(const Vector4<float>& rect, const Vector4<float>& uvRect, const Vector4<float>& colour)
{
    AddQuad(rect, std::vector<Vector4<float>>{uvRect}, colour);
}

// Growing goes through AddQuad, so it also leaves white as the current colour. Shrinking keeps the
// current colour and the data of the quads that remain.
void CQuadList::SetQuadCount(int quads)
{
    quads = std::clamp(quads, 0, kMaxQuads);
    const int count = GetQuadCount();
    if (quads > count)
    {
        for (int quad = count; quad < quads; ++quad)
            AddQuadSimple(Vector4<float>(-1.0f, -1.0f, 1.0f, 1.0f), kFullUVs, Vector4<float>::One);
        return;
    }
    if (quads == count)
        return;
    // The uv and colour arrays may be shorter than the positions, hence the minimum in each
    // resize: a plain resize could lengthen them with zeros, which Prepare would then take for
    // values already set.
    const size_t vertices = 4 * static_cast<size_t>(quads);
    m_positions.resize(vertices);
    for (std::vector<Vector2<float>>& uvs : m_uvs)
        uvs.resize(std::min(uvs.size(), vertices));
    m_colours.resize(std::min(m_colours.size(), vertices));
    // The index list must not name vertices that are gone: drawing it would
    // read past the arrays. A single quad draws without indices.
    if (quads > 1)
        m_indices.resize(std::min(m_indices.size(), 6 * static_cast<size_t>(quads)));
    else
        m_indices.clear();
    m_dirty = true;
}

void CQuadList::SetMaterial(CMaterial* material)
{
    m_material = material;
    // A material with more stages than the batch has coordinates for needs
    // them filled before the next draw.
    if (material && m_uvs.size() < material->GetUnitCount())
        m_dirty = true;
}

// The translation ends at z = 0, whereas a newly constructed batch starts at z = 1.
void CQuadList::Clear()
{
    m_positions.clear();
    m_uvs.clear();
    m_colours.clear();
    m_indices.clear();
    m_material.Reset();
    translation = Vector3<float>(0.0f, 0.0f, 0.0f);
    rotation = 0.0f;
    scale = Vector2<float>(1.0f, 1.0f);
    m_dirty = true;
}

// Only appends what is missing, so values already set survive and a second call changes nothing.
// An empty batch gains one quad without area, which gives Draw a first vertex to point at.
void CQuadList::Prepare()
{
    if (m_positions.empty())
        SetQuadRect(0, Vector4<float>());

    if (m_material && m_uvs.size() < m_material->GetUnitCount())
        m_uvs.resize(m_material->GetUnitCount());
    // Draw reads unit 0 even when there is no material, so one array must exist.
    if (m_uvs.empty())
        m_uvs.resize(1);

    const size_t vertices = m_positions.size();
    if (m_colours.size() < vertices)
        m_colours.resize(vertices, m_colour);

    // Every stage reads a coordinate for every vertex: quads without their
    // own show the whole image.
    for (std::vector<Vector2<float>>& uvs : m_uvs)
    {
        // Whole quads are appended, in the corner order of SetQuadRect: corner 0 is (x0, y1) and
        // takes (left, bottom), here (0, 1). This relies on each array's length being a multiple
        // of four.
        for (size_t vertex = uvs.size(); vertex < vertices; vertex += 4)
        {
            uvs.emplace_back(0.0f, 1.0f);
            uvs.emplace_back(1.0f, 1.0f);
            uvs.emplace_back(1.0f, 0.0f);
            uvs.emplace_back(0.0f, 0.0f);
        }
    }

    const size_t quads = vertices / 4;
    // Indices depend only on the quad's number, so existing ones stay valid and only new quads are
    // added. Quad 1 gives 4, 5, 6, 7, 4, 6: two triangles sharing the diagonal from 4 to 6. The
    // last quad allowed, 16383, ends at vertex 65535, the largest 16-bit index.
    if (quads > 1 && m_indices.size() < 6 * quads)
    {
        m_indices.reserve(6 * quads);
        for (size_t quad = m_indices.size() / 6; quad < quads; ++quad)
        {
            const uint16_t n = static_cast<uint16_t>(4 * quad);
            const uint16_t pattern[6] = {n, uint16_t(n + 1), uint16_t(n + 2), uint16_t(n + 3), n, uint16_t(n + 2)};
            m_indices.insert(m_indices.end(), pattern, pattern + 6);
        }
    }
    m_dirty = false;
}

Vector3<float> CQuadList::Placed(const Vector3<float>& p) const
{
    // As the draw applies them: scale, then the turn, then the move.
    const float turn = rotation * (6.28318530717958647692f / 360.0f);
    // With a scale of 2 and a rotation of 90 degrees, (1, 0) becomes (2, 0), then (0, 2), and then
    // the translation is added. z is moved but not scaled, as in Draw.
    const float c = std::cos(turn), s = std::sin(turn);
    const float x = p.x * scale.x, y = p.y * scale.y;
    return Vector3<float>(c * x - s * y + translation.x, s * x + c * y + translation.y, p.z + translation.z);
}

// Reads the matrices from the GL, so it must run before Draw pushes the batch's own placement;
// otherwise Placed would apply that a second time.
void CQuadList::Record(CDrawRecording& recording) const
{
    // Everything the draw below reads: the matrix it starts from, its own
    // placement, the material (by identity: its settings come from data
    // that does not change while it lives), the bias the texture is
    // sampled with and every vertex.
    GLfloat modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    recording.Add(modelView, 16);
    const float placement[] = {translation.x, translation.y, translation.z, rotation, scale.x, scale.y,
                               normal.x,      normal.y,      normal.z,      COpenGL::GetLodBias()};
    recording.Add(placement, sizeof placement / sizeof placement[0]);
    recording.AddIdentity(m_material.Get());
    const auto add = [&recording](const auto& items) {
        // The length goes in front of the items, so the same floats divided differently between
        // arrays do not record alike.
        recording.Add(static_cast<float>(items.size()));
        for (const auto& item : items)
        {
            recording.Add(item.x);
            recording.Add(item.y);
            // The item's size tells how many components it has: uvs give two, positions three and
            // colours four.
            if constexpr (sizeof item >= 3 * sizeof(float))
                recording.Add(item.z);
            if constexpr (sizeof item >= 4 * sizeof(float))
                recording.Add(item.w);
        }
    };
    add(m_positions);
    add(m_colours);
    for (const auto& uvs : m_uvs)
        add(uvs);

    // Where the quads land: each corner through the placement, then the
    // matrix the draw starts from.
    if (m_positions.empty())
        return;
    Matrix4 matrix;
    std::copy(modelView, modelView + 16, matrix.m);
    Vector4<float> box;
    for (size_t i = 0; i < m_positions.size(); ++i)
    {
        const Vector3<float> p = matrix.TransformPoint(Placed(m_positions[i]));
        // The first corner starts the box. Starting from zeros would stretch it to the origin.
        box = i > 0 ? Vector4<float>(std::min(box.x, p.x), std::min(box.y, p.y), std::max(box.z, p.x), std::max(box.w, p.y))
                    : Vector4<float>(p.x, p.y, p.x, p.y);
    }
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    recording.AddExtent(box, projection);
}

void CQuadList::Draw()
{
    if (m_material && m_material->IsNullStyle())
        return;
    // Only a scale of zero on both axes ends the draw here; one zero axis goes on.
    if (scale.x == 0.0f && scale.y == 0.0f)
        return;
    // Comes before the recording branch, so that Record also sees the filled arrays.
    if (m_dirty)
        Prepare();
    // While a recording is current it takes the place of the drawing: no material is set and no
    // vertex is sent.
    if (CDrawRecording* recording = CDrawRecording::Current())
    {
        Record(*recording);
        return;
    }

    CGraphics* graphics = CGraphics::Get();
    graphics->SetMaterial(m_material.Get());

    const bool moved = translation != Vector3<float>(0.0f, 0.0f, 0.0f);
    const bool turned = rotation != 0.0f;
    const bool scaled = scale != Vector2<float>(1.0f, 1.0f);
    const bool pushed = moved || turned || scaled;
    if (pushed)
    {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        // GL multiplies each new matrix on the right, so the last call acts on the vertex first.
        // Translate, rotate, scale therefore gives the order that Placed computes; the two must be
        // changed together.
        if (moved)
            glTranslatef(translation.x, translation.y, translation.z);
        if (turned)
            glRotatef(rotation, 0.0f, 0.0f, 1.0f);
        if (scaled)
            glScalef(scale.x, scale.y, 1.0f);
    }

    glEnableClientState(GL_VERTEX_ARRAY);
    // The GL keeps only the pointer and reads the vertices during the draw call, so the arrays
    // must not be resized between here and there.
    glVertexPointer(3, GL_FLOAT, 0, m_positions.data());
    if (normal != Vector3<float>::Max)
        glNormal3f(normal.x, normal.y, normal.z);
    const bool coloured = !m_colours.empty();
    if (coloured)
    {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, m_colours.data());
    }

    // Only units the GL has get coordinates; Prepare made every array cover
    // every vertex.
    const size_t units = std::min(m_uvs.size(), std::max<size_t>(graphics->GetUnitCount(), 1));
    // This path does not select a client texture unit and relies on unit 0 being active, which is
    // why the other path returns to unit 0 when it has finished.
    if (units == 1)
    {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, m_uvs[0].data());
    }
    else
    {
        for (size_t unit = 0; unit < units; ++unit)
        {
            glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, m_uvs[unit].data());
        }
    }

    const size_t vertices = m_positions.size();
    // Prepare makes no indices for a single quad, so zero means drawing its four corners as a fan.
    // Otherwise the count is capped at six per quad: 12 vertices allow 18 indices.
    const size_t indices = std::min(m_indices.size(), vertices / 4 * 6);
    CScreenFootprint::Note(&m_positions[0].x, 3, sizeof(Vector3<float>) / sizeof(float),
                           indices == 0 ? nullptr : m_indices.data(), indices == 0 ? vertices : indices,
                           indices == 0 ? GL_TRIANGLE_FAN : GL_TRIANGLES);
    if (indices == 0)
        glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(vertices));
    else
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices), GL_UNSIGNED_SHORT, m_indices.data());
    CGraphics::HandOver();

    // Every array enabled above is disabled again, by the same unit count, so that later draws do
    // not read this batch's memory.
    if (units == 1)
    {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    else
    {
        for (size_t unit = 0; unit < units; ++unit)
        {
            glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        glClientActiveTexture(GL_TEXTURE0);
    }
    if (coloured)
        glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (pushed)
        glPopMatrix();
}
