// The game's own pointer; see Cursor.h.
#include "Shell/Cursor.h"

#include "Core/FileSystem.h"
#include "Core/FrameClock.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/Warning.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"
#include "Graphics/Display.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/View.h"
#include "Shell/Input.h"

#include <SDL/SDL.h>

#include <algorithm>

// Draws the game's own mouse pointer and a touch mark from looks read out of the "cursor"
// document. The constructor fills the looks and hides the system pointer if there are some;
// SetLook and the button events then choose which look the pointer quad carries. SetPosition
// leaves a touch place for the next Draw, which uses it up. Draw also records the area it covered
// and clears the change flag, and IsStill and DrewInside answer from that state.
REGISTER_SINGLETON(CCursor, "global", 50)

namespace
{
// Sizes and places in screen units, and colour components (which may tint
// brighter than white), within reason.
constexpr float kMaxSize = 1.0e6f;
constexpr float kMaxColour = 16.0f;

void ShowSystemPointer(bool show)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}
} // namespace

// The hotspot is a fraction of the size, and the rectangle is laid out around it so that the
// quad's translation lands on the hotspot. Size 0.5 by 0.5 with hotspot 0.5, 0.5 gives the
// rectangle -0.25, -0.25, 0.25, 0.25.
CCursor::CLook CCursor::ReadLook(CXmlNode& element)
{
    CLook look;
    CNumberReader numbers(element);
    // A pointer of no size, of a picture of no area or of a colour that does
    // not show (its alpha 0) is no pointer.
    const auto aboveZero = CNumberReader::Above(0.0f);
    const Vector2<float> size = numbers.Float2(element, "size", Vector2<float>(0.5f, 0.5f), aboveZero, kMaxSize);
    const Vector2<float> hotspot = numbers.Float2(element, "hotspot", Vector2<float>(), -kMaxSize, kMaxSize);
    look.material = CMaterialSet::Get()->FindMaterial(element.GetAttribute("material"));
    look.colour =
        numbers.Float4(element, "colour", Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f), CNumberReader::kVisible, kMaxColour);
    look.uvs = numbers.Rect(element, "uvs", Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), -kMaxSize, kMaxSize);
    look.rect = Vector4<float>(-hotspot.x * size.x, -hotspot.y * size.y, (1.0f - hotspot.x) * size.x,
                               (1.0f - hotspot.y) * size.y);
    return look;
}

CCursor::CCursor()
{
    // Max marks that no touch is waiting to be drawn; Draw puts it back after each mark.
    m_touchQuads.translation = Vector3<float>::Max;
    CXmlHandle document;
    std::string reason;
    if (!CXmlNode::LoadFile(document, "cursor", CFileSystem::kLocData, &reason))
        Warning("no pointer of our own: cursor.xml: " + reason);
    CXmlNode* root = document.Root();
    bool anyElement = false;
    for (CXmlNode* element = root ? root->FirstChild() : nullptr; element; element = element->NextSibling())
    {
        if (element->Name() == "__content")
            continue;
        anyElement = true;
        const CLook look = ReadLook(*element);
        if (element->Name() == "touch")
        {
            m_touchQuads.SetMaterial(look.material.Get());
            m_touchQuads.SetQuadRect(0, look.rect);
            m_touchQuads.SetQuadUVs(0, 0, look.uvs);
            m_touchQuads.SetColour(look.colour);
            continue;
        }
        m_looks[element->Name()] = look;
        m_hasLooks = true;
    }
    if (m_hasLooks)
    {
        SetLook("default", 0);
        CControl::Register("global", "app");
    }
    // A document with only a touch mark still needs drawing, though it leaves the system pointer
    // visible.
    if (anyElement)
        RegisterIn("global", "cursor");
    ShowSystemPointer(!m_hasLooks);
}

CCursor::~CCursor()
{
    if (m_hasLooks)
        ShowSystemPointer(true);
}

void CCursor::SetLook(const std::string& name, int durationMs)
{
    // Asking again for the current look only renews its expiry and does not count as a change.
    if (name != m_lookName)
    {
        m_lookName = name;
        UpdateShape();
    }
    // A duration of 0 means no expiry; 500 ms asked for at tick 2000 runs out at tick 2500.
    m_lookExpiry = durationMs != 0 ? CFrameClock::GetTicks() + durationMs : kNever;
}

