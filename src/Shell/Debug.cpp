// Development overlays; see Debug.h.
#include "Shell/Debug.h"

#include "Core/FrameClock.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/OpenGL.h"
#include "Graphics/ScreenFootprint.h"

#include <cmath>
#include <vector>

// Keeps two lists, coloured line segments and text labels, each entry stamped with the tick at
// which it lapses. The Add functions only append; Draw is where entries leave the lists, so a
// lapsed one stays listed until the next Draw. Circles are stored as plain lines, and label text
// is handed to a printer that other code installs.
REGISTER_SINGLETON(CDebug, "global", 50)

CDebug::CDebug()
{
    RegisterIn("global", "debug");
}

CDebug::~CDebug() = default;

CDebug::LabelPrinter& CDebug::LabelPrinterSlot()
{
    // Built on first use, so a printer can be installed from another file's static initialiser
    // whatever the initialisation order.
    static LabelPrinter printer;
    return printer;
}

int32_t CDebug::Expiry(float lifetime)
{
    // At tick 10000 a lifetime of 1.5 gives 11500. A lifetime of 0 gives the current tick, which
    // Draw's >= test already counts as lapsed.
    return static_cast<int32_t>(CFrameClock::GetTicks()) + static_cast<int32_t>(lifetime * 1000.0f);
}

void CDebug::AddLine(const Vector2<float>& from, const Vector2<float>& to, const Vector4<float>& colour, float lifetime)
{
    m_lines.push_back(CLine{from, to, colour, Expiry(lifetime)});
}

void CDebug::AddCircle(const Vector2<float>& centre, float radius, const Vector4<float>& colour, float lifetime)
{
    // The half-angle tangent form lands exactly on the axes at 90, 180, 270
    // and 360 degrees, so the last line closes the circle.
    Vector2<float> previous(centre.x + radius, centre.y);
    for (int i = 1; i <= 24; ++i)
    {
        const double a = 2.0 * M_PI / 360.0 * 15.0 * i;
        // At step 12 the tangent of about 90 degrees is huge but finite, so c comes out as -1 and
        // s as practically 0.
        const double t = std::tan(a / 2.0);
        const double c = (1.0 - t * t) / (1.0 + t * t);
        const double s = 2.0 * t / (1.0 + t * t);
        const Vector2<float> point(centre.x + radius * static_cast<float>(c), centre.y + radius * static_cast<float>(s));
        AddLine(previous, point, colour, lifetime);
        previous = point;
    }
}

void CDebug::AddLabel(const Vector2<float>& at, const std::string& text, float lifetime)
{
    m_labels.push_back(CLabel{at, text, Expiry(lifetime)});
}

void CDebug::Draw()
{
    const int32_t now = static_cast<int32_t>(CFrameClock::GetTicks());
    std::vector<float> vertices;
    std::vector<float> colours;
    for (auto it = m_lines.begin(); it != m_lines.end();)
    {
        if (now >= it->expiry)
        {
            // erase returns the next entry, so the iterator is advanced by hand only for entries
            // that stay.
            it = m_lines.erase(it);
            continue;
        }
        for (const Vector2<float>& p : {it->from, it->to})
        {
            vertices.insert(vertices.end(), {p.x, p.y});
            colours.insert(colours.end(), {it->colour.x, it->colour.y, it->colour.z, it->colour.w});
        }
        ++it;
    }
    // Lapsed lines were removed above, so they go even while graphics is not ready.
    if (!vertices.empty() && CGraphics::Get()->IsReady())
    {
        // Drawn with the plain white texture, so the vertex colours show.
        CRefPtr<CMaterial> white = CMaterialSet::Get()->FindMaterial("white");
        CGraphics::Get()->SetMaterial(white.Get());
        // No texture coordinates are supplied here, so that array must be off before drawing.
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // OpenGL reads both vectors at glDrawArrays, so they must stay alive and unchanged until
        // then.
        glVertexPointer(2, GL_FLOAT, 0, vertices.data());
        glColorPointer(4, GL_FLOAT, 0, colours.data());
        glLineWidth(1.0f);
        CScreenFootprint::NoteWhole();
        // Two floats make a vertex: one line adds four floats, hence two vertices.
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size() / 2));
        glDisableClientState(GL_COLOR_ARRAY);
    }
    for (auto it = m_labels.begin(); it != m_labels.end();)
    {
        if (now >= it->expiry)
        {
            it = m_labels.erase(it);
            continue;
        }
        // Calling an empty std::function would throw.
        if (LabelPrinterSlot())
            LabelPrinterSlot()(it->position, it->text);
        ++it;
    }
}