void CCursor::UpdateShape()
{
    // Set before the early returns, so a redraw is due even when no look matches and the quad
    // keeps its former picture.
    m_shapeChanged = true;
    if (m_looks.empty())
        return;
    auto found = m_looks.end();
    // While the left button is held, "default" first tries "default-p" and falls back to "default"
    // when there is no such look.
    if (CInput::Get()->TestFlags(CControlEvent::kLeft))
        found = m_looks.find(m_lookName + "-p");
    if (found == m_looks.end())
        found = m_looks.find(m_lookName);
    if (found == m_looks.end())
        return;
    const CLook& look = found->second;
    m_lookQuads.SetMaterial(look.material.Get());
    m_lookQuads.SetQuadRect(0, look.rect);
    m_lookQuads.SetQuadUVs(0, 0, look.uvs);
    m_lookQuads.SetColour(look.colour);
}

bool CCursor::OnLeftDown(const CControlEvent&)
{
    UpdateShape();
    // Returning false lets the press go on to other receivers; the pointer only watches it.
    return false;
}

bool CCursor::OnLeftUp(const CControlEvent&)
{
    UpdateShape();
    return false;
}

void CCursor::SetPosition(const Vector2<float>& screen)
{
    m_touchQuads.translation = Vector3<float>(screen.x, screen.y, 0.0f);
}

bool CCursor::IsStill()
{
    // A touch mark needs two frames: one to draw it and one more to clear it away. An expired look
    // also ends the stillness, since Draw has to put the default back.
    const bool touchComing = m_touchQuads.GetMaterial() && !IsUnset(m_touchQuads.translation);
    const bool touchGoing = m_touchQuads.GetMaterial() && m_touchShown;
    return !touchComing && !touchGoing && !m_shapeChanged && m_lookExpiry > CFrameClock::GetTicks();
}

// Widens the drawn box by the corners of the quads. It must run under the view they were drawn
// with and before their translation is reset. Heights are flipped: in a window 600 high, a corner
// at y 100 is noted at 500 and covers 499 to 501.
void CCursor::NoteDrawn(const CQuadList& quads)
{
    const CView& view = CView::Current();
    const float height = static_cast<float>(CDisplay::GetWindowSize().y);
    // A pixel more on every side for the filtering at the edges.
    for (const Vector3<float>& corner : quads.GetPositions())
    {
        const Vector3<float> placed = quads.Placed(corner);
        const Vector2<float> at = view.ViewToScreen(Vector2<float>(placed.x, placed.y));
        const float y = height - at.y;
        // A left edge beyond the right one marks an empty box, so the first corner replaces it
        // instead of stretching it.
        if (m_drawn.x > m_drawn.z)
            m_drawn = Vector4<float>(at.x, y, at.x, y);
        m_drawn = Vector4<float>(std::min(m_drawn.x, at.x - 1.0f), std::min(m_drawn.y, y - 1.0f),
                                 std::max(m_drawn.z, at.x + 1.0f), std::max(m_drawn.w, y + 1.0f));
    }
}

bool CCursor::DrewInside(const Vector4<int>& inside)
{
    // Nothing drawn lies inside any area.
    if (m_drawn.x > m_drawn.z)
        return true;
    // The area is given as x, y, width and height: 10, 20, 100, 50 accepts x from 10 to 110 and y
    // from 20 to 70.
    return m_drawn.x >= static_cast<float>(inside.x) && m_drawn.y >= static_cast<float>(inside.y) &&
           m_drawn.z <= static_cast<float>(inside.x + inside.z) && m_drawn.w <= static_cast<float>(inside.y + inside.w);
}

void CCursor::Draw()
{
    // Cleared first, because SetLook below may raise it again, and that change must survive this
    // call.
    m_shapeChanged = false;
    m_drawn = Vector4<float>(1.0f, 1.0f, 0.0f, 0.0f);
    if (!m_touchQuads.GetMaterial())
    {
        m_touchShown = true;
    }
    else
    {
        m_touchShown = false;
        if (!IsUnset(m_touchQuads.translation))
        {
            CView screen = CView::PushScreen();
            m_touchQuads.Draw();
            NoteDrawn(m_touchQuads);
            // Used up only after NoteDrawn has read it; without a new SetPosition the next frame
            // shows no mark.
            m_touchQuads.translation = Vector3<float>::Max;
            m_touchShown = true;
        }
    }
    // A document without a touch mark never hides the pointer: only a mark
    // drawn in this frame does.
    if (!m_hasLooks || !m_visible || (m_touchShown && m_touchQuads.GetMaterial()))
        return;
    // The expired look is swapped before the quad is drawn, so it does not appear for another
    // frame.
    if (m_lookExpiry <= CFrameClock::GetTicks())
        SetLook("default", 0);
    // No pointer before the mouse is first seen, nor while it is elsewhere.
    CInput* input = CInput::Get();
    if (input->GetHover() == Vector2<float>::Max)
        return;
    const Vector2<float> at = input->HoverToWorld();
    m_lookQuads.translation.x = at.x;
    m_lookQuads.translation.y = at.y;
    m_lookQuads.Draw();
    NoteDrawn(m_lookQuads);
}
